#!/bin/bash
# Screen check of the main window: starts a private X server with a Wine
# virtual desktop for Pantaro.exe, installs the demo game afresh, starts the
# program as tools/start.sh does and drives it with xdotool at the skin's
# coordinates, checking pixels of screenshots, files and the process:
#   the skinned window (background, rounded corners), the demo game's row in
#   its status colour, the default resolution selected; a resolution click
#   changes the status; a button shows its pressed then its released picture;
#   a title drag moves the window by the drag; "No" to the close question
#   changes nothing; a second copy ends without a window; Optimize (Yes,
#   shortcut note OK) writes the resolution and the shortcut, Restore (Yes)
#   puts the file back byte for byte and removes the shortcut; Close ends it.
#
#   mainwindow.sh <build dir> <source dir>
#
# Screenshots and logs stay in <build dir>/e2e_mainwindow; the window's
# picture for the README is <build dir>/e2e_mainwindow/mainwindow.png.
set -u

build=$(readlink -f "${1:?usage: mainwindow.sh <build dir> <source dir>}")
src=$(readlink -f "${2:?usage: mainwindow.sh <build dir> <source dir>}")
exe="$build/bin/Pantaro.exe"
wine_run="$src/tools/wine-run.sh"
work="$build/e2e_mainwindow"
prefix="$build/wineprefix"
game="$prefix/drive_c/Games/Pantaro Demo"
recipe="$build/bin/MODS/Pantaro Demo.txt"

# The skin (data/SKINS/Default/Skin.ini, twips / 15) and its pictures.
win_w=640 win_h=480
band="86,102,122"          # the title band of background.gif: the window's marker
back="43,52,64"            # [GUI] BackColor, the background between the panels
gno="106,180,240"          # GNO_Color: not optimized
list_x=16 list_y=48 list_w=360 list_h=300
res_x=392 res_y=48 res_w=112 res_h=300
status_x=20 status_y=390 status_w=600 status_h=20
title_x=200 title_y=15     # inside [TITLE]
btn_x=520 btn_w=104        # every button: its column; tops below
btn_optimize=48 btn_restore=86 btn_howto=238 btn_close=314
btn_up="77,92,110" btn_dn="50,61,74"   # the pictures' face colours
drag_dx=120 drag_dy=70

app_key='HKCU\Software\Wine\AppDefaults\Pantaro.exe'
desktops_key='HKCU\Software\Wine\Explorer\Desktops'
desktop_name=PntMain
screen_size=3840x1024

xvfb_pid="" app_pid="" desktop_set="" failures=0

say() { echo "mainwindow: $*"; }
fail() { say "FAILED: $*" >&2; exit 1; }
ok() { say "ok   $*"; }
bad() { say "FAIL $*" >&2; failures=$((failures + 1)); }
check() { if [ "$2" = "$3" ]; then ok "$1: $2"; else bad "$1: got $2, expected $3"; fi; }

wine_reg() {
    (cd "$build" && WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all HOME="$build/winehome" \
        WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d" DISPLAY= wine reg "$@" >/dev/null 2>&1)
}

# The Windows process of a wine-run.sh started here: its only child.
stop_app() {
    local pid=$1 child
    kill -0 "$pid" 2>/dev/null || return 0
    for child in $(ps -o pid= --ppid "$pid"); do kill "$child" 2>/dev/null; done
    wait "$pid" 2>/dev/null
}

cleanup() {
    local rc=$?
    [ -n "$app_pid" ] && stop_app "$app_pid"
    [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
    if [ -n "$desktop_set" ]; then
        wine_reg delete "$app_key" /f
        wine_reg delete "$desktops_key" /v "$desktop_name" /f
    fi
    # Optimize records the resolution in the recipe: the build's copy is put back.
    [ -f "$work/recipe.txt" ] && cp -f "$work/recipe.txt" "$recipe"
    exit $rc
}
trap cleanup EXIT
trap 'exit 1' INT TERM

[ -f "$exe" ] || fail "$exe is not built"
for tool in Xvfb xdotool import convert compare wine; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh installs it)"
done
rm -rf "$work"
mkdir -p "$work"
cp -f "$recipe" "$work/recipe.txt"

"$wine_run" --prepare "$build" >"$work/prepare.log" 2>&1 || fail "no prefix (see $work/prepare.log)"
"$src/tools/install-demo.sh" "$prefix" --reset >>"$work/prepare.log" 2>&1 || fail "demo not installed"
rm -f "$build/winehome/Desktop/"*Ambiview.lnk "$prefix/drive_c/users/"*/Desktop/*Ambiview.lnk 2>/dev/null
cp "$game/video.ini" "$work/video.ini.installed"
desktop_set=1
wine_reg add "$app_key\\Explorer" /v Desktop /d "$desktop_name" /f || fail "cannot set the program's desktop"
wine_reg add "$desktops_key" /v "$desktop_name" /d "$screen_size" /f || fail "cannot set the desktop's size"

Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 3>"$work/display" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start (see $work/xvfb.log)"
export DISPLAY=":$(head -n1 "$work/display")"

# --- screen helpers -------------------------------------------------------
n=0
shot() { n=$((n + 1)); last="$work/$(printf %02d $n)-$1.png"; import -display "$DISPLAY" -window root "$last"; }
pixel() {  # pixel file x y -> r,g,b
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
count_colour() {  # count_colour file x y w h r,g,b -> pixels of that colour
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -fill black +opaque "rgb($6)" -fill white -opaque "rgb($6)" \
        -format "%[fx:round(mean*w*h)]" info:
}
# The window's left and top: the bounding box of the title band's colour.
locate() {  # locate file -> "x y" (or nothing when the band is not 640 wide)
    local g
    g=$(convert "$1" -fill black +opaque "rgb($band)" -fill white -opaque "rgb($band)" -bordercolor black \
        -border 1 -format "%@" info:)
    [[ $g =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
    [ "${BASH_REMATCH[1]}" = "$win_w" ] && echo "$((BASH_REMATCH[3] - 1)) $((BASH_REMATCH[4] - 1))"
}
crop() { convert "$1" -crop "${4}x${5}+${2}+${3}" +repage "$6"; }
differ() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }   # differing pixels
window_crop() { crop "$1" "$wx" "$wy" "$win_w" "$win_h" "$2"; }
# Polls a condition (a shell command) every 0.2 s for at most $1 seconds.
wait_for() { local t=$(($1 * 5)); shift; for _ in $(seq "$t"); do "$@" && return 0; sleep 0.2; done; return 1; }
running() { kill -0 "$app_pid" 2>/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }
click_at() { xdotool mousemove $(($1 + wx)) $(($2 + wy)) click "${3:-1}"; }
# The window, as it is: a screenshot cropped to it equals the one given.
window_is() { shot now && window_crop "$last" "$work/now.png" && [ "$(differ "$work/now.png" "$1")" = 0 ]; }
window_differs() { shot now && window_crop "$last" "$work/now.png" && [ "$(differ "$work/now.png" "$1")" != 0 ]; }
window_found() { shot find; read -r wx wy <<<"$(locate "$last")"; [ -n "${wx:-}" ]; }
button_face() {  # button_face top -> the picture's face colour beside its caption
    shot button && pixel "$last" $((wx + btn_x + btn_w - 10)) $((wy + $1 + 16))
}
face_is() { [ "$(button_face "$1")" = "$2" ]; }
settled() {  # two screenshots 0.3 s apart are the same (a tick has passed)
    shot settle && local a=$last && sleep 0.3 && shot settle && [ "$(differ "$a" "$last")" = 0 ]
}

# --- start ---------------------------------------------------------------
"$wine_run" "$exe" >"$work/program.log" 2>&1 &
app_pid=$!
wx="" wy=""
wait_for 60 window_found || { cat "$work/program.log" >&2; fail "no main window (see $last)"; }
wait_for 10 settled
shot main
main=$last
say "main window at $wx,$wy"
window_crop "$main" "$work/mainwindow.png"

outside=$(pixel "$main" $((wx > 20 ? wx - 10 : wx + win_w + 10)) $((wy + win_h / 2)))
check "background between the lists" "$(pixel "$main" $((wx + 384)) $((wy + 200)))" "$back"
check "background below the title band" "$(pixel "$main" $((wx + 200)) $((wy + 38)))" "$back"
check "background near the left edge" "$(pixel "$main" $((wx + 6)) $((wy + 240)))" "$back"
check "background at the bottom" "$(pixel "$main" $((wx + 320)) $((wy + 470)))" "$back"
check "title band" "$(pixel "$main" $((wx + 320)) $((wy + 2)))" "$band"
for corner in "0 0" "$((win_w - 1)) 0" "0 $((win_h - 1))" "$((win_w - 1)) $((win_h - 1))"; do
    read -r cx cy <<<"$corner"
    check "corner $cx,$cy shows the desktop (round region)" "$(pixel "$main" $((wx + cx)) $((wy + cy)))" "$outside"
done
gno_pixels=$(count_colour "$main" $((wx + list_x)) $((wy + list_y)) $list_w 20 "$gno")
if [ "$gno_pixels" -ge 20 ]; then ok "demo game row in the not-optimized colour: $gno_pixels pixels"
else bad "demo game row in the not-optimized colour: $gno_pixels pixels in the list's first row"; fi
