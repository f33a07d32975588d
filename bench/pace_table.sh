#!/usr/bin/env bash
# The pace table: for each pace, the typing speed in keys a second at which
# 75 % of a level's words can be answered, after a fixed time to read each
# word (bench/pace_table.py tells how it is worked out), for levels 1, 5 and
# 10 of both shipped lists. Then, unless --no-window, the figures are checked
# in a real window: the built game under Xvfb, as the real-window tests run
# it, on a list of the word at level 1's 75 % point, which xdotool types key
# by key. At each pace and for each list the word is typed three times at
# the table's speed (expected "COOL!!"), twice at four fifths of it
# (expected "MISS"), and the speed at which the game stops taking it is
# searched for. About six minutes.
#
#   bench/pace_table.sh BUILD [--no-window] [--read SECONDS] [--levels 1,5,10]
#
# Only level 1 is played in the window: the game starts every run there.
# The figures of levels 5 and 10 come from the same count of keys and
# frames. The window's figures are timings on a shared machine; they pass
# or fail on nothing.
set -euo pipefail

BUILD=$(cd "${1:?usage: $0 BUILD [--no-window] [--read SECONDS] [--levels 1,5,10]}" && pwd)
shift
SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WINDOW=1
READ=0.4
LEVELS=1,5,10
while [ $# -gt 0 ]; do
    case $1 in
    --no-window) WINDOW=0 ;;
    --read) READ=$2; shift ;;
    --levels) LEVELS=$2; shift ;;
    *) echo "usage: $0 BUILD [--no-window] [--read SECONDS] [--levels 1,5,10]" >&2; exit 2 ;;
    esac
    shift
done
DIST=$BUILD/dist
[ -x "$BUILD/bench/pace_keys" ] || { echo "pace_table: $BUILD/bench/pace_keys is missing; build the benchmarks target" >&2; exit 1; }
[ -x "$DIST/uchikomi" ] || { echo "pace_table: $DIST/uchikomi is missing; build uchikomi and dist_assets" >&2; exit 1; }
PY=(python3 "$SRC/bench/pace_table.py")

KEYS=$(mktemp -d "${TMPDIR:-/tmp}/uchikomi-pace-keys.XXXXXX")
trap 'rm -rf "$KEYS"' EXIT
for list in default japanese; do
    "$BUILD/bench/pace_keys" "$SRC/assets/words/$list.txt" >"$KEYS/$list.tsv"
done
# The paces as the game itself names them in --help: "NAME  NN ms a frame".
mapfile -t PACES < <("$DIST/uchikomi" --help | sed -n 's/^ *\([a-z]*\) *\([0-9]*\) ms a frame.*/\1:\2/p')
[ "${#PACES[@]}" -gt 0 ] || { echo "pace_table: no paces in uchikomi --help" >&2; exit 1; }

"${PY[@]}" table --read "$READ" --levels "$LEVELS" "${PACES[@]}" -- default="$KEYS/default.tsv" japanese="$KEYS/japanese.tsv"
# The game's --help shows the figures of 0.4 s; say when they no longer hold.
if [ "$READ" = 0.4 ] && ! diff <("${PY[@]}" speeds --read "$READ" "${PACES[@]}" -- default="$KEYS/default.tsv" japanese="$KEYS/japanese.tsv") \
    <("$DIST/uchikomi" --help | sed -n 's/^ \{26\}\(default .*\)/\1/p') >&2; then
    echo "pace_table: the figures under the paces in uchikomi --help (game/options.cpp) differ from these" >&2
fi
[ "$WINDOW" = 1 ] || exit 0

trap - EXIT
source "$SRC/tests/real_window/common.sh"
RW_NAME=pace_table
rw_init "$DIST"
cp "$KEYS"/*.tsv "$RW_WORK/"
rm -rf "$KEYS"

# trial PACE MS LINE KEYS SPEED: one game on the one-word list LINE, its
# word typed as KEYS at SPEED keys a second. Sets SHOWN (cool or miss, as the
# screen showed it) and OUTCOME and ANSWER_MS, the game's own account in
# answers.csv of the first word (ANSWER_MS from its first frame to RETURN).
trial() {
    local pace=$1 ms=$2 line=$3 keys=$4 speed=$5 target
    printf '%s\n' "$line" >"$RW_WORK/words.txt"
    : >"$GAME/dat/my.dat"
    rm -f "$GAME/dat/history.csv" "$GAME/dat/answers.csv"
    rw_start_game --pace "$pace" --words "$RW_WORK/words.txt" >/dev/null
    rw_py expect-title "$RW_WID" "$GAME/cg/title.bmp" || rw_fail "$pace: no title screen"
    "${PY[@]}" type --read "$READ" --pace "$ms" --speed "$speed" "$keys" >/dev/null
    SHOWN=$(rw_py wait-answer "$RW_WID" 5) || rw_fail "$pace: the answer was not judged"
    rw_close_game >/dev/null
    read -r target OUTCOME ANSWER_MS <<<"$("${PY[@]}" first-answer "$GAME/dat/answers.csv")"
    # One draw in a hundred is four random letters instead of the word.
    [ "$target" = "$(cut -f 2 <<<"$line")" ] ||
        { echo "($pace: the game offered $target, not the word; again)" >&2; trial "$@"; }
}

# The line of the word source that holds the word pace_keys wrote as written.
source_line() {
    grep -m 1 -- "^$1\(	\|\$\)" "$SRC/assets/words/$2.txt"
}

echo
echo "In a real window, level 1, $READ s to read each word; the word typed at the table's speed three"
echo "times, at 4/5 of it twice (RETURN in ms from the word's first frame, as answers.csv has it):"
row() { printf '%-7s %-9s %-6s %-5s %-7s %-40s %-22s %s\n' "$@"; }
row pace list word keys needs "at the table's speed" "at 4/5 of it" "the game stops taking it"
for entry in "${PACES[@]}"; do
    pace=${entry%:*}
    ms=${entry#*:}
    deadline=$((69 * ms))
    for list in default japanese; do
        IFS=$'\t' read -r written keys speed exact < <("${PY[@]}" sample --read "$READ" --level 1 --pace "$ms" "$RW_WORK/$list.tsv")
        if [ "$speed" = - ]; then
            row "$pace" "$list" "$written" "${#keys}" - "no speed: reading alone outlasts the word"
            continue
        fi
        line=$(source_line "$written" "$list")
        cools=0 returns=()
        for _ in 1 2 3; do
            trial "$pace" "$ms" "$line" "$keys" "$speed"
            [ "$SHOWN" = cool ] && cools=$((cools + 1))
            returns+=("$ANSWER_MS")
        done
        at="$speed/s: $cools of 3 cool, at $(IFS=,; echo "${returns[*]}") of $deadline"
        slow=$(awk -v s="$speed" 'BEGIN { printf "%.2f", s * 0.8 }')
        misses=0
        for _ in 1 2; do
            trial "$pace" "$ms" "$line" "$keys" "$slow"
            [ "$SHOWN" = miss ] && misses=$((misses + 1))
        done
        below="$slow/s: $misses of 2 miss"
        # Halve the bracket four times, from half the table's speed to one and a half.
        low=$(awk -v s="$speed" 'BEGIN { print s * 0.5 }')
        high=$(awk -v s="$speed" 'BEGIN { print s * 1.5 }')
        for _ in 1 2 3 4; do
            mid=$(awk -v a="$low" -v b="$high" 'BEGIN { printf "%.3f", (a + b) / 2 }')
            trial "$pace" "$ms" "$line" "$keys" "$mid"
            if [ "$SHOWN" = cool ]; then high=$mid; else low=$mid; fi
        done
        row "$pace" "$list" "$written" "${#keys}" "$exact/s" "$at" "$below" \
            "$(awk -v a="$low" -v b="$high" 'BEGIN { printf "between %.2f and %.2f/s", a, b }')"
    done
done
