#!/bin/bash
# The layers check sees a wrong-way include in every form it can be written:
# relative, from the root, in angle brackets, with blanks after the "#".
set -u
check=$(cd "$(dirname "$0")/../.." && pwd)/tools/check-layers.sh
tree=$(mktemp -d); trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/recipes" "$tree/mainwindow" "$tree/skins/sub"
touch "$tree/mainwindow/GUI.h" "$tree/skins/sub/a.h" "$tree/recipes/Own.h"
cat > "$tree/recipes/x.cpp" <<'SRC'
#include "../mainwindow/GUI.h"
#include <mainwindow/GUI.h>
#include "mainwindow/GUI.h"
# include "../skins/sub/a.h"
#include <windows.h>
#include <sys/stat.h>
#include "Own.h"
#include "../recipes/Own.h"
#include "./mainwindow/GUI.h"
#include "./Own.h"
SRC
cat > "$tree/skins/y.cpp" <<'SRC'
#include "sub/a.h"
#include "../recipes/Own.h"
SRC
expected='recipes/x.cpp:1: includes ../mainwindow/GUI.h (layer mainwindow is above recipes)
recipes/x.cpp:2: includes mainwindow/GUI.h (layer mainwindow is above recipes)
recipes/x.cpp:3: includes mainwindow/GUI.h (layer mainwindow is above recipes)
recipes/x.cpp:4: includes ../skins/sub/a.h (layer skins is above recipes)
recipes/x.cpp:9: includes ./mainwindow/GUI.h (layer mainwindow is above recipes)'
got=$(bash "$check" "$tree"); rc=$?
[ "$rc" = 1 ] || { echo "expected exit 1, got $rc"; exit 1; }
[ "$got" = "$expected" ] || { printf 'expected:\n%s\ngot:\n%s\n' "$expected" "$got"; exit 1; }
echo "every include form is checked"
