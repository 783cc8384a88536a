#!/usr/bin/env bash
# Draws logo.png, the picture of the About window: three files going into one.
set -euo pipefail
cd "$(dirname "$0")"

sheet() {  # left edge, top edge, colour
    local x=$1 y=$2 w=44 h=56 fold=12
    echo "fill $3 stroke #1d3557 stroke-width 2
          polygon $x,$y $((x + w - fold)),$y $((x + w)),$((y + fold)) $((x + w)),$((y + h)) $x,$((y + h))
          fill #ffffff fill-opacity 0.55 stroke-width 1.5
          polygon $((x + w - fold)),$y $((x + w - fold)),$((y + fold)) $((x + w)),$((y + fold))
          fill-opacity 1 stroke #ffffff stroke-width 3 stroke-linecap round
          line $((x + 8)),$((y + 24)) $((x + 34)),$((y + 24))
          line $((x + 8)),$((y + 34)) $((x + 34)),$((y + 34))
          line $((x + 8)),$((y + 44)) $((x + 26)),$((y + 44))"
}

arrow() {  # shaft from x,y to x,y; the heads are drawn separately
    echo "stroke #1d3557 stroke-width 4 stroke-linecap round line $1,$2 $3,$4"
}

convert -size 205x174 xc:none -strokewidth 2 \
    -draw "$(sheet 16 6 '#2a9d8f')" \
    -draw "$(sheet 80 6 '#e9c46a')" \
    -draw "$(sheet 144 6 '#e76f51')" \
    -draw "$(arrow 40 70 78 94)" \
    -draw "$(arrow 102 70 102 92)" \
    -draw "$(arrow 164 70 126 94)" \
    -draw "fill #1d3557 stroke none polygon 72,84 90,102 66,100" \
    -draw "fill #1d3557 stroke none polygon 94,90 110,90 102,104" \
    -draw "fill #1d3557 stroke none polygon 132,84 114,102 138,100" \
    -draw "fill #264653 stroke #1d3557 stroke-width 2 roundrectangle 50,108 154,168 10,10" \
    -draw "fill #3a6b7e stroke none roundrectangle 52,110 152,124 8,8" \
    -fill '#f1faee' -stroke none -font DejaVu-Sans-Bold -pointsize 34 -gravity north \
    -draw "text 0,124 'K'" \
    -strip PNG32:logo.png
