#!/usr/bin/env bash
# Builds the Debian package of the game: installs what the build needs, builds the game with the
# default preset and packs it with CPack. The package lands in build/default/package/.
#   sudo apt install ./build/default/package/sawline_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target sawline desktop_files
rm -rf build/default/package
(cd build/default && cpack -G DEB -B "$PWD/package")
ls build/default/package/*.deb
