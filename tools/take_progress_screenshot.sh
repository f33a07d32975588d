#!/usr/bin/env bash
# Takes the README's picture of uchikomi-progress: the window on the games
# the typist test plays (tests/test_typist.cpp, whole games by a typist who
# improves), at the normal pace, on an Xvfb display of its own. Beside it,
# the same games' chart as --save writes it.
#
# Usage: tools/take_progress_screenshot.sh [BUILD] [OUT]
#   BUILD  the build folder, with dist/ and tests/uchikomi_form_tests (default build)
#   OUT    where progress.png and progress-chart.png go (default docs/screenshots)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
out=${2:-$root/docs/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps" >&2; exit 1; }
done
[ -x "$build/dist/uchikomi-progress" ] || { echo "no uchikomi-progress in $build/dist: run make build" >&2; exit 1; }
[ -x "$build/tests/uchikomi_form_tests" ] ||
    { echo "no $build/tests/uchikomi_form_tests: build the uchikomi_form_tests target" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/uchikomi-progress-shot.XXXXXX")
xvfb_pid=""
progress_pid=""
cleanup() {
    local pid
    for pid in "$progress_pid" "$xvfb_pid"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/progress/dat" "$work/elsewhere" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/dist/uchikomi-progress" "$work/progress/"
echo "playing the typist's games (some seconds)"
UCHIKOMI_TYPIST_HISTORY="$work/progress/dat/history.csv" QT_QPA_PLATFORM=offscreen \
    DBUS_SESSION_BUS_ADDRESS=disabled: XDG_RUNTIME_DIR="$work/runtime" \
    "$build/tests/uchikomi_form_tests" test_typist anImprovingTypistsGamesGoToTheHistory >"$work/typist.log" 2>&1 ||
    { cat "$work/typist.log" >&2; exit 1; }

Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset \
    9>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
    sleep 0.1
done
grep -q '^[0-9][0-9]*$' "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY XDG_RUNTIME_DIR="$work/runtime"
unset WAYLAND_DISPLAY
source "$root/tests/support/game_env.sh"
game_env "$work/home"

(cd "$work/elsewhere" && exec "${GAME_ENV[@]}" "$work/progress/uchikomi-progress" --pace normal) \
    >"$work/progress.log" 2>&1 &
progress_pid=$!
wid=""
for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name '成績' 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || { echo "uchikomi-progress showed no window" >&2; cat "$work/progress.log" >&2; exit 1; }
sleep 1.5

# Without dates in the file, an unchanged picture gives the same bytes.
import -window "$wid" +set date:create +set date:modify -define png:exclude-chunks=date,time "$out/progress.png"
(cd "$work/elsewhere" && "${GAME_ENV[@]}" "$work/progress/uchikomi-progress" --pace normal \
    --save "$out/progress-chart.png")
echo "wrote $out/progress.png and $out/progress-chart.png"
