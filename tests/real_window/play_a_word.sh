#!/usr/bin/env bash
# One word played for real: RETURN on the title screen starts level 1 over
# its own picture, the word typed with RETURN is taken as correct (the edit
# box is emptied by the banner and the first count cell fills), the game runs
# on, and closing saves the word's points as the best score.
source "$(dirname "$0")/common.sh"
rw_init "$@"
# The only word short enough for level 1.
rw_words neko
rw_start_game

rw_keys key Return
rw_py wait-level "$RW_WID" "$GAME/cg/1.bmp" 5 || rw_fail "RETURN did not start level 1"
rw_log "level 1 shows its picture"

# Answering right after a word comes keeps clear of the "MISS" banner of a
# word that timed out, which would swallow the answer.
rw_py wait-word "$RW_WID" 3 || rw_fail "no word was offered"

# A correct answer ends its word with "COOL!!", whose ticks empty the edit
# box, and makes the count 1; a miss would also empty the box but leave the
# count at 0, so both are required. The count cell stays filled until the
# next word times out, some 0.8 s later, which is why the wait is short.
rw_answer neko
rw_py wait-cool "$RW_WID" 1.5 || rw_fail "the typed word was not taken"
rw_log "answer taken"

sleep 1
kill -0 "$RW_GAME_PID" 2>/dev/null || rw_fail "the game ended after the answer"
rw_py wait-level "$RW_WID" "$GAME/cg/1.bmp" 1 || rw_fail "level 1 did not go on"

rw_close_game
records=$(rw_records)
read -r clear_lv hi_score <<<"$records"
[ "$clear_lv" = 0 ] || rw_fail "cleared level is $clear_lv after playing level 1 only, expected 0"
# The word's points: (41 - time) x 4 bytes + a speed bonus of at most 96,
# with time still 35 to 37.
[ "$hi_score" -ge 16 ] && [ "$hi_score" -le 120 ] \
    || rw_fail "best score is $hi_score, expected the points of one four-letter word (16 to 120)"
rw_expect_summary "$clear_lv" "$hi_score"
rw_log "PASS (best score $hi_score)"
