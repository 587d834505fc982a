#!/usr/bin/env bash
# Builds QUILLOW optimised, with the benchmark, in build-bench, runs the benchmark and
# writes its report to bench/RESULTS.md, with the rows the imported descriptions of
# tests/flowchart/descriptions take (bench/import_rows.sh). An optional argument gives
# the number of runs for each time (20 by default). vim and nano are measured beside it
# where installed.
set -euo pipefail
cd "$(dirname "$0")/.."

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B build-bench "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DQUILLOW_TESTS=OFF \
    -DQUILLOW_BENCH=ON > /dev/null
cmake --build build-bench > /dev/null

status=0
build-bench/bench/quillow_bench build-bench/quillow "${1:-20}" > bench/RESULTS.md.new || status=$?
# 3: it ran, and a target was missed; the report still says which.
if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
    rm -f bench/RESULTS.md.new
    exit "$status"
fi
bash bench/import_rows.sh build-bench/quillow >> bench/RESULTS.md.new
mv bench/RESULTS.md.new bench/RESULTS.md
cat bench/RESULTS.md
exit "$status"
