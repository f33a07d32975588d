#!/usr/bin/env bash
# The game killed while it saves: whenever SIGKILL lands, the records file is
# either its old bytes or its new ones, whole, and so is the summary file,
# which is written after it.
#
# A save takes well under a millisecond, so it is stretched: the game runs
# under strace, which holds every fsync 0.6 s before it starts and every
# rename 0.6 s after it is done. Each round sends the close request, waits
# until strace logs the opening of the temporary records file, and kills the
# game a little later each time, 0 to 2.6 s into a save that now takes some
# 2.4 s; a loaded machine may see the opening a few tenths late. strace's
# log then says which steps had finished, and the files must
# agree with it.
#
#   killed_while_saving.sh DIST
source "$(dirname "$0")/../real_window/common.sh"
command -v strace >/dev/null || rw_fail "strace is missing (scripts/install-deps test installs it)"

OLD_RECORDS='7\r\n900\r\nthe third line is never read\r\n'
NEW_RECORDS='7\r\n900\r\n'
OLD_SUMMARY='an old summary\r\n'
NEW_SUMMARY='\x8d\xc5\x8d\x82\x82\x6b\x82\x75\x81\x46%s\r\n\x83\x6e\x83\x43\x83\x58\x83\x52\x83\x41\x81\x46%s\r\n'

rw_init "$@"
rw_words neko
LOG="$RW_WORK/strace.log"

# same FILE PRINTF-FORMAT [ARGS]: the file holds exactly these bytes.
same() {
    local file=$1
    shift
    # shellcheck disable=SC2059
    [ -f "$file" ] && cmp -s "$file" <(printf "$@")
}

# Sets records and summary to "old" or "new", or fails on anything else.
state_of() {
    if same "$GAME/dat/my.dat" "$OLD_RECORDS"; then records=old
    elif same "$GAME/dat/my.dat" "$NEW_RECORDS"; then records=new
    else rw_fail "round $1: my.dat is torn: $(od -An -c "$GAME/dat/my.dat" 2>&1 | tr -s ' \n' ' ')"
    fi
    if same "$GAME/ハイスコア.txt" "$OLD_SUMMARY"; then summary=old
    elif same "$GAME/ハイスコア.txt" "$NEW_SUMMARY" 7 900; then summary=new
    else rw_fail "round $1: the summary file is torn: $(od -An -c "$GAME/ハイスコア.txt" 2>&1 | tr -s ' \n' ' ')"
    fi
}

# What strace saw of one file's save: "renamed" once its rename returned,
# "renaming" when the kill came while the rename was held, else "not".
rename_seen() {
    local pattern=$1
    if grep -q "rename(\"[^\"]*$pattern\.uchikomi-save-[^\"]*\", .*) = 0" "$LOG"; then echo renamed
    elif grep -q "rename(\"[^\"]*$pattern\.uchikomi-save-[^\"]*\"" "$LOG"; then echo renaming
    else echo not
    fi
}

# The leak check of a sanitizer build cannot run under ptrace, and a killed
# game never reaches it.
asan_options=$ASAN_OPTIONS
export ASAN_OPTIONS=detect_leaks=0
# With the seccomp filter only the calls logged stop the game.
RW_PREFIX=(strace -f --seccomp-bpf -qq -e signal=none -o "$LOG" -e trace=openat,fsync,rename
           -e inject=fsync:delay_enter=600ms -e inject=rename:delay_exit=600ms --)

declare -A seen=()
rounds=0
for tenths in 0 2 4 6 8 10 12 14 16 18 20 22 24 26; do
    printf "$OLD_RECORDS" >"$GAME/dat/my.dat"
    printf "$OLD_SUMMARY" >"$GAME/ハイスコア.txt"
    : >"$LOG"
    rw_launch_game
    rw_wait_window
    rw_py close "$RW_WID"
    game=$(cat "/proc/$RW_GAME_PID/task/$RW_GAME_PID/children" 2>/dev/null || true)
    game=${game%% *}
    [ -n "$game" ] || rw_fail "round $tenths: no game process under strace"

    started=""
    for _ in $(seq 1000); do
        grep -q 'my\.dat\.uchikomi-save-' "$LOG" && { started=$(rw_mark); break; }
        kill -0 "$game" 2>/dev/null || break
        rw_nap 0.01
    done
    [ -n "$started" ] || rw_fail "round $tenths: strace never saw the temporary records file opened"
    rw_sleep_until "$started" "$((tenths / 10)).$((tenths % 10))"
    kill -KILL "$game" 2>/dev/null || true
    wait "$RW_GAME_PID" 2>/dev/null || true
    RW_GAME_PID=""

    state_of "$tenths"
    records_step=$(rename_seen 'my\.dat')
    # The summary's name reaches the log in octal escapes, its ".txt" not.
    summary_step=$(rename_seen '\.txt')
    # The files must agree with the steps strace saw finish.
    case "$records_step/$records" in
        renamed/new | renaming/* | not/old) ;;
        *) rw_fail "round $tenths: my.dat is $records although its rename was $records_step" ;;
    esac
    case "$summary_step/$summary" in
        renamed/new | renaming/* | not/old) ;;
        *) rw_fail "round $tenths: the summary is $summary although its rename was $summary_step" ;;
    esac
    [ "$summary/$records" != new/old ] || rw_fail "round $tenths: the summary was saved before the records"
    rw_log "killed $((tenths / 10)).$((tenths % 10)) s into the save: records $records ($records_step), summary $summary ($summary_step)"
    seen["$records $summary"]=1
    rounds=$((rounds + 1))
done

# The kills must have met the save at both of its files.
[ -n "${seen[old old]:-}" ] || rw_fail "no kill landed before the records file was replaced"
[ -n "${seen[new old]:-}" ] || rw_fail "no kill landed between the records file and the summary file"
rw_log "$rounds kills, each file old or new and whole: ${!seen[*]}"

# A temporary file left by a killed save does not stand in the way of the
# next, which removes it once it is older than a save takes: no save holds
# its lock any more.
export ASAN_OPTIONS=$asan_options
RW_PREFIX=()
printf "$OLD_RECORDS" >"$GAME/dat/my.dat"
leftovers=$(find "$GAME" -name '*.uchikomi-save-??????' | wc -l)
[ "$leftovers" -gt 0 ] || rw_fail "no kill left a temporary file to clean up"
find "$GAME" -name '*.uchikomi-save-??????' -exec touch -d '2 minutes ago' {} +
rw_start_game
rw_close_game
rw_expect_bytes "$GAME/dat/my.dat" "$NEW_RECORDS"
rw_expect_summary 7 900
left=$(find "$GAME" -name '*.tmp' -o -name '*.uchikomi-save-??????' | head -n 1)
[ -z "$left" ] || rw_fail "a temporary file was left behind: $left"
rw_log "the $leftovers temporary files killed saves left were removed"
rw_log "PASS"
