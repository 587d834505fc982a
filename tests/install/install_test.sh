#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what lands there: the program in
# bin, QLW.SYM, QLW.HLP and QLW.CNF in share/quillow, the manual page naming that
# share/quillow (also when staged through DESTDIR). Then runs the installed program in
# tmux from an empty directory with a bare environment: it shows the title screen, then
# the chart with its status line and no message about a missing file (its data is
# found in share/quillow), its help, and leaves with exit code 0, having written
# nothing.
set -euo pipefail

cmake_command=$1
build=$(realpath "$2")
work=$(mktemp -d)
socket="quillow-install-$$"
source "$(dirname "$0")/../terminal/tmux_lib.sh"

prefix="$work/prefix"
"$cmake_command" --install "$build" --prefix "$prefix" > "$work/install.log" ||
    fail "cmake --install: $(cat "$work/install.log")"

program="$prefix/bin/quillow"
[ -x "$program" ] || fail "no program in $prefix/bin"
for file in QLW.SYM QLW.HLP QLW.CNF; do
    cmp -s "$prefix/share/quillow/$file" "$build/data/$file" ||
        fail "share/quillow/$file is missing or differs from the built one"
done
manual="$prefix/share/man/man1/quillow.1"
[ -s "$manual" ] || fail "no manual page in share/man/man1"
for section in SYNOPSIS OPTIONS KEYS FILES "RECOVERY FILE" PRINTER "EXIT STATUS" EXAMPLES \
    "SEE ALSO"; do
    grep -q "^\.SH \"\{0,1\}$section" "$manual" || fail "the manual page has no $section section"
done
grep -qE '^\.TH QUILLOW 1 "[0-9]{4}-[0-9]{2}-[0-9]{2}"' "$manual" || fail "the manual page has no date"
# The data directory named is the one of this install, not of the configuration.
grep -qF "$prefix/share/quillow" "$manual" ||
    fail "the manual page does not name $prefix/share/quillow: $(grep -F share/quillow "$manual")"
# A staged install (DESTDIR) names the prefix the files are meant for.
DESTDIR="$work/stage" "$cmake_command" --install "$build" --prefix /opt/quillow \
    > "$work/stage.log" || fail "cmake --install with DESTDIR: $(cat "$work/stage.log")"
staged="$work/stage/opt/quillow/share/man/man1/quillow.1"
grep -qF " /opt/quillow/share/quillow" "$staged" ||
    fail "the staged manual page does not name /opt/quillow/share/quillow: $(grep -F share/quillow "$staged")"
if command -v groff > /dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$manual" 2>&1) || fail "groff could not read the manual page"
    [ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
fi

set +e
version=$("$program" --version < /dev/null 2> "$work/err")
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "--version: exit code $rc ($(cat "$work/err"))"
case "$version" in
    "quillow "[0-9]*) ;;
    *) fail "--version printed: $version" ;;
esac

# The installed program, from an empty directory, with nothing from this environment.
empty="$(realpath "$work")/empty"
mkdir "$empty"
tmuxc -f /dev/null new-session -d -s q -x 80 -y 25 -c "$empty" \
    "env -i HOME='$empty' TERM=xterm-256color LC_ALL=C.UTF-8 PATH=/usr/bin:/bin '$program'; echo \$? > '$work/status'; sleep 60"
tmuxc set-option -t q status off > /dev/null

no_missing_file() {
    for message in "Configuration file not found." "Unable to find a symbol file." \
        "Unable to find the help file."; do
        if screen | grep -qF "$message"; then fail "$1: $message"; fi
    done
}

wait_for "Welcome to QUILLOW ver 1.0"
wait_for "Press any key to proceed after reading the message."
tmuxc send-keys -t q " "
wait_for "$empty/NONAME.FLW"
wait_for "F10-Menu"
sleep 0.3 # a message would wait on the bottom line for a key
no_missing_file "after the title screen"
line25=$(screen | sed -n 25p)
case "$line25" in
    "$empty/NONAME.FLW"*) ;;
    *) fail "status line was: $line25" ;;
esac
tmuxc send-keys -t q F1
wait_for "PGDN-Foward   PGUP-Backup   ESC-Cancel"
no_missing_file "help"
tmuxc send-keys -t q Escape
wait_gone "PGDN-Foward"
tmuxc send-keys -t q M-x
for _ in $(seq 1 100); do
    [ -s "$work/status" ] && break
    sleep 0.1
done
[ "$(cat "$work/status" 2> /dev/null)" = 0 ] || fail "Alt+X: exit code $(cat "$work/status" 2> /dev/null)"
[ -z "$(ls -A "$empty")" ] || fail "the program wrote into its directory: $(ls -A "$empty")"
echo "installed into a fresh prefix; ran from an empty directory"
