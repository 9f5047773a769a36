// Feeds any bytes to the highscore loader as the file KELUMA.dat; when they
// load, a score is entered, saved and loaded back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "fuzz/temp_verzeichnis.hpp"
#include "game/spiel.hpp"
#include "platform/program_end.hpp"
#include "scores/highscore_datei.hpp"

namespace {

namespace fs = std::filesystem;

using keluma::fuzz::Verzeichnis;

// The game's working directory during one input; the fuzzer's own one
// (where it keeps its corpus) is back afterwards.
class Arbeitsverzeichnis {
public:
    explicit Arbeitsverzeichnis(const fs::path& pfad) { fs::current_path(pfad); }
    ~Arbeitsverzeichnis() { fs::current_path(vorher_); }
    Arbeitsverzeichnis(const Arbeitsverzeichnis&) = delete;
    Arbeitsverzeichnis& operator=(const Arbeitsverzeichnis&) = delete;

private:
    fs::path vorher_ = fs::current_path();
};

// The highscore code touches no screen, key or clock: a backend where
// nothing ever happens is enough.
class Stillstand final : public keluma::Backend {
public:
    void attach(keluma::Machine&) override {}
    bool has_display() const override { return false; }
    keluma::Micros now() const override { return 0; }
    keluma::Micros start_time_of_day() const override { return 0; }
    void pump() override {}
    void wait_until(keluma::Micros) override { std::abort(); }
    void idle() override { std::abort(); }
    void wait_for_input() override { std::abort(); }
    void tone_change(keluma::Micros, int) override {}
};

keluma::Machine& maschine() {
    static std::ostringstream out;
    static std::istringstream in;
    static Stillstand backend;
    static keluma::Machine machine(backend, out, in);
    return machine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Verzeichnis verzeichnis;
    for (const auto& eintrag : fs::directory_iterator(verzeichnis.pfad)) {
        fs::remove_all(eintrag.path());
    }
    {
        std::ofstream out(verzeichnis.pfad / "KELUMA.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush()) std::abort();
    }

    const Arbeitsverzeichnis arbeitsverzeichnis(verzeichnis.pfad);
    keluma::Spiel spiel(maschine());
    spiel.z.SPIELER = "Fuzz      ";
    try {
        keluma::HIGHSCORE_LADEN(spiel);
    } catch (const keluma::ProgramEnd&) {
        // A refused file: the runtime error the game would stop with.
        return 0;
    }
    try {
        keluma::HIGHSCORE(spiel, static_cast<std::int32_t>(size % 1000) + 1);
        const auto gespeichert = spiel.z.INHALT;
        keluma::HIGHSCORE_LADEN(spiel);
        // The list just saved comes back as it was, in one file of ten records.
        for (std::size_t platz = 1; platz <= 10; ++platz) {
            if (!(spiel.z.INHALT[platz] == gespeichert[platz])) std::abort();
        }
        if (fs::file_size(verzeichnis.pfad / "KELUMA.dat") != 150) std::abort();
        if (std::distance(fs::directory_iterator(verzeichnis.pfad), {}) != 1) std::abort();
    } catch (const keluma::ProgramEnd&) {
        // A save the file system refused.
    }
    return 0;
}
