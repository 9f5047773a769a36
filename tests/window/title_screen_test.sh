#!/bin/bash
# The SDL build of the game in a real X server: its window shows the title
# screen, real key events lead past it and through the highscore screen to
# the farewell on the terminal.
#
# Usage: title_screen_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u

keluma=$1
sprites=$2
work=$(mktemp -d)
xvfb_pid=
game_pid=

cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in game.err game.out xvfb.log; do
        [ -s "$work/$log" ] && { echo "--- $log" >&2; cat "$work/$log" >&2; }
    done
    exit 1
}

for tool in Xvfb xdotool import /usr/bin/convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# A private X server on a free display.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
    sleep 0.05
done
grep -q '^[0-9][0-9]*$' "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# The game in a working directory with its sprite files; the software
# renderer keeps it light (no OpenGL emulated on the CPU).
mkdir "$work/game"
cp "$sprites"/*.pic "$work/game/" || fail "no sprite files in $sprites"
(cd "$work/game" && SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    exec "$keluma" >"$work/game.out" 2>"$work/game.err" </dev/null) &
game_pid=$!

window=$(timeout 15 xdotool search --sync --name '^KELUMA$' | head -n 1)
[ -n "$window" ] || fail "no window named KELUMA"

# Share (0..1) of the pixels close to COLOUR within the rectangle X Y W H
# of the 640 x 350 screen, as it shows in the screenshot SHOT: at 4:3,
# centred in the window.
share_of() {
    local shot=$1 colour=$2 x=$3 y=$4 w=$5 h=$6 width height
    read -r width height < <(/usr/bin/convert "$shot" -format '%w %h\n' info:)
    local shown_w=$width shown_h=$((width * 3 / 4))
    if [ "$shown_h" -gt "$height" ]; then
        shown_h=$height
        shown_w=$((height * 4 / 3))
    fi
    local left=$(((width - shown_w) / 2 + x * shown_w / 640))
    local top=$(((height - shown_h) / 2 + y * shown_h / 350))
    /usr/bin/convert "$shot" -crop "$((w * shown_w / 640))x$((h * shown_h / 350))+$left+$top" \
        +repage -fuzz 15% -fill white -opaque "$colour" -fill black +opaque white \
        -colorspace gray -format '%[fx:mean]\n' info:
}

above() { awk -v v="$1" -v limit="$2" 'BEGIN { exit !(v > limit) }'; }
below() { awk -v v="$1" -v limit="$2" 'BEGIN { exit !(v < limit) }'; }

green='#00AA00'
yellow='#FFFF55'

# The title: "** K E L U M A **" in green at (180, 116), size 2, and the
# yellow line "Für EGA/VGA-Farbkarten 640 x 350" at (60, 160); nothing of
# either colour lower down.
title_shown() {
    import -window "$window" "$work/title.png" 2>/dev/null || return 1
    title_green=$(share_of "$work/title.png" "$green" 180 116 272 16)
    line_yellow=$(share_of "$work/title.png" "$yellow" 60 160 512 16)
    line_green=$(share_of "$work/title.png" "$green" 60 160 512 16)
    bottom_yellow=$(share_of "$work/title.png" "$yellow" 0 280 640 60)
    above "$title_green" 0.1 && above "$line_yellow" 0.1 && below "$line_green" 0.01 &&
        below "$bottom_yellow" 0.01
}

for _ in $(seq 50); do
    title_shown && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended early"
    sleep 0.1
done
title_shown || fail "no title in the window (green $title_green, yellow $line_yellow," \
    "green in the yellow line $line_green, yellow below $bottom_yellow)"

# Keys go to the focused window, as typed on the keyboard.
xdotool windowfocus --sync "$window" || fail "cannot focus the window"
xdotool key a

# The highscore screen replaces the title.
for _ in $(seq 50); do
    import -window "$window" "$work/scores.png" 2>/dev/null &&
        below "$(share_of "$work/scores.png" "$green" 180 116 272 16)" 0.01 && break
    sleep 0.1
done
below "$(share_of "$work/scores.png" "$green" 180 116 272 16)" 0.01 ||
    fail "the title stayed after a key"

xdotool key Return
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after Return"
wait "$game_pid"
status=$?
game_pid=

[ "$status" -eq 0 ] || fail "exit code $status"
grep -q 'Vielen Dank für Ihr Interesse\.\.\.' "$work/game.out" || fail "no farewell on the terminal"
[ "$(grep -c . "$work/game.out")" -ge 2 ] || fail "fewer than two farewell lines"
echo "title shown (green $title_green, yellow $line_yellow), keys and exit as expected"
