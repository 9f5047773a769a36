#!/bin/bash
# The Debian package of a build: made by cpack, with the files it should
# hold and the dependencies dpkg-shlibdeps finds; lintian finds no error or
# warning in it, its desktop entry and AppStream metadata validate. Then it
# is installed with dpkg -i, a headless scripted game is played through the
# installed launcher as an ordinary user (nobody), and it is removed again,
# also when the test fails. A keluma that is installed already is left
# alone: the test refuses to run.
#
# Usage: package_test.sh BUILD_DIRECTORY   (as root, or with sudo)
set -u
build=$(realpath "$1")
work=$(mktemp -d)
chmod 755 "$work"
installed=
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

cleanup() {
    if [ -n "$installed" ]; then
        "${as_root[@]}" dpkg --purge keluma >"$work/purge.log" 2>&1 ||
            { echo "could not remove keluma:" >&2; cat "$work/purge.log" >&2; }
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP

fail() {
    echo "FAIL: $*" >&2
    for log in cpack.log lintian.log validate.log install.log err; do
        [ -s "$work/$log" ] && { echo "--- $log" >&2; cat "$work/$log" >&2; }
    done
    exit 1
}

# dpkg, waiting for the lock while another installation runs.
dpkg_locked() {
    for _ in $(seq 60); do
        "${as_root[@]}" dpkg "$@" >"$work/install.log" 2>&1 && return 0
        grep -q 'lock' "$work/install.log" || return 1
        sleep 2
    done
    return 1
}

version=$("$build/keluma" --version | sed -n 's/^KELUMA //p')
[ -n "$version" ] || fail "no version from $build/keluma --version"
deb="$work/keluma_${version}_$(dpkg --print-architecture).deb"
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || fail "cpack failed"
[ -f "$deb" ] || fail "no package $(basename "$deb"): $(ls "$work")"

# Its files, and nothing else.
expected="usr/games/keluma
usr/libexec/keluma/keluma
usr/share/applications/keluma.desktop
usr/share/doc/keluma/changelog.gz
usr/share/doc/keluma/copyright
usr/share/icons/hicolor/128x128/apps/keluma.png
usr/share/man/man6/keluma.6.gz
usr/share/metainfo/de.keluma.keluma.metainfo.xml"
for pic in "$build"/*.pic; do
    expected+=$'\n'"usr/share/keluma/$(basename "$pic")"
done
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' <<<"$listing" | sort)
[ "$files" = "$(sort <<<"$expected")" ] ||
    fail "the package holds other files: $(diff <(sort <<<"$expected") <(echo "$files"))"
for program in usr/games/keluma usr/libexec/keluma/keluma; do
    grep -q "^-rwxr-xr-x root/root .* \./$program$" <<<"$listing" ||
        fail "$program is no program of root's"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2-2.0-0 libpng16-16 libstdc++6; do
    grep -q "\b$library (>=" <<<"$depends" || fail "no dependency on $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "not in the section games"

lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || fail "lintian complains"
grep -E '^[EW]: ' "$work/lintian.log" && fail "lintian warns"
dpkg-deb -x "$deb" "$work/contents"
{
    desktop-file-validate "$work/contents/usr/share/applications/keluma.desktop" &&
        appstreamcli validate --no-net \
            "$work/contents/usr/share/metainfo/de.keluma.keluma.metainfo.xml"
} >"$work/validate.log" 2>&1 || fail "the desktop entry or the AppStream metadata is invalid"
zcat "$work/contents/usr/share/doc/keluma/changelog.gz" | head -n 1 | grep -q "^keluma ($version)" ||
    fail "the changelog does not begin with version $version"

# Installed, played, removed.
if dpkg-query -W -f='${Status}' keluma 2>/dev/null | grep -q ' installed$'; then
    fail "keluma is installed on this machine already; the test leaves it alone"
fi
installed=yes
dpkg_locked -i "$deb" || fail "dpkg -i failed"
# A user's PATH on Debian.
user_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
[ "$(PATH=$user_path command -v keluma)" = /usr/games/keluma ] || fail "keluma is not on the PATH"
# The launcher makes its per-user directory: in a home of the test's own.
mkdir -p "$work/root-home"
said=$(env -u XDG_DATA_HOME HOME="$work/root-home" PATH="$user_path" keluma --version)
[ "$said" = "KELUMA $version" ] || fail "the installed keluma says $said"
MANWIDTH=80 man --warnings 6 keluma >/dev/null 2>"$work/err" || fail "man 6 keluma failed"
[ -s "$work/err" ] && fail "the installed manual page has warnings"

mkdir -p "$work/home" "$work/start"
chown nobody:nogroup "$work/home" "$work/start"
printf 'wait 100\ntype Mops\nkey Enter\nwait 100\nkey Esc\nwait 3000\nshot scores\nkey Enter\n' \
    >"$work/start/demo.txt"
# The script plays as the player's keys (a --replay would keep no list).
out=$(cd "$work/start" && env -i PATH="$user_path" HOME="$work/home" KELUMA_INPUT=demo.txt \
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
    keluma --headless --capture shots 2>"$work/err" </dev/null) ||
    fail "the installed game ended with $?"
[ "$out" = 'KELUMA - Idee, Programm und Grafik: das KELUMA-Team, 2026
Vielen Dank für Ihr Interesse...' ] || fail "the terminal shows: $out"
[ -s "$work/err" ] && fail "standard error is not empty"
[ -s "$work/start/shots/scores.png" ] || fail "no capture beside the script"
[ "$(stat -c %U "$work/home/.local/share/keluma/KELUMA.dat")" = nobody ] ||
    fail "no highscore file of the player's in ~/.local/share/keluma"

dpkg_locked --purge keluma || fail "dpkg --purge failed"
installed=
for file in /usr/games/keluma /usr/libexec/keluma /usr/share/keluma; do
    [ -e "$file" ] && fail "$file stayed after the removal"
done
echo "package $(basename "$deb") built, checked, installed, played and removed"
