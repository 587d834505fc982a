#!/usr/bin/env bash
# Checks the formatting, builds the program as Release with warnings as errors, builds
# QUILLOW twice, plainly and under AddressSanitizer + UndefinedBehaviorSanitizer, and
# runs every test in both builds; then builds the fuzz targets with clang and runs each
# for a while. Warnings are errors here. Every stage runs whatever an earlier one gave
# (the tests of a build only once it built), so that one missing tool hides nothing
# else; the failures are listed at the end, and any failure fails the whole. QUILLOW_JOBS
# sets how many jobs run at once (default: one per core).
set -uo pipefail
cd "$(dirname "$0")/.."

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
jobs=${QUILLOW_JOBS:-$(nproc 2>/dev/null || echo 2)}
sanitizers=(env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)

# The Release build a user makes, of the program alone, must build without a warning.
release_build() {
    cmake -S . -B build-release-check "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DQUILLOW_WERROR=ON &&
        cmake --build build-release-check -j "$jobs" --target quillow
}
plain_build() {
    cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOW_TESTS=ON \
        -DQUILLOW_WERROR=ON && cmake --build build -j "$jobs"
}
sanitizer_build() {
    cmake -S . -B build-sanitize "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DQUILLOW_SANITIZE=ON \
        -DQUILLOW_TESTS=ON -DQUILLOW_WERROR=ON && cmake --build build-sanitize -j "$jobs"
}

declare -A outcome
order=()
# stage NAME COMMAND...: runs it and notes how it went.
stage() {
    local name=$1
    shift
    order+=("$name")
    echo "=== $name"
    if "$@"; then
        outcome[$name]=passed
    else
        outcome[$name]=FAILED
        echo "=== $name: FAILED"
    fi
}
# after BUILD NAME COMMAND...: the stage, where the build it needs was made.
after() {
    local build=$1 name=$2
    shift 2
    if [ "${outcome[$build]}" = passed ]; then
        stage "$name" "$@"
    else
        order+=("$name")
        outcome[$name]="FAILED (not run: the $build failed)"
    fi
}

stage "format check" bash scripts/check-format.sh
stage "Release build" release_build
stage "plain build" plain_build
after "plain build" "plain tests" ctest --test-dir build --output-on-failure -j "$jobs"
stage "sanitizer build" sanitizer_build
after "sanitizer build" "sanitizer tests" \
    "${sanitizers[@]}" ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
stage "fuzzing" bash scripts/fuzz.sh

echo
status=0
for name in "${order[@]}"; do
    echo "${outcome[$name]}: $name"
    [ "${outcome[$name]}" = passed ] || status=1
done
if [ $status -ne 0 ]; then
    echo "test-all: some stages failed (above)"
    exit 1
fi
echo "test-all: every stage passed"
