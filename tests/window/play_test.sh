#!/bin/bash
# The SDL build of the game in a real X server: past the name screen (Return
# for the name, N for no instructions) its window shows the playfield of
# level 1, real key events move the pug (a held key cell after
# cell), Escape leads to the highscore screen and Return to the farewell on
# the terminal.
#
# Usage: play_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

start_x_server
start_game
wait_for_title
# Keys go to the focused window, as typed on the keyboard.
give_name
xdotool key n
wait_for_playfield
pug_at 10 1 || fail "the pug does not start on cell (10, 1)"

xdotool key Right
wait_for_pug_at 11 1

# Column 11 is free down to row 8 and holds no devil spot: the key's repeats
# carry the pug all the way.
xdotool keydown Down
sleep 2
xdotool keyup Down
wait_for_pug_at 11 8

# The highscore screen replaces the field.
xdotool key Escape
wait_for_colour_gone "$GREEN" 77 228 280 40 "field after Escape"

xdotool key Return
wait_for_game_end
expect_orderly_end
echo "playfield shown ($playfield_found); the pug walked, the end as expected"
