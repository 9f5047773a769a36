#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/browser/page_keys.hpp"
#include "platform/host/virtual_clock.hpp"

namespace keluma {

// The page's key events, kept as they arrive (while the game sleeps) and
// typed when the clock takes them in. Key repeat comes from the clock's
// typematic, not from the browser's.
class PageKeyEvents {
public:
    // The page's one queue, which its key handlers fill.
    static PageKeyEvents& of_page();

    // A key went down (or, `down` false, up); whether it means something to
    // the game, so that the browser is to leave it alone.
    bool arrive(bool down, std::string_view key, std::string_view code, bool repeat,
                PageModifiers modifiers);
    // Text arrived from a text field of the page: its characters are typed.
    void arrive_text(std::string_view utf8);
    bool waiting() const { return !events_.empty(); }
    // Types what has arrived, at the clock's time.
    void take_in(VirtualClock& clock);
    // The page lost the keyboard: no key counts as held any more.
    void release_all() { events_.push_back({{}, {}, true}); }

private:
    struct Event {
        PageKeyMeaning meaning;  // nothing: a key went up
        std::string code;        // the physical key
        bool release_all = false;
        bool typed_only = false;  // text, of which no key stays held
    };

    std::deque<Event> events_;
    std::string held_;  // the code of the key whose keystroke repeats
};

}  // namespace keluma
