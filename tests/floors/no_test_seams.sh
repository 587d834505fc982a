#!/usr/bin/env bash
# Fails when a piece of the test machinery is linked into the program: the fault list,
# the record-memory limits, the reset entries, one-key dispatch, the script backend and
# the benchmark's counters live in src/testing, which only tests, fuzz targets and the
# benchmark link.
# usage: no_test_seams.sh PROGRAM [NM]
set -euo pipefail
program=$1
nm=${2:-nm}
command -v "$nm" > /dev/null || {
    echo "FAIL: nm not found: install binutils" >&2
    exit 1
}
seams=(osInjectFault takeFault osClearFaults osResetRecordPool osLimitAllocations resetConsole
    resetProgramState dispatchKey ScriptBackend cellsSentTotal bytesSentTotal)
symbols=$("$nm" -C "$program") || {
    echo "FAIL: $nm -C $program did not list the symbols" >&2
    exit 1
}
# A stripped program would pass without showing anything.
grep -qw readKey <<< "$symbols" || {
    echo "FAIL: $program has no symbol table to check (readKey not listed)" >&2
    exit 1
}
found=0
for seam in "${seams[@]}"; do
    if hits=$(grep -wF "$seam" <<< "$symbols"); then
        echo "FAIL: $program holds test machinery $seam:" >&2
        echo "$hits" >&2
        found=1
    fi
done
[ "$found" -eq 0 ] || exit 1
echo "no test machinery in $program (${#seams[@]} names checked)"
