#!/usr/bin/env bash
# No function in src/ is longer than 60 lines, from its first line to its closing brace:
# clang-tidy's function-size check over every source of the program, headers included.
# usage: function_size.sh SOURCE_ROOT BUILD_DIR CLANG_TIDY
set -euo pipefail
source_root=$(realpath "$1")
build=$(realpath "$2")
tidy=${3:-}
if [ -z "$tidy" ] || ! command -v "$tidy" > /dev/null; then
    echo "FAIL: clang-tidy is missing (Debian: apt-get install clang-tidy)"
    exit 1
fi
[ -f "$build/compile_commands.json" ] || { echo "FAIL: no compile_commands.json in $build"; exit 1; }
cd "$source_root"
# clang-tidy reads the flags GCC was given; the ones it does not know are only noise.
report=$(find src -name '*.cpp' | sort | xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet \
    --header-filter="^$source_root/src/" --checks='-*,readability-function-size' \
    --config='{CheckOptions: [{key: readability-function-size.LineThreshold, value: 60}]}' \
    --extra-arg=-Wno-unknown-warning-option 2> /dev/null | grep -E 'warning: function' | sort -u || true)
if [ -n "$report" ]; then
    printf '%s\n' "$report"
    echo "FAIL: $(printf '%s\n' "$report" | wc -l) function(s) over 60 lines"
    exit 1
fi
echo "function size: no function in src/ over 60 lines"
