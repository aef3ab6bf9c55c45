#!/bin/bash
# Fresh machine to test results: installs what is missing, builds, and runs
# every test under Wine (the end-to-end checks under Xvfb).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/tools/setup.sh"
"$root/tools/build.sh" "$build"
rc=0
# A test that fails is run again (up to three runs): a few window and
# process tests depend on timing that a fully loaded machine can upset. A
# failure that repeats still fails the run.
jobs=$(nproc); [ "$jobs" -gt 12 ] && jobs=12
(cd "$build" && ctest --output-on-failure -j"$jobs" --repeat until-pass:3) || rc=$?
WINEPREFIX="$build/wineprefix" wineserver -k >/dev/null 2>&1 || true
exit $rc
