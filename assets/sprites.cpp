/*
 * Loads sprite files into byte images. sprite_datei_lesen opens a file, reads 34 header bytes in
 * one go, then n + 1 two-byte records, and keeps the low byte of the first n. bild_pruefen then
 * compares the bytes kept with what the image's own width and height call for, so an image is
 * returned only after passing that check. SPRITES_EINLESEN repeats this for each name.
 */
#include "assets/sprites.hpp"

#include <new>

#include "game/spiel.hpp"
#include "platform/machine/ega.hpp"
#include "platform/machine/files.hpp"
#include "platform/machine/program_end.hpp"

namespace keluma {

namespace {

// Palette records, then the image size n.
constexpr std::size_t KOPF_BYTES = 2 * 17;

// Low byte first: 0x2C, 0x01 gives 300. A high byte of 0x80 or more gives a negative number.
std::int16_t record(const std::uint8_t* bytes) {
    return static_cast<std::int16_t>(bytes[0] | bytes[1] << 8);
}

// PUTIMAGE reads the width and height words and then every pixel row.
void bild_pruefen(const std::vector<std::uint8_t>& bild, const std::string& name) {
    const std::size_t n = bild.size();
    if (n < IMAGE_HEADER_BYTES) {
        runtime_error(READ_BEYOND_END, name,
                      "image size " + std::to_string(n) + " holds no width and height");
    }
    if (!image_complete(bild)) {
        const auto [breite, hoehe] = image_size(bild);
        runtime_error(READ_BEYOND_END, name,
                      "image of " + std::to_string(breite) + " x " + std::to_string(hoehe) +
                          " pixels needs " + std::to_string(image_bytes(breite, hoehe)) +
                          " bytes, has " + std::to_string(n));
    }
}

}  // namespace

std::vector<std::uint8_t> sprite_datei_lesen(Files& files, const std::string& dateiname,
                                             std::array<std::int16_t, 16>& palette) {
    const std::string name = files.name_in_any_case(dateiname);
    RecordFile datei = files.open(name);

    std::array<std::uint8_t, KOPF_BYTES> kopf{};
    datei.read(kopf);
    for (std::size_t c = 0; c < 16; ++c) palette[c] = record(&kopf[2 * c]);
    const std::int16_t n = record(&kopf[32]);
    // The word is signed, so a negative n must stop here; cast to std::size_t below it would
    // become an enormous length.
    if (n <= 0) {
        runtime_error(READ_BEYOND_END, name,
                      "image size " + std::to_string(n) + " is not positive");
    }

    // n + 1 data records; the image is their low bytes, the last one is not kept.
    std::vector<std::uint8_t> bild;
    std::vector<std::uint8_t> daten;
    try {
        // For n = 1000 this is 2002 bytes of records for a 1000-byte image.
        daten.resize(2 * (static_cast<std::size_t>(n) + 1));
        bild.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        runtime_error(OUT_OF_MEMORY, name, "no memory for the image");
    }
    datei.read(daten);
    datei.close();
    // Byte k comes from offset 2 * k: k = 3 takes byte 6 and skips byte 7.
    for (std::size_t k = 0; k < bild.size(); ++k) bild[k] = daten[2 * k];

    bild_pruefen(bild, name);
    return bild;
}

void SPRITES_EINLESEN(Spiel& spiel) {
    auto& z = spiel.z;
    // Names and images are counted from 1; slot 0 stays untouched.
    for (std::size_t i = 1; i <= BILDANZAHL; ++i) {
        z.BILD[i] = sprite_datei_lesen(spiel.m.files, z.DATEINAME[i], z.PAL);
    }
}

}  // namespace keluma
