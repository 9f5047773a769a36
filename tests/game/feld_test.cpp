/*
 * Checks that Feld counts from 1, fills missing elements with zero and throws std::out_of_range
 * for an index outside its bounds.
 */
#include "game/feld.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace keluma {
namespace {

TEST(Feld, IsIndexedFromOneAndZeroesWhatIsNotGiven) {
    Feld<std::uint8_t, 4> feld{7, 8};
    EXPECT_EQ(feld[1], 7);
    EXPECT_EQ(feld[2], 8);
    EXPECT_EQ(feld[4], 0);
    feld[4] = 9;
    // Reading through a const reference exercises the const form of the index operator.
    const Feld<std::uint8_t, 4>& gelesen = feld;
    EXPECT_EQ(gelesen[4], 9);
}

TEST(Feld, RefusesEveryIndexOutsideItsBounds) {
    Feld<Feld<std::uint8_t, 8>, 16> raster{};
    const auto& gelesen = raster;
    for (const std::size_t index : {std::size_t{0}, std::size_t{17}, std::size_t{1000}}) {
        EXPECT_THROW(raster[index], std::out_of_range) << index;
        EXPECT_THROW(gelesen[index], std::out_of_range) << index;
    }
    // Index 16 is valid for the outer array, so the exception comes from the inner one, which ends
    // at 8.
    EXPECT_THROW(raster[16][9], std::out_of_range);
    EXPECT_THROW(raster[1][0], std::out_of_range);
    try {
        // The loop above already requires index 17 to throw; here only the wording is checked.
        raster[17];
    } catch (const std::out_of_range& fehler) {
        EXPECT_EQ(std::string(fehler.what()), "Feld index 17 outside 1..16");
    }
}

}  // namespace
}  // namespace keluma
