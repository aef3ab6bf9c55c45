#!/bin/bash
# Screen check of the forms layer: starts a private X server, shows the
# demonstration form (tests/test_e2e_demo.cpp: a two-colour picture
# background, a transparent yellow label over it, an elliptic window region,
# translucency) in a Wine virtual desktop, takes a screenshot and compares
# pixels with what must be there. The layered window's alpha, which nothing
# composites under a bare X server, is read back by the form itself.
#
#   demo_form.sh <build dir> <source dir>
#
# Exits non-zero on any mismatch; the screenshot, the form's findings and the
# logs stay in <build dir>/e2e_demo for a look. The X server, the demo and
# the desktop are gone when it returns.
set -u

build=$(readlink -f "${1:?usage: demo_form.sh <build dir> <source dir>}")
src=$(readlink -f "${2:?usage: demo_form.sh <build dir> <source dir>}")
demo="$build/bin/test_e2e_demo.exe"
wine_run="$src/tools/wine-run.sh"
work="$build/e2e_demo"          # D:\e2e_demo inside Wine (D: is the build tree)
shot="$work/screen.png"

# The demo's own colours and translucency (keep in step with the demo).
left_colour="0,160,0"
right_colour="0,0,200"
form_colour="255,0,255"
label_back="255,0,0"
label_text="255,255,0"
alpha_expected=200

# A desktop of its own for the demo program: windows there are cheap to
# destroy, and the prefix's default desktop (used by every other test) is
# left alone. Removed again at the end.
app_key='HKCU\Software\Wine\AppDefaults\test_e2e_demo.exe'
desktops_key='HKCU\Software\Wine\Explorer\Desktops'
desktop_name=PntDemo
screen_size=3840x1024

xvfb_pid=""
demo_pid=""
desktop_set=""

say() { echo "demo_form: $*"; }
fail() {
    say "FAILED: $*" >&2
    exit 1
}

# Wine as wine-run.sh sets it up, for the registry edits (no display).
wine_reg() {
    (cd "$build" && WINEPREFIX="$build/wineprefix" WINEARCH=win64 WINEDEBUG=-all HOME="$build/winehome" \
        WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d" DISPLAY= wine reg "$@" >/dev/null 2>&1)
}

cleanup() {
    local rc=$?
    if [ -n "$demo_pid" ] && kill -0 "$demo_pid" 2>/dev/null; then
        touch "$work/stop" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$demo_pid" 2>/dev/null && kill "$demo_pid" 2>/dev/null
        wait "$demo_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    if [ -n "$desktop_set" ]; then
        wine_reg delete "$app_key" /f
        wine_reg delete "$desktops_key" /v "$desktop_name" /f
    fi
    # The test programs after this one run without a display: the server
    # that knew this X display goes with it.
    WINEPREFIX="$build/wineprefix" wineserver -k >/dev/null 2>&1
    WINEPREFIX="$build/wineprefix" wineserver -w >/dev/null 2>&1
    exit $rc
}
trap cleanup EXIT
trap 'exit 1' INT TERM

[ -f "$demo" ] || fail "$demo is not built"
for tool in Xvfb import convert wine; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh installs it)"
done

rm -rf "$work"
mkdir -p "$work"

# The prefix and its server come up without a display, as for the other tests.
DISPLAY= "$wine_run" "$demo" --gtest_list_tests >"$work/prepare.log" 2>&1 || fail "the demo does not start (see $work/prepare.log)"
desktop_set=1
wine_reg add "$app_key\\Explorer" /v Desktop /d "$desktop_name" /f || fail "cannot set the demo's desktop"
wine_reg add "$desktops_key" /v "$desktop_name" /d "$screen_size" /f || fail "cannot set the desktop's size"

# A private X server on a free display number, without a window manager.
Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 3>"$work/display" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start (see $work/xvfb.log)"
export DISPLAY=":$(head -n1 "$work/display")"
say "X server on $DISPLAY"

PNT_E2E_DEMO=1 PNT_E2E_OUT='D:\e2e_demo' PNT_E2E_TIMEOUT_MS=120000 \
    "$wine_run" "$demo" --gtest_filter='DemoForm.*' >"$work/demo.log" 2>&1 &
demo_pid=$!
for _ in $(seq 900); do
    [ -f "$work/findings.txt" ] && break
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.1
done
[ -f "$work/findings.txt" ] || { cat "$work/demo.log" >&2; fail "the demo form did not come up"; }

import -display "$DISPLAY" -window root "$shot" || fail "no screenshot"

touch "$work/stop"
wait "$demo_pid"
demo_rc=$?
demo_pid=""
[ "$demo_rc" = 0 ] || { cat "$work/demo.log" >&2; fail "the demo reported a failure (exit $demo_rc)"; }

# --- the form's own findings ---
finding() { tr -d "\r" <"$work/findings.txt" | awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print; exit }'; }
read -r wl wt wr wb <<<"$(finding window)"
read -r ll lt lr lb <<<"$(finding label)"
ww=$((wr - wl))
wh=$((wb - wt))
say "window $wl,$wt ${ww}x${wh}; label $ll,$lt $((lr - ll))x$((lb - lt))"

failures=0
check() {  # check <what> <got> <expected>
    if [ "$2" = "$3" ]; then
        say "ok   $1: $2"
    else
        say "FAIL $1: got $2, expected $3" >&2
        failures=$((failures + 1))
    fi
}
check_not() {  # check_not <what> <got> <unexpected>...
    local what=$1 got=$2
    shift 2
    for bad in "$@"; do
        if [ "$got" = "$bad" ]; then
            say "FAIL $what: got $got" >&2
            failures=$((failures + 1))
            return
        fi
    done
    say "ok   $what: $got"
}

check "window size" "${ww}x${wh}" "400x300"
check "alpha read back" "$(finding alpha)" "$alpha_expected"
check "layered flags" "$(finding flags)" "2"                  # LWA_ALPHA
check "extended style" "$(finding exstyle)" "524288"          # WS_EX_LAYERED alone
check "owner" "$(finding owner)" "0"                          # unowned: keeps its taskbar button
check "visible" "$(finding visible)" "1"
check "region kind" "$(finding region | cut -d' ' -f1)" "3"   # COMPLEXREGION: the ellipse

# --- the screenshot ---
pixel() {  # pixel x y -> r,g,b
    convert "$shot" -format "%[fx:int(255*p{$1,$2}.r+0.5)],%[fx:int(255*p{$1,$2}.g+0.5)],%[fx:int(255*p{$1,$2}.b+0.5)]" info:
}
count_colour() {  # count_colour x y w h r,g,b fuzz -> pixels of that colour in the rectangle
    convert "$shot" -crop "${3}x${4}+${1}+${2}" +repage -fuzz "$6" -fill black +opaque "rgb($5)" \
        -fill white -opaque "rgb($5)" -format "%[fx:round(mean*w*h)]" info:
}

desktop=$(pixel $((wl + ww / 2)) $((wt - 10)))
check_not "desktop beside the form" "$desktop" "$left_colour" "$right_colour" "$form_colour" "$label_text"
# Outside the ellipse, inside the window's rectangle: the desktop shows.
check "top-left corner (outside the ellipse)" "$(pixel $((wl + 3)) $((wt + 3)))" "$desktop"
check "top-right corner (outside the ellipse)" "$(pixel $((wr - 4)) $((wt + 3)))" "$desktop"
check "bottom-left corner (outside the ellipse)" "$(pixel $((wl + 3)) $((wb - 4)))" "$desktop"
check "bottom-right corner (outside the ellipse)" "$(pixel $((wr - 4)) $((wb - 4)))" "$desktop"
# Inside the ellipse, beside the label: the picture's two halves.
check "picture, upper left" "$(pixel $((wl + ww / 4)) $((wt + wh / 4)))" "$left_colour"
check "picture, upper right" "$(pixel $((wl + ww * 3 / 4)) $((wt + wh / 4)))" "$right_colour"
check "picture, lower left" "$(pixel $((wl + ww / 4)) $((wt + wh * 3 / 4)))" "$left_colour"
check "picture, lower right" "$(pixel $((wl + ww * 3 / 4)) $((wt + wh * 3 / 4)))" "$right_colour"
check "inside the ellipse near its left end" "$(pixel $((wl + 6)) $((wt + wh / 2)))" "$left_colour"
# Under the label: its text, and the picture wherever there is no text.
check "under the label, right of its text" "$(pixel $((lr - 8)) $(((lt + lb) / 2)))" "$right_colour"
check "under the label, below its text" "$(pixel $((ll + 4)) $((lb - 3)))" "$left_colour"
text_pixels=$(count_colour "$ll" "$lt" $((lr - ll)) $((lb - lt)) "$label_text" 0)
if [ "${text_pixels:-0}" -ge 30 ]; then say "ok   label text drawn: $text_pixels pixels"; else
    say "FAIL label text drawn: $text_pixels pixels" >&2; failures=$((failures + 1)); fi
check "label back colour pixels (transparent label)" \
    "$(count_colour "$ll" "$lt" $((lr - ll)) $((lb - lt)) "$label_back" 10%)" "0"
check "form back colour pixels (covered by the picture)" \
    "$(count_colour "$wl" "$wt" "$ww" "$wh" "$form_colour" 10%)" "0"

[ "$failures" = 0 ] || fail "$failures check(s) failed; see $shot"
say "passed"
