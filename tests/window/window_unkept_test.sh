#!/bin/bash
# The installed game in the window without a home (HOME unset): it draws
# the installed sprite files, and its title and standard error say that
# this game's score is not kept, and why; closed, it ends in order and
# leaves no highscore file anywhere.
#
# Usage: window_unkept_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

mkdir "$work/installed" "$work/game"
cp "$sprites"/*.pic "$work/installed/"
start_x_server
game_options=(--installed "$work/installed")
window_title='^KELUMA - Punkte nicht gespeichert: HOME is not set$'
start_game -u HOME -u XDG_DATA_HOME SDL_AUDIODRIVER=dummy
wait_for_title
kill -TERM "$game_pid"
wait_for_game_end
[ "$status" -eq 0 ] || fail "exit code $status"
[ "$(cat "$work/game.err")" = "keluma: HOME is not set; this game's score is not kept" ] ||
    fail "standard error says: $(cat "$work/game.err")"
[ -z "$(find "$work" -iname keluma.dat)" ] || fail "a highscore file was written: $(find "$work" -iname keluma.dat)"
echo "no home: the title and standard error say that the score is not kept"
