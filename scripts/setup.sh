#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Sawline needs
# (`scripts/setup.sh web` adds the browser build's). Safe to run again: packages already
# present are skipped.
#
# The window game and its tests need no GPU: Mesa's software renderer (llvmpipe, in
# libgl1-mesa-dri) draws through EGL (libegl-mesa0) under SDL's offscreen driver, or through GLX
# (libglx-mesa0) under Xvfb. Text needs the CJK font fonts-wqy-microhei. The package and its
# checks need help2man (the manual page), librsvg2-bin (icons from the SVG), dpkg-dev
# (dpkg-shlibdeps), desktop-file-utils, appstream, lintian and man-db; the content schema's test
# needs python3-jsonschema.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git
    libglm-dev nlohmann-json3-dev libsqlite3-dev libcli11-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libbullet-dev
    libsdl2-dev libgl-dev libegl-dev libegl1-mesa-dev libgl1-mesa-dri
    libegl-mesa0 libglx-mesa0
    libstb-dev fonts-wqy-microhei
    xvfb xauth
    help2man librsvg2-bin dpkg-dev desktop-file-utils appstream lintian man-db
    python3 python3-jsonschema
)

# `scripts/setup.sh web`: what the browser build adds (./scripts/web.sh): Debian's emscripten,
# the source-package tools and tclsh that build its libraries from Debian's sources, fonttools
# for the font subset, and chromium for the browser tests.
if [ "${1:-}" = "web" ]; then
    packages+=(emscripten dpkg-dev tcl fonttools python3 xz-utils chromium)
elif [ $# -gt 0 ]; then
    echo "setup: unknown group '$1' (the one group is 'web')" >&2
    exit 1
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "setup: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
