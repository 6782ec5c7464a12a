#!/usr/bin/env bash
# Builds Bullet, SDL2 and SQLite for WebAssembly from Debian's own source packages, once.
#
#   web/deps.sh DIR      sources, builds and installs into DIR (DIR/prefix: include/, lib/)
#
# The sources come through a private apt configuration under DIR/apt whose deb-src entries are
# made from the deb entries the machine's apt sources already name; the system's apt
# configuration is read, never changed. A finished build leaves DIR/prefix/done holding the
# source versions; a later run with the same versions does nothing.
set -euo pipefail

dir="$(realpath -m "$1")"
apt="$dir/apt"
src="$dir/src"
prefix="$dir/prefix"
jobs="${SAWLINE_WEB_JOBS:-$(nproc)}"
mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$src" "$prefix"

# deb-src twins of the system's deb entries: one-line .list files and deb822 .sources files.
sourcelist="$(apt-config dump --format '%v' Dir::Etc::sourcelist)"
sourceparts="$(apt-config dump --format '%v' Dir::Etc::sourceparts)"
case "$sourcelist" in /*) ;; *) sourcelist="/etc/apt/$sourcelist" ;; esac
case "$sourceparts" in /*) ;; *) sourceparts="/etc/apt/$sourceparts" ;; esac
: >"$apt/sources.list"
rm -f "$apt/sources.list.d/"*
if [ -f "$sourcelist" ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$sourcelist" >>"$apt/sources.list"
fi
for f in "$sourceparts"/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt/sources.list"
done
for f in "$sourceparts"/*.sources; do
    [ -f "$f" ] || continue
    # Stanzas whose Types name deb become deb-src only; Enabled: no stanzas stay off.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         {
             keep = 0; out = ""
             n = split($0, lines, "\n")
             for (i = 1; i <= n; i++) {
                 line = lines[i]
                 if (line ~ /^Types:/) {
                     if (line ~ /[[:space:]]deb([[:space:]]|$)/) keep = 1
                     line = "Types: deb-src"
                 }
                 if (line ~ /^Enabled:[[:space:]]*no/) keep = 0
                 out = out line "\n"
             }
             if (keep) print out
         }' "$f" >"$apt/sources.list.d/$(basename "$f")"
done
if ! grep -qs . "$apt/sources.list" "$apt/sources.list.d/"*; then
    echo "web/deps.sh: the system's apt sources name no deb archive to take sources from" >&2
    exit 1
fi

aptopts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Dir::State::status=/var/lib/dpkg/status"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "Debug::NoLocking=1"
    -o "APT::Sandbox::User=root")

# The versions wanted: the Debian sources of the packages the machine installs natively.
version_of() { apt-cache "${aptopts[@]}" showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1; }

stamp="$prefix/done"
if [ -f "$stamp" ] && [ -f "$apt/versions" ] && cmp -s "$stamp" "$apt/versions"; then
    echo "web deps: up to date ($(tr '\n' ' ' <"$stamp"))"
    exit 0
fi

echo "web deps: reading the source indexes"
apt-get "${aptopts[@]}" -qq update
: >"$apt/versions"
for p in bullet libsdl2 sqlite3; do
    v="$(version_of "$p")"
    [ -n "$v" ] || { echo "web/deps.sh: no source package $p in the archive" >&2; exit 1; }
    echo "$p $v" >>"$apt/versions"
done
if [ -f "$stamp" ] && cmp -s "$stamp" "$apt/versions"; then
    echo "web deps: up to date ($(tr '\n' ' ' <"$stamp"))"
    exit 0
fi

# Unpacks a source package into $src/NAME (fresh each time) and prints that folder.
unpack() {
    local name="$1" version="$2"
    rm -rf "${src:?}/$name" "$src/$name.get"
    mkdir -p "$src/$name.get"
    (cd "$src/$name.get" && apt-get "${aptopts[@]}" -qq source "$name=$version" >/dev/null)
    local tree
    tree="$(find "$src/$name.get" -mindepth 1 -maxdepth 1 -type d | head -1)"
    mv "$tree" "$src/$name"
    rm -rf "$src/$name.get"
    echo "$src/$name"
}

export NODE_PATH=/usr/share/nodejs
flags=(-O2)

# Compiles C or C++ files into objects in $1 (emcc in batches, $jobs at a time), then archives
# them into $2.
compile_into() {
    local objdir="$1" archive="$2"
    shift 2
    mkdir -p "$objdir"
    printf '%s\n' "$@" | (cd "$objdir" && xargs -P "$jobs" -n 8 emcc "${flags[@]}" "${cflags[@]}" -c) \
        >"$objdir.log" 2>&1 || { cat "$objdir.log" >&2; return 1; }
    emar rcs "$archive" "$objdir"/*.o
}

build_bullet() {
    local tree="$1"
    # LinearMath, the collision and the dynamics libraries, every file as Debian's own float
    # build compiles it (the tree's unity files would let one file's macros reach the next).
    local cflags=(-I"$tree/src")
    local files
    mapfile -t files < <(cd "$tree/src" && find LinearMath BulletCollision BulletDynamics \
        -name '*.cpp' -printf "$tree/src/%p\n" | sort)
    mkdir -p "$prefix/lib" "$prefix/include/bullet"
    compile_into "$tree/obj" "$prefix/lib/libbullet.a" "${files[@]}"
    (cd "$tree/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
}

build_libsdl2() {
    local tree="$1"
    # SDL's own configuration for Emscripten (include/SDL_config_emscripten.h) names the
    # drivers: video, events and touch, Web Audio, the gamepad API, no threads. Its cmake
    # configure step alone takes minutes of compiler probes, so the files those drivers need
    # are compiled directly.
    local cflags=(-I"$tree/include")
    local dirs=(. atomic audio audio/emscripten audio/disk audio/dummy cpuinfo dynapi events file
        filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten libm loadso/dlopen
        locale locale/emscripten misc misc/emscripten power power/emscripten render
        render/opengles2 render/software sensor sensor/dummy stdlib thread thread/generic timer
        timer/unix video video/emscripten video/yuv2rgb)
    local files=()
    for d in "${dirs[@]}"; do files+=("$tree/src/$d"/*.c); done
    mkdir -p "$prefix/lib" "$prefix/include/SDL2"
    compile_into "$tree/obj" "$prefix/lib/libSDL2.a" "${files[@]}"
    cp "$tree/include/"*.h "$prefix/include/SDL2/"
}

build_sqlite3() {
    local tree="$1"
    # sqlite3.c is made by the source tree's own build (it needs tclsh); then compiled for one
    # connection on one thread. Exclusive locking keeps the write-ahead log's index in memory,
    # so no shared-memory mapping is needed.
    (cd "$tree" && ./configure --disable-tcl >"$tree/configure.log" 2>&1 &&
        make sqlite3.c >"$tree/build.log" 2>&1) ||
        { echo "web/deps.sh: making sqlite3.c failed; see $tree/build.log" >&2; return 1; }
    local cflags=(-DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_LOCKING_MODE=1
        -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED -DSQLITE_DQS=0)
    mkdir -p "$prefix/lib" "$prefix/include"
    compile_into "$tree/obj" "$prefix/lib/libsqlite3.a" "$tree/sqlite3.c"
    cp "$tree/sqlite3.h" "$tree/sqlite3ext.h" "$prefix/include/"
}

rm -rf "${prefix:?}"/*
# The three build side by side (SQLite's single large file next to SDL's many small ones).
pids=()
while read -r name version; do
    (
        started=$SECONDS
        tree="$(unpack "$name" "$version")"
        "build_$name" "$tree"
        rm -rf "$tree"
        echo "web deps: $name $version took $((SECONDS - started)) s"
    ) &
    pids+=($!)
done <"$apt/versions"
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ "$failed" = 0 ] || { echo "web/deps.sh: a dependency failed to build (above)" >&2; exit 1; }

cp "$apt/versions" "$stamp"
echo "web deps: built into $prefix"
