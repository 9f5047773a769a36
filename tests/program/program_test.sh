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
# with those variables and the arguments in the array `arguments` (which
# it empties; script.txt holds $script), standard input $input and standard output
# $stdout (default: captured). Standard error must start with STDERR_START,
# be empty when that is, or be exactly that one line when $whole_line is set.
check() {
    local name=$1 want_code=$2 want_out=$3 want_err=$4
    shift 4
    local dir="$work/$name"
    mkdir -p "$dir"
    cp "$sprites"/*.pic "$dir/"
    printf '%s' "${script:-}" >"$dir/script.txt"
    (cd "$dir" && printf '%b' "${input:-}" |
        env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u KELUMA_VIDEO -u KELUMA_INPUT \
            -u KELUMA_CAPTURE "$@" "$keluma" ${arguments[@]+"${arguments[@]}"} \
            >"${stdout:-$dir/out}" 2>"$dir/err")
    local code=$?
    arguments=()
    local out=""
    [ -z "${stdout:-}" ] && out=$(cat "$dir/out")
    local err
    err=$(cat "$dir/err")
    local err_ok=yes
    if [ -n "${whole_line:-}" ]; then
        [ "$err" = "$want_err" ] || err_ok=
    elif [ -z "$want_err" ]; then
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

# Without a display: the start-up messages and the line that says what is
# missing, nothing of the libraries.
missing="keluma: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; without one, play KELUMA's browser version, or run input scripts with --headless"
whole_line=yes input='\n' check no_display 0 "$no_display" "$missing"

# Headless, the title, the name screen and the highscore screen, through to
# the farewell.
script=$'wait 100\nkey Enter\nwait 100\nkey Esc\nwait 100\nkey Enter\n' \
    check headless_run 0 "$farewell" "" KELUMA_VIDEO=headless KELUMA_INPUT=script.txt

# The terminal cannot be written: the farewell is a failed write.
script=$'wait 100\nkey Enter\nwait 100\nkey Esc\nwait 100\nkey Enter\n' stdout=/dev/full \
    check farewell_on_a_full_disk 101 "" "Runtime error 101: standard output: " \
    KELUMA_VIDEO=headless KELUMA_INPUT=script.txt

# Settings and scripts that cannot be used.
check unknown_video 64 "" "keluma: KELUMA_VIDEO=vga: unknown video backend" KELUMA_VIDEO=vga
script=$'key Enter\njump\n' \
    check bad_script_line 64 "" "script.txt:2: unknown command 'jump'" \
    KELUMA_VIDEO=headless KELUMA_INPUT=script.txt
check missing_script 2 "" "Runtime error 2: missing.txt: " \
    KELUMA_VIDEO=headless KELUMA_INPUT=missing.txt

# The script is used up while the game waits for a key.
script=$'wait 100\n' \
    check script_used_up 66 "" "script.txt: input script ended while the game waits for a key" KELUMA_VIDEO=headless KELUMA_INPUT=script.txt

# The command line: --help and --version answer and end, a wrong option or
# value is told in one line.
version=$(sed -n 's/^project(keluma VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
arguments=(--version); check version 0 "KELUMA $version" ""
help=$("$keluma" --help)
arguments=(--help); check help 0 "$help" ""
case "$help" in
"Usage: keluma [OPTION]..."*"KELUMA_VIDEO=headless"*"Exit status"*) echo "ok   help_text" ;;
*) echo "FAIL help_text: $help"; failures=$((failures + 1)) ;;
esac
arguments=(--help)
stdout=/dev/full check help_on_a_full_disk 101 "" "Runtime error 101: standard output: "
hint=" (keluma --help lists the options)"
whole_line=yes
arguments=(--fullscreen --bogus); check unknown_option 64 "" "keluma: unknown option --bogus$hint"
arguments=(--window-scale 0); check bad_window_scale 64 "" \
    "keluma: --window-scale 0: not a whole number from 1 to 8$hint"
arguments=(--replay); check missing_value 64 "" "keluma: --replay needs a value$hint"
check bad_mute_variable 64 "" "keluma: KELUMA_MUTE=on: neither 1 (on) nor 0 (off)" KELUMA_MUTE=on
# Headless runs refuse a bad window setting as the window does.
arguments=(--headless); check headless_bad_scale 64 "" \
    "keluma: KELUMA_WINDOW_SCALE=9: not a whole number from 1 to 8" KELUMA_WINDOW_SCALE=9
# A missing folder, or one on the way to a file, is error 3; none is made.
arguments=(--directory missing --headless); check missing_directory 3 "" \
    "Runtime error 3: missing: No such file or directory"
arguments=(--headless --replay gone/s.txt); check replay_in_missing_folder 3 "" \
    "Runtime error 3: gone/s.txt: no folder gone"
arguments=(--headless --capture gone/shots); check capture_in_missing_folder 3 "" \
    "Runtime error 3: gone/shots: No such file or directory"
for run in replay_in_missing_folder capture_in_missing_folder; do
    if [ -e "$work/$run/gone" ]; then
        echo "FAIL $run: the missing folder was made"
        failures=$((failures + 1))
    fi
done
# A broken settings file is told in one line, and the game goes on.
mkdir -p "$work/config/keluma"
printf 'fullscreen=1\nsound=0\n' >"$work/config/keluma/keluma.conf"
whole_line=
input='\n' check broken_settings 0 "$no_display" \
    "keluma: $work/config/keluma/keluma.conf: line 2: unknown setting 'sound' (fullscreen, mute); the file is ignored
$missing" XDG_CONFIG_HOME="$work/config"

# Each option does what its variable does, and wins beside it: the same
# headless run gives the same shots, sound and recording. --replay is a
# replay: it leaves the highscore file alone (here it makes none) and
# writes the list it ends with into the captures, the list that
# KELUMA_INPUT, played as a player's keys, leaves in the game's directory.
script=$'wait 100\ntype Mops\nkey Enter\nwait 100\nkey n\nwait 2500\nkey Right Right\nwait 300\nshot field\nkey Esc\nwait 100\nshot scores\nkey Enter\n'
script="$script" check by_variables 0 "$farewell" "" KELUMA_VIDEO=headless \
    KELUMA_INPUT=script.txt KELUMA_CAPTURE=shots KELUMA_RECORD=game.rec
by_options=(--headless --replay script.txt --capture shots --record game.rec)
arguments=("${by_options[@]}")
script="$script" check by_options 0 "$farewell" ""
arguments=("${by_options[@]}")
script="$script" check beside_variables 0 "$farewell" "" KELUMA_VIDEO=vga \
    KELUMA_INPUT=missing.txt KELUMA_CAPTURE=elsewhere KELUMA_RECORD=elsewhere.rec
# The game's files in another directory, the paths counting from the start:
# the highscore file goes there, the rest beside the script.
mkdir -p "$work/in_directory/files"
cp "$sprites"/*.pic "$work/in_directory/files/"
arguments=(--headless --directory files)
script="$script" check in_directory 0 "$farewell" "" KELUMA_INPUT=script.txt \
    KELUMA_CAPTURE=shots KELUMA_RECORD=game.rec
[ -e "$work/in_directory/KELUMA.dat" ] && {
    echo "FAIL in_directory: the highscore file beside the script"
    failures=$((failures + 1))
}
mv "$work/in_directory/files/KELUMA.dat" "$work/in_directory/"
for run in by_options beside_variables in_directory; do
    same=yes
    for file in shots/field.png shots/scores.png shots/sound.log shots/sound.wav game.rec; do
        cmp -s "$work/by_variables/$file" "$work/$run/$file" || { same=; echo "  $file differs"; }
    done
    list=KELUMA.dat
    [ "$run" = in_directory ] || list=shots/KELUMA.dat
    cmp -s "$work/by_variables/KELUMA.dat" "$work/$run/$list" || { same=; echo "  $list differs"; }
    [ -e "$work/$run/elsewhere" ] || [ -e "$work/$run/elsewhere.rec" ] && same=
    [ "$run" != in_directory ] && [ -e "$work/$run/KELUMA.dat" ] && {
        same=
        echo "  the replay made a highscore file"
    }
    if [ -n "$same" ]; then
        echo "ok   same_run_$run"
    else
        echo "FAIL same_run_$run: not the run of the variables"
        failures=$((failures + 1))
    fi
done

# A headless replay leaves a list that is there byte for byte as it was.
mkdir -p "$work/replay_keeps_list"
cp "$work/by_variables/KELUMA.dat" "$work/replay_keeps_list/"
arguments=(--headless --replay script.txt --capture shots)
script="$script" check replay_keeps_list 0 "$farewell" ""
cmp -s "$work/by_variables/KELUMA.dat" "$work/replay_keeps_list/KELUMA.dat" || {
    echo "FAIL replay_keeps_list: the replay changed the highscore file"
    failures=$((failures + 1))
}
cmp -s "$work/by_variables/KELUMA.dat" "$work/replay_keeps_list/shots/KELUMA.dat" && {
    echo "FAIL replay_keeps_list: the captured list lacks the replay's score"
    failures=$((failures + 1))
}

# --verify replays a recording at once and tells what it reaches, in one
# line or as JSON, leaving the highscore file in the directory alone; a
# recording cut short tells how far it got and ends with 66; a newer
# format or a broken line is refused with 64 and nothing on standard output.
demo=$(realpath "$(dirname "$0")/../../tools/demo/sieg.txt")
whole_line=yes
for form in text json; do
    mkdir -p "$work/verify_$form"
    cp "$work/by_variables/KELUMA.dat" "$work/verify_$form/"
    arguments=(--verify "$demo")
    want='Mops: 2459 points, level 9 (won), 6:35.04'
    if [ "$form" = json ]; then
        arguments+=(--json)
        want='{"name":"Mops","score":2459,"level":9,"won":true,"length_ms":395042,"format":1,"recorded_by":null,"exit_code":0}'
    fi
    # The variables play no part in it.
    check "verify_$form" 0 "$want" "" KELUMA_VIDEO=vga KELUMA_INPUT=missing.txt \
        KELUMA_RECORD=elsewhere.rec KELUMA_CAPTURE=elsewhere
    [ -e "$work/verify_$form/elsewhere" ] || [ -e "$work/verify_$form/elsewhere.rec" ] && {
        echo "FAIL verify_$form: a variable was followed"
        failures=$((failures + 1))
    }
    cmp -s "$work/by_variables/KELUMA.dat" "$work/verify_$form/KELUMA.dat" || {
        echo "FAIL verify_$form: the highscore file changed"
        failures=$((failures + 1))
    }
done
# A game recorded in the window, keys pressed and held at a player's pace
# on level 1 until no power reserve was left.
arguments=(--verify "$(dirname "$(realpath "$0")")/level_1_game.txt")
check verify_played 0 "Anna: 0 points, level 1, 3:44.44" ""
script=$'wait 100\ntype Rex\nkey Enter\nwait 100\nkey n\nwait 3000\n'
arguments=(--verify script.txt)
check verify_cut_short 66 "Rex: 0 points, level 1, 0:03.20" \
    "script.txt: input script ended while the game waits for a key"
[ -e "$work/verify_cut_short/KELUMA.dat" ] && {
    echo "FAIL verify_cut_short: a highscore file was made"
    failures=$((failures + 1))
}
script=$'recording 3 KELUMA 2.0.0\nstart 10:00:00.00\nwait 100\n'
arguments=(--verify script.txt)
check verify_newer_format 64 "" \
    "script.txt:1: a recording of format 3 by KELUMA 2.0.0, newer than KELUMA $version reads (formats 1 to 2)"
script=$'recording 2 KELUMA 1.0.0\nwait 100\nkey Enter\nwai'
arguments=(--verify script.txt)
check verify_broken 64 "" \
    "script.txt:4: unknown command 'wai' (recording, start, wait, key, type, shot, close)"
arguments=(--json); check json_alone 64 "" "keluma: --json requires --verify$hint"
arguments=(--verify a.txt --record b.txt); check verify_recorded 64 "" \
    "keluma: --record excludes --verify$hint"
whole_line=

[ "$failures" -eq 0 ]
