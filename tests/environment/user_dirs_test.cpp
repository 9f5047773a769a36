/*
 * Runs pictures_folder_in over a table of user-dirs texts, with a fixed home directory, and
 * compares the folder found or its absence.
 */
#include "platform/host/environment/user_dirs.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace keluma {
namespace {

TEST(UserDirs, ThePicturesLineAsTheShellReadsIt) {
    struct Case {
        const char* text;
        std::optional<std::string> folder;
    };
    // `$HOME` is replaced by the second argument, so `"$HOME/Bilder"` becomes /home/mops/Bilder.
    // Of two assignments the last one wins, and an escaped quote loses its backslash. The value
    // must be quoted and either absolute or under `$HOME`; `$HOMEBILDER` fails because the shell
    // would read it as a different variable.
    const Case cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/mops/Bilder"},
        {"# written by xdg-user-dirs-update\n  XDG_PICTURES_DIR=\"/srv/fotos\"  \r\n",
         "/srv/fotos"},
        {"XDG_PICTURES_DIR=\"$HOME\"", "/home/mops"},
        {"XDG_PICTURES_DIR=\"$HOME/Meine \\\"Bilder\\\"\"\n", "/home/mops/Meine \"Bilder\""},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/mops/b"},
        // What the shell would not read as a folder of its own, or as this
        // one, names none.
        {"XDG_PICTURES_DIR=\"$HOMEBILDER\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"Bilder\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=$HOME/Bilder\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOME/a\"b\"\n", std::nullopt},
        {"#XDG_PICTURES_DIR=\"/srv/fotos\"\n", std::nullopt},
        {"XDG_MUSIC_DIR=\"$HOME/Musik\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<std::filesystem::path> folder =
            pictures_folder_in(c.text, "/home/mops");
        // The path is turned into a string only when there is one, so a missing folder compares
        // equal to nullopt.
        EXPECT_EQ(folder ? std::optional<std::string>(folder->string()) : std::nullopt, c.folder)
            << c.text;
    }
}

}  // namespace
}  // namespace keluma
