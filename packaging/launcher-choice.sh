# --- The choice of display, library and scaling, shared by the launchers ---
# The build writes this block into both the desktop launcher and the
# handheld one (from packaging/launcher-choice.sh). It only defines
# functions; choose_library makes the choice.
#
# PEXAVINE_TEST_ROOT is for tests only: the library and console device
# checks look under it instead of under /, so a test can make a system of
# its own (a framebuffer console, say).
test_root=${PEXAVINE_TEST_ROOT:-}

# A value the user gave, fit for the terminal: newlines and other control
# characters (an escape sequence, say) each become "?".
printable() {
    printf '%s' "$1" | LC_ALL=C tr '\n' '?' | LC_ALL=C sed 's/[[:cntrl:]]/?/g'
}
# One line to standard error; the arguments fill the format's %s.
say() {
    format=$1
    shift
    # shellcheck disable=SC2059 # the format is always one of ours
    printf "pexavine: $format\n" "$@" >&2
}

# A command that may wait on a display that never answers gets 5 s.
briefly() {
    if command -v timeout >/dev/null 2>&1; then timeout 5 "$@"; else "$@"; fi
}

# Whether the X display opens: xprop (x11-utils) reads the root window's
# window-manager property, kept for window_manager_runs. Without xprop a
# local display counts when its socket is there.
x_root=
x_display_opens() {
    if command -v xprop >/dev/null 2>&1; then
        x_root=$(briefly xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
        return 0
    fi
    x_root="window id (assumed: no xprop to ask)"
    case $DISPLAY in
    :[0-9]*) number=${DISPLAY#:}; number=${number%%.*}; [ -S "/tmp/.X11-unix/X$number" ] ;;
    *) return 0 ;;
    esac
}

# A window manager announces itself on the root window. Without xprop
# there is no telling, and a manager is assumed, as on most desktops.
window_manager_runs() {
    case $x_root in *"window id"*) return 0 ;; *) return 1 ;; esac
}

# The Wayland compositor's socket: WAYLAND_DISPLAY names it, under
# XDG_RUNTIME_DIR unless it is an absolute path.
wayland_socket=
wayland_socket_exists() {
    case $WAYLAND_DISPLAY in
    /*) wayland_socket=$WAYLAND_DISPLAY ;;
    *) wayland_socket=${XDG_RUNTIME_DIR:-\$XDG_RUNTIME_DIR (unset)}/$WAYLAND_DISPLAY ;;
    esac
    [ -S "$wayland_socket" ]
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

# Input: compat_place, where sdl12-compat is (a pattern), and video_hint,
# the command that makes a video instead. Sets use_compat and exports what
# the demo's SDL reads; where nothing can show the picture it says what is
# wrong and what to do in one line, and exits 1.
choose_library() {
    compat_dir=
    # Unquoted, so that a pattern expands.
    for dir in $test_root$compat_place; do
        if [ -e "$dir/libSDL-1.2.so.0" ]; then compat_dir=$dir; break; fi
    done

    # Where the picture goes: a display that really answers, not merely a
    # variable that names one. With both a Wayland and an X display named,
    # SDL2 falls back to X when the compositor is gone. SDL's terminal drivers
    # (ASCII art) count only when the user asks for them with SDL_VIDEODRIVER.
    place=
    if [ -n "${WAYLAND_DISPLAY:-}" ]; then
        if wayland_socket_exists; then
            place=wayland
        elif [ -z "${DISPLAY:-}" ]; then
            say "no Wayland compositor for WAYLAND_DISPLAY=%s (no socket %s); start the demo in a running Wayland session, or unset WAYLAND_DISPLAY to play on the console" \
                "$(printable "$WAYLAND_DISPLAY")" "$(printable "$wayland_socket")"
            exit 1
        fi
    fi
    if [ -z "$place" ] && [ -n "${DISPLAY:-}" ]; then
        if x_display_opens; then
            place=x11
        else
            say "cannot open the X display DISPLAY=%s (no X server there, or it refuses this user); check DISPLAY and XAUTHORITY, or unset DISPLAY to play on the console" \
                "$(printable "$DISPLAY")"
            exit 1
        fi
    fi
    if [ -z "$place" ]; then
        if [ -n "${SDL_VIDEODRIVER:-}" ]; then
            place=chosen
        elif kms_console; then
            place=kms
        elif framebuffer_console; then
            place=framebuffer
        else
            say "no display to play on (no X or Wayland display, no framebuffer or KMS device); make a video instead with: %s" \
                "$video_hint"
            exit 1
        fi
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
        if [ -z "$compat_dir" ]; then
            say "sdl12-compat is not installed; playing on classic SDL 1.2"
        elif [ "$place" = x11 ] && ! window_manager_runs; then
            say "sdl12-compat shows only a black window on X without a window manager; start a window manager, or play unscaled with PEXAVINE_SDL=classic"
            exit 1
        fi
        use_compat=yes ;;
    classic)
        use_compat=no ;;
    *)
        say "PEXAVINE_SDL must be compat or classic, not '%s'" "$(printable "$PEXAVINE_SDL")"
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
            say "sdl12-compat scales only to fit, not by whole numbers; PEXAVINE_SDL=classic shows the picture unscaled"
        fi ;;
    *)
        say "PEXAVINE_SCALE must be fit or integer, not '%s'" "$(printable "$PEXAVINE_SCALE")"
        exit 2 ;;
    esac
    # A choice made by the user stays.
    SDL12COMPAT_SCALE_METHOD=${SDL12COMPAT_SCALE_METHOD:-nearest}
    export SDL12COMPAT_SCALE_METHOD
}
# --- end of the shared choice ---
