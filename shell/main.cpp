/*
 * Builds a backend from the command line, puts a machine on it and runs the game, with
 * exit_code_of supplying the process's exit code. The backend is declared first so that it
 * outlives the machine using it.
 */
#include <iostream>

#include "platform/host/environment/backend_from_environment.hpp"
#include "platform/machine/machine.hpp"
#include "platform/machine/program_end.hpp"
#include "shell/hauptprogramm.hpp"

int main(int argc, char** argv) {
    return keluma::exit_code_of(
        [argc, argv] {
            const auto backend =
                keluma::backend_from_command_line(argc, argv, std::cout, std::cerr);
            keluma::Machine machine(*backend);
            return keluma::run_keluma(machine, std::cerr);
        },
        std::cerr);
}
