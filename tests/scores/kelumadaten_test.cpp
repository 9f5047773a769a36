/*
 * Checks the fifteen-byte highscore record at two levels. One test sends hand-made bytes through
 * HIGHSCORE_LADEN and HIGHSCORE_ABSPEICHERN and compares the file before and after. The others
 * work on a single KELUMADATEN in memory, where the length byte and the name bytes behind it can
 * be set and read directly.
 */
#include "scores/kelumadaten.hpp"

#include <gtest/gtest.h>

#include "scores/highscore_datei.hpp"
#include "tests/scores/highscore_testdaten.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma::test {
namespace {

// Two records laid out by hand: "Bello" with leftover bytes after its name
// and the score 0x01020304, then a full ten-letter name with the score -2.
const std::string FIXTURE(
    "\x05"
    "Bello\xAA\xBB\xCC\xDD\xEE"
    "\x04\x03\x02\x01"
    "\x0A"
    "Kunigunde\x81"
    "\xFE\xFF\xFF\xFF",
    30);

TEST(KELUMADATEN, FileRecordsAreFifteenBytesAndRoundTripByteForByte) {
    TestMachine t;
    programmstart(t.spiel);
    write_file(t.file("KELUMA.dat"), FIXTURE);
    HIGHSCORE_LADEN(t.spiel);
    const auto& inhalt = t.spiel.z.INHALT;
    EXPECT_EQ(inhalt[1].VORNAME(), "Bello");
    EXPECT_EQ(inhalt[1].SUMME_PUNKTE, 0x01020304);
    EXPECT_EQ(inhalt[2].VORNAME(), "Kunigunde\x81");
    EXPECT_EQ(inhalt[2].SUMME_PUNKTE, -2);
    EXPECT_EQ(inhalt[3].VORNAME(), "unbekannt ") << "slots after the last record keep theirs";

    HIGHSCORE_ABSPEICHERN(t.spiel);
    const std::string gespeichert = read_file(t.file("KELUMA.dat"));
    // Saving writes ten records of 15 bytes although only two were loaded, so the file grows from
    // 30 to 150 bytes.
    ASSERT_EQ(gespeichert.size(), 150u);
    EXPECT_EQ(gespeichert.substr(0, 30), FIXTURE) << "bytes beyond the length are kept";
    EXPECT_EQ(gespeichert.substr(30, 15), satz("unbekannt ", 0));
}

TEST(KELUMADATEN, LengthAboveTenIsTakenAsTen) {
    // 11 is the first length out of range, 255 the largest a byte can hold.
    for (const int laenge : {11, 200, 255}) {
        std::array<std::uint8_t, KELUMADATEN::GROESSE> bytes{};
        bytes[0] = static_cast<std::uint8_t>(laenge);
        for (std::size_t i = 1; i <= 10; ++i) {
            bytes[i] = static_cast<std::uint8_t>('a' + i - 1);
        }
        // The score's low byte follows directly after the ten letters, so a name read too long
        // would take in this 7.
        bytes[11] = 7;
        const KELUMADATEN daten = KELUMADATEN::from_bytes(bytes);
        EXPECT_EQ(daten.VORNAME(), "abcdefghij") << laenge;
        EXPECT_EQ(daten.SUMME_PUNKTE, 7) << laenge;
        EXPECT_EQ(daten.to_bytes()[0], 10) << laenge;
    }
}

TEST(KELUMADATEN, NewNameIsCutToTenAndLeavesTheBytesBeyondIt) {
    KELUMADATEN daten;
    daten.set_VORNAME("Maximilian-Alexander");
    EXPECT_EQ(daten.VORNAME(), "Maximilian");
    daten.set_VORNAME("Ida");
    EXPECT_EQ(daten.VORNAME(), "Ida");
    const auto bytes = daten.to_bytes();
    // The new name overwrites three letters of "Maximilian" and "imilian" stays behind it; the
    // length in byte 0 is skipped.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 11), "Idaimilian");
}

}  // namespace
}  // namespace keluma::test
