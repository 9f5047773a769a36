#pragma once

#include <iosfwd>

namespace keluma {

struct Machine;
struct Spiel;

// Runs the game on `machine` to its end and returns the exit code; the
// diagnostic of a runtime error, or of a failure, is written on `errors`.
int run_keluma(Machine& machine, std::ostream& errors);
// The same with a game whose state the caller can watch.
int run_keluma(Spiel& spiel, std::ostream& errors);

}  // namespace keluma
