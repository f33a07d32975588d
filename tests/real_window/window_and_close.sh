#!/usr/bin/env bash
# The window on the title screen: its size, that it cannot be resized, that
# it is centred, the magnified title picture; then a close request from the
# window system ends the game, which saves the records and the summary file
# beside the executable even though it was started from another folder.
source "$(dirname "$0")/common.sh"
rw_init "$@"
rw_start_game

info=$(xwininfo -id "$RW_WID")
width=$(awk '/^ *Width:/ {print $2}' <<<"$info")
height=$(awk '/^ *Height:/ {print $2}' <<<"$info")
left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
[ "$width" = 502 ] && [ "$height" = 502 ] || rw_fail "client area is ${width}x${height}, expected 502x502"
# Centred on the 1024x768 screen: (1024 - 502) div 2, (768 - 502) div 2.
[ "$left" = 261 ] && [ "$top" = 133 ] || rw_fail "window at ($left,$top), expected centred at (261,133)"

hints=$(xprop -id "$RW_WID" WM_NORMAL_HINTS)
grep -q 'minimum size: 502 by 502' <<<"$hints" && grep -q 'maximum size: 502 by 502' <<<"$hints" \
    || rw_fail "the window can be resized; WM_NORMAL_HINTS: $hints"

rw_py expect-title "$RW_WID" "$GAME/cg/title.bmp" || rw_fail "title picture"
rw_log "502x502 at (261,133), fixed size, title picture shown"

rw_close_game
rw_expect_bytes "$GAME/dat/my.dat" '0\r\n0\r\n'
rw_expect_summary 0 0
[ ! -e "$RW_WORK/elsewhere/ハイスコア.txt" ] || rw_fail "the summary file went to the current folder"
rw_log "PASS"
