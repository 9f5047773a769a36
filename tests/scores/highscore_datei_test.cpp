#include "scores/highscore_datei.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/program_end.hpp"
#include "scores/highscore_dateiname.hpp"
#include "tests/scores/testspiel.hpp"
#include "tests/support/test_support.hpp"

namespace keluma::test {
namespace {

const std::string MOPS = "Mops      ";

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
        WorkingDirectory wd(false);
        if (!f.datei_fehlt) {
            schreiben("KELUMA.dat", standard_mit_rest);
        }
        Testspiel t;
        HIGHSCORE_LADEN(t.spiel);
        HIGHSCORE(t.spiel, f.punkte);

        const std::string datei = read_file("KELUMA.dat");
        if (f.gespeichert.empty()) {
            EXPECT_EQ(datei, standard_mit_rest);
        } else {
            EXPECT_EQ(datei.size(), 150u);
            EXPECT_EQ(aus_datei(datei), f.gespeichert);
            EXPECT_EQ(plaetze(t.spiel.z), f.gespeichert);
        }
        const KELUMADATEN& elf = t.spiel.z.INHALT[11];
        EXPECT_EQ(Eintrag(elf.VORNAME(), elf.SUMME_PUNKTE), f.slot_11);
        EXPECT_EQ(dateien(), std::vector<std::string>{"KELUMA.dat"});
    }
}

TEST(HIGHSCORE, AMissingFileIsCreatedEmptyAndStaysEmptyWithoutAScore) {
    WorkingDirectory wd(false);
    {
        Testspiel erster_start;
        HIGHSCORE_LADEN(erster_start.spiel);
        EXPECT_EQ(read_file("KELUMA.dat"), "") << "created at once";
        EXPECT_EQ(plaetze(erster_start.spiel.z), standardliste());
        HIGHSCORE(erster_start.spiel, 0);
        EXPECT_EQ(read_file("KELUMA.dat"), "");
        EXPECT_EQ(plaetze(erster_start.spiel.z), standardliste()) << "kept from memory";
    }
    {
        // The empty file opens: no default list, all places stay unknown.
        Testspiel zweiter_start;
        HIGHSCORE_LADEN(zweiter_start.spiel);
        const std::vector<Eintrag> leer(10, {"unbekannt ", 0});
        EXPECT_EQ(plaetze(zweiter_start.spiel.z), leer);
        HIGHSCORE(zweiter_start.spiel, 25);
        std::vector<Eintrag> erwartet = leer;
        erwartet.insert(erwartet.begin(), {MOPS, 25});
        erwartet.resize(10);
        EXPECT_EQ(aus_datei(read_file("KELUMA.dat")), erwartet);
    }
}

TEST(HIGHSCORE, AListSavedByOneRunIsLoadedByTheNext) {
    WorkingDirectory wd(false);
    {
        Testspiel erster_start;
        HIGHSCORE_LADEN(erster_start.spiel);
        HIGHSCORE(erster_start.spiel, 37);
    }
    const std::string gespeichert = read_file("KELUMA.dat");
    Testspiel zweiter_start;
    HIGHSCORE_LADEN(zweiter_start.spiel);
    EXPECT_EQ(plaetze(zweiter_start.spiel.z), mit(standardliste(), 8, 37));
    HIGHSCORE(zweiter_start.spiel, -1);
    EXPECT_EQ(read_file("KELUMA.dat"), gespeichert);
}

TEST(HIGHSCORE_LADEN, ATruncatedRecordStopsWithError100AndLeavesTheFile) {
    for (const char* name : {"KELUMA.dat", "Keluma.DAT"}) {
        WorkingDirectory wd(false);
        const std::string inhalt = saetze(standardliste()) + satz("Rex", 5).substr(0, 5);
        ASSERT_EQ(inhalt.size(), 155u);
        schreiben(name, inhalt);
        Testspiel t;
        try {
            HIGHSCORE_LADEN(t.spiel);
            ADD_FAILURE() << "loaded a file of 155 bytes";
        } catch (const ProgramEnd& ende) {
            EXPECT_EQ(ende.exit_code, 100);
            EXPECT_EQ(ende.diagnostic.rfind("Runtime error 100", 0), 0u) << ende.diagnostic;
            EXPECT_NE(ende.diagnostic.find(name), std::string::npos) << ende.diagnostic;
        }
        EXPECT_EQ(read_file(name), inhalt);
        EXPECT_EQ(dateien(), std::vector<std::string>{name});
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
        WorkingDirectory wd(false);
        std::vector<Eintrag> liste;
        for (int i = 1; i <= f.saetze; ++i) {
            liste.emplace_back("Satz" + std::to_string(i), i);
        }
        schreiben("KELUMA.dat", saetze(liste) + std::string(f.rest_bytes, 'x'));
        Testspiel t;
        HIGHSCORE_LADEN(t.spiel);
        EXPECT_EQ(plaetze(t.spiel.z), std::vector<Eintrag>(liste.begin(), liste.begin() + 10));
        EXPECT_EQ(t.spiel.z.INHALT[11].SUMME_PUNKTE, f.slot_11);
        EXPECT_EQ(t.spiel.z.INHALT[12].SUMME_PUNKTE, f.slot_12);

        HIGHSCORE_ABSPEICHERN(t.spiel);
        EXPECT_EQ(read_file("KELUMA.dat"),
                  saetze(std::vector<Eintrag>(liste.begin(), liste.begin() + 10)));
    }
}

TEST(HIGHSCORE, FindsTheFileUnderAnyLetterCaseAndKeepsItsName) {
    WorkingDirectory wd(false);
    schreiben("keluma.DAT", saetze(standardliste()));
    Testspiel t;
    HIGHSCORE_LADEN(t.spiel);
    EXPECT_EQ(t.spiel.z.DATEI, "keluma.DAT");
    HIGHSCORE(t.spiel, 55);
    EXPECT_EQ(dateien(), std::vector<std::string>{"keluma.DAT"}) << "no second file";
    EXPECT_EQ(aus_datei(read_file("keluma.DAT")), mit(standardliste(), 6, 55));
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
        WorkingDirectory wd(false);
        for (const std::string& name : f.vorhanden) {
            schreiben(name, "");
        }
        EXPECT_EQ(highscore_datei_suchen(), f.gewaehlt) << testing::PrintToString(f.vorhanden);
    }
}

// Runs a save of 55 points in a child whose files may grow to `grenze`
// bytes; returns the child's exit code.
int speichern_mit_grenze(rlim_t grenze) {
    const pid_t kind = fork();
    if (kind == 0) {
        int code = 0;
        try {
            Testspiel t;
            const rlimit limit{grenze, grenze};
            signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &limit);
            HIGHSCORE(t.spiel, 55);
        } catch (const ProgramEnd& ende) {
            code = ende.exit_code;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(kind, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HIGHSCORE_ABSPEICHERN, ASaveThatFailsHalfWayLeavesTheOldFileIntact) {
    for (const char* name : {"KELUMA.dat", "kelUMA.dat"}) {
        WorkingDirectory wd(false);
        const std::string alt = saetze(standardliste());
        schreiben(name, alt);
        EXPECT_EQ(speichern_mit_grenze(100), 101) << "the disk is full after 100 bytes";
        EXPECT_EQ(read_file(name), alt);
        EXPECT_EQ(dateien(), std::vector<std::string>{name}) << "the new file is removed";

        EXPECT_EQ(speichern_mit_grenze(150), 0);
        EXPECT_EQ(aus_datei(read_file(name)), mit(standardliste(), 6, 55));
        EXPECT_EQ(dateien(), std::vector<std::string>{name});
    }
}

}  // namespace
}  // namespace keluma::test
