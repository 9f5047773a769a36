/*
 * Decodes a PSF1 console font into row bitmaps and a map from code point to glyph index. The bytes
 * are read in file order: header, bitmaps, then the Unicode table, whose entries belong to glyphs
 * purely by position. Header and size checks come before the bitmaps are copied, and failures are
 * thrown as runtime_error, with the path added when reading from a file.
 */
#include "tools/fontgen/psf_font.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace keluma::fontgen {

namespace {

constexpr std::uint8_t MAGIC_0 = 0x36;
constexpr std::uint8_t MAGIC_1 = 0x04;
constexpr std::uint8_t MODE_512 = 0x01;
constexpr std::uint8_t MODE_HAS_TABLE = 0x02;
constexpr std::uint8_t MODE_SEQUENCES = 0x04;
constexpr std::size_t HEADER_SIZE = 4;
constexpr std::uint16_t END_OF_GLYPH = 0xFFFF;
constexpr std::uint16_t START_OF_SEQUENCE = 0xFFFE;

}  // namespace

PsfFont parse_psf(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < HEADER_SIZE || bytes[0] != MAGIC_0 || bytes[1] != MAGIC_1) {
        throw std::runtime_error("not a PSF1 font");
    }
    const std::uint8_t mode = bytes[2];
    // Either flag is taken as a sign that a table follows the bitmaps.
    if ((mode & (MODE_HAS_TABLE | MODE_SEQUENCES)) == 0) {
        throw std::runtime_error("PSF1 font without a Unicode table");
    }
    PsfFont font;
    font.height = bytes[3];
    const std::size_t count = (mode & MODE_512) != 0 ? 512 : 256;
    // A row is one byte, so the height is also the size of a glyph: 256 glyphs of height 8 put the
    // table at 4 + 2048 = 2052.
    const std::size_t table_start = HEADER_SIZE + count * static_cast<std::size_t>(font.height);
    // Past this check, every bitmap range copied below lies within the bytes.
    if (font.height == 0 || bytes.size() < table_start) {
        throw std::runtime_error("PSF1 font is cut short");
    }
    for (std::size_t glyph = 0; glyph < count; ++glyph) {
        const auto first =
            bytes.begin() + static_cast<std::ptrdiff_t>(
                                HEADER_SIZE + glyph * static_cast<std::size_t>(font.height));
        font.glyphs.emplace_back(first, first + font.height);
    }
    // Per glyph: single code points, then optional sequences (each opened by
    // 0xFFFE), closed by 0xFFFF. Sequences name combinations, not characters.
    std::size_t glyph = 0;
    bool in_sequence = false;
    // Stops after the last glyph's end mark, so bytes behind the table are ignored; a lone odd
    // byte at the end is never read as a value.
    for (std::size_t pos = table_start; pos + 1 < bytes.size() && glyph < count; pos += 2) {
        // Values are stored low byte first: 0x41 0x00 is 0x0041.
        const auto value = static_cast<std::uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
        if (value == END_OF_GLYPH) {
            ++glyph;
            in_sequence = false;
        } else if (value == START_OF_SEQUENCE) {
            in_sequence = true;
        } else if (!in_sequence) {
            // emplace keeps an existing entry, so when several glyphs list the same code point,
            // the first one wins.
            font.glyph_of.emplace(value, glyph);
        }
    }
    // Each glyph needs its own end mark, even one with no code points.
    if (glyph != count) {
        throw std::runtime_error("PSF1 Unicode table is cut short");
    }
    return font;
}

PsfFont read_psf(const std::filesystem::path& file) {
    // Binary mode keeps bytes that look like line ends from being translated, which would shift
    // the offsets.
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        throw std::runtime_error("cannot read " + file.string());
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream),
                                          std::istreambuf_iterator<char>()};
    try {
        return parse_psf(bytes);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(file.string() + ": " + error.what());
    }
}

}  // namespace keluma::fontgen
