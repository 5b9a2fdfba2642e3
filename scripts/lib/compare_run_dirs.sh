#!/usr/bin/env bash
# Compares the assets of two run directories byte for byte: every loose file
# under data/ and pexavine.dat. music.mp3 is left out: LAME's output differs
# between builds of LAME, while the music maker's sound does not.
#   compare_run_dirs.sh REFERENCE_RUN_DIR RUN_DIR LABEL
set -euo pipefail
reference="$1" run="$2" label="$3"

files=(pexavine.dat)
for file in "$reference"/data/*; do
    files+=("data/$(basename "$file")")
done
[ ${#files[@]} -gt 1 ] || { echo "$label: no assets in $reference/data" >&2; exit 1; }

differing=0
for file in "${files[@]}"; do
    if ! cmp -s "$reference/$file" "$run/$file"; then
        echo "$label: $file differs from $reference/$file" >&2
        cmp "$reference/$file" "$run/$file" 2>&1 | head -n 1 >&2 || true
        differing=$((differing + 1))
    fi
done
[ "$differing" -eq 0 ] || exit 1
echo "$label: ${#files[@]} asset files identical to $reference"
