#!/bin/bash
# Screen check of finding a moved game: installs the demo game afresh, moves
# its folder elsewhere on C: (its registry value then points nowhere), starts
# the program as tools/start.sh does and drives it with xdotool at the
# skin's coordinates, checking screenshots, the recipe and the process:
#   Search shows the scanner, which finds the moved executable: the recipe's
#   USERLOC holds its path and the path label changes; Optimize (Yes, note
#   OK) then writes the registry value of a [REGISTRY] line added to the
#   recipe and backs its key up in the moved folder, and Restore (Yes) puts
#   the value back and takes the backup away; after a second move, Browse
#   with the path typed into the open-file dialog does the same as Search.
#
#   search.sh <build dir> <source dir>
#
# Screenshots and logs stay in <build dir>/e2e_search. The build's recipe and
# the demo game's folder are put back at the end.
set -u

build=$(readlink -f "${1:?usage: search.sh <build dir> <source dir>}")
src=$(readlink -f "${2:?usage: search.sh <build dir> <source dir>}")
exe="$build/bin/Pantaro.exe"
wine_run="$src/tools/wine-run.sh"
work="$build/e2e_search"
prefix="$build/wineprefix"
game="$prefix/drive_c/Games/Pantaro Demo"
moved="$prefix/drive_c/Moved"
recipe="$build/bin/MODS/Pantaro Demo.txt"
demo_row=2                 # sorted list of data/MODS: Harbor, Iron, Pantaro Demo, ...

# The skin (data/SKINS/Default/Skin.ini, twips / 15) and Wine's colours.
win_w=640 win_h=480
band="86,102,122"          # the title band of background.gif: the window's marker
gnd="138,148,158"          # GND_Color: not detected
list_x=16 list_y=48 list_w=360 list_h=300
btn_x=520 btn_optimize=48 btn_restore=86 btn_browse=124 btn_search=162 btn_close=314
path_y=360 path_h=50       # the path label and the status line below the lists
sel_focus="48,150,250" caption="50,150,250"
# The scanner's Cancel button (its layout is fixed in twips), from the left of
# its caption and the caption's bottom.
cancel_dx=436 cancel_dy=57
# The Confirm dialog's Yes button, from the left of its caption and the caption's top.
yes_dx=124 buttons_dy=179
# The registry value the recipe's [REGISTRY] line sets, and its value before.
demo_key='HKCU\Software\PantaroDemo' reg_name=Width reg_before=1024

app_pid="" demo_value_set="" failures=0

e2e_name=search
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/screen.sh"

cleanup() {
    local rc=$?
    [ -n "$app_pid" ] && stop_app "$app_pid"
    end_screen
    [ -n "$demo_value_set" ] && wine_reg delete "$demo_key" /v "$reg_name" /f
    # Search and Browse record the location in the recipe: the build's copy is
    # put back, and so is the demo game's folder.
    [ -f "$work/recipe.txt" ] && cp -f "$work/recipe.txt" "$recipe"
    rm -rf "$moved"
    "$src/tools/install-demo.sh" "$prefix" --reset >>"$work/prepare.log" 2>&1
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
rm -rf "$moved"
"$src/tools/install-demo.sh" "$prefix" --reset >>"$work/prepare.log" 2>&1 || fail "demo not installed"
start_screen PntSearch 3840x1024

# --- the recipe, the registry and the path area ----------------------------
userloc() { tr -d '\r' <"$recipe" | sed -n 's/^ *[Uu][Ss][Ee][Rr][Ll][Oo][Cc] *= *//p' | head -n1; }
recorded_width() { tr -d '\r' <"$recipe" | sed -n 's/^RES=\([0-9]*\)x.*/\1/p' | head -n1; }
reg_value() {  # the demo key's value $reg_name, nothing when it is not there
    reg_out query "$demo_key" /v "$reg_name" | awk -v n="$reg_name" '$1 == n { print $3 }'
}
reg_backups() { ls "$game"/*.reg 2>/dev/null | wc -l; }
path_area() { crop "$last" "$wx" $((wy + path_y)) "$win_w" "$path_h" "$1"; }

# Moves the demo game's folder to C:\<to>\Pantaro Demo, starts the program,
# shows all games and selects the demo game; keeps the path area's picture.
start_with_game_in() {  # start_with_game_in folder-name
    mkdir -p "$prefix/drive_c/$1"
    mv "$game" "$prefix/drive_c/$1/" || fail "cannot move the demo game to C:\\$1"
    game="$prefix/drive_c/$1/Pantaro Demo"
    # Folders the walk goes through before it looks at the game's own files:
    # the scan lasts long enough to be seen and cancelled.
    if [ ! -d "$game/Data" ]; then
        local d
        for d in $(seq 200); do mkdir -p "$game/Data/d$d" && (cd "$game/Data/d$d" && mkdir $(seq -f 'e%g' 200)); done
    fi
    xdotool mousemove 5 5
    "$wine_run" "$exe" >>"$work/program.log" 2>&1 &
    app_pid=$!
    wx="" wy=""
    wait_for 60 window_found || { cat "$work/program.log" >&2; fail "no main window"; }
    # A box may greet a start without detected games; it is answered.
    wait_for 3 box_shown && { shot greeting; xdotool key Return; wait_for 10 no_box; }
    wait_for 10 settled
    shot "start-${1//\//-}"
    if [ "$(count_colour "$last" $((wx + list_x)) $((wy + list_y)) $list_w $list_h "$gnd")" -lt 30 ]; then
        click_at 200 200 3     # the detected list lacks the demo game: all games
        wait_for 10 settled
        shot "all-games-${1//\//-}"
    fi
    click_at $((list_x + 60)) $((list_y + 8))   # the first row: its selection gives the row height
    local t h
    wait_for 10 settled
    read -r _ t _ h <<<"$(bbox "$last" "$sel_focus" $((wx + list_x)) $((wy + list_y)) $list_w $list_h)"
    [ -n "${h:-}" ] || { bad "no row selected by a click on the game list"; return; }
    click_at $((list_x + 60)) $((list_y + t + demo_row * h + h / 2))
    wait_for 3 box_shown && { shot row-box; xdotool key Return; wait_for 10 no_box; }
    wait_for 10 settled
    shot "selected-${1//\//-}"
    path_area "$work/path-before.png"
}

close_app() {
    click_at $((btn_x + 40)) $((btn_close + 16))
    if wait_for 20 ended "$app_pid"; then app_pid=""
    else bad "the program still runs 20 s after Close"; stop_app "$app_pid"; app_pid=""; fi
}

path_changed() {
    path_area "$work/path-after.png"
    if [ "$(differ "$work/path-before.png" "$work/path-after.png")" != 0 ]; then ok "$1: the path and status area changed"
    else bad "$1: the path and status area did not change"; fi
}

# --- Search finds the moved game; its registry value is written and restored ---
# The recipe gets a registry line for this part; the demo key gets its value.
printf '\r\n[REGISTRY]\r\n%s\r\n' "HKEY_CURRENT_USER\\Software\\PantaroDemo,$reg_name,#VELKORW,REG_SZ" >>"$recipe"
demo_value_set=1
wine_reg add "$demo_key" /v "$reg_name" /d "$reg_before" /f || fail "cannot set the demo key's $reg_name"
start_with_game_in Moved
expected='C:\Moved\Pantaro Demo\PantaroDemo.exe'
check "USERLOC before Search" "$(userloc)" ""
click_at $((btn_x + 40)) $((btn_search + 16))
# The scan may take less than a second: frames of the window's surroundings
# are grabbed without a pause until the location is written.
frames=0
for _ in $(seq 600); do
    frames=$((frames + 1))
    import -display "$DISPLAY" -window root -crop "$((win_w + 200))x$((win_h + 200))+$wx+$wy" +repage \
        "$work/frame-$(printf %03d $frames).png"
    [ -n "$(userloc)" ] && break
done
seen=""
for f in "$work"/frame-*.png; do
    [ -n "$(bbox "$f" "$caption")" ] && { seen=1; cp "$f" "$work/scanner.png"; break; }
done
rm -f "$work"/frame-*.png
[ -n "$seen" ] && ok "the scanner window showed" || bad "no scanner window in $frames frames of the search"
check "USERLOC after Search" "$(userloc)" "$expected"
wait_for 10 settled
shot searched
path_changed "Search"

click_at $((btn_x + 40)) $((btn_optimize + 16))
if wait_for 15 box_shown; then
    shot confirm
    kx=$cx ky=$cy
    xdotool mousemove $((kx + yes_dx)) $((ky + buttons_dy)) click 1 mousemove 5 5
    if wait_for 30 box_at_other_place "$kx" "$ky"; then
        shot after-yes
        xdotool key Return
    else
        bad "no box after Yes to Optimize"
    fi
    wait_for 15 no_box || bad "a box is still open after Optimize"
else
    bad "Optimize shows no Confirm dialog"
fi
wait_for 10 settled
shot optimized
width=$(recorded_width)
[ -n "$width" ] && ok "Optimize recorded the resolution (width $width)" || bad "Optimize recorded no resolution"
check "the registry value after Optimize" "$(reg_value)" "${width:-the chosen width}"
check "registry backups in the moved folder after Optimize" "$(reg_backups)" 1

click_at $((btn_x + 40)) $((btn_restore + 16))
if wait_for 15 box_shown; then
    shot restore-question
    xdotool key y
    wait_for 30 no_box || bad "a box is still open after Yes to Restore"
else
    bad "Restore asks nothing"
fi
wait_for 10 settled
shot restored
check "the registry value after Restore" "$(reg_value)" "$reg_before"
check "registry backups in the moved folder after Restore" "$(reg_backups)" 0
close_app

# --- Cancel on a second search: "Not Found" --------------------------------------
cp -f "$work/recipe.txt" "$recipe"
start_with_game_in Moved/Again
expected='C:\Moved\Again\Pantaro Demo\PantaroDemo.exe'
check "USERLOC before the second Search" "$(userloc)" ""
click_at $((btn_x + 40)) $((btn_search + 16))
if wait_for 15 box_shown; then
    shot scanner-to-cancel
    read -r sx sy _ sh <<<"$(bbox "$last" "$caption")"
    xdotool mousemove $((sx + cancel_dx)) $((sy + sh + cancel_dy)) click 1 mousemove 5 5
    if wait_for 15 box_at_other_place "$sx" "$sy"; then
        shot not-found
        xdotool key Return
        wait_for 15 no_box || bad "the Not Found box stays after Return"
    else
        bad "no Not Found box after Cancel"
    fi
    check "USERLOC after a cancelled Search" "$(userloc)" ""
else
    bad "the second Search shows no scanner"
fi
wait_for 10 settled

# --- Browse, the path typed into the open-file dialog ----------------------------
click_at $((btn_x + 40)) $((btn_browse + 16))
if wait_for 15 box_shown; then
    shot open-dialog
    xdotool type --delay 20 "$expected"
    xdotool key Return
    wait_for 15 no_box || bad "the open-file dialog stays after Return"
    check "USERLOC after Browse" "$(userloc)" "$expected"
    wait_for 10 settled
    shot browsed
    path_changed "Browse"
else
    bad "Browse shows no open-file dialog"
fi
close_app

[ "$failures" = 0 ] || fail "$failures check(s) failed; screenshots in $work"
say "passed"
