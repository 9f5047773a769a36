#!/bin/bash
# The keys of the window with real key events, the sound taken from SDL's
# disk audio driver: Ctrl+F8 silences the melody and brings it back; Pause
# freezes the game (machine time stands, the sound stops, keys typed
# meanwhile are lost) and the title says PAUSE; F12 without a pictures
# folder puts the screenshot into the folder the game started in and names
# it, by its whole path, in the title. None of them reaches the game: the recording holds its keys alone.
#
# Usage: window_keys_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Waits up to 5 s for the window's title to be TITLE (a regular expression).
title_matches() { xdotool getwindowname "$window" | grep -q "$1"; }
wait_for_window_title() {
    retry 50 title_matches "$1" || fail "the title is '$(xdotool getwindowname "$window")', not '$1'"
}

mkdir "$work/home"
start_x_server
start_game HOME="$work/home" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" \
    KELUMA_RECORD="$work/keys.rec"
wait_for_title
xdotool windowfocus --sync "$window" || fail "cannot focus the window"

xdotool key ctrl+F8
wait_for_window_title '^KELUMA - Ton aus$'
give_name
xdotool key j
typed_j=$(now_ms)
wait_for_colour "$RED" 40 70 528 70 "instructions page"
sleep 1
muted_until=$(audio_bytes)
[ "$(loudest 0 "$muted_until")" = 0.000000 ] || fail "the melody sounds while muted"

xdotool key ctrl+F8
wait_for_window_title '^KELUMA$'
sleep 1
above "$(loudest $((muted_until + RATE_BYTES / 4)) "$(audio_bytes)")" 0.05 ||
    fail "the melody does not sound again"

xdotool key Pause
wait_for_window_title '^KELUMA - PAUSE$'
sleep 0.3
paused_from=$(audio_bytes)
xdotool type --delay 40 'ab'
sleep 1
[ "$(loudest "$paused_from" "$(audio_bytes)")" = 0.000000 ] || fail "the melody sounds in the pause"
xdotool key Pause
wait_for_window_title '^KELUMA$'
sleep 0.3
xdotool key z
typed_z=$(now_ms)

xdotool key F12
wait_for_window_title "^KELUMA - Bild $work/game/keluma-[0-9-]*\.png\$"
picture=$(xdotool getwindowname "$window" | sed 's/^KELUMA - Bild //')
[ "$(/usr/bin/convert "$picture" -format '%w %h' info:)" = "1280 960" ] ||
    fail "no 4:3 screenshot $picture where the title says"

kill -TERM "$game_pid"
wait_for_game_end
expect_orderly_end

[ "$(sed -n 's/^key //p' "$work/keys.rec" | tr '\n' ' ')" = 'Enter j z ' ] ||
    fail "other keys than the game's recorded: $(grep '^key' "$work/keys.rec" | tr '\n' ' ')"
# Machine time from j to z, against the real time between them: the pause
# of 1.3 s and more did not count.
machine_ms=$(awk '/^key j$/ { on = 1; next } /^key z$/ { on = 0 } on && /^wait / { t += $2 }
                  END { printf "%d\n", t }' "$work/keys.rec")
real_ms=$((typed_z - typed_j))
[ "$machine_ms" -lt $((real_ms - 1000)) ] ||
    fail "machine time went on in the pause: $machine_ms ms of $real_ms ms"
echo "mute, pause ($machine_ms ms of $real_ms ms passed for the game) and screenshot as expected"
