#!/usr/bin/env bash
# Checks of the Debian package, run by CTest:
#   check_package.sh build    BUILD_DIR PKG_DIR   pack the .deb and unpack it into PKG_DIR/root
#   check_package.sh CHECK    PKG_DIR [SOURCE_DIR]  one check of the unpacked package:
#     depends   the control file names the runtime packages the game links, and the font
#     installed the installed game plays the bundled level with no repository around, and
#               opens its window from the desktop entry (offscreen)
#     desktop   the desktop entry, the AppStream metadata and the icons
#     manual    `man sawline` shows the manual page
#     lintian   lintian reports no error
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

mode=$1
if [ "$mode" = build ]; then
    build=$2 pkg=$3
    rm -rf "$pkg"
    (cd "$build" && cpack -G DEB -B "$pkg" >"$pkg.log" 2>&1) || { cat "$pkg.log"; fail "cpack"; }
    debs=("$pkg"/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $pkg"
    dpkg -x "${debs[0]}" "$pkg/root"
    exit 0
fi

pkg=$2
deb=$(ls "$pkg"/*.deb)
root=$pkg/root
game=$root/usr/games/sawline
share=$root/usr/share

case "$mode" in
depends)
    depends=$(dpkg-deb --field "$deb" Depends)
    echo "Depends: $depends"
    for name in libc6 'libstdc\+\+6' libsdl2-2.0-0 'libbullet[0-9.]*' libsqlite3-0 libopengl0 \
        libgl1 libegl1 fonts-wqy-microhei; do
        grep -Eq "(^|, )$name( |,|$)" <<<"$depends" || fail "Depends does not name $name"
    done
    [ "$(dpkg-deb --field "$deb" Section)" = games ] || fail "the section is not games"
    ;;

installed)
    source_dir=$3
    [ -x "$game" ] || fail "no executable at usr/games/sawline"
    # Nothing of the repository is compiled in: the game finds its content beside itself.
    if grep -q --fixed-strings "$source_dir" "$game"; then
        fail "the executable holds the source path $source_dir"
    fi
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    run() { (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work" SDL_AUDIODRIVER=dummy "$@"); }
    summary=$(run "$game" run --headless --frames 3000 \
        --input "$share/sawline/scripts/level_full.jsonl") || fail "the headless run failed"
    python3 - "$summary" <<'EOF' || fail "the installed game did not win the bundled level"
import json, sys
s = json.loads(sys.argv[1])
events = [a["event"] for a in s["analytics"]]
assert s["gameState"] == "OnWin" and "levelCompleted" in events, (s["gameState"], events)
EOF
    run "$game" validate main | grep -q "^ok: " || fail "sawline validate main failed"
    # The desktop entry's command opens the window (drawn offscreen here).
    exec_line=$(sed -n 's/^Exec=//p' "$share/applications/sawline.desktop")
    [ -n "$exec_line" ] || fail "the desktop entry has no Exec"
    # shellcheck disable=SC2086  # the command line splits as the desktop would split it
    run env PATH="$root/usr/games:/usr/bin:/bin" SDL_VIDEODRIVER=offscreen \
        $exec_line --frames 30 --screenshot "$work/shot.png" || fail "the window did not open"
    [ -s "$work/shot.png" ] || fail "the window wrote no screenshot"
    ;;

desktop)
    desktop-file-validate "$share/applications/sawline.desktop" || fail "desktop-file-validate"
    appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml || fail "appstreamcli validate"
    grep -q '^Categories=Game;ActionGame;$' "$share/applications/sawline.desktop" ||
        fail "the categories are not Game;ActionGame;"
    [ -s "$share/icons/hicolor/scalable/apps/sawline.svg" ] || fail "no scalable icon"
    for size in 64 128 256; do
        icon=$share/icons/hicolor/${size}x${size}/apps/sawline.png
        [ -f "$icon" ] || fail "no ${size}x${size} icon"
        read -r w h < <(python3 -c '
import struct, sys
d = open(sys.argv[1], "rb").read(24)
assert d[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print(*struct.unpack(">II", d[16:24]))' "$icon")
        [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$icon is ${w}x${h}"
    done
    ;;

manual)
    page=$(MANPATH="$share/man" MANPAGER=cat MANWIDTH=100 man 6 sawline 2>/dev/null) ||
        fail "man sawline found no page"
    for text in "sawline - a runner-shooter" "sawline run:" "--headless" "sawline schema:" \
        "SAWLINE_CONTENT"; do
        grep -qF -- "$text" <<<"$page" || fail "the manual page lacks \"$text\""
    done
    ;;

lintian)
    # Tags of every level are listed; only errors fail.
    rc=0
    lintian --display-level ">=pedantic" --fail-on error "$deb" || rc=$?
    [ $rc -eq 0 ] || fail "lintian reports errors"
    ;;

*)
    fail "unknown check $mode"
    ;;
esac
