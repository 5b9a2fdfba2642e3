# Shared by the project's scripts: where things are, and the package install.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# Installs the Debian packages of the named lists that are missing: each
# NAME is scripts/packages-NAME.txt ("play": building and playing the demo;
# "test": the test suite on top of it; "bench", "fuzz", "package", "web").
# A path names a list file itself. Idempotent: nothing is fetched when
# everything is there.
install_packages() {
    local wanted=() list pkg
    [ $# -gt 0 ] || set -- play
    for list in "$@"; do
        case "$list" in
            */*) ;;
            *) list="$ROOT/scripts/packages-$list.txt" ;;
        esac
        while read -r pkg; do
            pkg="${pkg%%#*}"; pkg="${pkg// /}"
            [ -n "$pkg" ] || continue
            wanted+=("$pkg")
        done < "$list"
    done
    install_missing "${wanted[@]}"
}

# Installs those of the named Debian packages that are missing.
install_missing() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
}

# Paths below the checkout are hashed relative to it, so every clone and
# build directory on one machine shares one compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_NOHASHDIR=1

# Every build is configured by a preset of CMakePresets.json; a script names
# the build directory it uses, which may differ from the preset's own.
#   configure_preset PRESET DIR
configure_preset() {
    local preset="$1" dir="$2" log
    # ccache in front of the compilers when it is installed: CMake takes the
    # launcher from the environment when it first configures a directory.
    if command -v ccache >/dev/null 2>&1; then
        export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
        export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
    fi
    # A directory configured from another source folder (an older layout of
    # the scripts) starts afresh.
    if [ -f "$dir/CMakeCache.txt" ] &&
       ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$ROOT" "$dir/CMakeCache.txt"; then
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
    mkdir -p "$dir"
    log="$dir/configure.log"
    if ! (cd "$ROOT" && cmake --preset "$preset" -B "$dir") >"$log" 2>&1; then
        cat "$log" >&2
        echo "configuring $dir with the preset $preset failed" >&2
        return 1
    fi
}

# Builds the configured directory DIR, or only the named targets.
#   build_targets DIR [TARGET...]
build_targets() {
    local dir="$1"
    shift
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
}

# Configures DIR with PRESET and builds it, or only the named targets.
#   build_preset PRESET DIR [TARGET...]
build_preset() {
    configure_preset "$1" "$2" || return
    build_targets "${@:2}"
}

# Runs ctest with the given arguments, its progress lines kept within 100
# characters; the status is ctest's own.
run_ctest() {
    set -o pipefail
    ctest "$@" | "$ROOT/scripts/lib/ctest_lines.py"
}
