#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz, then runs each one for FUZZ_SECONDS
# (30 by default) from its seeds in fuzz/corpus/<target>/, as many at once as there are
# cores (QUILLOW_JOBS changes that). Fails when any target finds a crash, a leak, a
# timeout or a broken invariant; the input that did it is kept in
# build-fuzz/runs/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}
jobs=${QUILLOW_JOBS:-$(nproc 2>/dev/null || echo 2)}
targets=(chart_file symbol_library help_file configuration key_decoder program settings
    flowchart_reader flow_edits)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DQUILLOW_FUZZ=ON -DQUILLOW_TESTS=OFF -DQUILLOW_WERROR=ON
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"

runs=build-fuzz/runs
rm -rf "$runs"
# The targets' scratch directories, removed afterwards even when a target crashed.
scratch=$(mktemp -d /dev/shm/quillow-fuzz.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
run_target() {
    local target=$1 dir="$runs/$1"
    mkdir -p "$dir/corpus"
    # New inputs go to the scratch corpus; the committed seeds are only read.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" "fuzz/corpus/$target" \
        > "$dir/log" 2>&1
}

declare -A pids
failed=()
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_target "$target" &
    pids[$target]=$!
done
for target in "${targets[@]}"; do
    if wait "${pids[$target]}"; then
        echo "fuzz $target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$runs/$target/log" | grep -o '[0-9]*$') inputs, nothing found"
    else
        failed+=("$target")
        echo "fuzz $target: FOUND A FAULT; the input is in $runs/$target/"
        tail -n 40 "$runs/$target/log"
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing failed: ${failed[*]}"
    exit 1
fi
echo "fuzzing: ${#targets[@]} targets for ${seconds} s each, nothing found"
