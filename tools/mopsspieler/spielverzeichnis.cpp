/*
 * Makes a uniquely named temporary directory, copies the .pic files of another into it and deletes
 * the whole tree on destruction.
 */
#include "tools/mopsspieler/spielverzeichnis.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace keluma {

namespace fs = std::filesystem;

Spielverzeichnis::Spielverzeichnis(const fs::path& sprite_dir) {
    std::string muster = (fs::temp_directory_path() / "keluma-spiel-XXXXXX").string();
    // mkdtemp writes the real name over the X's in muster, so pfad_ is set afterwards.
    if (mkdtemp(muster.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + muster);
    }
    pfad_ = muster;
    for (const auto& eintrag : fs::directory_iterator(sprite_dir)) {
        if (eintrag.path().extension() == ".pic") {
            fs::copy_file(eintrag.path(), pfad_ / eintrag.path().filename());
        }
    }
}

Spielverzeichnis::~Spielverzeichnis() {
    // A destructor must not throw, so removal errors land here and are dropped.
    std::error_code egal;
    fs::remove_all(pfad_, egal);
}

}  // namespace keluma
