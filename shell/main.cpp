#include "platform/environment/backend_from_environment.hpp"
#include "platform/machine.hpp"
#include "platform/program_end.hpp"
#include "shell/hauptprogramm.hpp"

#include <iostream>

int main() {
    try {
        auto backend = keluma::backend_from_environment();
        keluma::Machine machine(*backend);
        return keluma::run_keluma(machine, std::cerr);
    } catch (const keluma::ProgramEnd& end) {
        if (!end.diagnostic.empty()) {
            std::cerr << end.diagnostic << '\n';
        }
        return end.exit_code;
    }
}
