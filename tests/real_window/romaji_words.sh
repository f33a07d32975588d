#!/usr/bin/env bash
# Words in kana typed in romaji in a real window, no input method running:
# the game started with --words on a list of one kana word, then on a list
# of one kanji word with its reading, each answered with its romaji keys
# sent by xdotool. Both are taken as right (a box holding the letters
# themselves would be a miss), and the best score is saved.
source "$(dirname "$0")/common.sh"
rw_init "$@"

# rw_play_list WORDS KEYS: plays the one-word list WORDS (a line of UTF-8)
# and answers its word with KEYS, until one answer is taken as right; the
# best score saved goes to SCORE.
rw_play_list() {
    local list="$RW_WORK/words.txt" outcome="" answers=0
    printf '%s\n' "$1" >"$list"
    rw_start_game --words "$list"
    rw_keys key Return
    rw_py wait-level "$RW_WID" "$GAME/cg/1.bmp" 5 || rw_fail "RETURN did not start level 1"
    # A machine so busy that the keys come after the word's time gets the
    # next word instead, as in play_a_word.sh.
    for _ in 1 2 3 4 5; do
        rw_py wait-word "$RW_WID" 3 || rw_fail "no word was offered"
        rw_answer "$2"
        answers=$((answers + 1))
        outcome=$(rw_py wait-answer "$RW_WID" 1.5) || rw_fail "the typed word was not judged"
        [ "$outcome" = cool ] && break
        rw_log "\"MISS\" instead of \"COOL!!\" for $2: the keys came late? again"
    done
    [ "$outcome" = cool ] || rw_fail "$2 was not taken for $1 in $answers tries"
    rw_log "$2 taken for $1"
    # The points count when "COOL!!" ends, ten frames on.
    sleep 1
    rw_close_game
    read -r _ SCORE <<<"$(rw_records)"
}

# Each word is four bytes: (41 - time) x 4 + a speed bonus of at most 96.
rw_play_list 'ねこ' neko
[ "$SCORE" -ge 16 ] || rw_fail "best score $SCORE after ねこ"
kana_score=$SCORE
: >"$GAME/dat/my.dat"
rw_play_list "$(printf '犬\tいぬ')" inu
[ "$SCORE" -ge 16 ] || rw_fail "best score $SCORE after 犬 read いぬ"
rw_log "PASS (best scores $kana_score and $SCORE)"
