// Text known only when the program runs goes through utf8_to_cp437.
#include <string>

#include "platform/machine/cp437.hpp"

std::string umwandeln(const std::string& text) {
#ifdef REFUSED
    return keluma::cp437(text.c_str());
#else
    return keluma::utf8_to_cp437(text);
#endif
}
