#pragma once

#include <memory>
#include <optional>

#include "platform/machine/keyboard.hpp"

namespace keluma {

struct Spiel;

// A player for tests and benchmarks that reads the game's state and clock
// during an attempt: the key for the pug's next step, or none for waiting.
//
// It walks a shortest way over free cells to the nearest collectible. It
// knows the chase rules and when the next devil jump is due, and waits
// where that jump cannot block the way ahead. When the next step brings a
// fire, it is moving when that step comes, so that it knows the moment of
// the fire and so the cell where it lands, and it does not step onto it.
//
// It types the digit keys 8, 2, 6, 4: typed when the game polls and finds
// no key, a digit is read by the same keyboard pass.
class Mopsspieler {
public:
    Mopsspieler();
    ~Mopsspieler();

    // The key to type at this poll of the game, if any.
    std::optional<Keystroke> zug(const Spiel& spiel);

    struct Wege;

private:
    std::unique_ptr<Wege> wege_;
};

}  // namespace keluma
