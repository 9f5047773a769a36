#!/bin/bash
# A window scale beyond the screen (Xvfb's 1024 x 768): --window-scale 2
# and KELUMA_WINDOW_SCALE=8 make the window 1 times 640 x 480, the most the
# desktop's usable area holds, and the game says so on standard error; the
# game plays on and ends in order.
#
# Usage: window_scale_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

start_x_server
# The option or variable | the scale asked
for case in "--window-scale 2|2" "KELUMA_WINDOW_SCALE=8|8"; do
    asked=${case#*|}
    setting=${case%|*}
    if [ "${setting#--}" != "$setting" ]; then
        game_options=($setting)
        start_game SDL_AUDIODRIVER=dummy
    else
        game_options=()
        start_game SDL_AUDIODRIVER=dummy "$setting"
    fi
    wait_for_title
    size=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
    [ "$size" = 640x480 ] || fail "$setting: the window is $size, not 640x480"
    kill -TERM "$game_pid"
    wait_for_game_end
    [ "$status" -eq 0 ] || fail "$setting: exit code $status"
    said="keluma: window scale $asked lowered to 1, the most that the desktop's usable 1024 x 768 holds"
    [ "$(cat "$work/game.err")" = "$said" ] || fail "$setting: standard error says: $(cat "$work/game.err")"
    echo "$setting: $said"
done
