#!/usr/bin/env bash
# Checks the formatting, builds the program as Release with warnings as errors, builds
# QUILLOW twice, plainly and under AddressSanitizer + UndefinedBehaviorSanitizer, and
# runs every test in both builds; then builds the fuzz
# targets with clang and runs each for a while. Warnings are errors here. Fails on the
# first failure. QUILLOW_JOBS sets how many jobs run at once (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/check-format.sh
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
jobs=${QUILLOW_JOBS:-$(nproc 2>/dev/null || echo 2)}

# The Release build a user makes, of the program alone, must build without a warning.
cmake -S . -B build-release-check "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DQUILLOW_WERROR=ON
cmake --build build-release-check -j "$jobs" --target quillow

cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOW_TESTS=ON \
    -DQUILLOW_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-sanitize "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DQUILLOW_SANITIZE=ON \
    -DQUILLOW_TESTS=ON -DQUILLOW_WERROR=ON
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

bash scripts/fuzz.sh
