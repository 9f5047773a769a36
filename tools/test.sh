#!/bin/sh
# Checks that every C++ file git tracks is formatted by .clang-format, then
# builds KELUMA five times and runs every test of each build: plainly (with
# the benchmark, so that it keeps building), for the browser (tested in
# headless Chromium against the plain build), with AddressSanitizer and
# UndefinedBehaviorSanitizer, plainly with clang, and the fuzz targets with
# clang on their seeds. Warnings are errors here.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)

git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run --Werror

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELUMA_TESTS=ON -DKELUMA_BENCH=ON \
    -DKELUMA_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j "$jobs"

cmake --preset browser -DKELUMA_WERROR=ON
cmake --build --preset browser -j "$jobs"
tests/browser/run.sh build-browser build/keluma build

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKELUMA_SANITIZE=ON -DKELUMA_TESTS=ON \
    -DKELUMA_WERROR=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --no-tests=error --output-on-failure -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELUMA_TESTS=ON \
    -DKELUMA_WERROR=ON
cmake --build build-clang -j "$jobs"
ctest --test-dir build-clang --no-tests=error --output-on-failure -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELUMA_FUZZ=ON \
    -DKELUMA_TESTS=OFF -DKELUMA_WERROR=ON
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --no-tests=error --output-on-failure -j "$jobs"
