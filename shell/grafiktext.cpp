/*
 * Draws one text over a filled box measured from that same text.
 */
#include "shell/grafiktext.hpp"

#include <string>

#include "platform/machine/machine.hpp"

namespace keluma {

namespace {
constexpr std::size_t STRING_CAPACITY = 255;
}

void GRAFIKTEXT(Machine& m, std::int16_t x, std::int16_t y, std::string_view text,
                std::uint8_t size) {
    Graphics& g = m.graphics;
    text = text.substr(0, STRING_CAPACITY);
    g.SETTEXTSTYLE(DEFAULTFONT, HORIZDIR, size);
    const auto w = static_cast<std::uint16_t>(g.TEXTWIDTH(text));
    // A quarter more than the text's height: 16 gives 80 / 4 = 20.
    const auto h =
        static_cast<std::uint16_t>(static_cast<std::uint16_t>(g.TEXTHEIGHT(text) * 5) / 4);
    g.SETFILLSTYLE(SOLIDFILL, g.GETBKCOLOR());
    // Box first, or it would cover the text.
    g.BAR(x, y, x + w, y + h);
    g.OUTTEXTXY(x, y, text);
}

}  // namespace keluma
