#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace keluma::fuzz {

// A private directory for the fuzzer's files, removed at the fuzzer's exit.
struct Verzeichnis {
    std::filesystem::path pfad;
    Verzeichnis() {
        std::string muster =
            (std::filesystem::temp_directory_path() / "keluma-fuzz-XXXXXX").string();
        if (mkdtemp(muster.data()) == nullptr) std::abort();
        pfad = muster;
    }
    ~Verzeichnis() {
        std::error_code ignoriert;
        std::filesystem::remove_all(pfad, ignoriert);
    }
};

}  // namespace keluma::fuzz
