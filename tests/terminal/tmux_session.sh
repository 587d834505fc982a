#!/usr/bin/env bash
# Runs the built program in a real terminal (tmux, 80 x 25): the title screen, a key,
# the cleared screen with the status line, Alt+X, exit code 0 and a clean terminal.
set -euo pipefail

program=$(realpath "$1")
work=$(mktemp -d)
socket="quillow-test-$$"
tmuxc() { tmux -L "$socket" "$@"; }
cleanup() {
    tmuxc kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- screen ---"
    tmuxc capture-pane -p -t q 2>/dev/null || true
    exit 1
}

# Waits until the screen shows the text given, or fails after about 10 s.
wait_for() {
    local text=$1
    for _ in $(seq 1 100); do
        if tmuxc capture-pane -p -t q | grep -qF -- "$text"; then return 0; fi
        sleep 0.1
    done
    fail "never saw: $text"
}

cd "$work"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# A shell in the pane; the program runs in it so that the prompt can be seen afterwards.
tmuxc -f /dev/null new-session -d -s q -x 80 -y 25 "env PS1='ready> ' bash --norc --noprofile"
tmuxc set-option -t q status off >/dev/null
wait_for "ready>"
tmuxc send-keys -t q "stty -a > stty.before; '$program'; echo \"exit=\$?\"; stty -a > stty.after" Enter

wait_for "Welcome to QUILLOW ver 1.0"
wait_for "Press any key to proceed after reading the message."
tmuxc send-keys -t q " "
wait_for "/NONAME.FLW"
screen=$(tmuxc capture-pane -p -t q)
if grep -qF "Welcome to QUILLOW" <<<"$screen"; then fail "the title screen was not cleared"; fi
line25=$(tmuxc capture-pane -p -t q | sed -n 25p)
case "$line25" in
    "$work/NONAME.FLW"*) ;;
    *) fail "status line was: $line25" ;;
esac

# A process symbol, text typed into it, and help opened and closed.
tmuxc send-keys -t q 1
wait_for "+---------+---------+"
tmuxc send-keys -t q M-t
tmuxc send-keys -t q -l "Hello"
tmuxc send-keys -t q Enter
wait_for "| Hello"
tmuxc send-keys -t q F1
wait_for "PGDN-Foward   PGUP-Backup   ESC-Cancel"
wait_for "Chart keys"
tmuxc send-keys -t q PageDown
wait_for "Editing"
tmuxc send-keys -t q Escape
for _ in $(seq 1 50); do
    tmuxc capture-pane -p -t q | grep -qF "PGDN-Foward" || break
    sleep 0.1
done
if tmuxc capture-pane -p -t q | grep -qF "PGDN-Foward"; then fail "help did not close"; fi
wait_for "| Hello"

# Alt+X as the terminal sends it: ESC x.
tmuxc send-keys -t q M-x
wait_for "exit=0"
wait_for "ready>"
sleep 0.3
if ! cmp -s stty.before stty.after; then
    diff stty.before stty.after || true
    fail "the terminal modes were not restored"
fi
# A window smaller than 80 x 25 gets a notice; the screen comes back when it grows.
tmuxc send-keys -t q "clear; '$program'; echo \"exit=\$?\"; stty -a > stty.after" Enter
wait_for "Welcome to QUILLOW ver 1.0"
tmuxc send-keys -t q " "
wait_for "/NONAME.FLW"
tmuxc resize-window -t q -x 70 -y 20
wait_for "needs a window of at least 80 x 25"
tmuxc resize-window -t q -x 80 -y 25
wait_for "/NONAME.FLW"
wait_for "F10-Menu"

# SIGTERM ends the program with the terminal given back as it was.
pkill -TERM -f "^$program\$"
wait_for "exit=143"
sleep 0.3
if ! cmp -s stty.before stty.after; then
    diff stty.before stty.after || true
    fail "the terminal modes were not restored after SIGTERM"
fi
echo "PASS: title screen, status line, symbols, text, help, Alt+X with exit code 0, resize, SIGTERM, terminal restored"
