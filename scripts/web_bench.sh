#!/usr/bin/env bash
# The browser build's figures in headless Chromium with a phone's viewport (390x844, software
# WebGL): the first download (compressed, as served), the time from loading the page to the
# start screen (first visit and from the service worker's cache), and the bundled level's frame
# rate at the page's pixel-ratio cap and at 1. Prints one JSON report (tests/web/bench.mjs).
#
#   scripts/web_bench.sh [FRAMES] [RUNS]      (defaults 600 and 3; builds the site if missing)
set -euo pipefail
cd "$(dirname "$0")/.."

[ -f build/web/site/index.html ] || ./scripts/web.sh
[ -d tests/web/node_modules/playwright-core ] ||
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
node tests/web/bench.mjs "$@"
