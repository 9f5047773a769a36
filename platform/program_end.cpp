/*
 * Ends the program by throwing, so that unwinding destroys the callers' objects on the way.
 */
#include "platform/program_end.hpp"

#include <utility>

namespace keluma {

void end_program(int exit_code, std::string diagnostic) {
    throw ProgramEnd{exit_code, std::move(diagnostic)};
}

}  // namespace keluma
