#!/bin/bash
# The renderer the window draws with under Xvfb, whose OpenGL is rasterized
# on the processor (llvmpipe): SDL's software renderer on its own choice,
# the renderer SDL_RENDER_DRIVER names when it is set. KELUMA_DEBUG makes the
# game name it on standard error; the title shows with each.
#
# Usage: renderer_choice_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

start_x_server
# SDL_RENDER_DRIVER as given (none: the game's choice) | the line expected
cases=(
    '|keluma: renderer software, not OpenGL on llvmpipe'
    'software|keluma: renderer software'
    'opengl|keluma: renderer opengl (llvmpipe'
)
for case in "${cases[@]}"; do
    driver=${case%%|*}
    expected=${case#*|}
    if [ -n "$driver" ]; then
        start_game KELUMA_DEBUG=1 SDL_RENDER_DRIVER="$driver"
    else
        start_game -u SDL_RENDER_DRIVER KELUMA_DEBUG=1
    fi
    wait_for_title
    line=$(head -n 1 "$work/game.err")
    case "$line" in
    "$expected"*) ;;
    *) fail "SDL_RENDER_DRIVER='$driver': the game said '$line', not '$expected...'" ;;
    esac
    [ "$(wc -l <"$work/game.err")" -eq 1 ] || fail "more than the renderer on standard error"
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null
    game_pid=
    echo "SDL_RENDER_DRIVER='$driver': $line"
done
