#include "platform/machine/program_end.hpp"

#include <exception>
#include <new>
#include <ostream>
#include <utility>

#include "platform/machine/runtime_error.hpp"

namespace keluma {

void end_program(int exit_code, std::string diagnostic) {
    throw ProgramEnd{exit_code, std::move(diagnostic)};
}

int exit_code_of(const std::function<int()>& program, std::ostream& errors) {
    try {
        return program();
    } catch (const ProgramEnd& end) {
        if (!end.diagnostic.empty()) {
            errors << end.diagnostic << '\n';
        }
        return end.exit_code;
    } catch (const std::bad_alloc&) {
        errors << "Runtime error " << OUT_OF_MEMORY << ": out of memory\n";
        return OUT_OF_MEMORY;
    } catch (const std::exception& failure) {
        errors << "KELUMA: internal failure: " << failure.what() << '\n';
    } catch (...) {
        errors << "KELUMA: internal failure of an unknown kind\n";
    }
    return INTERNAL_FAILURE_EXIT;
}

}  // namespace keluma
