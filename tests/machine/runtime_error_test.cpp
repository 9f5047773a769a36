
/*
 * Checks how the program stops with an exit code and a diagnostic text. The calls that end the
 * program run inside program_end_of, which hands back the ProgramEnd, so the test goes on and can
 * compare both fields. The mapping from an operating system error to a number is tested by itself
 * first, then through runtime_error_from_errno.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <ios>
#include <string>

#include "platform/machine/program_end.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

using test::program_end_of;

TEST(ProgramEnd, CarriesTheExitCodeAndDiagnostic) {
    const ProgramEnd orderly = program_end_of([] { end_program(0); });
    EXPECT_EQ(orderly.exit_code, 0);
    EXPECT_EQ(orderly.diagnostic, "");
    const ProgramEnd graphics = program_end_of([] { end_program(1, "BGI Error"); });
    EXPECT_EQ(graphics.exit_code, 1);
    EXPECT_EQ(graphics.diagnostic, "BGI Error");
}

TEST(RuntimeError, NamesNumberFileAndReason) {
    const ProgramEnd end =
        program_end_of([] { runtime_error(100, "BILD3.pic", "Read beyond end"); });
    EXPECT_EQ(end.exit_code, 100);
    EXPECT_EQ(end.diagnostic, "Runtime error 100: BILD3.pic: Read beyond end");
}

TEST(RuntimeError, MapsOperatingSystemErrorsToTheNearestNumber) {
    struct Case {
        int error;
        int number;
    };
    // 42 is the fallback passed in below. It differs from the mapped numbers here, so a 42 shows
    // that the fallback came through.
    const Case cases[] = {
        {ENOENT, 2},   {ENOTDIR, 3}, {EACCES, 5},   {EPERM, 5},   {EROFS, 5},
        {ENOSPC, 101}, {EFBIG, 101}, {EDQUOT, 101}, {EIO, 42},    {ENOMEM, 203},
        {EINVAL, 42},  {EBADF, 42},  {EMFILE, 42},  {EAGAIN, 42},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runtime_error_number({c.error, std::generic_category()}, 42), c.number)
            << std::generic_category().message(c.error);
        // On POSIX both categories use errno values, so the answer must not depend on which one an
        // error arrives in.
        EXPECT_EQ(runtime_error_number({c.error, std::system_category()}, 42), c.number);
    }
    // io_errc::stream has the value 1, as EPERM has on Linux. Comparing bare values without the
    // category would give 5 instead of the fallback.
    EXPECT_EQ(runtime_error_number(make_error_code(std::io_errc::stream), 100), 100);
}

TEST(RuntimeError, FromErrnoUsesTheMappedNumberAndTheSystemsReason) {
    const ProgramEnd missing =
        program_end_of([] { runtime_error_from_errno(ENOENT, "KELUMA.dat", 100); });
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_EQ(missing.diagnostic,
              "Runtime error 2: KELUMA.dat: " + std::generic_category().message(ENOENT));

    // EINVAL has no number of its own, so the caller's 101 becomes the exit code.
    const ProgramEnd other =
        program_end_of([] { runtime_error_from_errno(EINVAL, "KELUMA.dat", 101); });
    EXPECT_EQ(other.exit_code, 101);
    EXPECT_EQ(other.diagnostic.rfind("Runtime error 101: KELUMA.dat: ", 0), 0u);
}

}  // namespace
}  // namespace keluma
