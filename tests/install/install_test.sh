#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what lands there: the program in
# bin, QLW.SYM, QLW.HLP and QLW.CNF in share/quillow, the manual page as the build made
# it, bash and zsh completion (which completes the options and the names where they go);
# also when staged through DESTDIR. The install writes nothing into the build tree but
# CMake's list of files, and a list left by an install as root does not stop a later
# install of one's own (as root the test makes that install as nobody); the uninstall
# target removes what the last install put in place. Then the installed program runs in
# tmux from an empty directory with a bare environment: it shows the title screen, then
# the chart with its status line and no message about a missing file (its data is found
# in share/quillow), its help, and leaves with exit code 0, having written nothing.
set -euo pipefail

cmake_command=$1
build=$(realpath "$2")
source_dir=$(realpath "$(dirname "$0")/../..")
work=$(mktemp -d)
socket="quillow-install-$$"
source "$(dirname "$0")/../terminal/tmux_lib.sh"

install_into() { # prefix [as...]
    local prefix=$1
    shift
    "$@" "$cmake_command" --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 ||
        fail "cmake --install --prefix $prefix: $(cat "$work/install.log")"
}
# The files under a prefix, one a line, sorted.
files_in() { (cd "$1" && find . -type f -o -type l | sort); }
expected_files="./bin/quillow
./share/bash-completion/completions/quillow
./share/man/man1/quillow.1
./share/quillow/QLW.CNF
./share/quillow/QLW.HLP
./share/quillow/QLW.SYM
./share/zsh/site-functions/_quillow"

prefix="$work/prefix"
touch "$work/before"
sleep 1 # file times of the install are later than the mark
install_into "$prefix"
[ "$(files_in "$prefix")" = "$expected_files" ] || fail "installed: $(files_in "$prefix")"
changed=$(cd "$build" && find . -newer "$work/before" -type f -not -path './Testing/*' \
    -not -name install_manifest.txt | sort)
[ -z "$changed" ] || fail "the install wrote into the build tree: $changed"

program="$prefix/bin/quillow"
[ -x "$program" ] || fail "no program in $prefix/bin"
for file in QLW.SYM QLW.HLP QLW.CNF; do
    cmp -s "$prefix/share/quillow/$file" "$build/data/$file" ||
        fail "share/quillow/$file is missing or differs from the built one"
done
manual="$prefix/share/man/man1/quillow.1"
cmp -s "$manual" "$build/doc/quillow.1" || fail "the manual page is not the one the build made"
for section in SYNOPSIS OPTIONS KEYS FILES "RECOVERY FILE" PRINTER "EXIT STATUS" EXAMPLES \
    "SEE ALSO"; do
    grep -q "^\.SH \"\{0,1\}$section" "$manual" || fail "the manual page has no $section section"
done
grep -qE '^\.TH QUILLOW 1 "[0-9]{4}-[0-9]{2}-[0-9]{2}"' "$manual" || fail "the manual page has no date"
grep -q '@[A-Z_]*@' "$manual" && fail "the manual page holds a placeholder: $(grep '@[A-Z_]*@' "$manual")"
if command -v groff > /dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$manual" 2>&1) || fail "groff could not read the manual page"
    [ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
fi

# A staged install (DESTDIR) puts the same files under the staging directory.
DESTDIR="$work/stage" "$cmake_command" --install "$build" --prefix /opt/quillow \
    > "$work/stage.log" || fail "cmake --install with DESTDIR: $(cat "$work/stage.log")"
[ "$(files_in "$work/stage/opt/quillow")" = "$expected_files" ] ||
    fail "staged: $(files_in "$work/stage/opt/quillow")"

# --- an install as root, then one of a user's own, and uninstall after each ---
uninstall() { "$cmake_command" --build "$build" --target uninstall > "$work/uninstall.log" 2>&1 ||
    fail "the uninstall target: $(cat "$work/uninstall.log")"; }
gone() { # prefix what
    [ -z "$(files_in "$1")" ] || fail "$2: left $(files_in "$1")"
    [ ! -e "$1/share/quillow" ] || fail "$2: left share/quillow"
}
system="$work/system"
manifest="$build/install_manifest.txt"
rm -f "$manifest" # the first install makes it, as its installer's own
install_into "$system"
uninstall
gone "$system" "uninstall"
install_into "$system"
user="$work/user"
mkdir "$user"
if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null; then
    # The manifest is root's; the build directory becomes nobody's for the second install,
    # as a user's own build directory is, and is given back afterwards.
    as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    owner=$(stat -c %u:%g "$build")
    trap 'chown "$owner" "$build"; cleanup' EXIT
    chmod 755 "$work"
    chown 65534:65534 "$user" "$build"
    if "${as_nobody[@]}" test -r "$build/cmake_install.cmake"; then
        install_into "$user" "${as_nobody[@]}"
        [ "$(files_in "$user")" = "$expected_files" ] || fail "user install: $(files_in "$user")"
        "${as_nobody[@]}" "$cmake_command" -DMANIFEST="$manifest" -P "$source_dir/tools/uninstall.cmake" \
            > "$work/uninstall.log" 2>&1 || fail "uninstall as nobody: $(cat "$work/uninstall.log")"
        gone "$user" "uninstall of the user install"
    else
        echo "note: nobody cannot read $build, so the user install after root's is not tried"
    fi
    chown "$owner" "$build"
else
    # Not root: a list of files this install may not write stands for root's.
    chmod 444 "$manifest"
    install_into "$user"
    [ "$(files_in "$user")" = "$expected_files" ] || fail "user install: $(files_in "$user")"
    uninstall
    gone "$user" "uninstall of the user install"
fi
[ "$(files_in "$system")" = "$expected_files" ] || fail "the user's uninstall touched root's install"

# --- bash completion, as the installed file gives it ---
mkdir "$work/names"
(
    cd "$work/names"
    touch a.flw B.FLW c.mmd d.txt X.SAV ./-x.flw
    mkdir sub
    bash --norc --noprofile -c '
        source "$1"
        complete_line() { # the line typed: its completions, one line
            COMP_LINE=$1
            COMP_POINT=${#COMP_LINE}
            local words=() word
            # bash splits the words at blanks and at "=".
            for word in $COMP_LINE; do
                if [[ $word == *=* ]]; then
                    words+=("${word%%=*}" "=")
                    [[ -n ${word#*=} ]] && words+=("${word#*=}")
                else
                    words+=("$word")
                fi
            done
            [[ $COMP_LINE == *[\ =] ]] && words+=("")
            COMP_WORDS=("${words[@]}")
            COMP_CWORD=$((${#words[@]} - 1))
            COMPREPLY=()
            _quillow
            printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "
        }
        check() { # line expected
            got=$(complete_line "$1")
            [ "$got" = "$2" ] || { echo "bash completion of \"$1\": \"$got\", not \"$2\""; exit 1; }
        }
        check "quillow --pr" "--print "
        check "quillow --th" "--theme=dark --theme=light "
        check "quillow --qu" "--quick-draw --quick-draw=no --quick-draw=yes "
        check "quillow --screen=" "classic whole "
        check "quillow " "-x.flw B.FLW X.SAV a.flw c.mmd sub "
        check "quillow --print " "-x.flw B.FLW a.flw sub "
        check "quillow --check " "-x.flw B.FLW a.flw sub "
        check "quillow --import " "c.mmd sub "
        check "quillow --import c.mmd " "-x.flw B.FLW a.flw sub "
        check "quillow --svg a.flw -o " "-x.flw B.FLW X.SAV a.flw c.mmd d.txt sub "
        check "quillow --no-mouse -- -" "-x.flw "
    ' _ "$prefix/share/bash-completion/completions/quillow"
) || fail "$(cd "$work/names" && true)bash completion"
if command -v zsh > /dev/null; then
    zsh -n "$prefix/share/zsh/site-functions/_quillow" || fail "zsh cannot read the completion"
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
