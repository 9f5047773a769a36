#pragma once

#include "game/spielzustand.hpp"
#include "musik/musik.hpp"
#include "platform/machine/machine.hpp"

namespace keluma {

// A game on its machine: what every procedure of the game works on.
struct Spiel {
    explicit Spiel(Machine& machine) : m(machine) {}
    Machine& m;
    Spielzustand z;
    Musik musik;
};

}  // namespace keluma
