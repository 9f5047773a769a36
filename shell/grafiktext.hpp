#pragma once

#include <cstdint>
#include <string_view>

namespace keluma {

struct Machine;

// Text in the 8 x 8 font at `size` on a box of the background colour, so it
// reads over anything and a text of spaces erases an earlier one.
void GRAFIKTEXT(Machine& m, std::int16_t x, std::int16_t y, std::string_view text,
                std::uint8_t size);

}  // namespace keluma
