#!/usr/bin/env bash
# Instructions per frame tick, counted by callgrind: repeatable on a busy
# machine where times are not. Start-up is taken out by running each state
# twice, for FEW and for MANY ticks, and dividing the difference.
#   bench/instructions_per_tick.sh BENCH_FRAME [STATE...]
# LOOK=calm counts the frames of the calm look.
set -euo pipefail
bench=${1:?usage: $0 <bench_frame> [state...]}
shift
states=("$@")
[ ${#states[@]} -gt 0 ] || states=(typing cool nextlevel gameover warning)
few=50
many=250
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count() {
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out/cg" \
        "$bench" --only "$1" "$2" ${LOOK:+"$LOOK"} 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
for state in "${states[@]}"; do
    a=$(count "$state" $few)
    b=$(count "$state" $many)
    printf 'instructions_%s%s\t%d\n' "$state" "${LOOK:+_$LOOK}" $(( (b - a) / (many - few) ))
done
