#!/usr/bin/env bash
# The processor time of play against a bare repaint loop at the same period,
# on the X display already set up by run_bench.sh: the game on the one-word
# list "a" answered every half second, then the loop, or the other way round,
# for each round, at the default pace and at arcade, in both looks. Each
# share is the program's processor time plus the X server's over the time
# measured. Prints "cpu<TAB>pace<TAB>look<TAB>round<TAB>game<TAB>bare" lines.
#   bench/cpu_share.sh GAME_DIR BARE_REPAINT XVFB_PID [ROUNDS [SECONDS]]
# DISPLAY and XDG_RUNTIME_DIR come from the caller.
set -euo pipefail

GAME=${1:?usage: $0 GAME_DIR BARE_REPAINT XVFB_PID [ROUNDS [SECONDS]]}
BARE=${2:?}
XVFB=${3:?}
ROUNDS=${4:-3}
SECONDS_MEASURED=${5:-12}
ELSEWHERE=$(mktemp -d "${TMPDIR:-/tmp}/uchikomi-cpu.XXXXXX")
# Both programs start with nothing of this desktop.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/game_env.sh"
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

# Nanoseconds on a processor of each thread of a process, one "tid ns" a line.
threads_time() {
    local task
    for task in /proc/"$1"/task/*; do
        echo "${task##*/} $(cut -d' ' -f1 "$task/schedstat" 2>/dev/null || echo 0)"
    done
}

# What the threads of two such lists spent in between; a thread that ended
# meanwhile counts for nothing, one that started counts from its start.
spent() {
    awk 'NR == FNR { before[$1] = $2; next } { total += ($1 in before) ? $2 - before[$1] : $2 } END { print total + 0 }' "$1" "$2"
}

window_of() {
    local wid=""
    for _ in $(seq 100); do
        wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    echo "$wid"
}

# measure game|bare PACE LOOK: prints the share of one processor.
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
        "${GAME_ENV[@]}" "$BARE" "$period" "$GAME/cg/1.bmp" >/dev/null 2>&1 &
        title="bare repaint loop"
    fi
    PROGRAM_PID=$!
    local wid
    wid=$(window_of "$title")
    [ -n "$wid" ] || { echo "cpu_share: no window for $which" >&2; exit 1; }
    # No window manager: the keyboard follows the pointer.
    xdotool mousemove --window "$wid" 250 490
    [ "$which" = bare ] || xdotool key Return
    # Both windows get the same keys, so that the X server has the same to do.
    (while true; do xdotool key --delay 0 a Return; sleep 0.5; done) &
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
    awk -v used="$used" -v span=$((ended - started)) 'BEGIN { printf "%.5f", used / span }'
}

for pace in normal arcade; do
    for look in game calm; do
        for round in $(seq "$ROUNDS"); do
            # Taken in turns, so that a busy moment of the machine falls on either.
            if [ $((round % 2)) -eq 1 ]; then
                game=$(measure game "$pace" "$look")
                bare=$(measure bare "$pace" "$look")
            else
                bare=$(measure bare "$pace" "$look")
                game=$(measure game "$pace" "$look")
            fi
            printf 'cpu\t%s\t%s\t%s\t%s\t%s\n' "$pace" "$look" "$round" "$game" "$bare"
        done
    done
done
