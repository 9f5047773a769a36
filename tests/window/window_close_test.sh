#!/bin/bash
# Closing the game's window during play ends the game in order: without
# waiting at the highscore screen, with the farewell and exit code 0. The
# close arrives as the quit request that SDL makes of the window's close
# button and of a termination signal; without a window manager the signal
# is what can be sent.
#
# Usage: window_close_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

start_x_server
start_game SDL_AUDIODRIVER=dummy
wait_for_title

kill -TERM "$game_pid"
wait_for_game_end
expect_orderly_end
echo "closed in order"
