#!/usr/bin/env bash
# A resize while a box is open, in a real terminal (tmux): for each kind of box (help,
# a dialog with text typed into it, help over that dialog, the menu bar, a pull-down
# menu, the file list scrolled, the overview, text typed into a cell, a message) the
# built program runs once in a window of 100 x 30 from the start and once at 160 x 50,
# resized to 100 x 30 while the box is open. The two screens must be the same text
# right after the resize and again after the keys that follow, with the panel at the
# right edge. Then the large windows: at 300 x 200 and 160 x 200 the panel stands at the
# right edge and the bottom line on the last line, also after a resize from one to the
# other with a dialog open.
# Only the programs this script started are ever signalled.
set -euo pipefail

program=$(realpath "$1")
examples=$(realpath "$(dirname "$0")/../../examples")
work=$(mktemp -d)
socket="quillow-resize-$$"
export XDG_CONFIG_HOME="$work/config"
unset NO_COLOR
source "$(dirname "$0")/tmux_lib.sh"

keys() { tmuxc send-keys -t q "$@"; }
# Keys one at a time, so that two Esc never run together into one sequence.
keys_apart() {
    local k
    for k in "$@"; do
        keys "$k"
        sleep 0.12
    done
}

cd "$work"
cp "$examples/DECISION.FLW" .
for i in 1 2 3 4 5 6 7 8; do cp DECISION.FLW "C$i.FLW"; done
export LANG=C.UTF-8 LC_ALL=C.UTF-8
tmuxc -f /dev/null new-session -d -s q -x 100 -y 30 "env PS1='ready> ' bash --norc --noprofile"
tmuxc set-option -t q status off > /dev/null
wait_for "ready>"

# Starts the program on DECISION.FLW in a window of the size given, past the title.
open_at() { # columns lines
    tmuxc resize-window -t q -x "$1" -y "$2"
    rm -f pid
    keys "clear; sh -c 'echo \$\$ > pid; exec \"\$0\" DECISION.FLW' '$program' 2> err; echo \"exit=\$?\"" Enter
    for _ in $(seq 1 100); do [ -s pid ] && break; sleep 0.05; done
    wait_for "Welcome to QUILLOW ver"
    keys " "
    wait_for "$work/DECISION.FLW"
}

# Closes whatever is open, leaves without saving and waits for the shell.
leave() {
    keys_apart Escape Escape Escape
    keys M-x
    sleep 0.3
    if screen | grep -qF "Save file?"; then keys n; fi
    wait_for "exit=0"
    keys "clear" Enter
    wait_gone "exit=0"
}

same_screens() { # what wanted got
    [ "$2" = "$3" ] && return 0
    diff <(echo "$2") <(echo "$3") || true
    fail "$1: the screen differs from the one of a window of that size from the start"
}

# journey WHAT "KEYS BEFORE" "KEYS AFTER"
journey() {
    local what=$1 before after wanted wanted_after got
    read -r -a before <<< "$2"
    read -r -a after <<< "$3"
    open_at 100 30
    keys_apart "${before[@]}"
    wanted=$(settled_screen)
    if [ ${#after[@]} -gt 0 ]; then keys_apart "${after[@]}"; fi
    wanted_after=$(settled_screen)
    leave

    open_at 160 50
    keys_apart "${before[@]}"
    settled_screen > /dev/null
    tmuxc resize-window -t q -x 100 -y 30
    got=$(settled_screen)
    same_screens "$what, right after the resize" "$wanted" "$got"
    expect_at 2 91 "F1-Help" "$what: the panel at the right edge"
    if [ ${#after[@]} -gt 0 ]; then keys_apart "${after[@]}"; fi
    got=$(settled_screen)
    same_screens "$what, the keys after the resize" "$wanted_after" "$got"
    leave
}

journey "help on its second page" "F1 NPage" "NPage"
journey "a dialog with text typed" "M-g b 1" "2 Enter"
journey "help over a dialog" "M-g c F1" "Escape 3 Enter"
journey "the menu bar" "F10 Down Down" "Down"
journey "a pull-down menu" "F10 Down Enter Down" "Down"
journey "the file list, scrolled" "F3 Down Down Down Down Down Down Down" "Up"
journey "the overview" "M-v" "NPage"
journey "text typed into a cell" "M-t a b" "c Enter"
journey "a message" "M-f z z Enter" "Left"

# --- the large windows ---
open_at 300 200
expect_at 2 291 "F1-Help" "the panel at the right edge of 300 x 200"
expect_at 199 288 "Version" "the panel's foot at the last lines of 300 x 200"
expect_at 200 1 "$work/DECISION.FLW" "the bottom line on line 200 of 300 x 200"
keys M-g
expect_at 195 291 "Go to" "a dialog at the panel's foot at 300 x 200"
keys b
tmuxc resize-window -t q -x 160 -y 200
expect_at 2 151 "F1-Help" "the panel at the right edge of 160 x 200"
expect_at 195 151 "Go to" "the dialog at its new place at 160 x 200"
expect_at 198 151 "[B··]" "the dialog keeps what was typed"
expect_at 200 1 "$work/DECISION.FLW" "the bottom line on line 200 of 160 x 200"
keys_apart 7 Enter
wait_for " B7"
leave

echo "PASS: a resize with help, a dialog, help over a dialog, the menu bar, a pull-down menu, the file list, the overview, text typed and a message open lays the screen out at once, as a window of that size from the start shows it; the panel and the bottom line at 300 x 200 and 160 x 200"
