#!/bin/bash
# The replay's viewer in the window with real key events, the sound taken
# from SDL's disk audio driver: the title tells the replay's time, its
# length and the speed; Pause stands the clock still and silences the
# sound, F7 steps one tick of the PC's timer at a time, F6 and F5 go faster
# and slower, muted but at x1, and F6 up to "max" runs the rest at once.
# Whatever the viewer did, the replay shows and sounds as the headless one:
# the same shots and sound log, the same keys recorded again. Escape ends
# it, also while paused.
#
# Usage: replay_viewer_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"
demo=$(realpath "$(dirname "$0")/../../tools/demo/sieg.txt")

title() { xdotool getwindowname "$window"; }
title_matches() { title | grep -q "$1"; }
wait_for_window_title() {
    retry 50 title_matches "$1" || fail "the title is '$(title)', not '$1'"
}
# The replay's time in the title, in hundredths of a second.
replay_time() {
    title | sed -n 's/^KELUMA - Wiedergabe \([0-9]*\):\([0-9][0-9]\)\.\([0-9][0-9]\) .*/\1 \2 \3/p' |
        awk '{ print ($1 * 60 + $2) * 100 + $3 }'
}
silent_since() { [ "$(loudest "$1" "$(audio_bytes)")" = 0.000000 ]; }

# The demo as a recording of this KELUMA, replayed and recorded headless.
mkdir "$work/headless"
cp "$sprites"/*.pic "$work/headless/"
(cd "$work/headless" && "$keluma" --headless --replay "$demo" --record "$work/demo.rec" \
    --capture "$work/headless/shots" >/dev/null 2>"$work/headless.err") ||
    fail "the headless replay failed: $(cat "$work/headless.err")"

mkdir "$work/home"
start_x_server
window_title='^KELUMA - Wiedergabe 0:0.\... / 6:35\.04 x1$'
start_game HOME="$work/home" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" \
    KELUMA_INPUT="$work/demo.rec" KELUMA_RECORD="$work/again.rec" KELUMA_CAPTURE="$work/shots"
focus_window

# Under the first instructions page, the melody plays.
at_least() { [ "$(replay_time)" -ge "$1" ]; }
retry 100 at_least 500 || fail "the replay does not get to 0:05 ($(title))"
heard_from=$(audio_bytes)
sleep 1
above "$(loudest "$heard_from" "$(audio_bytes)")" 0.05 || fail "no melody at x1"

xdotool key Pause
wait_for_window_title ' x1 - PAUSE$'
sleep 0.3
paused=$(replay_time)
paused_from=$(audio_bytes)
sleep 0.7
[ "$(replay_time)" = "$paused" ] || fail "the time went on in the pause: $(title)"
silent_since "$paused_from" || fail "the melody sounds in the pause"
# The first step goes to the next tick of the timer, which may lie within
# the hundredth that the title shows; each one after it is one tick
# (54.9 ms).
xdotool key F7
sleep 0.2
aligned=$(replay_time)
[ $((aligned - paused)) -ge 0 ] && [ $((aligned - paused)) -le 6 ] ||
    fail "the first step went from $paused to $aligned hundredths"
paused=$aligned
moved() { [ "$(replay_time)" -gt "$paused" ]; }
for step in 1 2 3; do
    xdotool key F7
    retry 20 moved || fail "step $step did not move the time: $(title)"
    sleep 0.2
    stepped=$(replay_time)
    [ $((stepped - paused)) -ge 5 ] && [ $((stepped - paused)) -le 6 ] ||
        fail "step $step went from $paused to $stepped hundredths"
    paused=$stepped
done
title_matches ' - PAUSE$' || fail "a step ended the pause: $(title)"

xdotool key Pause
wait_for_window_title ' x1$'
xdotool key F6
wait_for_window_title ' x2$'
sleep 0.3
fast_from=$(audio_bytes)
fast_at=$(replay_time)
fast_since=$(date +%s%N)
sleep 1
went=$(($(replay_time) - fast_at))
# The real time that passed meanwhile, in hundredths: a loaded machine
# sleeps longer than asked.
real=$((($(date +%s%N) - fast_since) / 10000000))
silent_since "$fast_from" || fail "the sound plays at x2"
[ "$((went * 100))" -ge "$((real * 150))" ] && [ "$((went * 100))" -le "$((real * 250))" ] ||
    fail "x2 went $went hundredths in $real"
xdotool key F5
wait_for_window_title ' x1$'
sleep 0.3
heard_from=$(audio_bytes)
sleep 1
above "$(loudest "$heard_from" "$(audio_bytes)")" 0.05 || fail "the melody does not come back at x1"

# The rest as fast as the machine can: far less than its six minutes.
xdotool key F6 F6 F6 F6
wait_for_window_title ' max$'
xdotool key F6
wait_for_game_end 30
expect_orderly_end

for capture in title instructions level finale highscore; do
    cmp -s "$work/headless/shots/$capture.png" "$work/shots/$capture.png" ||
        fail "another screen in $capture.png"
done
cmp -s "$work/headless/shots/sound.log" "$work/shots/sound.log" || fail "another sound log"
cmp -s "$work/demo.rec" "$work/again.rec" || fail "the replay typed otherwise"
# Escape ends a paused replay too.
start_game HOME="$work/home" SDL_AUDIODRIVER=dummy KELUMA_INPUT="$work/demo.rec"
focus_window
xdotool key Pause
wait_for_window_title ' - PAUSE$'
xdotool key Escape
wait_for_game_end
expect_orderly_end
echo "paused, stepped, faster and slower: the same screens, sound and keys as headless"
