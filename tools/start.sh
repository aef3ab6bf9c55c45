#!/bin/bash
# Fresh machine to a running Pantaro: installs what is missing, builds, and
# starts the program on its bundled data (build/bin holds the program with
# PNT.ini, SKINS and MODS). Uses the current X display, or Xvfb when none.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/tools/setup.sh"
"$root/tools/build.sh" "$build"
# The demo game, so that a new user finds one game to optimize and restore.
"$root/tools/wine-run.sh" --prepare "$build"
"$root/tools/install-demo.sh" "$build/wineprefix"
if [ -z "$DISPLAY" ]; then
  exec xvfb-run -a -s "-screen 0 3840x1024x24" "$root/tools/wine-run.sh" "$build/bin/Pantaro.exe"
fi
exec "$root/tools/wine-run.sh" "$build/bin/Pantaro.exe"
