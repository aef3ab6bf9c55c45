#!/bin/bash
# Installs the demo game of data/MODS/Pantaro Demo.txt into a Wine prefix, so
# that a new user finds one game that can be optimized and restored:
#   C:\Games\Pantaro Demo\PantaroDemo.exe   a stub that shows its resolution
#   C:\Games\Pantaro Demo\video.ini         its settings file (1024x768)
#   HKCU\Software\PantaroDemo  InstallPath = C:\Games\Pantaro Demo
#
#   install-demo.sh PREFIX [--reset]
#
# PREFIX is an existing Wine prefix (tools/wine-run.sh makes the build's,
# build/wineprefix). Running it again changes nothing: a settings file the
# program has optimized is kept. --reset puts the game back as installed:
# its settings file, backup and registry exports are replaced or removed.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$1
reset=
[ "$2" = "--reset" ] && reset=1
if [ -z "$prefix" ] || [ ! -d "$prefix/drive_c" ]; then
  echo "usage: install-demo.sh PREFIX [--reset]  (PREFIX: an existing Wine prefix)" >&2
  exit 2
fi
prefix=$(readlink -f "$prefix")
game="$prefix/drive_c/Games/Pantaro Demo"
mkdir -p "$game"

if [ -n "$reset" ]; then
  rm -f "$game/video.ini" "$game/video.original" "$game"/*.reg
fi

# The stub, built once from its source (the cross compiler is a build tool).
exe="$game/PantaroDemo.exe"
src="$root/tools/demo-game/PantaroDemo.c"
if [ ! -f "$exe" ] || [ "$src" -nt "$exe" ]; then
  i686-w64-mingw32-gcc -Os -s -mwindows -Wall -Wextra -o "$exe.tmp" "$src"
  mv -f "$exe.tmp" "$exe"
fi

if [ ! -f "$game/video.ini" ]; then
  printf '%s\r\n' '[Video]' 'Width=1024' 'Height=768' 'FieldOfView=75' 'Fullscreen=1' '' \
    '[Audio]' 'Volume=80' > "$game/video.ini"
fi

WINEPREFIX="$prefix" WINEDEBUG=-all DISPLAY= wine reg add 'HKCU\Software\PantaroDemo' \
  /v InstallPath /t REG_SZ /d 'C:\Games\Pantaro Demo' /f </dev/null >/dev/null 2>&1
echo "install-demo.sh: Pantaro Demo installed in $game"
