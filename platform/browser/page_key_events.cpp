#include "platform/browser/page_key_events.hpp"

#include <emscripten.h>

#include "platform/machine/keyboard.hpp"

namespace keluma {

PageKeyEvents& PageKeyEvents::of_page() {
    static PageKeyEvents events;
    return events;
}

bool PageKeyEvents::arrive(bool down, std::string_view key, std::string_view code, bool repeat,
                           PageModifiers modifiers) {
    if (!down) {
        events_.push_back({{}, std::string(code)});
        return false;
    }
    PageKeyMeaning meaning = page_key_meaning(key, modifiers);
    if (meaning.empty()) {
        return false;
    }
    if (!repeat) {
        events_.push_back({std::move(meaning), std::string(code)});
    }
    return true;
}

void PageKeyEvents::arrive_text(std::string_view utf8) {
    events_.push_back({{std::nullopt, keystrokes_for_text(utf8)}, {}, false, true});
}

void PageKeyEvents::take_in(VirtualClock& clock) {
    for (; !events_.empty(); events_.pop_front()) {
        Event& event = events_.front();
        if (event.release_all || (event.meaning.empty() && event.code == held_)) {
            clock.release();
            held_.clear();
            continue;
        }
        if (event.meaning.empty()) {
            continue;
        }
        if (event.typed_only) {
            for (const Keystroke key : event.meaning.text) {
                clock.type(key);
            }
            continue;
        }
        // A key of its own stops the repeat of the one before.
        std::vector<Keystroke>& text = event.meaning.text;
        const Keystroke pressed = event.meaning.special ? *event.meaning.special : text.back();
        if (!event.meaning.special) {
            text.pop_back();
        }
        for (const Keystroke key : text) {
            clock.type(key);
        }
        clock.press(pressed);
        held_ = event.code;
    }
}

}  // namespace keluma

extern "C" {

// Called by the page's key handlers; 1: the key is the game's.
EMSCRIPTEN_KEEPALIVE int keluma_key_event(int down, const char* key, const char* code, int repeat,
                                          int ctrl, int alt, int meta) {
    return keluma::PageKeyEvents::of_page().arrive(down != 0, key, code, repeat != 0,
                                                   {ctrl != 0, alt != 0, meta != 0})
               ? 1
               : 0;
}

// Called by the page's text field with the text typed into it (UTF-8).
EMSCRIPTEN_KEEPALIVE void keluma_text_typed(const char* utf8) {
    keluma::PageKeyEvents::of_page().arrive_text(utf8);
}

// Called by the page's text field for each character typed into it; 1: the
// game types it (else the field drops it, as the game does).
EMSCRIPTEN_KEEPALIVE int keluma_typable(int code_point) {
    return keluma::typable(static_cast<char32_t>(code_point)) ? 1 : 0;
}

// Called when the page loses the keyboard.
EMSCRIPTEN_KEEPALIVE void keluma_keys_released() { keluma::PageKeyEvents::of_page().release_all(); }
}
