/*
 * Checks reading and writing of record files in a test directory of its own. Errors end the
 * program, so the failing calls run inside program_end_of, which hands back the exit code and the
 * message to compare. Written data appears under its name only at close, and a file dropped before
 * that leaves the old one in place. In the mode that keeps writes in memory, the same calls show
 * the new contents while the directory stays as it was.
 */
#include "platform/machine/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <utility>

#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

namespace fs = std::filesystem;
using test::program_end_of;
using test::read_file;
using test::TestMachine;
using test::write_file;

std::span<const std::uint8_t> bytes(const std::string& text) {
    // The span points into the string and does not own it. In a call such as write(bytes("neu"))
    // the temporary string lives until the call has ended, so the span must not be kept for later.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Files, ReadsRecordsUntilTheEnd) {
    TestMachine t;
    write_file(t.file("zahlen.dat"), "abcdefg");
    RecordFile datei = t.m.files.open("zahlen.dat");
    std::array<std::uint8_t, 3> satz{};
    EXPECT_FALSE(datei.eof());
    datei.read(satz);
    EXPECT_EQ(std::string(satz.begin(), satz.end()), "abc");
    EXPECT_FALSE(datei.eof());
    EXPECT_FALSE(datei.eof()) << "asking twice reads nothing";
    datei.read(satz);
    EXPECT_EQ(std::string(satz.begin(), satz.end()), "def");
    // One byte is left, too little for a record but enough not to be the end.
    EXPECT_FALSE(datei.eof());
    const ProgramEnd end = program_end_of([&] { datei.read(satz); });
    EXPECT_EQ(end.exit_code, 100);
    // The count runs over the whole file: the third record would need bytes up to 9, and there are
    // 7.
    EXPECT_EQ(end.diagnostic, "Runtime error 100: zahlen.dat: file ends after 7 of 9 bytes");
}

TEST(Files, AFileThatCannotBeOpenedStopsWithItsError) {
    TestMachine t;
    fs::create_directory(t.file("ordner"));
    write_file(t.file("datei"), "x");
    const struct {
        std::string name;
        int number;
        std::string reason;
    } cases[] = {
        {"fehlt.dat", 2, "No such file or directory"},
        {"ordner", 5, "Is a directory"},
        {"datei/drin", 3, "Not a directory"},
        {"fehlt/drin", 3, "no folder " + t.file("fehlt").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error =
            "Runtime error " + std::to_string(c.number) + ": " + c.name + ": " + c.reason;
        EXPECT_EQ(program_end_of([&] { t.m.files.open(c.name); }).diagnostic, error);
        // try_open gives an empty result for error 2 alone; a missing folder, a directory or a
        // file used as a folder still ends the program as with open.
        if (c.number == 2) {
            EXPECT_FALSE(t.m.files.try_open(c.name)) << "only a missing file is no error";
        } else {
            EXPECT_EQ(program_end_of([&] { t.m.files.try_open(c.name); }).diagnostic, error);
        }
    }
}

TEST(Files, ANamedPipeIsReadOnlyWhileSomeoneWritesItAndTheWindowIsServedMeanwhile) {
    TestMachine t;
    ASSERT_EQ(::mkfifo(t.file("rohr").c_str(), 0600), 0);
    // Without a writer, open must report an error at once instead of blocking.
    const ProgramEnd nobody = program_end_of([&] { t.m.files.open("rohr"); });
    EXPECT_EQ(nobody.diagnostic, "Runtime error 5: rohr: a named pipe that nobody writes");

    // A writer there, with nothing written yet: the records come while the
    // window is served, then the writer goes and the file ends.
    int writer = ::open(t.file("rohr").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    int served = 0;
    t.fake().on_serve_while_blocked = [&] {
        // The read finds the pipe empty and serves the window again and again. The third time, the
        // hook writes one record and closes the only writer, so the read can finish and eof then
        // finds the end.
        if (++served == 3) {
            EXPECT_EQ(::write(writer, "abc", 3), 3);
            ::close(std::exchange(writer, -1));
        }
    };
    RecordFile datei = t.m.files.open("rohr");
    std::array<std::uint8_t, 3> satz{};
    datei.read(satz);
    EXPECT_EQ(std::string(satz.begin(), satz.end()), "abc");
    EXPECT_TRUE(datei.eof());
    EXPECT_EQ(served, 3);

    // A window closed while the game waits ends the wait.
    writer = ::open(t.file("rohr").c_str(), O_RDWR | O_CLOEXEC);
    t.fake().on_serve_while_blocked = [] { throw WindowClosed{}; };
    RecordFile wartet = t.m.files.open("rohr");
    // The exception thrown while serving must pass through read to the caller.
    EXPECT_THROW(wartet.read(satz), WindowClosed);
    ::close(writer);
}

TEST(Files, ACreatedFileReplacesTheOldOneOnlyWhenItIsClosed) {
    TestMachine t;
    write_file(t.file("liste.dat"), "alt");
    {
        RecordFile datei = t.m.files.create("liste.dat");
        datei.write(bytes("neu"));
        EXPECT_EQ(read_file(t.file("liste.dat")), "alt") << "while the new one is written";
        datei.close();
        EXPECT_EQ(read_file(t.file("liste.dat")), "neu");
        datei.close();  // closing again does nothing
    }
    {
        // Given up before the close, as when the program stops half-way.
        RecordFile datei = t.m.files.create("liste.dat");
        datei.write(bytes("halb"));
    }
    EXPECT_EQ(read_file(t.file("liste.dat")), "neu");
    // The name list also shows that neither the finished nor the abandoned file left a helper file
    // behind.
    EXPECT_EQ(*t.m.files.names(), std::vector<std::string>{"liste.dat"});
}

TEST(Files, ANewFileKeepsThePermissionsOfTheOldOne) {
    TestMachine t;
    write_file(t.file("liste.dat"), "alt");
    fs::permissions(t.file("liste.dat"), fs::perms(0640));
    RecordFile datei = t.m.files.create("liste.dat");
    // Nothing is written, yet close puts an empty new file in place of the old one, and it takes
    // over mode 0640.
    datei.close();
    EXPECT_EQ(fs::status(t.file("liste.dat")).permissions(), fs::perms(0640));
}

TEST(Files, NamesAndExistenceInTheRootAlone) {
    TestMachine t;
    write_file(t.file("b"), "");
    write_file(t.file("a"), "");
    fs::create_symlink("nirgends", t.file("verweis"));
    std::vector<std::string> names = *t.m.files.names();
    // A directory lists its names in no fixed order, so they are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "verweis"}));
    EXPECT_TRUE(t.m.files.exists("a"));
    EXPECT_TRUE(t.m.files.exists("verweis")) << "a link that leads nowhere is there";
    EXPECT_FALSE(t.m.files.exists("c"));
}

TEST(Files, WritesKeptInMemoryLeaveTheDirectoryAsItWas) {
    TestMachine t;
    write_file(t.file("liste.dat"), "alt");
    // From here on, created files go to memory; reading still falls back to the directory for
    // names not yet written.
    t.m.files.keep_writes_in_memory();
    {
        RecordFile alt = t.m.files.open("liste.dat");
        std::array<std::uint8_t, 3> satz{};
        alt.read(satz);
        EXPECT_EQ(std::string(satz.begin(), satz.end()), "alt") << "the directory's file first";
    }
    for (const char* name : {"liste.dat", "neu.dat"}) {
        RecordFile datei = t.m.files.create(name);
        datei.write(bytes("neu!"));
        datei.close();
    }
    EXPECT_EQ(read_file(t.file("liste.dat")), "alt");
    EXPECT_FALSE(fs::exists(t.file("neu.dat")));
    EXPECT_TRUE(t.m.files.exists("neu.dat"));
    std::vector<std::string> names = *t.m.files.names();
    std::sort(names.begin(), names.end());
    // liste.dat now exists both in the directory and in memory but is listed once.
    EXPECT_EQ(names, (std::vector<std::string>{"liste.dat", "neu.dat"}));

    // Read back as written, to the end and past it.
    RecordFile datei = *t.m.files.try_open("liste.dat");
    std::array<std::uint8_t, 3> satz{};
    datei.read(satz);
    EXPECT_EQ(std::string(satz.begin(), satz.end()), "neu");
    EXPECT_FALSE(datei.eof());
    const ProgramEnd end = program_end_of([&] { datei.read(satz); });
    EXPECT_EQ(end.diagnostic, "Runtime error 100: liste.dat: file ends after 4 of 6 bytes");
}

}  // namespace
}  // namespace keluma
