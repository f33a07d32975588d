#!/usr/bin/env bash
# A word typed on the JIS kana layout in a real window: the game started with
# --input kana on a list of one word, the display's keyboard a Japanese one,
# the keys sent by xdotool. The game must find each key by X's number for
# its place, not by the character the display's layout types there: on a
# JIS layout the key xdotool sends for "bracketleft" is the place of ゜ (the
# US layout's ]), where that character would be ゛ by the US layout, and the
# word would be missed.
source "$(dirname "$0")/common.sh"
rw_init "$@"
command -v setxkbmap >/dev/null || rw_fail "setxkbmap is missing (scripts/install-deps test installs it)"
setxkbmap -layout jp || rw_fail "the display takes no Japanese layout"

# Which keycodes the keys reach the game with: xdotool looks each keysym up
# in the display's layout, as XKeysymToKeycode does.
for pair in f:41 bracketleft:35 y:29; do
    got=$(rw_py keycode "${pair%%:*}")
    [ "$got" = "${pair#*:}" ] || rw_fail "${pair%%:*} is keycode $got on this display, not ${pair#*:}"
done

list="$RW_WORK/words.txt"
printf 'ぱん\n' >"$list"
rw_start_game --words "$list" --input kana
rw_keys key Return
rw_py wait-level "$RW_WID" "$GAME/cg/1.bmp" 5 || rw_fail "RETURN did not start level 1"
# A machine so busy that the keys come after the word's time gets the next
# word instead, as in play_a_word.sh.
outcome=""
for _ in 1 2 3 4 5; do
    rw_py wait-word "$RW_WID" 3 || rw_fail "no word was offered"
    xdotool key --delay 0 f bracketleft y Return
    outcome=$(rw_py wait-answer "$RW_WID" 1.5) || rw_fail "the typed word was not judged"
    [ "$outcome" = cool ] && break
    rw_log "\"MISS\" instead of \"COOL!!\": the keys came late? again"
done
[ "$outcome" = cool ] || rw_fail "は ゜ ん typed on the kana layout were not taken for ぱん"
rw_log "は ゜ ん taken for ぱん"
# The points count when "COOL!!" ends, ten frames on.
sleep 1
rw_close_game
read -r _ score <<<"$(rw_records)"
[ "$score" -ge 16 ] || rw_fail "best score $score after ぱん"
# The answers keep the keys as the kana they typed.
grep -q ',ぱん,ぱん,right,.*,は ゜ ん,' "$GAME/dat/answers.csv" ||
    rw_fail "the answer's keys are not は ゜ ん: $(tail -n 1 "$GAME/dat/answers.csv")"
rw_log "PASS (best score $score)"
