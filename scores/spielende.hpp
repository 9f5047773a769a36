#pragma once

namespace keluma {

struct Spiel;

// The one orderly end once the graphics screen exists: enters the score,
// shows the highscores until Return, writes the farewell, exit code 0.
[[noreturn]] void SPIELENDE(Spiel& spiel);

// The same end after the window was closed: the score is entered (unless
// SPIELENDE already did), the highscore screen is not waited for.
[[noreturn]] void spielende_fenster_geschlossen(Spiel& spiel);

}  // namespace keluma
