#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in their own build tree
# ($ORVANE_FUZZ_BUILD_DIR, default ./build-fuzz) and runs each for the given
# number of seconds (default 60), starting from the seeds of fuzz/corpus/ and
# the corpus earlier runs kept. A crash stops with exit code 1 and leaves the
# input that caused it in the build tree (crash-*). Prints one line per
# target: executions and crashes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
"$root/scripts/install-deps.sh" fuzz
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANE_FUZZ=ON >/dev/null
cmake --build "$build" --target orvane_fuzz --parallel >/dev/null
status=0
for target in "$build"/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=$(basename "$target")
    name=${name#fuzz_}
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    log="$build/fuzz_$name.log"
    seeds=()
    [ -d "$root/fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")
    result=0
    (cd "$build" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 "$target" "$corpus" "${seeds[@]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1) >"$log" 2>&1 || result=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [ "$result" -eq 0 ]; then
        echo "fuzz_$name: ${runs:-?} esecuzioni in ${seconds} s, 0 errori"
    else
        echo "fuzz_$name: ERRORE dopo ${runs:-?} esecuzioni (esito $result), dettagli in $log"
        grep -m 5 -E 'ERROR|fuzz:|crash-|leak-|timeout-' "$log" || true
        status=1
    fi
done
exit $status
