#pragma once

#include <functional>

#include "platform/backend.hpp"

namespace keluma {

// A seat for a player at a game: passes everything to the backend it wraps;
// at every poll that finds no key `bei_leerlauf` runs, after the wrapped
// backend's idle, and at every wait for a key `bei_eingabe` runs instead of
// the wrapped backend's wait, when it is set.
class Spielerplatz final : public Backend {
public:
    explicit Spielerplatz(Backend& innen) : innen_(innen) {}

    void attach(Machine& machine) override { innen_.attach(machine); }
    bool has_display() const override { return innen_.has_display(); }
    bool open_screen() override { return innen_.open_screen(); }
    void close_screen() override { innen_.close_screen(); }
    void show_screen_now() override { innen_.show_screen_now(); }
    Micros now() const override { return innen_.now(); }
    Micros start_time_of_day() const override { return innen_.start_time_of_day(); }
    void pump() override { innen_.pump(); }
    void wait_until(Micros t) override { innen_.wait_until(t); }
    void idle() override {
        innen_.idle();
        bei_leerlauf();
    }
    void wait_for_input() override { bei_eingabe ? bei_eingabe() : innen_.wait_for_input(); }
    void tone_change(Micros at, int hz) override { innen_.tone_change(at, hz); }

    std::function<void()> bei_leerlauf = [] {};
    std::function<void()> bei_eingabe;

private:
    Backend& innen_;
};

}  // namespace keluma
