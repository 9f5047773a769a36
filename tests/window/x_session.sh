# Shared by the real-window tests (sourced): a private X server, the SDL
# build of the game in a working directory with its sprite files, and
# screenshots of its window.
#
# The sourcing script sets `keluma` and `sprites` (absolute paths) first.

work=$(mktemp -d)
xvfb_pid=
wm_pid=
game_pid=
window=

cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/ 2>/dev/null
    for log in game.err game.out xvfb.log; do
        [ -s "$work/$log" ] && { echo "--- $log" >&2; cat "$work/$log" >&2; }
    done
    exit 1
}

for tool in Xvfb xdotool import /usr/bin/convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# Runs COMMAND every 0.1 s, up to TRIES times, until it succeeds; fails the
# test when the game ends meanwhile, and returns 1 when COMMAND never succeeds.
retry() {
    local tries=$1
    shift
    for _ in $(seq "$tries"); do
        "$@" && return
        [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null && fail "the game ended early"
        sleep 0.1
    done
    return 1
}

# Xvfb on a free display, 24 bits deep unless DEPTH is given; DISPLAY
# points to it.
start_x_server() {
    local depth=${1:-24}
    Xvfb -displayfd 3 -screen 0 "1024x768x$depth" -nolisten tcp 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
        sleep 0.05
    done
    grep -q '^[0-9][0-9]*$' "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$work/display")"
}

# openbox on that display, as a player's desktop has a window manager,
# until it has started up: it runs its start-up command once it manages
# the windows.
start_window_manager() {
    command -v openbox >/dev/null || fail "openbox is not installed"
    openbox --sm-disable --startup "touch $work/wm.ready" >"$work/wm.log" 2>&1 &
    wm_pid=$!
    wm_ready() { [ -e "$work/wm.ready" ]; }
    retry 100 wm_ready || fail "openbox did not start"
}

# The game's directory, $work/game, with the sprite files.
prepare_game_directory() {
    mkdir "$work/game"
    cp "$sprites"/*.pic "$work/game/" || fail "no sprite files in $sprites"
}

# The game in its directory (prepared if it is not yet), until its window is
# there; `window` is its id. The renderer and the audio device are the
# game's own choice. Variables given as arguments (NAME=VALUE) go to the
# game, and the options in the array `game_options`; the window's title is
# to match $window_title ('^KELUMA$' unless given).
start_game() {
    [ -d "$work/game" ] || prepare_game_directory
    (cd "$work/game" && exec env "$@" \
        "$keluma" ${game_options[@]+"${game_options[@]}"} \
        >"$work/game.out" 2>"$work/game.err" </dev/null) &
    game_pid=$!
    window=$(timeout 15 xdotool search --sync --name "${window_title:-^KELUMA$}" | head -n 1)
    [ -n "$window" ] || fail "no window named KELUMA"
}

# Waits up to SECONDS (10 unless given) for the game to end; `status` is
# its exit code.
wait_for_game_end() {
    for _ in $(seq $((${1:-10} * 10))); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end"
    wait "$game_pid"
    status=$?
    game_pid=
}

# The farewell of every orderly end on the terminal and nothing else there,
# nothing on standard error, and exit code 0.
expect_orderly_end() {
    [ "$status" -eq 0 ] || fail "exit code $status"
    printf '%s\n' 'KELUMA - Idee, Programm und Grafik: das KELUMA-Team, 2026' \
        'Vielen Dank für Ihr Interesse...' | cmp -s - "$work/game.out" ||
        fail "the terminal shows other than the farewell"
    [ -s "$work/game.err" ] && fail "standard error is not empty"
    return 0
}

# The sound as SDL's disk audio driver writes it, with SDL_AUDIODRIVER=disk
# SDL_DISKAUDIOFILE="$audio" given to the game: 48 kHz mono float samples,
# 4 bytes each.
audio="$work/audio.raw"
RATE_BYTES=192000

# The loudest sample in the audio file between byte FROM and byte TO.
loudest() {
    od -An -v -f -j "$1" -N "$(($2 - $1))" "$audio" |
        awk '{ for (i = 1; i <= NF; ++i) { v = $i < 0 ? -$i : $i; if (v > m) m = v } }
             END { printf "%.6f\n", m }'
}
audio_bytes() { stat -c %s "$audio"; }

# Writes a screenshot of the window to FILE.
screenshot() { import -window "$window" "$1" 2>/dev/null; }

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

GREEN='#00AA00'
YELLOW='#FFFF55'
LIGHT_GREY='#AAAAAA'
RED='#AA0000'
BROWN='#AA5500'

# The title: "** K E L U M A **" in green at (180, 116), size 2, and the
# yellow line "Für EGA/VGA-Farbkarten 640 x 350" at (60, 160); nothing of
# either colour lower down inside the flower frame. Leaves the shares it
# found in `title_found`.
title_shown() {
    screenshot "$work/title.png" || return 1
    local title_green line_yellow line_green bottom_yellow
    title_green=$(share_of "$work/title.png" "$GREEN" 180 116 272 16)
    line_yellow=$(share_of "$work/title.png" "$YELLOW" 60 160 512 16)
    line_green=$(share_of "$work/title.png" "$GREEN" 60 160 512 16)
    bottom_yellow=$(share_of "$work/title.png" "$YELLOW" 40 280 560 35)
    title_found="green title $title_green, yellow line $line_yellow, green in that line"
    title_found+=" $line_green, yellow below $bottom_yellow"
    above "$title_green" 0.1 && above "$line_yellow" 0.1 && below "$line_green" 0.01 &&
        below "$bottom_yellow" 0.01
}

# The share of the waiting text "Bitte einen Moment Geduld... " in yellow at
# (200, 250), in the screenshot SHOT.
waiting_text_share() { share_of "$1" "$YELLOW" 200 250 232 8; }

# Waits up to 5 s for the title in the window.
wait_for_title() { retry 50 title_shown || fail "no title in the window ($title_found)"; }

# Top-left pixel of the sprite on cell (COLUMN, ROW) of the field.
cell_x() { echo $((35 * $1 + 7)); }
cell_y() { echo $((40 * $1 - 12)); }

# The playfield of level 1: the lawn of row 6 (columns 2 to 9) in green and
# the full red power bar under the status line. Leaves the shares it found
# in `playfield_found`.
playfield_shown() {
    screenshot "$work/field.png" || return 1
    local lawn bar
    lawn=$(share_of "$work/field.png" "$GREEN" 77 228 280 40)
    bar=$(share_of "$work/field.png" "$RED" 40 14 560 9)
    playfield_found="green lawn $lawn, red bar $bar"
    above "$lawn" 0.5 && above "$bar" 0.5
}

# Waits up to 10 s for the playfield in the window.
wait_for_playfield() { retry 100 playfield_shown || fail "no playfield in the window ($playfield_found)"; }

# Whether the pug's fawn fills the cell (COLUMN, ROW).
pug_at() {
    screenshot "$work/pug.png" || return 1
    above "$(share_of "$work/pug.png" "$BROWN" "$(cell_x "$1")" "$(cell_y "$2")" 35 40)" 0.2
}

# Waits up to 5 s for the pug on the cell (COLUMN, ROW).
wait_for_pug_at() { retry 50 pug_at "$1" "$2" || fail "the pug is not on cell ($1, $2)"; }

# Whether the share of COLOUR in the rectangle X Y W H passes TEST (above or
# below) LIMIT; leaves the share it found in `share_found`.
share_passes() {
    local test=$1 limit=$2
    screenshot "$work/wait.png" || return 1
    share_found=$(share_of "$work/wait.png" "$3" "$4" "$5" "$6" "$7")
    "$test" "$share_found" "$limit"
}

# Until COLOUR covers a twentieth of the rectangle X Y W H; WHAT names it.
wait_for_colour() {
    retry 50 share_passes above 0.05 "$1" "$2" "$3" "$4" "$5" ||
        fail "no $6 in the window (share $share_found)"
}

# Until COLOUR covers less than a hundredth of it; WHAT names what should go.
wait_for_colour_gone() {
    retry 50 share_passes below 0.01 "$1" "$2" "$3" "$4" "$5" ||
        fail "the $6 stayed (share $share_found)"
}

# Gives the window the keyboard, once it can take it: under a window manager
# it is shown only after the manager has framed it.
focus() { xdotool windowfocus --sync "$window" 2>/dev/null; }
focus_window() { retry 50 focus || fail "cannot focus the window"; }

# Return for the name, then waits for "Spielanleitung(J/N)? " in row 19.
give_name() {
    focus_window
    xdotool key Return
    wait_for_colour "$LIGHT_GREY" 232 252 168 14 "question after the name"
}
