// cp437("...") takes only literals whose characters code page 437 has.
#include "platform/machine/cp437.hpp"

#ifdef REFUSED
const std::string preis = keluma::cp437("5 €");
#else
const std::string preis = keluma::cp437("5 £, Grüße");
#endif
