#!/bin/bash
# The highscore list's save as the system sees it, traced by strace while
# the demo plays headless to its score: the new list synced, renamed over
# the old one and its folder synced after; and the error numbers of the
# failures that strace injects into the list's opening and syncing.
#
# Usage: save_trace_test.sh KELUMA_EXECUTABLE SPRITE_DIRECTORY DEMO_SCRIPT
set -u
keluma=$(realpath "$1")
sprites=$(realpath "$2")
demo=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

# play NAME STRACE_OPTION...: the demo in a fresh folder NAME with the
# sprite files and the list of a first run, traced into NAME/trace; its
# standard error, and strace's own words, into NAME/err.
play() {
    local name=$1
    shift
    mkdir -p "$work/$name"
    cp "$sprites"/*.pic "$work/$name/"
    [ -f "$work/first/KELUMA.dat" ] && cp "$work/first/KELUMA.dat" "$work/$name/"
    (cd "$work/$name" && KELUMA_INPUT="$demo" strace -f -qq -o trace "$@" "$keluma" --headless \
        >/dev/null 2>err)
}

play first -y -e trace=openat,rename,renameat,renameat2,fsync,fdatasync,syncfs
code=$?
folder=$(realpath "$work/first")
[ "$code" -eq 0 ] || fail "save: exit $code"
# The fresh file synced, renamed over the list, then the folder synced.
if awk -v folder="$folder" '
    /^[0-9]+ +fsync\(.*\/\.KELUMA\.dat\..*\.tmp>\) = 0/ { synced = 1 }
    /^[0-9]+ +rename(at2?)?\(.*"\.\/\.KELUMA\.dat\..*\.tmp".*"\.\/KELUMA\.dat".* = 0/ {
        if (synced) renamed = 1
    }
    renamed && index($0, "fsync(") && index($0, "<" folder ">) = 0") { folder_synced = 1 }
    END { exit !folder_synced }' "$work/first/trace"; then
    echo "ok   folder_synced_after_the_rename"
else
    fail "folder_synced_after_the_rename"
    grep -E 'KELUMA|fsync|rename' "$work/first/trace"
fi

# check NAME EXIT_CODE MESSAGE STRACE_OPTION...: a traced run that fails
# with that runtime error and leaves the first run's list as it was.
check() {
    local name=$1 want_code=$2 want_err=$3
    shift 3
    play "$name" "$@"
    local code=$?
    local err
    err=$(grep -v '^strace: ' "$work/$name/err")
    if [ "$code" -ne "$want_code" ] || [ "$err" != "$want_err" ]; then
        fail "$name: exit $code (want $want_code): $err"
    elif ! cmp -s "$work/first/KELUMA.dat" "$work/$name/KELUMA.dat"; then
        fail "$name: the list changed"
    else
        echo "ok   $name"
    fi
}

check read_failure_is_100 100 "Runtime error 100: KELUMA.dat: Input/output error" \
    -P ./KELUMA.dat -e trace=openat -e inject=openat:error=EIO
check write_failure_is_101 101 "Runtime error 101: KELUMA.dat: Input/output error" \
    -e trace=fsync -e inject=fsync:error=EIO:when=1

[ "$failures" -eq 0 ]
