#!/usr/bin/env bash
# Each pace on screen: a player who types nothing sees the first "MISS" 70
# frames after RETURN (69 with the word on offer, then the "MISS" frame),
# at the pace's frame, within 15 %.
source "$(dirname "$0")/common.sh"
rw_init "$@"
rw_words neko

for pace in easy:40 normal:25 hard:16 arcade:10; do
    name=${pace%:*}
    period=${pace#*:}
    : >"$GAME/dat/my.dat"
    rw_start_game --pace "$name"
    rw_py expect-title "$RW_WID" "$GAME/cg/title.bmp" || rw_fail "$name: no title screen"
    seconds=$(rw_py miss-after-return "$RW_WID" 10) || rw_fail "$name: no \"MISS\""
    expected=$((70 * period))
    measured=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 1000 }')
    low=$((expected * 85 / 100))
    high=$((expected * 115 / 100))
    [ "$measured" -ge "$low" ] && [ "$measured" -le "$high" ] ||
        rw_fail "$name: the first MISS came $measured ms after RETURN, expected $expected ms within 15 %"
    rw_log "$name: first MISS $measured ms after RETURN (70 frames of $period ms: $expected ms)"
    rw_close_game
done
rw_log "PASS"
