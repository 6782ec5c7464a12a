#!/usr/bin/env bash
# Frame rate of the window game at 720x1280 under Xvfb with Mesa's software renderer, for the
# bundled level (the start tap, fire held, a swipe) and the stress scene (500 cubes, 50 saws
# with trails). Each runs paced (the game's 60 frames per second) and uncapped (no limiter, to
# show the headroom), printing one JSON line of `sawline run --stats` figures.
#
#   scripts/render_bench.sh [FRAMES]        (default 600; SAWLINE_BUILD=build/dir to choose)
set -euo pipefail
cd "$(dirname "$0")/.."

frames="${1:-600}"
build="${SAWLINE_BUILD:-build/default}"
if [ ! -x "$build/src/sawline" ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default --target sawline
fi
if ! command -v xvfb-run >/dev/null; then
    echo "render_bench: xvfb-run is missing (scripts/setup.sh installs xvfb)" >&2
    exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
run() {
    local label="$1"
    shift
    local out
    out="$(xvfb-run -a -s "-screen 0 1080x1920x24" env SDL_AUDIODRIVER=dummy \
        "$build/src/sawline" run --window --size 720x1280 --store "$work/progress.db" \
        --frames "$frames" --stats "$@")"
    echo "$label $out"
}
run level --input content/scripts/window_demo.jsonl
run level-uncapped --input content/scripts/window_demo.jsonl --uncapped
run stress --scene stress
run stress-uncapped --scene stress --uncapped
