# The Windows build's libraries: SDL 1.2, zlib and libpng built with
# Debian's mingw-w64 from Debian's own source packages. Sourced after
# common.sh.
#
# The sources come through a private apt configuration holding the host's
# Debian archives as deb-src entries, so the host's sources and package
# lists are never touched. The libraries are installed into one prefix per
# SDL version under ${XDG_CACHE_HOME:-~/.cache}/pexavine, outside the
# checkout, and a stamp naming every source version marks it finished: a
# second run finds it and builds nothing.

WINDOWS_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/pexavine"
WINDOWS_HOST=x86_64-w64-mingw32
# Debian's source packages of the three libraries.
WINDOWS_SOURCES="libsdl1.2 zlib libpng1.6"

# Installs the cross compiler, Wine with the GStreamer plug-ins its media
# control interface plays MP3 through, and what the source packages need.
windows_install_tools() {
    install_missing mingw-w64 wine wine64 gstreamer1.0-plugins-base gstreamer1.0-plugins-good \
        dpkg-dev make autoconf automake libtool pkg-config xvfb xauth zip unzip
}

# apt-get options for the private source configuration in $1.
windows_apt_options() {
    local dir="$1"
    echo -o "Dir::State=$dir/state" -o "Dir::State::status=$dir/state/status" \
         -o "Dir::Cache=$dir/cache" -o "Dir::Etc::SourceList=$dir/sources.list" \
         -o "Dir::Etc::SourceParts=$dir/sources.list.d" -o "Dir::Etc::Preferences=/dev/null" \
         -o "Dir::Etc::PreferencesParts=$dir/empty" -o "APT::Sandbox::User=root" \
         -o "Debug::NoLocking=1"
}

# Writes the private configuration under $1: the host's Debian archives as
# source archives, and their source lists.
windows_apt_setup() {
    local dir="$1" source
    mkdir -p "$dir/state/lists/partial" "$dir/cache/archives/partial" "$dir/sources.list.d" "$dir/empty"
    : > "$dir/state/status"
    : > "$dir/sources.list"
    [ -f /etc/apt/sources.list ] && { grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$dir/sources.list" || true; }
    rm -f "$dir/sources.list.d/"*
    for source in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
        [ -f "$source" ] && grep -q 'debian' "$source" || continue
        case "$source" in
            *.sources) sed 's/^Types:.*/Types: deb-src/' "$source" > "$dir/sources.list.d/$(basename "$source")" ;;
            *.list) { grep '^deb ' "$source" | sed 's/^deb /deb-src /' || true; } > "$dir/sources.list.d/$(basename "$source")" ;;
        esac
    done
    # shellcheck disable=SC2046
    apt-get $(windows_apt_options "$dir") update -q >/dev/null
}

# The version of source package $2 in the private configuration $1.
windows_source_version() {
    # shellcheck disable=SC2046
    apt-cache $(windows_apt_options "$1") showsrc "$2" |
        awk -v p="$2" '$1 == "Package:" { ok = ($2 == p) } ok && $1 == "Version:" { print $2; exit }'
}

# Unpacks source package $2 (Debian's patches applied) into $3, using the
# private configuration $1: the newest version an archive serves, then the
# older ones (a mirror may list a security update whose files it lacks).
windows_fetch_source() {
    local dir="$1" package="$2" into="$3" version
    # shellcheck disable=SC2046
    for version in $(apt-cache $(windows_apt_options "$dir") showsrc "$package" |
                     awk -v p="$package" '$1 == "Package:" { ok = ($2 == p) } ok && $1 == "Version:" { print $2 }'); do
        rm -rf "$into"
        mkdir -p "$into"
        # shellcheck disable=SC2046
        if (cd "$into" && apt-get $(windows_apt_options "$dir") source -q "$package=$version" \
                >/dev/null 2>"$into.log"); then
            echo "$package $version" >&2
            find "$into" -mindepth 1 -maxdepth 1 -type d | head -n 1
            return 0
        fi
    done
    cat "$into.log" >&2
    return 1
}

# Builds the three libraries into the prefix once and prints the prefix.
windows_prefix() {
    local apt="$WINDOWS_CACHE/apt-windows-src"
    mkdir -p "$WINDOWS_CACHE"
    windows_apt_setup "$apt" >&2
    local package versions="" version
    for package in $WINDOWS_SOURCES; do
        version=$(windows_source_version "$apt" "$package")
        [ -n "$version" ] || { echo "no source package $package in Debian's archives" >&2; return 1; }
        versions="$versions $package=$version"
    done
    versions="${versions# }"
    local sdl_version="${versions%% *}"
    sdl_version="${sdl_version#libsdl1.2=}"
    local prefix="$WINDOWS_CACHE/windows-sdl-$sdl_version"
    if [ -f "$prefix/.complete" ] && [ "$(cat "$prefix/.complete")" = "$versions" ]; then
        echo "$prefix"
        return 0
    fi
    echo "Building SDL, zlib and libpng for Windows from Debian's sources into $prefix" >&2
    local work="$WINDOWS_CACHE/windows-src"
    rm -rf "$prefix" "$work"
    mkdir -p "$prefix/include" "$prefix/lib" "$prefix/bin" "$prefix/share/licenses" "$work"
    local jobs cc="$WINDOWS_HOST-gcc"
    jobs=$(nproc)
    local flags="-O2 -fstack-protector-strong"

    local zlib
    zlib=$(windows_fetch_source "$apt" zlib "$work/zlib") || return 1
    # Debian's zlib source has no Windows makefile; the library is its
    # fifteen C files.
    local file
    (cd "$zlib" && for file in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
                                 inffast inflate inftrees trees uncompr zutil; do
         $cc $flags -D_LARGEFILE64_SOURCE=1 -c "$file.c" -o "$file.o" || exit 1
     done && "$WINDOWS_HOST-ar" rcs libz.a ./*.o) >"$work/zlib-build.log" 2>&1 ||
        { tail -n 30 "$work/zlib-build.log" >&2; return 1; }
    cp "$zlib/libz.a" "$prefix/lib/"
    cp "$zlib/zlib.h" "$zlib/zconf.h" "$prefix/include/"

    local png
    png=$(windows_fetch_source "$apt" libpng1.6 "$work/png") || return 1
    (cd "$png" && ./configure --host="$WINDOWS_HOST" --prefix="$prefix" --disable-shared --enable-static \
        CFLAGS="$flags" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" &&
        make -j "$jobs" && make install) >"$work/png-build.log" 2>&1 ||
        { tail -n 30 "$work/png-build.log" >&2; return 1; }

    # SDL's own main sends standard output and error to files beside the
    # program unless told not to; the demo's messages belong to the person.
    # libtool links the DLL without the compiler's libraries, so the stack
    # protector's runtime is named to be linked in (else SDL.dll would need
    # libssp-0.dll beside it).
    local sdl
    sdl=$(windows_fetch_source "$apt" libsdl1.2 "$work/sdl") || return 1
    (cd "$sdl" && ./configure --host="$WINDOWS_HOST" --prefix="$prefix" --disable-stdio-redirect \
        --disable-nasm CFLAGS="$flags" \
        LDFLAGS="-static-libgcc -Wl,-Bstatic,-lssp_nonshared,-lssp,-Bdynamic" &&
        make -j "$jobs" && make install) >"$work/sdl-build.log" 2>&1 ||
        { tail -n 30 "$work/sdl-build.log" >&2; return 1; }
    # The DLL as it goes in the zip: without its symbols, as CPack strips
    # the programs.
    "$WINDOWS_HOST-strip" --strip-unneeded "$prefix/bin/SDL.dll"
    # The zip carries SDL's licence and where its source came from.
    cp "$sdl/COPYING" "$prefix/share/licenses/SDL-COPYING.txt"
    {
        echo "SDL.dll is SDL $sdl_version, built for 64-bit Windows with Debian's mingw-w64"
        echo "from Debian's source package libsdl1.2 $sdl_version:"
        echo "  apt-get source libsdl1.2=$sdl_version"
        echo "  https://sources.debian.org/src/libsdl1.2/$sdl_version/"
        echo "configured with --host=$WINDOWS_HOST --disable-stdio-redirect --disable-nasm."
        echo "SDL 1.2 is under the GNU Lesser General Public License 2.1 (SDL-COPYING.txt)."
    } > "$prefix/share/licenses/SDL-SOURCE.txt"
    rm -rf "$work"
    echo "$versions" > "$prefix/.complete"
    echo "$prefix"
}
