// fontgen VGA8.psf GLYPHS8.txt VGA14.psf GLYPHS14.txt SCRIPT.jhf OUTPUT.cpp
//
// Writes the glyph tables of the 8x8 and 8x14 code page 437 fonts (from the
// decompressed console fonts, with the glyphs drawn for the characters they
// lack) and of the Script font as C++ source.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "tools/fontgen/code_page_glyphs.hpp"
#include "tools/fontgen/font_source.hpp"
#include "tools/fontgen/glyph_art.hpp"
#include "tools/fontgen/hershey_font.hpp"
#include "tools/fontgen/psf_font.hpp"
#include "tools/fontgen/script_font.hpp"

namespace {

using namespace keluma::fontgen;

CodePageGlyphs console_font(const char* font_file, const char* drawn_file) {
    const PsfFont font = read_psf(font_file);
    try {
        return code_page_glyphs(font, read_glyph_art(drawn_file, font.height));
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(std::string(font_file) + ": " + error.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr,
                     "usage: fontgen VGA8.psf GLYPHS8.txt VGA14.psf GLYPHS14.txt SCRIPT.jhf "
                     "OUTPUT.cpp\n");
        return 2;
    }
    try {
        const std::string source =
            font_source(console_font(argv[1], argv[2]), console_font(argv[3], argv[4]),
                        script_font(read_jhf(argv[5])));
        std::ofstream out(argv[6], std::ios::trunc);
        out << source;
        if (!out.flush()) {
            throw std::runtime_error(std::string("cannot write ") + argv[6]);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fontgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
