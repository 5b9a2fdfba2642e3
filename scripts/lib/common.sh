# Shared by the project's scripts: where things are, and the package install.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# Installs the Debian packages of scripts/packages.txt (or of the list
# given) that are missing. Idempotent: nothing is fetched when everything is there.
install_packages() {
    local list="${1:-$ROOT/scripts/packages.txt}"
    local wanted=()
    local pkg
    while read -r pkg; do
        pkg="${pkg%%#*}"; pkg="${pkg// /}"
        [ -n "$pkg" ] || continue
        wanted+=("$pkg")
    done < "$list"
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

# Configures and builds the tree into $1 with the given build type and
# any further CMake arguments.
build_tree() {
    local dir="$1" type="$2"
    shift 2
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" $(compiler_cache_args) "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}

# Paths below the checkout are hashed relative to it, so every clone and
# build directory on one machine shares one compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_NOHASHDIR=1

# CMake arguments that put ccache in front of the compilers when it is
# installed.
compiler_cache_args() {
    command -v ccache >/dev/null 2>&1 || return 0
    echo "-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
}
