/*
 * Merges the page's pads into one state at each poll; that state waits until the clock takes it in
 * as key changes.
 */
#include "platform/browser/page_gamepads.hpp"

#include <array>

#include "platform/browser/page.hpp"

namespace keluma {

void PageGamepads::poll() {
    std::array<float, PAD_VALUES * MAX_PADS> values{};
    const int pads = keluma_page_gamepads(values.data(), MAX_PADS);
    connected_ = pads > 0;
    PadState state;
    for (int pad = 0; pad < pads; ++pad) {
        const float* v = values.data() + pad * PAD_VALUES;
        // A button counts as held above 0.5, while the stick's v[4] and v[5] pass through as they
        // are.
        const auto held = [v](int i) { return v[i] > 0.5f; };
        state = state | PadState{held(0), held(1), held(2), held(3), v[4],
                                 v[5],    held(6), held(7), held(8), held(9)};
    }
    state_ = state;
}

void PageGamepads::take_in(VirtualClock& clock) { press_keys(keys_.update(state_), clock); }

}  // namespace keluma
