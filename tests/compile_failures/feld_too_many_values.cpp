// A Feld takes at most its own number of initial values.
#include <cstdint>

#include "game/feld.hpp"

#ifdef REFUSED
const keluma::Feld<std::uint8_t, 3> feld{1, 2, 3, 4};
#else
const keluma::Feld<std::uint8_t, 3> feld{1, 2, 3};
#endif
