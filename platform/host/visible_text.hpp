#pragma once

#include <string>
#include <string_view>

namespace keluma {

// `text` as a terminal may show it: control characters and bytes that are
// no UTF-8 as \xNN, so that nothing of a bad line or value goes unseen and
// nothing in it drives the terminal.
std::string visible(std::string_view text);

}  // namespace keluma
