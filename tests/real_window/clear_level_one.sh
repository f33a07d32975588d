#!/usr/bin/env bash
# A player who answers every word clears level 1: after its 37 s the count
# of ten or more leads to level 2 over the next picture, and closing then
# records level 1 as cleared with a best score that holds the level bonus.
source "$(dirname "$0")/common.sh"
rw_init "$@"
rw_words neko
rw_start_game

rw_keys key Return
start=$(rw_mark)
rw_py wait-level "$RW_WID" "$GAME/cg/1.bmp" 5 || rw_fail "RETURN did not start level 1"

# A word stays on offer for 69 ticks and each banner takes 10 to 20, so an
# answer every 0.1 s meets every word.
rw_start_typer neko

rw_sleep_until "$start" 35.5
rw_py wait-level "$RW_WID" "$GAME/cg/1.bmp" 1 || rw_fail "level 1 ended before its 37 s"
rw_log "still level 1 at 35.5 s"
rw_sleep_until "$start" 37.5
rw_py wait-level "$RW_WID" "$GAME/cg/2.bmp" 3 || rw_fail "level 2 did not follow level 1"
rw_log "level 2 shows its picture"

sleep 1
rw_stop_typer
sleep 0.3

rw_close_game
records=$(rw_records)
read -r clear_lv hi_score <<<"$records"
[ "$clear_lv" = 1 ] || rw_fail "cleared level is $clear_lv after reaching level 2, expected 1"
# At least ten words of at least 16 points each, and 100 for each counted
# word as the level bonus.
[ "$hi_score" -ge 1160 ] || rw_fail "best score is $hi_score, expected 1160 or more"
rw_expect_summary "$clear_lv" "$hi_score"
rw_log "PASS (best score $hi_score)"
