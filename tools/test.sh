#!/bin/bash
# Fresh machine to test results: installs what is missing, builds, and runs
# every test under Wine (the end-to-end checks under Xvfb).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/tools/setup.sh"
"$root/tools/build.sh" "$build"
rc=0
(cd "$build" && ctest --output-on-failure -j"$(nproc)") || rc=$?
WINEPREFIX="$build/wineprefix" wineserver -k >/dev/null 2>&1 || true
exit $rc
