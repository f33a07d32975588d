#!/usr/bin/env bash
# Runs each fuzz target for a fixed time, starting from seeds written afresh
# and the corpus kept from earlier runs. Fails on any crash, leak, hang
# (an input taking longer than the timeout) or allocation over the limit.
#   fuzz/run.sh <build folder> [seconds per target]
set -uo pipefail

build=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
out=$build/fuzz

rm -rf "$out/seeds"
"$out/fuzz_seeds" "$out/seeds" || exit 1
cp "$here"/../assets/cg/*.bmp "$out/seeds/picture/"

failed=0
for target in records word_list history picture romaji; do
    mkdir -p "$out/corpus/$target" "$out/findings/$target"
    log=$out/fuzz_$target.log
    "$out/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
        -print_final_stats=1 -artifact_prefix="$out/findings/$target/" \
        "$out/corpus/$target" "$out/seeds/$target" >"$log" 2>&1
    status=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    echo "fuzz_$target: ${runs:-?} runs in ${seconds} s, corpus $(ls "$out/corpus/$target" | wc -l) inputs, exit $status"
    if [ "$status" -ne 0 ]; then
        failed=1
        grep -E 'ERROR|rule broken|SUMMARY|Test unit written' "$log" | head -20
        echo "  full log: $log"
    fi
done
exit $failed
