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
desktop_name=PntDemo
screen_size=3840x1024

prefix="$build/wineprefix"
demo_pid="" failures=0

e2e_name=demo_form
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/screen.sh"

cleanup() {
    local rc=$?
    if [ -n "$demo_pid" ] && kill -0 "$demo_pid" 2>/dev/null; then
        touch "$work/stop" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$demo_pid" 2>/dev/null && kill "$demo_pid" 2>/dev/null
        wait "$demo_pid" 2>/dev/null
    fi
    end_screen
    stop_prefix_server
    exit $rc
}
trap cleanup EXIT
trap 'exit 1' INT TERM

[ -f "$demo" ] || fail "$demo is not built"
need_tools Xvfb import convert wine

rm -rf "$work"
mkdir -p "$work"

# The prefix and its server come up without a display, as for the other tests.
DISPLAY= "$wine_run" "$demo" --gtest_list_tests >"$work/prepare.log" 2>&1 || fail "the demo does not start (see $work/prepare.log)"
# A private X server on a free display number, without a window manager.
start_screen "$desktop_name" "$screen_size" test_e2e_demo.exe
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

check "window size" "${ww}x${wh}" "400x300"
check "alpha read back" "$(finding alpha)" "$alpha_expected"
check "layered flags" "$(finding flags)" "2"                  # LWA_ALPHA
check "extended style" "$(finding exstyle)" "524288"          # WS_EX_LAYERED alone
check "owner" "$(finding owner)" "0"                          # unowned: keeps its taskbar button
check "visible" "$(finding visible)" "1"
check "region kind" "$(finding region | cut -d' ' -f1)" "3"   # COMPLEXREGION: the ellipse

# --- the screenshot ---
desktop=$(pixel "$shot" $((wl + ww / 2)) $((wt - 10)))
check_not "desktop beside the form" "$desktop" "$left_colour" "$right_colour" "$form_colour" "$label_text"
# Outside the ellipse, inside the window's rectangle: the desktop shows.
check "top-left corner (outside the ellipse)" "$(pixel "$shot" $((wl + 3)) $((wt + 3)))" "$desktop"
check "top-right corner (outside the ellipse)" "$(pixel "$shot" $((wr - 4)) $((wt + 3)))" "$desktop"
check "bottom-left corner (outside the ellipse)" "$(pixel "$shot" $((wl + 3)) $((wb - 4)))" "$desktop"
check "bottom-right corner (outside the ellipse)" "$(pixel "$shot" $((wr - 4)) $((wb - 4)))" "$desktop"
# Inside the ellipse, beside the label: the picture's two halves.
check "picture, upper left" "$(pixel "$shot" $((wl + ww / 4)) $((wt + wh / 4)))" "$left_colour"
check "picture, upper right" "$(pixel "$shot" $((wl + ww * 3 / 4)) $((wt + wh / 4)))" "$right_colour"
check "picture, lower left" "$(pixel "$shot" $((wl + ww / 4)) $((wt + wh * 3 / 4)))" "$left_colour"
check "picture, lower right" "$(pixel "$shot" $((wl + ww * 3 / 4)) $((wt + wh * 3 / 4)))" "$right_colour"
check "inside the ellipse near its left end" "$(pixel "$shot" $((wl + 6)) $((wt + wh / 2)))" "$left_colour"
# Under the label: its text, and the picture wherever there is no text.
check "under the label, right of its text" "$(pixel "$shot" $((lr - 8)) $(((lt + lb) / 2)))" "$right_colour"
check "under the label, below its text" "$(pixel "$shot" $((ll + 4)) $((lb - 3)))" "$left_colour"
text_pixels=$(count_colour "$shot" "$ll" "$lt" $((lr - ll)) $((lb - lt)) "$label_text" 0)
if [ "${text_pixels:-0}" -ge 30 ]; then ok "label text drawn: $text_pixels pixels"
else bad "label text drawn: $text_pixels pixels"; fi
check "label back colour pixels (transparent label)" \
    "$(count_colour "$shot" "$ll" "$lt" $((lr - ll)) $((lb - lt)) "$label_back" 10%)" "0"
check "form back colour pixels (covered by the picture)" \
    "$(count_colour "$shot" "$wl" "$wt" "$ww" "$wh" "$form_colour" 10%)" "0"

[ "$failures" = 0 ] || fail "$failures check(s) failed; see $shot"
say "passed"
