#!/usr/bin/env bash
# Every example's figure and those of the charts in tests/export/charts (the chart of
# every symbol, the one drawn with the earlier library), in both themes, rendered by a
# real browser (chromium, headless) and by rsvg-convert at the figure's own size; the
# two pictures agree when at most TOLERANCE per cent of their pixels differ by more than
# 64 of 255 in a channel. Then a full chart of text, where the two font engines meet on
# every line, within TEXT_TOLERANCE. The figure names faces of one set of metrics, which
# both resolve alike here (fonts-liberation, which chromium brings along).
set -uo pipefail
quillow=$1 examples=$2 charts=$3 rsvg=${4:-} chromium=${5:-} compare=$6 full_chart=$7
TOLERANCE=0.6      # the figures measure 0.00 to 0.01; bare paper is 0.8 to 1.8 away
TEXT_TOLERANCE=1.0 # a full chart of text measures 0.00; in another face it was 5.4

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ -n "$rsvg" ] && [ -x "$rsvg" ] || fail "rsvg-convert not found: install librsvg2-bin"
[ -n "$chromium" ] && [ -x "$chromium" ] || fail "chromium not found: install chromium"
command -v python3 >/dev/null || fail "python3 not found: install python3"
command -v fc-match >/dev/null && [ "$(fc-match -f '%{family}' 'Liberation Sans')" = "Liberation Sans" ] ||
    fail "the face Liberation Sans not found: install fonts-liberation"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" # the exports read the settings file: not the user's
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox) # chromium refuses to run as root otherwise

# Renders figure $1 with both, into $work/rsvg.png and $work/browser.png.
render() {
    local svg=$1 width height
    width=$(sed -n 's/.*<svg [^>]* width="\([0-9]*\)".*/\1/p' "$svg" | head -1)
    height=$(sed -n 's/.*<svg [^>]* height="\([0-9]*\)".*/\1/p' "$svg" | head -1)
    [ -n "$width" ] && [ -n "$height" ] || fail "$svg: no size in the figure"
    "$rsvg" "$svg" > "$work/rsvg.png" || fail "$svg: rsvg-convert"
    rm -rf "$work/profile"
    "$chromium" --headless "${sandbox[@]}" --disable-gpu --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --user-data-dir="$work/profile" --hide-scrollbars --window-size="$width,$height" \
        --screenshot="$work/browser.png" "file://$svg" > "$work/log" 2>&1 ||
        fail "$svg: chromium: $(tail -3 "$work/log")"
    [ -s "$work/browser.png" ] || fail "$svg: chromium wrote no screenshot"
}

# The share of pixels that differ between the two renderings, within tolerance $2.
agree() {
    local what=$1 tolerance=$2 result share
    result=$("$compare" "$work/rsvg.png" "$work/browser.png") || fail "$what: $result"
    share=${result%% *}
    echo "$what: $share% of pixels differ (mean difference ${result#* }%)"
    awk -v s="$share" -v t="$tolerance" 'BEGIN { exit !(s <= t) }' ||
        fail "$what: $share% of pixels differ, more than $tolerance%"
}

checked=0
for chart in "$examples"/*.FLW "$charts"/*.FLW; do
    name=$(basename "$chart" .FLW)
    for theme in light dark; do
        svg="$work/$name-$theme.svg"
        "$quillow" --svg --theme="$theme" "$chart" > "$svg" || fail "--svg $name"
        render "$svg"
        agree "$name $theme" "$TOLERANCE"
        # The measure sees the drawing: bare paper of the same size, a figure one of the
        # two drew nothing of, is outside it.
        paper=$(sed -n 's/.*<rect [^>]*fill="\(#[0-9A-F]*\)".*/\1/p' "$svg" | head -1)
        size=$(sed -n 's/.*<svg [^>]*\( width="[0-9]*" height="[0-9]*"\).*/\1/p' "$svg" | head -1)
        printf '<svg xmlns="http://www.w3.org/2000/svg"%s><rect%s fill="%s"/></svg>' \
            "$size" "$size" "$paper" > "$work/paper.svg"
        "$rsvg" "$work/paper.svg" > "$work/paper.png" || fail "rsvg-convert of bare paper"
        bare=$("$compare" "$work/paper.png" "$work/browser.png")
        awk -v s="${bare%% *}" -v t="$TOLERANCE" 'BEGIN { exit !(s > t) }' ||
            fail "$name $theme: bare paper differs by only ${bare%% *}%: the measure is blind"
        echo "$name $theme: bare paper differs by ${bare%% *}%"
        checked=$((checked + 1))
    done
done
[ "$checked" -gt 0 ] || fail "no examples in $examples"

python3 "$full_chart" "$work/FULL.FLW" || fail "the full chart of text could not be made"
"$quillow" --svg "$work/FULL.FLW" > "$work/full.svg" || fail "--svg of the full chart"
render "$work/full.svg"
agree "a full chart of text" "$TEXT_TOLERANCE"
echo "browser and rsvg-convert agree on $checked figures and a full chart of text"
