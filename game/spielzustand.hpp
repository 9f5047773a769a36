#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/feld.hpp"
#include "scores/kelumadaten.hpp"

namespace keluma {

constexpr int ANZLEVEL = 9;
constexpr int BILDANZAHL = 16;
constexpr int SPALTEN = 16;
constexpr int ZEILEN = 8;

// A cell grid of the playfield, indexed [column 1..16][row 1..8].
using Raster = Feld<Feld<std::uint8_t, ZEILEN>, SPALTEN>;

// Top-left corner of a sprite on cell (x, y): lawn, pug and devils.
constexpr int zelle_x(int x) { return 35 * x + 7; }
constexpr int zelle_y(int y) { return 40 * y - 12; }
// Collectibles sit 7 pixels lower.
constexpr int blume_y(int y) { return 40 * y - 5; }

// Every variable of the game, with its width and its value at program start.
struct Spielzustand {
    // The ten devil spots; spot 10 is rewritten by the devils' chase rules.
    Feld<std::uint8_t, 10> XR{5, 13, 3, 5, 5, 5, 13, 5, 16, 1};
    Feld<std::uint8_t, 10> YR{1, 1, 8, 3, 4, 7, 7, 8, 3, 1};

    std::int16_t KRAFT = 600;
    std::uint8_t BLUMEN_GESAMMELT = 1;
    std::uint8_t LEVEL = 1;
    std::int16_t PUNKTE = 0;
    std::int16_t LEBEN = 3;

    // The pug: cell and sprite corner.
    std::uint8_t XF = 0;
    std::uint8_t YF = 0;
    std::int16_t X1 = 0;
    std::int16_t Y1 = 0;

    // The two devils: cells and sprite corners.
    Feld<std::uint8_t, 2> XH{};
    Feld<std::uint8_t, 2> YH{};
    Feld<std::int16_t, 2> XK{};
    Feld<std::int16_t, 2> YK{};
    std::uint8_t KN = 0;
    std::uint8_t KREBSZEIT = 0;

    // The play loop's clock of an attempt: the tick count after which the
    // next step is due, and the steps counted towards the next devil jump
    // (past 5) and, from level 5 on, towards the next fire (past 10).
    std::uint16_t schrittfrist = 0;
    std::uint8_t krebszaehler = 0;
    std::uint8_t feuerzaehler = 0;

    Raster MOPS{};
    Raster KREBSE{};
    Raster SPIELWEG{};
    Raster BLUME{};

    bool GRENZE = false;
    bool LEVEL_GESCHAFFT = false;
    std::uint8_t TASTE = 0;
    std::string SPIELER;  // string[10]
    char C = 0;

    std::int16_t MAXX = 0;
    std::int16_t MAXY = 0;
    std::int16_t GD = 0;
    std::int16_t GM = 0;

    // Sprites: file names (exact letter case), images, the last file's palette.
    Feld<std::string, BILDANZAHL> DATEINAME{
        "mops.pic",   "blume.pic",    "rasen.pic",  "Banane.pic", "Kirsche.pic", "kelu-1.pic",
        "kelu-3.pic", "zitrone.pic",  "krebs2.pic", "krebs3.pic", "blume-q.pic", "feuer1.pic",
        "feuer2.pic", "leerbild.pic", "kelu-2.pic", "kelu-4.pic"};
    Feld<std::vector<std::uint8_t>, BILDANZAHL> BILD{};
    std::array<std::int16_t, 16> PAL{};

    // Highscores: slots 1..10 are the list, 11 and 12 spare.
    Feld<KELUMADATEN, 12> INHALT{};
    std::string PUNKTESTR;  // string[5]
    // The highscore file as found in the working directory (any letter case).
    std::string DATEI;
    // SPIELENDE has entered the score (a closed window must not enter it again).
    bool punkte_eingetragen = false;
};

}  // namespace keluma
