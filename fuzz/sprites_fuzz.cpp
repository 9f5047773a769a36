// Feeds one sprite file to the loader, from a private temporary directory,
// and draws what it loads.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "assets/sprites.hpp"
#include "fuzz/temp_verzeichnis.hpp"
#include "platform/graphics.hpp"
#include "platform/program_end.hpp"
#include "platform/terminal.hpp"

namespace {

namespace fs = std::filesystem;

using keluma::fuzz::Verzeichnis;

const fs::path& sprite_datei() {
    static const Verzeichnis verzeichnis;
    static const fs::path datei = verzeichnis.pfad / "mops.pic";
    return datei;
}

keluma::Graphics& grafik() {
    static std::ostringstream out;
    static std::istringstream in;
    static keluma::Terminal terminal(out, in, false);
    static keluma::Graphics graphics = [] {
        keluma::Graphics g(terminal, true);
        int driver = keluma::DETECT;
        int mode = 0;
        g.DETECTGRAPH(driver, mode);
        g.INITGRAPH(driver, mode, "");
        return g;
    }();
    return graphics;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& file = sprite_datei();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush()) std::abort();
    }
    std::array<std::int16_t, 16> palette{};
    try {
        const auto bild = keluma::sprite_datei_lesen(file.string(), palette);
        // A loaded image holds its width and height words and every pixel row.
        if (!keluma::image_complete(bild)) std::abort();
        grafik().PUTIMAGE(0, 0, bild, keluma::NORMALPUT);
        grafik().PUTIMAGE(605, 319, bild, keluma::XORPUT);
    } catch (const keluma::ProgramEnd&) {
        // A refused file: the runtime error the game would stop with.
    }
    return 0;
}
