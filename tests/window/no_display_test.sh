#!/bin/bash
# Without a display: the original's words, "Leider nur für EGA/VGA
# vorgesehen! Sorry...", and then the bell line on the terminal, beside a
# line of KELUMA's own on standard error that names the display it looked
# for and how to play without one; exit code 0, for each of: DISPLAY and
# WAYLAND_DISPLAY unset, a display where no X server runs, and an X server
# that refuses the game (it lacks the server's key). With standard input no
# terminal (a pipe that is held open and never written), the game does not
# wait for Return; with a terminal (a pseudo-terminal of script(1)) it waits
# in its read until Return is typed.
#
# Usage: no_display_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

command -v script >/dev/null || fail "script is not installed"
prepare_game_directory

# An X server that lets in only those who hold its key.
: >"$work/no-key"
xauth -f "$work/server-key" add :0 . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" ||
    fail "no key for the X server"
Xvfb -displayfd 3 -auth "$work/server-key" -screen 0 640x480x24 -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.log" &
xvfb_pid=$!
retry 100 grep -q '^[0-9][0-9]*$' "$work/display" || fail "Xvfb did not start"
refusing=":$(cat "$work/display")"
# A display number with no server.
unused=99
while [ -e "/tmp/.X11-unix/X$unused" ] || [ -e "/tmp/.X$unused-lock" ]; do
    unused=$((unused + 1))
done

original='Leider nur für EGA/VGA vorgesehen! Sorry...'
bell=$'\aBitte den BGI-Treiber ins Verzeichnis Kopieren...\n\r'
without="; without one, play KELUMA's browser version, or run input scripts with --headless"
# The environment given | KELUMA's line
cases=(
    "|neither DISPLAY nor WAYLAND_DISPLAY is set"
    "DISPLAY=:$unused|the X server DISPLAY=:$unused refused the connection or is not running"
    "DISPLAY=$refusing XAUTHORITY=$work/no-key|the X server DISPLAY=$refusing refused the connection or is not running"
)
# The game with the variables given alone of the display's.
cat >"$work/run" <<EOF
#!/bin/sh
exec env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY -u SDL_VIDEODRIVER -u KELUMA_VIDEO "\$@" \
    "$keluma"
EOF
chmod +x "$work/run"

# Whether the game under the process PARENT is blocked reading standard input.
reads_standard_input() {
    local child
    for child in $(pgrep -P "$1"); do
        if [ "$(cat "/proc/$child/comm")" = keluma ]; then
            [ "$(cut -d ' ' -f 1,2 "/proc/$child/syscall" 2>/dev/null)" = "0 0x0" ] && return 0
        elif reads_standard_input "$child"; then
            return 0
        fi
    done
    return 1
}

for case in "${cases[@]}"; do
    variables=${case%%|*}
    line="keluma: no display: ${case#*|}$without"

    # Standard input a pipe that is held open: no wait.
    mkfifo "$work/input"
    exec 4<>"$work/input"
    (cd "$work/game" && exec "$work/run" $variables <"$work/input" >"$work/game.out" \
        2>"$work/game.err") &
    game_pid=$!
    wait_for_game_end 10
    exec 4>&-
    rm "$work/input"
    [ "$status" -eq 0 ] || fail "'$variables': exit code $status"
    [ "$(cat "$work/game.out")" = "$original"$'\n'"$bell" ] ||
        fail "'$variables': the terminal shows: $(cat "$work/game.out")"
    [ "$(cat "$work/game.err")" = "$line" ] ||
        fail "'$variables': standard error says: $(cat "$work/game.err")"

    # A terminal: the game waits in its read of standard input for Return.
    mkfifo "$work/typed"
    exec 5<>"$work/typed"
    (cd "$work/game" && exec script -qfec "$work/run $variables" /dev/null <"$work/typed" \
        >"$work/game.out" 2>&1) &
    game_pid=$!
    retry 100 reads_standard_input "$game_pid" ||
        fail "'$variables': the game does not wait for Return on a terminal"
    grep -q 'Bitte den BGI' "$work/game.out" && fail "'$variables': it went on without Return"
    printf '\r' >&5
    wait_for_game_end 10
    exec 5>&-
    rm "$work/typed"
    [ "$status" -eq 0 ] || fail "'$variables': exit code $status on a terminal"
    for shown in "$original" "$line" 'Bitte den BGI-Treiber ins Verzeichnis Kopieren...'; do
        grep -qF -- "$shown" "$work/game.out" ||
            fail "'$variables': the terminal lacks '$shown': $(cat "$work/game.out")"
    done
    echo "'$variables': $line"
done
