# Cross builds for ARM handhelds: the cross compiler, qemu-user and a sysroot
# made from Debian's own packages. Sourced after common.sh.
#
# The sysroot is never installed through multiarch: the -dev packages of two
# architectures do not install side by side, and asking for them upgrades
# host libraries. A private apt configuration downloads the packages and
# dpkg -x unpacks them, so the host's package state is never touched.

CROSS_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/pexavine"

# Packages whose headers and link libraries the build needs; only the
# packages themselves are unpacked, not the headers they depend on.
CROSS_DEV_PACKAGES="libsdl1.2-dev zlib1g-dev libpng-dev libgtest-dev libmp3lame-dev"
# What the built programs load at run time, with every library they pull in.
CROSS_RUNTIME_PACKAGES="libc6 libstdc++6 libgcc-s1 libsdl1.2debian zlib1g libpng16-16 libmp3lame0"
# The cross compiler brings its own C library headers; unpacking Debian's
# as well would put a second copy of them on the include path.
CROSS_SKIPPED_PACKAGES="libc6-dev linux-libc-dev libcrypt-dev libgcc-12-dev libstdc++-12-dev"

# The GNU triplet of a Debian architecture name.
cross_triplet() {
    case "$1" in
        arm64) echo aarch64-linux-gnu ;;
        armhf) echo arm-linux-gnueabihf ;;
        *) return 1 ;;
    esac
}

# The qemu-user program that runs the architecture's programs.
cross_qemu() {
    case "$1" in
        arm64) echo qemu-aarch64 ;;
        armhf) echo qemu-arm ;;
        *) return 1 ;;
    esac
}

# Installs the cross compiler and qemu-user when they are missing.
cross_install_tools() {
    install_missing "crossbuild-essential-$1" qemu-user
}

# apt-get/apt-cache options for a private configuration of one architecture
# under $1, reading the host's Debian sources.
cross_apt_options() {
    local dir="$1" arch="$2"
    echo -o "APT::Architecture=$arch" -o "APT::Architectures=$arch" \
         -o "Dir::State=$dir/state" -o "Dir::State::status=$dir/state/status" \
         -o "Dir::Cache=$dir/cache" -o "Dir::Etc::SourceList=$dir/sources.list" \
         -o "Dir::Etc::SourceParts=$dir/sources.list.d" -o "Dir::Etc::Preferences=/dev/null" \
         -o "Dir::Etc::PreferencesParts=$dir/empty" -o "APT::Sandbox::User=root" \
         -o "Debug::NoLocking=1"
}

# Writes the private apt configuration: the host's Debian sources, an empty
# package status, and the package lists of the architecture.
cross_apt_setup() {
    local dir="$1" arch="$2" source
    mkdir -p "$dir/state/lists/partial" "$dir/cache/archives/partial" "$dir/sources.list.d" "$dir/empty"
    : > "$dir/state/status"
    : > "$dir/sources.list"
    [ -f /etc/apt/sources.list ] && grep -h '^deb ' /etc/apt/sources.list > "$dir/sources.list" || true
    for source in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
        [ -f "$source" ] && grep -q 'debian' "$source" && cp "$source" "$dir/sources.list.d/"
    done
    # shellcheck disable=SC2046
    apt-get $(cross_apt_options "$dir" "$arch") update -q >/dev/null
}

# The package names of $@ with everything they depend on, for the private
# configuration in $APTDIR of architecture $ARCH.
cross_dependency_closure() {
    # shellcheck disable=SC2046
    apt-cache $(cross_apt_options "$APTDIR" "$ARCH") depends --recurse --no-recommends \
        --no-suggests --no-conflicts --no-breaks --no-replaces --no-enhances "$@" |
        grep -v '^ ' | grep -v '^<' | sed 's/:.*//' | sort -u
}

# Makes the sysroot of $1 (arm64 or armhf) once and prints its path. A
# finished sysroot is marked by a stamp holding the package list, so a
# change to the lists above makes it again.
cross_sysroot() {
    local arch="$1"
    local root="$CROSS_CACHE/sysroot-$arch"
    local want="$CROSS_DEV_PACKAGES | $CROSS_RUNTIME_PACKAGES | $CROSS_SKIPPED_PACKAGES"
    if [ -f "$root/.complete" ] && [ "$(cat "$root/.complete")" = "$want" ]; then
        echo "$root"
        return 0
    fi
    echo "Making the $arch sysroot in $root" >&2
    local work="$CROSS_CACHE/apt-$arch"
    rm -rf "$root" "$work/debs"
    mkdir -p "$root" "$work/debs"
    cross_apt_setup "$work" "$arch" >&2
    local packages pkg
    # shellcheck disable=SC2086
    packages=$(APTDIR="$work" ARCH="$arch" cross_dependency_closure $CROSS_RUNTIME_PACKAGES)
    packages="$packages $CROSS_DEV_PACKAGES"
    for pkg in $CROSS_SKIPPED_PACKAGES; do
        packages=$(echo $packages | tr ' ' '\n' | grep -vx "$pkg")
    done
    # shellcheck disable=SC2046,SC2086
    (cd "$work/debs" && apt-get $(cross_apt_options "$work" "$arch") download -q $packages >&2)
    local deb
    for deb in "$work/debs"/*.deb; do
        dpkg -x "$deb" "$root"
    done
    rm -rf "$work/debs"
    # Debian's link-time symlinks are absolute; inside a sysroot they must
    # point into it.
    local link target
    while IFS= read -r link; do
        target=$(readlink "$link")
        case "$target" in
            /*) ln -sfn "$root$target" "$link" ;;
        esac
    done < <(find "$root" -type l)
    echo "$want" > "$root/.complete"
    echo "$root"
}
