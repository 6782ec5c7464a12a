#!/usr/bin/env bash
# Builds the game for phones' browsers (WebAssembly, WebGL2) into build/web/site, ready to serve.
#
#   ./scripts/web.sh                   install, build the libraries once, build the site
#   ./scripts/web.sh --serve [--host ADDRESS] [--port N]
#                                      also serve it (default http://127.0.0.1:8080/)
#   ./scripts/web.sh --test            also run the browser tests (tests/web)
#
# Bullet, SDL2 and SQLite are built from Debian's source packages into build/web/deps the first
# time (web/deps.sh); later runs reuse them. The browser tests compare the WebAssembly runner
# with the native one, so --test wants the native build too (./scripts/test.sh makes it;
# SAWLINE_NATIVE=path/to/sawline to choose).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=build
serve_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --serve) mode=serve ;;
        --test) mode=test ;;
        --host | --port)
            [ $# -ge 2 ] || { echo "web.sh: $1 needs a value" >&2; exit 1; }
            serve_args+=("$1" "$2")
            shift
            ;;
        *)
            echo "web.sh: unknown option '$1' (--serve [--host A] [--port N], --test)" >&2
            exit 1
            ;;
    esac
    shift
done
if [ ${#serve_args[@]} -gt 0 ] && [ "$mode" != serve ]; then
    echo "web.sh: --host and --port go with --serve" >&2
    exit 1
fi

./scripts/setup.sh web
export NODE_PATH=/usr/share/nodejs  # emscripten's tools load Debian's node modules
web/deps.sh build/web/deps
cmake --preset web >/dev/null
cmake --build --preset web

case "$mode" in
    serve) exec node web/serve.mjs build/web/site "${serve_args[@]}" ;;
    test)
        (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
        node --test --test-concurrency=1 tests/web/
        ;;
esac
