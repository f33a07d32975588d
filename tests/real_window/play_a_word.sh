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
#
# A correct answer ends its word with "COOL!!", whose ticks empty the edit
# box, and makes the count 1; a miss would also empty the box but leave the
# count at 0, so both are required. The count cell stays filled until the
# next word times out, 78 frames later (about 2 s at the default pace),
# which is why the wait is short. On a machine so busy that the keys come
# after the word's 69 frames, the word times out into "MISS", and the next
# word is tried.
answers=0
for _ in 1 2 3 4 5; do
    rw_py wait-word "$RW_WID" 3 || rw_fail "no word was offered"
    rw_answer neko
    answers=$((answers + 1))
    outcome=$(rw_py wait-answer "$RW_WID" 1.5) || rw_fail "the typed word was not judged"
    [ "$outcome" = cool ] && break
    rw_log "\"MISS\" instead of \"COOL!!\": the keys came late? again"
done
[ "$outcome" = cool ] || rw_fail "the typed word was not taken in $answers tries"
rw_log "answer taken"

sleep 1
kill -0 "$RW_GAME_PID" 2>/dev/null || rw_fail "the game ended after the answer"
rw_py wait-level "$RW_WID" "$GAME/cg/1.bmp" 1 || rw_fail "level 1 did not go on"

rw_close_game
records=$(rw_records)
read -r clear_lv hi_score <<<"$records"
[ "$clear_lv" = 0 ] || rw_fail "cleared level is $clear_lv after playing level 1 only, expected 0"
# The word's points: (41 - time) x 4 bytes + a speed bonus of at most 96,
# with time still 35 to 37. After a retry, time is lower, and an answer
# that met a word just after it was seen to time out may have scored too.
most=$((answers == 1 ? 120 : 220 * answers))
[ "$hi_score" -ge 16 ] && [ "$hi_score" -le "$most" ] \
    || rw_fail "best score is $hi_score, expected the points of one four-letter word (16 to $most)"
rw_expect_summary "$clear_lv" "$hi_score"
rw_log "PASS (best score $hi_score)"
