# The whole environment that tests and benchmarks start the game (or any
# Qt program of theirs) in: the X display and runtime folder of their own
# Xvfb, a home of its own, and nothing of the desktop or the machine they run
# on. No session bus is named, and the one named here does not exist: with
# none named, D-Bus would start one through dbus-launch wherever that is
# installed, and leave it running.
#
# Source it, then:   game_env HOME_DIR;  "${GAME_ENV[@]}" COMMAND [ARGS]
# window_of TITLE prints the first shown window of that name, waiting up to
# 10 s; nothing when none shows.
# DISPLAY and XDG_RUNTIME_DIR are taken from the caller, and so are the
# sanitizer options when set.

game_env() {
    local home=${1:?usage: game_env HOME_DIR} name
    mkdir -p -- "$home"
    GAME_ENV=(env -i
        PATH=/usr/bin:/bin
        HOME="$home"
        LANG=C.UTF-8
        DISPLAY="${DISPLAY:?game_env needs DISPLAY}"
        QT_QPA_PLATFORM=xcb
        XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:?game_env needs XDG_RUNTIME_DIR}"
        DBUS_SESSION_BUS_ADDRESS=disabled:)
    for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
        [ -z "${!name:-}" ] || GAME_ENV+=("$name=${!name}")
    done
}

window_of() {
    local wid=""
    for _ in $(seq 100); do
        wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    echo "$wid"
}
