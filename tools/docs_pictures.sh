#!/bin/sh
# Runs the game headless in a scratch directory with the demo script
# demo/sieg.txt beside this file and copies the pictures it takes into
# DOCS_DIRECTORY.
#
# Usage: docs_pictures.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY DOCS_DIRECTORY
set -eu
keluma=$(realpath "$1")
sprites=$(realpath "$2")
docs=$(realpath "$3")
script=$(realpath "$(dirname "$0")/demo/sieg.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$sprites"/*.pic "$work"/
(cd "$work" && KELUMA_VIDEO=headless KELUMA_INPUT="$script" KELUMA_CAPTURE=shots \
    "$keluma" >/dev/null)
cp "$work"/shots/*.png "$docs"/
