#!/bin/sh
# Plays Pexavine from wherever this directory was unpacked:
#   ./pexavine [--integer-scale]  the demo, in run/ (music through mpg123 when installed)
#   ./pexavine TOOL [ARGS...]     one of the tools in bin/ (pexavine-capture,
#                                 pexavine-assets, pexavine-music, zep), with the
#                                 libraries in lib/ that only the tools need
# The demo gets the desktop launcher's choice of display, library and scaling.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -gt 0 ] && [ "$1" != --integer-scale ]; then
    tool="$1"
    shift
    case "$tool" in
        pexavine|pexavine-capture|pexavine-assets|pexavine-music|zep) ;;
        *) echo "usage: $0 [--integer-scale | pexavine-capture|pexavine-assets|pexavine-music|zep ARGS...]" >&2; exit 2 ;;
    esac
    LD_LIBRARY_PATH="$here/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" exec "$here/bin/$tool" "$@"
fi
if [ $# -gt 0 ]; then
    PEXAVINE_SCALE=integer
fi

# sdl12-compat, when the device has it from Debian, is in a directory of
# its own under the multiarch library directory.
compat_place='/usr/lib/*/sdl12-compat'

# --- The choice of display, library and scaling: the same in both launchers ---
# Input: compat_place, where sdl12-compat is (a pattern). Sets use_compat
# and exports what the demo's SDL reads; with no display it says so and exits 1.
#
# PEXAVINE_TEST_ROOT is for tests only: the library and console device
# checks look under it instead of under /, so a test can make a system of
# its own (a framebuffer console, say).
test_root=${PEXAVINE_TEST_ROOT:-}

compat_dir=
# Unquoted, so that a pattern expands.
for dir in $test_root$compat_place; do
    if [ -e "$dir/libSDL-1.2.so.0" ]; then compat_dir=$dir; break; fi
done

# A window manager announces itself on the root window. Without xprop
# there is no telling, and a manager is assumed, as on most desktops.
window_manager_runs() {
    command -v xprop >/dev/null 2>&1 || return 0
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

# Many handhelds play on the console without X: on a KMS device (through
# SDL2) or on the framebuffer (classic SDL 1.2 only).
kms_console() {
    for card in "$test_root"/dev/dri/card*; do
        [ -e "$card" ] && return 0
    done
    return 1
}
framebuffer_console() {
    [ -r "$test_root/dev/fb0" ] && [ -w "$test_root/dev/fb0" ]
}

# Where the picture goes. SDL's terminal drivers (ASCII art) count only
# when the user asks for them with SDL_VIDEODRIVER.
if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    place=wayland
elif [ -n "${DISPLAY:-}" ]; then
    place=x11
elif [ -n "${SDL_VIDEODRIVER:-}" ]; then
    place=chosen
elif kms_console; then
    place=kms
elif framebuffer_console; then
    place=framebuffer
else
    echo "pexavine: no display to play on (no X or Wayland display, no framebuffer or KMS device); make a video instead with: pexavine-capture --format mp4" >&2
    exit 1
fi

# sdl12-compat scales the picture to fit, where it can show it: with no
# window manager on X it keeps the 240 x 320 window SDL2 asked the manager
# to make fullscreen, draws for the whole screen and shows only black, and
# it has no framebuffer driver. Classic SDL 1.2 shows the picture unscaled.
case ${PEXAVINE_SDL:-} in
"")
    case $place in
    x11) if window_manager_runs; then use_compat=yes; else use_compat=no; fi ;;
    framebuffer) use_compat=no ;;
    # SDL2 has only its own drivers: no framebuffer, no ASCII art.
    chosen) case $SDL_VIDEODRIVER in
        x11 | wayland | kmsdrm) use_compat=yes ;;
        *) use_compat=no ;;
        esac ;;
    *) use_compat=yes ;;
    esac ;;
compat)
    [ -n "$compat_dir" ] || echo "pexavine: sdl12-compat is not installed; playing on classic SDL 1.2" >&2
    use_compat=yes ;;
classic)
    use_compat=no ;;
*)
    echo "pexavine: PEXAVINE_SDL must be compat or classic, not '$PEXAVINE_SDL'" >&2
    exit 2 ;;
esac
[ -n "$compat_dir" ] || use_compat=no

if [ $use_compat = yes ]; then
    LD_LIBRARY_PATH="$compat_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
    export LD_LIBRARY_PATH
elif [ "$place" = kms ] || [ "$place" = framebuffer ]; then
    # Never the ASCII art that classic SDL falls back to.
    SDL_VIDEODRIVER=fbcon
    export SDL_VIDEODRIVER
fi

# Only sdl12-compat scales, and only to fit: it has no whole-number
# setting, so asking for one is answered in one line.
case ${PEXAVINE_SCALE:-fit} in
fit) ;;
integer)
    if [ $use_compat = yes ]; then
        echo "pexavine: sdl12-compat scales only to fit, not by whole numbers; PEXAVINE_SDL=classic shows the picture unscaled" >&2
    fi ;;
*)
    echo "pexavine: PEXAVINE_SCALE must be fit or integer, not '$PEXAVINE_SCALE'" >&2
    exit 2 ;;
esac
# A choice made by the user stays.
SDL12COMPAT_SCALE_METHOD=${SDL12COMPAT_SCALE_METHOD:-nearest}
export SDL12COMPAT_SCALE_METHOD
# --- end of the shared choice ---

cd "$here/run" && exec "$here/bin/pexavine"
