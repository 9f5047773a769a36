// Feeds any bytes to the highscore loader as the file KELUMA.dat; when they
// load, a score is entered, saved and loaded back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/fuzz_machine.hpp"
#include "game/spiel.hpp"
#include "platform/machine/program_end.hpp"
#include "scores/highscore_datei.hpp"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static keluma::fuzz::FuzzMachine fuzz_machine;
    const fs::path& directory = fuzz_machine.directory();
    for (const auto& entry : fs::directory_iterator(directory)) {
        fs::remove_all(entry.path());
    }
    {
        std::ofstream out(directory / "KELUMA.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush()) std::abort();
    }

    keluma::Spiel spiel(fuzz_machine.machine());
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
        if (fs::file_size(directory / "KELUMA.dat") != 150) std::abort();
        if (std::distance(fs::directory_iterator(directory), {}) != 1) std::abort();
    } catch (const keluma::ProgramEnd&) {
        // A save the file system refused.
    }
    return 0;
}
