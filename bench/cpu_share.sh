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
#   bench/cpu_share.sh GAME_DIR BARE_REPAINT XVFB_PID [ROUNDS [SECONDS]]
# DISPLAY and XDG_RUNTIME_DIR come from the caller.
set -euo pipefail

GAME=${1:?usage: $0 GAME_DIR BARE_REPAINT XVFB_PID [ROUNDS [SECONDS]]}
BARE=${2:?}
XVFB=${3:?}
ROUNDS=${4:-3}
SECONDS_MEASURED=${5:-12}
SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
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

# What the threads of two such lists spent in between; a thread that ended
# meanwhile counts for nothing, one that started counts from its start.
spent() {
    awk 'NR == FNR { before[$1] = $2; next } { total += ($1 in before) ? $2 - before[$1] : $2 } END { print total + 0 }' "$1" "$2"
}

# measure game|bare|bar PACE LOOK: sets SHARE to the share of one processor.
# Run in this shell, so that the clean-up knows what it started.
measure() {
    local which=$1 pace=$2 look=$3 title period
    if [ "$which" = game ]; then
        local args=()
        [ "$pace" = normal ] || args+=(--pace "$pace")
        [ "$look" = game ] || args+=(--calm)
        (cd "$ELSEWHERE" && exec "${GAME_ENV[@]}" "$GAME/uchikomi" "${args[@]}") >/dev/null 2>&1 &
        title=Uchikomi
    else
        case "$pace" in normal) period=25 ;; arcade) period=10 ;; *) echo "no period for $pace" >&2; exit 1 ;; esac
        local mode=()
        [ "$which" = bare ] || mode=(bar)
        "${GAME_ENV[@]}" "$BARE" "$period" "$GAME/cg/1.bmp" "${mode[@]}" >/dev/null 2>&1 &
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
    threads_time "$PROGRAM_PID" >"$ELSEWHERE/program.0"
    threads_time "$XVFB" >"$ELSEWHERE/x.0"
    local started ended
    started=$(date +%s%N)
    sleep "$SECONDS_MEASURED"
    threads_time "$PROGRAM_PID" >"$ELSEWHERE/program.1"
    threads_time "$XVFB" >"$ELSEWHERE/x.1"
    ended=$(date +%s%N)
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
}

printf 'cpu_setup\t%s\t%s\n' "$ROUNDS" "$SECONDS_MEASURED"
for pace in normal arcade; do
    for look in game calm; do
        for round in $(seq "$ROUNDS"); do
            # Taken in turns, so that a busy moment of the machine falls on each.
            order=(game bare)
            [ "$look" = game ] || order+=(bar)
            shift_by=$(((round - 1) % ${#order[@]}))
            order=("${order[@]:shift_by}" "${order[@]:0:shift_by}")
            declare -A share=()
            for which in "${order[@]}"; do
                measure "$which" "$pace" "$look"
                share[$which]=$SHARE
            done
            printf 'cpu\t%s\t%s\t%s\t%s\t%s%s\n' "$pace" "$look" "$round" "${share[game]}" "${share[bare]}" \
                "${share[bar]:+	${share[bar]}}"
            unset share
        done
    done
done
