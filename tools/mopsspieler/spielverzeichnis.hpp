#pragma once

#include <filesystem>

namespace keluma {

// A fresh temporary directory holding the sixteen sprite files of
// `sprite_dir`, removed when the object goes.
class Spielverzeichnis {
public:
    explicit Spielverzeichnis(const std::filesystem::path& sprite_dir);
    ~Spielverzeichnis();
    Spielverzeichnis(const Spielverzeichnis&) = delete;
    Spielverzeichnis& operator=(const Spielverzeichnis&) = delete;

    const std::filesystem::path& pfad() const { return pfad_; }

private:
    std::filesystem::path pfad_;
};

}  // namespace keluma
