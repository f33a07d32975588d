# Shared by the real-window tests: each runs the built game on its own Xvfb
# display, in its own copy of the dist folder, and types into it with xdotool.
# Source it, then call rw_init <dist dir>; a test that lays out its own game
# calls rw_begin and rw_start_xvfb instead.

set -euo pipefail

RW_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$RW_HERE/../support/game_env.sh"
RW_NAME=$(basename "$0" .sh)
RW_WORK=""
RW_XVFB_PID=""
RW_GAME_PID=""
RW_WID=""
RW_BACKGROUND_PIDS=()
RW_TYPER_PID=""
RW_MOUNTS=()
# Put before the game's command, e.g. to run it as another user.
RW_PREFIX=()

rw_log() { printf '[%s %(%T)T] %s\n' "$RW_NAME" -1 "$*"; }

# rw_nap SECONDS: a pause in a polling loop without a process of its own,
# as a read from a pipe that nothing writes to times out. The tests poll a
# great deal, and a sleep process each time added up to seconds.
exec {RW_NAP_FD}<> <(:)
rw_nap() { read -r -t "$1" -u "$RW_NAP_FD" _ || true; }

rw_fail() {
    echo "FAIL [$RW_NAME]: $*" >&2
    if [ -n "$RW_WORK" ] && [ -s "$RW_WORK/game.log" ]; then
        echo "--- game output ---" >&2
        tail -n 40 "$RW_WORK/game.log" >&2
    fi
    exit 1
}

# The processes, other than this shell, whose environment names this test's
# runtime folder: what the test started, and whatever that started in turn.
rw_processes() {
    local dir entry entries=()
    for dir in /proc/[0-9]*; do
        [ "${dir#/proc/}" = $$ ] || [ "${dir#/proc/}" = "$BASHPID" ] && continue
        mapfile -d '' -t entries 2>/dev/null <"$dir/environ" || continue
        for entry in "${entries[@]}"; do
            [ "$entry" = "XDG_RUNTIME_DIR=$RW_WORK/runtime" ] && echo "${dir#/proc/}" && break
        done
    done
    return 0
}

rw_cleanup() {
    local pid left=""
    for pid in "${RW_BACKGROUND_PIDS[@]}" "$RW_GAME_PID" "$RW_XVFB_PID"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${RW_BACKGROUND_PIDS[@]}" "$RW_GAME_PID" "$RW_XVFB_PID"; do
        [ -n "$pid" ] || continue
        # A process that ignores TERM gets KILL after two seconds.
        for _ in $(seq 20); do
            kill -0 "$pid" 2>/dev/null || break
            rw_nap 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    # Nothing may outlive the test, such as a session bus a library started:
    # what is still there after two seconds was left behind.
    if [ -n "$RW_WORK" ]; then
        for _ in $(seq 10); do
            left=$(rw_processes)
            [ -n "$left" ] || break
            rw_nap 0.2
        done
        if [ -n "$left" ]; then
            echo "FAIL [$RW_NAME]: processes left behind: $(ps -o pid=,args= -p "$(paste -sd, <<<"$left")")" >&2
            kill -KILL $left 2>/dev/null || true
        fi
    fi
    local mount
    for mount in "${RW_MOUNTS[@]}"; do
        umount "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
    done
    [ -z "$RW_WORK" ] || rm -rf "$RW_WORK"
    [ -z "$left" ] || exit 1
}

# rw_begin: checks the tools, makes the work folder with an empty
# "elsewhere" to start the game from, and cleans up on exit.
rw_begin() {
    local tool
    for tool in Xvfb xdotool xwininfo xprop python3; do
        command -v "$tool" >/dev/null || rw_fail "$tool is missing (scripts/install-deps installs it)"
    done

    trap rw_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM

    RW_WORK=$(mktemp -d "${TMPDIR:-/tmp}/uchikomi-$RW_NAME.XXXXXX")
    mkdir "$RW_WORK/elsewhere"
}

# rw_init DIST: copies the game, starts Xvfb and exports DISPLAY.
rw_init() {
    local dist=${1:?usage: $0 <dist dir>}
    [ -x "$dist/uchikomi" ] || rw_fail "no executable $dist/uchikomi; build the uchikomi and dist_assets targets"
    rw_begin
    mkdir "$RW_WORK/game"
    cp -R "$dist/." "$RW_WORK/game/"
    GAME="$RW_WORK/game"
    : >"$GAME/dat/my.dat"
    rm -f "$GAME/ハイスコア.txt"
    # Pictures in which every pixel of the shown block has its own colour,
    # so a sampled point tells exactly which block the field shows.
    rw_py make-bmp "$GAME/cg/title.bmp" 64 "$GAME/cg/1.bmp" 128 "$GAME/cg/2.bmp" 192
    export RW_FAIL_SHOT="${TMPDIR:-/tmp}/uchikomi-$RW_NAME-failure-$$.png"
    rw_start_xvfb
    rw_log "Xvfb on $DISPLAY, game copied to $GAME"
}

# rw_start_xvfb: a display of its own, exported with what the game needs to
# run on it.
rw_start_xvfb() {
    Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset \
        9>"$RW_WORK/display" >"$RW_WORK/xvfb.log" 2>&1 &
    RW_XVFB_PID=$!
    for _ in $(seq 100); do
        grep -q '^[0-9][0-9]*$' "$RW_WORK/display" 2>/dev/null && break
        kill -0 "$RW_XVFB_PID" 2>/dev/null || rw_fail "Xvfb did not start: $(cat "$RW_WORK/xvfb.log")"
        rw_nap 0.1
    done
    grep -q '^[0-9][0-9]*$' "$RW_WORK/display" || rw_fail "Xvfb gave no display number within 10 s"
    DISPLAY=":$(head -n 1 "$RW_WORK/display")"
    export DISPLAY
    export QT_QPA_PLATFORM=xcb
    # A sanitizer build: stop at the first report, and leave out the leaks
    # of system libraries that lsan.supp names.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$RW_HERE/lsan.supp}"
    mkdir -m 700 "$RW_WORK/runtime"
    export XDG_RUNTIME_DIR="$RW_WORK/runtime"
    unset WAYLAND_DISPLAY
    game_env "$RW_WORK/home"
}

# Debian's own interpreter when there is one: it starts several times faster
# than a version-manager shim, and the checks are timed.
if [ -x /usr/bin/python3 ]; then RW_PYTHON=/usr/bin/python3; else RW_PYTHON=python3; fi
rw_py() { "$RW_PYTHON" "$RW_HERE/xwin.py" "$@"; }

# rw_words LINE...: the word list, CR LF line ends.
rw_words() {
    local line
    : >"$GAME/dat/name.dat"
    for line in "$@"; do printf '%s\r\n' "$line" >>"$GAME/dat/name.dat"; done
}

# Starts the game from a folder that is not its own and waits for its window.
# Arguments go to the game's command line.
rw_start_game() {
    rw_launch_game "$@"
    rw_wait_window
}

# rw_launch_game [ARGS]: starts the game behind RW_PREFIX, without waiting.
rw_launch_game() {
    game_env "$RW_WORK/home"
    (cd "$RW_WORK/elsewhere" && exec "${GAME_ENV[@]}" "${RW_PREFIX[@]}" "$GAME/uchikomi" "$@") >"$RW_WORK/game.log" 2>&1 &
    RW_GAME_PID=$!
}

# rw_run_as USER: the game runs as USER, who gets the game folder. Root
# writes wherever it likes, so only another user meets a read-only file.
rw_run_as() {
    local user=$1
    chmod 755 "$RW_WORK"
    chown -R "$user:$(id -gn "$user")" "$RW_WORK/game" "$RW_WORK/elsewhere" "$RW_WORK/home"
    # Qt wants a runtime folder of the user's own.
    chown "$user" "$RW_WORK/runtime"
    RW_PREFIX=(setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups)
}

# Waits for the game's main window; a sanitizer build takes some seconds.
rw_wait_window() {
    RW_WID=""
    # A search a fifth of a second: each is a process of its own.
    for _ in $(seq 150); do
        RW_WID=$(xdotool search --onlyvisible --name Uchikomi 2>/dev/null || true)
        RW_WID=${RW_WID%%$'\n'*}
        [ -n "$RW_WID" ] && break
        kill -0 "$RW_GAME_PID" 2>/dev/null || rw_fail "the game ended before its window showed"
        rw_nap 0.2
    done
    [ -n "$RW_WID" ] || rw_fail "no visible window titled Uchikomi within 30 s"
    # No window manager: the keyboard follows the pointer, so park it on the window.
    xdotool mousemove --window "$RW_WID" 250 490
    rw_log "window $RW_WID"
}

rw_keys() { xdotool "$@"; }

# rw_answer_keys WORD: sets RW_KEYS to the keys that select the edit text,
# type WORD over it and press RETURN. Letters go as key names: xdotool's
# "type" would take every argument after it, "key Return" included, as text
# to type.
rw_answer_keys() {
    local word=$1 i
    RW_KEYS=(ctrl+a)
    for ((i = 0; i < ${#word}; i++)); do RW_KEYS+=("${word:i:1}"); done
    RW_KEYS+=(Return)
}

# rw_answer WORD: answers WORD, all in one call.
rw_answer() {
    rw_answer_keys "$1"
    xdotool key --delay 0 "${RW_KEYS[@]}"
}

# rw_start_typer WORD: answers WORD every 0.1 s until rw_stop_typer, for up
# to twenty minutes. One xdotool reads all the answers from a script: one
# started for each answer cost seconds of processor time a level. Answers
# during a banner are ignored by the game.
rw_start_typer() {
    local i
    rw_answer_keys "$1"
    for ((i = 0; i < 12000; i++)); do
        printf 'key --delay 0 %s\nsleep 0.1\n' "${RW_KEYS[*]}"
    done >"$RW_WORK/typer.xdo"
    xdotool "$RW_WORK/typer.xdo" >/dev/null 2>&1 &
    RW_TYPER_PID=$!
    RW_BACKGROUND_PIDS+=("$RW_TYPER_PID")
    rw_log "answering every 0.1 s"
}

rw_stop_typer() {
    kill "$RW_TYPER_PID"
    wait "$RW_TYPER_PID" 2>/dev/null || true
}

# rw_mark: now, in microseconds, for rw_sleep_until.
rw_mark() { echo "${EPOCHREALTIME/[.,]/}"; }

# rw_sleep_until MARK SECONDS: sleeps until SECONDS (whole or tenths) after MARK.
rw_sleep_until() {
    local tenths
    if [[ $2 == *.* ]]; then tenths=$(( ${2%.*} * 10 + ${2#*.} )); else tenths=$(( $2 * 10 )); fi
    local left=$(( $1 + tenths * 100000 - $(rw_mark) ))
    [ "$left" -gt 0 ] || return 0
    sleep "$(( left / 1000000 )).$(printf '%06d' $(( left % 1000000 )))"
}

# Sends the close request and expects the game to end by itself, cleanly.
rw_close_game() {
    kill -0 "$RW_GAME_PID" 2>/dev/null || rw_fail "the game ended before it was closed"
    rw_py close "$RW_WID"
    # The leak check of a sanitizer build runs at exit and takes a while.
    for _ in $(seq 200); do
        kill -0 "$RW_GAME_PID" 2>/dev/null || break
        rw_nap 0.1
    done
    kill -0 "$RW_GAME_PID" 2>/dev/null && rw_fail "the game still runs 20 s after the close request"
    local status=0
    wait "$RW_GAME_PID" || status=$?
    RW_GAME_PID=""
    [ "$status" -eq 0 ] || rw_fail "the game exited with status $status after the close request"
    rw_log "closed, exit status 0"
}

# rw_expect_box TEXT: a box titled with the application title shows over the
# game and reads TEXT, pixel for pixel the box that $RW_REFERENCE_BOX draws
# for it on this display; the box is then dismissed with OK. Before the main
# window has shown (a report of start-up), it then waits for that window.
rw_expect_box() {
    local text=$1 main=${RW_WID:-0} found="" box title reference pid
    for _ in $(seq 30); do
        found=$(rw_py wait-box "$main" 1 2>/dev/null) && break
        kill -0 "$RW_GAME_PID" 2>/dev/null || rw_fail "the game ended instead of showing \"$text\""
    done
    [ -n "$found" ] || rw_fail "no message box showed within 30 s (expected \"$text\")"
    box=${found%% *}
    title=${found#* }
    [ "$title" = "打ち込み" ] || rw_fail "the box is titled \"$title\", expected the application title"
    rw_expect_centred "$box"
    rw_py window-shot "$box" "$RW_WORK/box.ppm" || rw_fail "the box could not be read"
    rw_py close "$box"
    if [ "$main" = 0 ]; then
        rw_wait_window
    else
        rw_py no-box "$RW_WID" 5 || rw_fail "the box stayed after OK"
    fi

    [ -x "${RW_REFERENCE_BOX:-}" ] || rw_fail "RW_REFERENCE_BOX names no program"
    "${GAME_ENV[@]}" "$RW_REFERENCE_BOX" "$title" "$text" >"$RW_WORK/reference.log" 2>&1 &
    pid=$!
    RW_BACKGROUND_PIDS+=("$pid")
    reference=$(rw_py wait-box "$RW_WID" 30) || rw_fail "the reference box did not show"
    rw_py window-shot "${reference%% *}" "$RW_WORK/reference.ppm" || rw_fail "the reference box could not be read"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rw_py no-box "$RW_WID" 5 || rw_fail "the reference box stayed"
    if ! rw_py same-shots "$RW_WORK/box.ppm" "$RW_WORK/reference.ppm"; then
        local kept="${TMPDIR:-/tmp}/uchikomi-$RW_NAME-box-$$.ppm"
        cp "$RW_WORK/box.ppm" "$kept"
        rw_fail "the box does not read \"$text\" (the box kept as $kept)"
    fi
    rw_log "box reads: $text"
}

# rw_expect_centred WINDOW: the window stands in the middle of the screen,
# its left and top edges at half the room left on each axis.
rw_expect_centred() {
    local info x y w h screen_w screen_h
    info=$(xwininfo -id "$1") || rw_fail "window $1 cannot be measured"
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    info=$(xwininfo -root)
    screen_w=$(sed -n 's/.*Width: *//p' <<<"$info")
    screen_h=$(sed -n 's/.*Height: *//p' <<<"$info")
    [ "$x,$y" = "$(( (screen_w - w) / 2 )),$(( (screen_h - h) / 2 ))" ] ||
        rw_fail "window $1 (${w}x$h) stands at $x,$y on a ${screen_w}x$screen_h screen, not centred"
}

# rw_expect_bytes FILE PRINTF-FORMAT [ARGS]: the file holds exactly these bytes.
rw_expect_bytes() {
    local file=$1
    shift
    [ -f "$file" ] || rw_fail "$file was not written"
    # shellcheck disable=SC2059
    if ! cmp -s "$file" <(printf "$@"); then
        rw_fail "$file holds $(od -An -c "$file" | tr -s ' \n' ' '), expected $(printf "$@" | od -An -c | tr -s ' \n' ' ')"
    fi
}

# The summary file beside the executable, CP932 labels and CR LF line ends.
rw_expect_summary() {
    local clear_lv=$1 hi_score=$2
    rw_expect_bytes "$GAME/ハイスコア.txt" \
        '\x8d\xc5\x8d\x82\x82\x6b\x82\x75\x81\x46%s\r\n\x83\x6e\x83\x43\x83\x58\x83\x52\x83\x41\x81\x46%s\r\n' \
        "$clear_lv" "$hi_score"
}

# rw_records: prints the records file's two lines as "clear_lv hi_score",
# failing unless it is exactly two decimal numbers ended by CR LF.
rw_records() {
    local file="$GAME/dat/my.dat"
    [ -f "$file" ] || rw_fail "$file is missing after closing"
    "$RW_PYTHON" - "$file" <<'EOF' || rw_fail "$file is no records file: $(od -An -c "$file" | tr -s ' \n' ' ')"
import re, sys
data = open(sys.argv[1], "rb").read()
m = re.fullmatch(rb"(-?[0-9]+)\r\n(-?[0-9]+)\r\n", data)
if not m:
    sys.exit(1)
print(m.group(1).decode(), m.group(2).decode())
EOF
}
