/*
 * Runs the highscore list against real files and compares the table in memory, ten ranked places
 * and two spare slots, with the file's records of 15 bytes. A table starts with programmstart,
 * HIGHSCORE_LADEN fills it from the file, HIGHSCORE reads the file again, ranks a score and saves,
 * and HIGHSCORE_ABSPEICHERN writes the ten places. A save either puts a new file in the old one's
 * place or rewrites the old one; directory rights, links and inode numbers tell the two apart.
 * Tests that give up rights, set limits, mount or change directory do so in a child process, so
 * that the test program itself stays as it was.
 */
#include "scores/highscore_datei.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>

#include "platform/machine/program_end.hpp"
#include "scores/highscore_dateiname.hpp"
#include "tests/scores/highscore_testdaten.hpp"
#include "tests/support/fake_backend.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma::test {
namespace {

namespace fs = std::filesystem;

// The name a score is entered under: Mops and six blanks, ten characters in all, and compared with
// its blanks.
const std::string MOPS = "Mops      ";

// A machine at the program's start.
struct Testspiel : TestMachine {
    // Brings the table to its start values. Each further Spiel made on a machine below needs the
    // same call before it is used.
    Testspiel() { programmstart(spiel); }
};

// The default list with `name` and `punkte` put in at `platz`; what drops
// off the end is lost.
std::vector<Eintrag> mit(std::vector<Eintrag> liste, int platz, std::int32_t punkte) {
    // `platz` counts from 1: a score for place 8 goes in before index 7, the old places 8 and 9
    // become 9 and 10, and the old place 10 is cut off. The list is a copy, so the caller's stays
    // as it is. It should come with ten entries, as resize would fill up a shorter one with blank
    // ones.
    liste.insert(liste.begin() + (platz - 1), Eintrag{MOPS, punkte});
    liste.resize(10);
    return liste;
}

TEST(HIGHSCORE, RanksTheScoreBelowEqualsAndSavesTenPlaces) {
    // The default list with a junk byte after each name: a rewrite shows.
    std::string standard_mit_rest;
    // Cut to nine characters, the name leaves the tenth byte to the '#'. The rows that only reload
    // must find these bytes unchanged.
    for (const auto& [name, punkte] : standardliste()) {
        standard_mit_rest += satz(name.substr(0, 9), punkte, '#');
    }
    struct Fall {
        const char* was;
        bool datei_fehlt;  // else the file holds the default list
        std::int32_t punkte;
        std::vector<Eintrag> gespeichert;  // empty: the file stays as it was
        // The slot behind the ten places, where a score that beats none of them ends up.
        Eintrag slot_11;
    };
    const Eintrag unbekannt{"unbekannt ", 0};
    const auto standard = standardliste();
    // The rows fix the default list's borders: 100 at place 1, 50 at place 6, and at place 10
    // something from 10 to 14, since 15 replaces it and 10 does not.
    const Fall faelle[] = {
        {"37 into the default list of a new file", true, 37, mit(standard, 8, 37), unbekannt},
        {"100 ties with place 1", true, 100, mit(standard, 2, 100), unbekannt},
        {"50 goes below the 50 at place 6", true, 50, mit(standard, 7, 50), unbekannt},
        {"10 beats no place: spare slot 11", true, 10, standard, {MOPS, 10}},
        {"15 replaces place 10", true, 15, mit(standard, 10, 15), unbekannt},
        {"a huge score takes place 1", true, 2'000'000'000, mit(standard, 1, 2'000'000'000),
         unbekannt},
        {"0 only reloads", false, 0, {}, unbekannt},
        {"a negative score only reloads", false, -3, {}, unbekannt},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Testspiel t;
        if (!f.datei_fehlt) {
            write_file(t.file("KELUMA.dat"), standard_mit_rest);
        }
        // Without a file this load creates one and puts the default list into memory; HIGHSCORE
        // then finds the file empty and ranks the score in the list from memory.
        HIGHSCORE_LADEN(t.spiel);
        HIGHSCORE(t.spiel, f.punkte);

        const std::string datei = read_file(t.file("KELUMA.dat"));
        if (f.gespeichert.empty()) {
            EXPECT_EQ(datei, standard_mit_rest);
        } else {
            // Ten records of 15 bytes. Slot 11 is not among them, so a score of 10 is held in
            // memory and never reaches the file.
            EXPECT_EQ(datei.size(), 150u);
            EXPECT_EQ(aus_datei(datei), f.gespeichert);
            EXPECT_EQ(plaetze(t.spiel.z), f.gespeichert);
        }
        const KELUMADATEN& elf = t.spiel.z.INHALT[11];
        EXPECT_EQ(Eintrag(elf.VORNAME(), elf.SUMME_PUNKTE), f.slot_11);
        // Just one name: no save may leave a second file beside the list.
        EXPECT_EQ(dateien(t.dir()), std::vector<std::string>{"KELUMA.dat"});
    }
}

// Two program runs on one directory, one after the other: all that a run
// keeps is in its Spiel.
struct ZweiStarts : Testspiel {
    // Only another name for the inherited `spiel`. The base class is built first, so the machine
    // `m` exists by the time the second Spiel is made on it, and both work in the same directory.
    Spiel& erster_start = spiel;
    Spiel zweiter_start{m};
    ZweiStarts() { programmstart(zweiter_start); }
    std::string datei() const { return read_file(file("KELUMA.dat")); }
};

// No file and an empty file are different cases: the first gives the default list in memory, the
// second leaves the table as programmstart set it. The first run writes nothing without a score,
// so the second finds an empty file and not the default list.
TEST(HIGHSCORE, AMissingFileIsCreatedEmptyAndStaysEmptyWithoutAScore) {
    ZweiStarts starts;
    HIGHSCORE_LADEN(starts.erster_start);
    EXPECT_EQ(starts.datei(), "") << "created at once";
    EXPECT_EQ(plaetze(starts.erster_start.z), standardliste());
    HIGHSCORE(starts.erster_start, 0);
    EXPECT_EQ(starts.datei(), "");
    EXPECT_EQ(plaetze(starts.erster_start.z), standardliste()) << "kept from memory";

    // The empty file opens: no default list, all places stay unknown.
    HIGHSCORE_LADEN(starts.zweiter_start);
    const std::vector<Eintrag> leer(10, {"unbekannt ", 0});
    EXPECT_EQ(plaetze(starts.zweiter_start.z), leer);
    HIGHSCORE(starts.zweiter_start, 25);
    std::vector<Eintrag> erwartet = leer;
    // Unknown places count 0 points, so 25 goes to place 1 and the last unknown place drops off.
    // All ten records are saved, the nine unknown ones included.
    erwartet.insert(erwartet.begin(), {MOPS, 25});
    erwartet.resize(10);
    EXPECT_EQ(aus_datei(starts.datei()), erwartet);
}

TEST(HIGHSCORE, AListSavedByOneRunIsLoadedByTheNext) {
    ZweiStarts starts;
    HIGHSCORE_LADEN(starts.erster_start);
    HIGHSCORE(starts.erster_start, 37);
    const std::string gespeichert = starts.datei();
    // The second Spiel has seen nothing of the 37 points; it can know them from the file alone.
    HIGHSCORE_LADEN(starts.zweiter_start);
    EXPECT_EQ(plaetze(starts.zweiter_start.z), mit(standardliste(), 8, 37));
    HIGHSCORE(starts.zweiter_start, -1);
    EXPECT_EQ(starts.datei(), gespeichert);
}

TEST(HIGHSCORE_LADEN, ATruncatedRecordStopsWithError100AndLeavesTheFile) {
    // The second spelling shows that the message names the file as it is found on disk, not as the
    // game would write it.
    for (const char* name : {"KELUMA.dat", "Keluma.DAT"}) {
        Testspiel t;
        // Ten whole records and 5 bytes of an eleventh make 155 bytes; the eleventh would end at
        // 11 * 15 = 165, the other number in the message. A load still wants this record for a
        // spare slot, so its cut end counts as an error.
        const std::string inhalt = saetze(standardliste()) + satz("Rex", 5).substr(0, 5);
        ASSERT_EQ(inhalt.size(), 155u);
        write_file(t.file(name), inhalt);
        const ProgramEnd ende = program_end_of([&t] { HIGHSCORE_LADEN(t.spiel); });
        EXPECT_EQ(ende.exit_code, 100);
        EXPECT_EQ(ende.diagnostic,
                  "Runtime error 100: " + std::string(name) + ": file ends after 155 of 165 bytes");
        EXPECT_EQ(read_file(t.file(name)), inhalt);
        EXPECT_EQ(dateien(t.dir()), std::vector<std::string>{name});
    }
}

TEST(HIGHSCORE_LADEN, RecordsBeyondTenFillTheSpareSlotsAndTheRestIsIgnored) {
    struct Fall {
        int saetze;
        int rest_bytes;  // a cut record after them
        std::int32_t slot_11, slot_12;
    };
    // Loading stops after twelve records. That is why the 7 odd bytes behind the twelfth raise no
    // error, unlike the cut eleventh record in the test before, and why 13 or 40 records give the
    // same slots as 12.
    for (const Fall f : {Fall{11, 0, 11, 0}, Fall{12, 0, 11, 12}, Fall{13, 0, 11, 12},
                         Fall{12, 7, 11, 12}, Fall{40, 0, 11, 12}}) {
        SCOPED_TRACE(f.saetze);
        Testspiel t;
        std::vector<Eintrag> liste;
        for (int i = 1; i <= f.saetze; ++i) {
            // Record i scores i points, so the value in a slot tells which record it came from.
            // The list runs from worst to best and must come back in that order: a load does not
            // sort.
            liste.emplace_back("Satz" + std::to_string(i), i);
        }
        write_file(t.file("KELUMA.dat"), saetze(liste) + std::string(f.rest_bytes, 'x'));
        HIGHSCORE_LADEN(t.spiel);
        EXPECT_EQ(plaetze(t.spiel.z), std::vector<Eintrag>(liste.begin(), liste.begin() + 10));
        EXPECT_EQ(t.spiel.z.INHALT[11].SUMME_PUNKTE, f.slot_11);
        EXPECT_EQ(t.spiel.z.INHALT[12].SUMME_PUNKTE, f.slot_12);

        // A save writes the ten places only, so whatever followed them in the file is gone
        // afterwards, even without a new score.
        HIGHSCORE_ABSPEICHERN(t.spiel);
        EXPECT_EQ(read_file(t.file("KELUMA.dat")),
                  saetze(std::vector<Eintrag>(liste.begin(), liste.begin() + 10)));
    }
}

TEST(HIGHSCORE, FindsTheFileUnderAnyLetterCaseAndKeepsItsName) {
    Testspiel t;
    write_file(t.file("keluma.DAT"), saetze(standardliste()));
    HIGHSCORE_LADEN(t.spiel);
    // The name found by the load is kept in the table, and the save goes back to it. With the
    // usual spelling a second file would appear on a file system that tells letter cases apart.
    EXPECT_EQ(t.spiel.z.DATEI, "keluma.DAT");
    HIGHSCORE(t.spiel, 55);
    EXPECT_EQ(dateien(t.dir()), std::vector<std::string>{"keluma.DAT"}) << "no second file";
    EXPECT_EQ(aus_datei(read_file(t.file("keluma.DAT"))), mit(standardliste(), 6, 55));
}

TEST(HIGHSCORE, ChoosesAmongSeveralLetterCasesTheExactNameElseTheFirstSorted) {
    struct Fall {
        std::vector<std::string> vorhanden;
        std::string gewaehlt;
    };
    // Capitals sort before small letters, so of the three spellings in the third row Keluma.dat
    // comes first: its K is less than k. In the last row the names are longer or shorter than the
    // one sought, so none matches and the usual name is returned for a file yet to be made.
    const Fall faelle[] = {
        {{}, "KELUMA.dat"},
        {{"KELUMA.DAT", "keluma.dat", "KELUMA.dat"}, "KELUMA.dat"},
        {{"keluma.dat", "kELUMA.DAT", "Keluma.dat"}, "Keluma.dat"},
        {{"KELUMA.dat.alt", "KELUMA.da", "xKELUMA.dat"}, "KELUMA.dat"},
    };
    for (const Fall& f : faelle) {
        TestMachine t;
        for (const std::string& name : f.vorhanden) {
            // The files can be empty, as the search goes by names alone.
            write_file(t.file(name), "");
        }
        EXPECT_EQ(highscore_datei_suchen(t.m.files), f.gewaehlt)
            << testing::PrintToString(f.vorhanden);
    }
}

// Enters 55 points and saves; the exit code that ends it (0: it returns),
// its diagnostic into `meldungen`.
int speichern(Testspiel& t, std::ostream& meldungen) {
    return exit_code_of(
        [&t] {
            // HIGHSCORE reads the file itself before it ranks, so no load comes first. A file that
            // cannot be read therefore ends the program here too, before anything is saved.
            HIGHSCORE(t.spiel, 55);
            return 0;
        },
        meldungen);
}

// Whether a save of 55 points, with files that may grow to `grenze` bytes
// only, ends with the exit code `erwartet`. A write beyond the limit
// kills the process, as it does the player's.
bool speichern_mit_grenze(Testspiel& t, rlim_t grenze, int erwartet) {
    // The hard limit is lowered as well, and an ordinary process cannot raise it again. In a child
    // it ends with the child, and the caller can go on writing files of any size.
    return passes_in_child([&] {
        const rlimit limit{grenze, grenze};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::ostringstream meldungen;
        EXPECT_EQ(speichern(t, meldungen), erwartet) << meldungen.str();
    });
}

// The list after 55 points were entered into the empty one.
std::vector<Eintrag> nach_leerer_liste() {
    // Unknown places hold 0 points, so 55 takes place 1 and nine unknown ones follow.
    return mit(std::vector<Eintrag>(10, {"unbekannt ", 0}), 1, 55);
}

TEST(HIGHSCORE_ABSPEICHERN, ASaveThatFailsHalfWayLeavesTheOldList) {
    struct Fall {
        const char* was;
        const char* name;
        std::string alt;
        fs::perms verzeichnis;  // 0555: the list is rewritten in place
        rlim_t grenze;          // below the new list's 150 bytes
        std::vector<Eintrag> neu;
    };
    const std::vector<Eintrag> standard = standardliste();
    // Nine records are 135 bytes and fit below the limit of 140, the ten to be saved need 150:
    // growing the file is what crosses it. The nine with 55 added make the same ten as the full
    // default list, whose place 10 drops off.
    const std::vector<Eintrag> neun(standard.begin(), standard.begin() + 9);
    const Fall faelle[] = {
        {"beside the old file", "KELUMA.dat", saetze(standardliste()), fs::perms(0755), 100,
         mit(standardliste(), 6, 55)},
        {"beside it, under another letter case", "kelUMA.dat", saetze(standardliste()),
         fs::perms(0755), 100, mit(standardliste(), 6, 55)},
        {"in place, where the list grows from nothing", "KELUMA.dat", "", fs::perms(0555), 100,
         nach_leerer_liste()},
        {"in place, a list of nine growing past the limit", "KELUMA.dat", saetze(neun),
         fs::perms(0555), 140, mit(standardliste(), 6, 55)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Permission bits do not hold root back, so as root a directory of mode 0555 would still
        // take new files and the rows "in place" would not test that way.
        EXPECT_TRUE(passes_as_ordinary_user([&f] {
            Testspiel t;
            write_file(t.file(f.name), f.alt);
            fs::permissions(t.dir(), f.verzeichnis);
            // The write that crosses the limit would kill the child and make this false. Code 101
            // can come only from a save that noticed the limit beforehand.
            EXPECT_TRUE(speichern_mit_grenze(t, f.grenze, 101)) << "refused before a write";
            EXPECT_EQ(read_file(t.file(f.name)), f.alt);
            EXPECT_EQ(dateien(t.dir()), std::vector<std::string>{f.name})
                << "the new file is removed";

            // The same directory again, now with a limit of exactly the new list's size: 150 bytes
            // must pass, and the refused save must have left nothing in the way.
            EXPECT_TRUE(speichern_mit_grenze(t, 150, 0));
            EXPECT_EQ(aus_datei(read_file(t.file(f.name))), f.neu);
            EXPECT_EQ(dateien(t.dir()), std::vector<std::string>{f.name});
            // While the directory is write-protected, no file in it can be removed.
            fs::permissions(t.dir(), fs::perms(0755));
        }));
    }
}

// One layout of the directory and what a save must make of it. The loop at the end of the next
// test calls `vorbereiten`, saves, compares `fehler` and `meldung`, and then calls `pruefen`.
struct Speicherfall {
    const char* was;
    // Lays out the directory before the program starts.
    std::function<void(const fs::path& verzeichnis)> vorbereiten;
    // How HIGHSCORE with 55 points ends: 0 in order, else the runtime error.
    int fehler;
    // Compared whole, line end included; empty where the save returns in order.
    std::string meldung;
    // Looks at the directory afterwards, when it can be read again.
    std::function<void(const fs::path& verzeichnis)> pruefen;
};

void nur(const fs::path& verzeichnis, const std::vector<std::string>& namen) {
    // Hidden names are listed as well, so a file left over from a save fails here.
    EXPECT_EQ(dateien(verzeichnis), namen);
}

TEST(HIGHSCORE_ABSPEICHERN, ReplacesTheFileAtOnceAndLosesNothingARewriteWouldKeep) {
    const std::string alt = saetze(standardliste());
    const std::string neu = saetze(mit(standardliste(), 6, 55));
    const Speicherfall faelle[] = {
        {"a write-protected file in a writable directory is refused and left as it was",
         [&](const fs::path& v) {
             write_file(v / "KELUMA.dat", alt);
             // Renaming a new file over this one needs rights to the directory only, so the system
             // would allow it. The save has to look at the file's own write protection.
             fs::permissions(v / "KELUMA.dat", fs::perms(0444));
         },
         5, "Runtime error 5: KELUMA.dat: Permission denied\n",
         [&](const fs::path& v) {
             EXPECT_EQ(read_file(v / "KELUMA.dat"), alt);
             nur(v, {"KELUMA.dat"});
         }},
        {"a writable file in a directory that may not be written is rewritten in place",
         [&](const fs::path& v) {
             write_file(v / "KELUMA.dat", alt);
             // No new file can be made here, so the old one's bytes are the only place to write
             // to.
             fs::permissions(v, fs::perms(0555));
         },
         0, "",
         [&](const fs::path& v) {
             EXPECT_EQ(read_file(v / "KELUMA.dat"), neu);
             nur(v, {"KELUMA.dat"});
         }},
        {"a link is written through: its target is replaced",
         [&](const fs::path& v) {
             fs::create_directory(v / "daten");
             write_file(v / "daten" / "liste.dat", alt);
             // A new file renamed onto the link itself would turn KELUMA.dat into a plain file and
             // leave the old list in liste.dat. The new file has to go beside the target, in
             // `daten`.
             fs::create_symlink("daten/liste.dat", v / "KELUMA.dat");
         },
         0, "",
         [&](const fs::path& v) {
             EXPECT_EQ(fs::read_symlink(v / "KELUMA.dat"), "daten/liste.dat");
             EXPECT_EQ(read_file(v / "daten" / "liste.dat"), neu);
             nur(v / "daten", {"liste.dat"});
         }},
        {"a directory of that name cannot be opened, and then not be created",
         [](const fs::path& v) { fs::create_directory(v / "KELUMA.dat"); }, 5,
         "Runtime error 5: KELUMA.dat: Is a directory\n",
         [](const fs::path& v) {
             EXPECT_TRUE(fs::is_empty(v / "KELUMA.dat"));
             nur(v, {"KELUMA.dat"});
         }},
        {"a hard-linked file is rewritten in place: the link still shares it",
         [&](const fs::path& v) {
             write_file(v / "KELUMA.dat", alt);
             // Both names stand for one inode. A new file renamed over KELUMA.dat would part them,
             // and kopie.dat would keep the old list.
             fs::create_hard_link(v / "KELUMA.dat", v / "kopie.dat");
         },
         0, "",
         [&](const fs::path& v) {
             EXPECT_EQ(read_file(v / "KELUMA.dat"), neu);
             EXPECT_TRUE(fs::equivalent(v / "KELUMA.dat", v / "kopie.dat"));
             nur(v, {"KELUMA.dat", "kopie.dat"});
         }},
        {"a list of the player's own that may not be read stops the game and stays",
         [&](const fs::path& v) {
             write_file(v / "KELUMA.dat", alt);
             // Writable but not readable: the file could be replaced, but its scores would be
             // lost, since the game never saw them. So the failed read must stop the program and
             // not count as an empty list.
             fs::permissions(v / "KELUMA.dat", fs::perms(0200));
         },
         5, "Runtime error 5: KELUMA.dat: Permission denied\n",
         [&](const fs::path& v) {
             EXPECT_EQ(fs::status(v / "KELUMA.dat").permissions(), fs::perms(0200));
             // The mode is checked before this line changes it; with 0200 the test could not read
             // the file either.
             fs::permissions(v / "KELUMA.dat", fs::perms(0600));
             EXPECT_EQ(read_file(v / "KELUMA.dat"), alt);
             nur(v, {"KELUMA.dat"});
         }},
        {"a named pipe that nobody writes stops the game at once and stays a pipe",
         [](const fs::path& v) { ASSERT_EQ(::mkfifo((v / "KELUMA.dat").c_str(), 0600), 0); }, 5,
         "Runtime error 5: KELUMA.dat: a named pipe that nobody writes\n",
         [](const fs::path& v) {
             EXPECT_TRUE(fs::is_fifo(v / "KELUMA.dat"));
             nur(v, {"KELUMA.dat"});
         }},
        {"a link to such a pipe stops the same way, link and pipe kept",
         [](const fs::path& v) {
             ASSERT_EQ(::mkfifo((v / "rohr").c_str(), 0600), 0);
             // Both are looked at afterwards: the pipe is reached through the link, and neither
             // may be replaced by a file.
             fs::create_symlink("rohr", v / "KELUMA.dat");
         },
         5, "Runtime error 5: KELUMA.dat: a named pipe that nobody writes\n",
         [](const fs::path& v) {
             EXPECT_TRUE(fs::is_symlink(v / "KELUMA.dat"));
             EXPECT_TRUE(fs::is_fifo(v / "rohr"));
         }},
        {"a socket stops the game and stays a socket",
         [](const fs::path& v) {
             sockaddr_un adresse{};
             adresse.sun_family = AF_UNIX;
             const std::string pfad = (v / "KELUMA.dat").string();
             // The address holds the path in a small fixed array. "Less than" leaves room for the
             // closing zero, which the copy below takes along.
             ASSERT_LT(pfad.size(), sizeof adresse.sun_path);
             std::memcpy(adresse.sun_path, pfad.c_str(), pfad.size() + 1);
             const int steckdose = ::socket(AF_UNIX, SOCK_STREAM, 0);
             // bind creates the socket's name in the directory, and the name stays there after the
             // descriptor is closed.
             ASSERT_EQ(::bind(steckdose, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
             ::close(steckdose);
         },
         5, "Runtime error 5: KELUMA.dat: a socket, no file\n",
         [](const fs::path& v) {
             EXPECT_TRUE(fs::is_socket(v / "KELUMA.dat"));
             nur(v, {"KELUMA.dat"});
         }},
    };
    for (const Speicherfall& f : faelle) {
        SCOPED_TRACE(f.was);
        EXPECT_TRUE(passes_as_ordinary_user([&f] {
            Testspiel t;
            f.vorbereiten(t.dir());
            std::ostringstream meldungen;
            EXPECT_EQ(speichern(t, meldungen), f.fehler);
            EXPECT_EQ(meldungen.str(), f.meldung);
            // Rights come back before `pruefen` runs and whether or not the save went as expected.
            fs::permissions(t.dir(), fs::perms(0755));
            f.pruefen(t.dir());
        }));
    }
}

TEST(HIGHSCORE, InADirectoryThatCannotBeListedTheNamesItWritesAreTriedAsTheyAre) {
    const std::string neu = saetze(mit(standardliste(), 6, 55));
    for (const char* name : {"KELUMA.dat", "Keluma.dat", "keluma.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(passes_as_ordinary_user([name, &neu] {
            Testspiel t;
            write_file(t.file(name), saetze(standardliste()));
            // Mode 0333 lets files be opened and created by name but not listed, so there are no
            // names to compare without regard to case. A spelling that was not tried would show up
            // below as a second file beside the first.
            fs::permissions(t.dir(), fs::perms(0333));
            std::ostringstream meldungen;
            EXPECT_EQ(speichern(t, meldungen), 0) << meldungen.str();
            // Listing the directory for the check needs the read permission again.
            fs::permissions(t.dir(), fs::perms(0755));
            EXPECT_EQ(read_file(t.file(name)), neu);
            EXPECT_EQ(dateien(t.dir()), std::vector<std::string>{name}) << "no second file";
        }));
    }
}

// The hidden files in a directory: what a save leaves while it writes.
std::vector<std::string> versteckte(const fs::path& verzeichnis) {
    std::vector<std::string> namen;
    for (const std::string& name : dateien(verzeichnis)) {
        if (name.starts_with(".")) {
            namen.push_back(name);
        }
    }
    return namen;
}

// Another game's save of the highscore file, stopped half-way: it has
// written one record and waits until `weiter` is closed, then is killed.
pid_t halbe_speicherung(Testspiel& t, int& weiter) {
    // `bereit` carries one byte from the child to say that its record is written. `los` carries
    // none: the child's read on it returns when the parent closes the writing end, which is why
    // the child first closes its own copy of that end.
    int bereit[2];
    int los[2];
    if (pipe(bereit) != 0 || pipe(los) != 0) {
        ADD_FAILURE() << "no pipe";
        return -1;
    }
    // Text still in the stdio buffers would otherwise be copied by fork and could be printed
    // twice.
    std::fflush(nullptr);
    const pid_t prozess = fork();
    if (prozess == 0) {
        ::close(bereit[0]);
        ::close(los[1]);
        // The file is still open when the child is killed. SIGKILL runs no destructors, so what
        // create has laid out stays in the directory.
        RecordFile datei = t.m.files.create("KELUMA.dat");
        datei.write(t.spiel.z.INHALT[1].to_bytes());
        char zeichen = 0;
        if (::write(bereit[1], "x", 1) == 1) {
            // Returns once `weiter` is closed.
            while (::read(los[0], &zeichen, 1) < 0 && errno == EINTR) {
            }
        }
        ::raise(SIGKILL);
    }
    ::close(bereit[1]);
    ::close(los[0]);
    char zeichen = 0;
    // Waits until the child has written its record. Should the child die before that, the read
    // returns 0 and not 1, because the parent has closed its own writing end.
    EXPECT_EQ(::read(bereit[0], &zeichen, 1), 1);
    ::close(bereit[0]);
    // The caller holds this end from now on and hands it to `toeten`, which closes it. Until then
    // the child stays alive with its file open.
    weiter = los[1];
    return prozess;
}

void toeten(pid_t prozess, int weiter) {
    ::close(weiter);
    int status = 0;
    // The closed pipe lets the child run into its own SIGKILL. Once it has been waited for, it is
    // gone with its open files, so a load that follows cannot take it for a running game.
    waitpid(prozess, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
}

TEST(HIGHSCORE, TheFileOfASaveThatWasKilledGoesAtTheNextLoadOrSave) {
    Testspiel t;
    write_file(t.file("KELUMA.dat"), saetze(standardliste()));

    int weiter = -1;
    pid_t prozess = halbe_speicherung(t, weiter);
    ASSERT_EQ(versteckte(t.dir()).size(), 1u);
    // First a load while the writer lives, then one after its death: only the second may remove
    // the hidden file.
    HIGHSCORE_LADEN(t.spiel);
    EXPECT_EQ(versteckte(t.dir()).size(), 1u) << "the other game still writes its file";
    toeten(prozess, weiter);
    HIGHSCORE_LADEN(t.spiel);
    EXPECT_EQ(versteckte(t.dir()), std::vector<std::string>{}) << "removed by the load";

    prozess = halbe_speicherung(t, weiter);
    toeten(prozess, weiter);
    ASSERT_EQ(versteckte(t.dir()).size(), 1u);
    // The table still holds the default list from the load, so this save leaves the list's bytes
    // equal and only the leftover goes.
    HIGHSCORE_ABSPEICHERN(t.spiel);
    EXPECT_EQ(dateien(t.dir()), std::vector<std::string>{"KELUMA.dat"}) << "removed by the save";
    EXPECT_EQ(read_file(t.file("KELUMA.dat")), saetze(standardliste()));
}

// The exit code of a child that its parent may not trace.
constexpr int NICHT_VERFOLGBAR = 77;

// Whether this process may trace a child of its own.
bool verfolgen_erlaubt() {
    std::fflush(nullptr);
    const pid_t kind = fork();
    if (kind == 0) {
        // A trial run: some systems and containers forbid tracing. _exit leaves without the exit
        // handlers and buffers that the child has inherited from the test program.
        _exit(::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : NICHT_VERFOLGBAR);
    }
    int status = 0;
    waitpid(kind, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether a system call only manages the process's memory, which the
// sanitizers' allocators call at moments of their own: no file changes
// there, and counting them would make the moments of one run differ from
// the next's.
bool nur_speicher(std::uint64_t aufruf) {
    return aufruf == SYS_mmap || aufruf == SYS_munmap || aufruf == SYS_mprotect ||
           aufruf == SYS_madvise || aufruf == SYS_mremap || aufruf == SYS_brk;
}

// Runs `speichern` in a child process that is killed as it enters its
// `aufruf`th system call (those that only manage memory not counted).
// False when it ran to its end before that call.
bool getoetet_beim_aufruf(int aufruf, const std::function<void()>& speichern) {
    std::fflush(nullptr);
    const pid_t kind = fork();
    if (kind == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            _exit(NICHT_VERFOLGBAR);
        }
        ::raise(SIGSTOP);
        // The SIGSTOP just before this stops the child until the parent has set its options, so
        // the calls of the save are counted from the start.
        speichern();
        std::fflush(nullptr);
        // Expectations that fail in the child do not reach the parent's results, so they travel in
        // the exit code.
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(kind, &status, 0);
    // The first news should be the SIGSTOP. A child that has already exited was refused the
    // tracing.
    if (WIFEXITED(status)) {
        ADD_FAILURE() << "the save cannot be traced";
        return false;
    }
    ::ptrace(PTRACE_SETOPTIONS, kind, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    // The signal handed to the child when it goes on. It starts at 0, so the SIGSTOP used for the
    // hand-over is dropped and not delivered.
    int signal_weiter = 0;
    int eintritte = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, kind, nullptr, signal_weiter);
        signal_weiter = 0;
        waitpid(kind, &status, 0);
        // The child has run to its end, so the save makes fewer than `aufruf` counted calls. The
        // caller takes this false as the end of its loop.
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save failed";
            return false;
        }
        // PTRACE_O_TRACESYSGOOD adds 0x80 to the stops at system calls, which sets them apart from
        // a real SIGTRAP. Any other stop means a signal for the child; it is passed on at the next
        // round, or the child would never receive it.
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal_weiter = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info halt{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, kind, sizeof halt, &halt) <= 0) {
            ADD_FAILURE() << "the system call stop tells nothing";
            ::kill(kind, SIGKILL);
            waitpid(kind, &status, 0);
            return false;
        }
        // Each call stops the child on entry and again on return, and only entries count. The
        // order of the conditions matters: the counter goes up only after the other two have held.
        // With `aufruf` 3, two counted calls have been carried out when the child dies.
        if (halt.op == PTRACE_SYSCALL_INFO_ENTRY && !nur_speicher(halt.entry.nr) &&
            ++eintritte == aufruf) {
            ::kill(kind, SIGKILL);
            waitpid(kind, &status, 0);
            return true;
        }
    }
}

TEST(HIGHSCORE, ASaveKilledAtAnyMomentLeavesTheOldListOrTheNewOne) {
    if (!verfolgen_erlaubt()) {
        GTEST_SKIP() << "this system lets no process trace its child";
    }
    const std::string standard = saetze(standardliste());
    const std::string neu = saetze(mit(standardliste(), 6, 55));
    // 180 bytes. A rewrite in place puts the new 150 bytes over the front and then cuts the file,
    // so a kill in between leaves the new ten records followed by the old 30 bytes. A load takes
    // that as the new list with two spare records.
    const std::string zwoelf = standard + satz("elf", 5) + satz("zwoelf", 1);
    struct Fall {
        const char* was;
        std::string alt;
        fs::perms verzeichnis;  // 0555: the list is rewritten in place
        bool verknuepft;        // a hard link "kopie.dat" shares the file
        std::string neu;
        std::set<std::string> zustaende;  // all that a kill may leave, each met
    };
    const Fall faelle[] = {
        {"beside the old file, renamed over it",
         standard,
         fs::perms(0755),
         false,
         neu,
         {standard, neu}},
        {"in place, in a directory that may not be written",
         standard,
         fs::perms(0555),
         false,
         neu,
         {standard, neu}},
        {"in place, over a list of twelve records: the new ten before the old two",
         zwoelf,
         fs::perms(0555),
         false,
         neu,
         {zwoelf, neu + zwoelf.substr(150), neu}},
        {"in place, an empty list growing",
         "",
         fs::perms(0555),
         false,
         saetze(nach_leerer_liste()),
         {"", saetze(nach_leerer_liste())}},
        {"in place, a hard-linked file", standard, fs::perms(0755), true, neu, {standard, neu}},
    };
    // Kills the save at each of its system calls in turn, as the user nobody.
    const auto bei_jedem_aufruf_getoetet = [](const Fall& f) {
        Testspiel t;
        std::vector<std::string> namen{"KELUMA.dat"};
        write_file(t.file("KELUMA.dat"), f.alt);
        if (f.verknuepft) {
            fs::create_hard_link(t.file("KELUMA.dat"), t.file("kopie.dat"));
            namen.emplace_back("kopie.dat");
        }
        fs::permissions(t.dir(), f.verzeichnis);
        std::set<std::string> getroffen;
        for (int aufruf = 1;; ++aufruf) {
            // The save runs in the child's copy of the memory, so `t.spiel` here keeps its start
            // values and every round begins with the same table. Only the files carry over.
            const bool getoetet = getoetet_beim_aufruf(aufruf, [&t] { HIGHSCORE(t.spiel, 55); });
            const std::string datei = read_file(t.file("KELUMA.dat"));
            SCOPED_TRACE("killed at system call " + std::to_string(aufruf));
            EXPECT_TRUE(f.zustaende.contains(datei)) << datei.size() << " bytes";
            getroffen.insert(datei);
            // The next start loads one of the two lists whole.
            Spiel naechster{t.m};
            // A second Spiel on the same files plays the next start. Its load also clears away
            // what the killed save left, so the names can be checked only after it.
            programmstart(naechster);
            HIGHSCORE_LADEN(naechster);
            const std::vector<Eintrag> geladen = plaetze(naechster.z);
            // A load shows ten places, so the old list is compared by its first 150 bytes. An
            // empty old list has no records to compare with, so its ten unknown places are named
            // separately.
            EXPECT_TRUE(geladen == aus_datei(f.alt.substr(0, 150)) || geladen == aus_datei(f.neu) ||
                        (f.alt.empty() && geladen == std::vector<Eintrag>(10, {"unbekannt ", 0})));
            EXPECT_EQ(dateien(t.dir()), namen) << "what the kill left is gone";
            if (f.verknuepft) {
                // The link must follow at every moment, in the middle of a save too; a new file
                // under the first name would leave it behind.
                EXPECT_EQ(read_file(t.file("kopie.dat")), datei);
            }
            // A save that was not killed has passed its last call, and its complete result has
            // been checked above. A failure ends the loop as well, or the same fault would be
            // reported for each further call.
            if (!getoetet || testing::Test::HasFailure()) {
                break;
            }
            // The next round must start from the old list again, whatever this kill has left.
            write_file(t.file("KELUMA.dat"), f.alt);
        }
        // The check in the loop allows only the listed states; this one demands that each of them
        // was met, so a save that changed nothing would not pass.
        EXPECT_EQ(getroffen, f.zustaende);
        fs::permissions(t.dir(), fs::perms(0755));
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        EXPECT_TRUE(passes_as_ordinary_user([&] { bei_jedem_aufruf_getoetet(f); }));
    }
}

TEST(HIGHSCORE_ABSPEICHERN, KeepsOwnerGroupAndModeOrRewritesInPlace) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give files to another user";
    }
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const std::string alt = saetze(standardliste());
    const std::string neu = saetze(mit(standardliste(), 6, 55));
    struct Fall {
        const char* was;
        uid_t besitzer;
        gid_t gruppe;
        bool als_root;  // else as nobody
        // Told by the inode number: a new file has another one, a rewrite keeps it.
        bool ersetzt;   // a new file, else the old one rewritten in place
    };
    // Only root may give a file to another user, and an ordinary user can choose only groups of
    // its own. A new file made by nobody could not keep root as owner or group, so the last two
    // rows have to write into the old file.
    const Fall faelle[] = {
        {"root saves nobody's list: nobody's it stays", nobody->pw_uid, nobody->pw_gid, true, true},
        {"nobody saves root's shared list: rewritten in place, root's it stays", 0, 0, false,
         false},
        {"nobody saves a list of its own in root's group: in place, the group stays",
         nobody->pw_uid, 0, false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Testspiel t;
        // The directory belongs to nobody in all rows, so a new file could be created there. What
        // decides between the two ways is the owner and group of the list.
        ASSERT_EQ(::chown(t.dir().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        write_file(t.file("KELUMA.dat"), alt);
        ASSERT_EQ(::chown(t.file("KELUMA.dat").c_str(), f.besitzer, f.gruppe), 0);
        // The last 6 lets nobody write root's file in the second row. With read for the group but
        // write for others, 0646 is also a mode that a new file would hardly get by itself, so a
        // lost mode shows.
        fs::permissions(t.file("KELUMA.dat"), fs::perms(0646));
        struct stat vorher {};
        ::stat(t.file("KELUMA.dat").c_str(), &vorher);

        const auto in_ordnung_speichern = [&t] {
            std::ostringstream meldungen;
            EXPECT_EQ(speichern(t, meldungen), 0) << meldungen.str();
        };
        if (f.als_root) {
            in_ordnung_speichern();
        } else {
            EXPECT_TRUE(passes_as_ordinary_user(in_ordnung_speichern));
        }
        struct stat nachher {};
        ::stat(t.file("KELUMA.dat").c_str(), &nachher);
        EXPECT_EQ(read_file(t.file("KELUMA.dat")), neu);
        EXPECT_EQ(nachher.st_uid, f.besitzer);
        EXPECT_EQ(nachher.st_gid, f.gruppe);
        // The mask drops the file type and keeps the permission bits.
        EXPECT_EQ(nachher.st_mode & 07777, 0646u);
        EXPECT_EQ(nachher.st_ino != vorher.st_ino, f.ersetzt);
        EXPECT_EQ(dateien(t.dir()), std::vector<std::string>{"KELUMA.dat"});
    }
    // A list that root saved stays usable by its owner.
    Testspiel t;
    ASSERT_EQ(::chown(t.dir().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    write_file(t.file("KELUMA.dat"), alt);
    ASSERT_EQ(::chown(t.file("KELUMA.dat").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    // Only the owner may read this file. Had root's save made it root's own, the save by nobody
    // below would end with an error.
    fs::permissions(t.file("KELUMA.dat"), fs::perms(0600));
    std::ostringstream meldungen;
    EXPECT_EQ(speichern(t, meldungen), 0) << meldungen.str();
    EXPECT_TRUE(passes_as_ordinary_user([&t] {
        std::ostringstream meldungen;
        EXPECT_EQ(exit_code_of(
                      [&t] {
                          HIGHSCORE(t.spiel, 70);
                          return 0;
                      },
                      meldungen),
                  0)
            << meldungen.str();
    }));
}

// A machine on the files of `verzeichnis`, its table at the program's start.
struct SpielIn {
    // Unlike Testspiel, this works in a folder the test chooses, such as a mounted disk or the
    // current directory.
    explicit SpielIn(const fs::path& verzeichnis) : m(backend, ausgabe, eingabe, verzeichnis) {
        programmstart(spiel);
    }
    // The order of the members counts, as they are built from top to bottom: the machine is given
    // the backend and both streams, and the Spiel is given the machine.
    FakeBackend backend;
    std::ostringstream ausgabe;
    std::istringstream eingabe;
    Machine m;
    Spiel spiel{m};
};

TEST(HIGHSCORE_ABSPEICHERN, AFullDiskRewritesTheListInPlaceWhereItFits) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to mount a small file system";
    }
    const struct {
        const char* was;
        std::string alt;
        int fehler;
        std::string danach;
    } faelle[] = {
        {"ten records over ten", saetze(standardliste()), 0, saetze(mit(standardliste(), 6, 55))},
        {"ten records over none: the score is lost, the list stays", "", 101, ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        TempDir ordner;
        const fs::path platte = ordner.path() / "platte";
        fs::create_directory(platte);
        EXPECT_TRUE(passes_in_child([&] {
            // A disk of 16 KiB of its own, seen by this process alone, and
            // filled up once the list is on it.
            ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
            // Where mounts are shared between namespaces, the new disk would otherwise appear
            // outside this process too. It has to come before the mount.
            ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
            ASSERT_EQ(::mount("tmpfs", platte.c_str(), "tmpfs", 0, "size=16k"), 0);
            write_file(platte / "KELUMA.dat", f.alt);
            struct stat vorher {};
            ::stat((platte / "KELUMA.dat").c_str(), &vorher);
            const int fuellung = ::open((platte / "voll").c_str(), O_WRONLY | O_CREAT, 0600);
            const std::string block(4096, 'x');
            // Writes until the disk takes no more. tmpfs hands out whole pages: a list of 150
            // bytes already has its page and can be written over, while an empty list has none and
            // finds none left.
            while (::write(fuellung, block.data(), block.size()) > 0) {
            }
            ::close(fuellung);

            SpielIn spiel(platte);
            std::ostringstream meldungen;
            EXPECT_EQ(exit_code_of(
                          [&] {
                              HIGHSCORE(spiel.spiel, 55);
                              return 0;
                          },
                          meldungen),
                      f.fehler);
            EXPECT_EQ(
                meldungen.str(),
                f.fehler == 0 ? "" : "Runtime error 101: KELUMA.dat: No space left on device\n");
            EXPECT_EQ(read_file(platte / "KELUMA.dat"), f.danach);
            struct stat nachher {};
            ::stat((platte / "KELUMA.dat").c_str(), &nachher);
            // The same inode in both rows. In the second the old file is still there and still
            // empty, and no half-written new one lies beside it.
            EXPECT_EQ(nachher.st_ino, vorher.st_ino) << "rewritten in place";
            EXPECT_EQ(dateien(platte), (std::vector<std::string>{"KELUMA.dat", "voll"}));
        }));
    }
}

TEST(HIGHSCORE, AFolderRemovedWhileTheGameRunsIsError3) {
    TempDir oben;
    const fs::path ordner = oben.path() / "spiel";
    fs::create_directory(ordner);
    // The current directory belongs to the whole process, so only a child may move into a folder
    // that is about to vanish.
    EXPECT_TRUE(passes_in_child([&ordner] {
        ASSERT_EQ(::chdir(ordner.c_str()), 0);
        // The folder is given as ".", and the message below names it that way. The process can
        // stay in a removed directory, but no file can be created there any more.
        SpielIn spiel(".");
        HIGHSCORE_LADEN(spiel.spiel);
        fs::remove_all(ordner);
        EXPECT_EQ(program_end_of([&spiel] { HIGHSCORE(spiel.spiel, 55); }).diagnostic,
                  "Runtime error 3: KELUMA.dat: the folder . has been removed");
    }));
}

TEST(HIGHSCORE, ADeviceIsWrittenAsItStandsAndNeverReplaced) {
    Testspiel t;
    // Making a device node needs rights that an ordinary user lacks. This one acts like /dev/null:
    // it reads as empty and swallows what is written.
    if (::mknod(t.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "cannot make a device node here";
    }
    fs::create_symlink("null", t.file("KELUMA.dat"));
    std::ostringstream meldungen;
    EXPECT_EQ(speichern(t, meldungen), 0) << meldungen.str();
    // The device keeps nothing, so the score can be seen in memory only.
    EXPECT_EQ(plaetze(t.spiel.z), mit(std::vector<Eintrag>(10, {"unbekannt ", 0}), 1, 55))
        << "the device reads as an empty list";
    // A new file renamed over the device or over the link would show here as an ordinary file.
    EXPECT_TRUE(fs::is_character_file(t.file("null")));
    EXPECT_TRUE(fs::is_symlink(t.file("KELUMA.dat")));
    EXPECT_EQ(dateien(t.dir()), (std::vector<std::string>{"KELUMA.dat", "null"}));
}

}  // namespace
}  // namespace keluma::test
