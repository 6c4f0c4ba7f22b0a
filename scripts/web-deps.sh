# shellcheck shell=bash
# The browser build's toolchain and third-party libraries. Sourced by ./play --web, ./test and the web
# bench after scripts/deps.sh.
#
# The toolchain is Debian's: emscripten, chromium (the tests' headless browser), node and npm. The
# libraries come from Debian source packages at the versions pinned below: apt checks the signed Sources
# index and every file's hash, dpkg-source checks the .dsc. Each is built once with emcmake into
# $KR_WEB_CACHE (default ~/.cache/kennelrun-web, or $XDG_CACHE_HOME/kennelrun-web) and built again only
# when its version or the build flags change. Nothing is fetched from anywhere else: emscripten's own
# "ports", which download at build time, are never used.

KR_WEB_PACKAGES=(emscripten chromium tcl dpkg-dev)

# Source package, pinned version. The order is the build order (spng needs zlib).
KR_WEB_SOURCES=(
    "zlib 1:1.2.13.dfsg-1"
    "libsdl2 2.26.5+dfsg-1"
    "libsdl2-mixer 2.6.2+dfsg-2"
    "bullet 3.24+dfsg-2"
    "sqlite3 3.40.1-2+deb12u2"
    "libspng 0.7.3-3"
    "libjpeg-turbo 1:2.1.5-2"
)

KR_WEB_CACHE=${KR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kennelrun-web}
KR_WEB_PREFIX=$KR_WEB_CACHE/prefix
# Every object of a threaded wasm program shares its memory: the libraries are built with -pthread too.
KR_WEB_CFLAGS="-O2 -pthread"
# Debian's emscripten ships its system libraries prebuilt (a frozen cache) and its JavaScript tools need
# Debian's node modules (acorn), which a node from another packaging does not look for by itself.
export NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}

kr_web_log() { echo "web-deps: $*"; }

# Installs the toolchain packages (as root), or prints the line to run. Returns 1 when something is missing.
kr_web_install_tools() {
    local missing=() p
    for p in "${KR_WEB_PACKAGES[@]}"; do
        dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed$' || missing+=("$p")
    done
    # node and npm: any installed ones do (a machine may carry another packaging of node with npm inside).
    command -v node >/dev/null || missing+=(nodejs)
    command -v npm >/dev/null || missing+=(npm)
    if [ ${#missing[@]} -gt 0 ]; then
        if ! kr_is_root; then
            echo "Missing Debian packages for the browser build: ${missing[*]}" >&2
            echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
            return 1
        fi
        kr_web_log "installing ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update >/dev/null && apt-get install -y --no-install-recommends "${missing[@]}" </dev/null >/dev/null ||
            { echo "apt-get could not install: ${missing[*]}" >&2; return 1; }
    fi
    kr_web_source_list || return 1
}

# A deb-src entry beside the system's deb one, so `apt-get source` finds the pinned versions.
kr_web_source_list() {
    apt-get source --print-uris zlib 2>/dev/null | grep -q "zlib_" && return 0
    local list=/etc/apt/sources.list.d/kennelrun-src.sources
    if ! kr_is_root; then
        echo "apt has no deb-src entry; as root add $list with:" >&2
        echo "  Types: deb-src / URIs: http://deb.debian.org/debian / Suites: bookworm / Components: main" >&2
        return 1
    fi
    kr_web_log "adding $list"
    printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm" "Components: main" \
        "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" >"$list"
    apt-get update >/dev/null || { echo "apt-get update failed" >&2; return 1; }
}

# kr_web_unpack NAME VERSION: the unpacked source tree of NAME at VERSION under the cache; its path on stdout.
kr_web_unpack() {
    local name=$1 version=$2 upstream=${2#*:}
    upstream=${upstream%-*}
    local dir=$KR_WEB_CACHE/src/$name-$upstream
    if [ ! -f "$dir/.kr-unpacked-$version" ]; then
        mkdir -p "$KR_WEB_CACHE/src/dl"
        rm -rf "$dir"
        (cd "$KR_WEB_CACHE/src/dl" && apt-get source --download-only "$name=$version" >/dev/null 2>&1) ||
            { echo "apt-get source $name=$version failed" >&2; return 1; }
        local dsc
        dsc=$(ls "$KR_WEB_CACHE/src/dl/${name}_${version#*:}.dsc")
        dpkg-source -x "$dsc" "$dir" >/dev/null || { echo "dpkg-source -x $dsc failed" >&2; return 1; }
        touch "$dir/.kr-unpacked-$version"
    fi
    echo "$dir"
}

# kr_web_cmake SRC NAME ARGS...: configure, build and install a CMake project into the prefix.
kr_web_cmake() {
    local src=$1 name=$2
    shift 2
    local build=$KR_WEB_CACHE/build/$name
    emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$KR_WEB_PREFIX" \
        -DCMAKE_PREFIX_PATH="$KR_WEB_PREFIX" -DCMAKE_FIND_ROOT_PATH="$KR_WEB_PREFIX" \
        -DCMAKE_C_FLAGS="$KR_WEB_CFLAGS" -DCMAKE_CXX_FLAGS="$KR_WEB_CFLAGS" -DBUILD_SHARED_LIBS=OFF "$@" \
        >"$build.log" 2>&1 &&
        cmake --build "$build" -j"${KR_WEB_JOBS:-6}" >>"$build.log" 2>&1 &&
        cmake --install "$build" >>"$build.log" 2>&1 ||
        { tail -30 "$build.log" >&2; echo "building $name failed (log: $build.log)" >&2; return 1; }
}

# zlib's own configure script (Debian's source leaves out the Windows files its CMake list names).
kr_web_build_zlib() {
    local build=$KR_WEB_CACHE/build/zlib
    rm -rf "$build" && cp -r "$1" "$build" &&
        (cd "$build" && CFLAGS="$KR_WEB_CFLAGS" emconfigure ./configure --static --prefix="$KR_WEB_PREFIX" &&
            emmake make -j"${KR_WEB_JOBS:-6}" libz.a && emmake make install) >"$build.log" 2>&1 ||
        { tail -30 "$build.log" >&2; echo "building zlib failed (log: $build.log)" >&2; return 1; }
}
kr_web_build_libsdl2() {
    kr_web_cmake "$1" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON
}
kr_web_build_libsdl2-mixer() {
    # The game's sounds are made in code: no decoder library is needed, only the mixer and WAV.
    kr_web_cmake "$1" sdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$KR_WEB_PREFIX/lib/cmake/SDL2"
}
kr_web_build_bullet() {
    kr_web_cmake "$1" bullet -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
        -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
        -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_DOUBLE_PRECISION=OFF
}
# libspng is one C file; its CMake list wants a shared library, which wasm has not.
kr_web_build_libspng() {
    local build=$KR_WEB_CACHE/build/spng
    mkdir -p "$build" "$KR_WEB_PREFIX/include" "$KR_WEB_PREFIX/lib"
    emcc $KR_WEB_CFLAGS -DSPNG_STATIC -I"$KR_WEB_PREFIX/include" -c "$1/spng/spng.c" -o "$build/spng.o" &&
        emar rcs "$KR_WEB_PREFIX/lib/libspng_static.a" "$build/spng.o" && cp "$1/spng/spng.h" "$KR_WEB_PREFIX/include/" ||
        { echo "building libspng failed" >&2; return 1; }
}
# CMake's type-size check misreads wasm32 here: the sizes are given.
kr_web_build_libjpeg-turbo() {
    kr_web_cmake "$1" jpeg -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF \
        -DCMAKE_INSTALL_LIBDIR="$KR_WEB_PREFIX/lib" -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
}
# SQLite's one-file form (sqlite3.c) is generated from the source tree with the host's compiler and tclsh,
# then compiled to wasm with the options of Debian's build that matter to the store.
kr_web_build_sqlite3() {
    local src=$1 build=$KR_WEB_CACHE/build/sqlite3
    mkdir -p "$build" "$KR_WEB_PREFIX/include" "$KR_WEB_PREFIX/lib"
    (cd "$build" && { [ -f sqlite3.c ] || { "$src/configure" >/dev/null 2>&1 && make sqlite3.c >/dev/null 2>&1; }; } &&
        emcc $KR_WEB_CFLAGS -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_OMIT_LOAD_EXTENSION \
            -DSQLITE_DEFAULT_FOREIGN_KEYS=1 -c sqlite3.c -o sqlite3.o && emar rcs libsqlite3.a sqlite3.o &&
        cp libsqlite3.a "$KR_WEB_PREFIX/lib/" && cp sqlite3.h sqlite3ext.h "$KR_WEB_PREFIX/include/") ||
        { echo "building sqlite3 failed in $build" >&2; return 1; }
}

# Builds every library whose version or flags changed since its last build.
kr_web_build_libs() {
    mkdir -p "$KR_WEB_PREFIX" "$KR_WEB_CACHE/build"
    local entry name version dir stamp
    for entry in "${KR_WEB_SOURCES[@]}"; do
        name=${entry%% *}
        version=${entry#* }
        stamp="$KR_WEB_CACHE/build/.kr-built-$name-$(echo "$version $KR_WEB_CFLAGS $(emcc --version | head -1)" | md5sum | cut -c1-12)"
        [ -f "$stamp" ] && continue
        dir=$(kr_web_unpack "$name" "$version") || return 1
        kr_web_log "building $name $version"
        "kr_web_build_$name" "$dir" || return 1
        rm -f "$KR_WEB_CACHE/build/.kr-built-$name-"*
        touch "$stamp"
    done
}

# npm packages of the tests (puppeteer-core, no browser download), installed from the committed lock file.
kr_web_npm() {
    local dir=tests/web
    if [ ! -d "$dir/node_modules/puppeteer-core" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
        kr_web_log "npm ci in $dir"
        (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
            { echo "npm ci in $dir failed" >&2; return 1; }
    fi
}

# Everything the browser build and its tests need. Returns 1 (after one line saying why) when not there.
kr_web_deps() {
    kr_web_install_tools || return 1
    kr_web_build_libs || return 1
    kr_web_npm || return 1
}

# Configures and builds build-web/ (the site lands in build-web/site/). Warnings are errors when
# KR_WERROR=ON, as in the native builds.
kr_web_build() {
    mkdir -p build-web && emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DKR_WEB_PREFIX="$KR_WEB_PREFIX" \
        -DKR_WERROR="${KR_WERROR:-OFF}" >build-web/configure.log 2>&1 ||
        { tail -30 build-web/configure.log >&2; return 1; }
    cmake --build build-web -j"${KR_WEB_JOBS:-$(nproc)}"
}
