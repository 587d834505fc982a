#!/usr/bin/env bash
# Runs the built program's command-line options without a terminal: --print and --svg
# of every example chart (the figure checked as XML by xmllint and rendered to a PNG of
# its size by rsvg-convert, in both themes), a name found case-blind, an empty chart, a
# file that cannot be read (its name shown safely), a file that is no chart, -h/--help,
# -V/--version, the command lines that are not understood, options in any order, -o for
# every export and "--".
set -euo pipefail

program=$(realpath "$1")
examples=$(realpath "$2")
xmllint=${3:-}
rsvg=${4:-}
source "$(dirname "$0")/program_lib.sh"
if [ -z "$xmllint" ] || [ ! -x "$xmllint" ]; then
    fail "xmllint not found: install libxml2-utils (it checks the SVG export)"
fi
if [ -z "$rsvg" ] || [ ! -x "$rsvg" ]; then
    fail "rsvg-convert not found: install librsvg2-bin (it renders the SVG export)"
fi

# The width and height a PNG's header gives.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d %d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}
expect() { # rc, what
    [ "$rc" -eq "$1" ] || fail "$2: exit code $rc, not $1 (stderr: $(cat err))"
}
one_error_line() { # what
    [ ! -s out ] || fail "$1: wrote to standard output"
    [ "$(wc -l < err)" -eq 1 ] || fail "$1: not one line on standard error: $(cat err)"
    grep -q '^quillow: ' err || fail "$1: error line is: $(cat err)"
}

count=0
for chart in "$examples"/*.FLW; do
    count=$((count + 1))
    name=$(basename "$chart")
    run --print "$chart"
    expect 0 "--print $name"
    [ ! -s err ] || fail "--print $name: wrote to standard error"
    [ -s out ] || fail "--print $name: no output"
    if grep -q $'\r' out; then fail "--print $name: a CR in the text"; fi
    if grep -q ' $' out; then fail "--print $name: trailing blanks"; fi
    [ $(($(wc -l < out) % 6)) -eq 0 ] || fail "--print $name: not six lines per row"
    [ "$(tail -c 1 out | od -An -c | tr -d ' ')" = '\n' ] || fail "--print $name: no last LF"
    cp out "$name.txt"

    run --svg "$chart"
    expect 0 "--svg $name"
    [ ! -s err ] || fail "--svg $name: wrote to standard error"
    "$xmllint" --noout out || fail "--svg $name: not well-formed XML"
    grep -q '<svg xmlns="http://www.w3.org/2000/svg"' out || fail "--svg $name: no SVG root"
    grep -q "<title>$name</title>" out || fail "--svg $name: the title is not the chart's name"
    grep -q '<rect [^>]*fill="#FFFFFF"' out || fail "--svg $name: not on white"
    # Each example occupies columns A to C and rows 1 to 7: 3 x 220 by 7 x 120 pixels,
    # with a margin of 20.
    "$rsvg" out > "$name.png" 2> err || fail "--svg $name: rsvg-convert: $(cat err)"
    [ "$(png_size "$name.png")" = "700 880" ] ||
        fail "--svg $name: a PNG of $(png_size "$name.png"), not 700 x 880"

    run --svg --theme=dark "$chart"
    expect 0 "--svg --theme=dark $name"
    grep -q '<rect [^>]*fill="#000000"' out || fail "--svg --theme=dark $name: not on black"
    "$rsvg" out > dark.png 2> err || fail "--svg --theme=dark $name: rsvg-convert: $(cat err)"
    run --svg "$chart" --theme=light
    expect 0 "--svg $name --theme=light"
    grep -q '<rect [^>]*fill="#FFFFFF"' out || fail "--svg $name --theme=light: not on white"
done
[ "$count" -eq 3 ] || fail "expected three example charts, found $count"

# The name part is upper-cased and found whatever its case, as at start-up.
cp "$examples/LOOP.FLW" loop.flw
run --print LOOP.FLW
expect 0 "--print LOOP.FLW for loop.flw"
cmp -s out LOOP.FLW.txt || fail "--print LOOP.FLW differs from the example's text"
run --print ./Loop.Flw
expect 0 "--print ./Loop.Flw"
cmp -s out LOOP.FLW.txt || fail "--print ./Loop.Flw differs from the example's text"

: > EMPTY.FLW
run --print EMPTY.FLW
expect 0 "--print of an empty chart"
[ ! -s out ] && [ ! -s err ] || fail "--print of an empty chart wrote something"
run --svg EMPTY.FLW
expect 0 "--svg of an empty chart"
"$xmllint" --noout out || fail "--svg of an empty chart: not well-formed XML"

run --mermaid EMPTY.FLW
expect 0 "--mermaid of an empty chart"
[ "$(cat out)" = "flowchart TD" ] || fail "--mermaid of an empty chart gave: $(cat out)"
run --dot EMPTY.FLW
expect 0 "--dot of an empty chart"

for what in --print --svg --mermaid --dot; do
    run "$what" MISSING.FLW
    expect 1 "$what of a missing file"
    one_error_line "$what of a missing file"
    grep -q 'MISSING.FLW' err || fail "$what of a missing file: the name is not named"
    mkdir -p folder
    run "$what" folder
    expect 1 "$what of a directory"
    one_error_line "$what of a directory"
    # A name holding a terminal sequence reaches standard error with '?' for its odd bytes.
    run "$what" $'odd\e]0;owned\a/X.FLW'
    expect 1 "$what of a name with escapes"
    one_error_line "$what of a name with escapes"
    if LC_ALL=C grep -q $'[\x01-\x1f\x7f]' err; then fail "$what: control bytes reached standard error"; fi
    grep -qF 'odd?]0;owned?/X.FLW' err || fail "$what: the name is not shown with '?': $(cat err)"
    # A file that is no chart (a text named .FLW) is said to be none, not shown empty.
    printf '# Notes\n\nNot a chart at all.\n' > README.FLW
    run "$what" README.FLW
    expect 1 "$what of a text file"
    one_error_line "$what of a text file"
    grep -qF "README.FLW is no chart: its size is not a whole number of 128-byte records" err ||
        fail "$what of a text file: $(cat err)"
    head -c 128 /dev/zero | tr '\0' 'x' > TEXT.FLW
    run "$what" TEXT.FLW
    expect 1 "$what of 128 bytes of text"
    grep -qF "TEXT.FLW is no chart: 1 of its records lie outside the grid" err ||
        fail "$what of 128 bytes of text: $(cat err)"
done

# After "--" the next argument is the chart, even when it begins with '-'.
cp "$examples/LOOP.FLW" ./-x.flw
run --print "$examples/LOOP.FLW"
cp out loop.txt
for what in --print --svg; do
    run "$what" -- -x.flw
    expect 0 "$what -- -x.flw"
done
run --print -- -x.flw
cmp -s out loop.txt || fail "--print -- -x.flw is not the chart's text"
run --svg --theme=dark -- -x.flw
expect 0 "--svg --theme=dark -- -x.flw"

run --help
expect 0 "--help"
for option in --print --svg --mermaid --dot -h --help -V --version; do
    grep -q -- "$option" out || fail "--help does not list $option"
done
grep -q "man quillow" out || fail "--help does not point to man quillow"
awk 'length($0) > 80 { print; bad = 1 } END { exit bad }' out || fail "--help has lines over 80 columns"
cp out help
run --bogus
awk 'length($0) > 80 { print; bad = 1 } END { exit bad }' err || fail "the usage has lines over 80 columns"
run -h
expect 0 "-h"
cmp -s out help || fail "-h does not print what --help prints: $(cat out)"
for option in --version -V; do
    run "$option"
    expect 0 "$option"
    # The release's number, with the commit where the build is not the release itself.
    [[ "$(cat out)" =~ ^quillow\ 1\.0(\+git\.[0-9a-f]{7,})?$ ]] || fail "$option gave: $(cat out)"
done

for args in "-z" "--bogus" "--print" "--svg" "--print a b" "--help x" "-h x" "-V x" "-H" "-v" "-" \
    "--svg --theme=blue X.FLW" "--print --theme=dark X.FLW" "--svg --theme=dark" \
    "--screen=huge" "--wrap=" "--mouse=maybe X.FLW" "--no-mouse --print X.FLW" \
    "--screen=classic --svg X.FLW" "--follow-lines=on" \
    "--mermaid" "--dot a b" "--dot --theme=dark X.FLW" "PLAN.FLW --bogus" "--print X.FLW -x" \
    "--print X.FLW --svg" "--import" "--import a b c" "-o" "--print X.FLW -o" "-o x PLAN.FLW" \
    "--import a.mmd -o x" "--print X.FLW -o a -o b" "--theme=dark PLAN.FLW" "--help -o x"; do
    # shellcheck disable=SC2086
    run $args
    expect 2 "$args"
    [ ! -s out ] || fail "$args: wrote to standard output"
    grep -q '^usage: quillow' err || fail "$args: no usage line: $(cat err)"
done
# The line names the option it does not understand, wherever it stands.
run PLAN.FLW --bogus
grep -qx 'quillow: unknown option --bogus' err || fail "PLAN.FLW --bogus: $(cat err)"

# Options in any order, before or after the chart.
run --print "$examples/LOOP.FLW"
cp out loop.txt
run --svg "$examples/LOOP.FLW" --theme=dark
cp out loop-dark.svg
for args in "--theme=dark --svg $examples/LOOP.FLW" "$examples/LOOP.FLW --svg --theme=dark"; do
    # shellcheck disable=SC2086
    run $args
    expect 0 "$args"
    cmp -s out loop-dark.svg || fail "$args: not the figure of --svg CHART --theme=dark"
done
run "$examples/LOOP.FLW" --print
expect 0 "CHART --print"
cmp -s out loop.txt || fail "CHART --print is not the chart's text"

# -o FILE writes each export to the file, as standard output would have it, replacing an
# old file whole; a failed export leaves the old file as it was.
for what in --print --svg --mermaid --dot; do
    run "$what" "$examples/LOOP.FLW"
    cp out stdout.txt
    echo "old contents" > export.out
    run "$what" "$examples/LOOP.FLW" -o export.out
    expect 0 "$what -o"
    [ ! -s out ] || fail "$what -o: wrote to standard output"
    cmp -s export.out stdout.txt || fail "$what -o: the file is not what standard output gets"
    run "$what" --output=export2.out "$examples/LOOP.FLW"
    expect 0 "$what --output="
    cmp -s export2.out stdout.txt || fail "$what --output=: the file is not what standard output gets"
    run "$what" MISSING.FLW -o export.out
    expect 1 "$what of a missing chart with -o"
    cmp -s export.out stdout.txt || fail "$what of a missing chart: the old file did not stay whole"
    run "$what" "$examples/LOOP.FLW" -o -
    cmp -s out stdout.txt || fail "$what -o -: not written to standard output"
done
# Never a chart file: not under a chart's or a recovery file's name, not over the chart.
cp "$examples/LOOP.FLW" keep.flw
cp "$examples/LOOP.FLW" chart.txt
for args in "-o keep.flw" "-o KEEP.FLW" "-o NEW.FLW" "-o plan.sav" "-o PLAN.SA3" "--output=x.Flw"; do
    # shellcheck disable=SC2086
    run --print "$examples/LOOP.FLW" $args
    expect 1 "--print $args"
    one_error_line "--print $args"
    cmp -s keep.flw "$examples/LOOP.FLW" || fail "--print $args: the chart was written over"
done
[ ! -e NEW.FLW ] && [ ! -e x.Flw ] || fail "an export was written under a chart's name"
run --print chart.txt -o chart.txt
expect 1 "--print chart.txt -o chart.txt"
cmp -s chart.txt "$examples/LOOP.FLW" || fail "an export was written over the chart it was made from"
# A directory that cannot take the file: status 1, nothing written.
run --print "$examples/LOOP.FLW" -o no/such/dir/out.txt
expect 1 "-o into a missing directory"
one_error_line "-o into a missing directory"

# "--" ends the options everywhere: --import reads the description after it, and writes
# no chart named "--".
printf 'flowchart TD\n  a --> b\n' > dash.mmd
run --import -- dash.mmd
expect 0 "--import -- dash.mmd"
[ -s DASH.FLW ] || fail "--import -- dash.mmd: no DASH.FLW"
rm -f DASH.FLW
run --import dash.mmd --
expect 0 "--import dash.mmd --"
[ -s DASH.FLW ] && [ ! -e -- ] || fail "--import dash.mmd --: not written as DASH.FLW"
run --print -- -o
expect 1 "--print -- -o"
grep -qF 'cannot read -o' err || fail "--print -- -o: the name after -- is not the chart: $(cat err)"

# Without an option the editor starts, and it still needs a terminal; after "--" a
# name that begins with '-' goes to the editor too, and the settings flags stand anywhere.
for args in "" "PLAN.FLW" "-- -X.FLW" "--no-mouse" "--screen=classic --wrap=words -- -X.FLW" \
    "--follow-lines --no-follow-lines --mouse=yes PLAN.FLW" "PLAN.FLW --no-mouse"; do
    # shellcheck disable=SC2086
    run $args
    expect 1 "editor with '$args' and no terminal"
    [ "$(cat err)" = "quillow: needs a terminal" ] || fail "editor with '$args': $(cat err)"
done
# A second chart is not opened, and standard error says so.
run PLAN.FLW OTHER.FLW
expect 1 "two charts and no terminal"
[ "$(head -n 1 err)" = "quillow: OTHER.FLW is not opened: the editor opens one chart" ] ||
    fail "a second chart: $(cat err)"
# --check of the built program: nothing and status 0 for every example; the misuses.
for chart in "$examples"/*.FLW; do
    run --check "$chart"
    expect 0 "--check $(basename "$chart")"
    [ ! -s out ] && [ ! -s err ] || fail "--check $(basename "$chart"): $(cat out err)"
done
for args in "--check" "--check A.FLW B.FLW" "--check A.FLW -o x" "--check A.FLW --no-mouse" \
    "--check A.FLW --mermaid"; do
    # shellcheck disable=SC2086
    run $args
    expect 2 "$args"
done
echo "command line: all checks passed"
