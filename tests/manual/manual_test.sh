#!/bin/bash
# The built manual page keluma(6): man renders it without a warning, at a
# terminal's width and a narrow one; it has its sections, the keys' rules
# among them (the two keys of each answer to "Noch ein Spiel", Escape
# ignored at the name prompt); each option and variable that `keluma --help`
# names is described in it.
#
# Usage: manual_test.sh MANUAL_PAGE KELUMA_EXECUTABLE
set -u
page=$1
keluma=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for width in 80 40; do
    MANWIDTH=$width LC_ALL=C.UTF-8 man --warnings -l "$page" >"$work/page.$width" 2>"$work/warnings" ||
        fail "man -l failed at width $width"
    [ -s "$work/warnings" ] && fail "warnings at width $width: $(cat "$work/warnings")"
done
text="$work/page.80"
for section in NAME SYNOPSIS DESCRIPTION KEYS OPTIONS ENVIRONMENT FILES RECORDINGS 'EXIT STATUS' \
    EXAMPLES BUGS AUTHORS 'SEE ALSO'; do
    grep -qx "$section" "$text" || fail "no section $section"
done
for named in KELUMA.dat '*.pic' '~/.local/share/keluma/' '~/.config/keluma/keluma.conf' \
    /usr/share/games/keluma /usr/share/doc/keluma Alt+Enter Ctrl+F8 Pause F12 \
    'keluma --record game.txt' 'keluma --headless --replay game.txt --capture shots' \
    'keluma --verify game.txt --json' 'recording N KELUMA VERSION' \
    'takes a' 'second key' 'At the name prompt it does' 'GNU General Public License'; do
    grep -qF -- "$named" "$text" || fail "the page does not tell $named"
done

# What --help names, the page describes: each option and variable at the
# start of a line of its own (an item of OPTIONS or ENVIRONMENT).
help=$("$keluma" --help) || fail "keluma --help failed"
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -qE -- "^ {7}(.*, )?$option( |,|$)" "$text" || fail "the page does not describe $option"
done
for variable in $(grep -o 'KELUMA_[A-Z_]*' <<<"$help" | sort -u); do
    grep -qE "^ {7}$variable=" "$text" || fail "the page does not describe $variable"
done
for code in 0 64 66 70; do
    grep -qE "^ {7}$code\$" "$text" || fail "the page does not tell exit status $code"
done

[ "$failures" -eq 0 ] && echo "the manual page renders cleanly and tells every option"
[ "$failures" -eq 0 ]
