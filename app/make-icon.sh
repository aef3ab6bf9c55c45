#!/bin/bash
# Draws the program icon app/pantaro.ico (16, 32 and 48 pixels) with
# ImageMagick: three panels side by side, the program's idea, in the default
# skin's colours. The result is committed, so a build never needs ImageMagick.
set -e
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for s in 16 32 48; do
  m=$((s / 16))                    # margin
  w=$(((s - 2 * m - 2 * m) / 3))   # panel width, two gaps of m
  top=$((s * 5 / 16)); bottom=$((s * 11 / 16))
  args=()
  for i in 0 1 2; do
    x=$((m + i * (w + m)))
    args+=(-draw "rectangle $x,$top $((x + w - 1)),$bottom")
  done
  convert -size ${s}x${s} xc:'#2b3440' -fill '#8fc1ee' "${args[@]}" \
    -fill '#56667a' -draw "rectangle 0,0 $((s - 1)),$((m))" "$tmp/$s.png"
done
convert "$tmp/16.png" "$tmp/32.png" "$tmp/48.png" "$here/pantaro.ico"
