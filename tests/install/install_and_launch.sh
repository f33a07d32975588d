#!/usr/bin/env bash
# The install for one user, in a HOME of its own whose path holds a space:
#   - the built game, run from its own folder, carries the built-in icon and
#     WM_CLASS;
#   - install.sh with no PREFIX puts every file in its place under ~/.local;
#   - the desktop entry's command starts the game from another folder; its
#     window carries the icon and WM_CLASS, and closing it writes the records
#     and the summary file in the install folder;
#   - uchikomi-progress, through its launcher and the entry's action, finds
#     the history in the install folder;
#   - a reinstall keeps the records; uninstall removes everything else;
#   - a word list of the player's own, made with the installed uchikomi-words,
#     outlasts a reinstall and an uninstall.
# Usage: install_and_launch.sh DIST WORDS  (WORDS 1 when uchikomi-words is built)
set -euo pipefail

DIST=$(cd "${1:?usage: $0 <dist dir> <0|1>}" && pwd)
WORDS=${2:-0}
SRC=$(cd "$(dirname "$0")/../.." && pwd)
APP_ID=io.github.uchikomi.Uchikomi
source "$SRC/tests/real_window/common.sh"

command -v desktop-file-validate >/dev/null || rw_fail "desktop-file-validate is missing (scripts/install-deps test installs it)"
[ -x "$DIST/uchikomi" ] || rw_fail "no executable $DIST/uchikomi; build the uchikomi and dist_assets targets"
rw_begin
export HOME="$RW_WORK/home dir"
mkdir -p "$HOME"
unset XDG_DATA_HOME XDG_CONFIG_HOME PREFIX
LOCAL="$HOME/.local"
GAME="$LOCAL/share/uchikomi"
rw_start_xvfb
game_env "$HOME"

# start_game COMMAND: runs the command from another folder, waits for the window.
start_game() {
    (cd "$RW_WORK/elsewhere" && eval "exec $(printf '%q ' "${GAME_ENV[@]}") $1") >"$RW_WORK/game.log" 2>&1 &
    RW_GAME_PID=$!
    rw_wait_window
}

# The window's class, and an icon whose 48-pixel image is the generated one.
expect_window_marks() {
    local class
    class=$(xprop -id "$RW_WID" WM_CLASS)
    [ "$class" = 'WM_CLASS(STRING) = "uchikomi", "Uchikomi"' ] || rw_fail "$1: $class"
    xprop -id "$RW_WID" -notype -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON |
        "$RW_PYTHON" -c '
import struct, sys, zlib
text = sys.stdin.read()
if "=" not in text:
    sys.exit("no _NET_WM_ICON: " + text.strip())
values = [int(v) for v in text.split("=", 1)[1].split(",")]
icons = {}
while len(values) >= 2:
    w, h = values[:2]
    icons[(w, h)] = values[2:2 + w * h]
    values = values[2 + w * h:]
if (48, 48) not in icons:
    sys.exit("no 48x48 image among " + str(sorted(icons)))
data = open(sys.argv[1], "rb").read()
raw, pos = b"", 8
while pos < len(data):
    length, kind = struct.unpack_from(">I4s", data, pos)
    if kind == b"IDAT":
        raw += data[pos + 8:pos + 8 + length]
    pos += 12 + length
rows = zlib.decompress(raw)
want = []
for y in range(48):
    row = rows[y * 145:(y + 1) * 145]
    assert row[0] == 0, "unfiltered rows expected"
    want += [0xFF000000 | row[1 + 3 * x] << 16 | row[2 + 3 * x] << 8 | row[3 + 3 * x] for x in range(48)]
if icons[(48, 48)] != want:
    sys.exit("the 48x48 window icon is not the generated icon")
' "$SRC/packaging/icons/48x48/$APP_ID.png" || rw_fail "$1: window icon"
}

same() { cmp -s "$1" "$2" || rw_fail "$2 differs from $1"; }

# --- the built game, no icon theme that knows it: the built-in icon
mkdir "$RW_WORK/built"
cp -R "$DIST/." "$RW_WORK/built/"
start_game "'$RW_WORK/built/uchikomi'"
expect_window_marks "run from the build"
rw_close_game
rw_log "built game: WM_CLASS and built-in icon"

# --- install with no PREFIX: everything under ~/.local
out=$(bash "$SRC/packaging/install.sh" "$DIST" 2>&1) || rw_fail "install.sh failed: $out"
same "$DIST/uchikomi" "$GAME/uchikomi"
[ -x "$GAME/uchikomi" ] || rw_fail "the installed game is not executable"
same "$DIST/uchikomi-progress" "$GAME/uchikomi-progress"
[ -L "$LOCAL/bin/uchikomi-progress" ] || rw_fail "the progress launcher is no symbolic link"
[ "$(readlink -f "$LOCAL/bin/uchikomi-progress")" = "$(readlink -f "$GAME/uchikomi-progress")" ] ||
    rw_fail "the progress launcher leads to $(readlink -f "$LOCAL/bin/uchikomi-progress")"
for picture in "$SRC"/assets/cg/*.bmp; do
    same "$picture" "$GAME/cg/$(basename "$picture")"
done
same "$SRC/assets/dat/name.dat" "$GAME/dat/name.dat"
same "$SRC/assets/dat/my.dat" "$GAME/dat/my.dat"
[ -L "$LOCAL/bin/uchikomi" ] || rw_fail "the launcher is no symbolic link"
[ "$(readlink -f "$LOCAL/bin/uchikomi")" = "$(readlink -f "$GAME/uchikomi")" ] ||
    rw_fail "the launcher leads to $(readlink -f "$LOCAL/bin/uchikomi")"
if [ "$WORDS" = 1 ]; then
    [ -x "$DIST/uchikomi-words" ] || rw_fail "uchikomi-words is a target but not in $DIST"
    same "$DIST/uchikomi-words" "$GAME/uchikomi-words"
    [ -L "$LOCAL/bin/uchikomi-words" ] || rw_fail "the words launcher is no symbolic link"
    [ "$(readlink -f "$LOCAL/bin/uchikomi-words")" = "$(readlink -f "$GAME/uchikomi-words")" ] ||
        rw_fail "the words launcher leads to $(readlink -f "$LOCAL/bin/uchikomi-words")"
else
    [ ! -e "$LOCAL/bin/uchikomi-words" ] || rw_fail "a words launcher without the tool"
fi

for list in "$SRC"/assets/words/*.txt; do
    same "$list" "$GAME/words/$(basename "$list")"
done
for page in uchikomi uchikomi-words uchikomi-progress; do
    same "$DIST/man/$page.6" "$LOCAL/share/man/man6/$page.6"
    grep -q "^\.TH .* \"uchikomi [0-9.]*\"" "$LOCAL/share/man/man6/$page.6" ||
        rw_fail "the manual page $page.6 has no version: $(head -n 1 "$LOCAL/share/man/man6/$page.6")"
done

entry="$LOCAL/share/applications/$APP_ID.desktop"
desktop-file-validate "$entry" || rw_fail "the installed desktop entry does not validate"
# The launcher's quoted path, each action keeping its options.
launcher="\"$LOCAL/bin/uchikomi\""
commands=$(grep '^Exec=' "$entry")
[ "$commands" = "$(printf 'Exec=%s%s\n' "$launcher" '' "$launcher" ' --pace easy' "$launcher" ' --pace hard' \
                      "$launcher" ' --pace arcade' "$launcher" ' --calm' "$launcher" ' --words japanese' \
                      "$launcher" ' --words japanese --input kana' "$launcher" ' --words practice' \
                      "\"$LOCAL/bin/uchikomi-progress\"" '')" ] ||
    rw_fail "the installed entry runs: $commands"
grep -qxF "TryExec=$LOCAL/bin/uchikomi" "$entry" || rw_fail "$(grep '^TryExec=' "$entry")"
diff <(grep -v '^Exec=\|^TryExec=' "$SRC/packaging/$APP_ID.desktop") <(grep -v '^Exec=\|^TryExec=' "$entry") ||
    rw_fail "the installed desktop entry differs from packaging/ beyond its command"
same "$SRC/packaging/$APP_ID.metainfo.xml" "$LOCAL/share/metainfo/$APP_ID.metainfo.xml"
for size in 48x48 64x64 128x128; do
    same "$SRC/packaging/icons/$size/$APP_ID.png" "$LOCAL/share/icons/hicolor/$size/apps/$APP_ID.png"
done
same "$SRC/packaging/icons/scalable/$APP_ID.svg" "$LOCAL/share/icons/hicolor/scalable/apps/$APP_ID.svg"
rw_log "installed: every file in its place"

# --- the desktop entry's command, from another folder, with records to keep
printf '3\r\n120\r\n' >"$GAME/dat/my.dat"
touch -d '2001-01-01' "$GAME/dat/my.dat"
start_game "$(sed -n 's/^Exec=//p' "$entry")"
expect_window_marks "installed"
rw_close_game
[ "$(find "$GAME/dat/my.dat" -newermt '2002-01-01')" ] || rw_fail "the records were not written in the install folder"
cmp -s "$GAME/dat/my.dat" <(printf '3\r\n120\r\n') || rw_fail "records now: $(od -An -c "$GAME/dat/my.dat")"
# The summary's labels are CP932: 最高ＬＶ： and ハイスコア：.
cmp -s "$GAME/ハイスコア.txt" <(printf '\x8d\xc5\x8d\x82\x82\x6b\x82\x75\x81\x46%s\r\n\x83\x6e\x83\x43\x83\x58\x83\x52\x83\x41\x81\x46%s\r\n' 3 120) ||
    rw_fail "no summary of 3 and 120 in the install folder"
[ -z "$(ls -A "$RW_WORK/elsewhere")" ] || rw_fail "the game wrote in the folder it was started from"
rw_log "launcher: window marked, records and summary in the install folder"

# An action's command starts the game at its pace.
start_game "$(sed -n '/^\[Desktop Action easy\]/,/^\[/s/^Exec=//p' "$entry")"
title=$(xdotool getwindowname "$RW_WID")
[[ $title == *" ― easy" ]] || rw_fail "the easy action's window is titled \"$title\""
rw_close_game
rw_log "the easy action started the easy pace"

# The "日本語" action plays the Japanese list it finds in the install folder.
start_game "$(sed -n '/^\[Desktop Action japanese\]/,/^\[/s/^Exec=//p' "$entry")"
rw_close_game
! grep -q 'error:\|warning:' "$RW_WORK/game.log" || rw_fail "the Japanese list: $(cat "$RW_WORK/game.log")"
rw_log "the Japanese action started with the installed Japanese list"
# uchikomi-progress reads the history of the install folder: none yet, as
# no game was played; the action opens its window all the same.
out=$(cd "$RW_WORK/elsewhere" && "$LOCAL/bin/uchikomi-progress" --table) || rw_fail "uchikomi-progress --table failed"
[ "$(head -n 1 <<<"$out")" = "No games yet: $GAME/dat/history.csv is not there yet." ] ||
    rw_fail "uchikomi-progress --table says: $out"
start_game "$(sed -n '/^\[Desktop Action progress\]/,/^\[/s/^Exec=//p' "$entry")"
title=$(xdotool getwindowname "$RW_WID")
[[ $title == "成績 "* ]] || rw_fail "the progress action's window is titled \"$title\""
rw_close_game
rw_log "uchikomi-progress found the install folder's history; its action opened its window"

# --- a reinstall keeps the records and the summary
printf '5\r\n300\r\n' >"$GAME/dat/my.dat"
cp "$GAME/ハイスコア.txt" "$RW_WORK/summary"
bash "$SRC/packaging/install.sh" "$DIST" >/dev/null || rw_fail "the reinstall failed"
cmp -s "$GAME/dat/my.dat" <(printf '5\r\n300\r\n') || rw_fail "the reinstall overwrote my.dat"
same "$RW_WORK/summary" "$GAME/ハイスコア.txt"
rw_log "reinstalled: records kept"

# --- uninstall: only the records, the summary and the folders holding them stay
bash "$SRC/packaging/uninstall.sh" >/dev/null || rw_fail "uninstall.sh failed"
left=$(cd "$LOCAL" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = "./share ./share/uchikomi ./share/uchikomi/dat ./share/uchikomi/dat/my.dat ./share/uchikomi/ハイスコア.txt " ] ||
    rw_fail "after uninstall ~/.local holds: $left"
cmp -s "$GAME/dat/my.dat" <(printf '5\r\n300\r\n') || rw_fail "uninstall changed my.dat"
rw_log "uninstalled: records and summary left"

# --- over the records left: the word list of an earlier version is replaced,
# one of the player's own is kept
bash "$SRC/packaging/install.sh" "$DIST" >/dev/null || rw_fail "the install over the records failed"
cmp -s "$GAME/dat/my.dat" <(printf '5\r\n300\r\n') || rw_fail "the install over the records overwrote them"
printf 'old\r\n' >"$GAME/dat/name.dat"
old_sum=$(sha256sum <"$GAME/dat/name.dat" | cut -d' ' -f1)
sed -i "s|^c [0-9a-f]* share/uchikomi/dat/name.dat\$|c $old_sum share/uchikomi/dat/name.dat|" "$GAME/.install-manifest"
bash "$SRC/packaging/install.sh" "$DIST" >/dev/null || rw_fail "the upgrade failed"
same "$SRC/assets/dat/name.dat" "$GAME/dat/name.dat"

own="$RW_WORK/own.dat"
printf 'neko\r\ninu\r\nsakura\r\n' >"$own"
if [ "$WORDS" = 1 ]; then
    printf 'neko\ninu\nsakura\n' >"$RW_WORK/words.txt"
    (cd "$RW_WORK/elsewhere" && "$LOCAL/bin/uchikomi-words" ../words.txt "$GAME/dat/name.dat") >"$RW_WORK/words.log" 2>&1 ||
        rw_fail "uchikomi-words through its launcher: $(cat "$RW_WORK/words.log")"
else
    cp "$own" "$GAME/dat/name.dat"
fi
cmp -s "$GAME/dat/name.dat" "$own" || rw_fail "the player's word list: $(od -An -c "$GAME/dat/name.dat")"
bash "$SRC/packaging/uninstall.sh" >/dev/null || rw_fail "the second uninstall failed"
cmp -s "$GAME/dat/name.dat" "$own" || rw_fail "uninstall removed the player's word list"
bash "$SRC/packaging/install.sh" "$DIST" >/dev/null || rw_fail "the install over the player's words failed"
cmp -s "$GAME/dat/name.dat" "$own" || rw_fail "the install replaced the player's word list"
bash "$SRC/packaging/uninstall.sh" >/dev/null || rw_fail "the third uninstall failed"
left=$(cd "$GAME" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = "./dat ./dat/my.dat ./dat/name.dat ./ハイスコア.txt " ] || rw_fail "after uninstall the game's folder holds: $left"
rw_log "upgrade replaced the old word list; the player's own outlasted uninstall and install"
rw_log "PASS"
