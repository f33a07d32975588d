#!/usr/bin/env bash
# uchikomi-progress on histories of 1, 1 000, 10 000 and 100 000 games made by
# make_history: the time of --save (no display), five runs each, and its
# growth; then, under Xvfb, the time to the first painted window on one game
# and on 100 000. Prints a section of RESULTS.md in Markdown.
#   bench/progress_bench.sh BUILD
set -euo pipefail

BUILD=$(cd "${1:?usage: $0 <build dir>}" && pwd)
SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
for program in bench/make_history bench/first_paint dist/uchikomi-progress; do
    [ -x "$BUILD/$program" ] || { echo "progress_bench: $BUILD/$program is missing; build the benchmarks target" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "progress_bench: Xvfb is missing (scripts/install-deps)" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/uchikomi-progress-bench.XXXXXX")
XVFB_PID=""
cleanup() {
    [ -z "$XVFB_PID" ] || { kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; }
    rm -rf "$WORK"
}
trap cleanup EXIT
say() { echo "[progress bench $(date +%T)] $*" >&2; }

sizes=(1 1000 10000 100000)
for n in "${sizes[@]}"; do
    mkdir -p "$WORK/$n/dat"
    cp "$BUILD/dist/uchikomi-progress" "$WORK/$n/"
    "$BUILD/bench/make_history" "$n" "$WORK/$n/dat/history.csv"
done

# median MILLISECONDS...
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A save
for n in "${sizes[@]}"; do
    say "--save on $n games"
    runs=()
    for _ in 1 2 3 4 5; do
        start=${EPOCHREALTIME/[.,]/}
        env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK" \
            "$WORK/$n/uchikomi-progress" --save "$WORK/chart.png" --pace normal >/dev/null
        runs+=($(( (${EPOCHREALTIME/[.,]/} - start) / 1000 )))
    done
    save[$n]=$(median "${runs[@]}")
done

say "first painted window under Xvfb"
# -br: an unpainted window is plain black, which first_paint relies on.
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset -br 9>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do
    grep -q '^[0-9][0-9]*$' "$WORK/display" 2>/dev/null && break
    sleep 0.1
done
grep -q '^[0-9][0-9]*$' "$WORK/display" || { echo "progress_bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$WORK/display")" XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$WORK/runtime"
source "$SRC/tests/support/game_env.sh"
game_env "$WORK/home"
declare -A paint
for n in 1 100000; do
    runs=()
    for _ in 1 2 3 4 5; do
        # The upper chart's plot area.
        runs+=($(( $("${GAME_ENV[@]}" "$BUILD/bench/first_paint" 150 200 800 400 "$WORK/$n/uchikomi-progress") / 1000 )))
    done
    paint[$n]=$(median "${runs[@]}")
done

echo "## 10. uchikomi-progress on long histories"
echo
echo "\`--save\` of the normal pace's chart (PNG, 1000×800, no display), median of five runs; the histories"
echo "are made by \`bench/make_history\`. \"Beyond one game\" takes away the run on a one-game history: starting"
echo "the program and drawing. Reading grows with the games; a chart draws at most 1 000 points a series,"
echo "so ten times the games cost at most about ten times as much beyond one game (linear), less while the"
echo "drawing still grows towards its cap."
echo
echo "| Games | --save, ms | beyond one game, ms | growth against 10× fewer games |"
echo "|---:|---:|---:|---:|"
previous=""
for n in "${sizes[@]}"; do
    beyond=$(awk -v a="${save[$n]}" -v b="${save[1]}" 'BEGIN { print a - b }')
    growth="–"
    if [ -n "$previous" ] && [ "$n" != 1000 ]; then
        growth=$(awk -v a="$beyond" -v b="$previous" 'BEGIN { printf "%.1f×", (b > 0 ? a / b : 0) }')
    fi
    [ "$n" = 1 ] || previous=$beyond
    echo "| $n | ${save[$n]} | $beyond | $growth |"
done
echo
echo "Process start to the first painted window (Xvfb): one game ${paint[1]} ms, 100 000 games ${paint[100000]} ms (median of five)."
