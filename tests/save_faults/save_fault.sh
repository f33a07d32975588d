#!/usr/bin/env bash
# The records survive a save that goes wrong. The built game is closed
# through its window while the records file cannot be written as usual;
# afterwards the file holds its old bytes or its new ones, whole, and the
# box reads the message of the failure. Once the fault is gone the next
# close saves as usual.
#
#   save_fault.sh CASE DIST REFERENCE_BOX
#
# CASE: disk-full, file-size, file-size-summary, read-only-file,
# file-is-folder, read-only-folder, no-dat-folder, unreadable-records. Needs root: the disk is
# a small tmpfs, and the read-only cases run the game as nobody.
fault=${1:?usage: $0 CASE DIST REFERENCE_BOX}
shift
source "$(dirname "$0")/../real_window/common.sh"
RW_NAME="save_fault-$fault"
export RW_REFERENCE_BOX=${2:?usage: $0 CASE DIST REFERENCE_BOX}
set -- "$1"

[ "$(id -u)" -eq 0 ] || { echo "SKIP [$RW_NAME]: needs root (tmpfs, rlimits, another user)"; exit 77; }

OPEN_FAILED="I/O ｴﾗｰ (103)"
DISK_FULL="ﾃﾞｨｽｸがいっぱいです."
OLD_RECORDS='7\r\n900\r\nthe third line is never read\r\n'
NEW_CLEAR_LV=7 NEW_HI_SCORE=900
NEW_RECORDS='7\r\n900\r\n'
OLD_SUMMARY='an old summary\r\n'

rw_init "$@"
rw_words neko
printf "$OLD_RECORDS" >"$GAME/dat/my.dat"
printf "$OLD_SUMMARY" >"$GAME/ハイスコア.txt"

# The close request goes unanswered: the box shows and the window stays.
close_and_expect_box() {
    rw_py close "$RW_WID"
    rw_expect_box "$1"
    kill -0 "$RW_GAME_PID" 2>/dev/null || rw_fail "the game ended after a failed save"
    xwininfo -id "$RW_WID" | grep -q 'Map State: IsViewable' || rw_fail "the window closed after a failed save"
}

expect_old_files() {
    rw_expect_bytes "$GAME/dat/my.dat" "$OLD_RECORDS"
    rw_expect_bytes "$GAME/ハイスコア.txt" "$OLD_SUMMARY"
}

no_temporary_left() {
    local left
    left=$(find "$GAME" -name '*.tmp' -o -name '*.uchikomi-save-??????' | head -n 1)
    [ -z "$left" ] || rw_fail "a temporary file was left behind: $left"
}

case "$fault" in
disk-full)
    # dat/ on a tmpfs that is full to the last page.
    mkdir "$RW_WORK/dat-copy"
    cp -Rp "$GAME/dat/." "$RW_WORK/dat-copy/"
    if ! mount -t tmpfs -o size=64k,mode=755 uchikomi-full "$GAME/dat" 2>"$RW_WORK/mount.log"; then
        echo "SKIP [$RW_NAME]: cannot mount a tmpfs here: $(cat "$RW_WORK/mount.log")"
        exit 77
    fi
    RW_MOUNTS+=("$GAME/dat")
    cp -Rp "$RW_WORK/dat-copy/." "$GAME/dat/"
    dd if=/dev/zero of="$GAME/dat/filler" bs=4096 2>/dev/null || true
    [ "$(df --output=avail "$GAME/dat" | tail -n 1 | tr -d ' ')" = 0 ] || rw_fail "the tmpfs is not full"
    rw_start_game
    close_and_expect_box "$DISK_FULL"
    expect_old_files
    no_temporary_left
    rm "$GAME/dat/filler"
    ;;
file-size | file-size-summary)
    # A limit below the records file's 9 bytes, or above them and below the
    # summary file's: the later write fails and the earlier file is whole.
    if [ "$fault" = file-size ]; then limit=4; else limit=16; fi
    # Only the soft limit, so that it can be lifted again without privilege.
    RW_PREFIX=(prlimit --fsize="$limit:unlimited" --)
    rw_start_game
    close_and_expect_box "$DISK_FULL"
    if [ "$fault" = file-size ]; then
        expect_old_files
    else
        rw_expect_bytes "$GAME/dat/my.dat" "$NEW_RECORDS"
        rw_expect_bytes "$GAME/ハイスコア.txt" "$OLD_SUMMARY"
    fi
    no_temporary_left
    prlimit --pid "$RW_GAME_PID" --fsize=unlimited
    ;;
read-only-file)
    rw_run_as nobody
    chmod 444 "$GAME/dat/my.dat"
    rw_start_game
    close_and_expect_box "$OPEN_FAILED"
    expect_old_files
    no_temporary_left
    chmod 640 "$GAME/dat/my.dat"
    ;;
file-is-folder)
    rm "$GAME/dat/my.dat"
    mkdir "$GAME/dat/my.dat"
    # Start-up cannot read it either, and the word list is then not read.
    rw_launch_game
    rw_expect_box "$OPEN_FAILED"
    close_and_expect_box "$OPEN_FAILED"
    [ -d "$GAME/dat/my.dat" ] && [ -z "$(ls -A "$GAME/dat/my.dat")" ] || rw_fail "the folder my.dat was changed"
    rw_expect_bytes "$GAME/ハイスコア.txt" "$OLD_SUMMARY"
    no_temporary_left
    rmdir "$GAME/dat/my.dat"
    # Nothing was read at start-up, so the next save writes zeros.
    NEW_CLEAR_LV=0 NEW_HI_SCORE=0
    NEW_RECORDS='0\r\n0\r\n'
    ;;
read-only-folder)
    # The records file itself is writable: no temporary file can be made
    # beside it, so it is written in place, and the save succeeds.
    rw_run_as nobody
    chmod 555 "$GAME/dat"
    rw_start_game
    rw_close_game
    chmod 755 "$GAME/dat"
    rw_expect_bytes "$GAME/dat/my.dat" "$NEW_RECORDS"
    rw_expect_summary 7 900
    no_temporary_left
    rw_log "PASS"
    exit 0
    ;;
unreadable-records)
    # The start cannot read the records: it says so and plays from 0; the
    # close keeps the file aside instead of writing over it.
    rw_run_as nobody
    chmod 200 "$GAME/dat/my.dat"
    rw_launch_game
    rw_expect_box "$OPEN_FAILED
記録ファイル dat/my.dat を読み込めませんでした。閉じるときに上書きはせず、同じフォルダに my.dat.unread-日付-時刻 という名前で残します."
    rw_close_game
    rw_expect_bytes "$GAME/dat/my.dat" '0\r\n0\r\n'
    rw_expect_summary 0 0
    aside=$(cd "$GAME/dat" && ls -d my.dat.unread-* 2>/dev/null)
    [[ $aside =~ ^my\.dat\.unread-[0-9]{8}-[0-9]{6}$ ]] || rw_fail "no single file kept aside: ${aside:-none}"
    [ "$(stat -c %a "$GAME/dat/$aside")" = 200 ] || rw_fail "$aside lost its mode"
    chmod 600 "$GAME/dat/$aside"
    rw_expect_bytes "$GAME/dat/$aside" "$OLD_RECORDS"
    grep -q "kept as dat/$aside" "$RW_WORK/game.log" || rw_fail "the game did not say where it kept the file"
    no_temporary_left
    rw_log "PASS"
    exit 0
    ;;
no-dat-folder)
    rm -r "$GAME/dat"
    rw_launch_game
    rw_expect_box "$OPEN_FAILED"
    close_and_expect_box "$OPEN_FAILED"
    [ ! -e "$GAME/dat" ] || rw_fail "the failed save made $(find "$GAME/dat")"
    rw_expect_bytes "$GAME/ハイスコア.txt" "$OLD_SUMMARY"
    mkdir "$GAME/dat"
    NEW_CLEAR_LV=0 NEW_HI_SCORE=0
    NEW_RECORDS='0\r\n0\r\n'
    ;;
*)
    rw_fail "unknown case $fault"
    ;;
esac

# The fault is gone: the next close saves both files and ends the game.
before=$(stat -c %a "$GAME/dat/my.dat" 2>/dev/null || true)
rw_close_game
rw_expect_bytes "$GAME/dat/my.dat" "$NEW_RECORDS"
rw_expect_summary "$NEW_CLEAR_LV" "$NEW_HI_SCORE"
[ -z "$before" ] || [ "$(stat -c %a "$GAME/dat/my.dat")" = "$before" ] \
    || rw_fail "the save changed the records file's mode from $before to $(stat -c %a "$GAME/dat/my.dat")"
no_temporary_left
rw_log "PASS"
