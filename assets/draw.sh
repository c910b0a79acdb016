#!/bin/sh
# Rebuilds the pictures from their drawings. Needs only python3,
# rsvg-convert (librsvg2-bin) and ImageMagick, all stock Debian packages.
# The results are committed, so a build never has to run this.
set -eu
cd "$(dirname "$0")"

python3 pixels.py icon.png icon.xpm
python3 pixels.py house.png icon.xpm dots.xpm

tmp=$(mktemp --suffix=.png)
trap 'rm -f "$tmp"' EXIT
rsvg-convert -w 466 -h 350 -b '#ffffff' splash.svg -o "$tmp"
# Baseline, no metadata: the splash is decoded once at start-up and any
# JPEG reader must take it.
convert "$tmp" -alpha remove -colorspace sRGB -type TrueColor \
    -sampling-factor 2x2 -interlace none -quality 90 -strip splash.jpg

# A wrong size or colour count would only show up once the program runs.
check() {
    got=$(identify -format '%wx%h %k' "$1")
    case $got in
        "$2 "*) ;;
        *) echo "$1: expected $2, got $got" >&2; exit 1 ;;
    esac
}
check icon.png 32x32
check house.png 32x32
check splash.jpg 466x350
for f in icon.png house.png; do
    n=$(identify -format '%k' "$f")
    [ "$n" -le 16 ] || { echo "$f: $n colours" >&2; exit 1; }
done
