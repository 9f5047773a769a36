// A literal holds at most the 255 characters of a string.
#include "platform/machine/cp437.hpp"

#define ZEHN "xxxxxxxxxx"
#define HUNDERT ZEHN ZEHN ZEHN ZEHN ZEHN ZEHN ZEHN ZEHN ZEHN ZEHN

#ifdef REFUSED
const std::string text = keluma::cp437(HUNDERT HUNDERT ZEHN ZEHN ZEHN ZEHN ZEHN "xxxxxx");
#else
const std::string text = keluma::cp437(HUNDERT HUNDERT ZEHN ZEHN ZEHN ZEHN ZEHN "xxxxx");
#endif
