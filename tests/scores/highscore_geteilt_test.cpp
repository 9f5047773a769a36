// One highscore list shared by games that end together, by players who
// share it through its access list, and where its lock cannot be had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine/program_end.hpp"
#include "scores/highscore_datei.hpp"
#include "tests/scores/highscore_testdaten.hpp"
#include "tests/support/fake_backend.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma::test {
namespace {

namespace fs = std::filesystem;

// One game on the list: who plays it (nullptr: the test's own user) and
// what it enters.
struct Partie {
    const char* benutzer;
    std::string name;  // ten characters, as the name screen leaves it
    std::int32_t punkte;
};

// A game in a process of its own: it starts (loading the list, as the
// program's start does), says so on `bereit`, waits until `los` is closed
// and enters its score. Its exit code: 0 when all went in order.
int eine_partie(const fs::path& verzeichnis, const Partie& partie, int bereit, int los) {
    // The user changes before the Machine exists, so everything the game opens in the folder is
    // opened with that player's rights. Exit code 2 keeps a failed change of user apart from a
    // game that went wrong.
    if (partie.benutzer != nullptr && !become(partie.benutzer)) {
        return 2;
    }
    FakeBackend backend;
    std::ostringstream ausgabe;
    std::ostringstream fehler;
    std::istringstream eingabe;
    Machine m(backend, ausgabe, eingabe, verzeichnis, fehler);
    Spiel spiel(m);
    programmstart(spiel);
    spiel.z.SPIELER = partie.name;
    const int code = exit_code_of(
        [&] {
            // Every game loads the list before any game may enter a score, so each one holds a
            // copy without the others' entries. A game that saved just that copy would wipe out
            // what the others had entered meanwhile.
            HIGHSCORE_LADEN(spiel);
            char zeichen = 'x';
            // Nothing is ever written to `los`, so the read blocks until the last write end is
            // closed and then returns 0, the end of the file. That one event releases all waiting
            // games at once.
            if (::write(bereit, &zeichen, 1) != 1 || ::read(los, &zeichen, 1) != 0) {
                return 3;
            }
            HIGHSCORE(spiel, partie.punkte);
            return 0;
        },
        fehler);
    // A message counts as a failure even with code 0: a game that entered its score but had
    // something to complain about, such as a lock it did not get, has not gone in order.
    if (code != 0 || !fehler.str().empty()) {
        std::fprintf(stderr, "%s: exit %d: %s\n", partie.name.c_str(), code, fehler.str().c_str());
        return 1;
    }
    return 0;
}

// Plays the games on the list in `verzeichnis`, each in a process of its
// own, all let go at once when all have started. True when each ended in
// order.
bool zusammen_enden(const fs::path& verzeichnis, const std::vector<Partie>& partien) {
    int bereit[2];
    int los[2];
    // Both pipes must exist before the first fork, since the children get their ends by
    // inheritance.
    if (::pipe(bereit) != 0 || ::pipe(los) != 0) {
        ADD_FAILURE() << "no pipe";
        return false;
    }
    std::vector<pid_t> kinder;
    for (const Partie& partie : partien) {
        // Empties the stdio buffers before the fork, so that the child does not start with a copy
        // of output the parent has yet to write.
        std::fflush(nullptr);
        const pid_t kind = ::fork();
        if (kind == 0) {
            ::close(bereit[0]);
            ::close(los[1]);
            // The child must have closed its own copy of `los[1]` by now, or its read would never
            // see the end of the pipe. _exit leaves out the exit handlers and static destructors
            // inherited from the test program.
            _exit(eine_partie(verzeichnis, partie, bereit[1], los[0]));
        }
        kinder.push_back(kind);
    }
    ::close(bereit[1]);
    ::close(los[0]);
    std::size_t gestartet = 0;
    char zeichen = 0;
    // One byte arrives per started game. The parent still holds `los[1]` during this loop, so no
    // score can be entered before the loop is over.
    while (gestartet < partien.size() && ::read(bereit[0], &zeichen, 1) == 1) {
        ++gestartet;
    }
    ::close(los[1]);
    ::close(bereit[0]);
    bool in_ordnung = gestartet == partien.size();
    for (const pid_t kind : kinder) {
        int status = 0;
        ::waitpid(kind, &status, 0);
        // The waitpid stands before this test and outside the short circuit, so the remaining
        // children are reaped even after one has failed. A child ended by a signal counts as
        // failed too.
        in_ordnung = in_ordnung && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return in_ordnung;
}

bool als_root() { return ::geteuid() == 0; }

// Runs a tool of the system; whether it succeeded.
bool gelingt(const std::string& befehl) { return std::system(befehl.c_str()) == 0; }

// What a command prints.
std::string ausgabe_von(const std::string& befehl) {
    std::string text;
    if (std::FILE* rohr = ::popen(befehl.c_str(), "r")) {
        std::array<char, 256> puffer{};
        // Reads in blocks of up to 256 bytes until fread delivers nothing more. If the pipe could
        // not be opened, the text stays empty.
        for (std::size_t n = 0; (n = std::fread(puffer.data(), 1, puffer.size(), rohr)) > 0;) {
            text.append(puffer.data(), n);
        }
        ::pclose(rohr);
    }
    return text;
}

std::string zugriffsliste(const fs::path& datei) {
    // -c leaves out the header with file name, owner and group, and -p keeps the leading slash of
    // the path. Error output goes into the same string, so it shows up in a failed comparison.
    return ausgabe_von("getfacl -cp '" + datei.string() + "' 2>&1");
}

std::optional<std::string> attribut(const fs::path& datei, const char* name) {
    std::array<char, 256> wert{};
    // getxattr gives no terminating zero, so the string is built from the returned length; an
    // empty value gives an empty string. A missing attribute gives nullopt, and so does a value
    // longer than the 256 bytes.
    const ssize_t laenge = ::getxattr(datei.c_str(), name, wert.data(), wert.size());
    if (laenge < 0) {
        return std::nullopt;
    }
    return std::string(wert.data(), static_cast<std::size_t>(laenge));
}

TEST(HIGHSCORE, GamesEndingTogetherLoseNoEntry) {
    struct Fall {
        const char* was;
        int spiele;
        fs::perms verzeichnis;  // 0555: the list is rewritten in place
        // Whether two games really collide is a matter of timing, so each case is played
        // repeatedly, every round in a fresh folder.
        int runden;
        // Who plays, game by game in turn; a second player shares the list
        // through its access list. Nobody but root can be another user.
        std::vector<const char*> spieler;
    };
    const Fall faelle[] = {
        {"two games, the list replaced", 2, fs::perms(0755), 20, {"nobody"}},
        {"two games, the list rewritten in place", 2, fs::perms(0555), 20, {"nobody"}},
        {"ten games, the list replaced", 10, fs::perms(0755), 5, {"nobody"}},
        {"ten games, the list rewritten in place", 10, fs::perms(0555), 5, {"nobody"}},
        {"two players: the owner replaces the list, the other rewrites it in place",
         2,
         fs::perms(0755),
         20,
         {"nobody", "games"}},
        {"ten games of two players", 10, fs::perms(0755), 5, {"nobody", "games"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        if (f.spieler.size() > 1 && !als_root()) {
            std::printf("skipped without root: %s\n", f.was);
            continue;
        }
        // HasFailure looks at the whole test, so after the first failure the remaining rounds of
        // this case and of the later ones are left out.
        for (int runde = 1; runde <= f.runden && !testing::Test::HasFailure(); ++runde) {
            SCOPED_TRACE("round " + std::to_string(runde));
            TempDir verzeichnis;
            const fs::path liste = verzeichnis.path() / "KELUMA.dat";
            write_file(liste, saetze(standardliste()));
            std::vector<Partie> partien;
            std::vector<Eintrag> erwartet;
            for (int spiel = 0; spiel < f.spiele; ++spiel) {
                std::string name = "Spieler" + std::to_string(spiel + 1);
                name.resize(10, ' ');
                // Root is not held back by a folder with mode 0555, so under root the games run as
                // ordinary users. With two players they take turns: games 0, 2, 4 are \"nobody\",
                // games 1, 3, 5 are \"games\".
                const char* benutzer = als_root() ? f.spieler[spiel % f.spieler.size()] : nullptr;
                partien.push_back({benutzer, name, 200 + spiel});
                // Scores rise with the game number, so inserting at the front gives the descending
                // order of the list. Two games give Spieler2 with 201, then Spieler1 with 200.
                erwartet.insert(erwartet.begin(), {name, 200 + spiel});
            }
            const std::vector<Eintrag> standard = standardliste();
            // The list keeps ten entries, so each new one pushes a default entry off the end: two
            // games leave the first eight defaults, ten games leave none.
            erwartet.insert(erwartet.end(), standard.begin(), standard.end() - f.spiele);
            if (als_root()) {
                const passwd* besitzer = ::getpwnam("nobody");
                ASSERT_NE(besitzer, nullptr);
                ASSERT_EQ(::chown(verzeichnis.path().c_str(), besitzer->pw_uid, besitzer->pw_gid),
                          0);
                ASSERT_EQ(::chown(liste.c_str(), besitzer->pw_uid, besitzer->pw_gid), 0);
                // The mode is set before the access list. Once a file has one, the group bits of
                // chmod set its mask, and 0640 would then cut the entry u:games:rw down to
                // reading.
                fs::permissions(liste, fs::perms(0640));
                if (f.spieler.size() > 1) {
                    ASSERT_TRUE(gelingt("setfacl -m u:games:rw '" + liste.string() + "'"));
                }
            }
            // Comes after the list is written, because in a folder with mode 0555 its owner can no
            // longer create a file.
            fs::permissions(verzeichnis.path(), f.verzeichnis);
            EXPECT_TRUE(zusammen_enden(verzeichnis.path(), partien));
            // Gives the owner write permission on the folder again, without which the list in it
            // could not be deleted.
            fs::permissions(verzeichnis.path(), fs::perms(0755));
            // Compares the whole list, so a lost entry, a double one and a wrong order all show.
            // The next check makes sure that no auxiliary file is left beside the list.
            EXPECT_EQ(aus_datei(read_file(liste)), erwartet);
            EXPECT_EQ(dateien(verzeichnis.path()), std::vector<std::string>{"KELUMA.dat"});
        }
    }
}

// Makes every flock(2) of this process fail with ENOLCK, as on a file
// system that offers no locks. False where the filter cannot be set.
bool ohne_sperren() {
    // The filter loads the number of the system call and compares it with flock. A match goes on
    // to the next statement, which returns ENOLCK without running the call; anything else skips
    // one statement and is allowed.
    sock_filter programm[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_flock, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(programm)), programm};
    // Without root, the kernel accepts a filter only after PR_SET_NO_NEW_PRIVS, hence the order. A
    // filter cannot be taken off again, so this belongs in a child process.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

TEST(HIGHSCORE, ALockThatCannotBeHadIsToldAndTheScoreSavedWithoutIt) {
    const std::vector<Eintrag> mit_55 = [] {
        std::vector<Eintrag> liste = standardliste();
        // No name is set in this test, so the entry appears under \"Mops\", padded to ten
        // characters. 55 belongs at index 5; the entries from there on move down one, and resize
        // drops the eleventh.
        liste.insert(liste.begin() + 5, {"Mops      ", 55});
        liste.resize(10);
        return liste;
    }();
    const struct {
        const char* was;
        bool gehalten;  // by another game, else not offered at all
        std::string gesagt;
    } faelle[] = {
        {"held by another game beyond the patience", true,
         "keluma: KELUMA.dat: still locked by another game after 0.2 s; read and saved without "
         "the lock\n"},
        {"not offered by the file system", false,
         "keluma: KELUMA.dat: cannot be locked here (No locks available); read and saved without "
         "the lock\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        // Runs in a child because the filter of the second case would otherwise stay in force for
        // all later tests.
        EXPECT_TRUE(passes_in_child([&f, &mit_55] {
            TestMachine t;
            programmstart(t.spiel);
            write_file(t.file("KELUMA.dat"), saetze(standardliste()));
            // Shortens the wait for the test; the 200 ms reappear as \"0.2 s\" in the expected
            // message.
            t.m.files.set_lock_patience(std::chrono::milliseconds(200));
            // An flock belongs to the open file description, not to the process. This separate
            // open therefore stands in for another game, and its lock shuts out the one HIGHSCORE
            // asks for, although both are in the same process.
            const int andere = ::open(t.file("KELUMA.dat").c_str(), O_RDONLY | O_CLOEXEC);
            if (f.gehalten) {
                ASSERT_EQ(::flock(andere, LOCK_EX), 0);
            } else {
                ASSERT_TRUE(ohne_sperren());
            }
            int bedient = 0;
            t.fake().on_serve_while_blocked = [&bedient] { ++bedient; };
            const auto anfang = std::chrono::steady_clock::now();
            HIGHSCORE(t.spiel, 55);
            const auto gedauert = std::chrono::steady_clock::now() - anfang;
            EXPECT_EQ(t.errors(), f.gesagt);
            EXPECT_EQ(aus_datei(read_file(t.file("KELUMA.dat"))), mit_55);
            if (f.gehalten) {
                EXPECT_GT(bedient, 0) << "the window is served while the game waits";
                // The lower bound shows that the patience was used up before saving without the
                // lock. The steady clock keeps changes of the system time out of the measurement.
                EXPECT_GE(gedauert, std::chrono::milliseconds(200));
            } else {
                EXPECT_EQ(bedient, 0) << "no wait";
            }
            ::close(andere);
        }));
    }
}

TEST(HIGHSCORE_ABSPEICHERN, KeepsTheAccessListAndTheExtendedAttributes) {
    if (!als_root()) {
        GTEST_SKIP() << "needs root to share a list between users";
    }
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    struct Fall {
        const char* was;
        const char* speichert;   // nullptr: root
        bool ersetzt;            // a new file, else the old one rewritten in place
        bool vorgabe_im_ordner;  // the folder gives new files an access list of its own
    };
    const Fall faelle[] = {
        {"the owner saves: a new file, with the old one's access list", "nobody", true, false},
        {"root saves: the same", nullptr, true, false},
        {"the player the access list lets in saves in place", "games", false, false},
        {"a list without an access list gets none from the folder", "nobody", true, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        TempDir verzeichnis;
        const fs::path liste = verzeichnis.path() / "KELUMA.dat";
        ASSERT_EQ(::chown(verzeichnis.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        fs::permissions(verzeichnis.path(), fs::perms(0755));
        write_file(liste, saetze(standardliste()));
        ASSERT_EQ(::chown(liste.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        fs::permissions(liste, fs::perms(0640));
        // The default access list is given to the folder only after the list was written, so the
        // existing file has none of it. Only a file created by the save could inherit the entry
        // for \"games\", and the comparison with `vorher` would show it.
        if (f.vorgabe_im_ordner) {
            ASSERT_TRUE(gelingt("setfacl -d -m u:games:rwx '" + verzeichnis.path().string() + "'"));
        } else {
            ASSERT_TRUE(gelingt("setfacl -m u:games:rw '" + liste.string() + "'"));
        }
        // 8 is the length of \"Diskette\" without its terminating zero, so `attribut` later gives
        // back exactly this text.
        ASSERT_EQ(::setxattr(liste.c_str(), "user.herkunft", "Diskette", 8, 0), 0);
        // Taken after all the preparations, as the state the save has to preserve.
        const std::string vorher = zugriffsliste(liste);
        struct stat alt {};
        ASSERT_EQ(::stat(liste.c_str(), &alt), 0);

        const auto speichern = [](const fs::path& ordner, std::int32_t punkte) {
            std::ostringstream fehler;
            FakeBackend backend;
            std::ostringstream ausgabe;
            std::istringstream eingabe;
            Machine m(backend, ausgabe, eingabe, ordner, fehler);
            Spiel spiel(m);
            programmstart(spiel);
            EXPECT_EQ(exit_code_of(
                          [&] {
                              HIGHSCORE(spiel, punkte);
                              return 0;
                          },
                          fehler),
                      0)
                << fehler.str();
        };
        EXPECT_TRUE(passes_in_child([&] {
            // The change of user happens in the child, so the test itself stays root for the next
            // cases and their chown calls.
            ASSERT_TRUE(f.speichert == nullptr || become(f.speichert));
            speichern(verzeichnis.path(), 55);
        }));
        struct stat neu {};
        ASSERT_EQ(::stat(liste.c_str(), &neu), 0);
        // Rewriting in place keeps the inode number, while a new file under the old name has
        // another. So this tells the two ways of saving apart.
        EXPECT_EQ(neu.st_ino != alt.st_ino, f.ersetzt);
        // Matters most when root saves: a file newly created by root belongs to root unless it is
        // handed back to the owner.
        EXPECT_EQ(neu.st_uid, nobody->pw_uid);
        EXPECT_EQ(neu.st_gid, nobody->pw_gid);
        // With an access list, the group bits of the mode show its mask. The 0640 list with
        // u:games:rw reports 0660 here, although the owning group may still only read.
        EXPECT_EQ(neu.st_mode & 07777, alt.st_mode & 07777);
        EXPECT_EQ(zugriffsliste(liste), vorher);
        EXPECT_EQ(attribut(liste, "user.herkunft"), "Diskette");
        EXPECT_EQ(dateien(verzeichnis.path()), std::vector<std::string>{"KELUMA.dat"});
        if (!f.vorgabe_im_ordner) {
            // Confirms that the group entry stayed at reading while the mask allows writing. The
            // fourth case is left out of this block because there \"games\" has no access to the
            // list at all.
            EXPECT_NE(vorher.find("group::r--"), std::string::npos) << vorher;
            // The other player saves too, after the owner or root.
            EXPECT_TRUE(passes_in_child([&] {
                ASSERT_TRUE(become("games"));
                speichern(verzeichnis.path(), 70);
            }));
            const std::vector<Eintrag> gespeichert = aus_datei(read_file(liste));
            // Stops here on a shorter list, before the fixed indexes below reach past its end.
            ASSERT_EQ(gespeichert.size(), 10u);
            // 55 was entered first, at index 5. Then 70 goes in at index 4, which moves the old
            // fourth entry to 5 and 55 to 6, so both saves must have survived.
            EXPECT_EQ(gespeichert[4], Eintrag("Mops      ", 70));
            EXPECT_EQ(gespeichert[6], Eintrag("Mops      ", 55));
        }
    }
}

}  // namespace
}  // namespace keluma::test
