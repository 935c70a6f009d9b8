#!/usr/bin/env bash
# Makes the program's own pictures with ImageMagick and the DejaVu / Liberation fonts:
#   decoy.jpg                 765 x 331, the panic button's harmless-looking page
#   banner.jpg                468 x 60, the start page's built-in banner
#   aboutbanner.jpg           300 x 60, the about box's banner, a link to the maker's shop
#   background.jpg            790 x 585, the start page's built-in background
#   demo-brand/mainbanner.jpg 468 x 60, the demo copy's banner
#   demo-brand/softart.jpg    790 x 585, the demo copy's background
# Run from anywhere: bash assets/make_pictures.sh
set -euo pipefail
cd "$(dirname "$0")"
convert=/usr/bin/convert
jpeg=(-strip -sampling-factor 4:2:0 -interlace none -quality 88)

# --- decoy.jpg: a quiet budget sheet, the kind of page nobody looks at twice -------------
draw_sheet() {
  local cols=(10 170 300 430 560 690 765) rows=()
  local args=()
  # title strip and column header
  args+=(-fill '#f3f3f3' -draw 'rectangle 0,0 764,40')
  args+=(-fill '#e4e8ee' -draw 'rectangle 0,41 764,67')
  # grid
  args+=(-stroke '#c9ced6' -strokewidth 1)
  local y
  for y in 41 67 91 115 139 163 187 211 235 259 283 307; do args+=(-draw "line 0,$y 764,$y"); done
  local x
  for x in 160 290 420 550 680; do args+=(-draw "line $x,41 $x,330"); done
  args+=(-stroke none)
  "$convert" -size 765x331 xc:white "${args[@]}" \
    -font DejaVu-Sans-Bold -pointsize 15 -fill '#33475b' -annotate +12+27 'Household budget 2024 - summary' \
    -font DejaVu-Sans -pointsize 11 -fill '#6b7785' -annotate +560+27 'Sheet 1 of 3   Saved 09:42' \
    -font DejaVu-Sans-Bold -pointsize 12 -fill '#2b2b2b' \
      -annotate +12+59 'Category' -annotate +172+59 'January' -annotate +302+59 'February' \
      -annotate +432+59 'March' -annotate +562+59 'April' -annotate +692+59 'Total' \
    -font DejaVu-Sans -pointsize 12 -fill '#2b2b2b' \
      -annotate +12+84  'Rent'          -annotate +172+84  '1,150.00' -annotate +302+84  '1,150.00' -annotate +432+84  '1,150.00' -annotate +562+84  '1,150.00' -annotate +692+84  '4,600.00' \
      -annotate +12+108 'Groceries'     -annotate +172+108 '412.36'   -annotate +302+108 '388.10'   -annotate +432+108 '405.72'   -annotate +562+108 '397.45'   -annotate +692+108 '1,603.63' \
      -annotate +12+132 'Electricity'   -annotate +172+132 '96.20'    -annotate +302+132 '91.75'    -annotate +432+132 '84.30'    -annotate +562+132 '71.05'    -annotate +692+132 '343.30' \
      -annotate +12+156 'Water'         -annotate +172+156 '32.10'    -annotate +302+156 '32.10'    -annotate +432+156 '32.10'    -annotate +562+156 '32.10'    -annotate +692+156 '128.40' \
      -annotate +12+180 'Phone, internet' -annotate +172+180 '54.99'  -annotate +302+180 '54.99'    -annotate +432+180 '54.99'    -annotate +562+180 '54.99'    -annotate +692+180 '219.96' \
      -annotate +12+204 'Insurance'     -annotate +172+204 '68.40'    -annotate +302+204 '68.40'    -annotate +432+204 '68.40'    -annotate +562+204 '68.40'    -annotate +692+204 '273.60' \
      -annotate +12+228 'Transport'     -annotate +172+228 '120.00'   -annotate +302+228 '135.50'   -annotate +432+228 '118.25'   -annotate +562+228 '142.80'   -annotate +692+228 '516.55' \
      -annotate +12+252 'Savings'       -annotate +172+252 '200.00'   -annotate +302+252 '200.00'   -annotate +432+252 '250.00'   -annotate +562+252 '250.00'   -annotate +692+252 '900.00' \
    -fill '#eef3ea' -draw 'rectangle 1,260 764,282' \
    -font DejaVu-Sans-Bold -pointsize 12 -fill '#2b2b2b' \
      -annotate +12+276 'Total' -annotate +172+276 '2,134.05' -annotate +302+276 '2,120.84' -annotate +432+276 '2,163.76' -annotate +562+276 '2,166.79' -annotate +692+276 '8,585.44' \
    -stroke '#c9ced6' -draw 'line 0,283 764,283' -stroke none \
    -font DejaVu-Sans-Oblique -pointsize 11 -fill '#7a8591' -annotate +12+318 'Figures in EUR. Next review: end of May.' \
    "${jpeg[@]}" decoy.jpg
}
draw_sheet

# --- banner.jpg: the built-in 468 x 60 banner ------------------------------------------
"$convert" -size 468x60 gradient:'#1f3a68-#3b6ea5' -rotate 0 \
  -fill '#ffffff22' -draw 'circle 420,30 470,30' -fill '#ffffff14' -draw 'circle 380,-10 430,40' \
  -font Liberation-Sans-Bold -pointsize 22 -fill white -annotate +16+29 'Vantor Software' \
  -font Liberation-Sans -pointsize 13 -fill '#d8e4f2' -annotate +17+48 'Ten sites, one quiet window - www.vantorsoft.example' \
  "${jpeg[@]}" banner.jpg

# --- aboutbanner.jpg: the about box's 300 x 60 banner -----------------------------------
"$convert" -size 300x60 gradient:'#1f3a68-#3b6ea5' \
  -fill '#ffffff1c' -draw 'circle 268,30 318,30' -fill '#f2b13499' -draw 'circle 268,30 276,30' \
  -font Liberation-Sans-Bold -pointsize 18 -fill white -annotate +14+27 'Vantor Software Shop' \
  -font Liberation-Sans -pointsize 12 -fill '#d8e4f2' -annotate +15+46 'More tools for your desktop' \
  "${jpeg[@]}" aboutbanner.jpg

# --- background.jpg: the built-in soft background of the start page --------------------
"$convert" -size 790x585 gradient:'#f4f7fb-#dfe7f1' \
  \( -size 790x585 xc:none -fill '#c7d5e833' -draw 'circle 650,120 820,120' \
     -fill '#ffffff55' -draw 'circle 120,500 300,500' -blur 0x30 \) -composite \
  "${jpeg[@]}" background.jpg

# --- demo-brand/mainbanner.jpg: the demo copy's 468 x 60 banner --------------------------
"$convert" -size 468x60 gradient:'#2e5e4e-#4f8f6f' \
  -fill '#ffffff1c' -draw 'roundrectangle 300,-20 520,80 30,30' \
  -font DejaVu-Serif-Bold -pointsize 20 -fill white -annotate +16+28 'Lantern Reading Club' \
  -font DejaVu-Sans -pointsize 12 -fill '#e3f1e8' -annotate +17+47 'Books, guides and good sites - a demo copy' \
  "${jpeg[@]}" demo-brand/mainbanner.jpg

# --- demo-brand/softart.jpg: the demo copy's soft background -----------------------------
"$convert" -size 790x585 gradient:'#fbf8f1-#e9efe6' \
  \( -size 790x585 xc:none -fill '#cfe3d455' -draw 'circle 690,90 860,90' \
     -fill '#f1e2c655' -draw 'circle 90,520 260,520' -fill '#dfe9f455' -draw 'circle 420,620 600,620' \
     -blur 0x40 \) -composite \
  "${jpeg[@]}" demo-brand/softart.jpg

for f in decoy.jpg banner.jpg aboutbanner.jpg background.jpg demo-brand/mainbanner.jpg demo-brand/softart.jpg; do
  /usr/bin/identify -format '%f %wx%h %b\n' "$f"
done
