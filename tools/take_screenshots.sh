#!/usr/bin/env bash
# Takes the README's pictures: the title screen and a moment of play, with a
# word on offer and its first letters typed. The built game runs from a copy
# of its folder on an Xvfb display of its own, with one word to draw.
#
# Usage: tools/take_screenshots.sh [DIST] [OUT]
#   DIST  the built game's folder (default build/dist)
#   OUT   where title.png and play.png go (default docs/screenshots)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(realpath "${1:-$root/build/dist}")
out=${2:-$root/docs/screenshots}
xwin="$root/tests/real_window/xwin.py"
word=piano
typed=(p i a) # the first letters of the word, as key names

for tool in Xvfb xdotool import convert python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps" >&2; exit 1; }
done
[ -x "$dist/uchikomi" ] || { echo "no game in $dist: run make build" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/uchikomi-shots.XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
    local pid
    for pid in "$game_pid" "$xvfb_pid"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/game" "$work/elsewhere" "$work/runtime"
chmod 700 "$work/runtime"
cp -R "$dist/." "$work/game/"
# A first start: no records yet, and one word so the letters typed match it.
: >"$work/game/dat/my.dat"
printf '%s\r\n' "$word" >"$work/game/dat/name.dat"

Xvfb -displayfd 9 -screen 0 800x600x24 -nolisten tcp -noreset \
    9>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
    sleep 0.1
done
grep -q '^[0-9][0-9]*$' "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
unset WAYLAND_DISPLAY
# Nothing of this desktop reaches the game: no session bus, no settings.
source "$root/tests/support/game_env.sh"
game_env "$work/home"

(cd "$work/elsewhere" && exec "${GAME_ENV[@]}" "$work/game/uchikomi") >"$work/game.log" 2>&1 &
game_pid=$!
wid=""
for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name Uchikomi 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || { echo "the game showed no window" >&2; cat "$work/game.log" >&2; exit 1; }
# No window manager: the keyboard follows the pointer.
xdotool mousemove --window "$wid" 250 490

# Without dates in the file, an unchanged picture gives the same bytes.
shoot() {
    import -window "$wid" +set date:create +set date:modify \
        -define png:exclude-chunks=date,time "$1"
}

# Letters in the edit box: pixels other than its navy.
typed_pixels() {
    convert "$1" -crop 160x30+176+318 +repage -fill black -opaque 'rgb(0,0,128)' \
        -fill white +opaque black -format '%[fx:round(mean*w*h)]' info:
}

mkdir -p "$out"
sleep 1.5
shoot "$work/title.png"

xdotool key Return
taken=""
for attempt in 1 2 3 4 5; do
    # Type as soon as a word comes, while its time bar is still long.
    if python3 "$xwin" wait-word "$wid" 5; then
        xdotool key --delay 30 "${typed[@]}"
        sleep 0.05
        shoot "$work/play.png"
        if [ "$(typed_pixels "$work/play.png")" -gt 20 ]; then
            taken=1
            break
        fi
    fi
    echo "attempt $attempt missed the word; again" >&2
done
[ -n "$taken" ] || { echo "no picture of play with letters typed" >&2; exit 1; }

cp "$work/title.png" "$out/title.png"
cp "$work/play.png" "$out/play.png"
echo "wrote $out/title.png and $out/play.png"
