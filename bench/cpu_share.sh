#!/usr/bin/env bash
# The processor time of play against a bare repaint loop at the same period,
# on the X display already set up by run_bench.sh: the game on the one-word
# list "a" answered every half second, then the loop, or the other way round,
# for each round, at the default pace and at arcade, in both looks; with the
# calm look also the loop that repaints only a bar (bare_repaint's "bar"), the
# least any window can do that shows something new at every tick. Each
# share is the program's processor time plus the X server's over the time
# measured. Prints "cpu<TAB>pace<TAB>look<TAB>round<TAB>game<TAB>bare" lines,
# those of the calm look with "<TAB>bar" after them.
# With raw_put beside bare_repaint, the rounds of the game look at the
# default pace also measure it ("raw"): a window that only puts the bar's
# image through xcb, the floor under any toolkit.
# Each program measured also gives a "cpu_detail<TAB>pace<TAB>look<TAB>round
# <TAB>which<TAB>share<TAB>flushes a frame<TAB>context switches a second"
# line. Flushes are the Qt program's calls of QBackingStore::flush (counted
# by libflush_counter.so, preloaded; "-" for raw_put, which puts one image a
# tick), over the frames the span holds at the pace's period. Context
# switches are those of all the program's threads, the X server's left out.
# "cpu_load" lines give the load averages at the start and the end.
#   bench/cpu_share.sh GAME_DIR BARE_REPAINT XVFB_PID [ROUNDS [SECONDS]]
# DISPLAY and XDG_RUNTIME_DIR come from the caller.
set -euo pipefail

GAME=${1:?usage: $0 GAME_DIR BARE_REPAINT XVFB_PID [ROUNDS [SECONDS]]}
BARE=${2:?}
XVFB=${3:?}
ROUNDS=${4:-3}
SECONDS_MEASURED=${5:-12}
SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BENCH_BIN=$(cd "$(dirname "$BARE")" && pwd)
COUNTER=$BENCH_BIN/libflush_counter.so
RAW=$BENCH_BIN/raw_put
[ -f "$COUNTER" ] || { echo "cpu_share: $COUNTER is missing; build the benchmarks target" >&2; exit 1; }
[ -x "$RAW" ] || RAW=""
ELSEWHERE=$(mktemp -d "${TMPDIR:-/tmp}/uchikomi-cpu.XXXXXX")
# Both programs start with nothing of this desktop.
source "$SOURCE/tests/support/game_env.sh"
game_env "$ELSEWHERE/home"
PROGRAM_PID=""
PLAYER_PID=""
cleanup() {
    local pid
    for pid in "$PLAYER_PID" "$PROGRAM_PID"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$ELSEWHERE"
}
trap cleanup EXIT

# Nanoseconds on a processor of each thread of a process, one "tid ns" a line;
# a thread that ends while it is read is left out, as if it had ended before.
threads_time() {
    local task ns
    [ -d /proc/"$1"/task ] || { echo "cpu_share: process $1 is gone" >&2; exit 1; }
    for task in /proc/"$1"/task/*; do
        ns=$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null) || continue
        echo "${task##*/} $ns"
    done
}

# Context switches of each thread of a process, given up or forced, one
# "tid count" a line; a thread that ends while it is read is left out.
threads_switches() {
    local task count
    [ -d /proc/"$1"/task ] || { echo "cpu_share: process $1 is gone" >&2; exit 1; }
    for task in /proc/"$1"/task/*; do
        count=$(awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }' "$task/status" 2>/dev/null) ||
            continue
        echo "${task##*/} $count"
    done
}

# The paint passes counted so far by libflush_counter.so.
flushes() {
    od -An -t u8 -N 8 "$1" | tr -d ' '
}

# What the threads of two such lists spent in between; a thread that ended
# meanwhile counts for nothing, one that started counts from its start.
spent() {
    awk 'NR == FNR { before[$1] = $2; next } { total += ($1 in before) ? $2 - before[$1] : $2 } END { print total + 0 }' "$1" "$2"
}

# measure game|bare|bar|raw PACE LOOK: sets SHARE to the share of one
# processor, FLUSHES to the paint passes a frame ("-" for raw) and SWITCHES
# to the program's context switches a second.
# Run in this shell, so that the clean-up knows what it started.
measure() {
    local which=$1 pace=$2 look=$3 title period
    case "$pace" in normal) period=25 ;; arcade) period=10 ;; *) echo "no period for $pace" >&2; exit 1 ;; esac
    local count=$ELSEWHERE/flushes
    rm -f "$count"
    local counted=(LD_PRELOAD="$COUNTER" UCHIKOMI_FLUSH_COUNT="$count")
    if [ "$which" = game ]; then
        local args=()
        [ "$pace" = normal ] || args+=(--pace "$pace")
        [ "$look" = game ] || args+=(--calm)
        (cd "$ELSEWHERE" && exec "${GAME_ENV[@]}" "${counted[@]}" "$GAME/uchikomi" "${args[@]}") >/dev/null 2>&1 &
        title=Uchikomi
    elif [ "$which" = raw ]; then
        "${GAME_ENV[@]}" "$RAW" "$period" >/dev/null 2>&1 &
        title="raw put loop"
    else
        local mode=()
        [ "$which" = bare ] || mode=(bar)
        "${GAME_ENV[@]}" "${counted[@]}" "$BARE" "$period" "$GAME/cg/1.bmp" "${mode[@]}" >/dev/null 2>&1 &
        title="bare repaint loop"
    fi
    PROGRAM_PID=$!
    local wid
    wid=$(window_of "$title")
    [ -n "$wid" ] || { echo "cpu_share: no window for $which" >&2; exit 1; }
    # No window manager: the keyboard follows the pointer.
    xdotool mousemove --window "$wid" 250 490
    if [ "$which" = game ]; then
        xdotool key Return
        # A game that did not start would be measured idle.
        python3 "$SOURCE/tests/real_window/xwin.py" wait-word "$wid" 10 ||
            { echo "cpu_share: the game did not start at the $pace pace, $look look" >&2; exit 1; }
    fi
    # Both windows get the same keys, so that the X server has the same to do.
    (while kill -0 "$PROGRAM_PID" 2>/dev/null; do xdotool key --delay 0 a Return; sleep 0.5; done) >/dev/null 2>&1 &
    PLAYER_PID=$!
    sleep 2
    if [ "$which" != raw ] && [ ! -s "$count" ]; then
        echo "cpu_share: libflush_counter.so was not loaded into $which" >&2
        exit 1
    fi
    # Each count over a span of its own, from the middle of its reading at
    # the start to that at the end: the readings of the threads take time on
    # a busy machine, which the span of the processor time would leave out.
    local flushed=0 flushes_from flushes_to switches_from switches_to before
    before=$(date +%s%N)
    [ "$which" = raw ] || flushed=$(flushes "$count")
    flushes_from=$(((before + $(date +%s%N)) / 2))
    before=$(date +%s%N)
    threads_switches "$PROGRAM_PID" >"$ELSEWHERE/switches.0"
    switches_from=$(((before + $(date +%s%N)) / 2))
    threads_time "$PROGRAM_PID" >"$ELSEWHERE/program.0"
    threads_time "$XVFB" >"$ELSEWHERE/x.0"
    local started ended
    started=$(date +%s%N)
    sleep "$SECONDS_MEASURED"
    threads_time "$PROGRAM_PID" >"$ELSEWHERE/program.1"
    threads_time "$XVFB" >"$ELSEWHERE/x.1"
    ended=$(date +%s%N)
    before=$(date +%s%N)
    threads_switches "$PROGRAM_PID" >"$ELSEWHERE/switches.1"
    switches_to=$(((before + $(date +%s%N)) / 2))
    before=$(date +%s%N)
    [ "$which" = raw ] || flushed=$(($(flushes "$count") - flushed))
    flushes_to=$(((before + $(date +%s%N)) / 2))
    # A Qt window that showed anything flushed: none means Qt's flush was not the one counted.
    [ "$which" = raw ] || [ "$flushed" -gt 0 ] ||
        { echo "cpu_share: no flush counted for $which; was QBackingStore::flush interposed?" >&2; exit 1; }
    kill "$PLAYER_PID"
    wait "$PLAYER_PID" 2>/dev/null || true
    PLAYER_PID=""
    kill "$PROGRAM_PID"
    wait "$PROGRAM_PID" 2>/dev/null || true
    PROGRAM_PID=""
    local used
    used=$(($(spent "$ELSEWHERE/program.0" "$ELSEWHERE/program.1") + $(spent "$ELSEWHERE/x.0" "$ELSEWHERE/x.1")))
    echo "  $which $pace $look program $(spent "$ELSEWHERE/program.0" "$ELSEWHERE/program.1") x $(spent "$ELSEWHERE/x.0" "$ELSEWHERE/x.1") span $((ended - started))" >&2
    [ "$used" -gt 0 ] || { echo "cpu_share: no processor time measured for $which" >&2; exit 1; }
    SHARE=$(awk -v used="$used" -v span=$((ended - started)) 'BEGIN { printf "%.5f", used / span }')
    SWITCHES=$(awk -v n="$(spent "$ELSEWHERE/switches.0" "$ELSEWHERE/switches.1")" -v span=$((switches_to - switches_from)) \
        'BEGIN { printf "%.1f", n / span * 1e9 }')
    if [ "$which" = raw ]; then
        FLUSHES=-
    else
        # The frames the span holds at the pace's period.
        FLUSHES=$(awk -v n="$flushed" -v span=$((flushes_to - flushes_from)) -v period="$period" \
            'BEGIN { printf "%.3f", n / (span / (period * 1e6)) }')
    fi
}

printf 'cpu_setup\t%s\t%s\n' "$ROUNDS" "$SECONDS_MEASURED"
printf 'cpu_load\tstart\t%s\n' "$(cut -d' ' -f1-3 /proc/loadavg | tr ' ' '\t')"
for pace in normal arcade; do
    for look in game calm; do
        for round in $(seq "$ROUNDS"); do
            # Taken in turns, so that a busy moment of the machine falls on each.
            order=(game bare)
            [ "$look" = game ] || order+=(bar)
            [ -z "$RAW" ] || [ "$look" != game ] || [ "$pace" != normal ] || order+=(raw)
            shift_by=$(((round - 1) % ${#order[@]}))
            order=("${order[@]:shift_by}" "${order[@]:0:shift_by}")
            declare -A share=()
            for which in "${order[@]}"; do
                measure "$which" "$pace" "$look"
                share[$which]=$SHARE
                printf 'cpu_detail\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$pace" "$look" "$round" "$which" "$SHARE" \
                    "$FLUSHES" "$SWITCHES"
            done
            printf 'cpu\t%s\t%s\t%s\t%s\t%s%s\n' "$pace" "$look" "$round" "${share[game]}" "${share[bare]}" \
                "${share[bar]:+	${share[bar]}}"
            unset share
        done
    done
done
printf 'cpu_load\tend\t%s\n' "$(cut -d' ' -f1-3 /proc/loadavg | tr ' ' '\t')"
