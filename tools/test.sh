#!/bin/sh
# Builds KELUMA twice, plainly and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test in both builds.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELUMA_TESTS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKELUMA_SANITIZE=ON -DKELUMA_TESTS=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --no-tests=error --output-on-failure -j "$jobs"
