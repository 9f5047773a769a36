#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace keluma {

// One highscore record, 15 bytes in memory and in the file: a string[10]
// (length byte, ten characters) and a 32-bit signed little-endian score.
struct KELUMADATEN {
    static constexpr std::size_t GROESSE = 15;
    static constexpr std::size_t NAMENSLAENGE = 10;

    std::uint8_t laenge = 0;
    // Bytes beyond the length carry no meaning but are kept as read.
    std::array<std::uint8_t, NAMENSLAENGE> zeichen{};
    std::int32_t SUMME_PUNKTE = 0;

    std::string VORNAME() const;
    void set_VORNAME(std::string_view name);

    std::array<std::uint8_t, GROESSE> to_bytes() const;
    // A stored length above 10 is taken as 10.
    static KELUMADATEN from_bytes(const std::array<std::uint8_t, GROESSE>& bytes);

    bool operator==(const KELUMADATEN&) const = default;
};

}  // namespace keluma
