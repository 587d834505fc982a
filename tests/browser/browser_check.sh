#!/usr/bin/env bash
# Every example's figure, in both themes, rendered by a real browser (chromium, headless)
# and by rsvg-convert at the figure's own size; the two pictures agree when at most
# TOLERANCE per cent of their pixels differ by more than 64 of 255 in a channel (text is
# set by two font engines, so their glyphs never match pixel for pixel).
set -uo pipefail
quillow=$1 examples=$2 rsvg=${3:-} chromium=${4:-} compare=$5
TOLERANCE=0.6 # the examples measure 0.19 to 0.34; bare paper is 1.5 to 1.7 away

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
[ -n "$rsvg" ] && [ -x "$rsvg" ] || fail "rsvg-convert not found: install librsvg2-bin"
[ -n "$chromium" ] && [ -x "$chromium" ] || fail "chromium not found: install chromium"
command -v python3 >/dev/null || fail "python3 not found: install python3"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox) # chromium refuses to run as root otherwise

checked=0
for chart in "$examples"/*.FLW; do
    name=$(basename "$chart" .FLW)
    for theme in light dark; do
        svg="$work/$name-$theme.svg"
        "$quillow" --svg --theme="$theme" "$chart" > "$svg" || fail "--svg $name"
        width=$(sed -n 's/.*<svg [^>]* width="\([0-9]*\)".*/\1/p' "$svg" | head -1)
        height=$(sed -n 's/.*<svg [^>]* height="\([0-9]*\)".*/\1/p' "$svg" | head -1)
        [ -n "$width" ] && [ -n "$height" ] || fail "$name: no size in the figure"
        "$rsvg" "$svg" > "$work/rsvg.png" || fail "$name $theme: rsvg-convert"
        rm -rf "$work/profile"
        "$chromium" --headless "${sandbox[@]}" --disable-gpu --no-first-run \
            --disable-background-networking --disable-component-update --disable-sync \
            --user-data-dir="$work/profile" --hide-scrollbars --window-size="$width,$height" \
            --screenshot="$work/browser.png" "file://$svg" > "$work/log" 2>&1 ||
            fail "$name $theme: chromium: $(tail -3 "$work/log")"
        [ -s "$work/browser.png" ] || fail "$name $theme: chromium wrote no screenshot"
        result=$(python3 "$compare" "$work/rsvg.png" "$work/browser.png") ||
            fail "$name $theme: $result"
        share=${result%% *}
        echo "$name $theme: $share% of pixels differ (mean difference ${result#* }%)"
        awk -v s="$share" -v t="$TOLERANCE" 'BEGIN { exit !(s <= t) }' ||
            fail "$name $theme: $share% of pixels differ, more than $TOLERANCE%"
        # The measure sees the drawing: bare paper of the same size is far outside it.
        paper=$(sed -n 's/.*<rect [^>]*fill="\(#[0-9A-F]*\)".*/\1/p' "$svg" | head -1)
        printf '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s"><rect width="%s" height="%s" fill="%s"/></svg>' \
            "$width" "$height" "$width" "$height" "$paper" > "$work/paper.svg"
        "$rsvg" "$work/paper.svg" > "$work/paper.png" || fail "rsvg-convert of bare paper"
        bare=$(python3 "$compare" "$work/paper.png" "$work/browser.png")
        awk -v s="${bare%% *}" -v t="$TOLERANCE" 'BEGIN { exit !(s > 2 * t) }' ||
            fail "$name $theme: bare paper differs by only ${bare%% *}%: the measure is blind"
        echo "$name $theme: bare paper differs by ${bare%% *}%"
        checked=$((checked + 1))
    done
done
[ "$checked" -gt 0 ] || fail "no examples in $examples"
echo "browser and rsvg-convert agree on $checked figures"
