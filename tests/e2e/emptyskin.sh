#!/bin/bash
# Screen check of a skin that gives nothing: a copy of the program folder
# whose SKINS\Default\Skin.ini is empty, the demo game installed. The main
# window must come up at its own size where the user can see it, with no box
# over it (each found game once read as one of native support and showed its
# How-To box), its Close button must show at its own place and end the program,
# and a right click on its title band must offer to close it.
#
#   emptyskin.sh <build dir> <source dir>
#
# Screenshots and logs stay in <build dir>/e2e_emptyskin.
set -u

build=$(readlink -f "${1:?usage: emptyskin.sh <build dir> <source dir>}")
src=$(readlink -f "${2:?usage: emptyskin.sh <build dir> <source dir>}")
wine_run="$src/tools/wine-run.sh"
work="$build/e2e_emptyskin"
prefix="$build/wineprefix"
app="$work/app"
exe="$app/Pantaro.exe"

# The window's own size (twips / 15) and colour: without a skin value its
# back colour is black; the desktop around it is not.
win_w=640 win_h=480 back="0,0,0"
caption="50,150,250"       # Wine's active caption of a message box
# The Close button where the window was designed to have it (pixels in the
# window): a plain face, as the skin names no picture.
close_x=496 close_y=380 face_w=120 face_h=32
screen_w=3840 screen_h=1024

app_pid="" failures=0

e2e_name=emptyskin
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
: >"$app/SKINS/Default/Skin.ini"

"$wine_run" --prepare "$build" >"$work/prepare.log" 2>&1 || fail "no prefix (see $work/prepare.log)"
"$src/tools/install-demo.sh" "$prefix" --reset >>"$work/prepare.log" 2>&1 || fail "demo not installed"
start_screen PntEmptySkin "${screen_w}x${screen_h}"

# The window without a skin (no title band): a black rectangle of its own
# size, lying on the screen.
bare_window_found() {
    local w h
    shot poll
    read -r wx wy w h <<<"$(bbox "$last" "$back")"
    [ -n "${h:-}" ] && [ "$w" -ge $((win_w - 1)) ] && [ "$w" -le "$win_w" ] && [ "$h" -ge $((win_h - 1)) ] &&
        [ "$h" -le "$win_h" ]
}

# Starts the program and waits for its bare window (sets wx, wy).
start_bare() {
    xdotool mousemove 5 5
    "$wine_run" "$exe" >>"$work/program.log" 2>&1 &
    app_pid=$!
    wx="" wy=""
    wait_for 60 bare_window_found
}

: >"$work/program.log"
if start_bare; then
    ok "the window shows at its own size, at $wx,$wy"
    [ "$wx" -ge 0 ] && [ "$wy" -ge 0 ] && [ $((wx + win_w)) -le $screen_w ] && [ $((wy + win_h)) -le $screen_h ] &&
        ok "the window lies on the screen" || bad "the window at $wx,$wy leaves the screen"
else
    cp "$last" "$work/fail-start.png"
    fail "no window of ${win_w}x$win_h (see $work/fail-start.png, $work/program.log)"
fi
wait_for 10 settled
shot main
main=$last
no_box && ok "no box over the window at start" || bad "a box shows at start (see fail-$((failures + 1)).png)"
ended "$app_pid" && fail "the program ended by itself"

# The Close button: a face of its own colour over the window's back colour.
face=$(pixel "$main" $((wx + close_x + face_w / 2)) $((wy + close_y + 5)))
face_px=$(count_colour "$main" $((wx + close_x + 2)) $((wy + close_y + 2)) $((face_w - 4)) $((face_h - 4)) "$face")
if [ "$face" != "$back" ] && [ "$face_px" -ge 2000 ]; then ok "Close shows its face at its own place ($face_px pixels)"
else bad "no face where Close belongs ($face, $face_px pixels; see $main)"; fi

# A right click on the title band asks to close; Yes ends the program.
xdotool mousemove $((wx + win_w / 2)) $((wy + 10)) click 3 mousemove 5 5
if wait_for 10 box_shown; then
    shot close-question
    xdotool key y
    if wait_for 20 ended "$app_pid"; then ok "a right click on the title and Yes end the program"; app_pid=""
    else bad "the program still runs 20 s after Yes"; fi
else
    bad "no close question after a right click on the title (see fail-$((failures + 1)).png)"
fi

# Started again (once the first run has ended): a click on Close ends the program.
if [ -n "$app_pid" ]; then
    bad "the first run still runs: no second start"
elif start_bare; then
    wait_for 10 settled
    click_at $((close_x + face_w / 2)) $((close_y + face_h / 2))
    if wait_for 20 ended "$app_pid"; then ok "a click on Close ends the program"; app_pid=""
    else bad "the program still runs 20 s after a click on Close (see fail-$((failures + 1)).png)"; fi
else
    bad "no window at the second start"
fi

[ "$failures" = 0 ] || fail "$failures check(s) failed; screenshots in $work"
say "passed"
