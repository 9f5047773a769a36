#!/bin/bash
# A game played in the window with real key events and recorded
# (KELUMA_RECORD) replays headless to the same end: the same highscore file,
# the same sound and the same screens in the shots that F12 took with the
# score after a few steps and at the end.
# The recording holds the game's keys alone, not the window's. Replayed in
# the window (KELUMA_INPUT), it types the same and saves nothing; Escape
# ends such a replay. A game ended by closing the window has the close as
# its recording's last line, and its headless replay ends there too.
#
# Usage: window_replay_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

mkdir -p "$work/home/.config" "$work/home/Bilder"
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$work/home/.config/user-dirs.dirs"

title_is() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }
title_is_not() { ! title_is "$1"; }

# F12, and the picture named in the title: 1280 x 960 in the pictures
# folder. Its name without .png goes to the variable NAME.
screenshot_by_f12() {
    local title
    xdotool key F12
    retry 50 title_is_not KELUMA
    title=$(xdotool getwindowname "$window")
    [[ "$title" =~ ^"KELUMA - Bild $work/home/Bilder/"(keluma-[0-9-]*)\.png$ ]] ||
        fail "the title does not name the screenshot: $title"
    printf -v "$1" '%s' "${BASH_REMATCH[1]}"
    [ "$(/usr/bin/convert "$work/home/Bilder/${!1}.png" -format '%w %h' info:)" = "1280 960" ] ||
        fail "the screenshot is not the screen at 4:3"
    # The title says it until it goes back, some seconds later.
    retry 50 title_is KELUMA || fail "the title kept the screenshot's name"
}

start_x_server
start_game HOME="$work/home" KELUMA_RECORD="$work/game.rec" KELUMA_CAPTURE="$work/played"
wait_for_title
xdotool windowfocus --sync "$window" || fail "cannot focus the window"
xdotool type --delay 40 'Mops'
give_name
xdotool key n
wait_for_playfield
# Five steps to the right take the first flower.
xdotool key --delay 300 Right Right Right Right Right
sleep 0.5
screenshot_by_f12 played
xdotool key Escape
wait_for_colour_gone "$GREEN" 77 228 280 40 "field after Escape"
screenshot_by_f12 scores
xdotool key Return
wait_for_game_end
expect_orderly_end

[ "$(sed -n 's/^key //p' "$work/game.rec" | tr '\n' ' ')" = 'M o p s Enter n Right Right Right Right Right Esc Enter ' ] ||
    fail "other keys than the game's recorded: $(grep '^key' "$work/game.rec" | tr '\n' ' ')"
[ "$(sed -n 's/^shot //p' "$work/game.rec" | tr '\n' ' ')" = "$played $scores " ] ||
    fail "not the two shots in the recording"
for shot in "$played" "$scores"; do
    [ -s "$work/played/$shot.png" ] || fail "no capture $shot.png"
done

# The recording replayed in the window at its own pace: the player's keys
# do nothing, the highscore file stays as it was, and what is typed is what
# was recorded.
cp "$work/game/KELUMA.dat" "$work/before.dat"
window_title='^KELUMA - Wiedergabe '
start_game KELUMA_INPUT="$work/game.rec" KELUMA_RECORD="$work/demo.rec"
xdotool windowfocus --sync "$window" || fail "cannot focus the window"
xdotool type --delay 40 'xy'
xdotool key Return
wait_for_game_end 60
expect_orderly_end
cmp -s "$work/game/KELUMA.dat" "$work/before.dat" || fail "the replay in the window saved scores"
cmp -s "$work/game.rec" "$work/demo.rec" || fail "the replay in the window typed otherwise"

# Escape ends a replay in the window, and the program with it, long before
# the script would.
printf 'wait 600000\ntype Mops\nkey Enter\n' >"$work/slow.script"
start_game KELUMA_INPUT="$work/slow.script"
wait_for_title
xdotool windowfocus --sync "$window" || fail "cannot focus the window"
xdotool key Escape
wait_for_game_end
expect_orderly_end
cmp -s "$work/game/KELUMA.dat" "$work/before.dat" || fail "the ended replay saved scores"
window_title=

# The same game headless, in a directory as the window's was at its start.
mkdir "$work/again"
cp "$sprites"/*.pic "$work/again/"
(cd "$work/again" && KELUMA_VIDEO=headless KELUMA_INPUT="$work/game.rec" \
    KELUMA_CAPTURE="$work/replayed" "$keluma" >"$work/again.out" 2>"$work/again.err" </dev/null) ||
    fail "the replay ended with $?: $(cat "$work/again.err")"
cmp -s "$work/game/KELUMA.dat" "$work/again/KELUMA.dat" || fail "another highscore file"
cmp -s "$work/played/sound.log" "$work/replayed/sound.log" || fail "another sound"
cmp -s "$work/played/sound.wav" "$work/replayed/sound.wav" || fail "another sound file"
for shot in "$played" "$scores"; do
    [ "$(/usr/bin/compare -metric AE "$work/played/$shot.png" "$work/replayed/$shot.png" null: 2>&1)" = 0 ] ||
        fail "another screen in $shot"
done
cmp -s "$work/game.out" "$work/again.out" || fail "another farewell"

# A game that the window's close ends, in a directory of its own.
mkdir "$work/closing"
cp "$sprites"/*.pic "$work/closing/"
cp -r "$work/closing" "$work/closing-again"
(cd "$work/closing" && exec env SDL_RENDER_DRIVER=software KELUMA_RECORD="$work/closed.rec"     KELUMA_CAPTURE="$work/closed" "$keluma" >"$work/closed.out" 2>"$work/closed.err" </dev/null) &
game_pid=$!
window=$(timeout 15 xdotool search --sync --name '^KELUMA$' | head -n 1)
[ -n "$window" ] || fail "no window named KELUMA"
wait_for_title
xdotool type --delay 40 'Rex'
give_name
xdotool key n
wait_for_playfield
xdotool key --delay 300 Right Right Right Right Right
sleep 0.5
kill -TERM "$game_pid"
wait_for_game_end
[ "$status" -eq 0 ] || fail "the closed game ended with $status"
[ "$(tail -n 1 "$work/closed.rec")" = close ] || fail "the recording does not end in the close"
(cd "$work/closing-again" && KELUMA_VIDEO=headless KELUMA_INPUT="$work/closed.rec"     KELUMA_CAPTURE="$work/closed-again" "$keluma" >"$work/closed-again.out"     2>"$work/closed-again.err" </dev/null) ||
    fail "the replay of the closed game ended with $?: $(cat "$work/closed-again.err")"
cmp -s "$work/closing/KELUMA.dat" "$work/closing-again/KELUMA.dat" || fail "another highscore file"
cmp -s "$work/closed/sound.log" "$work/closed-again/sound.log" || fail "another sound"
cmp -s "$work/closed.out" "$work/closed-again.out" || fail "another farewell"
echo "played in the window, recorded and replayed headless to the same end, also when closed"
