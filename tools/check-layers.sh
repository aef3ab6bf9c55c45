#!/bin/bash
# Names every #include that goes against the layers, as file:line, and fails
# when there is one. The layers, lowest first:
#   services < forms < recipes < skins < mainwindow < app
# A folder may include its own layer and those below it; tests/, bench/ and
# tools/ may include anything. Every include form counts: quoted or in angle
# brackets, relative ("../mainwindow/GUI.h") or from the root. Lines of
# tools/layers-allow.txt ("file:path below the root", e.g.
# "recipes/Optimize.cpp:mainwindow/GUI.h") are accepted while they are listed.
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

# The folder an include names, whatever form it takes: "x.h" and "sub/x.h"
# beside the including file, "../skins/x.h" from anywhere, and "skins/x.h" or
# <skins/x.h> from the include path at the root. Prints the path below the
# root, or nothing for a header outside the tree (<windows.h>).
# Folds "." and ".." out of a relative path into $folded (no subshells: this
# runs for every include of the tree).
normalize() {
  local IFS=/ part out=()
  for part in $1; do
    case $part in
      ''|.) ;;
      ..) if [ ${#out[@]} -gt 0 ] && [ "${out[-1]}" != .. ]; then unset 'out[-1]'; else out+=(..); fi ;;
      *) out+=("$part") ;;
    esac
  done
  folded="${out[*]}"
}

# The path below the root that an include names, into $path, whatever form it
# takes: "sub/x.h" beside the including file, "../skins/x.h" from anywhere,
# "skins/x.h", "./skins/x.h" or <skins/x.h> from the include path at the root
# when no such file lies beside it; empty for a header outside the tree
# (<sys/stat.h>).
resolve() {
  local file=$1 target=$2
  normalize "${file%/*}/$target"
  if [ -e "$folded" ] || [[ "$target" == ../* ]]; then
    path=$folded
    return
  fi
  normalize "$target"
  path=
  for layer in "${layers[@]}"; do
    [ "${folded%%/*}" = "$layer" ] && path=$folded
  done
}

bad=0
for folder in "${layers[@]}"; do
  [ -d "$folder" ] || continue
  own=$(rank "$folder")
  while IFS=: read -r file line text; do
    [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\">]+)[\"\>] ]] || continue
    target=${BASH_REMATCH[1]}
    # A name without a folder is a header of the file's own folder or the system's.
    [[ "$target" == */* ]] || continue
    resolve "$file" "$target"
    [ -n "$path" ] || continue
    theirs=$(rank "${path%%/*}")
    [ "$theirs" -le "$own" ] && continue
    allowed "$file:$path" && continue
    echo "$file:$line: includes $target (layer ${path%%/*} is above ${folder})"
    bad=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$folder" --include='*.cpp' --include='*.h' --include='*.rc*' | sort -t: -k1,1 -k2,2n)
done
exit $bad
