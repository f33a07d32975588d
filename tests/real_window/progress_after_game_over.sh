#!/usr/bin/env bash
# A game with a few right answers and a wrong one, played to "GAMEOVER!!",
# leaves one line in the history and its words in the answers. uchikomi-progress
# then lists it with --table, draws it with --save, shows the missed word
# with --missed and writes a practice list, all with no display, the saved
# chart's plot area holding the averages; its window opens on the display
# with the chart in it.
source "$(dirname "$0")/common.sh"
rw_init "$@"
PROGRESS="$GAME/uchikomi-progress"
[ -x "$PROGRESS" ] || rw_fail "no uchikomi-progress beside the game in $GAME"
HISTORY="$GAME/dat/history.csv"
ANSWERS="$GAME/dat/answers.csv"
rw_words neko
rw_start_game

rw_keys key Return
start=$(rw_mark)
rw_py wait-level "$RW_WID" "$GAME/cg/1.bmp" 5 || rw_fail "RETURN did not start level 1"
# The screen tells the first answer's banner from the next ones' only by
# the count, so the answers are judged by what the game kept of them.
for typed in neko nekp neko; do
    rw_py wait-word "$RW_WID" 5 || rw_fail "no word for $typed"
    rw_answer "$typed"
    sleep 0.4 # the banner, 9 frames, and the next word
done

# Two right answers are far from ten: the game is over when the 37 s run out.
rw_sleep_until "$start" 36.5
rw_py wait-red "$RW_WID" 60 0.05 || rw_fail "no \"GAMEOVER!!\" flash"
for _ in $(seq 50); do
    [ -s "$HISTORY" ] && break
    sleep 0.1
done
[ -s "$HISTORY" ] || rw_fail "no history after \"GAMEOVER!!\""
# neko answered twice is two right answers, unless one of them met the
# random word.
for _ in $(seq 50); do
    [ -s "$ANSWERS" ] && break
    sleep 0.1
done
right=$(grep -c '^[^,]*,neko,neko,right,' "$ANSWERS") && [ "$right" -ge 1 ] ||
    rw_fail "the answers hold: $(cat "$ANSWERS" 2>&1)"
check_line() {
    "$RW_PYTHON" - "$HISTORY" "$right" <<'EOF' || rw_fail "the history holds: $(cat "$HISTORY")"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))
right = int(sys.argv[2])
assert rows[0] == "ended pace calm words outcome level score right missed letters answer_ms keys".split(), rows[0]
assert len(rows) == 2, rows
game = dict(zip(rows[0], rows[1]))
assert game["pace"] == "normal" and game["calm"] == "0" and game["words"] == "name.dat", game
assert game["outcome"] == "gameover" and game["level"] == "1", game
assert int(game["right"]) == right and int(game["letters"]) == 4 * right, game
assert int(game["keys"]) == 4 * right, game
assert int(game["missed"]) > 0 and int(game["score"]) > 0, game
assert 0 < int(game["answer_ms"]) < 1700, game
EOF
}
check_line
rw_close_game
check_line
rw_log "one line: $(tail -n 1 "$HISTORY")"

# Every word offered, after the game's line and joined to it by its end.
"$RW_PYTHON" - "$HISTORY" "$ANSWERS" "$right" <<'EOF' || rw_fail "the answers hold: $(cat "$ANSWERS")"
import csv, re, sys
ended = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))[1][0]
rows = list(csv.reader(open(sys.argv[2], encoding="utf-8", newline="")))
assert rows[0] == "game word target outcome shown_ms answer_ms keys key_ms typed".split(), rows[0]
answers = [dict(zip(rows[0], r)) for r in rows[1:]]
# One word in a hundred is four random letters instead of one from the list.
assert all(a["game"] == ended and a["word"] == a["target"] for a in answers), answers
assert all(a["word"] == "neko" or re.fullmatch("[a-z]{4}", a["word"]) for a in answers), answers
right = [a for a in answers if a["outcome"] == "right"]
assert len(right) == int(sys.argv[3]), answers
for a in right:
    times = [int(t) for t in a["key_ms"].split()]
    assert a["keys"] == "n e k o" and a["typed"] == "neko" and times == sorted(times), a
    assert 0 < int(a["answer_ms"]) < 3000, a
wrong = [a for a in answers if a["outcome"] == "wrong"]
assert [a["typed"] for a in wrong if a["word"] == "neko"] == ["nekp"] or len(right) < 2, answers
assert all(a["typed"] in ("neko", "nekp") for a in wrong), answers
shown = [int(a["shown_ms"]) for a in answers]
assert shown == sorted(shown) and shown[-1] < 40000, shown
# The clock ran out on the last word, or on one still unanswered before it.
assert answers[-1]["outcome"] in ("cut", "timeout"), answers[-1]
print("%d answers: %s" % (len(answers), " ".join(a["outcome"] for a in answers)))
EOF

# No display for these two.
no_display=(env -i PATH=/usr/bin:/bin HOME="$RW_WORK/home" LANG=C.UTF-8)
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -z "${!name:-}" ] || no_display+=("$name=${!name}")
done
table=$(cd "$RW_WORK/elsewhere" && "${no_display[@]}" "$PROGRESS" --table) || rw_fail "--table failed"
[ "$(wc -l <<<"$table")" = 2 ] && grep -q '^20[0-9-]*T.* normal  *0  gameover  *1 ' <<<"$table" ||
    rw_fail "--table shows: $table"
rw_log "--table lists the game"

missed=$(cd "$RW_WORK/elsewhere" && "${no_display[@]}" "$PROGRESS" --missed) || rw_fail "--missed failed"
grep -q '^neko  *-  *[0-9][0-9]*  *[1-9][0-9]*  *nekp  *neko$' <<<"$missed" ||
    { [ "$right" -lt 2 ] && grep -q '^neko  *-  *[0-9]' <<<"$missed"; } || rw_fail "--missed shows: $missed"
rw_log "--missed names the word typed wrong"
(cd "$RW_WORK/elsewhere" && "${no_display[@]}" "$PROGRESS" --practice) >"$RW_WORK/practice.log" 2>&1 ||
    rw_fail "--practice failed: $(cat "$RW_WORK/practice.log")"
# neko, and any random word the clock ran out on.
offered=$(tail -n +2 "$ANSWERS" | cut -d, -f2 | sort -u)
grep -qx neko "$GAME/dat/practice.txt" && [ -z "$(sort -u "$GAME/dat/practice.txt" | comm -23 - <(echo "$offered"))" ] &&
    [ "$(wc -l <"$GAME/dat/practice.txt")" = 30 ] ||
    rw_fail "the practice list holds: $(head -c 300 "$GAME/dat/practice.txt")"
rw_log "--practice wrote the list: $(head -n 1 "$RW_WORK/practice.log")"

(cd "$RW_WORK/elsewhere" && "${no_display[@]}" "$PROGRESS" --save "$RW_WORK/chart.png") >"$RW_WORK/save.log" 2>&1 ||
    rw_fail "--save failed: $(cat "$RW_WORK/save.log")"
# The plot areas are the only pixels of their background colour; the upper
# one must hold the averages' colours (one game: a point of each).
convert "$RW_WORK/chart.png" -depth 8 "rgb:$RW_WORK/chart.rgb"
"$RW_PYTHON" - "$RW_WORK/chart.rgb" "$(identify -format '%w %h' "$RW_WORK/chart.png")" <<'EOF' || rw_fail "the saved chart"
import sys
data = open(sys.argv[1], "rb").read()
width, height = map(int, sys.argv[2].split())
assert width >= 800 and height >= 500, (width, height)
def at(x, y):
    i = 3 * (y * width + x)
    return tuple(data[i:i + 3])
rows = [y for y in range(height // 2) if any(at(x, y) == (247, 247, 240) for x in range(0, width, 4))]
cols = [x for x in range(width) if any(at(x, y) == (247, 247, 240) for y in range(0, height // 2, 4))]
assert rows and cols, "no plot area"
box = (min(cols), min(rows), max(cols), max(rows))
assert box[2] - box[0] > 400 and box[3] - box[1] > 150, box
inside = [at(x, y) for y in range(box[1], box[3] + 1) for x in range(box[0], box[2] + 1)]
speed, accuracy = inside.count((8, 81, 156)), inside.count((217, 72, 1))
assert speed >= 10 and accuracy >= 10, ("speed", speed, "accuracy", accuracy, "plot area", box)
print("plot area %s: %d pixels of the speed average, %d of the accuracy average" % (box, speed, accuracy))
EOF
rw_log "--save drew the game in the plot area"

# The window, on the display.
game_env "$RW_WORK/home"
(cd "$RW_WORK/elsewhere" && exec "${GAME_ENV[@]}" "$PROGRESS") >"$RW_WORK/game.log" 2>&1 &
RW_GAME_PID=$!
RW_WID=""
for _ in $(seq 300); do
    RW_WID=$(xdotool search --onlyvisible --name '成績' 2>/dev/null | head -n 1 || true)
    [ -n "$RW_WID" ] && break
    kill -0 "$RW_GAME_PID" 2>/dev/null || rw_fail "uchikomi-progress ended before its window showed"
    sleep 0.1
done
[ -n "$RW_WID" ] || rw_fail "no window of uchikomi-progress within 30 s"
shown=""
for _ in $(seq 50); do
    import -window "$RW_WID" "$RW_WORK/window.png" 2>/dev/null &&
        [ "$(convert "$RW_WORK/window.png" -fill black +opaque 'rgb(247,247,240)' -fill white -opaque 'rgb(247,247,240)' \
              -format '%[fx:round(mean*w*h)]' info:)" -gt 50000 ] && { shown=1; break; }
    sleep 0.2
done
[ -n "$shown" ] || rw_fail "the window shows no plot area"
rw_close_game
rw_log "the window showed the chart and closed"
rw_log "PASS"
