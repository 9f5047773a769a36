// Feeds one sprite file to the loader and draws what it loads.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "assets/sprites.hpp"
#include "fuzz/fuzz_machine.hpp"
#include "platform/machine/ega.hpp"
#include "platform/machine/program_end.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static keluma::fuzz::FuzzMachine fuzz_machine;
    keluma::Machine& m = fuzz_machine.machine();
    {
        std::ofstream out(fuzz_machine.directory() / "mops.pic",
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush()) std::abort();
    }
    std::array<std::int16_t, 16> palette{};
    try {
        const auto bild = keluma::sprite_datei_lesen(m.files, "mops.pic", palette);
        // A loaded image holds its width and height words and every pixel row.
        if (!keluma::image_complete(bild)) std::abort();
        m.graphics.PUTIMAGE(0, 0, bild, keluma::NORMALPUT);
        m.graphics.PUTIMAGE(605, 319, bild, keluma::XORPUT);
    } catch (const keluma::ProgramEnd&) {
        // A refused file: the runtime error the game would stop with.
    }
    return 0;
}
