#!/usr/bin/env bash
# Runs the built program in a real terminal (tmux): the title screen, symbols, text and
# help, Alt+X with exit code 0, a window too small (80 x 24) and how to leave it,
# terminating signals, --no-mouse after the chart's name and a second name not opened, a named pipe in place of the help file, and TERM=dumb, an
# unset and an empty TERM refused.
# Each run's pid is written by the shell that execs the program, and only that
# process is ever signalled; the test's tmux server and socket go away at the end.
set -euo pipefail

program=$(realpath "$1")
work=$(mktemp -d)
socket="quillow-test-$$"
# The user's own settings stay out of the session.
export XDG_CONFIG_HOME="$work/config"
source "$(dirname "$0")/tmux_lib.sh"

# Starts the program in the pane's shell; its pid lands in $work/pid. The pane's shell
# ignores SIGINT itself, so that it still reports the exit status of a program that
# SIGINT ended instead of abandoning the rest of the line.
start_program() {
    rm -f pid
    tmuxc send-keys -t q "clear; trap '' INT; stty -g > stty.before; sh -c 'echo \$\$ > pid; exec \"\$0\" \"\$@\"' '$program' $*; echo \"exit=\$?\"; stty -g > stty.after" Enter
    for _ in $(seq 1 100); do [ -s pid ] && return 0; sleep 0.05; done
    fail "the program did not start"
}

expect_exit() {
    wait_for "exit=$1"
    wait_for "ready>"
    sleep 0.3
    if ! cmp -s stty.before stty.after; then
        diff stty.before stty.after || true
        fail "the terminal modes were not restored ($2)"
    fi
    if kill -0 "$(cat pid)" 2>/dev/null; then fail "the program still runs ($2)"; fi
    tmuxc send-keys -t q "clear" Enter
    wait_gone "exit=$1"
}

cd "$work"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# A shell in the pane; the program runs in it so that the prompt can be seen afterwards.
tmuxc -f /dev/null new-session -d -s q -x 80 -y 25 "env PS1='ready> ' bash --norc --noprofile"
tmuxc set-option -t q status off >/dev/null
wait_for "ready>"

# --- title screen, a symbol, text, help, Alt+X ---
start_program
wait_for "Welcome to QUILLOW ver 1.0"
wait_for "Press any key to proceed after reading the message."
tmuxc send-keys -t q " "
wait_for "/NONAME.FLW"
if screen | grep -qF "Welcome to QUILLOW"; then fail "the title screen was not cleared"; fi
line25=$(screen | sed -n 25p)
case "$line25" in
    "$work/NONAME.FLW"*) ;;
    *) fail "status line was: $line25" ;;
esac
tmuxc send-keys -t q 1
wait_for "+---------+----------+"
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
wait_gone "PGDN-Foward"
wait_for "| Hello"
tmuxc send-keys -t q M-x # as the terminal sends it: ESC x
wait_for "Save file?"
tmuxc send-keys -t q n
expect_exit 0 "Alt+X, N"

# --- a chart saved with F5, and opened again from the command line ---
start_program
wait_for "Welcome to QUILLOW ver 1.0"
tmuxc send-keys -t q " "
wait_for "/NONAME.FLW"
tmuxc send-keys -t q 1 Right 2 M-t
tmuxc send-keys -t q -l "Ask"
tmuxc send-keys -t q Enter
wait_for "Ask"
tmuxc send-keys -t q F5
wait_for "Enter name"
tmuxc send-keys -t q -l "journey"
tmuxc send-keys -t q Enter
wait_for "/JOURNEY.FLW"
tmuxc send-keys -t q M-x
expect_exit 0 "Alt+X after saving"
[ "$(stat -c %s JOURNEY.FLW)" -eq 256 ] || fail "JOURNEY.FLW is not two records"
start_program journey.flw
wait_for "Welcome to QUILLOW ver 1.0"
tmuxc send-keys -t q " "
wait_for "/JOURNEY.FLW"
wait_for "+---------+----------+"
wait_for "Ask"
tmuxc send-keys -t q M-x
expect_exit 0 "Alt+X after loading"

# --- F8: the command interpreter, exit, and the chart comes back intact ---
tmuxc send-keys -t q "export COMSPEC=/bin/sh" Enter
start_program journey.flw
wait_for "Welcome to QUILLOW ver 1.0"
tmuxc send-keys -t q " "
wait_for "/JOURNEY.FLW"
wait_for "Ask"
before=$(screen)
tmuxc send-keys -t q F8
wait_for "Type 'exit' to return to program."
wait_for "ready>"
tmuxc send-keys -t q "echo inside-the-shell" Enter
wait_for "inside-the-shell"
tmuxc send-keys -t q "exit" Enter
wait_gone "inside-the-shell"
wait_for "/JOURNEY.FLW"
sleep 0.3
[ "$(screen)" = "$before" ] || { diff <(echo "$before") <(screen) || true; fail "the screen after F8 differs"; }
tmuxc send-keys -t q M-x
expect_exit 0 "Alt+X after F8"

# --- a window that grows back, then one of 80 x 24 left with Alt+X ---
start_program
wait_for "Welcome to QUILLOW ver 1.0"
tmuxc send-keys -t q " "
wait_for "/NONAME.FLW"
tmuxc resize-window -t q -x 70 -y 20
wait_for "needs a window of at least"
wait_for "or press Alt+X to leave."
tmuxc resize-window -t q -x 80 -y 25
wait_for "/NONAME.FLW"
wait_for "F10-Menu"
tmuxc resize-window -t q -x 80 -y 24
wait_for "or press Alt+X to leave."
tmuxc send-keys -t q 1 # not acted on while the notice shows
tmuxc send-keys -t q M-x
expect_exit 0 "Alt+X from the notice"
tmuxc resize-window -t q -x 80 -y 25

# --- unsaved changes: the notice says so and only a second Alt+X leaves ---
start_program
wait_for "Welcome to QUILLOW ver 1.0"
tmuxc send-keys -t q " "
wait_for "/NONAME.FLW"
tmuxc send-keys -t q 2
wait_for "'----.__   __.----'"
tmuxc resize-window -t q -x 80 -y 24
wait_for "or press Alt+X to leave."
tmuxc send-keys -t q M-x
wait_for "The chart has unsaved changes."
wait_for "Enlarge the window to save them,"
kill -0 "$(cat pid)" || fail "one Alt+X with unsaved changes ended the program"
tmuxc send-keys -t q M-x
expect_exit 0 "second Alt+X from the notice"
tmuxc resize-window -t q -x 80 -y 25
rm -f NONAME.SAV # its message would greet the next start

# --- terminating signals give the terminal back and end by the signal ---
for sig in TERM QUIT HUP USR1 ALRM INT; do
    start_program
    wait_for "Welcome to QUILLOW ver 1.0"
    tmuxc send-keys -t q " "
    wait_for "/NONAME.FLW"
    kill "-$sig" "$(cat pid)"
    expect_exit $((128 + $(kill -l "$sig"))) "SIG$sig"
done

# --- options after the chart: --no-mouse leaves the mouse to the terminal, and a second
# chart name is not opened, which standard error says ---
: > PLAN.FLW
start_program PLAN.FLW OTHER.FLW --no-mouse "2>" second.err
wait_for "Welcome to QUILLOW ver 1.0"
tmuxc send-keys -t q " "
wait_for "/PLAN.FLW"
[ "$(tmuxc display-message -p -t q '#{mouse_standard_flag}#{mouse_sgr_flag}')" = 00 ] ||
    fail "--no-mouse after the chart's name: the program asked for mouse reports"
[ "$(cat second.err)" = "quillow: OTHER.FLW is not opened: the editor opens one chart" ] ||
    fail "a second chart name: standard error was: $(cat second.err)"
tmuxc send-keys -t q M-x
expect_exit 0 "Alt+X after options behind the chart's name"

# --- a named pipe called QLW.HLP: F1 shows the shipped help, SIGTERM still ends it ---
mkfifo QLW.HLP
start_program
wait_for "Welcome to QUILLOW ver 1.0"
tmuxc send-keys -t q " "
wait_for "/NONAME.FLW"
tmuxc send-keys -t q F1
wait_for "Chart keys"
tmuxc send-keys -t q Escape
wait_gone "PGDN-Foward"
kill -TERM "$(cat pid)"
expect_exit 143 "SIGTERM after F1 with a pipe for QLW.HLP"
rm -f QLW.HLP

# --- a terminal that cannot place the cursor is refused ---
tmuxc send-keys -t q "TERM=dumb '$program' 2> dumb.err; echo \"exit=\$?\"" Enter
wait_for "exit=1"
[ "$(wc -l < dumb.err)" -eq 1 ] || fail "TERM=dumb: expected one line on standard error, got: $(cat dumb.err)"
grep -q "cannot use this terminal" dumb.err || fail "TERM=dumb: $(cat dumb.err)"

# --- no terminal type at all: unset or empty, and said so ---
tmuxc send-keys -t q "clear; env -u TERM '$program' 2> unset.err; echo \"unset-exit=\$?\"" Enter
wait_for "unset-exit=1"
grep -q "^quillow: TERM is not set" unset.err || fail "TERM unset: $(cat unset.err)"
tmuxc send-keys -t q "clear; TERM= '$program' 2> empty.err; echo \"empty-exit=\$?\"" Enter
wait_for "empty-exit=1"
grep -q "^quillow: TERM is not set" empty.err || fail "TERM empty: $(cat empty.err)"

echo "PASS: title screen, symbols, text, help, Alt+X, save and open from the command line, F8 and exit, small window and Alt+X from it, unsaved changes at the notice, six terminating signals, --no-mouse after the chart and a second name, a pipe as QLW.HLP, TERM=dumb refused, TERM unset or empty refused"
