#!/bin/sh
# Installs the Debian packages KELUMA needs, when they are missing.
#   tools/deps.sh play     what building and playing needs
#   tools/deps.sh browser  that, and what the browser version's build needs
#   tools/deps.sh test     all that, and what the tests need
set -eu

packages="cmake g++ make pkg-config libsdl2-dev libx11-dev libpng-dev libcli11-dev scdoc console-setup-linux hershey-fonts-data"
case "${1:-play}" in
play) ;;
browser) packages="$packages emscripten" ;;
test)
    packages="$packages googletest libgtest-dev xvfb xauth xdotool libxtst-dev x11-utils openbox imagemagick clang clang-format libclang-rt-14-dev"
    # A highscore list shared through its access list, and a save traced.
    packages="$packages acl strace"
    # The Debian package's checks: lintian, the desktop entry's and the
    # metadata's validators, hardening-check, gio for the desktop entry.
    packages="$packages lintian desktop-file-utils appstream devscripts libglib2.0-bin"
    # The browser version and its tests in headless Chromium, Firefox ESR
    # and WebKitGTK (its WebDriver and MiniBrowser, under Xvfb, drawing
    # with Mesa), Firefox's and WebKit's sound into a PulseAudio null sink;
    # Node and npm from Debian unless the machine has them from elsewhere.
    packages="$packages emscripten chromium firefox-esr webkit2gtk-driver libgl1-mesa-dri pulseaudio libpulse0"
    command -v node >/dev/null 2>&1 || packages="$packages nodejs"
    command -v npm >/dev/null 2>&1 || packages="$packages npm"
    ;;
*)
    echo "usage: $0 [play|browser|test]" >&2
    exit 2
    ;;
esac

missing=""
for package in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
    *" installed") ;;
    *) missing="$missing $package" ;;
    esac
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    as_root=""
else
    as_root="sudo"
fi
$as_root apt-get update -qq
# console-setup-linux would otherwise ask for a keyboard layout.
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
