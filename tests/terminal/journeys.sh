#!/usr/bin/env bash
# Whole journeys through the built program in a real terminal (tmux, 80 x 25, TERM as
# tmux sets it), each screen read with capture-pane and compared as exact text:
#   - a start with no files at all and no data directory;
#   - a working session: symbols, text, copy and move, rows, find, go to, Save as, Exit,
#     the chart opened again, and a print file compared byte for byte;
#   - the Save file? question on Exit answered Y, N and Esc;
#   - unsaved changes kept in the recovery file on every terminating signal, on a
#     hang-up and on Alt+X twice at the small-window notice, and loaded back;
#   - the autosave after 35 s without a key surviving SIGKILL beside a planted link;
#   - the window closed during F8, a stop and continue (a signal and Ctrl+Z), clicks on
#     a cell, a menu title and an item;
#   - terminal edge cases: too small at start, a resize during a dialog, a locale without
#     UTF-8, a terminal without colours, Alt sent as the meta bit;
#   - the decision example drawn with the line tool and compared with the committed one;
#   - the whole window at 160 x 50 (six columns, eight rows, the panel and its menus at
#     the right edge, help and a dialog beside it), laid out again at 80 x 25, and the
#     setting screen = classic.
# The side panel (columns 67-80) is left out of the screen comparisons.
# Each run's pid is written by the shell that execs the program, and only that process
# is ever signalled; the test's tmux server and socket go away at the end.
set -euo pipefail

program=$(realpath "$1")
examples=$(realpath "$(dirname "$0")/../../examples")
work=$(mktemp -d)
socket="quillow-journeys-$$"
# The user's own settings and colour choice stay out of the journeys.
export XDG_CONFIG_HOME="$work/config"
unset NO_COLOR
source "$(dirname "$0")/tmux_lib.sh"
pidfiles+=("$work/hangup/pid" "$work/f8hangup/pid")

# The chart area and the bottom line: columns 1-66 of every line, trailing blanks cut.
left_part() { screen | sed -E 's/^(.{66}).*/\1/; s/ +$//'; }

# Compares the left part of the screen with the text on standard input, giving the
# terminal up to 3 s to show it all.
expect_left_part() {
    local expected
    expected=$(cat)
    for _ in $(seq 1 30); do
        [ "$(left_part)" = "$expected" ] && return 0
        sleep 0.1
    done
    if [ "$(left_part)" != "$expected" ]; then
        diff <(echo "$expected") <(left_part) || true
        fail "the screen is not as expected ($1)"
    fi
}

keys() { tmuxc send-keys -t q "$@"; }
typed() { tmuxc send-keys -t q -l "$1"; }

# Starts a program in the pane's shell, in the script's current directory, standard
# error to err: start_with PROGRAM [ENV=VALUE...] -- [ARGS...]. Its pid lands in pid.
start_with() {
    local exe=$1 env=""
    shift
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do env+="$1 "; shift; done
    [ $# -gt 0 ] && shift
    rm -f pid
    keys "clear; cd '$PWD'; trap '' INT; stty -g > stty.before; env $env sh -c 'echo \$\$ > pid; exec \"\$0\" \"\$@\"' '$exe' $* 2> err; echo \"exit=\$?\"; stty -g > stty.after" Enter
    for _ in $(seq 1 100); do [ -s pid ] && return 0; sleep 0.05; done
    fail "the program did not start"
}
start_program() { start_with "$program" -- "$@"; }

# Starts the program and passes the title screen.
open_chart() {
    start_program "$@"
    wait_for "Welcome to QUILLOW ver 1.0"
    keys " "
    wait_gone "Welcome to QUILLOW"
    wait_for "$work/"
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
    keys "clear" Enter
    wait_gone "exit=$1"
}

expect_stderr() {
    local expected=$1 got
    got=$(cat err)
    [ "$got" = "$expected" ] || fail "standard error was: '$got', expected: '$expected'"
}

# The print text of chart rows 1 to 99 as it must be, from screens showing rows 1-4 and
# 5-8 (columns A-C) with nothing in D-F or further down: each cell is 22 characters by 6
# lines, its sixth line only 11 characters of text and 11 blanks, lines end in CR LF.
print_text_of() {
    cat "$@" | awk '
        { lines[NR] = sprintf("%-66s", $0) }
        END {
            for (r = 0; r < 99; r++)
                for (l = 0; l < 6; l++) {
                    y = r * 6 + l + 1
                    out = ""
                    for (i = 0; i < 3; i++) {
                        piece = y <= NR ? substr(lines[y], 22 * i + 1, 22) : ""
                        if (l == 5) piece = substr(piece, 1, 11)
                        out = out sprintf("%-22s", piece)
                    }
                    printf "%s%66s\r\n", out, ""
                }
        }'
}

cd "$work"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
tmuxc -f /dev/null new-session -d -s q -x 80 -y 25 "env PS1='ready> ' bash --norc --noprofile"
tmuxc set-option -t q status off >/dev/null
wait_for "ready>"

# --- (a) no QLW.CNF, QLW.SYM or QLW.HLP anywhere: messages 11 and 15 in order ---
mkdir nodata
cp "$program" nodata/quillow
installed=$(grep -ao '/[[:alnum:]_-][[:alnum:]/._-]*/share/quillow' "$program" | head -n 1 || true)
if [ -n "$installed" ] && [ -e "$installed" ]; then
    echo "note: $installed exists, so the start without data files is not tried"
else
    cd nodata
    start_with "$work/nodata/quillow" --
    wait_for "Welcome to QUILLOW ver 1.0"
    keys " "
    wait_for "Configuration file not found. Press any key to continue."
    if screen | grep -qF "symbol file"; then fail "message 15 came before message 11"; fi
    keys " "
    wait_for "Unable to find a symbol file. Press any key to continue."
    keys " "
    wait_for "$work/nodata/NONAME.FLW"
    # It runs on: a symbol key gives a cell (without a picture), F1 finds no help.
    keys 1 F1
    wait_for "Unable to find the help file. Press any key to continue."
    keys " "
    wait_gone "Unable to find the help file."
    keys Right M-x
    wait_for "Save file?"
    keys n
    expect_exit 0 "no data files"
    expect_stderr ""
    cd "$work"
fi

# --- (b) a working session ---
open_chart
# A dozen symbols on A1 to C4: digit keys, shifted keys and Alt+digit keys.
keys 1 Right 2 Right 3 Down @ Left ! Left 4 Down '#' Right '$' Right M-1 Down M-4 Left M-3 Left M-2
keys C-Home Home M-t
typed "Start"
keys Enter Down Right M-t
typed "Check"
keys Enter
wait_for "| Check"
# A1 copied to A5; C4 moved to B5.
keys C-Home Home M-c
wait_for "A1 Copy"
keys Down Down Down Down Enter Up Right Right M-m
wait_for "C4 Move"
keys Down Left Enter
wait_gone "Move"
# A row inserted at row 2, then row 4 (the old row 3) deleted.
keys C-Home Down M-i
wait_for "[R]ow"
keys r
wait_gone "[R]ow"
keys Down Down M-d
wait_for "[R]ow"
keys r
wait_gone "[R]ow"
# Find Check (now on B3) from A1, then go back to A1.
keys C-Home Home M-f
wait_for "Enter text"
typed "Check"
keys Enter
wait_for "| B3"
keys M-g
wait_for "[···]"
typed "A1"
keys Enter
wait_for "| A1"
keys F5
wait_for "Enter name"
typed "journey"
keys Enter
wait_for "$work/JOURNEY.FLW"
rows1to4() {
    cat <<'EOF'
+---------+----------+       __.+.__          .-------+--------.
| Start              | .----'       '----.   /                  \
|                    |<                   >-(                    )
|                    | '----.__   __.----'   \                  /
+---------+----------+         '+'            '-------+--------'
          | A1                  |                     |






    +-----+----------+          ^             +-------+--------+
   /                /           | Check      /                  \
--/                /--          |           <                    >
 /                /             |            \                  /
+---------+------+              |             +-------+--------+
          |                     |                     |
                                |
                                |
----------+                     +-----------
          |
          |
          |
EOF
    echo "$work/JOURNEY.FLW"
}
rows1to4 | expect_left_part "after Save as"
keys M-x
expect_exit 0 "Alt+X after Save as"
[ "$(stat -c %s JOURNEY.FLW)" -eq $((10 * 128)) ] || fail "JOURNEY.FLW does not hold ten records"

open_chart journey.flw
wait_for "$work/JOURNEY.FLW"
rows1to4 | expect_left_part "the chart opened again"
rows1to4 | sed -n 1,24p > rows1to4.txt
keys M-p
wait_for "[F]ile"
keys f
wait_gone "[F]ile"
keys PageDown
wait_for "| A5"
{
    cat <<'EOF'
+---------+----------+          |
| Start              |          |
|                    |----------+
|                    |
+---------+----------+
          | A5


















EOF
    echo "$work/JOURNEY.FLW"
} | expect_left_part "rows 5 to 8"
left_part | sed -n 1,24p > rows5to8.txt
print_text_of rows1to4.txt rows5to8.txt > expected.asc
cmp expected.asc JOURNEY.ASC || fail "JOURNEY.ASC differs from the print text of the chart"
keys M-x
expect_exit 0 "Alt+X after printing"

# --- (d) Save file? on Exit: Esc stays, N leaves without saving, Y saves ---
open_chart
keys 2 M-x
wait_for "Save file?"
keys Escape
wait_gone "Save file?"
wait_for "'----.__   __.----'"
keys M-x
wait_for "Save file?"
keys n
expect_exit 0 "Exit, N"
[ ! -e NONAME.FLW ] && [ ! -e NONAME.SAV ] || fail "N wrote a file"
open_chart
keys 2 M-x
wait_for "Save file?"
keys y
wait_for "Enter name" # the unnamed chart asks for a name first
typed "yes"
keys Enter
expect_exit 0 "Exit, Y on the unnamed chart"
[ "$(stat -c %s YES.FLW)" -eq 128 ] || fail "YES.FLW is not one record"
cp YES.FLW yes.before
open_chart yes.flw
wait_for "'----.__   __.----'"
keys 3 M-x
wait_for "Save file?"
keys y
expect_exit 0 "Exit, Y on a named chart"
[ "$(stat -c %s YES.FLW)" -eq 128 ] || fail "YES.FLW is not one record after Y"
cmp -s YES.FLW yes.before && fail "Y did not save the change"
open_chart yes.flw
wait_for ".-------+--------."
keys M-x
expect_exit 0 "Exit after opening YES.FLW"

# --- the recovery file ---
# A chart with changes, its screen, then the way it ends.
edit_chart() {
    open_chart "$@"
    edit_open_chart
}
edit_open_chart() {
    keys 5 Right 6 M-t
    typed "Kept"
    keys Enter Left
    wait_for "| Kept"
    wait_for "| A1"
    sleep 0.2
    left_part | sed -n 1,24p > before.txt
}
# Opens the recovery file and compares its chart with before.txt.
load_back() {
    open_chart "$1"
    wait_for "| Kept"
    { cat before.txt; echo "$work/$1"; } | expect_left_part "$1 opened"
}
for sig in HUP TERM INT QUIT USR1 USR2 ALRM XCPU PROF VTALRM IO PWR RTMIN+2; do
    rm -f NONAME.SAV
    edit_chart
    kill "-$sig" "$(cat pid)"
    expect_exit $((128 + $(kill -l "$sig"))) "SIG$sig"
    expect_stderr "quillow: the unsaved changes are kept in $work/NONAME.SAV"
    case $sig in
    HUP)
        load_back NONAME.SAV
        # Saved again as a chart of its own, the same bytes come out.
        keys F5
        wait_for "Enter name"
        typed "again"
        keys Enter
        wait_for "$work/AGAIN.FLW"
        keys M-x
        expect_exit 0 "Alt+X after loading NONAME.SAV"
        cmp AGAIN.FLW NONAME.SAV || fail "NONAME.SAV saved again gives other bytes"
        cp NONAME.SAV first.sav
        ;;
    *) cmp first.sav NONAME.SAV || fail "SIG$sig: NONAME.SAV differs from the one after SIGHUP" ;;
    esac
done
# A named chart keeps its changes beside its own file, which stays as it was.
cp YES.FLW yes.before
rm -f YES.SAV
edit_chart yes.flw
kill -TERM "$(cat pid)"
expect_exit 143 "SIGTERM on YES.FLW"
expect_stderr "quillow: the unsaved changes are kept in $work/YES.SAV"
cmp YES.FLW yes.before || fail "the signal changed YES.FLW"
load_back YES.SAV
keys M-x
expect_exit 0 "Alt+X after loading YES.SAV"
# Nothing unsaved: nothing written, nothing said.
rm -f NONAME.SAV
open_chart
kill -HUP "$(cat pid)"
expect_exit 129 "SIGHUP with nothing unsaved"
expect_stderr ""
[ ! -e NONAME.SAV ] || fail "a recovery file without unsaved changes"
# A recovery file that cannot be written is reported.
mkdir NONAME.SAV
edit_chart
kill -TERM "$(cat pid)"
expect_exit 143 "SIGTERM, NONAME.SAV a directory"
expect_stderr "quillow: the unsaved changes are kept in $work/NONAME.SA1"
rm NONAME.SA1
# Every recovery name taken by something this run did not write: nothing is replaced.
mkdir NONAME.SA1 NONAME.SA2 NONAME.SA3 NONAME.SA4 NONAME.SA5 NONAME.SA6 NONAME.SA7 NONAME.SA8 NONAME.SA9
# Start-up says so first.
start_program
wait_for "Welcome to QUILLOW ver 1.0"
keys " "
wait_for "No recovery file can be kept: NONAME.SAV to .SA9 are taken."
keys Enter
wait_for "$work/"
edit_open_chart
kill -TERM "$(cat pid)"
expect_exit 143 "SIGTERM, every recovery name taken"
grep -q "^quillow: the unsaved changes could not be kept in $work/NONAME.SAV" err ||
    fail "an unwritten recovery file was not reported: $(cat err)"
[ "$(wc -l < err)" -eq 1 ] || fail "more than one line on standard error"
rmdir NONAME.SA?
# Alt+X twice from the small-window notice.
edit_chart
tmuxc resize-window -t q -x 80 -y 24
wait_for "or press Alt+X to leave."
keys M-x
wait_for "The chart has unsaved changes."
wait_for "and keep them in a recovery file."
keys M-x
expect_exit 0 "second Alt+X from the notice"
tmuxc resize-window -t q -x 80 -y 25
expect_stderr "quillow: the unsaved changes are kept in $work/NONAME.SAV"
load_back NONAME.SAV
keys M-x
expect_exit 0 "Alt+X after the notice's recovery"
rm -f NONAME.SAV # its message would greet the next start
# A real hang-up: the terminal's window closes under the program.
mkdir hangup
rm -f NONAME.SAV
tmuxc new-window -d -t q: -n h "cd '$work/hangup' && exec sh -c 'echo \$\$ > pid; exec \"\$0\" 2> err' '$program'"
hscreen() { tmuxc capture-pane -p -t q:h; }
for _ in $(seq 1 100); do hscreen | grep -qF "Welcome to QUILLOW" && break; sleep 0.1; done
tmuxc send-keys -t q:h " "
for _ in $(seq 1 100); do hscreen | grep -qF "$work/hangup/NONAME.FLW" && break; sleep 0.1; done
tmuxc send-keys -t q:h 7
for _ in $(seq 1 100); do hscreen | grep -qF ".--+--." && break; sleep 0.1; done
hscreen | grep -qF ".--+--." || fail "the program in the second window did not place the symbol"
# Text being typed, without Enter, when the window closes: it is kept too.
tmuxc send-keys -t q:h Right M-t
tmuxc send-keys -t q:h -l "Typed"
for _ in $(seq 1 100); do hscreen | grep -qF "Typed" && break; sleep 0.1; done
tmuxc kill-window -t q:h
for _ in $(seq 1 100); do kill -0 "$(cat hangup/pid)" 2>/dev/null || break; sleep 0.1; done
kill -0 "$(cat hangup/pid)" 2>/dev/null && fail "the program outlived its terminal"
[ "$(stat -c %s hangup/NONAME.SAV 2>/dev/null || echo 0)" -eq 256 ] ||
    fail "no recovery file of two records after the hang-up"
grep -qF "Typed" hangup/NONAME.SAV || fail "the text being typed was lost at the hang-up"
expect_stderr_in() { [ "$(cat "$1")" = "$2" ] || fail "standard error was: $(cat "$1")"; }
expect_stderr_in hangup/err "quillow: the unsaved changes are kept in $work/hangup/NONAME.SAV"

# --- the autosave: a change, 35 s without a key, then SIGKILL, which nothing can catch ---
# A planted NONAME.SAV link is left alone, its target untouched; the autosave takes
# NONAME.SA1, the next start names it, and it opens with the change.
mkdir autosave
cd autosave
printf 'not for the chart' > target
ln -s target NONAME.SAV
open_chart
keys 7
wait_for ".--+--."
# The autosave comes no later than 30 s after the change; wait no longer than it takes.
for _ in $(seq 1 400); do
    [ "$(stat -c %s NONAME.SA1 2>/dev/null || echo 0)" -eq 128 ] && break
    sleep 0.1
done
kill -KILL "$(cat pid)"
wait_for "exit=137"
keys "stty sane; tput rmcup; clear" Enter
wait_gone "exit=137"
[ "$(cat target)" = "not for the chart" ] || fail "the autosave wrote through a planted link"
[ -L NONAME.SAV ] || fail "the planted link was replaced"
[ "$(stat -c %s NONAME.SA1 2>/dev/null || echo 0)" -eq 128 ] ||
    fail "no autosave of one record after 35 s without a key"
start_program
wait_for "Welcome to QUILLOW ver 1.0"
keys " "
# Named with its time, as a listing shows it (this year's: month, day, hour and minute).
saved_at=$(LC_ALL=C date -d "@$(stat -c %Y NONAME.SA1)" '+%b %-d %H:%M')
wait_for "Unsaved changes from $saved_at are in NONAME.SA1."
keys " "
wait_for "$work/autosave/NONAME.FLW"
keys M-x
expect_exit 0 "Alt+X after the notice of the earlier session"
open_chart NONAME.SA1
wait_for ".--+--."
wait_for "$work/autosave/NONAME.SA1"
keys M-x
expect_exit 0 "Alt+X after opening the autosave"
cd "$work"

# The window closes while F8's interpreter runs: the program ends too, with the recovery
# file, and neither it nor the interpreter is left running.
mkdir f8hangup
tmuxc new-window -d -t q: -n h "cd '$work/f8hangup' && exec env SHELL=/bin/sh sh -c 'echo \$\$ > pid; exec \"\$0\" 2> err' '$program'"
for _ in $(seq 1 100); do hscreen | grep -qF "Welcome to QUILLOW" && break; sleep 0.1; done
tmuxc send-keys -t q:h " "
for _ in $(seq 1 100); do hscreen | grep -qF "$work/f8hangup/NONAME.FLW" && break; sleep 0.1; done
tmuxc send-keys -t q:h 7 F8
for _ in $(seq 1 100); do hscreen | grep -qF "Type 'exit' to return to program." && break; sleep 0.1; done
hscreen | grep -qF "Type 'exit'" || fail "F8 did not start the interpreter"
interpreter=$(pgrep -P "$(cat f8hangup/pid)" || true)
[ -n "$interpreter" ] || fail "no interpreter under the program"
tmuxc kill-window -t q:h
for _ in $(seq 1 100); do
    kill -0 "$(cat f8hangup/pid)" 2>/dev/null || kill -0 "$interpreter" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$(cat f8hangup/pid)" 2>/dev/null && fail "the program outlived its terminal during F8"
kill -0 "$interpreter" 2>/dev/null && fail "the interpreter outlived its terminal"
[ "$(stat -c %s f8hangup/NONAME.SAV 2>/dev/null || echo 0)" -eq 128 ] ||
    fail "no recovery file after the hang-up during F8"

# --- stop and continue under the pane's job-control shell, and the mouse ---
# The whole run is one job: a stop of the list start_with types would let the shell go
# on with the rest of the list.
cat > job.sh <<'JOB'
stty -g > stty.before
sh -c 'echo $$ > pid; exec "$0"' "$1" 2> err
echo "exit=$?"
stty -g > stty.after
JOB
rm -f pid
keys "clear; cd '$PWD'; bash job.sh '$program'" Enter
for _ in $(seq 1 100); do [ -s pid ] && break; sleep 0.05; done
wait_for "Welcome to QUILLOW ver 1.0"
keys " "
wait_for "$work/NONAME.FLW"
keys 1 Down 2
wait_for "A2"
[ "$(tmuxc display-message -p -t q '#{mouse_sgr_flag}#{mouse_standard_flag}')" = 11 ] ||
    fail "mouse reports are not on while the chart shows"
before=$(screen)
kill -TSTP "$(cat pid)"
wait_for "Stopped"
[ "$(tmuxc display-message -p -t q '#{mouse_standard_flag}')" = 0 ] ||
    fail "mouse reports stay on while the program is stopped"
keys "fg" Enter
for _ in $(seq 1 50); do [ "$(screen)" = "$before" ] && break; sleep 0.1; done
[ "$(screen)" = "$before" ] || fail "the screen is not drawn again after fg"
keys C-z
wait_for "Stopped"
keys "fg" Enter
for _ in $(seq 1 50); do [ "$(screen)" = "$before" ] && break; sleep 0.1; done
[ "$(screen)" = "$before" ] || fail "the screen is not drawn again after Ctrl+Z and fg"
# A click on C5 once rows 2-5 show (column C is x 45-66, row 5 y 19-24), then on the
# Print title (line 9 of the side panel), then on its Set rows item (line 13).
keys Down Down Down
wait_for "A5"
typed $'\e[<0;50;21M'
wait_for "C5"
typed $'\e[<0;70;9M'
wait_for "│Set rows │"
typed $'\e[<0;70;13M'
wait_for "First row"
keys Escape
wait_gone "First row"
keys F8
wait_for "Type 'exit' to return to program."
[ "$(tmuxc display-message -p -t q '#{mouse_standard_flag}')" = 0 ] || fail "mouse reports stay on during F8"
keys "exit" Enter
wait_for "C5"
keys M-x n
expect_exit 0 "Alt+X after stops and clicks"
[ "$(tmuxc display-message -p -t q '#{mouse_standard_flag}')" = 0 ] || fail "mouse reports stay on after Exit"

# --- too small at start: the notice, then the title once the window is large enough ---
tmuxc resize-window -t q -x 80 -y 24
start_program
wait_for "QUILLOW needs a window of at least"
wait_for "or press Alt+X to leave."
tmuxc resize-window -t q -x 80 -y 25
wait_for "Welcome to QUILLOW ver 1.0"
keys " "
wait_for "$work/NONAME.FLW"
keys M-x
expect_exit 0 "Alt+X after a start in a small window"

# --- a resize during Save as: the dialog stays, typing goes on ---
open_chart
keys 1 F5
wait_for "Enter name"
typed "ab"
tmuxc resize-window -t q -x 70 -y 20
wait_for "QUILLOW needs a window of at least"
typed "zz" # not acted on while the notice shows
tmuxc resize-window -t q -x 80 -y 25
wait_for "Enter name"
wait_for "[AB······]" # the field takes names in capitals
typed "c"
keys Enter
wait_for "$work/ABC.FLW"
keys M-x
expect_exit 0 "Alt+X after Save as across a resize"
[ "$(stat -c %s ABC.FLW)" -eq 128 ] || fail "ABC.FLW was not saved"

# --- a locale without UTF-8: ASCII look-alikes ---
start_with "$program" LANG=C LC_ALL=C --
wait_for "Welcome to QUILLOW ver 1.0"
keys " "
wait_for "$work/NONAME.FLW"
sleep 0.2
panel=$(screen | sed -n 5,6p | sed -E 's/^.{66}//; s/ +$//')
[ "$panel" = "$(printf ' |   File  |_\n  """""""""""')" ] || fail "the side panel is not drawn in ASCII"
if screen | LC_ALL=C grep -q '[^ -~]'; then fail "bytes outside ASCII without UTF-8"; fi
keys M-x
expect_exit 0 "Alt+X without UTF-8"

# --- a terminal without colours and no QLW.CNF: the monochrome scheme ---
cd nodata
start_with "$work/nodata/quillow" TERM=vt100 --
wait_for "Welcome to QUILLOW ver 1.0"
keys " "
wait_for "Configuration file not found."
tmuxc capture-pane -p -e -S 24 -E 24 -t q | grep -qF $'\e[7mConfiguration file not found.' ||
    fail "message 11 is not shown reversed"
keys " " " "
wait_for "$work/nodata/NONAME.FLW"
sleep 0.2
coloured=$(tmuxc capture-pane -p -e -t q)
grep -qF $'\e[7mA1' <<<"$coloured" || fail "the marker is not reversed"
status=$(tmuxc capture-pane -p -e -S 24 -E 24 -t q) # line 25 alone, from plain attributes
status=${status%%"$work"*}
[[ $status == *$'\e[7m'* ]] && fail "the status line is reversed: the colour scheme"
grep -qE $'\e\\[(3[0-7]|4[0-7]|9[0-7]|10[0-7])m' <<<"$coloured" && fail "colours on a terminal without them"
keys M-x
expect_exit 0 "Alt+X on vt100"
cd "$work"

# --- (c) every menu item, reached through F10 ---
# menu M (0 File .. 4 Symbols), item I (0-based): F10, Down M times, Enter, Down I
# times, Enter; the chosen command then runs without another key.
menu() {
    local m=$1 i=$2 k
    keys F10
    wait_for "Menu help"
    for ((k = 0; k < m; k++)); do keys Down; done
    keys Enter
    for ((k = 0; k < i; k++)); do keys Down; done
    keys Enter
}
mkdir menus
cd menus
printf '0 0 X PRT' > QLW.CNF # the printer is the file PRT
open_chart
keys 1 M-t
typed "Hello"
keys Enter Right 2
wait_for "| Hello"
menu 0 2 # File / Save as
wait_for "Enter name"
typed "menu"
keys Enter
wait_for "$work/menus/MENU.FLW"
[ "$(stat -c %s MENU.FLW)" -eq 256 ] || fail "Save as from the menu did not save two cells"
keys Right 3
wait_for "C1"
menu 0 1 # File / Save
for _ in $(seq 1 50); do [ "$(stat -c %s MENU.FLW)" -eq 384 ] && break; sleep 0.1; done
[ "$(stat -c %s MENU.FLW)" -eq 384 ] || fail "Save from the menu did not save three cells"
menu 0 3 # File / New file
wait_for "$work/menus/NONAME.FLW"
wait_gone "| Hello"
menu 0 0 # File / Load
wait_for "MENU.FLW    "
keys Enter
wait_for "| Hello"
wait_for "$work/menus/MENU.FLW"
menu 0 4 # File / Merge
wait_for "│  Merge  │"
keys Escape
wait_gone "│  Merge  │"
menu 0 5 # File / New path
wait_for "Enter path"
keys Escape
wait_gone "Enter path"
menu 0 6 # File / DOS
wait_for "Type 'exit' to return to program."
keys "exit" Enter
wait_for "| Hello"
keys C-Home Home
menu 1 0 # Edit / Text
typed "Zq"
keys Enter
wait_for "Zq"
menu 1 1 # Edit / Move
wait_for "A1 Move"
keys Escape
wait_gone "A1 Move"
menu 1 2 # Edit / Copy
wait_for "A1 Copy"
keys Escape
wait_gone "A1 Copy"
keys Right Right Right M-t
typed "Gone"
keys Enter
wait_for "Gone"
menu 1 3 # Edit / Clear
wait_gone "Gone"
keys Home
menu 1 4 # Edit / Insert
wait_for "│  Insert │"
keys Escape
wait_gone "│  Insert │"
menu 1 5 # Edit / Delete
wait_for "│  Delete │"
keys Escape
wait_gone "│  Delete │"
menu 2 0 # Print / Print
wait_for "[P]rinter"
keys Escape
wait_gone "[P]rinter"
menu 2 1 # Print / Set rows
wait_for "First row"
keys Escape
wait_gone "First row"
menu 2 2 # Print / View
wait_for "A     B     C     D     E     F"
keys Escape
wait_gone "A     B     C     D     E     F"
menu 2 3 # Print / Advance: one form feed to the printer file
for _ in $(seq 1 50); do [ -s PRT ] && break; sleep 0.1; done
[ "$(od -An -c PRT | tr -d ' ')" = '\f' ] || fail "Advance from the menu did not feed one page"
menu 3 0 # Find / Find
wait_for "Enter text"
keys Escape
wait_gone "Enter text"
menu 3 1 # Find / Repeat: an empty text finds the next filled cell, B1
wait_for "| B1"
menu 3 2 # Find / Go to
wait_for "[···]"
typed "c1"
keys Enter
wait_for "| C1"
menu 4 0 # Symbols / Load: the symbol library's help
wait_for "Symbol library"
keys Escape
wait_gone "Symbol library"
menu 4 1 # Symbols / Default
wait_for "QLW.SYM"
keys Escape
wait_gone "QLW.SYM"
menu 4 2 # Symbols / Keys
wait_for "Symbol keys"
keys Escape
wait_gone "Symbol keys"
menu 0 7 # File / Exit
wait_for "Save file?"
keys n
expect_exit 0 "Exit from the menu"
cd "$work"

# --- Alt as the meta bit: Alt+1, Alt+T and Alt+X as single bytes ---
open_chart
tmuxc send-keys -t q -H b1 # Alt+1: symbol 21, a corner
wait_for "+-----------"
keys Right
tmuxc send-keys -t q -H f4 # Alt+T on an empty cell: the text block
sleep 0.2
typed "Meta"
keys Enter
wait_for "Meta"
tmuxc send-keys -t q -H f8 # Alt+X
wait_for "Save file?"
keys n
expect_exit 0 "Alt+X as the meta bit"

# --- the decision example drawn with the line tool ---
# Six symbols placed by their keys; four lines routed by the line tool, each ending in an
# arrow into its symbol, give the example's flow.
go() {
    keys M-g
    typed "$1"
    keys Enter
    wait_for "$1 "
}
text() {
    keys M-t
    typed "$1"
    keys Enter
}
line() {
    go "$1"
    keys M-j
    wait_for "$1 Line"
    go "$2"
    keys Enter
    # The line stays pending from its target until Esc.
    wait_for "$2 Line"
    keys Escape
    wait_gone " Line"
}
open_chart
go A1; keys 3; text "      Start"
go A2; keys 4; text "  Read order"
go A3; keys 2; text "    In stock?"
go C3; keys 1; text "   Pack and ship"
go A5; keys 1; text "    Order from         supplier"
go A7; keys 3; text "       End"
line A3 C3
line A3 A5
line A5 A7
line C3 A7
go B3; text "        yes"
go A4; text "         no"
keys F5
wait_for "Enter name"
typed "drawn"
keys Enter
wait_for "DRAWN.FLW"
# Drawn its own way, it has the example's flow: the same nodes, texts and edges.
"$program" --mermaid DRAWN.FLW > drawn.txt
"$program" --mermaid "$examples/DECISION.FLW" > example.txt
cmp -s drawn.txt example.txt || { diff example.txt drawn.txt || true; fail "the chart drawn with lines has another flow than DECISION.FLW"; }
keys M-x
expect_exit 0 "the example drawn with lines, saved"

# --- a chain of lines and Shift+Right, in the terminal ---
# A start, a box and an end joined by a chain of two lines from one Alt+J; then
# Shift+Right (as tmux sends it) moves the box with both its lines.
open_chart
go A1; keys 3
go A3; keys 1
go A5; keys 3
go A1; keys M-j
wait_for "A1 Line"
keys Down Down Enter
wait_for "A3 Line"
keys Down Down Enter
wait_for "A5 Line"
keys Escape
go A3
keys S-Right
wait_for "B3 "
keys F5
wait_for "Enter name"
typed "moved"
keys Enter
wait_for "MOVED.FLW"
"$program" --mermaid MOVED.FLW | grep -- '-->' > moved.txt
printf '    A1 --> B3\n    B3 --> A5\n' > moved.want
cmp -s moved.txt moved.want || { diff moved.want moved.txt || true; fail "Shift+Right did not keep the box's lines joined"; }
keys M-x
expect_exit 0 "a box moved with its lines"

# --- the whole window ---
cd "$work"
mkdir whole
cd whole
cp "$examples/DECISION.FLW" .
# Column 151 of line 2 holds "F1-Help" when the panel stands at the right edge of 160.
tmuxc resize-window -t q -x 160 -y 50
open_chart DECISION.FLW
expect_at 2 151 "F1-Help" "the panel at the right edge"
expect_at 38 11 "End" "row 7 shows at 160 x 50"
expect_at 50 1 "$work/whole/DECISION.FLW" "the bottom line on the last line"
keys F10
expect_at 45 149 "Menu help" "the menus drop from the panel"
keys Down Enter
expect_at 21 148 "│   Undo  │" "Edit lists Undo"
expect_at 25 148 "│   Line  │" "Edit lists Line"
keys Escape Escape
wait_gone "Menu help"
keys F1
expect_at 28 103 "QUILLOW" "help beside the panel's foot"
keys Escape
keys M-g
expect_at 45 151 "Go to" "a dialog at the panel's foot"
keys Escape
tmuxc resize-window -t q -x 80 -y 25
expect_at 2 71 "F1-Help" "laid out again at 80 x 25"
expect_at 25 1 "$work/whole/DECISION.FLW" "the bottom line at 80 x 25"
keys M-x
expect_exit 0 "the whole window"
mkdir -p "$work/classic/quillow"
printf 'screen = classic\n' > "$work/classic/quillow/settings"
tmuxc resize-window -t q -x 160 -y 50
start_with "$program" XDG_CONFIG_HOME="$work/classic" -- DECISION.FLW
wait_for "Welcome to QUILLOW ver 1.0"
keys " "
expect_at 2 71 "F1-Help" "screen = classic keeps the panel at column 67"
expect_at 25 1 "$work/whole/DECISION.FLW" "screen = classic keeps the bottom line on line 25"
keys M-x
expect_exit 0 "screen = classic"
tmuxc resize-window -t q -x 80 -y 25


echo "PASS: no data files, a working session with its print file, every menu item through F10, Save file? on Exit, the recovery file on 13 signals, a hang-up and the small-window notice, too small at start, a resize during Save as, no UTF-8, no colours, the meta bit, the window closed during F8, stop and continue, clicks, the autosave past SIGKILL, the decision example drawn with the line tool, the whole window and screen = classic, a box moved with Shift+Right and its lines"
