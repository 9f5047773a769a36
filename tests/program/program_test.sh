#!/bin/bash
# The program as a user starts it: each case runs the game in a fresh
# directory with the sprite files and checks its exit code, its terminal
# and its standard error.
#
# Usage: program_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

farewell='KELUMA - Idee, Programm und Grafik: das KELUMA-Team, 2026
Vielen Dank für Ihr Interesse...'
no_display=$'Leider nur für EGA/VGA vorgesehen! Sorry...\n\aBitte den BGI-Treiber ins Verzeichnis Kopieren...\n\r'

# check NAME EXIT_CODE STDOUT STDERR_START [VARIABLE=VALUE...]: runs the game
# with those variables (script.txt holds $script), standard input $input and
# standard output $stdout (default: captured). Standard error must start
# with STDERR_START, or be empty when that is.
check() {
    local name=$1 want_code=$2 want_out=$3 want_err=$4
    shift 4
    local dir="$work/$name"
    mkdir -p "$dir"
    cp "$sprites"/*.pic "$dir/"
    printf '%s' "${script:-}" >"$dir/script.txt"
    (cd "$dir" && printf '%b' "${input:-}" |
        env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u KELUMA_VIDEO -u KELUMA_INPUT \
            -u KELUMA_CAPTURE "$@" "$keluma" >"${stdout:-$dir/out}" 2>"$dir/err")
    local code=$?
    local out=""
    [ -z "${stdout:-}" ] && out=$(cat "$dir/out")
    local err
    err=$(cat "$dir/err")
    local err_ok=yes
    if [ -z "$want_err" ]; then
        [ -z "$err" ] || err_ok=
    else
        [ "${err#"$want_err"}" != "$err" ] || err_ok=
    fi
    if [ "$code" -ne "$want_code" ] || [ "$out" != "$want_out" ] || [ -z "$err_ok" ]; then
        echo "FAIL $name: exit $code (want $want_code)"
        echo "--- stdout"; printf '%s\n' "$out"
        echo "--- stderr"; printf '%s\n' "$err"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

# Without a display: the start-up messages alone, nothing of the libraries.
input='\n' check no_display 0 "$no_display" ""

# Headless, the title, the name screen and the highscore screen, through to
# the farewell.
script=$'wait 100\nkey Enter\nwait 100\nkey Esc\nwait 100\nkey Enter\n' \
    check headless_run 0 "$farewell" "" KELUMA_VIDEO=headless KELUMA_INPUT=script.txt

# The terminal cannot be written: the farewell is a failed write.
script=$'wait 100\nkey Enter\nwait 100\nkey Esc\nwait 100\nkey Enter\n' stdout=/dev/full \
    check farewell_on_a_full_disk 101 "" "Runtime error 101: standard output: " \
    KELUMA_VIDEO=headless KELUMA_INPUT=script.txt

# Settings and scripts that cannot be used.
check unknown_video 64 "" "KELUMA_VIDEO=vga: unknown video backend" KELUMA_VIDEO=vga
script=$'key Enter\njump\n' \
    check bad_script_line 64 "" "script.txt:2: unknown command 'jump'" \
    KELUMA_VIDEO=headless KELUMA_INPUT=script.txt
check missing_script 2 "" "Runtime error 2: missing.txt: " \
    KELUMA_VIDEO=headless KELUMA_INPUT=missing.txt

# The script is used up while the game waits for a key.
script=$'wait 100\n' \
    check script_used_up 66 "" "input script ended" KELUMA_VIDEO=headless KELUMA_INPUT=script.txt

[ "$failures" -eq 0 ]
