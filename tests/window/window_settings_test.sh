#!/bin/bash
# Full screen and mute, kept between runs in the settings file, under a
# window manager (the sound taken from SDL's disk audio driver): the window's scale from the command line; Alt+Enter and
# Ctrl+F8 switch and are written to ~/.config/keluma/keluma.conf; the next
# run starts with them; a variable and an option override them for one run
# and leave the file as it was.
#
# Usage: window_settings_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

settings="$work/home/.config/keluma/keluma.conf"
SCREEN="1024x768"

window_size() { xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p'; }
size_is() { [ "$(window_size)" = "$1" ]; }
size_is_not() { ! size_is "$1"; }
wait_for_size() { retry 50 size_is "$1" || fail "the window is $(window_size), not $1 ($2)"; }
title_is() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }
wait_for_title_text() {
    retry 50 title_is "$1" || fail "the title is '$(xdotool getwindowname "$window")', not '$1'"
}
settings_are() { [ "$(grep -v '^#' "$settings" 2>/dev/null | tr '\n' ' ')" = "$1" ]; }
wait_for_settings() {
    retry 50 settings_are "$1" || fail "the settings file holds '$(cat "$settings" 2>/dev/null)'"
}
end_game() {
    kill -TERM "$game_pid"
    wait_for_game_end
    expect_orderly_end
}

mkdir "$work/home"
start_x_server
start_window_manager

# No settings yet: a window of the size asked for; the keys switch and the
# file keeps what they switched.
game_options=(--window-scale 1)
start_game HOME="$work/home" SDL_AUDIODRIVER=dummy
wait_for_size 640x480 "--window-scale 1"
[ -e "$settings" ] && fail "a settings file before any key"
focus_window
xdotool key alt+Return
wait_for_size "$SCREEN" "full screen after Alt+Enter"
wait_for_settings 'fullscreen=1 '
xdotool key ctrl+F8
wait_for_title_text 'KELUMA - Ton aus'
wait_for_settings 'fullscreen=1 mute=1 '
end_game

# Kept: the next run starts in full screen, muted: the melody under the
# instructions stays silent.
game_options=()
window_title='^KELUMA - Ton aus$' start_game HOME="$work/home" SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$audio"
wait_for_size "$SCREEN" "full screen kept"
wait_for_title
give_name
xdotool key j
wait_for_colour "$RED" 40 70 528 70 "instructions page"
sleep 1
[ "$(loudest 0 "$(audio_bytes)")" = 0.000000 ] || fail "the melody sounds, muted as kept"

# Switched back, and kept so.
focus_window
xdotool key alt+Return
retry 50 size_is_not "$SCREEN" || fail "full screen did not end"
wait_for_settings 'fullscreen=0 mute=1 '
end_game

# Overridden for one run by a variable and an option, the file untouched.
game_options=(--no-mute)
start_game HOME="$work/home" SDL_AUDIODRIVER=dummy KELUMA_FULLSCREEN=1
wait_for_size "$SCREEN" "KELUMA_FULLSCREEN=1"
title_is KELUMA || fail "muted in spite of --no-mute"
end_game
settings_are 'fullscreen=0 mute=1 ' || fail "the settings file changed: $(cat "$settings")"
echo "full screen and mute kept, and overridden for one run"
