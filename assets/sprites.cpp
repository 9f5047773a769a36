#include "assets/sprites.hpp"

#include <cerrno>
#include <cstdio>
#include <new>

#include "game/spiel.hpp"
#include "platform/ega.hpp"
#include "platform/runtime_error.hpp"

namespace keluma {

namespace {

// Palette records, then the image size n.
constexpr std::size_t KOPF_BYTES = 2 * 17;

std::int16_t record(const std::uint8_t* bytes) {
    return static_cast<std::int16_t>(bytes[0] | bytes[1] << 8);
}

class SpriteDatei {
public:
    explicit SpriteDatei(const std::string& name) : name_(name) {
        errno = 0;
        file_ = std::fopen(name.c_str(), "rb");
        if (file_ == nullptr) runtime_error_from_errno(errno, name_, FILE_NOT_FOUND);
    }
    ~SpriteDatei() {
        if (file_ != nullptr) std::fclose(file_);
    }
    SpriteDatei(const SpriteDatei&) = delete;
    SpriteDatei& operator=(const SpriteDatei&) = delete;

    // Reads `count` bytes; a file that ends first stops with error 100.
    void lesen(std::uint8_t* into, std::size_t count, std::size_t gesamt) {
        errno = 0;
        const std::size_t got = std::fread(into, 1, count, file_);
        if (got == count) {
            gelesen_ += got;
            return;
        }
        if (std::ferror(file_)) runtime_error_from_errno(errno, name_, READ_BEYOND_END);
        runtime_error(READ_BEYOND_END, name_,
                      "file ends after " + std::to_string(gelesen_ + got) + " of " +
                          std::to_string(gesamt) + " bytes");
    }

    void schliessen() {
        std::FILE* file = file_;
        file_ = nullptr;
        errno = 0;
        if (std::fclose(file) != 0) runtime_error_from_errno(errno, name_, READ_BEYOND_END);
    }

private:
    const std::string& name_;
    std::FILE* file_ = nullptr;
    std::size_t gelesen_ = 0;
};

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

std::vector<std::uint8_t> sprite_datei_lesen(const std::string& dateiname,
                                             std::array<std::int16_t, 16>& palette) {
    SpriteDatei datei(dateiname);

    std::uint8_t kopf[KOPF_BYTES];
    datei.lesen(kopf, KOPF_BYTES, KOPF_BYTES);
    for (std::size_t c = 0; c < 16; ++c) palette[c] = record(&kopf[2 * c]);
    const std::int16_t n = record(&kopf[32]);
    if (n <= 0) {
        runtime_error(READ_BEYOND_END, dateiname,
                      "image size " + std::to_string(n) + " is not positive");
    }

    // n + 1 data records; the image is their low bytes, the last one is not kept.
    std::vector<std::uint8_t> bild;
    std::vector<std::uint8_t> daten;
    try {
        daten.resize(2 * (static_cast<std::size_t>(n) + 1));
        bild.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        runtime_error(OUT_OF_MEMORY, dateiname, "no memory for the image");
    }
    datei.lesen(daten.data(), daten.size(), KOPF_BYTES + daten.size());
    datei.schliessen();
    for (std::size_t k = 0; k < bild.size(); ++k) bild[k] = daten[2 * k];

    bild_pruefen(bild, dateiname);
    return bild;
}

void SPRITES_EINLESEN(Spiel& spiel) {
    auto& z = spiel.z;
    for (std::size_t i = 1; i <= BILDANZAHL; ++i) {
        z.BILD[i] = sprite_datei_lesen(z.DATEINAME[i], z.PAL);
    }
}

}  // namespace keluma
