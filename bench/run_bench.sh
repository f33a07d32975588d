#!/usr/bin/env bash
# Runs every benchmark against the release build in BUILD, prints the table
# and writes it to bench/RESULTS.md.
#   bench/run_bench.sh BUILD
# Every figure with a goal is a ratio of two things measured in this run.
# BENCH_ONLY=cpu runs only the processor time of play (bench/cpu_share.sh)
# and prints its figures and table, leaving RESULTS.md as it is.
set -euo pipefail

BUILD=$(cd "${1:?usage: $0 <build dir>}" && pwd)
SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BIN=$BUILD/bench
DIST=$BUILD/dist
ONLY=${BENCH_ONLY:-}
case "$ONLY" in "" | cpu) ;; *) echo "run_bench: BENCH_ONLY is cpu or nothing, not $ONLY" >&2; exit 1 ;; esac
for program in bench_frame bench_screen bench_answers bench_picker bench_romaji bare_window bare_repaint first_paint raw_put; do
    [ -x "$BIN/$program" ] || { echo "run_bench: $BIN/$program is missing; build the benchmarks target" >&2; exit 1; }
done
[ -f "$BIN/libflush_counter.so" ] || { echo "run_bench: $BIN/libflush_counter.so is missing; build the benchmarks target" >&2; exit 1; }
tools=(Xvfb xdotool python3)
[ "${BENCH_CALLGRIND:-1}" = 1 ] && [ -z "$ONLY" ] && tools+=(valgrind)
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "run_bench: $tool is missing (scripts/install-deps bench)" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/uchikomi-bench.XXXXXX")
PIDS=()
cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
FIG=$WORK/figures.txt
: >"$FIG"
say() { echo "[bench $(date +%T)] $*" >&2; }

# ---------------------------------------------------------------- offscreen
if [ -z "$ONLY" ]; then
# No session bus named: D-Bus would start one where dbus-launch is installed.
export DBUS_SESSION_BUS_ADDRESS=disabled:
say "frame tick on the offscreen surface"
"$BIN/bench_frame" >>"$FIG" 2>"$WORK/frame.log" || { cat "$FIG" "$WORK/frame.log" >&2; exit 1; }
if [ "${BENCH_CALLGRIND:-1}" = 1 ]; then
    say "instructions per frame under callgrind, both looks (about 2 minutes)"
    "$SRC/bench/instructions_per_tick.sh" "$BIN/bench_frame" >>"$FIG"
    LOOK=calm "$SRC/bench/instructions_per_tick.sh" "$BIN/bench_frame" >>"$FIG"
fi
say "answers kept in play"
"$BIN/bench_answers" >>"$FIG" 2>"$WORK/answers.log" || { cat "$WORK/answers.log" >&2; exit 1; }
say "word picker"
"$BIN/bench_picker" "$DIST/dat/name.dat" >>"$FIG"
say "romaji converter"
"$BIN/bench_romaji" "$DIST/words/japanese.txt" >>"$FIG" 2>"$WORK/romaji.log" || { cat "$WORK/romaji.log" >&2; exit 1; }
fi

# ---------------------------------------------------------------- Xvfb
# -br: an unpainted window is plain black, which first_paint relies on.
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset -br 9>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
PIDS+=("$XVFB_PID")
for _ in $(seq 100); do
    grep -q '^[0-9][0-9]*$' "$WORK/display" 2>/dev/null && break
    sleep 0.1
done
grep -q '^[0-9][0-9]*$' "$WORK/display" || { echo "run_bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$WORK/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$WORK/runtime"
unset WAYLAND_DISPLAY
# The game and the Qt programs measured beside it start with nothing of this desktop.
source "$SRC/tests/support/game_env.sh"
game_env "$WORK/home"

# The game in a folder of its own, on a word list of one word.
GAME=$WORK/game
mkdir -p "$GAME" "$WORK/elsewhere"
cp -R "$DIST/." "$GAME/"
: >"$GAME/dat/my.dat"
printf 'a\r\n' >"$GAME/dat/name.dat"

# The scripted player: until the file $1 exists or $2 seconds have passed,
# right and wrong answers by turns every half second for the first 11
# seconds (the count stays below 10), then only right ones every quarter.
play() {
    local stop=$1 seconds=$2 started=$SECONDS turn=0
    while [ ! -e "$stop" ] && [ $((SECONDS - started)) -lt "$seconds" ]; do
        if [ $((SECONDS - started)) -lt 11 ]; then
            if [ $((turn % 2)) -eq 0 ]; then xdotool key --delay 0 a Return; else xdotool key --delay 0 b Return; fi
            sleep 0.5
        else
            xdotool key --delay 0 a Return
            sleep 0.25
        fi
        turn=$((turn + 1))
    done
}

if [ -z "$ONLY" ]; then
say "start-up against a bare window"
for round in 1 2 3 4 5; do
    # The title picture fills the field above the edit box.
    echo "startup_game	$(cd "$WORK/elsewhere" && "${GAME_ENV[@]}" "$BIN/first_paint" 0 0 500 300 "$GAME/uchikomi")" >>"$FIG"
    echo "startup_bare	$("${GAME_ENV[@]}" "$BIN/first_paint" 0 0 502 502 "$BIN/bare_window")" >>"$FIG"
done

say "frame rate on screen with a scripted player (about 30 s)"
: >"$WORK/screen.txt"
(cd "$WORK/elsewhere" && exec "${GAME_ENV[@]}" "$BIN/bench_screen") >"$WORK/screen.txt" 2>"$WORK/screen.log" &
SCREEN_PID=$!
PIDS+=("$SCREEN_PID")
for _ in $(seq 200); do
    grep -q '^ready' "$WORK/screen.txt" && break
    kill -0 "$SCREEN_PID" 2>/dev/null || break
    sleep 0.1
done
WID=$(window_of Uchikomi)
[ -n "$WID" ] || { echo "run_bench: no game window" >&2; cat "$WORK/screen.log" >&2; exit 1; }
# No window manager: the keyboard follows the pointer.
xdotool mousemove --window "$WID" 250 490
xdotool key Return
(while kill -0 "$SCREEN_PID" 2>/dev/null; do sleep 0.2; done; touch "$WORK/screen.done") &
PIDS+=($!)
play "$WORK/screen.done" 80
wait "$SCREEN_PID" || { echo "run_bench: bench_screen failed" >&2; cat "$WORK/screen.txt" "$WORK/screen.log" >&2; exit 1; }
grep -v '^ready' "$WORK/screen.txt" >>"$FIG"

rss_of() { sed -n "s/^$2:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$1/status"; }

say "memory over a 60 s game against a bare window"
"${GAME_ENV[@]}" "$BIN/bare_window" >/dev/null 2>&1 &
BARE_PID=$!
PIDS+=("$BARE_PID")
window_of "bare window" >/dev/null
sleep 5
echo "memory_bare	$(rss_of "$BARE_PID" VmHWM)" >>"$FIG"
kill "$BARE_PID"
wait "$BARE_PID" 2>/dev/null || true

(cd "$WORK/elsewhere" && exec "${GAME_ENV[@]}" "$GAME/uchikomi" --pace arcade) >"$WORK/game.log" 2>&1 &
GAME_PID=$!
PIDS+=("$GAME_PID")
WID=$(window_of Uchikomi)
[ -n "$WID" ] || { echo "run_bench: the game showed no window" >&2; exit 1; }
xdotool mousemove --window "$WID" 250 490
xdotool key Return
(
    # Resident memory each second of the game.
    for second in $(seq 1 60); do
        sleep 1
        echo "memory_rss	$second	$(rss_of "$GAME_PID" VmRSS)"
    done >"$WORK/rss.txt"
    echo "memory_game	$(rss_of "$GAME_PID" VmHWM)" >>"$WORK/rss.txt"
    touch "$WORK/game.done"
) &
SAMPLER_PID=$!
PIDS+=("$SAMPLER_PID")
play "$WORK/game.done" 70
wait "$SAMPLER_PID"
cat "$WORK/rss.txt" >>"$FIG"
kill "$GAME_PID"
wait "$GAME_PID" 2>/dev/null || true

say "each pace on screen: how long a word stays on offer (about a minute)"
# Nobody answers: a word is on offer for 69 frames and "MISS" takes 9 more,
# so new words come every 78 frames.
for pace in easy normal hard arcade; do
    (cd "$WORK/elsewhere" && exec "${GAME_ENV[@]}" "$GAME/uchikomi" --pace "$pace") >"$WORK/game.log" 2>&1 &
    GAME_PID=$!
    PIDS+=("$GAME_PID")
    WID=$(window_of "Uchikomi")
    [ -n "$WID" ] || { echo "run_bench: no game window at the $pace pace" >&2; exit 1; }
    xdotool mousemove --window "$WID" 250 490
    xdotool key Return
    echo "pace	$pace	$(python3 "$SRC/tests/real_window/xwin.py" word-starts "$WID" 7 60)" >>"$FIG"
    kill "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null || true
done

fi

say "processor time of play against a bare repaint loop (about 3 minutes)"
"$SRC/bench/cpu_share.sh" "$GAME" "$BIN/bare_repaint" "$XVFB_PID" >>"$FIG" 2>"$WORK/cpu.log" || { cat "$WORK/cpu.log" >&2; exit 1; }

if [ -n "$ONLY" ]; then
    cat "$FIG"
    echo
    python3 "$SRC/bench/report.py" --cpu "$FIG"
    exit 0
fi
python3 "$SRC/bench/report.py" "$FIG" "$SRC/bench/RESULTS.md" "$SRC/bench/instructions_before.tsv"

say "uchikomi-progress on long histories (about half a minute)"
"$SRC/bench/progress_bench.sh" "$BUILD" | tee -a "$SRC/bench/RESULTS.md"
