#include "tools/mopsspieler/mopsspieler.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "game/feuer.hpp"
#include "game/krebse.hpp"
#include "game/mopslauf.hpp"
#include "game/spiel.hpp"
#include "platform/machine/clock.hpp"
#include "platform/machine/random.hpp"

namespace keluma {

namespace {

struct Zelle {
    std::uint8_t x, y;
    bool operator==(const Zelle&) const = default;
};

struct Richtung {
    int dx, dy;
    char ziffer;
};

constexpr std::array<Richtung, 4> RICHTUNGEN{
    {{0, -1, '8'}, {0, +1, '2'}, {+1, 0, '6'}, {-1, 0, '4'}}};

constexpr Micros SPRUNG_TON = 300 * MICROS_PER_MS;  // the chirp of a devil's jump
// The polls between two moves, as a margin for planning; and how close to
// a step the pug stops waiting and moves.
constexpr Micros ZWISCHEN_ZUEGEN = 3 * MICROS_PER_MS;
// A way blocked by devils counts at least this much.
constexpr std::size_t GESPERRT = 1000;

// A step's frames, each held MOPS_BILDZEIT: 18 across, 20 up or down. The
// game's next step comes right after it.
Micros zugdauer(const Richtung& r) {
    return (r.dx != 0 ? 18 : 20) * static_cast<Micros>(MOPS_BILDZEIT) * MICROS_PER_MS;
}

const Richtung& richtung(Zelle von, Zelle nach) {
    for (const Richtung& r : RICHTUNGEN) {
        if (von.x + r.dx == nach.x && von.y + r.dy == nach.y) {
            return r;
        }
    }
    return RICHTUNGEN[0];
}

// The field as the pug finds it: lawn from the game, devils where they are
// or where a jump would put them.
struct Lage {
    const Spielzustand& z;
    Raster krebse;
    std::optional<Zelle> genommen = {};  // a collectible counted as taken

    // The neighbour in direction `r`, if it lies in the field and holds
    // neither lawn nor devil.
    std::optional<Zelle> frei(Zelle c, const Richtung& r) const {
        const auto x = static_cast<std::uint8_t>(c.x + r.dx);
        const auto y = static_cast<std::uint8_t>(c.y + r.dy);
        if (x < 1 || x > SPALTEN || y < 1 || y > ZEILEN || z.SPIELWEG[x][y] == 1 ||
            krebse[x][y] == 1) {
            return std::nullopt;
        }
        return Zelle{x, y};
    }

    // A shortest way over free cells from `start` to the nearest
    // collectible, both ends included; empty when none is reachable.
    std::vector<Zelle> weg(Zelle start) const {
        constexpr Zelle KEINE{0, 0};
        std::array<std::array<Zelle, ZEILEN + 1>, SPALTEN + 1> vorgaenger{};
        std::array<Zelle, SPALTEN * ZEILEN> offen{};
        std::size_t gelesen = 0, geschrieben = 0;
        vorgaenger[start.x][start.y] = start;
        offen[geschrieben++] = start;
        while (gelesen < geschrieben) {
            const Zelle c = offen[gelesen++];
            if (z.BLUME[c.x][c.y] == 1 && c != genommen) {
                std::vector<Zelle> weg{c};
                while (!(weg.back() == start)) {
                    weg.push_back(vorgaenger[weg.back().x][weg.back().y]);
                }
                return {weg.rbegin(), weg.rend()};
            }
            for (const Richtung& r : RICHTUNGEN) {
                const std::optional<Zelle> n = frei(c, r);
                if (n && vorgaenger[n->x][n->y] == KEINE) {
                    vorgaenger[n->x][n->y] = c;
                    offen[geschrieben++] = *n;
                }
            }
        }
        return {};
    }

    // How well the pug stands on `start`: the length of its way to the
    // nearest collectible, or, while devils block every way, more the more
    // devils stand on the way that lawn alone leaves.
    std::size_t wertung(Zelle start) const {
        if (const std::vector<Zelle> w = weg(start); !w.empty()) {
            return w.size() - 1;
        }
        const std::vector<Zelle> luftweg = Lage{z, {}}.weg(start);
        std::size_t krebse_im_weg = 0;
        for (const Zelle& c : luftweg) {
            krebse_im_weg += krebse[c.x][c.y];
        }
        return GESPERRT + 100 * krebse_im_weg + luftweg.size();
    }
};

// Where the next jump decision sends a devil while the pug stands on `c`;
// none when the spot aimed at holds a devil or the pug.
std::optional<Zelle> sprung_bei(const Spielzustand& z, Zelle c) {
    const Sprungziel ziel = sprungziel(z, c.x, c.y);
    const bool spot_10 = ziel.kn == 10 && ziel.spot_10;
    const Zelle spot = spot_10 ? Zelle{ziel.spot_10->first, ziel.spot_10->second}
                               : Zelle{z.XR[ziel.kn], z.YR[ziel.kn]};
    if (z.KREBSE[spot.x][spot.y] == 1 || spot == c) {
        return std::nullopt;
    }
    return spot;
}

// The first moment from `ab` on at which the machine's tick count is past
// `frist`.
Micros faellig(const Clock& uhr, Micros ab, std::uint16_t frist) {
    const auto ist_faellig = [&](Micros t) { return tick_passed(uhr.ticks_at(t), frist); };
    if (ist_faellig(ab)) {
        return ab;
    }
    Micros vorher = ab, bald = ab + 10 * MICROS_PER_SECOND;
    while (bald - vorher > 1) {
        const Micros mitte = vorher + (bald - vorher) / 2;
        (ist_faellig(mitte) ? bald : vorher) = mitte;
    }
    return bald;
}

bool im_versuch(const Spielzustand& z) {
    const auto im_feld = [](std::uint8_t x, std::uint8_t y) {
        return x >= 1 && x <= SPALTEN && y >= 1 && y <= ZEILEN;
    };
    return im_feld(z.XF, z.YF) && im_feld(z.XH[1], z.YH[1]) && im_feld(z.XH[2], z.YH[2]) &&
           z.KREBSE[z.XH[1]][z.YH[1]] == 1 && z.KREBSE[z.XH[2]][z.YH[2]] == 1;
}

}  // namespace

// The ways as the field stands: to the nearest collectible and on to the
// next; kept until the pug, a devil or a collectible changes.
struct Mopsspieler::Wege {
    Zelle mops;
    Raster krebse, blume;
    std::vector<Zelle> weg, tour;

    explicit Wege(const Spielzustand& z)
        : mops{z.XF, z.YF}, krebse(z.KREBSE), blume(z.BLUME), weg(Lage{z, z.KREBSE}.weg(mops)) {
        if (weg.empty()) {
            // Devils block every way: the way that lawn alone leaves.
            weg = Lage{z, {}}.weg(mops);
        }
        tour = weg;
        if (!weg.empty()) {
            const Zelle ziel = weg.back();
            std::vector<Zelle> weiter = Lage{z, z.KREBSE, ziel}.weg(ziel);
            if (weiter.empty()) {
                weiter = Lage{z, {}, ziel}.weg(ziel);
            }
            tour.insert(tour.end(), weiter.begin() + (weiter.empty() ? 0 : 1), weiter.end());
        }
    }

    bool gilt_fuer(const Spielzustand& z) const {
        return mops == Zelle{z.XF, z.YF} && krebse == z.KREBSE && blume == z.BLUME;
    }
};

namespace {

class Spieler {
public:
    Spieler(const Spiel& spiel, const Mopsspieler::Wege& wege)
        : z_(spiel.z),
          lage_{spiel.z, spiel.z.KREBSE},
          uhr_(spiel.m.clock),
          jetzt_(spiel.m.clock.now()),
          weg_(wege.weg),
          tour_(wege.tour) {}

    std::optional<Keystroke> zug() {
        if (z_.krebszaehler == 5) {
            // The next step decides a devil's jump (and from level 5 on
            // every other time lights a fire). Moving when it comes, the pug
            // knows the step's moment and so what the lot will bring.
            const Micros schritt = faellig(uhr_, jetzt_, z_.schrittfrist);
            if (jetzt_ + zugdauer(RICHTUNGEN[0]) >= schritt) {
                return taste(zug_in_den_schritt(schritt));
            }
        }
        return taste(weg_.size() < 2 ? std::nullopt : auf_dem_weg());
    }

private:
    Zelle hier() const { return {z_.XF, z_.YF}; }

    std::optional<Keystroke> taste(std::optional<Zelle> nach) const {
        if (!nach) {
            return std::nullopt;
        }
        return keystroke_for_character(static_cast<std::uint8_t>(richtung(hier(), *nach).ziffer));
    }

    // The move across the coming step with the best outcome once the devil
    // drawn by lot has jumped, never onto the fire's cell. Taken when it
    // leaves the pug standing no worse than now, or at once before a fire;
    // else the pug waits for a better moment.
    //
    // A key typed at this poll starts the move now or, when the keyboard
    // pass is at its end, at the next poll a millisecond later: the outcome
    // counts for both.
    std::optional<Zelle> zug_in_den_schritt(Micros schritt) {
        const bool feuer = z_.LEVEL >= 5 && z_.feuerzaehler == 10;
        if (schritt <= jetzt_) {
            return std::nullopt;  // the step may come before a move
        }
        std::optional<Zelle> bester;
        std::size_t beste = 0;
        for (const Richtung& r : RICHTUNGEN) {
            const std::optional<Zelle> nach = lage_.frei(hier(), r);
            if (!nach || jetzt_ + zugdauer(r) < schritt) {
                continue;
            }
            std::optional<std::size_t> wertung = ausgang(*nach, jetzt_ + zugdauer(r), feuer);
            const std::optional<std::size_t> spaeter =
                ausgang(*nach, jetzt_ + zugdauer(r) + MICROS_PER_MS, feuer);
            if (!wertung || !spaeter) {
                continue;
            }
            wertung = std::max(*wertung, *spaeter);
            const bool auf_dem_weg = weg_.size() > 1 && weg_[1] == *nach;
            if (!bester || *wertung < beste || (*wertung == beste && auf_dem_weg)) {
                bester = nach;
                beste = *wertung;
            }
        }
        if (bester && (feuer || beste <= lage_.wertung(hier()))) {
            return bester;
        }
        return std::nullopt;
    }

    // How the pug stands after a move to `nach` ending at `ende`, when the
    // step comes right after it: none when the step's fire lands there.
    std::optional<std::size_t> ausgang(Zelle nach, Micros ende, bool feuer) {
        Lage danach = lage_;
        const std::optional<Zelle> sprung = sprung_bei(z_, nach);
        if (sprung) {
            Random zufall;
            const std::size_t d = krebs_losen(zufall, uhr_.time_of_day_at(ende));
            danach.krebse[z_.XH[d]][z_.YH[d]] = 0;
            danach.krebse[sprung->x][sprung->y] = 1;
        }
        if (feuer) {
            Random zufall;
            const Micros brand = ende + (sprung ? SPRUNG_TON : 0);
            const auto [x, y] = feuerzelle_losen(zufall, uhr_.time_of_day_at(brand));
            if (Zelle{x, y} == nach) {
                return std::nullopt;
            }
        }
        return danach.wertung(nach);
    }

    // The next cell of the way, or none to wait here. The pug goes on unless
    // where it would stand at the next devil jump, the jump would block the
    // rest of the way or the way on beyond the collectible; then it waits at
    // the last cell before that from which the jump blocks nothing ahead. It
    // stops before a devil on the way, or waits where a jump moves devils.
    std::optional<Zelle> auf_dem_weg() {
        std::size_t frei = 0;
        while (frei + 1 < tour_.size() && z_.KREBSE[tour_[frei + 1].x][tour_[frei + 1].y] == 0) {
            ++frei;
        }
        if (frei == 0) {
            return ausweichen();
        }
        const auto schritte = static_cast<std::uint16_t>(8 * (5 - z_.krebszaehler));
        const Micros sprung =
            faellig(uhr_, jetzt_, static_cast<std::uint16_t>(z_.schrittfrist + schritte));
        std::size_t dort = 0;
        for (Micros t = jetzt_; dort < frei && t < sprung; ++dort) {
            t += zugdauer(richtung(tour_[dort], tour_[dort + 1])) + ZWISCHEN_ZUEGEN;
        }
        if ((dort == frei && frei + 1 == tour_.size()) || !sperrt(dort)) {
            return tour_[1];
        }
        for (std::size_t i = dort; i-- > 0;) {
            if (!sperrt(i)) {
                return i == 0 ? std::nullopt : std::optional(tour_[1]);
            }
        }
        return tour_[1];
    }

    // Whether the jump decided with the pug on the i-th cell of the tour
    // sends a devil onto a cell further along it.
    bool sperrt(std::size_t i) const { return sperrt_ab(tour_[i], i + 1); }

    bool sperrt_ab(Zelle mops, std::size_t ab) const {
        const std::optional<Zelle> spot = sprung_bei(z_, mops);
        for (std::size_t j = ab; spot && j < tour_.size(); ++j) {
            if (tour_[j] == *spot) {
                return true;
            }
        }
        return false;
    }

    // The nearest cell from which the next decision makes a devil jump, and
    // to a spot off the way (which devil, the moment chooses): the first
    // step towards it, none when the pug stands there.
    std::optional<Zelle> ausweichen() const {
        std::array<std::array<std::optional<Zelle>, ZEILEN + 1>, SPALTEN + 1> erster{};
        std::array<Zelle, SPALTEN * ZEILEN> offen{};
        std::size_t gelesen = 0, geschrieben = 0;
        offen[geschrieben++] = hier();
        erster[hier().x][hier().y] = hier();
        while (gelesen < geschrieben) {
            const Zelle c = offen[gelesen++];
            if (sprung_bei(z_, c) && !sperrt_ab(c, 1)) {
                return c == hier() ? std::nullopt : erster[c.x][c.y];
            }
            for (const Richtung& r : RICHTUNGEN) {
                const std::optional<Zelle> n = lage_.frei(c, r);
                if (n && !erster[n->x][n->y]) {
                    erster[n->x][n->y] = c == hier() ? *n : *erster[c.x][c.y];
                    offen[geschrieben++] = *n;
                }
            }
        }
        return std::nullopt;
    }

    const Spielzustand& z_;
    Lage lage_;
    const Clock& uhr_;
    Micros jetzt_;
    const std::vector<Zelle>& weg_;   // to the nearest collectible
    const std::vector<Zelle>& tour_;  // and on to the next
};

}  // namespace

Mopsspieler::Mopsspieler() = default;
Mopsspieler::~Mopsspieler() = default;

std::optional<Keystroke> Mopsspieler::zug(const Spiel& spiel) {
    // A key read in this pass of the play loop is still to be served.
    if (!im_versuch(spiel.z) || spiel.z.TASTE != 0) {
        return std::nullopt;
    }
    if (!wege_ || !wege_->gilt_fuer(spiel.z)) {
        wege_ = std::make_unique<Wege>(spiel.z);
    }
    return Spieler(spiel, *wege_).zug();
}

}  // namespace keluma
