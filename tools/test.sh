#!/bin/sh
# Builds KELUMA and runs its tests, in stages: the stages named, or all of
# them in this order when none is.
#   plain     that every C++ file git tracks is formatted by .clang-format,
#             and a plain build with every test (and the benchmark, so that
#             it keeps building)
#   browser   the browser build, tested against the plain build's headless
#             run: every page test in headless Chromium, the tests of every
#             engine also in Firefox ESR and in WebKitGTK
#   sanitize  a build with AddressSanitizer and UndefinedBehaviorSanitizer
#   clang     a plain build with clang
#   fuzz      the fuzz targets, built with clang, run on their seeds
#   package   the Debian package: built twice alike, checked, installed,
#             played and removed (needs root or sudo)
# Warnings are errors here. Each stage prints its time at its end.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
all="plain browser sanitize clang fuzz package"

for stage in "$@"; do
    case " $all " in
    *" $stage "*) ;;
    *)
        echo "$0: unknown stage '$stage' (stages: $all)" >&2
        exit 64
        ;;
    esac
done

# A build with every test, in DIRECTORY, with the options given.
build_with_tests() {
    directory=$1
    shift
    cmake -S . -B "$directory" -DKELUMA_TESTS=ON -DKELUMA_WERROR=ON "$@"
    cmake --build "$directory" -j "$jobs"
}
run_tests() { ctest --test-dir "$1" --no-tests=error --output-on-failure -j "$jobs"; }

plain_build() { build_with_tests build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELUMA_BENCH=ON; }

stage_plain() {
    git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run --Werror
    plain_build
    run_tests build
}

# Against the plain build, which is made first when it is not there yet.
stage_browser() {
    plain_build
    cmake --preset browser -DKELUMA_WERROR=ON
    cmake --build --preset browser -j "$jobs"
    tests/browser/run.sh build-browser build/keluma build
}

stage_sanitize() {
    build_with_tests build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKELUMA_SANITIZE=ON
    run_tests build-sanitize
}

stage_clang() {
    CC=clang CXX=clang++ build_with_tests build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo
    run_tests build-clang
}

stage_fuzz() {
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELUMA_FUZZ=ON \
        -DKELUMA_TESTS=OFF -DKELUMA_WERROR=ON
    cmake --build build-fuzz -j "$jobs"
    run_tests build-fuzz
}

# A build as a player makes it, without the tests; and a second one in
# another folder, whose package must be the same.
stage_package() {
    for directory in build-package build-package-again; do
        cmake -S . -B "$directory" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELUMA_TESTS=OFF \
            -DKELUMA_WERROR=ON
        cmake --build "$directory" -j "$jobs"
    done
    tests/package/package_test.sh build-package build-package-again
}

summary=""
for stage in ${*:-$all}; do
    started=$(date +%s)
    "stage_$stage"
    seconds=$(($(date +%s) - started))
    echo "== stage $stage passed in $((seconds / 60)) min $((seconds % 60)) s"
    summary="$summary  $stage $((seconds / 60)):$(printf '%02d' $((seconds % 60)))"
done
echo "== all stages passed:$summary"
