#!/bin/bash
# Closing the window while the melody plays under the first instructions
# page ends the game at once and in order, not when the melody is over
# (it lasts 51 s; the game must be gone within 10 s).
#
# Usage: melody_close_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

start_x_server
start_game
wait_for_title
give_name
xdotool key j
# The makers' notice in red, rows 6 to 10.
wait_for_colour "$RED" 40 70 528 70 "instructions page"
sleep 1

kill -TERM "$game_pid"
wait_for_game_end
expect_orderly_end
echo "closed during the melody, in order"
