#include "scores/highscore_datei.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "platform/machine/program_end.hpp"
#include "scores/highscore_dateiname.hpp"
#include "tests/scores/highscore_testdaten.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma::test {
namespace {

namespace fs = std::filesystem;

const std::string MOPS = "Mops      ";

// A machine at the program's start.
struct Testspiel : TestMachine {
    Testspiel() { programmstart(spiel); }
};

// The default list with `name` and `punkte` put in at `platz`; what drops
// off the end is lost.
std::vector<Eintrag> mit(std::vector<Eintrag> liste, int platz, std::int32_t punkte) {
    liste.insert(liste.begin() + (platz - 1), Eintrag{MOPS, punkte});
    liste.resize(10);
    return liste;
}

std::vector<Eintrag> aus_datei(const std::string& bytes) {
    std::vector<Eintrag> liste;
    for (std::size_t i = 0; i + 15 <= bytes.size(); i += 15) {
        std::uint32_t punkte = 0;
        for (int b = 3; b >= 0; --b) {
            punkte = punkte << 8 | static_cast<std::uint8_t>(bytes[i + 11 + b]);
        }
        liste.emplace_back(bytes.substr(i + 1, static_cast<std::uint8_t>(bytes[i])),
                           static_cast<std::int32_t>(punkte));
    }
    return liste;
}

TEST(HIGHSCORE, RanksTheScoreBelowEqualsAndSavesTenPlaces) {
    // The default list with a junk byte after each name: a rewrite shows.
    std::string standard_mit_rest;
    for (const auto& [name, punkte] : standardliste()) {
        standard_mit_rest += satz(name.substr(0, 9), punkte, '#');
    }
    struct Fall {
        const char* was;
        bool datei_fehlt;  // else the file holds the default list
        std::int32_t punkte;
        std::vector<Eintrag> gespeichert;  // empty: the file stays as it was
        Eintrag slot_11;
    };
    const Eintrag unbekannt{"unbekannt ", 0};
    const auto standard = standardliste();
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
        HIGHSCORE_LADEN(t.spiel);
        HIGHSCORE(t.spiel, f.punkte);

        const std::string datei = read_file(t.file("KELUMA.dat"));
        if (f.gespeichert.empty()) {
            EXPECT_EQ(datei, standard_mit_rest);
        } else {
            EXPECT_EQ(datei.size(), 150u);
            EXPECT_EQ(aus_datei(datei), f.gespeichert);
            EXPECT_EQ(plaetze(t.spiel.z), f.gespeichert);
        }
        const KELUMADATEN& elf = t.spiel.z.INHALT[11];
        EXPECT_EQ(Eintrag(elf.VORNAME(), elf.SUMME_PUNKTE), f.slot_11);
        EXPECT_EQ(dateien(t.dir()), std::vector<std::string>{"KELUMA.dat"});
    }
}

// Two program runs on one directory, one after the other: all that a run
// keeps is in its Spiel.
struct ZweiStarts : Testspiel {
    Spiel& erster_start = spiel;
    Spiel zweiter_start{m};
    ZweiStarts() { programmstart(zweiter_start); }
    std::string datei() const { return read_file(file("KELUMA.dat")); }
};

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
    erwartet.insert(erwartet.begin(), {MOPS, 25});
    erwartet.resize(10);
    EXPECT_EQ(aus_datei(starts.datei()), erwartet);
}

TEST(HIGHSCORE, AListSavedByOneRunIsLoadedByTheNext) {
    ZweiStarts starts;
    HIGHSCORE_LADEN(starts.erster_start);
    HIGHSCORE(starts.erster_start, 37);
    const std::string gespeichert = starts.datei();
    HIGHSCORE_LADEN(starts.zweiter_start);
    EXPECT_EQ(plaetze(starts.zweiter_start.z), mit(standardliste(), 8, 37));
    HIGHSCORE(starts.zweiter_start, -1);
    EXPECT_EQ(starts.datei(), gespeichert);
}

TEST(HIGHSCORE_LADEN, ATruncatedRecordStopsWithError100AndLeavesTheFile) {
    for (const char* name : {"KELUMA.dat", "Keluma.DAT"}) {
        Testspiel t;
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
    for (const Fall f : {Fall{11, 0, 11, 0}, Fall{12, 0, 11, 12}, Fall{13, 0, 11, 12},
                         Fall{12, 7, 11, 12}, Fall{40, 0, 11, 12}}) {
        SCOPED_TRACE(f.saetze);
        Testspiel t;
        std::vector<Eintrag> liste;
        for (int i = 1; i <= f.saetze; ++i) {
            liste.emplace_back("Satz" + std::to_string(i), i);
        }
        write_file(t.file("KELUMA.dat"), saetze(liste) + std::string(f.rest_bytes, 'x'));
        HIGHSCORE_LADEN(t.spiel);
        EXPECT_EQ(plaetze(t.spiel.z), std::vector<Eintrag>(liste.begin(), liste.begin() + 10));
        EXPECT_EQ(t.spiel.z.INHALT[11].SUMME_PUNKTE, f.slot_11);
        EXPECT_EQ(t.spiel.z.INHALT[12].SUMME_PUNKTE, f.slot_12);

        HIGHSCORE_ABSPEICHERN(t.spiel);
        EXPECT_EQ(read_file(t.file("KELUMA.dat")),
                  saetze(std::vector<Eintrag>(liste.begin(), liste.begin() + 10)));
    }
}

TEST(HIGHSCORE, FindsTheFileUnderAnyLetterCaseAndKeepsItsName) {
    Testspiel t;
    write_file(t.file("keluma.DAT"), saetze(standardliste()));
    HIGHSCORE_LADEN(t.spiel);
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
    const Fall faelle[] = {
        {{}, "KELUMA.dat"},
        {{"KELUMA.DAT", "keluma.dat", "KELUMA.dat"}, "KELUMA.dat"},
        {{"keluma.dat", "kELUMA.DAT", "Keluma.dat"}, "Keluma.dat"},
        {{"KELUMA.dat.alt", "KELUMA.da", "xKELUMA.dat"}, "KELUMA.dat"},
    };
    for (const Fall& f : faelle) {
        TestMachine t;
        for (const std::string& name : f.vorhanden) {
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
            HIGHSCORE(t.spiel, 55);
            return 0;
        },
        meldungen);
}

// Whether a save of 55 points, with files that may grow to `grenze` bytes
// only, ends with the exit code `erwartet`.
bool speichern_mit_grenze(Testspiel& t, rlim_t grenze, int erwartet) {
    return passes_in_child([&] {
        const rlimit limit{grenze, grenze};
        signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        std::ostringstream meldungen;
        EXPECT_EQ(speichern(t, meldungen), erwartet) << meldungen.str();
    });
}

TEST(HIGHSCORE_ABSPEICHERN, ASaveThatFailsHalfWayLeavesTheOldFileIntact) {
    for (const char* name : {"KELUMA.dat", "kelUMA.dat"}) {
        Testspiel t;
        const std::string alt = saetze(standardliste());
        write_file(t.file(name), alt);
        EXPECT_TRUE(speichern_mit_grenze(t, 100, 101)) << "the disk is full after 100 bytes";
        EXPECT_EQ(read_file(t.file(name)), alt);
        EXPECT_EQ(dateien(t.dir()), std::vector<std::string>{name}) << "the new file is removed";

        EXPECT_TRUE(speichern_mit_grenze(t, 150, 0));
        EXPECT_EQ(aus_datei(read_file(t.file(name))), mit(standardliste(), 6, 55));
        EXPECT_EQ(dateien(t.dir()), std::vector<std::string>{name});
    }
}

struct Speicherfall {
    const char* was;
    // Lays out the directory before the program starts.
    std::function<void(const fs::path& verzeichnis)> vorbereiten;
    // How HIGHSCORE with 55 points ends: 0 in order, else the runtime error.
    int fehler;
    std::string meldung;
    // Looks at the directory afterwards, when it can be read again.
    std::function<void(const fs::path& verzeichnis)> pruefen;
};

void nur(const fs::path& verzeichnis, const std::vector<std::string>& namen) {
    EXPECT_EQ(dateien(verzeichnis), namen);
}

TEST(HIGHSCORE_ABSPEICHERN, ReplacesTheFileAtOnceAndLosesNothingARewriteWouldKeep) {
    const std::string alt = saetze(standardliste());
    const std::string neu = saetze(mit(standardliste(), 6, 55));
    const Speicherfall faelle[] = {
        {"a write-protected file in a writable directory is refused and left as it was",
         [&](const fs::path& v) {
             write_file(v / "KELUMA.dat", alt);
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
    };
    for (const Speicherfall& f : faelle) {
        SCOPED_TRACE(f.was);
        EXPECT_TRUE(passes_as_ordinary_user([&f] {
            Testspiel t;
            f.vorbereiten(t.dir());
            std::ostringstream meldungen;
            EXPECT_EQ(speichern(t, meldungen), f.fehler);
            EXPECT_EQ(meldungen.str(), f.meldung);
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
            fs::permissions(t.dir(), fs::perms(0333));
            std::ostringstream meldungen;
            EXPECT_EQ(speichern(t, meldungen), 0) << meldungen.str();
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
    int bereit[2];
    int los[2];
    if (pipe(bereit) != 0 || pipe(los) != 0) {
        ADD_FAILURE() << "no pipe";
        return -1;
    }
    std::fflush(nullptr);
    const pid_t prozess = fork();
    if (prozess == 0) {
        ::close(bereit[0]);
        ::close(los[1]);
        RecordFile datei = t.m.files.create("KELUMA.dat");
        datei.write(t.spiel.z.INHALT[1].to_bytes());
        char zeichen = 0;
        ::write(bereit[1], "x", 1);
        ::read(los[0], &zeichen, 1);
        ::raise(SIGKILL);
    }
    ::close(bereit[1]);
    ::close(los[0]);
    char zeichen = 0;
    EXPECT_EQ(::read(bereit[0], &zeichen, 1), 1);
    ::close(bereit[0]);
    weiter = los[1];
    return prozess;
}

void toeten(pid_t prozess, int weiter) {
    ::close(weiter);
    int status = 0;
    waitpid(prozess, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
}

TEST(HIGHSCORE, TheFileOfASaveThatWasKilledGoesAtTheNextLoadOrSave) {
    Testspiel t;
    write_file(t.file("KELUMA.dat"), saetze(standardliste()));

    int weiter = -1;
    pid_t prozess = halbe_speicherung(t, weiter);
    ASSERT_EQ(versteckte(t.dir()).size(), 1u);
    HIGHSCORE_LADEN(t.spiel);
    EXPECT_EQ(versteckte(t.dir()).size(), 1u) << "the other game still writes its file";
    toeten(prozess, weiter);
    HIGHSCORE_LADEN(t.spiel);
    EXPECT_EQ(versteckte(t.dir()), std::vector<std::string>{}) << "removed by the load";

    prozess = halbe_speicherung(t, weiter);
    toeten(prozess, weiter);
    ASSERT_EQ(versteckte(t.dir()).size(), 1u);
    HIGHSCORE_ABSPEICHERN(t.spiel);
    EXPECT_EQ(dateien(t.dir()), std::vector<std::string>{"KELUMA.dat"}) << "removed by the save";
    EXPECT_EQ(read_file(t.file("KELUMA.dat")), saetze(standardliste()));
}

}  // namespace
}  // namespace keluma::test
