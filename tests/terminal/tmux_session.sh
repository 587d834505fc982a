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

# Alt+X as the terminal sends it: ESC x.
tmuxc send-keys -t q M-x
wait_for "exit=0"
wait_for "ready>"
sleep 0.3
if ! cmp -s stty.before stty.after; then
    diff stty.before stty.after || true
    fail "the terminal modes were not restored"
fi
echo "PASS: title screen, status line, Alt+X with exit code 0, terminal restored"
