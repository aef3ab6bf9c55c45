#!/bin/bash
# Runs a Windows program of the build tree under Wine, in a prefix that
# belongs to that build tree (never the user's ~/.wine).
#
#   wine-run.sh path/to/program.exe [args...]
#   wine-run.sh --prepare BUILD     only makes the prefix of that build tree
#
# The prefix is made once per build tree: 64-bit (so 32-bit programs run
# under WoW64), no Z: drive (a full-drive walk must not reach the host's
# root), D: mapped to the build tree, HOME pointed at a scratch folder so
# that Desktop and Documents links stay inside the build tree, and no crash
# dialog, so that a crash fails fast.
set -e

exe=$1; shift || true
[ -n "$exe" ] || { echo "usage: wine-run.sh program.exe [args...] | --prepare BUILD" >&2; exit 2; }
prepare=
if [ "$exe" = "--prepare" ]; then
  prepare=1
  PNT_BUILD_DIR=${1:?usage: wine-run.sh --prepare BUILD}
  exe=$PNT_BUILD_DIR/bin/Pantaro.exe
fi
exe=$(readlink -f "$exe")

# The build tree is the nearest folder above the program with a CMakeCache.txt.
build=${PNT_BUILD_DIR:-}
if [ -z "$build" ]; then
  d=$(dirname "$exe")
  while [ "$d" != "/" ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
  [ -f "$d/CMakeCache.txt" ] || { echo "wine-run.sh: $exe is not in a build tree" >&2; exit 2; }
  build=$d
fi
build=$(readlink -f "$build")

export WINEPREFIX="$build/wineprefix"
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
export HOME="$build/winehome"

if [ ! -f "$WINEPREFIX/.pnt-ready" ]; then
  mkdir -p "$HOME"
  exec 9>"$build/.wineprefix.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.pnt-ready" ]; then
    rm -rf "$WINEPREFIX"
    DISPLAY= wineboot --init >/dev/null 2>&1 || true
    wineserver -w || true
    rm -f "$WINEPREFIX/dosdevices/z:"
    ln -sfn "$build" "$WINEPREFIX/dosdevices/d:"
    DISPLAY= wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
    wineserver -w || true
    touch "$WINEPREFIX/.pnt-ready"
  fi
  exec 9>&-
fi

# Without a display Wine refuses top-level windows unless the null driver
# may stand in for X11; with a display, X11 is still taken first.
if [ ! -f "$WINEPREFIX/.pnt-drivers" ]; then
  exec 9>"$build/.wineprefix.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.pnt-drivers" ]; then
    DISPLAY= wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d 'x11,null' /f </dev/null >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.pnt-drivers"
  fi
  exec 9>&-
fi

# Keep one server alive across the many short test processes of a run. The
# prefix's own background processes (services, device manager) are started
# by a first program whose output goes nowhere: they inherit its standard
# handles, and a caller reading our output (CTest) would otherwise wait for
# them to end.
wineserver -p60 </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

[ -n "$prepare" ] && exit 0

# The program is reached through D:, the build tree.
case "$exe" in
  "$build"/*) winexe="D:$(echo "${exe#$build}" | tr '/' '\\')" ;;
  *) winexe="$exe" ;;
esac
cwd=$(pwd -P)
case "$cwd" in
  "$build"|"$build"/*) ;;
  *) cd "$build" ;;
esac
# A program the tested program starts and leaves running (an editor, say)
# inherits our output: write it to a file, so that whoever reads our output
# sees its end when the tested program ends.
out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$out"' EXIT
rc=0
wine "$winexe" "$@" >"$out" 2>&1 </dev/null || rc=$?
cat "$out"
exit $rc
