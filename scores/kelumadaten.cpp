/*
 * Turns a highscore record into its 15 bytes and back: length at 0, characters at 1 to 10, score
 * at 11 to 14. Shifts place the score's bytes, so the host's byte order does not matter.
 */
#include "scores/kelumadaten.hpp"

#include <algorithm>

namespace keluma {

std::string KELUMADATEN::VORNAME() const {
    const std::size_t n = std::min<std::size_t>(laenge, NAMENSLAENGE);
    return std::string(zeichen.begin(), zeichen.begin() + n);
}

// Like assigning a string[10]: the name is cut to ten characters and the
// bytes beyond its length stay as they were.
void KELUMADATEN::set_VORNAME(std::string_view name) {
    const std::size_t n = std::min(name.size(), NAMENSLAENGE);
    std::copy_n(name.begin(), n, zeichen.begin());
    laenge = static_cast<std::uint8_t>(n);
}

std::array<std::uint8_t, KELUMADATEN::GROESSE> KELUMADATEN::to_bytes() const {
    std::array<std::uint8_t, GROESSE> bytes{};
    bytes[0] = laenge;
    std::copy(zeichen.begin(), zeichen.end(), bytes.begin() + 1);
    // Unsigned, so that a negative score is split by its bit pattern: -2 is stored as FE FF FF FF.
    const auto punkte = static_cast<std::uint32_t>(SUMME_PUNKTE);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[1 + NAMENSLAENGE + i] = static_cast<std::uint8_t>(punkte >> (8 * i));
    }
    return bytes;
}

KELUMADATEN KELUMADATEN::from_bytes(const std::array<std::uint8_t, GROESSE>& bytes) {
    KELUMADATEN daten;
    // A length byte of 200 becomes 10 here, so writing the record back stores 10, not 200.
    daten.laenge = std::min<std::uint8_t>(bytes[0], NAMENSLAENGE);
    std::copy_n(bytes.begin() + 1, NAMENSLAENGE, daten.zeichen.begin());
    std::uint32_t punkte = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        punkte |= static_cast<std::uint32_t>(bytes[1 + NAMENSLAENGE + i]) << (8 * i);
    }
    daten.SUMME_PUNKTE = static_cast<std::int32_t>(punkte);
    return daten;
}

}  // namespace keluma
