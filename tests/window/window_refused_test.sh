#!/bin/bash
# A display on which the game's window cannot be made (an X server of 256
# colours, which SDL cannot draw on): the start-up ends as when the graphics
# mode cannot start, with the bell line on the terminal, nothing on
# standard error, and exit code 0.
#
# Usage: window_refused_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

start_x_server 8
prepare_game_directory
(cd "$work/game" && exec env SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    "$keluma" >"$work/game.out" 2>"$work/game.err" </dev/null) &
game_pid=$!
wait_for_game_end
[ "$status" -eq 0 ] || fail "exit code $status"
printf '\aBitte den BGI-Treiber ins Verzeichnis Kopieren...\n\r\n' | cmp -s - "$work/game.out" ||
    fail "the terminal shows other than the bell line"
[ -s "$work/game.err" ] && fail "standard error is not empty"
[ -e "$work/game/KELUMA.dat" ] && fail "the game went on to the highscore file"
echo "no window, the start-up failure as expected"
