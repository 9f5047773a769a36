#pragma once

#include <cstddef>

namespace keluma {

// What the sixteen images of BILD show.
namespace bild {
constexpr std::size_t MOPS = 1;
constexpr std::size_t SEITENBLUME = 2;  // the flower of the left and right columns
constexpr std::size_t RASEN = 3;
constexpr std::size_t ERSTE_BLUME = 4;  // the collectibles are images 4 to 8
constexpr std::size_t KREBS_1 = 9;
constexpr std::size_t KREBS_2 = 10;
constexpr std::size_t REIHENBLUME = 11;  // the flower of the top and bottom rows
constexpr std::size_t FEUER_1 = 12;
constexpr std::size_t FEUER_2 = 13;
constexpr std::size_t LEER = 14;
}  // namespace bild

}  // namespace keluma
