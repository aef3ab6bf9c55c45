# Shared by the end-to-end scripts of this folder (sourced, never run alone;
# CTest runs only the scripts directly in tests/e2e). The sourcing script sets
# e2e_name, build, prefix and work, and keeps the last screenshot in $last.

say() { echo "$e2e_name: $*"; }
fail() { say "FAILED: $*" >&2; exit 1; }
ok() { say "ok   $*"; }
bad() {  # keeps the last screenshot as fail-N.png
    failures=$((failures + 1))
    [ -f "${last:-}" ] && cp "$last" "$work/fail-$failures.png"
    say "FAIL $*" >&2
}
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

# The test programs after this one run without a display: the prefix's server,
# which knew this X display, goes with it.
stop_prefix_server() {
    WINEPREFIX="$build/wineprefix" wineserver -k >/dev/null 2>&1
    WINEPREFIX="$build/wineprefix" wineserver -w >/dev/null 2>&1
}

# --- screen helpers (need DISPLAY, work and, for boxes, caption) --------------
# A screenshot: named ones are kept for a look, polls reuse one file.
n=0
shot() {
    if [ "$1" = poll ]; then last="$work/poll.png"; else n=$((n + 1)); last="$work/$(printf %02d $n)-$1.png"; fi
    import -display "$DISPLAY" -window root "$last"
}
pixel() {  # pixel file x y -> r,g,b
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
bbox() {  # bbox file r,g,b [x y w h] -> "x y w h" of that colour's pixels, nothing when none
    local f=$1 c=$2 g
    if [ $# -gt 2 ]; then convert "$f" -crop "${5}x${6}+${3}+${4}" +repage "$work/part.png"; f=$work/part.png; fi
    # Through a marker colour, so that black and white can be looked for too.
    g=$(convert "$f" -fill "rgb(1,2,3)" -opaque "rgb($c)" -fill black +opaque "rgb(1,2,3)" -fill white \
        -opaque "rgb(1,2,3)" -bordercolor black -border 1 -format "%@" info: 2>/dev/null)
    [[ $g =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
    [ "${BASH_REMATCH[1]}" -gt 0 ] && echo "$((BASH_REMATCH[3] - 1)) $((BASH_REMATCH[4] - 1)) ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}
differ() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }   # differing pixels
screen_is() { shot poll && [ "$(differ "$last" "$1")" = 0 ]; }
settled() { shot poll && cp "$last" "$work/before.png" && sleep 0.3 && screen_is "$work/before.png"; }
# A dialog or message box is active: its caption (top-left) is "cx cy".
box_shown() { shot poll; read -r cx cy _ <<<"$(bbox "$last" "$caption")"; [ -n "${cx:-}" ]; }
no_box() { shot poll && [ -z "$(bbox "$last" "$caption")" ]; }
# Polls a condition every 0.2 s for at most $1 seconds.
wait_for() { local t=$(($1 * 5)); shift; for _ in $(seq "$t"); do "$@" && return 0; sleep 0.2; done; return 1; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# --- a private screen with the program's own Wine desktop ---------------------
# start_screen desktop-name WxH: gives Pantaro.exe a virtual desktop of that
# size in the prefix and starts Xvfb of the same size (DISPLAY, xvfb_pid);
# end_screen undoes both (call it from the script's exit trap).
screen_app_key='HKCU\Software\Wine\AppDefaults\Pantaro.exe'
screen_desktops_key='HKCU\Software\Wine\Explorer\Desktops'
screen_desktop="" xvfb_pid=""
start_screen() {
    screen_desktop=$1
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
