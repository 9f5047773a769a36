#!/bin/sh
# The browser tests: every *_test.js in headless Chromium (through
# playwright-core), then the tests of every engine (engines_test.js) in
# Firefox ESR (through puppeteer-core) and WebKitGTK (through its WebDriver,
# under Xvfb), both with a PulseAudio server of their own whose null sink
# takes their sound. The npm packages are installed into the browser
# build's folder npm/ when they are not there yet.
#
# Usage: run.sh BROWSER_BUILD KELUMA SPRITE_DIRECTORY [TEST...]
#   (a TEST named engines_test.js runs in every engine, or in those that
#   KELUMA_BROWSER_ENGINES names)
set -eu
browser_build=$1
keluma=$2
sprites=$3
shift 3
here=$(dirname "$0")

modules="$browser_build/npm"
for package in playwright-core@1.66.1 puppeteer-core@24.43.1; do
    if [ ! -d "$modules/node_modules/${package%@*}" ]; then
        npm install --prefix "$modules" --no-audit --no-fund --loglevel=error "$package"
    fi
done
if [ $# -eq 0 ]; then
    set -- "$here"/*_test.js
fi

# A PulseAudio server of the tests' own, ended with them.
sound_dir=$(mktemp -d)
pulse=""
stop_sound() {
    [ -z "$pulse" ] || kill "$pulse" 2>/dev/null || true
    rm -rf "$sound_dir"
}
trap stop_sound EXIT
start_sound() {
    XDG_RUNTIME_DIR=$sound_dir HOME=$sound_dir pulseaudio --daemonize=no --exit-idle-time=-1 \
        --disable-shm=yes -n --load="module-null-sink sink_name=keluma" \
        --load="module-native-protocol-unix" --log-target=stderr --log-level=error &
    pulse=$!
    for _ in $(seq 100); do
        [ -S "$sound_dir/pulse/native" ] && return 0
        sleep 0.1
    done
    echo "run.sh: PulseAudio does not start" >&2
    exit 1
}

for test in "$@"; do
    name=$(basename "$test")
    if [ "$name" = engines_test.js ]; then
        [ -n "$pulse" ] || start_sound
        for engine in ${KELUMA_BROWSER_ENGINES:-chromium firefox webkit}; do
            echo "$name $engine"
            case $engine in
            webkit) run="xvfb-run -a" ;;
            *) run="" ;;
            esac
            XDG_RUNTIME_DIR=$sound_dir $run node "$test" $engine "$browser_build/web" "$keluma" "$sprites" \
                "$modules/node_modules"
        done
    else
        echo "$name"
        node "$test" "$browser_build/web" "$keluma" "$sprites" "$modules/node_modules"
    fi
done
