/*
 * Reads the command line, then either verifies a recording or plays the game, and makes the
 * outcome the process's exit code.
 */
#include <iostream>

#include "platform/host/environment/backend_from_environment.hpp"
#include "platform/machine/machine.hpp"
#include "platform/machine/program_end.hpp"
#include "shell/hauptprogramm.hpp"
#include "shell/verification.hpp"

int main(int argc, char** argv) {
    // The command line is read inside the callable too, so that exit_code_of spans it as well as
    // the game.
    return keluma::exit_code_of(
        [argc, argv] {
            const keluma::ProgramRun run =
                keluma::program_run_from_command_line(argc, argv, std::cout, std::cerr);
            // verify_recording makes its own Machine, so this path returns before one is made
            // here.
            if (const auto& verification = run.verification) {
                return keluma::verify_recording(*run.backend, verification->recording,
                                                verification->json, std::cout, std::cerr);
            }
            keluma::Machine machine(*run.backend);
            return keluma::run_keluma(machine, std::cerr);
        },
        std::cerr);
}
