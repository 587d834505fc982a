#!/usr/bin/env bash
# Draws doc/editor.png, the README's picture of the editor: the Release build runs on a
# pseudo-terminal of 80 x 25 with examples/DECISION.FLW, and what the terminal emulator
# (libvterm, as in the tests) then shows is drawn cell by cell and rendered by
# rsvg-convert.
set -euo pipefail
cd "$(dirname "$0")/.."

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B build-bench "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DQUILLOW_TESTS=OFF \
    -DQUILLOW_BENCH=ON > /dev/null
cmake --build build-bench --target quillow screen_picture > /dev/null
svg=$(mktemp)
trap 'rm -f "$svg"' EXIT
build-bench/bench/screen_picture build-bench/quillow examples/DECISION.FLW "$svg"
rsvg-convert "$svg" > doc/editor.png
echo "doc/editor.png written"
