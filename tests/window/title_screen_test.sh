#!/bin/bash
# The SDL build of the game in a real X server: its window shows the title
# screen with the waiting text while a sprite file is slow to come (a pipe
# that is written only once the window is checked), the text goes once the
# sprites are there, and real key events lead past the name screen (Return for
# the name, Escape at the question) and through the highscore screen to the
# farewell on the terminal.
#
# Usage: title_screen_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

start_x_server
prepare_game_directory
rm "$work/game/mops.pic"
mkfifo "$work/game/mops.pic"
start_game
wait_for_title
above "$(waiting_text_share "$work/title.png")" 0.1 ||
    fail "no waiting text while the sprites load ($title_found)"

timeout 10 cp "$sprites/mops.pic" "$work/game/mops.pic" || fail "the game did not read mops.pic"
wait_for_colour_gone "$YELLOW" 200 250 232 8 "waiting text"
title_shown || fail "the title went with the waiting text ($title_found)"

# Keys go to the focused window, as typed on the keyboard.
give_name
xdotool key Escape

# The highscore screen replaces the title.
wait_for_colour_gone "$GREEN" 180 116 272 16 "title after Escape"

xdotool key Return
wait_for_game_end
expect_orderly_end
echo "title and waiting text shown while the sprites load ($title_found); keys and the end as expected"
