/*
 * Forwards both keyboard calls to the machine's console and keyboard, keeping no state here.
 */
#include "shell/tastatur.hpp"

#include "platform/machine/machine.hpp"

namespace keluma {

std::string BUFREADSTR(Machine& m, std::uint8_t n) { return m.console.read_line(n); }

void TASTATURPUFFER_LOESCHEN(Machine& m) { m.keyboard.flush(); }

}  // namespace keluma
