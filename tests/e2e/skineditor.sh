#!/bin/bash
# Screen check of the skin editor: starts a private X server with a Wine
# virtual desktop for Pantaro.exe and drives the program with xdotool:
#   a right click in the window's bottom-left corner opens the editor beside
#   the window; a drag moves the logo to where it was dropped; the "move
#   right" button, held twice, moves it further; the colour dialog turns the
#   status label red; Save writes Skin.ini, where only the logo's Left and
#   Top and the label's FontColor differ from before; the editor closes
#   without a question; Close ends the program; a restart shows the logo at
#   its new place and the status text red. A second round (open, Save,
#   close) changes no byte. A third round ends the program while the editor
#   holds an unsaved move: Close asks the editor's save question first, and
#   Cancel keeps the program and the editor; the title's close question
#   answered Yes asks it too, and No ends the program with Skin.ini as it was.
#
#   skineditor.sh <build dir> <source dir>
#
# The program edits the build's own skin (bin/SKINS/Default/Skin.ini): it is
# put back whatever happens. Screenshots and logs stay in <build dir>/e2e_skineditor.
set -u

build=$(readlink -f "${1:?usage: skineditor.sh <build dir> <source dir>}")
src=$(readlink -f "${2:?usage: skineditor.sh <build dir> <source dir>}")
exe="$build/bin/Pantaro.exe"
wine_run="$src/tools/wine-run.sh"
work="$build/e2e_skineditor"
prefix="$build/wineprefix"
skin="$build/bin/SKINS/Default/Skin.ini"

# The skin (twips / 15 = pixels at 96 dpi) and its pictures.
win_w=640 win_h=480
band="86,102,122"          # the title band of background.gif: the window's marker
logo_mark="143,193,238"    # a colour of logo.gif found nowhere else in the window
logo_w=96 logo_h=24
btn_x=520 btn_close=314    # the Close button's column and top
corner_x=12 corner_dy=10   # inside the bottom-left corner that opens the editor (20 px square)
# The drag: from the logo's middle by this offset (the drop centres the logo
# on the pointer); a place over the background, clear of the title and lists.
drag_dx=-200 drag_dy=20
# The editor (design layout in twips, from its client area's top-left):
# Frame5 (30,30) > Frame1 (2520,210) > the step box (6630,150 315x285),
# Frame2 (5100,480) > the right button (1230,780 525x525); Save (5100,4740 1905x375).
ed_w=663 ed_h=391          # its client area, 9945x5865 twips
step_x=622 step_y=35
right_x=609 right_y=117
save_x=573 save_y=344
# Its control list (entry 5 is StatusLbl) and the property rows (row 4 of a
# label is FontColor; its picker at Frame1's 3900 twips).
list_x=40 list_y=30 list_pitch=12 status_entry=5
picker_x=458 row_y=55 row_pitch=22 fontcolor_row=4
# Wine's colour dialog, from its caption's top-left: the basic red, OK.
red_dx=16 red_dy=68 ok_dx=42 ok_dy=280
caption="50,150,250"       # Wine's active caption
red="255,0,0"
status_x=20 status_y=390 status_w=600 status_h=20   # [STATUS_BOX]

app_pid="" failures=0

e2e_name=skineditor
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/screen.sh"

cleanup() {
    local rc=$?
    [ -n "$app_pid" ] && stop_app "$app_pid"
    end_screen
    [ -f "$work/Skin.ini.orig" ] && cp -f "$work/Skin.ini.orig" "$skin"
    stop_prefix_server
    exit $rc
}
trap cleanup EXIT
trap 'exit 1' INT TERM

[ -f "$exe" ] || fail "$exe is not built"
[ -f "$skin" ] || fail "$skin is not there"
need_tools Xvfb xdotool import convert compare wine
rm -rf "$work"
mkdir -p "$work"
cp -f "$skin" "$work/Skin.ini.orig"

"$wine_run" --prepare "$build" >"$work/prepare.log" 2>&1 || fail "no prefix (see $work/prepare.log)"
"$src/tools/install-demo.sh" "$prefix" --reset >>"$work/prepare.log" 2>&1 || fail "demo not installed"
start_screen PntSkin 2560x1024

# --- helpers -----------------------------------------------------------------
# The logo's marker colour in the window: its left and top relative to the window.
logo_at() {  # logo_at -> "x y" (the marker's top-left)
    local x y
    read -r x y _ <<<"$(bbox "$last" "$logo_mark" "$wx" "$wy" "$win_w" "$win_h")"
    [ -n "${y:-}" ] && echo "$x $y"
}
logo_moved_from() {  # logo_moved_from x y: the marker stands elsewhere now
    local p; shot poll; p=$(logo_at); [ -n "$p" ] && [ "$p" != "$1 $2" ]
}
# The area to the right of the main window differs from the picture before.
beside() { crop "$1" $((wx + win_w)) "$wy" $((ed_w + 10)) $((ed_h + 30)) "$2"; }
editor_shown() { shot poll && beside "$last" "$work/beside.png" && [ "$(differ "$work/beside.png" "$work/beside0.png")" -gt 5000 ]; }
editor_gone() { shot poll && beside "$last" "$work/beside.png" && [ "$(differ "$work/beside.png" "$work/beside0.png")" = 0 ]; }
# The editor's client area: its top-left is found as the first row and
# column (from the window's right edge) that is no longer the desktop.
editor_origin() {
    local f="$work/beside.png" bg g
    bg=$(convert "$work/beside0.png" -format "%[pixel:p{5,5}]" info:)
    g=$(convert "$f" -fill black -opaque "$bg" -fill white +opaque black -format "%@" info: 2>/dev/null)
    [[ $g =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    ex=$((wx + win_w + BASH_REMATCH[3])) ey=$((wy + BASH_REMATCH[4]))
    ew=${BASH_REMATCH[1]} eh=${BASH_REMATCH[2]}
}
# A click in the editor's client area.
ed_click() { xdotool mousemove $((cx0 + $1)) $((cy0 + $2)) click 1; }
# The colour dialog is the active window: a caption narrower than the editor's.
colour_dialog() {
    local w
    shot poll
    read -r dx0 dy0 w _ <<<"$(bbox "$last" "$caption")"
    [ -n "${w:-}" ] && [ "$w" -lt 400 ]
}
no_colour_dialog() { ! colour_dialog; }
# A message box is the active window the same way; box_w is its caption's
# width, so that a box of other buttons (Yes, No, Cancel) is told apart.
narrow_box_shown() { colour_dialog && box_w=$(bbox "$last" "$caption" | cut -d' ' -f3); }
other_narrow_box_shown() { narrow_box_shown && [ "$box_w" != "$1" ]; }
ini_value() {  # ini_value file section key
    tr -d '\r' <"$1" | awk -v s="[$2]" -v k="$3" '/^\[/{in_s=($0==s)} in_s && index($0,k"=")==1{print substr($0,length(k)+2); exit}'
}
# Every key=value line with its section, for a diff that names the keys.
ini_lines() { tr -d '\r' <"$1" | awk '/^\[/{s=$0; next} /=/{print s " " $0}'; }

start_program() {
    xdotool mousemove 5 5
    "$wine_run" "$exe" >>"$work/program.log" 2>&1 &
    app_pid=$!
    wx="" wy=""
    wait_for 60 window_found || { cat "$work/program.log" >&2; fail "no main window (see $last)"; }
    wait_for 10 settled
}
close_program() {
    xdotool mousemove $((wx + btn_x + 40)) $((wy + btn_close + 16)) click 1 mousemove 5 5
    if wait_for 20 ended "$app_pid"; then ok "the Close button ends the program"; app_pid=""
    else bad "the program still runs 20 s after Close (see fail-$((failures + 1)).png)"; stop_app "$app_pid"; app_pid=""; fi
}
open_editor() {
    shot before-editor
    beside "$last" "$work/beside0.png"
    xdotool mousemove $((wx + corner_x)) $((wy + win_h - corner_dy)) click 3 mousemove 5 5
    if wait_for 15 editor_shown && wait_for 10 settled; then
        shot editor
        beside "$last" "$work/beside.png"
        editor_origin || fail "the editor's place is not found (see $last)"
        ok "the editor opens beside the window: $ew x $eh at $ex,$ey"
        # Client area: the outer rectangle less its frame (the same width
        # left, right and below) and caption.
        local frame=$(((ew - ed_w) / 2))
        cx0=$((ex + frame)) cy0=$((ey + eh - frame - ed_h))
        [ "$ex" = $((wx + win_w)) ] && ok "the editor stands at the window's right edge" \
            || bad "the editor's left is $ex, the window's right edge $((wx + win_w))"
        return 0
    fi
    fail "no editor beside the window after a right click in the corner (see $last)"
}
close_editor() {
    xdotool key alt+F4
    wait_for 15 editor_gone && ok "the editor closes without a question" \
        || bad "the editor is not gone after Alt+F4 (see fail-$((failures + 1)).png)"
}

# --- round one: drag, move, Save ---------------------------------------------
start_program
say "main window at $wx,$wy"
shot main
read -r lx ly <<<"$(logo_at)"
[ -n "${ly:-}" ] || fail "no logo in the window (see $last)"
logo_left=$(($(ini_value "$skin" LOGO_IMAGE Left) / 15)) logo_top=$(($(ini_value "$skin" LOGO_IMAGE Top) / 15))
# The marker's offset inside the picture.
mx=$((lx - logo_left)) my=$((ly - logo_top))
say "logo at $logo_left,$logo_top (marker at +$mx,+$my)"

open_editor

# The drag: press on the logo's middle, move in steps, release.
px=$((wx + logo_left + logo_w / 2)) py=$((wy + logo_top + logo_h / 2))
xdotool mousemove "$px" "$py" mousedown 1
for s in 1 2 3 4 5 6; do
    xdotool mousemove $((px + drag_dx * s / 6)) $((py + drag_dy * s / 6))
    sleep 0.05
done
xdotool mouseup 1 mousemove 5 5
if wait_for 10 logo_moved_from "$lx" "$ly"; then
    read -r x y <<<"$(logo_at)"
    check "the drop moved the logo by" "$((x - lx)),$((y - ly))" "$drag_dx,$drag_dy"
else
    bad "the logo did not move after the drag (see fail-$((failures + 1)).png)"
fi
shot dropped
read -r lx ly <<<"$(logo_at)"

# A step of 100 twips (the box holds 10: a 0 after it), then the right
# button held until the logo moved, twice.
ed_click $step_x $step_y
xdotool key End type 0
for press in 1 2; do
    xdotool mousemove $((cx0 + right_x)) $((cy0 + right_y)) mousedown 1
    wait_for 10 logo_moved_from "$lx" "$ly" || bad "press $press of the right button moved nothing (see fail-$((failures + 1)).png)"
    xdotool mouseup 1
    wait_for 10 settled
    read -r x y <<<"$(logo_at)"
    [ "$y" = "$ly" ] && [ "$x" -gt "$lx" ] && ok "press $press of the right button moved the logo right to $((x - mx))" \
        || bad "press $press of the right button: the logo went from $lx,$ly to $x,$y"
    lx=$x ly=$y
done
xdotool mousemove 5 5
shot moved
new_left=$((lx - mx)) new_top=$((ly - my))

# The status label's FontColor through the colour dialog: the basic red.
ed_click $list_x $((list_y + list_pitch * status_entry))
wait_for 10 settled
shot status-label
ed_click $picker_x $((row_y + row_pitch * fontcolor_row))
if wait_for 15 colour_dialog; then
    shot colour-dialog
    xdotool mousemove $((dx0 + red_dx)) $((dy0 + red_dy)) click 1 mousemove $((dx0 + ok_dx)) $((dy0 + ok_dy)) click 1
    wait_for 15 no_colour_dialog || bad "the colour dialog stays after OK (see fail-$((failures + 1)).png)"
    wait_for 10 settled
    shot coloured
    red_pixels=$(count_colour "$last" $((wx + status_x)) $((wy + status_y)) $status_w $status_h "$red")
    [ "$red_pixels" -ge 30 ] && ok "the status label's text turns red: $red_pixels pixels" \
        || bad "the status label's text is not red: $red_pixels pixels (see fail-$((failures + 1)).png)"
else
    bad "no colour dialog from the FontColor row's picker (see fail-$((failures + 1)).png)"
fi
xdotool mousemove 5 5

ed_click $save_x $save_y
skin_written() { ! cmp -s "$skin" "$work/Skin.ini.orig"; }
wait_for 15 skin_written || bad "Save left Skin.ini as it was"
wait_for 15 settled
shot saved
cp "$skin" "$work/Skin.ini.round1"
close_editor
close_program

# Only the logo's place differs, and it is where the logo stood.
ini_lines "$work/Skin.ini.orig" >"$work/keys.orig"
ini_lines "$skin" >"$work/keys.round1"
changed=$(diff "$work/keys.orig" "$work/keys.round1" | sed -n 's/^> //p' | cut -d= -f1 | sort -u | tr '\n' ' ')
check "the keys Save changed" "$changed" "[LOGO_IMAGE] Left [LOGO_IMAGE] Top [STATUS_BOX] FontColor "
gone=$(diff "$work/keys.orig" "$work/keys.round1" | sed -n 's/^< //p' | cut -d= -f1 | sort -u | tr '\n' ' ')
check "the keys Save replaced or dropped" "$gone" "[LOGO_IMAGE] Left [LOGO_IMAGE] Top [STATUS_BOX] FontColor "
left=$(ini_value "$skin" LOGO_IMAGE Left) top=$(ini_value "$skin" LOGO_IMAGE Top)
check "LOGO_IMAGE Left and Top in pixels (twips / 15, rounded)" "$(((left + 7) / 15)),$(((top + 7) / 15))" "$new_left,$new_top"

# --- the restart: the logo at its new place ----------------------------------
start_program
shot restarted
read -r x y <<<"$(logo_at)"
check "after a restart the logo stands at" "$((x - mx)),$((y - my))" "$new_left,$new_top"
check "[STATUS_BOX] FontColor (the basic red)" "$(ini_value "$skin" STATUS_BOX FontColor)" 255
red_pixels=$(count_colour "$last" $((wx + status_x)) $((wy + status_y)) $status_w $status_h "$red")
[ "$red_pixels" -ge 30 ] && ok "after a restart the status text is red: $red_pixels pixels" \
    || bad "after a restart the status text is not red: $red_pixels pixels"

# --- round two: open, Save, close: no byte changes ---------------------------
open_editor
ed_click $save_x $save_y
wait_for 15 settled
shot saved-again
close_editor
close_program
cmp -s "$skin" "$work/Skin.ini.round1" && ok "a Save without edits keeps Skin.ini byte for byte" \
    || bad "a Save without edits changed Skin.ini: $(diff "$work/Skin.ini.round1" "$skin" | head -5 | tr '\n' '|')"

# --- round three: ending the program with an unsaved edit --------------------
start_program
read -r lx ly <<<"$(logo_at)"
open_editor
xdotool mousemove $((cx0 + right_x)) $((cy0 + right_y)) mousedown 1
wait_for 10 logo_moved_from "$lx" "$ly" || bad "the right button moved nothing (see fail-$((failures + 1)).png)"
xdotool mouseup 1 mousemove 5 5
wait_for 10 settled
# In edit mode a left press drags a control: the Close button takes a right click.
xdotool mousemove $((wx + btn_x + 40)) $((wy + btn_close + 16)) click 3 mousemove 5 5
if wait_for 15 narrow_box_shown; then
    shot close-asks
    ok "Close with an unsaved edit asks first"
    xdotool key Escape
    wait_for 15 no_colour_dialog || bad "the question stays after Cancel (see fail-$((failures + 1)).png)"
    wait_for 10 settled
    if ended "$app_pid"; then bad "Cancel to the save question ended the program"; app_pid=""
    elif wait_for 10 editor_shown; then ok "Cancel keeps the program and the editor"
    else bad "the editor is gone after Cancel (see fail-$((failures + 1)).png)"; fi
else
    bad "Close with an unsaved edit asked nothing (see fail-$((failures + 1)).png)"
fi
if [ -n "$app_pid" ] && ! ended "$app_pid"; then
    # The title's right click: "Close the PNT App?", Yes, then the editor's question, No.
    xdotool mousemove $((wx + 100)) $((wy + 12)) click 3 mousemove 5 5
    if wait_for 15 narrow_box_shown; then
        first_w=$box_w
        shot close-question
        xdotool key y
        if wait_for 15 other_narrow_box_shown "$first_w"; then
            shot save-question
            ok "Yes to the title's close question asks the save question"
            xdotool key n
            if wait_for 20 ended "$app_pid"; then ok "No ends the program"; app_pid=""
            else bad "the program still runs 20 s after No (see fail-$((failures + 1)).png)"; fi
        else
            bad "Yes to the title's close question asked nothing more (see fail-$((failures + 1)).png)"
        fi
    else
        bad "no close question from the title's right click (see fail-$((failures + 1)).png)"
    fi
    [ -n "$app_pid" ] && { stop_app "$app_pid"; app_pid=""; }
fi
cmp -s "$skin" "$work/Skin.ini.round1" && ok "No keeps Skin.ini byte for byte" \
    || bad "No changed Skin.ini: $(diff "$work/Skin.ini.round1" "$skin" | head -5 | tr '\n' '|')"

[ "$failures" = 0 ] || fail "$failures check(s) failed; screenshots in $work"
say "passed"
