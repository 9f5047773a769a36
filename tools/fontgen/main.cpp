// fontgen VGA8.psf VGA14.psf SCRIPT.jhf OUTPUT.cpp
//
// Writes the glyph tables of the 8x8 and 8x14 code page 437 fonts (from the
// decompressed console fonts) and of the Script font as C++ source.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "tools/fontgen/code_page_glyphs.hpp"
#include "tools/fontgen/font_source.hpp"
#include "tools/fontgen/hershey_font.hpp"
#include "tools/fontgen/psf_font.hpp"
#include "tools/fontgen/script_font.hpp"

namespace {

using namespace keluma::fontgen;

CodePageGlyphs console_font(const char* file) {
    CodePageGlyphs glyphs = code_page_glyphs(read_psf(file));
    for (const std::string& character : glyphs.missing) {
        std::fprintf(stderr, "fontgen: %s lacks %s, shown as '?'\n", file, character.c_str());
    }
    return glyphs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: fontgen VGA8.psf VGA14.psf SCRIPT.jhf OUTPUT.cpp\n");
        return 2;
    }
    try {
        const std::string source = font_source(console_font(argv[1]), console_font(argv[2]),
                                               script_font(read_jhf(argv[3])));
        std::ofstream out(argv[4], std::ios::trunc);
        out << source;
        if (!out.flush()) {
            throw std::runtime_error(std::string("cannot write ") + argv[4]);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fontgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
