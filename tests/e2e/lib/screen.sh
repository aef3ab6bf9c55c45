# Screen helpers of the end-to-end scripts (sourced after common.sh): a
# private X server with the program's own Wine desktop, shots of its root
# window, pixels and colour areas in them, clicks, and polling for a state.
# Needs work set; `caption` is the colour of an active dialog's caption; the
# main window is `win_w` wide with a title band in the colour `band`, and
# `wx wy` (set by window_found) are its left and top.

# --- a private screen with a program's own Wine desktop -----------------------
# start_screen desktop-name WxH [program.exe]: gives the program (Pantaro.exe
# unless named) a virtual desktop of that size in the prefix and starts Xvfb of
# the same size (DISPLAY, xvfb_pid); end_screen undoes both (call it from the
# script's exit trap).
screen_desktops_key='HKCU\Software\Wine\Explorer\Desktops'
screen_app_key="" screen_desktop="" xvfb_pid=""
start_screen() {
    screen_desktop=$1 screen_app_key="HKCU\\Software\\Wine\\AppDefaults\\${3:-Pantaro.exe}"
    wine_reg add "$screen_app_key\\Explorer" /v Desktop /d "$1" /f || fail "cannot set the program's desktop"
    wine_reg add "$screen_desktops_key" /v "$1" /d "$2" /f || fail "cannot set the desktop's size"
    Xvfb -displayfd 3 -screen 0 "${2}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 3>"$work/display" &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start (see $work/xvfb.log)"
    export DISPLAY=":$(head -n1 "$work/display")"
}
end_screen() {
    [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
    if [ -n "$screen_desktop" ]; then
        wine_reg delete "$screen_app_key" /f
        wine_reg delete "$screen_desktops_key" /v "$screen_desktop" /f
    fi
}

# --- shots and colours --------------------------------------------------------
# A screenshot: named ones are kept for a look, polls reuse one file.
n=0
shot() {
    if [ "$1" = poll ]; then last="$work/poll.png"; else n=$((n + 1)); last="$work/$(printf %02d $n)-$1.png"; fi
    import -display "$DISPLAY" -window root "$last"
}
crop() { convert "$1" -crop "${4}x${5}+${2}+${3}" +repage "$6"; }     # crop file x y w h out
pixel() {  # pixel file x y -> r,g,b
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
# The pixels of one colour (within fuzz, exact unless given) white, the rest
# black; through a marker colour, so that black and white can be looked for too.
colour_mask() {  # colour_mask r,g,b fuzz -> convert's operators (words without blanks, left unquoted)
    echo -fuzz "$2" -fill "rgb(1,2,3)" -opaque "rgb($1)" -fuzz 0 -fill black +opaque "rgb(1,2,3)" -fill white \
        -opaque "rgb(1,2,3)"
}
count_colour() {  # count_colour file x y w h r,g,b [fuzz] -> pixels of that colour in the rectangle
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage $(colour_mask "$6" "${7:-0}") -format "%[fx:round(mean*w*h)]" info:
}
bbox() {  # bbox file r,g,b [x y w h] -> "x y w h" of that colour's pixels (in the crop), nothing when none
    local f=$1 c=$2 g
    if [ $# -gt 2 ]; then crop "$f" "$3" "$4" "$5" "$6" "$work/part.png"; f=$work/part.png; fi
    g=$(convert "$f" $(colour_mask "$c" 0) -bordercolor black -border 1 -format "%@" info: 2>/dev/null)
    [[ $g =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
    [ "${BASH_REMATCH[1]}" -gt 0 ] && echo "$((BASH_REMATCH[3] - 1)) $((BASH_REMATCH[4] - 1)) ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}
differ() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }   # differing pixels
screen_is() { shot poll && [ "$(differ "$last" "$1")" = 0 ]; }
settled() { shot poll && cp "$last" "$work/before.png" && sleep 0.3 && screen_is "$work/before.png"; }

# --- the main window ----------------------------------------------------------
# Its left and top: the title band's colour spans its width (the round region
# leaves out its last column, as a region from the window's rectangle does).
window_found() {
    local bw
    shot poll
    read -r wx wy bw _ <<<"$(bbox "$last" "$band")"
    [ -n "${bw:-}" ] && [ "$bw" -ge $((win_w - 1)) ] && [ "$bw" -le "$win_w" ]
}
window_at() { window_found && [ "$wx $wy" = "$1 $2" ]; }
window_crop() { crop "$1" "$wx" "$wy" "$win_w" "$win_h" "$2"; }
# The window as in a reference picture (a tooltip or a box may still be fading).
window_is() { shot poll && window_crop "$last" "$work/now.png" && [ "$(differ "$work/now.png" "$1")" = 0 ]; }
# Clicks, then takes the pointer off the window at once: no tooltip shows.
click_at() { xdotool mousemove $((wx + $1)) $((wy + $2)) click "${3:-1}" mousemove 5 5; }

# --- boxes, polling -----------------------------------------------------------
# A dialog or message box is active: its caption's top-left is "cx cy".
box_shown() { shot poll; read -r cx cy _ <<<"$(bbox "$last" "$caption")"; [ -n "${cx:-}" ]; }
box_at() { local x=$1 y=$2; box_shown && [ "$cx $cy" = "$x $y" ]; }
box_at_other_place() { local x=$1 y=$2; box_shown && [ "$cx $cy" != "$x $y" ]; }
no_box() { shot poll && [ -z "$(bbox "$last" "$caption")" ]; }
# Polls a condition every 0.2 s for at most $1 seconds.
wait_for() { local t=$(($1 * 5)); shift; for _ in $(seq "$t"); do "$@" && return 0; sleep 0.2; done; return 1; }
ended() { ! kill -0 "$1" 2>/dev/null; }
