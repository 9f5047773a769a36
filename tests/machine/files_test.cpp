/*
 * Runs the record files, locks and folder listing of a test machine against real files, pipes,
 * links and child processes, and compares what is left on disk and which error text ends the game.
 * Most tests put files into the machine's folder, act through `t.m.files`, and catch a stop with
 * `program_end_of`, whose diagnostic carries the error number, the file's name and the reason.
 * Where a call has to wait, the fake backend's `on_serve_while_blocked` hook plays the other side,
 * so one thread can be both the waiting game and the writer or lock holder. Children that were
 * forked are reaped before their numbers count as ended.
 */
#include "platform/machine/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/machine.hpp"
#include "platform/machine/replacement_names.hpp"
#include "tests/support/fake_backend.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

namespace fs = std::filesystem;
using test::FakeBackend;
using test::program_end_of;
using test::read_file;
using test::TestMachine;
using test::write_file;

// The span points into the string's own storage and copies nothing, so the string must outlive it.
// A literal passed in becomes a temporary that lasts until the end of the full expression, which
// is enough for a `write(bytes("neu"))` but not for a span kept in a variable.
std::span<const std::uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Seven bytes in records of three: two whole records, then one byte left over, so `eof` is still
// false before the third read. That read would need bytes up to 9, hence "7 of 9" in the message.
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
    EXPECT_FALSE(datei.eof());
    const ProgramEnd end = program_end_of([&] { datei.read(satz); });
    EXPECT_EQ(end.exit_code, 100);
    EXPECT_EQ(end.diagnostic, "Runtime error 100: zahlen.dat: file ends after 7 of 9 bytes");
}

// `open` and `try_open` differ in a single case, number 2: there `try_open` comes back empty
// instead of stopping. A missing folder on the way to the file counts as number 3, so it stops
// both.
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
        if (c.number == 2) {
            EXPECT_FALSE(t.m.files.try_open(c.name)) << "only a missing file is no error";
        } else {
            EXPECT_EQ(program_end_of([&] { t.m.files.try_open(c.name); }).diagnostic, error);
        }
    }
}

TEST(Files, AFileTheSystemWillNotWriteForNoCloserReasonStopsWithError101) {
    TestMachine t;
    // A program that runs may not be written.
    fs::copy_file("/bin/sleep", t.file("programm"));
    fs::permissions(t.file("programm"), fs::perms(0755));
    // A forked child starts with a copy of whatever stdio still holds unwritten. Flushing first
    // leaves it nothing that could be printed a second time.
    std::fflush(nullptr);
    const pid_t laeuft = ::fork();
    if (laeuft == 0) {
        ::execl(t.file("programm").c_str(), "programm", "60", nullptr);
        // Reached when the exec failed. `_exit` leaves at once, without running the test program's
        // exit handlers in the child.
        _exit(127);
    }
    std::error_code noch_nicht;
    // Until the exec has happened the link names the test program itself, and the copied file is
    // not yet busy. The error code keeps `read_symlink` from throwing while the link cannot be
    // read.
    while (fs::read_symlink("/proc/" + std::to_string(laeuft) + "/exe", noch_nicht) !=
           t.file("programm")) {
        int status = 0;
        // The child ended without being seen to run the copy, for instance because the folder does
        // not allow execution. `WNOHANG` makes this a look rather than a wait, so the loop goes on
        // while the child lives.
        if (::waitpid(laeuft, &status, WNOHANG) == laeuft) {
            GTEST_SKIP() << "no program runs from " << t.dir();
        }
        ::usleep(1000);
    }
    // The game's name is a link to the running program: the refusal comes from the link's target,
    // while the message names the link.
    fs::create_symlink("programm", t.file("liste.dat"));
    const ProgramEnd end = program_end_of([&] { t.m.files.create("liste.dat"); });
    ::kill(laeuft, SIGKILL);
    ::waitpid(laeuft, nullptr, 0);
    EXPECT_EQ(end.diagnostic, "Runtime error 101: liste.dat: Text file busy");
}

TEST(Files, ANamedPipeIsReadOnlyWhileSomeoneWritesItAndTheWindowIsServedMeanwhile) {
    TestMachine t;
    ASSERT_EQ(::mkfifo(t.file("rohr").c_str(), 0600), 0);
    // With no writer at the other end the open stops with an error at once, rather than leaving
    // the game waiting for one.
    const ProgramEnd nobody = program_end_of([&] { t.m.files.open("rohr"); });
    EXPECT_EQ(nobody.diagnostic, "Runtime error 5: rohr: a named pipe that nobody writes");

    // A writer there, with nothing written yet: the records come while the
    // window is served, then the writer goes and the file ends.
    int writer = ::open(t.file("rohr").c_str(), O_RDWR | O_CLOEXEC);
    // On Linux a pipe opened for reading and writing opens without waiting for a partner, and this
    // descriptor counts as the writer that the game's open needs to find.
    ASSERT_GE(writer, 0);
    int served = 0;
    t.fake().on_serve_while_blocked = [&] {
        // The first two turns show that the read keeps waiting. The third delivers a whole record
        // and closes the sole writer; `exchange` leaves -1 behind so that the closed number is not
        // used again.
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
    // Still 3 after the `eof` above: with the writer gone the end is known without another wait.
    EXPECT_EQ(served, 3);

    // A window closed while the game waits ends the wait.
    writer = ::open(t.file("rohr").c_str(), O_RDWR | O_CLOEXEC);
    // The exception is thrown inside the wait and has to pass up through `read` to the caller.
    t.fake().on_serve_while_blocked = [] { throw WindowClosed{}; };
    RecordFile wartet = t.m.files.open("rohr");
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
    // The dropped file was neither closed into place nor left behind: the old content stands, and
    // the listing below shows no replacement beside it.
    EXPECT_EQ(read_file(t.file("liste.dat")), "neu");
    EXPECT_EQ(*t.m.files.names(), std::vector<std::string>{"liste.dat"});
}

TEST(Files, ANewFileKeepsThePermissionsOfTheOldOne) {
    TestMachine t;
    write_file(t.file("liste.dat"), "alt");
    fs::permissions(t.file("liste.dat"), fs::perms(0640));
    RecordFile datei = t.m.files.create("liste.dat");
    datei.close();
    EXPECT_EQ(fs::status(t.file("liste.dat")).permissions(), fs::perms(0640));
}

// Whether another holder could take the lock on the file at `path` now.
bool lockable(const fs::path& path) {
    // An flock belongs to the open file, not to the process, so a fresh open competes even with a
    // lock this same process holds. Closing the descriptor gives back a lock won by the probe. A
    // file that cannot be opened also gives false.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool free = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::close(descriptor);
    return free;
}

TEST(Files, ALockIsHeldOnTheFileThePathNamesAlsoWhenItWasReplacedMeanwhile) {
    TestMachine t;
    write_file(t.file("liste.dat"), "alt");
    const int other = ::open(t.file("liste.dat").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    // Another game holds the lock, saves a new file over the old one and
    // lets go, while this one waits.
    int served = 0;
    // The rename puts a different file under the path while the waiting side may have the old one
    // open. A lock won on the old file would guard nothing, so the lock must end up on the file
    // that the path names now.
    t.fake().on_serve_while_blocked = [&] {
        if (++served == 3) {
            write_file(t.file("neu.dat"), "neu");
            fs::rename(t.file("neu.dat"), t.file("liste.dat"));
            ::close(other);
        }
    };
    std::optional<FileLock> lock = t.m.files.lock("liste.dat");
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->held());
    EXPECT_EQ(served, 3);
    EXPECT_FALSE(lockable(t.file("liste.dat"))) << "held on the new file";
    lock.reset();
    EXPECT_TRUE(lockable(t.file("liste.dat"))) << "let go with the lock";
    EXPECT_EQ(t.errors(), "");
}

// Three outcomes are told apart: no lock object for a missing file, an object that holds nothing
// for a device, a pipe or writes kept in memory, and, in the test above, one that is held.
TEST(Files, NoLockForAMissingFileAndNoneHeldWhereThereIsNothingToLose) {
    TestMachine t;
    EXPECT_FALSE(t.m.files.lock("fehlt.dat"));
    fs::create_symlink("/dev/null", t.file("nichts"));
    ASSERT_EQ(::mkfifo(t.file("rohr").c_str(), 0600), 0);
    for (const char* name : {"nichts", "rohr"}) {
        std::optional<FileLock> lock = t.m.files.lock(name);
        ASSERT_TRUE(lock) << name;
        EXPECT_FALSE(lock->held()) << name;
    }
    write_file(t.file("liste.dat"), "alt");
    t.m.files.keep_writes_in_memory();
    const std::optional<FileLock> kept = t.m.files.lock("liste.dat");
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->held());
    EXPECT_TRUE(lockable(t.file("liste.dat")));
    EXPECT_EQ(t.errors(), "");
}

// A process that has ended.
pid_t ended_process() {
    // The wait below reaps the child. Without it the child would remain as a zombie whose number
    // still counts as existing.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        _exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(Files, OnlyReplacementsLeftBeyondDoubtByThisUsersKilledSavesGo) {
    TestMachine t;
    write_file(t.file("liste.dat"), "alt");
    // This process's own name tells the user's number and the machine's.
    const std::string own = replacement_name(t.file("liste.dat"));
    const std::string user = std::to_string(::geteuid());
    const std::string prefix = ".liste.dat." + user + ".";
    // The host part may contain dots itself, so the process number is found from the back: in
    // "host.123.tmp", size - 5 is the "3", and `rfind` from there gives the dot before "123". What
    // lies between the prefix and that dot is the host.
    const std::string host =
        own.substr(prefix.size(), own.rfind('.', own.size() - 5) - prefix.size());
    const auto name = [](const std::string& user, const std::string& host, pid_t process) {
        return ".liste.dat." + user + "." + host + "." + std::to_string(process) + ".tmp";
    };
    std::fflush(nullptr);
    // This child sleeps so that its number stays that of a running process through all the cases;
    // it is killed and reaped at the end.
    const pid_t alive = ::fork();
    if (alive == 0) {
        ::pause();
        _exit(0);
    }
    const pid_t ended = ended_process();
    const std::string other_user = std::to_string(::geteuid() + 1);
    const struct {
        const char* what;
        std::string name;
        bool old;  // two days old
        bool goes;
    } cases[] = {
        {"this machine, a process that has ended", name(user, host, ended), false, true},
        {"this machine, this process", own, false, true},
        {"this machine, a process that runs", name(user, host, alive), false, false},
        {"another machine, a number that has ended here", name(user, "anderswo.lan", ended), false,
         false},
        {"another machine, two days old", name(user, "anderswo.lan", ended), true, true},
        {"another user's, its process ended", name(other_user, host, ended), false, false},
        {"another user's, two days old", name(other_user, host, ended), true, false},
        {"no replacement's name", ".liste.dat." + user + ".tmp", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(t.file(c.name), "halb");
        if (c.old) {
            fs::last_write_time(t.file(c.name),
                                fs::file_time_type::clock::now() - std::chrono::hours(48));
        }
        // Clearing is a side effect of opening the file that the replacements belong to; the
        // result of the open itself does not matter here.
        t.m.files.try_open("liste.dat");
        EXPECT_EQ(fs::exists(t.file(c.name)), !c.goes);
        fs::remove(t.file(c.name));
    }
    ::kill(alive, SIGKILL);
    ::waitpid(alive, nullptr, 0);
}

TEST(Files, InAStickyFolderEachUserSavesAndClearsTheirOwn) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to share a folder between users";
    }
    test::TempDir shared;
    fs::permissions(shared.path(), fs::perms(01777));
    const pid_t ended = ended_process();
    // A save of root's, killed: nobody's games leave it, and their own
    // replacements are named apart from it.
    std::string roots = replacement_name(shared.path() / "liste.dat");
    // Swaps the process number in this process's own replacement name for that of an ended one:
    // everything up to and including the dot before the number is kept, then the new number and
    // ".tmp" follow.
    roots =
        roots.substr(0, roots.rfind('.', roots.size() - 5) + 1) + std::to_string(ended) + ".tmp";
    write_file(shared.path() / roots, "halb");
    // The folder's sticky bit lets a user remove or rename their own files but not those of
    // others, so the save has to succeed beside a leftover that it cannot clear.
    EXPECT_TRUE(test::passes_as_ordinary_user([&] {
        FakeBackend backend;
        std::ostringstream out, errors;
        std::istringstream in;
        Machine m(backend, out, in, shared.path(), errors);
        RecordFile datei = m.files.create("liste.dat");
        datei.write(bytes("neu"));
        datei.close();
        EXPECT_EQ(read_file(shared.path() / "liste.dat"), "neu");
        EXPECT_TRUE(fs::exists(shared.path() / roots)) << "not nobody's to clear";
    }));
    FakeBackend backend;
    std::ostringstream out, errors;
    std::istringstream in;
    Machine m(backend, out, in, shared.path(), errors);
    m.files.try_open("liste.dat");
    EXPECT_FALSE(fs::exists(shared.path() / roots)) << "cleared by root, whose it is";
}

TEST(Files, NamesAndExistenceInTheRootAlone) {
    TestMachine t;
    write_file(t.file("b"), "");
    write_file(t.file("a"), "");
    fs::create_symlink("nirgends", t.file("verweis"));
    // Sorted before comparing, so that the test does not depend on the order in which a directory
    // lists its entries.
    std::vector<std::string> names = *t.m.files.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "verweis"}));
    EXPECT_TRUE(t.m.files.exists("a"));
    EXPECT_TRUE(t.m.files.exists("verweis")) << "a link that leads nowhere is there";
    EXPECT_FALSE(t.m.files.exists("c"));
}

TEST(Files, WritesKeptInMemoryLeaveTheDirectoryAsItWas) {
    TestMachine t;
    write_file(t.file("liste.dat"), "alt");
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
    // "liste.dat" exists both in the directory and in memory, but is listed once.
    EXPECT_EQ(names, (std::vector<std::string>{"liste.dat", "neu.dat"}));

    // Read back as written, to the end and past it.
    RecordFile datei = *t.m.files.try_open("liste.dat");
    std::array<std::uint8_t, 3> satz{};
    datei.read(satz);
    EXPECT_EQ(std::string(satz.begin(), satz.end()), "neu");
    EXPECT_FALSE(datei.eof());
    // Four bytes were written and three are read, so the second record would end at byte 6: a file
    // in memory ends with the same error as one on disk.
    const ProgramEnd end = program_end_of([&] { datei.read(satz); });
    EXPECT_EQ(end.diagnostic, "Runtime error 100: liste.dat: file ends after 4 of 6 bytes");
}

// Who keeps the files in memory is told of each one the game closes; a file
// put there beforehand hides the directory's under its name.
TEST(Files, FilesKeptInMemoryAreToldAndCanBePutThereFirst) {
    TestMachine t;
    write_file(t.file("liste.dat"), "alt");
    std::vector<std::pair<std::string, std::string>> closed;
    t.m.files.keep_writes_in_memory([&closed](const std::string& name, const std::string& bytes) {
        closed.emplace_back(name, bytes);
    });
    t.m.files.keep_in_memory("liste.dat", "");
    EXPECT_TRUE(t.m.files.try_open("liste.dat")->eof()) << "the one in memory, empty";
    RecordFile datei = t.m.files.create("liste.dat");
    datei.write(bytes("neu!"));
    EXPECT_TRUE(closed.empty()) << "only at the close";
    datei.close();
    EXPECT_EQ(closed, (std::vector<std::pair<std::string, std::string>>{{"liste.dat", "neu!"}}));
    EXPECT_EQ(read_file(t.file("liste.dat")), "alt");
    // A file made empty where there is none is told too, once.
    closed.clear();
    // The first call makes the file and reports it. The second finds it there, and the third finds
    // the "liste.dat" saved above, so neither reports anything.
    t.m.files.create_if_missing("neu.dat");
    t.m.files.create_if_missing("neu.dat");
    t.m.files.create_if_missing("liste.dat");
    EXPECT_EQ(closed, (std::vector<std::pair<std::string, std::string>>{{"neu.dat", ""}}));
    EXPECT_FALSE(fs::exists(t.file("neu.dat")));

    // Putting a file into memory requires `keep_writes_in_memory` to have been called first;
    // otherwise it is a `logic_error` in the calling code, not a runtime error of the game.
    TestMachine not_kept;
    EXPECT_THROW(not_kept.m.files.keep_in_memory("liste.dat", ""), std::logic_error);
}

}  // namespace
}  // namespace keluma
