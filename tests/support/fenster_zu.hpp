#pragma once

#include "platform/program_end.hpp"
#include "tests/support/fake_backend.hpp"

namespace keluma::test {

// A fake backend whose window is closed at a moment of its clock: the wait
// that would pass it ends there, as the window's backend ends any wait.
class FensterZuBei : public FakeBackend {
public:
    explicit FensterZuBei(Micros moment) : moment_(moment) {}

    void wait_until(Micros t) override {
        if (t > moment_) {
            clock = moment_;
            throw WindowClosed{};
        }
        FakeBackend::wait_until(t);
    }

private:
    Micros moment_;
};

}  // namespace keluma::test
