#!/usr/bin/env bash
# A description opened in the built program in a real terminal (tmux, 80 x 25): the
# notes of reading it on standard error before the editor starts, the chart drawn laid
# out under the description's name, a symbol placed and undone, Exit asking to save
# and Y writing the chart, whose --mermaid export has the description's graph.
# Only the program this script started is ever signalled.
set -euo pipefail

program=$(realpath "$1")
work=$(mktemp -d)
socket="quillow-import-$$"
source "$(dirname "$0")/tmux_lib.sh"

# The chart area: columns 1-66 of the first lines, trailing blanks cut.
chart_lines() { screen | head -n "$1" | sed -E 's/^(.{66}).*/\1/; s/ +$//'; }
keys() { tmuxc send-keys -t q "$@"; }

cd "$work"
cat > loop.mmd <<'MMD'
flowchart TD
    a([Start]) --> b[Count] --> c{Done?}
    c -->|no| b
    c -->|yes| d([End])
    click a callback
MMD
export LANG=C.UTF-8 LC_ALL=C.UTF-8
tmuxc -f /dev/null new-session -d -s q -x 80 -y 25 "env PS1='ready> ' bash --norc --noprofile"
tmuxc set-option -t q status off > /dev/null
wait_for "ready>"
keys "clear; sh -c 'echo \$\$ > pid; exec \"\$0\" loop.mmd' '$program' 2> err; echo \"exit=\$?\"" Enter
wait_for "Welcome to QUILLOW ver 1.0"
keys " "
wait_for "$work/LOOP.FLW"
[ "$(cat err)" = "quillow: loop.mmd:5: click skipped" ] || fail "standard error: $(cat err)"
laid=$(chart_lines 6)
echo "$laid" | grep -qF "Start" || fail "the laid-out chart is not drawn"

# A process in the empty A1 (the loop keeps column A for its way up), then Alt+U.
keys Home 1
for _ in $(seq 1 30); do [ "$(chart_lines 6)" != "$laid" ] && break; sleep 0.1; done
[ "$(chart_lines 6)" != "$laid" ] || fail "the symbol was not placed"
keys M-u
for _ in $(seq 1 30); do [ "$(chart_lines 6)" = "$laid" ] && break; sleep 0.1; done
[ "$(chart_lines 6)" = "$laid" ] || fail "Alt+U did not bring the laid-out chart back"

# Exit asks, as for any unsaved chart; Y saves it under the description's name.
keys M-x
wait_for "Save file?"
keys y
wait_for "exit=0"
[ -s LOOP.FLW ] || fail "Y at Save file? wrote no LOOP.FLW"
"$program" --mermaid LOOP.FLW > out.mmd
for edge in "Start.*-->.*Count" "Count.*-->.*Done" "Done.*no.*Count" "Done.*yes.*End"; do
    awk '/^    [A-Z][0-9]+[^ ]/ { id = $1; sub(/[^A-Z0-9].*/, "", id); t = $0; sub(/^[^"]*"/, "", t); sub(/".*/, "", t); n[id] = t; next }
         /-->/ { l = ""; if (match($0, /"[^"]*"/)) l = substr($0, RSTART, RLENGTH); print n[$1] " --> " l " " n[$NF] }' out.mmd |
        grep -q -- "$edge" || fail "the saved chart's export lacks $edge: $(cat out.mmd)"
done
echo "import journey: all checks passed"
