#!/bin/bash
# Fifty orderly ends in a row, each with exit code 0 and nothing on standard
# error, while busy processes beside the game keep the machine's load near
# two thirds of its cores (about 10 on 15): each game is closed under a
# window manager (Alt+F4) as soon as its window takes the keyboard. The X
# server then handles the window's going and SDL's last wakeup message to
# it in either order.
#
# Usage: orderly_ends_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

busy=()
stop_busy() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null; }
trap 'stop_busy; cleanup' EXIT
for _ in $(seq $(($(nproc) * 2 / 3 + 1))); do
    (while :; do :; done) &
    busy+=($!)
done

start_x_server
start_window_manager
for run in $(seq 50); do
    start_game
    focus_window
    xdotool key alt+F4
    wait_for_game_end 20
    expect_orderly_end
done
stop_busy
echo "50 orderly ends at load $(cut -d ' ' -f 1 /proc/loadavg), each with exit code 0"
