#!/usr/bin/env bash
# A whole game, played to the end: with a one-word list and an answer every
# 0.1 s, all ten levels are won (37 s, then 40 s each) and "CLEAR!!" holds;
# closing the window then records ten levels cleared. Meant for the
# sanitizer build: it must end without a sanitizer report, and its resident
# memory must stay flat while it plays.
#
#   soak.sh DIST [GROWTH]     about 7 minutes
#
# GROWTH is how much the mean resident memory of the last minute may exceed
# that of the second (default 1.02). Under the sanitizers the process grows
# by some 8% over a game in which the release build grows by 0.4%: the
# sanitizer run is given room for that, the release run holds the game to
# the tight bound.
source "$(dirname "$0")/common.sh"
GROWTH=${2:-1.02}
# ASan holds 256 MB of freed blocks back by default, which fills over minutes
# and would read as growth; a small quarantine fills within the first one.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:detect_leaks=1}"
rw_init "$@"
rw_words neko
# A picture of its own for every level, so the field tells which one is on.
pictures=()
for level in 3 4 5 6 7 8 9 10; do pictures+=("$GAME/cg/$level.bmp" $((10 + 20 * level))); done
rw_py make-bmp "${pictures[@]}"
RSS="$RW_WORK/rss"
# The game's own rate, the fastest frames, as the benchmarks measure them.
rw_start_game --pace arcade

# Resident memory once a second, in kB.
(
    while kill -0 "$RW_GAME_PID" 2>/dev/null; do
        awk '/^VmRSS:/ {print $2}' "/proc/$RW_GAME_PID/status" 2>/dev/null >>"$RSS" || true
        sleep 1
    done
) &
RW_BACKGROUND_PIDS+=("$!")

rw_keys key Return
start=$(rw_mark)
rw_py wait-level "$RW_WID" "$GAME/cg/1.bmp" 5 || rw_fail "RETURN did not start level 1"

rw_start_typer neko

# Level n ends 37 + 40 (n - 1) s after the start; look at each one halfway.
for level in 1 2 3 4 5 6 7 8 9 10; do
    if [ "$level" = 1 ]; then at=18; else at=$((37 + 40 * (level - 2) + 20)); fi
    rw_sleep_until "$start" "$at"
    rw_py wait-level "$RW_WID" "$GAME/cg/$level.bmp" 3 || rw_fail "level $level is not on at $at s"
    rw_log "level $level on at $at s (resident $(tail -n 1 "$RSS") kB)"
done

# A RETURN judged in the frame after the clock ends level 10 takes the place
# of "CLEAR!!", and the stopped clock never ends the level again; so the
# player stops 4 s before the end. The misses of those seconds (one word in
# 78 frames, about 0.8 s at this pace) leave the count well above ten.
rw_sleep_until "$start" 393
rw_stop_typer
# Level 10 ends at 397 s with "CLEAR!!", which flashes the field yellow on
# about every second tick and then holds.
rw_sleep_until "$start" 398
rw_py wait-yellow "$RW_WID" 60 0.05 || rw_fail "no \"CLEAR!!\" after level 10"
rw_log "CLEAR!! at 398 s"
sleep 3
rw_py wait-yellow "$RW_WID" 60 0.05 || rw_fail "\"CLEAR!!\" did not hold"
played=$(wc -l <"$RSS")

rw_close_game
if grep -nE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined|Leak)' \
    "$RW_WORK/game.log"; then
    rw_fail "a sanitizer report"
fi
if grep -q 'Suppressions used' "$RW_WORK/game.log"; then
    rw_log "leaks left out by lsan.supp: $(sed -n '/Suppressions used/,$p' "$RW_WORK/game.log" | tail -n +3 | tr -s ' \n' ' ')"
fi

records=$(rw_records)
read -r clear_lv hi_score <<<"$records"
[ "$clear_lv" = 10 ] || rw_fail "cleared level is $clear_lv after \"CLEAR!!\", expected 10"
# Ten levels of at least ten words of 16 points and their bonuses.
[ "$hi_score" -ge 11600 ] || rw_fail "best score is $hi_score, expected 11600 or more"
rw_expect_summary "$clear_lv" "$hi_score"
rw_log "records: $clear_lv levels cleared, best score $hi_score"

# Flat: the mean of the last minute of play against that of the second.
"$RW_PYTHON" - "$RSS" "$played" "$GROWTH" <<'EOF' || rw_fail "resident memory grew by more than x$GROWTH"
import sys
samples = [int(v) for v in open(sys.argv[1]).read().split()][:int(sys.argv[2])]
if len(samples) < 180:
    print("only %d samples of resident memory" % len(samples))
    sys.exit(1)
second = samples[60:120]
last = samples[-60:]
a, b = sum(second) / len(second), sum(last) / len(last)
print("resident memory, mean kB: 2nd minute %.0f, last minute %.0f (x%.3f), peak %d, %d samples"
      % (a, b, b / a, max(samples), len(samples)))
sys.exit(0 if b <= a * float(sys.argv[3]) else 1)
EOF
rw_log "PASS"
