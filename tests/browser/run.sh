#!/bin/sh
# The browser tests (*_test.js, in headless Chromium) with playwright-core
# from npm, installed into the browser build's folder npm/ when it is not
# there yet.
#
# Usage: run.sh BROWSER_BUILD KELUMA SPRITE_DIRECTORY [TEST...]
set -eu
browser_build=$1
keluma=$2
sprites=$3
shift 3
here=$(dirname "$0")

modules="$browser_build/npm"
if [ ! -d "$modules/node_modules/playwright-core" ]; then
    npm install --prefix "$modules" --no-audit --no-fund --loglevel=error playwright-core@1.66.1
fi
if [ $# -eq 0 ]; then
    set -- "$here"/*_test.js
fi
for test in "$@"; do
    echo "$(basename "$test")"
    node "$test" "$browser_build/web" "$keluma" "$sprites" "$modules/node_modules"
done
