#!/bin/bash
# Screen check of a skin without its pictures: a copy of the program folder
# whose skin has lost every picture (the GIFs deleted; one button picture
# left as a zero-byte file, one as a text file under a picture's name) starts
# in a private X server with a Wine virtual desktop. It must say once which
# pictures could not be loaded, then show its window in the skin's back
# colour with every button drawn as a plain face with its caption at the
# skin's place, each click landing on the button under the pointer: How-To
# opens its window, Optimize its Confirm dialog, Close ends the program.
#
#   plainbuttons.sh <build dir> <source dir>
#
# Screenshots and logs stay in <build dir>/e2e_plainbuttons.
set -u

build=$(readlink -f "${1:?usage: plainbuttons.sh <build dir> <source dir>}")
src=$(readlink -f "${2:?usage: plainbuttons.sh <build dir> <source dir>}")
wine_run="$src/tools/wine-run.sh"
work="$build/e2e_plainbuttons"
prefix="$build/wineprefix"
app="$work/app"
exe="$app/Pantaro.exe"

# The bundled skin (data/SKINS/Default/Skin.ini, twips / 15).
win_w=640 win_h=480
back="43,52,64"            # [GUI] BackColor: the window without its background picture
btn_x=520                  # every button's Left; a plain face is 120 x 32
face_w=120 face_h=32
btn_optimize=48 btn_restore=86 btn_howto=238 btn_close=314
caption="50,150,250"       # Wine's active caption of a dialog or message box

app_pid="" failures=0

e2e_name=plainbuttons
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/screen.sh"

cleanup() {
    local rc=$?
    [ -n "$app_pid" ] && stop_app "$app_pid"
    end_screen
    stop_prefix_server
    exit $rc
}
trap cleanup EXIT
trap 'exit 1' INT TERM

need_tools Xvfb xdotool import convert compare wine
rm -rf "$work"
copy_program "$app"
skin="$app/SKINS/Default"
rm -f "$skin"/*.gif
: >"$skin/btn_restore_up.gif"
echo "a text file under a picture's name" >"$skin/btn_close_up.gif"

"$wine_run" --prepare "$build" >"$work/prepare.log" 2>&1 || fail "no prefix (see $work/prepare.log)"
"$src/tools/install-demo.sh" "$prefix" --reset >>"$work/prepare.log" 2>&1 || fail "demo not installed"
start_screen PntPlain 3840x1024

# The window without its background picture (no title band): the skin's back
# colour spans its width.
plain_window_found() {
    local bw bh
    shot poll
    read -r wx wy bw bh <<<"$(bbox "$last" "$back")"
    [ -n "${bw:-}" ] && [ "$bw" -ge $((win_w - 1)) ] && [ "$bw" -le "$win_w" ] && [ "$bh" -ge $((win_h - 2)) ]
}

# --- start: one box names the pictures, then the window --------------------
xdotool mousemove 5 5
"$wine_run" "$exe" >"$work/program.log" 2>&1 &
app_pid=$!
if wait_for 60 box_shown; then
    shot pictures-box
    ok "a box tells of the pictures that could not be loaded"
    xdotool key Return
    wait_for 10 no_box || bad "the box stays after OK"
else
    bad "no box about the missing pictures (see fail-$((failures + 1)).png)"
fi
wx="" wy=""
wait_for 30 plain_window_found || { cat "$work/program.log" >&2; fail "no main window (see fail-$((failures + 1)).png)"; }
wait_for 10 settled
no_box && ok "one box only" || bad "a second box after the pictures' box (see fail-$((failures + 1)).png)"
shot main
main=$last
say "main window at $wx,$wy"

# --- the buttons: plain faces with their captions, at the skin's places -----
face=$(pixel "$main" $((wx + btn_x + 5)) $((wy + btn_optimize + 5)))
[ "$face" != "$back" ] && ok "Optimize has a face of its own ($face)" || bad "no face where Optimize belongs"
for b in optimize:$btn_optimize restore:$btn_restore howto:$btn_howto close:$btn_close; do
    name=${b%%:*} top=${b#*:}
    face_px=$(count_colour "$main" $((wx + btn_x + 2)) $((wy + top + 2)) $((face_w - 4)) $((face_h - 4)) "$face")
    if [ "$face" != "$back" ] && [ "$face_px" -ge 2000 ]; then ok "$name: a plain face ($face_px pixels)"
    else bad "$name: $face_px face pixels where its plain face belongs"; fi
    text_px=$(( 60 * 16 - $(count_colour "$main" $((wx + btn_x + 30)) $((wy + top + 8)) 60 16 "$face") ))
    if [ "$text_px" -ge 20 ]; then ok "$name: its caption on the face ($text_px pixels)"
    else bad "$name: no caption on its face"; fi
done

# --- clicks land on their own buttons -----------------------------------------
click_at $((btn_x + 10)) $((btn_howto + 16))
if wait_for 10 box_shown; then
    ok "How-To's place opens a window"
    shot howto
    xdotool key alt+F4
    wait_for 10 no_box || bad "the How-To window does not close on Alt+F4"
else
    bad "How-To's place opens nothing (see fail-$((failures + 1)).png)"
fi
ended "$app_pid" && fail "the program ended after How-To"
click_at $((btn_x + 10)) $((btn_optimize + 16))
if wait_for 10 box_shown; then
    check "Optimize's place opens the Confirm dialog over the window's corner" "$cx,$cy" "$((wx + 3)),$((wy + 3))"
    shot confirm
    xdotool key alt+F4
    wait_for 10 no_box || bad "the Confirm dialog does not close on Alt+F4"
else
    bad "Optimize's place opens nothing (see fail-$((failures + 1)).png)"
fi
ended "$app_pid" && fail "the program ended after Optimize"
click_at $((btn_x + 10)) $((btn_close + 16))
if wait_for 20 ended "$app_pid"; then ok "Close's place ends the program"; app_pid=""
else bad "the program still runs 20 s after a click on Close's place (see fail-$((failures + 1)).png)"; fi

[ "$failures" = 0 ] || fail "$failures check(s) failed; screenshots in $work"
say "passed"
