#!/usr/bin/env bash
# A player who types nothing after RETURN: no word is counted, so when level
# 1's 37 s run out the game is over and the field flashes red; closing then
# leaves the records as they were, and rewrites them.
source "$(dirname "$0")/common.sh"
rw_init "$@"
rw_words neko
printf '3\r\n5000\r\n' >"$GAME/dat/my.dat"
rw_start_game

rw_keys key Return
start=$(rw_mark)
rw_py wait-level "$RW_WID" "$GAME/cg/1.bmp" 5 || rw_fail "RETURN did not start level 1"

# Timed-out words show "MISS" but never the full-field flash.
rw_sleep_until "$start" 34.5
rw_py no-red "$RW_WID" 15 0.05 || rw_fail "the game was over before level 1's 37 s"
rw_log "no game over by 35.5 s"

# "GAMEOVER!!" fills the field red on every second tick; a grab every
# 50 ms meets one of them.
rw_sleep_until "$start" 38.5
rw_py wait-red "$RW_WID" 40 0.05 || rw_fail "no \"GAMEOVER!!\" flash after 37 s without answers"
rw_log "red game-over flash seen"

rw_close_game
rw_expect_bytes "$GAME/dat/my.dat" '3\r\n5000\r\n'
rw_expect_summary 3 5000
rw_log "PASS"
