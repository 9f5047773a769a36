#include "platform/browser/page_audio.hpp"

#include <algorithm>

#include "platform/browser/page.hpp"

namespace keluma {

void PageAudio::tone_change(Micros at, int hz) {
    if (!renderer_ && pending_.empty()) {
        hz_before_start_ = hz;
        return;
    }
    const auto later =
        std::upper_bound(pending_.begin(), pending_.end(), at,
                         [](Micros t, const Change& change) { return t < change.at; });
    pending_.insert(later, {at, hz});
}

std::int64_t PageAudio::sample_at(Micros t) const {
    return (t - start_) * rate_ / MICROS_PER_SECOND;
}

void PageAudio::play_until(Micros now) {
    if (!renderer_) {
        rate_ = keluma_page_audio_rate();
        if (rate_ <= 0) {
            return;
        }
        renderer_.emplace(rate_);
        start_ = now;
        renderer_->schedule(0, hz_before_start_);
    }
    const std::int64_t due = sample_at(now);
    if (due - samples_done_ < rate_ / CHUNK_DIVISOR) {
        return;
    }
    // The changes that fall into the samples to be rendered, at their
    // fractional positions.
    const auto end = std::find_if(pending_.begin(), pending_.end(), [&](const Change& change) {
        return sample_at(change.at) >= due;
    });
    for (auto change = pending_.begin(); change != end; ++change) {
        const double at = static_cast<double>(change->at - start_) * rate_ / MICROS_PER_SECOND;
        renderer_->schedule(at, change->hz);
    }
    pending_.erase(pending_.begin(), end);
    buffer_.resize(static_cast<std::size_t>(due - samples_done_));
    renderer_->render(buffer_.data(), buffer_.size());
    keluma_page_audio_play(buffer_.data(), static_cast<int>(buffer_.size()));
    samples_done_ = due;
}

}  // namespace keluma
