#include "musik/lied.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "game/spiel.hpp"
#include "musik/musik.hpp"
#include "tests/support/test_machine.hpp"

namespace keluma {
namespace {

using test::FakeBackend;

// A note of the melody: its pitch and when it starts, from the melody's start.
struct Note {
    int hz;
    Micros ab;
    bool operator==(const Note&) const = default;
};

// A fresh program start that plays the melody.
struct Vorspiel {
    test::TestMachine t;
    Spiel& spiel = t.spiel;

    std::vector<Note> lied() {
        FakeBackend& fake = t.fake();
        fake.tones.clear();
        const Micros start = fake.clock;
        LIED(spiel);
        dauer = fake.clock - start;
        std::vector<Note> noten;
        for (const auto& [at, hz] : fake.tones) {
            if (hz != 0) {
                noten.push_back({hz, at - start});
            }
        }
        return noten;
    }

    Micros dauer = 0;
};

TEST(Lied, SixStringsOf119NotesIn50Point7Seconds) {
    std::vector<std::size_t> laengen;
    for (const std::string_view noten : LIED_NOTEN) {
        laengen.push_back(noten.size());
    }
    EXPECT_EQ(laengen, (std::vector<std::size_t>{51, 48, 50, 41, 37, 51}));
    EXPECT_EQ(LIED_NOTEN[0], "t100o4l8edl4ccl8dco3bo4cl4dedl8do3bl4g.l8go4l4g.l8g");
    for (const std::string_view noten : LIED_NOTEN) {
        EXPECT_EQ(noten.substr(0, 4), "t100") << noten;
        EXPECT_EQ(noten.find_first_not_of("tolabcdefg0123456789."), std::string_view::npos)
            << noten;
        EXPECT_EQ(noten.find(".."), std::string_view::npos) << noten;
    }

    Vorspiel vorspiel;
    const std::vector<Note> noten = vorspiel.lied();
    EXPECT_EQ(noten.size(), 119u);
    EXPECT_EQ(std::lround(static_cast<double>(vorspiel.dauer) / (MICROS_PER_SECOND / 10)), 507)
        << vorspiel.dauer << " us";

    // Quarters, eighths and sixteenths, plain or with one dot: each note
    // lasts 8 parts of its eighth, rounded.
    const std::set<Micros> laengen_ms = {600, 904, 304, 448, 152, 224};
    for (std::size_t i = 0; i + 1 < noten.size(); ++i) {
        const Micros ms = (noten[i + 1].ab - noten[i].ab) / MICROS_PER_MS;
        EXPECT_TRUE(laengen_ms.contains(ms)) << "note " << i + 1 << " lasts " << ms << " ms";
    }
    // It starts on the E of octave 4 and closes on the C of octave 3.
    EXPECT_EQ(noten.front().hz, FREG[53]);
    EXPECT_EQ(noten.back().hz, FREG[37]);

    EXPECT_EQ(vorspiel.spiel.musik, (Musik{3, 100, 4, TSPIELART::NORMAL}));
    EXPECT_EQ(vorspiel.t.m.speaker.current_hz(), 0);
}

TEST(Lied, SoundsTheSameEveryTimeWhateverMusicCameBefore) {
    Vorspiel vorspiel;
    const std::vector<Note> erstes = vorspiel.lied();
    const Micros erste_dauer = vorspiel.dauer;
    EXPECT_EQ(vorspiel.lied(), erstes);
    EXPECT_EQ(vorspiel.dauer, erste_dauer);

    PLAY(vorspiel.t.m, vorspiel.spiel.musik, "T200O1L16");
    EXPECT_EQ(vorspiel.lied(), erstes);
    EXPECT_EQ(vorspiel.dauer, erste_dauer);
}

}  // namespace
}  // namespace keluma
