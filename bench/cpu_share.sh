#!/usr/bin/env bash
# The processor time of play against a bare repaint loop at the same period:
# the game on the one-word list "a" answered every half second, side by side
# with the loop, both running at once over the same span, each on an X server
# of its own, so that what the machine does meanwhile falls on both alike; at
# the default pace and at arcade, in both looks; with the calm look also the
# loop that repaints only a bar (bare_repaint's "bar"), the least any window
# can do that shows something new at every tick. Each share is the program's
# processor time plus its X server's over the time measured. Prints
# "cpu<TAB>pace<TAB>look<TAB>round<TAB>game<TAB>bare" lines, those of the
# calm look with "<TAB>bar" after them.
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
# DISPLAY (the game's, served by XVFB_PID) and XDG_RUNTIME_DIR come from the
# caller; the others' X servers are started here.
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
# By program: its process, its key player, its X display and that server.
declare -A PROGRAM_PID=() PLAYER_PID=() DISPLAY_OF=() XVFB_OF=()
SERVERS=()
stop() {
    local pid
    for pid in "$@"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
cleanup() {
    stop "${PLAYER_PID[@]}" "${PROGRAM_PID[@]}" "${SERVERS[@]}"
    rm -rf "$ELSEWHERE"
}
trap cleanup EXIT

DISPLAY_OF[game]=$DISPLAY
XVFB_OF[game]=$XVFB
for which in bare bar raw; do
    Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset -br 9>"$ELSEWHERE/display-$which" \
        >"$ELSEWHERE/xvfb-$which.log" 2>&1 &
    XVFB_OF[$which]=$!
    SERVERS+=("$!")
done
for which in bare bar raw; do
    for _ in $(seq 100); do
        grep -q '^[0-9][0-9]*$' "$ELSEWHERE/display-$which" 2>/dev/null && break
        sleep 0.1
    done
    grep -q '^[0-9][0-9]*$' "$ELSEWHERE/display-$which" ||
        { echo "cpu_share: Xvfb for $which did not start: $(cat "$ELSEWHERE/xvfb-$which.log")" >&2; exit 1; }
    DISPLAY_OF[$which]=":$(head -n 1 "$ELSEWHERE/display-$which")"
done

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

# launch game|bare|bar|raw PACE LOOK: starts the program on its own display,
# and its player, who sends the same keys to each program: "a" and Return
# every half second. Run in this shell, so that the clean-up knows what it
# started.
launch() {
    local which=$1 pace=$2 look=$3 title period
    period=$(period_of "$pace")
    local count=$ELSEWHERE/flushes-$which
    rm -f "$count"
    local counted=(LD_PRELOAD="$COUNTER" UCHIKOMI_FLUSH_COUNT="$count")
    local env=("${GAME_ENV[@]}" DISPLAY="${DISPLAY_OF[$which]}")
    if [ "$which" = game ]; then
        local args=()
        [ "$pace" = normal ] || args+=(--pace "$pace")
        [ "$look" = game ] || args+=(--calm)
        (cd "$ELSEWHERE" && exec "${env[@]}" "${counted[@]}" "$GAME/uchikomi" "${args[@]}") >/dev/null 2>&1 &
        title=Uchikomi
    elif [ "$which" = raw ]; then
        "${env[@]}" "$RAW" "$period" >/dev/null 2>&1 &
        title="raw put loop"
    else
        local mode=()
        [ "$which" = bare ] || mode=(bar)
        "${env[@]}" "${counted[@]}" "$BARE" "$period" "$GAME/cg/1.bmp" "${mode[@]}" >/dev/null 2>&1 &
        title="bare repaint loop"
    fi
    PROGRAM_PID[$which]=$!
    local wid
    wid=$(DISPLAY=${DISPLAY_OF[$which]} window_of "$title")
    [ -n "$wid" ] || { echo "cpu_share: no window for $which" >&2; exit 1; }
    # No window manager: the keyboard follows the pointer.
    DISPLAY=${DISPLAY_OF[$which]} xdotool mousemove --window "$wid" 250 490
    if [ "$which" = game ]; then
        xdotool key Return
        # A game that did not start would be measured idle.
        python3 "$SOURCE/tests/real_window/xwin.py" wait-word "$wid" 10 ||
            { echo "cpu_share: the game did not start at the $pace pace, $look look" >&2; exit 1; }
    fi
    (
        export DISPLAY=${DISPLAY_OF[$which]}
        while kill -0 "${PROGRAM_PID[$which]}" 2>/dev/null; do xdotool key --delay 0 a Return; sleep 0.5; done
    ) >/dev/null 2>&1 &
    PLAYER_PID[$which]=$!
}

period_of() {
    case "$1" in normal) echo 25 ;; arcade) echo 10 ;; *) echo "no period for $1" >&2; exit 1 ;; esac
}

# read_counts WHICH STEP: keeps the program's and its X server's thread times,
# its switches and its flushes at this moment, each with the middle of its
# reading in nanoseconds: the readings take time on a busy machine, which a
# span would otherwise leave out.
read_counts() {
    local which=$1 step=$2 dir=$ELSEWHERE/$1 before
    mkdir -p "$dir"
    before=$(date +%s%N)
    if [ "$which" = raw ]; then echo 0 >"$dir/flushes.$step"; else flushes "$ELSEWHERE/flushes-$which" >"$dir/flushes.$step"; fi
    threads_switches "${PROGRAM_PID[$which]}" >"$dir/switches.$step"
    echo $(((before + $(date +%s%N)) / 2)) >"$dir/counted.$step"
    before=$(date +%s%N)
    threads_time "${PROGRAM_PID[$which]}" >"$dir/program.$step"
    threads_time "${XVFB_OF[$which]}" >"$dir/x.$step"
    echo $(((before + $(date +%s%N)) / 2)) >"$dir/timed.$step"
}

# measure PACE LOOK WHICH...: runs the programs at once over one span, then
# sets SHARE, FLUSHES and SWITCHES, by program: the share of one processor,
# the paint passes a frame ("-" for raw) and the context switches a second.
declare -A SHARE=() FLUSHES=() SWITCHES=()
measure() {
    local pace=$1 look=$2 which
    shift 2
    for which in "$@"; do
        launch "$which" "$pace" "$look"
    done
    sleep 2
    for which in "$@"; do
        if [ "$which" != raw ] && [ ! -s "$ELSEWHERE/flushes-$which" ]; then
            echo "cpu_share: libflush_counter.so was not loaded into $which" >&2
            exit 1
        fi
        read_counts "$which" 0
    done
    sleep "$SECONDS_MEASURED"
    for which in "$@"; do
        read_counts "$which" 1
    done
    for which in "$@"; do
        stop "${PLAYER_PID[$which]}" "${PROGRAM_PID[$which]}"
        unset "PLAYER_PID[$which]" "PROGRAM_PID[$which]"
    done
    local period dir program x used flushed
    period=$(period_of "$pace")
    for which in "$@"; do
        dir=$ELSEWHERE/$which
        program=$(spent "$dir/program.0" "$dir/program.1")
        x=$(spent "$dir/x.0" "$dir/x.1")
        used=$((program + x))
        echo "  $which $pace $look program $program x $x" >&2
        [ "$used" -gt 0 ] || { echo "cpu_share: no processor time measured for $which" >&2; exit 1; }
        SHARE[$which]=$(awk -v used="$used" -v span=$(($(cat "$dir/timed.1") - $(cat "$dir/timed.0"))) \
            'BEGIN { printf "%.5f", used / span }')
        SWITCHES[$which]=$(awk -v n="$(spent "$dir/switches.0" "$dir/switches.1")" \
            -v span=$(($(cat "$dir/counted.1") - $(cat "$dir/counted.0"))) 'BEGIN { printf "%.1f", n / span * 1e9 }')
        if [ "$which" = raw ]; then
            FLUSHES[$which]=-
            continue
        fi
        flushed=$(($(cat "$dir/flushes.1") - $(cat "$dir/flushes.0")))
        # A Qt window that showed anything flushed: none means Qt's flush was not the one counted.
        [ "$flushed" -gt 0 ] ||
            { echo "cpu_share: no flush counted for $which; was QBackingStore::flush interposed?" >&2; exit 1; }
        # The frames the span holds at the pace's period.
        FLUSHES[$which]=$(awk -v n="$flushed" -v span=$(($(cat "$dir/counted.1") - $(cat "$dir/counted.0"))) \
            -v period="$period" 'BEGIN { printf "%.3f", n / (span / (period * 1e6)) }')
    done
}

printf 'cpu_setup\t%s\t%s\n' "$ROUNDS" "$SECONDS_MEASURED"
printf 'cpu_load\tstart\t%s\n' "$(cut -d' ' -f1-3 /proc/loadavg | tr ' ' '\t')"
for pace in normal arcade; do
    for look in game calm; do
        for round in $(seq "$ROUNDS"); do
            programs=(game bare)
            [ "$look" = game ] || programs+=(bar)
            [ -z "$RAW" ] || [ "$look" != game ] || [ "$pace" != normal ] || programs+=(raw)
            measure "$pace" "$look" "${programs[@]}"
            for which in "${programs[@]}"; do
                printf 'cpu_detail\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$pace" "$look" "$round" "$which" \
                    "${SHARE[$which]}" "${FLUSHES[$which]}" "${SWITCHES[$which]}"
            done
            bar=""
            [ "$look" = game ] || bar=$'\t'${SHARE[bar]}
            printf 'cpu\t%s\t%s\t%s\t%s\t%s%s\n' "$pace" "$look" "$round" "${SHARE[game]}" "${SHARE[bare]}" "$bar"
        done
    done
done
printf 'cpu_load\tend\t%s\n' "$(cut -d' ' -f1-3 /proc/loadavg | tr ' ' '\t')"
