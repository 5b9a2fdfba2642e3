#!/bin/sh
# Plays Pexavine from wherever this directory was unpacked:
#   ./pexavine                  the demo, in run/ (music through mpg123 when installed)
#   ./pexavine TOOL [ARGS...]   one of the tools in bin/ (pexavine-capture,
#                               pexavine-assets, pexavine-music, zep), with the
#                               libraries in lib/ that only the tools need
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -eq 0 ]; then
    cd "$here/run" && exec "$here/bin/pexavine"
fi
tool="$1"
shift
case "$tool" in
    pexavine|pexavine-capture|pexavine-assets|pexavine-music|zep) ;;
    *) echo "usage: $0 [pexavine-capture|pexavine-assets|pexavine-music|zep ARGS...]" >&2; exit 2 ;;
esac
LD_LIBRARY_PATH="$here/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" exec "$here/bin/$tool" "$@"
