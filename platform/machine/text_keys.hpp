#pragma once

#include <string_view>
#include <vector>

#include "platform/machine/keyboard.hpp"

namespace keluma {

// The keystrokes for text that the keyboard layout typed (UTF-8): each
// character as its code page 437 code. Characters the code page lacks, and
// those it would turn into control codes (such as an arrow typed as a
// symbol, which would read as Escape), are dropped.
std::vector<Keystroke> keystrokes_for_text(std::string_view utf8);

}  // namespace keluma
