#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it. Extra arguments go to `sawline run`.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target sawline
exec ./build/default/src/sawline run "$@"
