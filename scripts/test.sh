#!/usr/bin/env bash
# Installs what the build needs, builds, and runs every test: the native suite, then the
# browser build's tests (./scripts/web.sh --test: the WebAssembly runner against the native
# one, and the page in headless Chromium).
# SAWLINE_PRESET=asan runs the native suite under AddressSanitizer and UndefinedBehaviorSanitizer.
# SAWLINE_WEB=0 leaves the browser tests out, and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${SAWLINE_PRESET:-default}"
./scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset" --parallel "$(nproc)"
ctest --preset "$preset"
if [ "${SAWLINE_WEB:-1}" = 0 ]; then
    echo "test.sh: the browser tests were left out (SAWLINE_WEB=0)"
    exit 0
fi
SAWLINE_NATIVE="$PWD/build/$preset/src/sawline" ./scripts/web.sh --test
