#!/bin/sh
# Rebuilds scenes/line_run_pictures.h from the drawings in this folder,
# through the build's pexavine-line-art target in the Release build (build/).
# Run after redrawing grapes.txt or monogram.txt; the line_run tests check
# that the committed table still matches the drawings.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
[ -f build/CMakeCache.txt ] || cmake --preset release >/dev/null
cmake --build build --target pexavine-line-art
