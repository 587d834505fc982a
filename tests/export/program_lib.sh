# Shared by the scripts that run the built program without a terminal. The caller sets
# `program` (and resolves any other paths it was given) before sourcing; sourcing makes
# a temporary directory `work`, removed at the end, and enters it.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The exports read the settings file: the user's own stays out of the tests.
export XDG_CONFIG_HOME="$work/config"

fail() {
    echo "FAIL: $*"
    exit 1
}

# Runs the program with stdin from /dev/null; its exit code lands in $rc, its
# standard output in out and its standard error in err.
run() {
    set +e
    "$program" "$@" < /dev/null > out 2> err
    rc=$?
    set -e
}
