#!/usr/bin/env bash
# Fails when an #include in src/ goes against the layer order: a file may
# include its own folder, a lower layer, or a sibling folder listed below. A
# project header must be included with quotes and named from src/ (no "..").
# Known violations are listed in scripts/layer-exceptions.txt ("file -> include",
# one a line); a violation missing from that list fails, and so does an entry
# that no longer happens, so the list can only shrink.
# Usage: scripts/check-layers.sh [source dir] [exceptions file]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=${1:-$here/../src}
exceptions=$(realpath -m "${2:-$here/layer-exceptions.txt}")

# The layers, lowest first, by folder; "sibling A B" lets folder A include
# folder B of the same layer.
read -r -d '' table <<'TABLE' || true
layer base        base/
layer subsystems  input/ audio/ render/ physics/ particles/ helper/ storage/ tilemap/
layer scripting   scripting/
layer scene       scene/
layer api         api/
layer application app/
sibling audio/     helper/
sibling render/    helper/
sibling particles/ render/
sibling render/    tilemap/
TABLE

cd "$src"
files=$(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | LC_ALL=C sort)
[ -n "$files" ] || { echo "check-layers: no sources under $src" >&2; exit 1; }
folders=$(find . -mindepth 1 -maxdepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort)

# Includes that hide their layer: a project folder in angle brackets, or a path
# through "..". These are never allowed, so they have no exceptions file.
hidden=$(
  for file in $files; do
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*\(["<][^">]*[">]\).*/\1/p' "$file" |
      while IFS= read -r inc; do
        path=${inc:1:${#inc}-2}
        case "$inc" in
          *..*) echo "  src/$file -> $path (a path through ..)" ;;
          \<*) for folder in $folders; do
                 if [ "${path%%/*}" = "$folder" ]; then
                   echo "  src/$file -> $path (a project header in angle brackets)"
                 fi
               done ;;
        esac
      done
  done)

# One "file -> include (why)" line per violation.
violations=$(
  for file in $files; do
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" |
      sed "s|^|$file |"
  done | awk -v table="$table" '
    BEGIN {
      n = split(table, rows, "\n")
      for (i = 1; i <= n; ++i) {
        k = split(rows[i], f, /[ \t]+/)
        if (f[1] == "layer") {
          if (!(f[2] in rank_of)) { rank_of[f[2]] = ++ranks; name[ranks] = f[2] }
          for (j = 3; j <= k; ++j) { ++count; prefix[count] = f[j]; layer[count] = rank_of[f[2]] }
        } else if (f[1] == "sibling") {
          sibling[f[2] " " f[3]] = 1
        }
      }
    }
    function unit(path,   i) {
      for (i = 1; i <= count; ++i) if (index(path, prefix[i]) == 1) return i
      return 0
    }
    function folder(path) { sub(/\/.*/, "/", path); return path }
    {
      from = unit($1); to = unit($2)
      if (from == 0) { print $1 " -> " $2 " (" $1 " is in no layer)"; next }
      if (to == 0) { print $1 " -> " $2 " (" $2 " is in no layer)"; next }
      if (folder($1) == folder($2) && layer[from] == layer[to]) next
      if (layer[from] > layer[to]) next
      if (layer[from] == layer[to] && ((folder($1) " " folder($2)) in sibling)) next
      how = layer[from] == layer[to] ? "sibling " name[layer[to]] " not listed" \
                                     : name[layer[from]] " includes " name[layer[to]]
      print $1 " -> " $2 " (" how ")"
    }')

# Compare on the "file -> include" part only.
found=$(printf '%s\n' "$violations" | sed -n 's/ (.*//p' | LC_ALL=C sort -u)
allowed=$(sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$exceptions" 2> /dev/null | LC_ALL=C sort -u)
new=$(LC_ALL=C comm -23 <(printf '%s\n' "$found" | sed '/^$/d') <(printf '%s\n' "$allowed" | sed '/^$/d'))
stale=$(LC_ALL=C comm -13 <(printf '%s\n' "$found" | sed '/^$/d') <(printf '%s\n' "$allowed" | sed '/^$/d'))

status=0
if [ -n "$hidden" ]; then
  echo "Includes that hide their layer (name project headers in quotes, from src/):"
  printf '%s\n' "$hidden"
  status=1
fi
if [ -n "$new" ]; then
  echo "Includes against the layer order (base < subsystems < scripting < scene < api < application):"
  while IFS= read -r line; do printf '%s\n' "$violations" | grep -F -- "$line (" | sed 's/^/  src\//'; done <<< "$new"
  status=1
fi
if [ -n "$stale" ]; then
  echo "No longer happening; remove from $(basename "$exceptions"):"
  printf '%s\n' "$stale" | sed 's/^/  /'
  status=1
fi
[ $status -ne 0 ] || echo "layers: $(printf '%s\n' "$files" | wc -l) files checked, $(printf '%s\n' "$allowed" | sed '/^$/d' | wc -l) listed exceptions"
exit $status
