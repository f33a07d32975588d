#!/usr/bin/env bash
# Two copies of the game, started from the same folder, closed at the same
# moment: both end with status 0 (a failed save would show a box and keep
# its window open), the records file and the summary are whole, the later
# close's, and no temporary file is left. In the slowed rounds both games
# run under strace, which holds every fsync and rename, so that the second
# save begins while the first is still under way.
#
#   two_games_closing.sh DIST
source "$(dirname "$0")/../real_window/common.sh"
command -v strace >/dev/null || rw_fail "strace is missing (scripts/install-deps test installs it)"
rw_init "$@"
rw_words neko

PLAIN_ROUNDS=12
SLOWED_ROUNDS=6
declare -A PIDS=() WIDS=()

# launch NAME CLEAR_LV HI_SCORE: starts a copy that reads these records, and
# waits for its window.
launch() {
    local name=$1 known wid=""
    printf '%s\r\n%s\r\n' "$2" "$3" >"$GAME/dat/my.dat"
    known=$(xdotool search --onlyvisible --name Uchikomi 2>/dev/null || true)
    (cd "$RW_WORK/elsewhere" && exec "${GAME_ENV[@]}" "${PREFIX[@]}" "$GAME/uchikomi") \
        >"$RW_WORK/game-$name.log" 2>&1 &
    PIDS[$name]=$!
    RW_BACKGROUND_PIDS+=("${PIDS[$name]}")
    for _ in $(seq 150); do
        wid=$(xdotool search --onlyvisible --name Uchikomi 2>/dev/null | grep -vxF "${known:-none}" || true)
        wid=${wid%%$'\n'*}
        [ -n "$wid" ] && break
        kill -0 "${PIDS[$name]}" 2>/dev/null || rw_fail "copy $name ended before its window showed"
        rw_nap 0.2
    done
    [ -n "$wid" ] || rw_fail "no window of copy $name within 30 s"
    WIDS[$name]=$wid
}

# ended NAME: the copy has ended by itself within 30 s, with status 0.
ended() {
    local name=$1 status=0
    for _ in $(seq 300); do
        kill -0 "${PIDS[$name]}" 2>/dev/null || break
        rw_nap 0.1
    done
    kill -0 "${PIDS[$name]}" 2>/dev/null &&
        rw_fail "round $round: copy $name still runs 30 s after its close: a box? $(tail -n 5 "$RW_WORK/game-$name.log")"
    wait "${PIDS[$name]}" || status=$?
    [ "$status" -eq 0 ] || rw_fail "round $round: copy $name exited with status $status"
}

game_env "$RW_WORK/home"
for ((round = 1; round <= PLAIN_ROUNDS + SLOWED_ROUNDS; round++)); do
    PREFIX=()
    if ((round > PLAIN_ROUNDS)); then
        # ptrace and a sanitizer build's leak check do not go together.
        export ASAN_OPTIONS=detect_leaks=0
        game_env "$RW_WORK/home"
        # With the seccomp filter only the calls held stop the game.
        PREFIX=(strace -f --seccomp-bpf -qq -o /dev/null -e trace=fsync,rename
                -e inject=fsync:delay_enter=300ms -e inject=rename:delay_enter=100ms --)
    fi
    launch a 1 100
    launch b 2 200
    # Each round the other copy closes last.
    if ((round % 2)); then first=a later=b; else first=b later=a; fi
    rw_py close "${WIDS[$first]}"
    sleep 0.1
    rw_py close "${WIDS[$later]}"
    ended a
    ended b
    if [ "$later" = a ]; then lv=1 score=100; else lv=2 score=200; fi
    rw_expect_bytes "$GAME/dat/my.dat" "$lv\\r\\n$score\\r\\n"
    rw_expect_summary "$lv" "$score"
    left=$(find "$GAME" -name '*.tmp' -o -name '*.uchikomi-save-??????' | head -n 1)
    [ -z "$left" ] || rw_fail "round $round: a temporary file was left behind: $left"
done
rw_log "$PLAIN_ROUNDS rounds, then $SLOWED_ROUNDS with slowed saves: each time one whole file, the later close's"
rw_log "PASS"
