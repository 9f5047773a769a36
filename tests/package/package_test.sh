#!/bin/bash
# The Debian package of a build: made by cpack, with the files it should
# hold and the dependencies dpkg-shlibdeps finds, byte for byte the package
# of a second build of the same sources elsewhere, its file times those of
# SOURCE_DATE_EPOCH or the release; lintian --pedantic finds nothing but the
# tags explained below, hardening-check finds the protections of Debian 12,
# its desktop entry and AppStream metadata validate. Then it is installed with dpkg -i
# and /usr/games/keluma (not a keluma of /usr/local that may come first in
# the PATH) is played through its launcher as an ordinary user (nobody) in
# the homes a player may have: fresh, read-only with and without the
# player's folder, missing, unset, holding a pug of the player's own; --help
# writes nothing; the desktop entry starts the game under systemd's PATH,
# which lacks /usr/games. It is removed again, also when the test fails. A
# keluma that is installed already is left alone: the test refuses to run.
#
# Usage: package_test.sh BUILD_DIRECTORY SECOND_BUILD_DIRECTORY
#        (as root, or with sudo)
set -u
build=$(realpath "$1")
again=$(realpath "$2")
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
    "${as_root[@]}" rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP

fail() {
    echo "FAIL: $*" >&2
    for log in cpack.log lintian.log hardening.log validate.log install.log out err; do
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
package_version="$version-1"
deb_name="keluma_${package_version}_$(dpkg --print-architecture).deb"
# The package of BUILD into DIRECTORY, with the environment given.
package() {
    mkdir -p "$2"
    (cd "$1" && env "${@:3}" cpack -G DEB -B "$2" >"$work/cpack.log" 2>&1) || fail "cpack failed in $1"
    [ -f "$2/$deb_name" ] || fail "no package $deb_name: $(ls "$2")"
}
package "$build" "$work/first" -u SOURCE_DATE_EPOCH
deb="$work/first/$deb_name"

# The same sources built elsewhere make the same package.
package "$again" "$work/second" -u SOURCE_DATE_EPOCH
if ! cmp -s "$deb" "$work/second/$deb_name"; then
    command -v diffoscope >/dev/null &&
        diffoscope --text "$work/diffoscope.txt" "$deb" "$work/second/$deb_name" >/dev/null 2>&1
    fail "two builds make different packages: $(head -c 3000 "$work/diffoscope.txt" 2>/dev/null)"
fi
# Its file times are the release's, or SOURCE_DATE_EPOCH's.
release=$(zcat "$build/install/changelog.gz" | sed -n '1,/^ -- /s/^ -- .*>  //p' | head -n 1)
times=$(dpkg-deb -c "$deb" | awk '{ print $4, $5 }' | sort -u)
[ "$times" = "$(date -u -d "$release" '+%Y-%m-%d %H:%M')" ] ||
    fail "the package's file times are not the release's ($release): $times"
package "$again" "$work/dated" SOURCE_DATE_EPOCH=1700000000
times=$(dpkg-deb -c "$work/dated/$deb_name" | awk '{ print $4, $5 }' | sort -u)
[ "$times" = "2023-11-14 22:13" ] || fail "SOURCE_DATE_EPOCH=1700000000 gives the times $times"

# Its files, and nothing else.
expected="usr/games/keluma
usr/libexec/keluma/keluma
usr/share/applications/keluma.desktop
usr/share/doc/keluma/README.md.gz
usr/share/doc/keluma/changelog.Debian.gz
usr/share/doc/keluma/changelog.gz
usr/share/doc/keluma/copyright
usr/share/man/man6/keluma.6.gz
usr/share/metainfo/de.keluma.keluma.metainfo.xml"
for size in 16 32 48 64 128 256; do
    expected+=$'\n'"usr/share/icons/hicolor/${size}x$size/apps/keluma.png"
done
for pic in "$build"/*.pic; do
    expected+=$'\n'"usr/share/games/keluma/$(basename "$pic")"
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
depended=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")
for library in libc6 libsdl2-2.0-0 libpng16-16 libstdc++6 libx11-6; do
    grep -qxF "$library" <<<"$depended" || fail "no dependency on $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "not in the section games"
[ "$(dpkg-deb -f "$deb" Version)" = "$package_version" ] || fail "not the version $package_version"
homepage=$(dpkg-deb -f "$deb" Homepage)
[ -n "$homepage" ] || fail "no Homepage in the control file"

# lintian, pedantic and with the informational tags; the tags it may give,
# each with its reason:
#   initial-upload-closes-no-bugs  the package is not uploaded to Debian:
#                                  no bug of Debian's asks for it
#   spelling-error-in-binary Programm Program
#                                  German, the game's own farewell
#                                  ("Idee, Programm und Grafik")
lintian --pedantic -I "$deb" >"$work/lintian.log" 2>&1
tags=$(grep -E '^[EWIPX]: ' "$work/lintian.log" | grep -vE ': (initial-upload-closes-no-bugs|spelling-error-in-binary Programm Program) ')
[ -z "$tags" ] || fail "lintian: $tags"

dpkg-deb -x "$deb" "$work/contents"
# Not control flow protection: Debian 12's C library starts no program with
# it, so that the linker drops it from every program there.
hardening-check --nocfprotection "$work/contents/usr/libexec/keluma/keluma" \
    >"$work/hardening.log" 2>&1 || fail "hardening-check finds protections missing"
{
    desktop-file-validate "$work/contents/usr/share/applications/keluma.desktop" &&
        appstreamcli validate --no-net --pedantic \
            "$work/contents/usr/share/metainfo/de.keluma.keluma.metainfo.xml"
} >"$work/validate.log" 2>&1 || fail "the desktop entry or the AppStream metadata is invalid"
grep -qx 'Exec=/usr/games/keluma' "$work/contents/usr/share/applications/keluma.desktop" ||
    fail "the desktop entry does not start /usr/games/keluma"
grep -q '<project_license>GPL-2.0-or-later</project_license>' \
    "$work/contents/usr/share/metainfo/de.keluma.keluma.metainfo.xml" ||
    fail "the metadata names another licence"
for log in changelog.gz changelog.Debian.gz; do
    zcat "$work/contents/usr/share/doc/keluma/$log" | head -n 1 | grep -q "^keluma ($version\(-1\)\?)" ||
        fail "$log does not begin with version $version"
done
zcat "$work/contents/usr/share/doc/keluma/changelog.Debian.gz" | head -n 1 |
    grep -q "^keluma ($package_version)" || fail "changelog.Debian.gz is not of $package_version"

# Installed, played, removed.
if dpkg-query -W -f='${Status}' keluma 2>/dev/null | grep -q ' installed$'; then
    fail "keluma is installed on this machine already; the test leaves it alone"
fi
installed=yes
dpkg_locked -i "$deb" || fail "dpkg -i failed"
keluma=/usr/games/keluma
# A user's PATH on Debian.
user_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
[ -x "$keluma" ] || fail "no $keluma"
MANWIDTH=80 man --warnings 6 keluma >"$work/out" 2>"$work/err" || fail "man 6 keluma failed"
[ -s "$work/err" ] && fail "the installed manual page has warnings"
grep -q "$(date -u -d "$release" +%Y-%m-%d)" "$work/out" || fail "the manual page is not dated $release"

farewell='KELUMA - Idee, Programm und Grafik: das KELUMA-Team, 2026
Vielen Dank für Ihr Interesse...'
printf 'wait 100\ntype Mops\nkey Enter\nwait 100\nkey n\nwait 2500\nshot field\nkey Esc\nwait 3000\nshot scores\nkey Enter\n' \
    >"$work/demo.txt"
player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
# A home of nobody's, fresh.
new_home() {
    rm -rf "$1"
    mkdir -p "$1"
    chown nobody:nogroup "$1"
}
# Whether read-only mounts can be made here (a mount namespace of root's).
read_only_mounts=
unshare -m true 2>/dev/null && read_only_mounts=yes

# plays CASE HOME_MODE [VARIABLE=VALUE...]: the installed game through its
# launcher as nobody, headless, from the folder $work/CASE; HOME_MODE is
# "writable" or "read-only" for $home. Leaves the exit code in `status`.
plays() {
    local case=$1 mode=$2
    shift 2
    local start="$work/$case"
    mkdir -p "$start"
    cp "$work/demo.txt" "$start/"
    chown -R nobody:nogroup "$start"
    # The script plays as the player's keys (a --replay would keep no list).
    local run=("${player[@]}" env -i PATH="$user_path" KELUMA_INPUT=demo.txt "$@" "$keluma"
        --headless --capture shots)
    if [ "$mode" = read-only ]; then
        if [ -n "$read_only_mounts" ]; then
            run=(unshare -m sh -c 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" "$0" &&
                exec "$@"' "$home" "${run[@]}")
        else
            # No mounts here: a home that nobody may write stands for it.
            chown root:root "$home"
        fi
    fi
    (cd "$start" && "${run[@]}" >"$work/out" 2>"$work/err" </dev/null)
    status=$?
    [ "$status" -eq 0 ] || fail "$case: the installed game ended with $status"
    [ "$(cat "$work/out")" = "$farewell" ] || fail "$case: the terminal shows: $(cat "$work/out")"
    [ -s "$start/shots/scores.png" ] || fail "$case: no capture beside the script"
}
# The only line on standard error is LINE (none: nothing).
said() {
    [ "$(cat "$work/err")" = "$1" ] || fail "$case: standard error says: $(cat "$work/err"), not $1"
}
not_kept() { said "keluma: $1; this game's score is not kept"; }
read_only=$([ -n "$read_only_mounts" ] && echo "Read-only file system" || echo "Permission denied")

home="$work/home"
folder="$home/.local/share/keluma"
new_home "$home"
case=fresh
plays $case writable HOME="$home"
said ""
[ "$(stat -c %U "$folder/KELUMA.dat")" = nobody ] || fail "$case: no highscore file of the player's in $folder"
[ "$(ls -A "$folder")" = KELUMA.dat ] || fail "$case: the launcher wrote more than the list: $(ls -A "$folder")"
kept_list=$(cat "$folder/KELUMA.dat")
installed_pug="$work/$case/shots/field.png"

case=read_only_with_folder
plays $case read-only HOME="$home"
not_kept "$folder: $read_only"
[ "$(cat "$folder/KELUMA.dat")" = "$kept_list" ] || fail "$case: the list was changed"

new_home "$home"
case=read_only_without_folder
plays $case read-only HOME="$home"
not_kept "$folder: $read_only"
[ -z "$(ls -A "$home")" ] || fail "$case: something was written into the home: $(ls -A "$home")"

case=missing_home
plays $case writable HOME=/nonexistent
not_kept "HOME /nonexistent: No such file or directory"
[ -e /nonexistent ] && fail "$case: the home was made"

case=home_unset
plays $case writable
not_kept "HOME is not set"

# The player's own pug, named as on an old disk, is drawn.
new_home "$home"
mkdir -p "$folder"
cp /usr/share/games/keluma/zitrone.pic "$folder/MOPS.PIC"
chown -R nobody:nogroup "$home"
case=own_pug
plays $case writable HOME="$home"
said ""
cmp -s "$installed_pug" "$work/$case/shots/field.png" && fail "$case: the installed pug is drawn"
[ "$(ls -A "$folder" | sort | tr '\n' ' ')" = "KELUMA.dat MOPS.PIC " ] ||
    fail "$case: the player's folder holds $(ls -A "$folder")"

# --help and --version write nothing, not even the player's folder.
new_home "$home"
for option in --help -h --version -v; do
    (cd "$work" && "${player[@]}" env -i PATH="$user_path" HOME="$home" "$keluma" "$option") \
        >"$work/out" 2>"$work/err" || fail "$option: exit code $?"
    [ -s "$work/out" ] && [ ! -s "$work/err" ] || fail "$option: no answer alone"
    [ -z "$(ls -A "$home")" ] || fail "$option wrote into the home: $(ls -A "$home")"
done
[ "$(cat "$work/out")" = "KELUMA $version" ] || fail "-v says $(cat "$work/out")"

# The desktop entry under systemd's PATH, without /usr/games; the game runs
# headless with the script from the environment, in the background.
new_home "$home"
systemd_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
(cd "$work" && "${player[@]}" env -i PATH="$systemd_path" HOME="$home" KELUMA_VIDEO=headless \
    KELUMA_INPUT="$work/demo.txt" gio launch /usr/share/applications/keluma.desktop) \
    >"$work/out" 2>"$work/err" || fail "gio launch failed"
for _ in $(seq 100); do
    [ -e "$folder/KELUMA.dat" ] && break
    sleep 0.1
done
[ -e "$folder/KELUMA.dat" ] || fail "the game started by gio launch kept no list in $folder"

dpkg_locked --purge keluma || fail "dpkg --purge failed"
installed=
for file in /usr/games/keluma /usr/libexec/keluma /usr/share/games/keluma; do
    [ -e "$file" ] && fail "$file stayed after the removal"
done
echo "package $deb_name built twice alike, checked, installed, played in every home and removed" \
    "(read-only homes as $read_only)"
