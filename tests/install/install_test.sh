#!/bin/bash
# Installs the build into a temporary prefix and starts the installed game
# headless through its launcher, as an ordinary user (root runs it as
# nobody): the player's directory is made with links to the sprite files,
# the game runs there and keeps its highscore file there; the player's own
# sprite file stays, a stale link is renewed, relative KELUMA_* paths count
# from where the launcher started.
#
# Usage: install_test.sh BUILD_DIRECTORY
set -u
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

fail() {
    echo "FAIL: $*" >&2
    for log in install.log err; do
        [ -s "$work/$log" ] && { echo "--- $log" >&2; cat "$work/$log" >&2; }
    done
    exit 1
}

player=()
if [ "$(id -u)" -eq 0 ]; then
    player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
# A directory of the player's.
player_dir() {
    mkdir -p "$1"
    [ ${#player[@]} -eq 0 ] || chown nobody:nogroup "$1"
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "the install failed"
for program in bin/keluma libexec/keluma/keluma; do
    [ -x "$prefix/$program" ] || fail "no program $program"
done
[ "$(ls "$prefix/share/keluma" | grep -c '\.pic$')" -eq 16 ] || fail "not the sixteen sprite files"
for pic in "$build"/*.pic; do
    cmp -s "$pic" "$prefix/share/keluma/$(basename "$pic")" || fail "$(basename "$pic") differs"
done
desktop="$prefix/share/applications/keluma.desktop"
for line in '[Desktop Entry]' 'Type=Application' 'Exec=keluma' 'Icon=keluma'; do
    grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
done
icon="$prefix/share/icons/hicolor/128x128/apps/keluma.png"
[ "$(/usr/bin/convert "$icon" -format '%w %h %[channels]' info:)" = "128 128 srgba" ] ||
    fail "the icon is no 128 x 128 picture with transparency"

[ "$(zcat "$prefix/share/man/man6/keluma.6.gz" | head -c 10000 | grep -c '^\.SH')" -gt 5 ] ||
    fail "no manual page keluma(6)"

farewell='KELUMA - Idee, Programm und Grafik: das KELUMA-Team, 2026
Vielen Dank für Ihr Interesse...'
# Runs the installed game from START with the variables given; the script
# demo.txt there plays a name and the highscores.
play() {
    local start=$1
    shift
    player_dir "$start"
    printf 'wait 100\ntype Mops\nkey Enter\nwait 100\nkey Esc\nwait 3000\nshot scores\nkey Enter\n' \
        >"$start/demo.txt"
    local out
    out=$(cd "$start" && env -u XDG_DATA_HOME -u DISPLAY KELUMA_VIDEO=headless \
        KELUMA_INPUT=demo.txt KELUMA_CAPTURE=shots "$@" "${player[@]}" "$prefix/bin/keluma" \
        2>"$work/err" </dev/null) || fail "the game ended with $?"
    [ "$out" = "$farewell" ] || fail "the terminal shows: $out"
    [ -s "$work/err" ] && fail "standard error is not empty"
    [ -s "$start/shots/scores.png" ] || fail "no capture beside the script"
    [ -e "$start/KELUMA.dat" ] && fail "the highscore file in the starting directory"
    return 0
}

# The default place, made anew.
player_dir "$work/home"
play "$work/start" HOME="$work/home"
games="$work/home/.local/share/keluma"
for pic in "$prefix"/share/keluma/*.pic; do
    [ "$(readlink "$games/$(basename "$pic")")" = "$pic" ] ||
        fail "$(basename "$pic") is not linked into $games"
done
[ -e "$games/KELUMA.dat" ] || fail "no highscore file in $games"

# XDG_DATA_HOME, holding the player's own pug and a stale link.
data="$work/data"
player_dir "$data"
player_dir "$data/keluma"
cp "$prefix/share/keluma/mops.pic" "$data/keluma/mops.pic"
ln -s /nowhere/rasen.pic "$data/keluma/rasen.pic"
play "$work/elsewhere" HOME="$work/home" XDG_DATA_HOME="$data"
[ -f "$data/keluma/mops.pic" ] && [ ! -L "$data/keluma/mops.pic" ] ||
    fail "the player's own sprite file was replaced"
[ "$(readlink "$data/keluma/rasen.pic")" = "$prefix/share/keluma/rasen.pic" ] ||
    fail "the stale link stayed"
[ -e "$data/keluma/KELUMA.dat" ] || fail "no highscore file in $data/keluma"
echo "installed into $prefix and started through the launcher"
