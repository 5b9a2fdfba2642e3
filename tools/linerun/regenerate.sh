#!/bin/sh
# Rebuilds scenes/line_run_pictures.h from the drawings in this folder.
# Run after redrawing grapes.txt or monogram.txt; the line_run tests check
# that the committed table still matches the drawings.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
${CXX:-c++} -std=c++17 -O1 -Wall -Wextra -I"$root" -o "$work/linerun_convert" \
    "$here/linerun_convert.cpp" "$here/linerun_drawing.cpp"
"$work/linerun_convert" "$work/line_run_pictures.h" \
    lineRunGrapes="$here/grapes.txt" \
    lineRunMonogram="$here/monogram.txt"
mv "$work/line_run_pictures.h" "$root/scenes/line_run_pictures.h"
echo "wrote $root/scenes/line_run_pictures.h"
