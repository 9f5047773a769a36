#!/bin/bash
# Installs the build into a user's prefix, ~/.local of a home of the test's
# own, and starts the installed game headless through its launcher, as an
# ordinary user (root runs it as nobody): the player's folder,
# ~/.local/share/keluma, is made and holds the highscore file alone, apart
# from the installed sprite files; a pug of the player's own there, named
# as on an old disk, is drawn and outlives a second install; XDG_DATA_HOME
# moves the folder; relative KELUMA_* paths count from where the launcher
# started. The target uninstall removes what the install put in place and
# nothing of the player's. A launcher whose program is missing says so in
# one line, with exit code 2.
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
    [ ${#player[@]} -eq 0 ] || chown -R nobody:nogroup "$1"
}

home="$work/home"
player_dir "$home"
prefix="$home/.local"
# As the player installs it: theirs.
install() {
    cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "the install failed"
    player_dir "$home"
}
install
for program in bin/keluma libexec/keluma/keluma; do
    [ -x "$prefix/$program" ] || fail "no program $program"
done
sprites="$prefix/share/games/keluma"
[ "$(ls "$sprites" | grep -c '\.pic$')" -eq 16 ] || fail "not the sixteen sprite files in $sprites"
for pic in "$build"/*.pic; do
    cmp -s "$pic" "$sprites/$(basename "$pic")" || fail "$(basename "$pic") differs"
done
desktop="$prefix/share/applications/keluma.desktop"
for line in '[Desktop Entry]' 'Type=Application' "Exec=$prefix/bin/keluma" 'Icon=keluma'; do
    grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
done
for size in 16 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x$size/apps/keluma.png"
    [ "$(/usr/bin/convert "$icon" -format '%w %h %[channels]' info:)" = "$size $size srgba" ] ||
        fail "the icon $icon is no $size x $size picture with transparency"
done
[ "$(zcat "$prefix/share/man/man6/keluma.6.gz" | head -c 10000 | grep -c '^\.SH')" -gt 5 ] ||
    fail "no manual page keluma(6)"
zcat "$prefix/share/doc/keluma/README.md.gz" | head -n 1 | grep -qx '# KELUMA' ||
    fail "no README in share/doc/keluma"

farewell='KELUMA - Idee, Programm und Grafik: das KELUMA-Team, 2026
Vielen Dank für Ihr Interesse...'
# Runs the installed game from START with the variables given; the script
# demo.txt there plays a name, the playfield (shot field) and the
# highscores.
play() {
    local start=$1
    shift
    player_dir "$start"
    printf 'wait 100\ntype Mops\nkey Enter\nwait 100\nkey n\nwait 2500\nshot field\nkey Esc\nwait 3000\nshot scores\nkey Enter\n' \
        >"$start/demo.txt"
    local out
    out=$(cd "$start" && env -u XDG_DATA_HOME -u DISPLAY HOME="$home" KELUMA_VIDEO=headless \
        KELUMA_INPUT=demo.txt KELUMA_CAPTURE=shots "$@" "${player[@]}" "$prefix/bin/keluma" \
        2>"$work/err" </dev/null) || fail "the game ended with $?"
    [ "$out" = "$farewell" ] || fail "the terminal shows: $out"
    [ -s "$work/err" ] && fail "standard error is not empty"
    [ -s "$start/shots/scores.png" ] || fail "no capture beside the script"
    [ -e "$start/KELUMA.dat" ] && fail "the highscore file in the starting directory"
    return 0
}

# The default place, made anew: the list alone goes there.
play "$work/start"
games="$home/.local/share/keluma"
[ "$(ls -A "$games")" = KELUMA.dat ] || fail "the player's folder holds $(ls -A "$games")"
installed_pug="$work/start/shots/field.png"

# The player's own pug, as on an old disk; a second install leaves it.
cp "$sprites/zitrone.pic" "$games/MOPS.PIC"
player_dir "$games"
install
play "$work/own"
cmp -s "$games/MOPS.PIC" "$sprites/zitrone.pic" || fail "the player's own pug was changed"
cmp -s "$installed_pug" "$work/own/shots/field.png" && fail "the installed pug is drawn, not the player's"

# XDG_DATA_HOME holds the folder.
data="$work/data"
player_dir "$data"
play "$work/elsewhere" XDG_DATA_HOME="$data"
[ -e "$data/keluma/KELUMA.dat" ] || fail "no highscore file in $data/keluma"

# Removed: everything installed, nothing of the player's.
installed=$(cat "$build/keluma_installed.txt")
cmake --build "$build" --target uninstall >"$work/install.log" 2>&1 || fail "the uninstall failed"
while read -r file; do
    [ -e "$file" ] && fail "$file stayed after the uninstall"
done <<<"$installed"
for folder in libexec/keluma share/games/keluma share/doc/keluma; do
    [ -e "$prefix/$folder" ] && fail "$prefix/$folder stayed after the uninstall"
done
[ "$(ls -A "$games" | sort | tr '\n' ' ')" = "KELUMA.dat MOPS.PIC " ] ||
    fail "the uninstall touched the player's folder: $(ls -A "$games")"

# A launcher without its program.
install
rm "$prefix/libexec/keluma/keluma"
"$prefix/bin/keluma" --version >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "a launcher without its program ends with $status"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "^Runtime error 2: .*keluma: " "$work/err" ||
    fail "a launcher without its program says: $(cat "$work/err")"
echo "installed into $prefix, played through the launcher and uninstalled"
