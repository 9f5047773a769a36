#!/bin/bash
# The SDL build of the game in a real X server: its window shows the title
# screen, real key events lead past it (Return for the name, Escape at the
# question) and through the highscore screen to the farewell on the
# terminal.
#
# Usage: title_screen_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

start_x_server
start_game
wait_for_title

# Keys go to the focused window, as typed on the keyboard.
give_name
xdotool key Escape

# The highscore screen replaces the title.
for _ in $(seq 50); do
    screenshot "$work/scores.png" &&
        below "$(share_of "$work/scores.png" "$GREEN" 180 116 272 16)" 0.01 && break
    sleep 0.1
done
below "$(share_of "$work/scores.png" "$GREEN" 180 116 272 16)" 0.01 ||
    fail "the title stayed after Escape"

xdotool key Return
wait_for_game_end
expect_orderly_end
echo "title shown ($title_found); keys and the end as expected"
