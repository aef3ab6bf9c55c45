#!/bin/bash
# Draws the pictures of the bundled Default skin with ImageMagick into
# data/SKINS/Default/ (or $1). The results are committed, so a build never
# needs ImageMagick; run this again after changing the look.
#
# The layout (pixels) matches data/SKINS/Default/Skin.ini, whose positions are
# twips: 15 twips a pixel.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/data/SKINS/Default}
if ! command -v convert >/dev/null; then
  echo "make-skin.sh: ImageMagick's convert is missing (tools/setup.sh installs imagemagick)" >&2
  exit 1
fi
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Fonts: a sans face when ImageMagick knows one, else its default.
font=()
for f in DejaVu-Sans-Bold Helvetica-Bold; do
  if convert -list font | grep -q "Font: $f\$"; then font=(-font "$f"); break; fi
done

bg='#2b3440'      # window
band='#56667a'    # title band (the drag bar)
panel='#1e252d'   # list and status areas
edge='#3f4b59'    # panel borders

# Background, 640x480: title band on top, two list panels, the button column
# and the location and status strips. The bottom-left corner stays empty.
convert -size 640x480 xc:"$bg" \
  -fill "$band" -draw 'rectangle 0,0 639,31' \
  -fill '#6d7e93' -draw 'line 0,31 639,31' \
  -fill "$panel" -stroke "$edge" \
  -draw 'rectangle 13,45 378,350' \
  -draw 'rectangle 389,45 506,350' \
  -draw 'rectangle 517,45 627,350' \
  -draw 'rectangle 13,360 627,414' \
  -stroke none -fill '#34404d' -draw 'rectangle 60,440 627,442' \
  +dither -colors 32 "$tmp/background.gif"

# Logo, 96x24, on the right of the title band.
convert -size 96x24 xc:"$band" -fill '#8fc1ee' -draw 'roundrectangle 0,2 23,21 5,5' \
  -fill "$band" -draw 'rectangle 6,7 17,16' \
  "${font[@]}" -pointsize 13 -fill '#eef3f8' -annotate +28+17 'PNT' \
  +dither -colors 16 "$tmp/logo.gif"

# Splash, 400x240.
convert -size 400x240 xc:"$bg" -fill "$band" -draw 'rectangle 0,0 399,39' \
  -fill '#8fc1ee' -draw 'roundrectangle 40,90 87,137 10,10' -fill "$bg" -draw 'rectangle 52,102 75,125' \
  "${font[@]}" -pointsize 36 -fill '#eef3f8' -annotate +104+128 'Pantaro' \
  -pointsize 13 -fill '#b8c2cc' -annotate +106+160 'wide games on three displays' \
  +dither -colors 32 "$tmp/splash.gif"

# Buttons, 104x32: released (raised, lighter) and pressed (sunk, darker),
# each with its own accent stripe on the left.
names=(optimize restore browse search view howto visitweb close)
accents=('#5ad16a' '#6ab4f0' '#f0c24a' '#f0a040' '#9fb3c8' '#c890f0' '#4ad0c8' '#e0605a')
for i in "${!names[@]}"; do
  n=${names[$i]}; a=${accents[$i]}
  convert -size 104x32 xc:"$bg" -fill '#4d5c6e' -stroke '#7d8ea3' -draw 'roundrectangle 0,0 103,31 6,6' \
    -stroke none -fill "$a" -draw 'rectangle 4,6 6,25' \
    +dither -colors 16 "$tmp/btn_${n}_up.gif"
  convert -size 104x32 xc:"$bg" -fill '#323d4a' -stroke '#1a2027' -draw 'roundrectangle 0,0 103,31 6,6' \
    -stroke none -fill "$a" -draw 'rectangle 5,7 7,26' \
    +dither -colors 16 "$tmp/btn_${n}_dn.gif"
done

# Mouse cursor, 32x32: a pointing arrow. ImageMagick writes an icon file; a
# cursor file is the same with type 2 and the hot spot (0, 0) where the icon
# keeps planes and bit count.
convert -size 32x32 xc:none -fill white -stroke black -strokewidth 1 \
  -draw 'polygon 1,1 1,22 6,17 10,26 13,25 9,16 16,16' "$tmp/arrow.png"
convert "$tmp/arrow.png" -define icon:auto-resize=32 "ICO:$tmp/pointer.cur"
printf '\x02\x00' | dd of="$tmp/pointer.cur" bs=1 seek=2 conv=notrunc status=none
printf '\x00\x00\x00\x00' | dd of="$tmp/pointer.cur" bs=1 seek=10 conv=notrunc status=none

cp "$tmp"/*.gif "$tmp/pointer.cur" "$out/"
echo "make-skin.sh: pictures written to $out"
