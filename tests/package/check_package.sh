#!/usr/bin/env bash
# The Debian package as built by packaging/make-deb.sh, checked as a player
# would meet it, and without installing it:
#   - lintian finds no error and no warning, pedantic tags included;
#   - its version is the project's, and every link in it is relative;
#   - the desktop entry and the metainfo validate as installed;
#   - unpacked with dpkg-deb -x, the game runs from the tree, as an
#     unprivileged user with a home of its own: the first start makes the
#     player's folder with an empty records file, the close writes the
#     records and the summary there, and nothing is written into the tree;
#   - a second start reads those records (the gallery opens on picture 1),
#     and XDG_DATA_HOME moves the player's folder;
#   - uchikomi-progress, unpacked too, reads the history in the player's
#     folder, or in the one XDG_DATA_HOME names, with no display.
# It installs nothing and leaves nothing outside its scratch folder.
#   tests/package/check_package.sh DEB_DIR
set -euo pipefail

SRC=$(cd "$(dirname "$0")/../.." && pwd)
DEB_DIR=$(cd "${1:?usage: $0 <folder of the built package>}" && pwd)
source "$SRC/tests/real_window/common.sh"
RW_NAME=package

for tool in lintian dpkg-deb desktop-file-validate appstreamcli setpriv; do
    command -v "$tool" >/dev/null || rw_fail "$tool is missing (scripts/install-deps deb and test install it)"
done
deb=$(find "$DEB_DIR" -maxdepth 1 -name 'uchikomi_*.deb' | head -n 1)
[ -n "$deb" ] || rw_fail "no uchikomi_*.deb in $DEB_DIR; run make deb"
changes=$(find "$DEB_DIR" -maxdepth 1 -name 'uchikomi_*.changes' | head -n 1)
rw_begin
chmod 755 "$RW_WORK"

# An unprivileged player: root runs the game as nobody, anyone else as themselves.
player=()
owner=$(id -un)
if [ "$(id -u)" = 0 ]; then
    owner=nobody
    player=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
fi

# --- lintian, as the player too: it warns when run by root
version=$(sed -n 's/^project(uchikomi VERSION \([0-9.]*\) .*/\1/p' "$SRC/CMakeLists.txt")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || rw_fail "the package is version $(dpkg-deb -f "$deb" Version), the project $version"
mkdir "$RW_WORK/lintian"
cp "$DEB_DIR"/uchikomi*_"$version"_*.deb "$changes" "$DEB_DIR"/uchikomi_"$version"_*.buildinfo "$RW_WORK/lintian/"
chown -R "$owner" "$RW_WORK/lintian"
status=0
report=$(cd "$RW_WORK/lintian" && "${player[@]}" env HOME="$RW_WORK/lintian" \
    lintian --pedantic --display-info --fail-on error,warning,pedantic "$(basename "$changes")" 2>&1) || status=$?
[ -z "$report" ] || printf '%s\n' "$report"
[ "$status" -eq 0 ] || rw_fail "lintian: status $status"
rw_log "lintian: no error, warning or pedantic tag; $(grep -c '^I: ' <<<"$report" || true) informational"

# --- the tree
ROOT="$RW_WORK/root"
dpkg-deb -x "$deb" "$ROOT"
dpkg-deb -f "$deb" Depends | grep -q 'fonts-ipafont-gothic' || rw_fail "Depends lacks the fonts: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6charts6' || rw_fail "Depends lacks Qt Charts: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q 'libmecab2' || rw_fail "Depends lacks MeCab: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Recommends | grep -q 'mecab-ipadic-utf8' || rw_fail "Recommends lacks MeCab's dictionary: $(dpkg-deb -f "$deb" Recommends)"
links=$(find "$ROOT" -type l -lname '/*' -printf '%P -> %l\n')
[ -z "$links" ] || rw_fail "links by absolute path: $links"
desktop-file-validate "$ROOT/usr/share/applications/io.github.uchikomi.Uchikomi.desktop" ||
    rw_fail "the installed desktop entry does not validate"
for command in 'uchikomi --calm' 'uchikomi --words japanese' 'uchikomi --words japanese --input kana' \
               'uchikomi --words practice' uchikomi-progress; do
    grep -qx "Exec=/usr/games/$command" "$ROOT/usr/share/applications/io.github.uchikomi.Uchikomi.desktop" ||
        rw_fail "the desktop entry runs no /usr/games/$command: $(grep '^Exec=' "$ROOT/usr/share/applications/io.github.uchikomi.Uchikomi.desktop")"
done
appstreamcli validate --no-net "$ROOT/usr/share/metainfo/io.github.uchikomi.Uchikomi.metainfo.xml" >/dev/null ||
    rw_fail "the installed metainfo does not validate"
for program in uchikomi uchikomi-words uchikomi-progress; do
    [ -x "$ROOT/usr/games/$program" ] || rw_fail "no /usr/games/$program"
    [ -s "$ROOT/usr/share/man/man6/$program.6.gz" ] || rw_fail "no manual page for $program"
done
chmod -R go+rX "$ROOT"
snapshot() { (cd "$ROOT" && find . -printf '%p %y %m %s %T@\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort); }
before=$(snapshot)
rw_log "unpacked; links relative, entry and metainfo valid"

# --- the game from the tree
rw_start_xvfb
HOME_DIR="$RW_WORK/home of the player"
mkdir -p "$HOME_DIR"
chown "$owner" "$HOME_DIR" "$RW_WORK/runtime" "$RW_WORK/elsewhere"
PLAYER="$HOME_DIR/.local/share/uchikomi"
GAME="$ROOT/usr/share/games/uchikomi"

# start_packaged [VAR=VALUE...] [-- OPTION...]: the unpacked game, from another
# folder, as the player.
start_packaged() {
    local options=()
    game_env "$HOME_DIR"
    while [ $# -gt 0 ] && [ "$1" != -- ]; do GAME_ENV+=("$1"); shift; done
    [ $# -eq 0 ] || { shift; options=("$@"); }
    (cd "$RW_WORK/elsewhere" && exec "${GAME_ENV[@]}" "${player[@]}" "$ROOT/usr/games/uchikomi" "${options[@]}") \
        >"$RW_WORK/game.log" 2>&1 &
    RW_GAME_PID=$!
    rw_wait_window
}

start_packaged
rw_py expect-title "$RW_WID" "$GAME/cg/title.bmp" || rw_fail "no title screen"
[ -f "$PLAYER/dat/my.dat" ] && [ ! -s "$PLAYER/dat/my.dat" ] || rw_fail "the first start made no empty records file"
rw_close_game
rw_expect_bytes "$PLAYER/dat/my.dat" '0\r\n0\r\n'
GAME=$PLAYER rw_expect_summary 0 0
[ "$(snapshot)" = "$before" ] || rw_fail "the game wrote into the unpacked tree"
[ -z "$(ls -A "$RW_WORK/elsewhere")" ] || rw_fail "the game wrote in the folder it was started from"
rw_log "first start: records and summary in the player's folder, the tree untouched"

# A second start reads them: with a level cleared the gallery opens.
printf '3\r\n120\r\n' >"$PLAYER/dat/my.dat"
start_packaged
rw_keys key h Return
rw_py expect-gallery "$RW_WID" "$GAME/cg/1.bmp" || rw_fail "the records were not read: no gallery"
rw_close_game
rw_expect_bytes "$PLAYER/dat/my.dat" '3\r\n120\r\n'
GAME=$PLAYER rw_expect_summary 3 120
rw_log "second start: the records read back, the gallery opened"

# XDG_DATA_HOME, when absolute, holds the player's folder instead.
mkdir "$RW_WORK/data"
chown "$owner" "$RW_WORK/data"
start_packaged XDG_DATA_HOME="$RW_WORK/data"
rw_close_game
rw_expect_bytes "$RW_WORK/data/uchikomi/dat/my.dat" '0\r\n0\r\n'
rw_expect_bytes "$PLAYER/dat/my.dat" '3\r\n120\r\n'
[ "$(snapshot)" = "$before" ] || rw_fail "the game wrote into the unpacked tree"
rw_log "XDG_DATA_HOME: the player's folder there"

# The desktop entry's "日本語" action: the package's Japanese list, found from
# the game's own folder, read with nothing to say about it.
start_packaged -- --words japanese
rw_close_game
! grep -q 'error:\|warning:' "$RW_WORK/game.log" || rw_fail "the Japanese list: $(cat "$RW_WORK/game.log")"
rw_log "--words japanese: the package's list played"

# uchikomi-progress as the player, with no display: the history of the
# player's folder, or of the one XDG_DATA_HOME names.
progress() {
    (cd "$RW_WORK/elsewhere" && "${player[@]}" env -i PATH=/usr/bin:/bin HOME="$HOME_DIR" LANG=C.UTF-8 \
        XDG_RUNTIME_DIR="$RW_WORK/runtime" "$@" \
        "$ROOT/usr/games/uchikomi-progress" "${progress_args[@]}")
}
printf '%s\n' 'ended,pace,calm,words,outcome,level,score,right,missed,letters,answer_ms' \
    '2026-12-16T12:34:56+09:00,hard,0,name.dat,gameover,2,1234,15,9,66,840' >"$PLAYER/dat/history.csv"
chown "$owner" "$PLAYER/dat/history.csv"
progress_args=(--table)
out=$(progress) || rw_fail "uchikomi-progress --table failed: $out"
grep -q '^2026-12-16T12:34:56+09:00  hard  *0  gameover  *2  *1234 ' <<<"$out" || rw_fail "uchikomi-progress --table: $out"
progress_args=(--save "$RW_WORK/elsewhere/chart.png")
progress >/dev/null 2>&1 || rw_fail "uchikomi-progress --save failed"
[ "$(identify -format '%m %w %h' "$RW_WORK/elsewhere/chart.png")" = "PNG 1000 800" ] || rw_fail "no chart saved"
rm "$RW_WORK/elsewhere/chart.png"
progress_args=(--table)
out=$(progress XDG_DATA_HOME="$RW_WORK/data") || rw_fail "uchikomi-progress --table failed: $out"
[ "$(head -n 1 <<<"$out")" = "No games yet: $RW_WORK/data/uchikomi/dat/history.csv is not there yet." ] ||
    rw_fail "uchikomi-progress with XDG_DATA_HOME: $out"
[ "$(snapshot)" = "$before" ] || rw_fail "uchikomi-progress wrote into the unpacked tree"
rw_log "uchikomi-progress: the player's history read, a chart saved, XDG_DATA_HOME followed"
rw_log "PASS"
