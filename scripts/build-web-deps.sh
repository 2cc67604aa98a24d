#!/usr/bin/env bash
# Builds the libraries the engine links, for the web, with Debian's emscripten
# from Debian's own source packages (emscripten's ports would be downloaded,
# which this build never does). Static libraries only, installed into a cache
# outside the checkout, keyed by the emscripten version, the source packages'
# versions and RECIPE, so a second build finds them all and takes seconds.
#
# Prints the cache folder (the prefix CMake builds against) on standard output;
# progress goes to standard error and each package's log beside its build.
# Exits with 3 when a source package cannot be found or fetched: the machine's
# mirrors lack it, which says nothing about the engine (make test-web skips).
set -euo pipefail

NO_SOURCE=3

JOBS=${JOBS:-2}
# Raise when a package's build flags change: the cache key changes with it.
RECIPE=2
CACHE_ROOT=${TROUPE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/troupe-web}
# Debian's emscripten runs its JavaScript tools with acorn from Debian's node
# modules; a node from elsewhere does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Source packages, in build order (each finds those before it in the prefix).
# No PhysicsFS: no mirror here serves its source, and the web build reads game
# archives with libzip instead.
PACKAGES=(zlib freetype harfbuzz libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer lua5.4 box2d
  tinyxml2 libzip libsodium)

say() { echo "build-web-deps: $*" >&2; }

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# A deb-src entry for every deb entry of the machine's own package sources, so
# the sources come from wherever its binary packages come from.
add_source_entries() {
  "${sudo_cmd[@]}" python3 - <<'EOF'
import glob, os, re
one_line, stanzas = [], []
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    if not os.path.isfile(path) or path.endswith("/troupe-web-src.list"):
        continue
    for line in open(path):
        if re.match(r"\s*deb\s", line):
            one_line.append(re.sub(r"^\s*deb\s", "deb-src ", line.rstrip("\n")))
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    if path.endswith("/troupe-web-src.sources"):
        continue
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        lines = stanza.strip("\n").split("\n")
        types = [l for l in lines if l.lower().startswith("types:")]
        if not types or "deb" not in types[0].split(":", 1)[1].split():
            continue
        if any(l.lower().startswith("enabled:") and l.split(":", 1)[1].strip().lower() == "no" for l in lines):
            continue
        stanzas.append("\n".join("Types: deb-src" if l in types else l
                                 for l in lines if not l.startswith("#")))
for name, text in (("troupe-web-src.list", "\n".join(one_line)),
                   ("troupe-web-src.sources", "\n\n".join(stanzas))):
    path = "/etc/apt/sources.list.d/" + name
    if text:
        open(path, "w").write(text + "\n")
    elif os.path.exists(path):
        os.remove(path)
EOF
}

source_versions() {
  apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V -r -u
}

if [ -z "$(source_versions libsdl2)" ]; then
  say "adding deb-src entries from the machine's package sources"
  add_source_entries
  "${sudo_cmd[@]}" apt-get update -qq
  [ -n "$(source_versions libsdl2)" ] || { say "no source package for libsdl2"; exit $NO_SOURCE; }
fi

source_dir() { echo "$CACHE_ROOT/sources/$1_${2//:/_}"; }

# Fetches and unpacks (Debian's patches applied) one version of a source package.
fetch_source() {
  local dir
  dir=$(source_dir "$1" "$2")
  rm -rf "$dir" && mkdir -p "$dir"
  if (cd "$dir" && apt-get source -qq "$1=$2" >/dev/null 2>"$dir/apt-get.log"); then
    touch "$dir/.unpacked"
  else
    FETCH_ERROR[$1]="apt-get source $1=$2: $(grep -m1 '^E:' "$dir/apt-get.log")"
    rm -rf "$dir"
    return 1
  fi
}

# The newest version already unpacked, else the newest the mirrors serve (a
# security update may be listed before its source reaches the mirror). One
# that no mirror serves keeps its listed version, for the key, and is reported
# once the others are built.
declare -A VERSION FETCH_ERROR
unavailable=()
mkdir -p "$CACHE_ROOT/sources"
for p in "${PACKAGES[@]}"; do
  mapfile -t versions < <(source_versions "$p")
  [ ${#versions[@]} -gt 0 ] || { say "no source package for $p"; exit $NO_SOURCE; }
  for v in "${versions[@]}"; do
    if [ -f "$(source_dir "$p" "$v")/.unpacked" ]; then VERSION[$p]=$v; break; fi
  done
  if [ -z "${VERSION[$p]:-}" ]; then
    for v in "${versions[@]}"; do
      if fetch_source "$p" "$v"; then VERSION[$p]=$v; break; fi
    done
  fi
  if [ -z "${VERSION[$p]:-}" ]; then
    VERSION[$p]=${versions[0]}
    unavailable+=("$p")
  fi
done

# The whole of emcc's output is read: `head` closing the pipe early can fail
# emcc (a broken pipe) and, with pipefail, this script.
emcc_version=$(emcc --version)
key_text="${emcc_version%%$'\n'*} recipe=$RECIPE"
for p in "${PACKAGES[@]}"; do key_text+=" $p=${VERSION[$p]}"; done

KEY=$(echo "$key_text" | sha256sum | cut -c1-16)
PREFIX="$CACHE_ROOT/$KEY"
mkdir -p "$PREFIX/built" "$PREFIX/logs" "$CACHE_ROOT/work"
echo "$key_text" > "$PREFIX/key.txt"

# Each build function runs as the condition of an `if`, where `set -e` does not
# hold: every step is chained with && instead.

# Every CMake project alike: static, release, finding earlier packages in the prefix.
cmake_build() {
  local src=$1 build=$2; shift 2
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" &&
    cmake --build "$build" -j "$JOBS" &&
    cmake --install "$build"
}

build_zlib() {
  cd "$1" &&
    emconfigure ./configure --static --prefix="$PREFIX" &&
    emmake make -j "$JOBS" libz.a &&
    emmake make install
}

# With zlib from the prefix: its own copy would clash with it at the link.
build_freetype() {
  cmake_build "$1" "$2" -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$PREFIX" -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

# Text is shaped as the machine's SDL2_ttf shapes it, with HarfBuzz: without it
# glyphs are placed apart by FreeType's kerning alone, and text lands on other
# pixels than natively.
build_harfbuzz() {
  cmake_build "$1" "$2" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_GRAPHITE2=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
    -DCMAKE_CXX_FLAGS=-DHB_NO_MT
}

build_libsdl2() {
  cmake_build "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF
}

# PNG and JPEG through the decoder SDL2_image carries itself (stb_image).
build_libsdl2-image() {
  cmake_build "$1" "$2" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
}

build_libsdl2-ttf() {
  cmake_build "$1" "$2" -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF
}

# WAV needs no codec library; OGG through the decoder SDL2_mixer carries (stb_vorbis).
build_libsdl2-mixer() {
  cmake_build "$1" "$2" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=STB
}

# Lua compiled as C++, errors unwinding as exceptions (Debian's patches keep its
# C API unmangled), as Debian's liblua5.4-c++ is, under the same pkg-config name.
build_lua5.4() {
  local src=$1/src build=$2 file objects=() compiling=()
  mkdir -p "$build" "$PREFIX/include/lua5.4" "$PREFIX/lib/pkgconfig" || return 1
  # Debian's luaconf.h names the C module folders by this header, which its
  # packaging writes (the engine loads no C modules).
  printf '#define DEB_HOST_MULTIARCH "wasm32-emscripten"\n' > "$src/lua5.4-deb-multiarch.h" || return 1
  for file in "$src"/*.c; do
    case "$(basename "$file")" in lua.c | luac.c) continue ;; esac
    objects+=("$build/$(basename "${file%.c}").o")
    em++ -x c++ -O2 -fexceptions -DLUA_COMPAT_5_3 -DLUA_USE_POSIX -c "$file" -o "${objects[-1]}" &
    compiling+=($!)
    if [ ${#compiling[@]} -ge "$JOBS" ]; then
      wait "${compiling[0]}" || return 1
      compiling=("${compiling[@]:1}")
    fi
  done
  for pid in "${compiling[@]}"; do wait "$pid" || return 1; done
  emar rcs "$PREFIX/lib/liblua5.4-c++.a" "${objects[@]}" &&
    cp "$src"/{lua.h,luaconf.h,lualib.h,lauxlib.h,lua.hpp,lua5.4-deb-multiarch.h} "$PREFIX/include/lua5.4/"
}

# A fixture's user data is 64 bits wide as on 64-bit machines (the engine keeps
# an actor and its collision layers there), not wasm32's pointer width.
build_box2d() {
  sed -i '/struct B2_API b2FixtureUserData/,/};/ s/uintptr_t pointer;/uint64_t pointer;/' \
    "$1/include/box2d/b2_settings.h" &&
    grep -q 'uint64_t pointer;' "$1/include/box2d/b2_settings.h" &&
    cmake_build "$1" "$2" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF
}

build_tinyxml2() {
  cmake_build "$1" "$2" -Dtinyxml2_BUILD_TESTING=OFF -DBUILD_TESTING=OFF
}

# CMake's type size check cannot read emcc's output (it finds 9 bytes): the
# sizes of wasm32 are given instead.
build_libzip() {
  cmake_build "$1" "$2" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_DOC=OFF -DZLIB_ROOT="$PREFIX" \
    -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4
}

# Base64 for maps; the web has no CPU features to probe and no threads.
build_libsodium() {
  cd "$1" &&
    autoreconf -fi &&
    emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$PREFIX" --disable-shared \
      --enable-static --disable-asm --disable-ssp --disable-pie --without-pthreads &&
    emmake make -j "$JOBS" &&
    emmake make install
}

for p in "${PACKAGES[@]}"; do
  [ -f "$PREFIX/built/$p" ] && continue
  [[ " ${unavailable[*]} " == *" $p "* ]] && continue
  src=$(find "$(source_dir "$p" "${VERSION[$p]}")" -mindepth 1 -maxdepth 1 -type d)
  build="$CACHE_ROOT/work/$KEY/$p"
  log="$PREFIX/logs/$p.log"
  say "building $p ${VERSION[$p]} (log: $log)"
  start=$SECONDS
  rm -rf "$build" "$build.src" && mkdir -p "$(dirname "$build")"
  # A copy of the source: configure scripts write into it.
  cp -a "$src" "$build.src"
  if ! (set -x; "build_$p" "$build.src" "$build") >"$log" 2>&1; then
    say "building $p failed; the end of $log:"
    tail -n 30 "$log" >&2
    exit 1
  fi
  rm -rf "$build" "$build.src"
  touch "$PREFIX/built/$p"
  say "built $p in $((SECONDS - start)) s"
done
# Header-only libraries as the machine's own packages (libglm-dev,
# rapidjson-dev) install them, copied afresh: they follow those packages.
for folder in glm rapidjson; do
  rm -rf "${PREFIX:?}/include/$folder" && cp -a "/usr/include/$folder" "$PREFIX/include/"
done

# pkg-config files where the static builds install none, as the engine's
# build finds every library (a static library's own dependencies are Requires).
upstream_version() { local v=${VERSION[$1]#*:}; v=${v%%-*}; echo "${v%%+*}"; }
write_pc_file() {  # NAME PACKAGE REQUIRES LIBS [INCLUDE_SUBDIR]
  [ -f "$PREFIX/built/$2" ] || return 0
  cat > "$PREFIX/lib/pkgconfig/$1.pc" <<EOF
Name: $1
Description: $1, built for the web
Version: $(upstream_version "$2")
Requires: $3
Libs: -L$PREFIX/lib $4
Cflags: -I$PREFIX/include${5:+/$5}
EOF
}
write_pc_file SDL2_image libsdl2-image sdl2 -lSDL2_image SDL2
write_pc_file SDL2_ttf libsdl2-ttf "sdl2 freetype2 harfbuzz" -lSDL2_ttf SDL2
write_pc_file SDL2_mixer libsdl2-mixer sdl2 -lSDL2_mixer SDL2
# Lua compiled as C++, under the name of Debian's liblua5.4-c++.
write_pc_file lua5.4-c++ lua5.4 "" -llua5.4-c++ lua5.4

if [ ${#unavailable[@]} -gt 0 ]; then
  for p in "${unavailable[@]}"; do say "cannot build $p: ${FETCH_ERROR[$p]}"; done
  exit $NO_SOURCE
fi
echo "$PREFIX"
