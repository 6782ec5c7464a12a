#!/usr/bin/env bash
# Pictures of the game for the README: the first level at its moments (the start screen, mid-run
# firing, the finish and the win panel), the third level at its station, the settings open and a
# lost run, drawn at 450x800 by the window game under SDL's offscreen driver (no display needed)
# from scripted input at a fixed game time per frame, so the same pictures come out on any
# machine.
#
#   scripts/gallery.sh [OUT_DIR]        (default docs/gallery; SAWLINE_BUILD=build/dir to choose)
set -euo pipefail
cd "$(dirname "$0")/.."

out="${1:-docs/gallery}"
build="${SAWLINE_BUILD:-build/default}"
if [ ! -x "$build/src/sawline" ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default --target sawline
fi
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shoot LEVEL SCRIPT DT NAME:FRAME...: one run of that level, a picture at each frame, named
# NAME.png.
shoot() {
    local level="$1" script="$2" dt="$3"
    shift 3
    local frames=() last=0
    for shot in "$@"; do
        frames+=("${shot#*:}")
        [ "${shot#*:}" -gt "$last" ] && last="${shot#*:}"
    done
    rm -f "$work"/progress.db*
    "$build/src/sawline" run --headless --store "$work/progress.db" --level "$level" --frames 0 \
        >/dev/null
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/src/sawline" run --window --uncapped \
        --size 450x800 --store "$work/progress.db" --input "$script" --dt "$dt" \
        --frames "$last" --screenshot "$work/shot.png" --screenshot-frame "${frames[@]}"
    for shot in "$@"; do
        local file="$work/shot-${shot#*:}.png"
        [ "$#" -eq 1 ] && file="$work/shot.png"  # one frame keeps the name as given
        mv "$file" "$out/${shot%%:*}.png"
    done
}

hold=content/scripts/level_hold.jsonl
shoot 1 "$hold" 0.05 start:3 firing:106 finish:450 win:490
shoot 3 "$hold" 0.05 station:444
shoot 1 content/scripts/gallery_extras.jsonl 0.0166667 settings:60 lose:400
ls "$out"
