#!/bin/bash
# Installs what building and testing Pantaro needs on a Debian machine.
# Safe to run again: it installs only what is missing.
set -e
pkgs="cmake make g++-mingw-w64-i686 mingw-w64-tools wine wine64 wine32:i386 xvfb xauth imagemagick xdotool"
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -d /usr/src/googletest ] || missing="$missing googletest"
if [ -n "$missing" ]; then
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO dpkg --add-architecture i386
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing
fi
