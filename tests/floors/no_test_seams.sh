#!/usr/bin/env bash
# Fails when a piece of the test machinery is linked into the program: the fault list,
# the record-memory limits and counts, the reset entries, one-key dispatch, the script
# backend, what tests read of the program's state and the benchmark's counters live in
# src/testing, which only tests, fuzz targets and the benchmark link. The few entries
# only tests call that must stay in the program are listed below with the reason; the
# check fails when one of them is no longer there, so that the list stays true.
# usage: no_test_seams.sh PROGRAM [NM]
set -euo pipefail
program=$1
nm=${2:-nm}
command -v "$nm" > /dev/null || {
    echo "FAIL: nm not found: install binutils" >&2
    exit 1
}
seams=(osInjectFault takeFault osClearFaults osResetRecordPool osLimitAllocations resetConsole
    resetProgramState dispatchKey ScriptBackend cellsSentTotal bytesSentTotal osRecordsInUse
    osRecordInUse cursorColumn cursorLine currentAttribute fromUtf8 osOpenFileCount
    chartCursorIsSet resetSettings resetConfiguration resetColourScheme resetSymbolTable)
kept=(
    # Hooks the program's own code reads through: its clock, its os calls' faults, the
    # directory its printer devices are found under.
    osSetClock osSetFaultHook setPrinterDeviceRoot
    # They read what their file keeps to itself: the key map's rows, whose commands are
    # file-local; the dialog table; the history's sizes and whether it dropped steps.
    keyMap dialogTitle dialogPrompt historyStepLimit historyCellLimit historyTrimmed
    # They clear what their file keeps to itself, for a new run in the same process.
    resetStatusLine forgetRecoveryFile os_detail::forgetDirectoryListing
    # The record pool's bookkeeping, for the limits and counts in src/testing.
    os_detail::recordPoolState
)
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
for seam in "${kept[@]}"; do
    if ! grep -qwF "$seam" <<< "$symbols"; then
        echo "FAIL: $program no longer holds $seam: take it off the kept list" >&2
        found=1
    fi
done
[ "$found" -eq 0 ] || exit 1
echo "no test machinery in $program (${#seams[@]} names checked, ${#kept[@]} kept seams found)"
