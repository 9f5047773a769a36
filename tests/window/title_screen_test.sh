#!/bin/bash
# The SDL build of the game in a real X server: its window shows the title
# screen with the waiting text while a sprite file is slow to come (a pipe
# whose other end is held from the start and written only once the window is
# checked), the text goes once the sprites are there, and real key events lead
# past the name screen (Return for the name, Escape at the question) and
# through the highscore screen to the farewell on the terminal. Closed while
# it waits on such a pipe, the window ends the game in order.
#
# Usage: title_screen_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

start_x_server
prepare_game_directory

# mops.pic as a pipe whose other end is held open, in the background; it is
# written once the file "$work/write" is there.
hold_sprite_pipe() {
    rm -f "$work/game/mops.pic" "$work/holding" "$work/write"
    mkfifo "$work/game/mops.pic"
    (
        exec 3<>"$work/game/mops.pic"
        : >"$work/holding"
        until [ -e "$work/write" ]; do sleep 0.05; done
        cat "$sprites/mops.pic" >&3
    ) &
    holder=$!
    until [ -e "$work/holding" ]; do sleep 0.05; done
}

hold_sprite_pipe
start_game
wait_for_title
above "$(waiting_text_share "$work/title.png")" 0.1 ||
    fail "no waiting text while the sprites load ($title_found)"

: >"$work/write"
wait "$holder"
wait_for_colour_gone "$YELLOW" 200 250 232 8 "waiting text"
title_shown || fail "the title went with the waiting text ($title_found)"

# Keys go to the focused window, as typed on the keyboard.
give_name
xdotool key Escape

# The highscore screen replaces the title.
wait_for_colour_gone "$GREEN" 180 116 272 16 "title after Escape"

xdotool key Return
wait_for_game_end
expect_orderly_end

# The window stays served while the game waits on the pipe: a close ends it.
hold_sprite_pipe
start_game
wait_for_title
kill -TERM "$game_pid"
wait_for_game_end 5
expect_orderly_end
: >"$work/write"
wait "$holder"
echo "title and waiting text shown while the sprites load ($title_found); keys, the close and the end as expected"
