#!/bin/sh
# Builds KELUMA three times and runs every test of each build: plainly (with
# the benchmark, so that it keeps building), with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets with clang on their seeds.
# Warnings are errors here.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELUMA_TESTS=ON -DKELUMA_BENCH=ON \
    -DKELUMA_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKELUMA_SANITIZE=ON -DKELUMA_TESTS=ON \
    -DKELUMA_WERROR=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --no-tests=error --output-on-failure -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELUMA_FUZZ=ON \
    -DKELUMA_TESTS=OFF -DKELUMA_WERROR=ON
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --no-tests=error --output-on-failure -j "$jobs"
