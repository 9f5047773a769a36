#!/bin/bash
# The renderer the window draws with under Xvfb, whose OpenGL is rasterized
# on the processor (llvmpipe): SDL's software renderer on its own choice,
# known without loading OpenGL, so that no OpenGL driver, memory or thread
# stays beside it (the process as with SDL_RENDER_DRIVER=software); the
# renderer SDL_RENDER_DRIVER names when it is set. KELUMA_DEBUG makes the
# game name it on standard error; the title shows with each.
#
# Usage: renderer_choice_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
source "$(dirname "$0")/x_session.sh"

# The game's threads, its resident memory in kB, and the OpenGL libraries
# it has mapped, once the title shows.
process_after_title() {
    threads=$(awk '/^Threads:/ { print $2 }' "/proc/$game_pid/status")
    resident=$(awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status")
    opengl=$(grep -oE '[^/]*(libGL|_dri|libLLVM)[^/]*\.so[.0-9]*' "/proc/$game_pid/maps" |
        sort -u | tr '\n' ' ')
}

start_x_server
# SDL_RENDER_DRIVER as given (none: the game's choice) | the line expected
cases=(
    'software|keluma: renderer software'
    '|keluma: renderer software, not OpenGL on the processor (no direct rendering here)'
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
    process_after_title
    case "$driver" in
    software)
        software_threads=$threads
        software_resident=$resident
        ;;
    '')
        [ -z "$opengl" ] || fail "the game's own choice keeps OpenGL loaded: $opengl"
        [ "$threads" -le "$software_threads" ] ||
            fail "the game's own choice runs $threads threads, SDL_RENDER_DRIVER=software $software_threads"
        [ "$resident" -le $((software_resident + 4096)) ] ||
            fail "the game's own choice takes $resident kB, SDL_RENDER_DRIVER=software $software_resident kB"
        ;;
    opengl)
        [ -n "$opengl" ] || fail "no OpenGL library seen in the OpenGL renderer's process"
        ;;
    esac
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null
    game_pid=
    echo "SDL_RENDER_DRIVER='$driver': $line; $threads threads, $resident kB resident${opengl:+, $opengl}"
done
