#include "musik/musik.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine/program_end.hpp"
#include "tests/support/test_machine.hpp"

namespace keluma {
namespace {

using test::FakeBackend;

// One tone as heard: its pitch (0 for a pause before any tone), how long it
// sounds and the silence after it, in milliseconds.
struct Ton {
    int hz;
    Micros klingt;
    Micros stille;
    bool operator==(const Ton&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ton& ton) {
    return out << "{" << ton.hz << ", " << ton.klingt << ", " << ton.stille << "}";
}

// The loudspeaker's changes up to `ende` as tones.
std::vector<Ton> toene(const std::vector<FakeBackend::Tone>& wechsel, Micros ende) {
    std::vector<Ton> gehoert;
    Micros seit = 0;
    bool klingt = false;
    const auto abschliessen = [&](Micros bis) {
        if (gehoert.empty()) {
            return;
        }
        (klingt ? gehoert.back().klingt : gehoert.back().stille) += (bis - seit) / MICROS_PER_MS;
        seit = bis;
    };
    for (const auto& [at, hz] : wechsel) {
        abschliessen(at);
        if (hz != 0) {
            gehoert.push_back({hz, 0, 0});
            klingt = true;
        } else if (gehoert.empty()) {
            gehoert.push_back({0, 0, 0});
            klingt = false;
        } else {
            klingt = false;
        }
        seit = at;
    }
    abschliessen(ende);
    return gehoert;
}

// A fresh program start: the music module at its start values.
struct Musikstunde {
    test::TestMachine t;
    Machine& machine = t.m;
    FakeBackend& backend = t.fake();
    Musik musik;

    std::vector<Ton> spielen(std::string_view noten) {
        PLAY(machine, musik, noten);
        return toene(backend.tones, backend.clock);
    }
};

struct Fall {
    std::string noten;
    std::vector<Ton> toene;
};

TEST(Play, TonesPitchesAndLengths) {
    const std::vector<Fall> faelle = {
        // Start values: octave 4, tempo 170, quarters, normal: 7/8 sound.
        {"C", {{1047, 308, 44}}},
        {"MSC", {{1047, 264, 88}}},
        {"L4C.", {{1047, 462, 66}}},   // 530 ms
        {"L4C..", {{1047, 539, 77}}},  // 618 ms
        {"T100L8C", {{1047, 266, 38}}},
        {"T100MSC", {{1047, 450, 150}}},
        {"T64C", {{1047, 819, 117}}},  // 937.5 rounds up to 938 ms
        {"t100o4l8e", {{1319, 266, 38}}},
        {"T100O4L8E", {{1319, 266, 38}}},
        // Only a capital names the articulation: the M does nothing.
        {"ml8c", {{1047, 154, 22}}},
        {"MNC", {{1047, 308, 44}}},
        {"MXC", {{1047, 308, 44}}},
        // Sharps and flats, one sign a note, none past the table's ends.
        {"E#", {{1397, 308, 44}}},
        {"F-", {{1319, 308, 44}}},
        {"C-", {{988, 308, 44}}},
        {"B+", {{2093, 308, 44}}},
        {"C##", {{1109, 308, 44}}},
        {"O6B#", {{7902, 308, 44}}},
        {"O0C-", {{65, 308, 44}}},
        // A length behind a note is for that note alone.
        {"C8C", {{1047, 154, 22}, {1047, 308, 44}}},
        {"C0", {{1047, 308, 44}}},
        {"C65", {{1047, 308, 44}}},
        {"L08C", {{1047, 154, 22}}},
        {"L0C", {{1047, 308, 44}}},
        {"L65C", {{1047, 308, 44}}},
        {"L65537C", {{1047, 308, 44}}},
        // Runs too long for the number never wrap into the range.
        {"L65544C", {{1047, 308, 44}}},
        {"L4294967304C", {{1047, 308, 44}}},
        {"L18446744073709551624C", {{1047, 308, 44}}},
        {"T31C", {{1047, 308, 44}}},
        {"T256C", {{1047, 308, 44}}},
        {"T 120C", {{1047, 308, 44}}},
        {"CT120C", {{1047, 308, 44}, {1047, 441, 63}}},
        // Octaves.
        {"O12C", {{131, 308, 44}}},
        {"O7C", {{1047, 308, 44}}},
        {"O", {}},
        {">C", {{2093, 308, 44}}},
        {"O6>C", {{4186, 308, 44}}},
        {"<C", {{523, 308, 44}}},
        {"O0<C", {{65, 308, 44}}},
        // Dots add ever less; from half a millisecond on nothing.
        {".C", {{1047, 308, 44}}},
        {"C.........", {{1047, 616, 88}}},
        // Pauses.
        {"P", {{0, 0, 353}}},
        {"P8.", {{0, 0, 264}}},
        {"P0", {{0, 0, 0}}},
        {"P65", {{0, 0, 353}}},
        {"CP8", {{1047, 308, 220}}},
        // Legato: the tone runs into the next one, a pause ends it.
        {"MLCD", {{1047, 353, 0}, {1175, 353, 0}}},
        {"MLCP", {{1047, 353, 353}}},
        {"MLCMSD", {{1047, 353, 0}, {1175, 264, 88}}},
        // Whatever is no command is passed over.
        {"N 1#+-.C", {{1047, 308, 44}}},
        {"", {}},
        // Only the first 255 characters are played.
        {std::string(254, ' ') + "CD", {{1047, 308, 44}}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE("\"" + fall.noten.substr(0, 30) + "\"");
        Musikstunde stunde;
        EXPECT_EQ(stunde.spielen(fall.noten), fall.toene);
    }
}

TEST(Play, LeavesTheSpeakerSilentUnlessTheLastNoteIsLegato) {
    Musikstunde normal;
    normal.spielen("CD");
    EXPECT_EQ(normal.machine.speaker.current_hz(), 0);

    Musikstunde legato;
    legato.spielen("MLCD");
    EXPECT_EQ(legato.machine.speaker.current_hz(), 1175);
    EXPECT_EQ(legato.backend.clock, 706 * MICROS_PER_MS);

    Musikstunde schluss;
    schluss.spielen("MLCP0");
    EXPECT_EQ(schluss.machine.speaker.current_hz(), 0);
    EXPECT_EQ(schluss.backend.clock, 353 * MICROS_PER_MS);

    // An empty string leaves the tone alone: no change at all.
    Musikstunde leer;
    leer.machine.speaker.SOUND(440);
    leer.spielen("");
    EXPECT_EQ(leer.backend.tones.size(), 1u);
    EXPECT_EQ(leer.machine.speaker.current_hz(), 440);
}

TEST(Play, StateCarriesFromOneCallToTheNext) {
    Musikstunde stunde;
    EXPECT_EQ(stunde.musik, (Musik{4, 170, 4, TSPIELART::NORMAL}));
    stunde.spielen("T100O2L8MS");
    EXPECT_TRUE(stunde.backend.tones.empty());
    EXPECT_EQ(stunde.musik, (Musik{2, 100, 8, TSPIELART::STAKKATO}));
    // Staccato eighth at tempo 100 in octave 2.
    EXPECT_EQ(stunde.spielen("C"), (std::vector<Ton>{{262, 225, 75}}));

    // A tempo in the middle of a string holds for the strings after it.
    Musikstunde mitte;
    mitte.spielen("CT100");
    mitte.backend.tones.clear();
    const Micros start = mitte.backend.clock;
    PLAY(mitte.machine, mitte.musik, "C");
    EXPECT_EQ(mitte.backend.clock - start, 600 * MICROS_PER_MS);
}

TEST(Freg, EqualTemperamentFromA440WithItsExceptions) {
    for (std::size_t n = 1; n <= 72; ++n) {
        const auto gerundet =
            std::lround(440.0 * std::pow(2.0, (static_cast<double>(n) - 34) / 12));
        EXPECT_EQ(FREG[n], n == 33 ? 414 : gerundet) << "N = " << n;
    }
    for (std::size_t n = 73; n <= 84; ++n) {
        EXPECT_EQ(FREG[n], 2 * FREG[n - 12]) << "N = " << n;
    }
    // Doubling loses one hertz against rounding at four notes of octave 6.
    for (const std::size_t n : {74u, 75u, 81u, 83u}) {
        EXPECT_EQ(FREG[n] + 1,
                  std::lround(440.0 * std::pow(2.0, (static_cast<double>(n) - 34) / 12)));
    }
    EXPECT_EQ(FREG[25], 262);
    EXPECT_EQ(FREG[84], 7902);
}

TEST(Play, AClosedWindowEndsTheTuneInsideTheNote) {
    Musikstunde stunde;
    FakeBackend& backend = stunde.backend;
    backend.close_window_at_time = 1000 * MICROS_PER_MS;
    EXPECT_THROW(stunde.spielen("CDEFGAB>CDEFGAB"), WindowClosed);
    EXPECT_EQ(backend.clock, 1000 * MICROS_PER_MS);
    // C and D have sounded (352 ms each), E has begun; nothing after it.
    EXPECT_EQ(backend.tones.back(), (FakeBackend::Tone{704 * MICROS_PER_MS, 1319}));
}

}  // namespace
}  // namespace keluma
