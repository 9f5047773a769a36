/*
 * Ends the program by throwing instead of exiting on the spot, so the stack unwinds and
 * destructors run before exit_code_of turns the exception into an exit code. The runtime error
 * functions build their message and number, then leave through end_program. Errors of the
 * operating system first pass through runtime_error_number, which picks the number.
 */
#include "platform/machine/program_end.hpp"

#include <cerrno>
#include <exception>
#include <new>
#include <ostream>
#include <string>
#include <utility>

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
        // This handler must stand before the one for std::exception, the base of bad_alloc, or
        // running out of memory would exit with 70 instead of 203.
        errors << "Runtime error " << OUT_OF_MEMORY << ": out of memory\n";
        return OUT_OF_MEMORY;
    } catch (const std::exception& failure) {
        errors << "KELUMA: internal failure: " << failure.what() << '\n';
    } catch (...) {
        errors << "KELUMA: internal failure of an unknown kind\n";
    }
    return INTERNAL_FAILURE_EXIT;
}

void runtime_error(int number, std::string_view file, std::string_view reason) {
    std::string text = "Runtime error " + std::to_string(number) + ": ";
    text.append(file);
    text.append(": ");
    text.append(reason);
    end_program(number, std::move(text));
}

namespace {

// The errno value behind an error, or 0. System errors are errno values here.
int errno_value(std::error_code error) {
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        return error.value();
    }
    // An error of another category counts only if it maps to a generic condition; otherwise the 0
    // matches no case and the caller's fallback is used.
    const std::error_condition condition = error.default_error_condition();
    return condition.category() == std::generic_category() ? condition.value() : 0;
}

}  // namespace

int runtime_error_number(std::error_code error, int fallback) {
    switch (errno_value(error)) {
        case ENOENT:
            return FILE_NOT_FOUND;
        case ENOTDIR:
            return PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return ACCESS_DENIED;
        case ENOSPC:
        case EFBIG:
        case EDQUOT:
            return WRITE_FAILED;
        case ENOMEM:
            return OUT_OF_MEMORY;
        default:
            // EIO too: a read gives its fallback 100, a write 101.
            return fallback;
    }
}

void runtime_error_from_errno(int saved_errno, std::string_view file, int fallback) {
    // The fallback matters only for unlisted values: ENOSPC gives 101 even with fallback 100,
    // while EIO gives the 100.
    const std::error_code error(saved_errno, std::generic_category());
    runtime_error(runtime_error_number(error, fallback), file, error.message());
}

}  // namespace keluma
