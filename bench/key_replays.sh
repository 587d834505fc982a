#!/usr/bin/env bash
# Replays every chart's two key logs (bench/keys) into the program and checks what the
# benchmark reports: each saved chart exports its intended edges (--mermaid), and the
# structure keys with the new keys are at most 60 % of those with the line tool's.
#   key_replays.sh KEY_REPLAY QUILLOW DATA_DIRECTORY
set -euo pipefail
replay=$(realpath "$1")
program=$(realpath "$2")
data=$(realpath "$3")
keys=$(dirname "$(realpath "$0")")/keys
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for chart in tea login order; do
    read -r _ text before ok_before _ < <("$replay" "$program" "$data" "$work" "$keys/$chart-before.keys") || status=1
    read -r _ _ after ok_after _ < <("$replay" "$program" "$data" "$work" "$keys/$chart-after.keys") || status=1
    echo "$chart: text $text, structure $before before, $after after"
    [ "$ok_before" = 1 ] && [ "$ok_after" = 1 ] || { echo "FAIL: $chart: edges not as intended"; status=1; }
    [ $((after * 10)) -le $((before * 6)) ] || { echo "FAIL: $chart: structure $after > 60 % of $before"; status=1; }
done
exit "$status"
