#!/bin/bash
# Names every #include that goes against the layers, as file:line, and fails
# when there is one. The layers, lowest first:
#   services < forms < recipes < skins < mainwindow < app
# A folder may include its own layer and those below it; tests/, bench/ and
# tools/ may include anything. Lines of tools/layers-allow.txt
# ("file:include", e.g. "recipes/Optimize.cpp:mainwindow/GUI.h") are
# accepted while they are listed.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
layers=(services forms recipes skins mainwindow app)
allow=tools/layers-allow.txt

rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

allowed() {
  [ -f "$allow" ] && grep -qxF "$1" <(sed 's/[[:space:]]*#.*//; s/[[:space:]]*$//' "$allow")
}

bad=0
for folder in "${layers[@]}"; do
  [ -d "$folder" ] || continue
  own=$(rank "$folder")
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")
    theirs=$(rank "${target%%/*}")
    [ "$theirs" -le "$own" ] && continue
    allowed "$file:$target" && continue
    echo "$file:$line: includes $target (layer ${target%%/*} is above ${folder})"
    bad=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' "$folder" --include='*.cpp' --include='*.h' --include='*.rc*' | sort -t: -k1,1 -k2,2n)
done
exit $bad
