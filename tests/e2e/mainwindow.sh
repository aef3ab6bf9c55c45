#!/bin/bash
# Screen check of the main window: starts a private X server with a Wine
# virtual desktop for Pantaro.exe, installs the demo game afresh, starts the
# program as tools/start.sh does and drives it with xdotool at the skin's
# coordinates, checking pixels of screenshots, files and the process:
#   the skinned window (background, rounded corners), the demo game's row in
#   its status colour, the default resolution selected; a resolution click
#   selects that row; a button shows its pressed then its released picture
#   (How-To, its window; the picked resolution stays selected after it);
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
title_x=200 title_y=15     # inside [TITLE]
btn_x=520 btn_w=104        # every button: its column; tops below
btn_optimize=48 btn_restore=86 btn_howto=238 btn_close=314
btn_up="77,92,110" btn_dn="50,61,74"   # the pictures' face colours
drag_dx=120 drag_dy=70
# Wine's colours: a focused list's selection, an unfocused one's, the active
# caption of a dialog or message box (the main window has no caption).
sel_focus="48,150,250" sel_idle="245,245,245" caption="50,150,250"
# The Confirm dialog opens over the main window's top-left corner; its
# buttons, from its caption's top-left (the layout is fixed in twips).
yes_dx=124 details_dx=288 buttons_dy=179
shortcut_name="Pantaro Demo Wide Ambiview.lnk"

app_pid="" failures=0

e2e_name=mainwindow
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/screen.sh"

cleanup() {
    local rc=$?
    [ -n "$app_pid" ] && stop_app "$app_pid"
    end_screen
    # Optimize records the resolution in the recipe: the build's copy is put back.
    [ -f "$work/recipe.txt" ] && cp -f "$work/recipe.txt" "$recipe"
    stop_prefix_server
    exit $rc
}
trap cleanup EXIT
trap 'exit 1' INT TERM

[ -f "$exe" ] || fail "$exe is not built"
need_tools Xvfb xdotool import convert compare wine
rm -rf "$work"
mkdir -p "$work"
cp -f "$recipe" "$work/recipe.txt"

"$wine_run" --prepare "$build" >"$work/prepare.log" 2>&1 || fail "no prefix (see $work/prepare.log)"
"$src/tools/install-demo.sh" "$prefix" --reset >>"$work/prepare.log" 2>&1 || fail "demo not installed"
rm -f "$prefix/drive_c/users/"*/Desktop/"$shortcut_name"
cp "$game/video.ini" "$work/video.ini.installed"
start_screen PntMain 3840x1024

# --- the skin's own places -------------------------------------------------
face_is() {  # face_is button-top colour: the button's picture beside its caption
    shot poll && [ "$(pixel "$last" $((wx + btn_x + btn_w - 10)) $((wy + $1 + 16)))" = "$2" ]
}
res_highlight() {  # res_highlight colour -> top of the selected row in the resolution list, and its height
    shot poll
    local x y w h
    read -r x y w h <<<"$(bbox "$last" "$1" $((wx + res_x)) $((wy + res_y)) $res_w $res_h)"
    [ -n "${h:-}" ] && echo "$y $h"
}
video() { tr -d '\r' <"$game/video.ini" | sed -n "s/^$1=//p"; }
shortcut() { ls "$prefix"/drive_c/users/*/Desktop/"$shortcut_name" 2>/dev/null | head -n1; }

# --- start: the skinned window ---------------------------------------------
xdotool mousemove 5 5
"$wine_run" "$exe" >"$work/program.log" 2>&1 &
app_pid=$!
wx="" wy=""
wait_for 60 window_found || { cat "$work/program.log" >&2; fail "no main window (see fail-$((failures + 1)).png)"; }
wait_for 10 settled
shot main
main=$last
window_crop "$main" "$work/main.png"
say "main window at $wx,$wy"
# The README's picture: the window with its cut corners transparent.
convert "$work/main.png" -alpha set -fill none -draw "color 0,0 floodfill" -draw "color $((win_w - 1)),0 floodfill" \
    -draw "color 0,$((win_h - 1)) floodfill" -draw "color $((win_w - 1)),$((win_h - 1)) floodfill" \
    "$work/mainwindow.png"

outside=$(pixel "$main" $((wx > 20 ? wx - 10 : wx + win_w + 10)) $((wy + win_h / 2)))
check "background between the lists" "$(pixel "$main" $((wx + 384)) $((wy + 200)))" "$back"
check "background below the title band" "$(pixel "$main" $((wx + 200)) $((wy + 38)))" "$back"
check "background near the left edge" "$(pixel "$main" $((wx + 6)) $((wy + 240)))" "$back"
check "background at the bottom" "$(pixel "$main" $((wx + 320)) $((wy + 470)))" "$back"
check "title band" "$(pixel "$main" $((wx + 320)) $((wy + 2)))" "$band"
for corner in "0 0" "$((win_w - 2)) 0" "0 $((win_h - 2))" "$((win_w - 2)) $((win_h - 2))"; do
    read -r cx cy <<<"$corner"
    check "corner $cx,$cy shows the desktop (round region)" "$(pixel "$main" $((wx + cx)) $((wy + cy)))" "$outside"
done
row=$(count_colour "$main" $((wx + list_x)) $((wy + list_y)) $list_w 50 "$sel_focus")
if [ "$row" -ge 500 ]; then ok "a game row is selected in the game list ($row pixels)"
else bad "no selected game row: $row selection pixels at the list's top"; fi
read -r default_top row_h <<<"$(res_highlight "$sel_idle")"
[ -n "${row_h:-}" ] && ok "a resolution row is selected (top $default_top, $row_h high)" || bad "no resolution selected"

# The full list (a right click in the game list's empty area) keeps the demo
# game selected, now below games that sort before it and show in their own
# colours; a second right click brings the detected list back as it was.
game_row_top() {  # game_row_top image -> top of the selected row in the game list
    local x y w h
    read -r x y w h <<<"$(bbox "$1" "$sel_focus" $((wx + list_x)) $((wy + list_y)) $list_w $list_h)"
    [ -n "${h:-}" ] && echo "$y"
}
detected_top=$(game_row_top "$main")
click_at 200 200 3
wait_for 10 settled
shot full-list
full_top=$(game_row_top "$last")
if [ -n "$detected_top" ] && [ -n "$full_top" ] && [ "$full_top" -gt "$detected_top" ]; then
    ok "the full list keeps the demo game selected, below the first row ($detected_top -> $full_top)"
else
    bad "the full list does not keep the demo game selected: rows at ${detected_top:-none} -> ${full_top:-none} (see fail-$((failures + 1)).png)"
fi
click_at 200 200 3
wait_for 10 window_is "$work/main.png" && ok "the detected list is back as it was" || bad "the list differs after two right clicks (see fail-$((failures + 1)).png)"

# --- a resolution click ------------------------------------------------------
# It moves the selection and sets the width and height (the status line stays:
# the click changes no game state); Optimize below shows that they were set.
click_at $((res_x + 40)) $((res_y + 8))
first_row() { local t h; read -r t h <<<"$(res_highlight "$sel_focus")"; [ -n "${t:-}" ] && [ "$t" -lt "$default_top" ]; }
if wait_for 10 first_row; then
    read -r first_top _ <<<"$(res_highlight "$sel_focus")"
    ok "the clicked resolution row is selected (top $first_top)"
    check "the default resolution was the 4th row (3840x1024)" $(((default_top - first_top) / row_h)) 3
else
    bad "the clicked resolution row is not selected (see fail-$((failures + 1)).png)"
fi
wait_for 10 settled
shot resolution
window_crop "$last" "$work/ref.png"

# --- a button: pressed, then released picture; How-To shows its window -------
xdotool mousemove $((wx + btn_x + 40)) $((wy + btn_howto + 16)) mousedown 1
wait_for 10 face_is $btn_howto "$btn_dn" && ok "How-To pressed: its down picture" || bad "How-To pressed: no down picture (see fail-$((failures + 1)).png)"
xdotool mouseup 1 mousemove 5 5
wait_for 10 face_is $btn_howto "$btn_up" && ok "How-To released: its up picture" || bad "How-To released: no up picture (see fail-$((failures + 1)).png)"
if wait_for 10 box_shown; then
    ok "How-To shows its window"
    shot howto
    xdotool key alt+F4
    wait_for 10 no_box || bad "the How-To window does not close on Alt+F4"
else
    bad "How-To shows no window (see fail-$((failures + 1)).png)"
fi
# Back in the window (the list has lost the focus): the resolution picked
# before is still the selected one.
kept() {
    local t
    read -r t _ <<<"$(res_highlight "$sel_idle")"
    [ -n "${t:-}" ] || read -r t _ <<<"$(res_highlight "$sel_focus")"
    [ "${t:-}" = "${first_top:-}" ]
}
wait_for 10 kept && ok "after How-To the picked resolution is still selected" \
    || bad "after How-To the selected resolution row moved (see fail-$((failures + 1)).png)"
wait_for 10 settled
window_crop "$last" "$work/ref.png"

# --- dragging the title -------------------------------------------------------
x0=$wx y0=$wy
xdotool mousemove $((wx + title_x)) $((wy + title_y)) mousedown 1
for s in 1 2 3 4 5 6; do
    xdotool mousemove $((x0 + title_x + drag_dx * s / 6)) $((y0 + title_y + drag_dy * s / 6))
    sleep 0.05
done
xdotool mouseup 1 mousemove 5 5
if wait_for 10 window_at $((x0 + drag_dx)) $((y0 + drag_dy)); then ok "the drag moved the window by $drag_dx,$drag_dy"
else bad "after a drag by $drag_dx,$drag_dy the window is at ${wx:-?},${wy:-?} (was $x0,$y0; see $last)"
    wait_for 5 window_found; fi
wait_for 10 window_is "$work/ref.png" && ok "the moved window looks as before" || bad "the moved window differs (see fail-$((failures + 1)).png)"

# --- right click on the title, No ---------------------------------------------
# A box takes the focus from the game list and leaves it on the window
# itself; so the first No brings that state about, the second must change
# nothing on the screen.
answer_no() {  # answer_no what
    click_at $title_x $title_y 3
    if wait_for 10 box_shown; then
        shot close-question
        xdotool key n
        wait_for 10 no_box || bad "the close question stays after No"
    else
        bad "no close question after a right click on the title (see fail-$((failures + 1)).png)"
    fi
    ended "$app_pid" && fail "the program ended after No"
}
answer_no
wait_for 10 settled
cp "$last" "$work/screen-ref.png"
answer_no
wait_for 10 screen_is "$work/screen-ref.png" && ok "No to the close question changes nothing" \
    || bad "the screen changed after No to the close question (see fail-$((failures + 1)).png)"

# --- a second copy ------------------------------------------------------------
"$wine_run" "$exe" >"$work/second.log" 2>&1 &
second_pid=$!
if wait_for 30 ended "$second_pid"; then ok "a second copy ends"
else bad "a second copy is still running after 30 s"; stop_app "$second_pid"; fi
wait_for 10 screen_is "$work/screen-ref.png" && ok "no second window, the screen as before" \
    || bad "the screen changed after a second copy (see fail-$((failures + 1)).png)"
ended "$app_pid" && fail "the first copy ended with the second"

# --- Optimize at the chosen resolution (the first row), Details, Yes, note OK --
click_at $((btn_x + 40)) $((btn_optimize + 16))
if wait_for 15 box_shown; then
    shot confirm
    kx=$cx ky=$cy
    check "the Confirm dialog over the window's top-left corner" "$kx,$ky" "$((wx + 3)),$((wy + 3))"
    xdotool mousemove $((kx + details_dx)) $((ky + buttons_dy)) click 1 mousemove 5 5
    if wait_for 10 box_at_other_place "$kx" "$ky"; then
        shot details
        ok "Details shows the planned changes"
        xdotool key alt+F4
        wait_for 10 box_at "$kx" "$ky" || bad "the Confirm dialog is not back after Details"
    else
        bad "Details shows no window (see fail-$((failures + 1)).png)"
    fi
    xdotool mousemove $((kx + yes_dx)) $((ky + buttons_dy)) click 1 mousemove 5 5
    if wait_for 15 box_at_other_place "$kx" "$ky"; then
        shot shortcut-note
        xdotool key Return
    else
        bad "no shortcut note after Yes (see fail-$((failures + 1)).png)"
    fi
    wait_for 15 no_box || bad "a box is still open after the shortcut note (see fail-$((failures + 1)).png)"
else
    bad "Optimize shows no Confirm dialog (see fail-$((failures + 1)).png)"
fi
wait_for 10 settled
shot optimized
check "video.ini Width" "$(video Width)" 1920
check "video.ini Height" "$(video Height)" 480
check "video.ini FieldOfView (the recipe's value for 1920x480)" "$(video FieldOfView)" 100
lnk=$(shortcut)
if [ -n "$lnk" ]; then
    ok "the desktop shortcut exists: ${lnk#$build/}"
    strings -a -el "$lnk" | grep -qx -- "-width 1920 -height 480" && ok "the shortcut passes -width 1920 -height 480" \
        || bad "the shortcut's arguments: $(strings -a -el "$lnk" | tr '\n' '|')"
else
    bad "no desktop shortcut $shortcut_name"
fi

# --- Restore, Yes ------------------------------------------------------------
click_at $((btn_x + 40)) $((btn_restore + 16))
if wait_for 15 box_shown; then
    shot restore-question
    xdotool key y
    wait_for 15 no_box || bad "a box is still open after Yes to Restore (see fail-$((failures + 1)).png)"
else
    bad "Restore asks nothing (see fail-$((failures + 1)).png)"
fi
wait_for 10 settled
shot restored
cmp -s "$game/video.ini" "$work/video.ini.installed" && ok "Restore: video.ini byte-identical to the installed one" \
    || bad "Restore: video.ini differs from the installed one"
[ -z "$(shortcut)" ] && ok "Restore: the shortcut is gone" || bad "Restore: the shortcut is still there"

# --- Close ---------------------------------------------------------------------
click_at $((btn_x + 40)) $((btn_close + 16))
if wait_for 20 ended "$app_pid"; then ok "the Close button ends the program"; app_pid=""
else bad "the program still runs 20 s after Close (see fail-$((failures + 1)).png)"; fi

[ "$failures" = 0 ] || fail "$failures check(s) failed; screenshots in $work"
say "passed"
