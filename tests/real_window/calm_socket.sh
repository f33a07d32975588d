#!/usr/bin/env bash
# The calm screen hands its small paints to the X server through the socket,
# the shaking screen its whole frames through shared memory: Qt's X
# connection says at its start whether it took the shared-memory extension.
source "$(dirname "$0")/common.sh"
rw_init "$@"
RW_PREFIX=(env "QT_LOGGING_RULES=qt.qpa.xcb*=true")

for look in shaking calm; do
    args=()
    [ "$look" = calm ] && args=(--calm)
    rw_start_game "${args[@]}"
    rw_close_game
    shm=$(grep -c '^Has MIT-SHM *: true' "$RW_WORK/game.log" || true)
    case "$look:$shm" in
        shaking:1 | calm:0) rw_log "$look: shared memory taken $shm time(s)" ;;
        *) rw_fail "$look screen: the X connection said: $(grep -i shm "$RW_WORK/game.log")" ;;
    esac
done
rw_log "PASS"
