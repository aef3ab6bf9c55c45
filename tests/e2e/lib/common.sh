# Shared by the end-to-end scripts of this folder (sourced, never run alone;
# CTest runs only the scripts directly in tests/e2e): messages and checks,
# the prefix's registry, stopping the program and the prefix's server. The
# sourcing script sets e2e_name, build, prefix and work, and keeps the last
# screenshot in $last. The screen helpers are in screen.sh.

say() { echo "$e2e_name: $*"; }
fail() { say "FAILED: $*" >&2; exit 1; }
ok() { say "ok   $*"; }
bad() {  # keeps the last screenshot as fail-N.png
    failures=$((failures + 1))
    [ -f "${last:-}" ] && cp "$last" "$work/fail-$failures.png"
    say "FAIL $*" >&2
}
# Fails at once when a tool the script uses is missing.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh installs it)"
    done
}
check() { if [ "$2" = "$3" ]; then ok "$1: $2"; else bad "$1: got $2, expected $3"; fi; }
check_not() {  # check_not what got unexpected...
    local what=$1 got=$2 no
    shift 2
    for no in "$@"; do
        [ "$got" = "$no" ] && { bad "$what: got $got"; return; }
    done
    ok "$what: $got"
}

# `wine reg` as wine-run.sh sets Wine up, without a display: reg_out passes
# its output on (without the carriage returns), wine_reg only its status.
reg_out() {
    (cd "$build" && WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all HOME="$build/winehome" \
        WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d" DISPLAY= wine reg "$@" 2>/dev/null) | tr -d '\r'
    return "${PIPESTATUS[0]}"
}
wine_reg() { reg_out "$@" >/dev/null; }

# A copy of the built program with its data (PNT.ini, SKINS, MODS) in a
# folder of the script's own, for checks that change the data.
copy_program() {
    [ -f "$build/bin/Pantaro.exe" ] || fail "$build/bin/Pantaro.exe is not built"
    mkdir -p "$1"
    cp -r "$build/bin/Pantaro.exe" "$build/bin/PNT.ini" "$build/bin/SKINS" "$build/bin/MODS" "$1/" ||
        fail "no copy of the program in $1"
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
