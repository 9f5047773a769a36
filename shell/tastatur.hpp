#pragma once

#include <cstdint>
#include <string>

namespace keluma {

struct Machine;

// A line of at most `n` characters typed at the text cursor, without its Return.
std::string BUFREADSTR(Machine& m, std::uint8_t n);

// Throws away every key typed ahead.
void TASTATURPUFFER_LOESCHEN(Machine& m);

}  // namespace keluma
