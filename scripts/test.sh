#!/usr/bin/env bash
# Installs what the build needs, builds, and runs every test.
# SAWLINE_PRESET=asan runs them under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${SAWLINE_PRESET:-default}"
./scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset" --parallel "$(nproc)"
ctest --preset "$preset"
