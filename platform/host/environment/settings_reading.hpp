#pragma once

#include <string>
#include <string_view>

namespace keluma {

// A KELUMA_* variable's value; empty when it is not set.
std::string_view environment_variable(const char* name);

// `text` without the blanks (spaces, tabs, carriage returns) at either end.
std::string_view trimmed(std::string_view text);

// The text of the input script `file`; a file that cannot be read stops
// with the runtime error that names it (3 for a missing folder on the way,
// 100 for a failure with no closer match).
std::string read_input_script(const std::string& file);

}  // namespace keluma
