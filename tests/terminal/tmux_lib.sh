# Shared by the scripts that drive the program in tmux. The caller sets `socket` and
# `work` (a temporary directory) before sourcing, and may list in `pidfiles` the files
# holding pids of processes it started; only those are ever killed. The test's tmux
# server and its socket go away at the end, with `work`.

if ! command -v tmux > /dev/null; then
    echo "FAIL: tmux not found: install tmux"
    exit 1
fi

pidfiles=("$work/pid")
tmuxc() { tmux -L "$socket" "$@"; }
cleanup() {
    local sock pidfile
    sock=$(tmuxc display-message -p '#{socket_path}' 2>/dev/null || true)
    for pidfile in "${pidfiles[@]}"; do
        if [ -s "$pidfile" ]; then kill -KILL "$(cat "$pidfile")" 2>/dev/null || true; fi
    done
    tmuxc kill-server 2>/dev/null || true
    if [ -n "$sock" ]; then rm -f "$sock"; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    if tmuxc has-session -t q 2>/dev/null; then
        echo "--- screen ---"
        tmuxc capture-pane -p -t q || true
    fi
    exit 1
}

screen() { tmuxc capture-pane -p -t q; }

# Waits until the screen shows the text given, or fails after about 10 s.
wait_for() {
    local text=$1
    for _ in $(seq 1 100); do
        if screen | grep -qF -- "$text"; then return 0; fi
        sleep 0.1
    done
    fail "never saw: $text"
}

# Waits until the screen no longer shows the text given, or fails after about 10 s.
wait_gone() {
    local text=$1
    for _ in $(seq 1 100); do
        if ! screen | grep -qF -- "$text"; then return 0; fi
        sleep 0.1
    done
    fail "still shows: $text"
}

# The characters of a screen line from a column on, as many as the text has.
at() { # line column text
    LC_ALL=C.UTF-8 bash -c 'printf "%s" "${1:$2:${#3}}"' _ "$(screen | sed -n "$1p")" "$(($2 - 1))" "$3"
}
# Waits until the screen shows the text at that line and column, or fails after about 3 s.
expect_at() { # line column text what
    for _ in $(seq 1 30); do
        [ "$(at "$1" "$2" "$3")" = "$3" ] && return 0
        sleep 0.1
    done
    fail "line $1, column $2 is not '$3' ($4): '$(at "$1" "$2" "$3")'"
}

# The screen once it has stopped changing for a moment.
settled_screen() {
    local before now
    before=$(screen)
    for _ in $(seq 1 50); do
        sleep 0.15
        now=$(screen)
        [ "$now" = "$before" ] && break
        before=$now
    done
    printf '%s\n' "$now"
}
