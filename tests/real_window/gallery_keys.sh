#!/usr/bin/env bash
# The gallery on a display with no window manager, where the window is never
# active: keys typed there reach no control, the hidden edit box included,
# until Tab gives "ＮＥＸＴ　ＣＧ" the focus.
source "$(dirname "$0")/common.sh"
rw_init "$@"
rw_words neko
printf '2\r\n0\r\n' >"$GAME/dat/my.dat"
rw_start_game
rw_py expect-title "$RW_WID" "$GAME/cg/title.bmp" || rw_fail "no title screen"

rw_keys key h Return
rw_py expect-gallery "$RW_WID" "$GAME/cg/1.bmp" || rw_fail "h and RETURN did not open the gallery"
# Typed into the hidden edit box, these would start a game.
rw_keys key x y Return space
sleep 0.5
rw_py expect-gallery "$RW_WID" "$GAME/cg/1.bmp" || rw_fail "keys in the gallery left picture 1"
rw_log "x, y, RETURN and Space in the gallery did nothing"

rw_keys key Tab space
rw_py expect-gallery "$RW_WID" "$GAME/cg/2.bmp" || rw_fail "Tab and Space did not page on"
rw_keys key Return
rw_py expect-title "$RW_WID" "$GAME/cg/title.bmp" || rw_fail "the last press did not return to the title"
rw_log "Tab reached the button; it paged on and back to the title"

rw_close_game
rw_expect_bytes "$GAME/dat/my.dat" '2\r\n0\r\n'
rw_log "PASS"
