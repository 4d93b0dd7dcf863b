#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Renders every SVG under resources/icons/ to PNG at 1x and 2x, the program icon also at
# the sizes of a freedesktop icon theme, and builds contact sheets to look at them:
#   build/icons/<group>/<name>.png and <name>@2x.png
#   build/icons/app/quillstead-<size>.png  16, 22, 24, 32, 48, 64, 128 and 256
#   build/icons/sheet.png       toolbar images in a row on a light and on a dark
#                               background, 1x and 2x, then the tray frames and the
#                               button pictures the same way
#   build/icons/sheet-zoom.png  the same sheet enlarged 4 times, pixel for pixel
#   build/icons/app-sheet.png   the program icon at every size on light and dark
# Usage: scripts/render-icons.sh [output folder]   (default: build/icons)
# Needs rsvg-convert (Debian: librsvg2-bin) or ImageMagick's convert for the PNGs, and
# ImageMagick's convert for the sheets. The icons that are installed do not come from here:
# the build renders them (resources/CMakeLists.txt).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
icons="$root/resources/icons"
out=${1:-"$root/build/icons"}
light='#f6f5f4'
dark='#2e3436'

if ! command -v convert >/dev/null; then
    echo "render-icons.sh: ImageMagick's convert is needed for the sheets" >&2
    exit 1
fi

# render SVG PNG SIZE: SIZE is the width and height in pixels
if command -v rsvg-convert >/dev/null; then
    render() { rsvg-convert --width "$3" --height "$3" --keep-aspect-ratio -o "$2" "$1"; }
else
    echo "render-icons.sh: rsvg-convert not found, using convert (less faithful)" >&2
    render() { convert -background none -density 384 "$1" -resize "${3}x${3}" "$2"; }
fi

# The natural size of an SVG: its width attribute, a whole number of pixels.
natural_size() {
    sed -n 's/.*<svg[^>]* width="\([0-9]*\)".*/\1/p' "$1" | head -n 1
}

mkdir -p "$out"
for svg in "$icons"/*/*.svg; do
    group=$(basename "$(dirname "$svg")")
    name=$(basename "$svg" .svg)
    size=$(natural_size "$svg")
    if [ -z "$size" ]; then
        echo "render-icons.sh: $svg has no width in pixels" >&2
        exit 1
    fi
    mkdir -p "$out/$group"
    render "$svg" "$out/$group/$name.png" "$size"
    render "$svg" "$out/$group/$name@2x.png" $((size * 2))
done

# The program icon at the sizes of an icon theme: the small form at 16 pixels, the form
# drawn on the 24-pixel grid at 24 and, less its one-pixel margin, at 22, the full form at
# 32 and above.
render "$icons/app/quillstead-16.svg" "$out/app/quillstead-16.png" 16
render "$icons/app/quillstead-24.svg" "$out/app/quillstead-24.png" 24
convert "$out/app/quillstead-24.png" -shave 1x1 +repage "$out/app/quillstead-22.png"
for size in 32 48 64 128 256; do
    render "$icons/app/quillstead.svg" "$out/app/quillstead-$size.png" "$size"
done

# row BACKGROUND PNG...: the pictures side by side, each with a margin, on the background
row() {
    local background=$1
    shift
    local args=()
    for png in "$@"; do
        args+=("(" "$png" -bordercolor "$background" -border 6 ")")
    done
    convert -background "$background" "${args[@]}" -gravity center +append +repage png:-
}

# rows NAME PNG...: the four rows (1x light, 1x dark, 2x light, 2x dark) of one set
rows() {
    local name=$1
    shift
    local small=() large=()
    for base in "$@"; do
        small+=("$base.png")
        large+=("$base@2x.png")
    done
    row "$light" "${small[@]}" >"$tmp/$name-1-light.png"
    row "$dark" "${small[@]}" >"$tmp/$name-2-dark.png"
    row "$light" "${large[@]}" >"$tmp/$name-3-light.png"
    row "$dark" "${large[@]}" >"$tmp/$name-4-dark.png"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Toolbar images in the order of the toolbar's buttons.
toolbar=()
for name in compare subdirectories settings summary save-list clear-list file-properties \
    fit-columns stay-on-top help-contents whats-this; do
    toolbar+=("$out/toolbar/$name")
done
rows a-toolbar "${toolbar[@]}"

tray=()
for name in idle-0 idle-1 idle-2 idle-3 messages-0 messages-1 messages-2 messages-3; do
    tray+=("$out/tray/$name")
done
rows b-tray "${tray[@]}"

others=()
for svg in "$icons"/buttons/*.svg "$icons"/sort/*.svg; do
    others+=("$out/$(basename "$(dirname "$svg")")/$(basename "$svg" .svg)")
done
rows c-others "${others[@]}"

convert -background "$light" "$tmp"/*.png -gravity west -append +repage "$out/sheet.png"
convert "$out/sheet.png" -filter point -resize 400% "$out/sheet-zoom.png"

app=("$out/app/quillstead-16.png")
for size in 22 24 32 48 64 128 256; do
    app+=("$out/app/quillstead-$size.png")
done
row "$light" "${app[@]}" >"$tmp/app-light.png"
row "$dark" "${app[@]}" >"$tmp/app-dark.png"
convert -background "$light" "$tmp/app-light.png" "$tmp/app-dark.png" -append +repage "$out/app-sheet.png"

echo "Rendered into $out (sheets: sheet.png, sheet-zoom.png, app-sheet.png)"
