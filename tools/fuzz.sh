#!/usr/bin/env bash
# Fuzzes the decoders that read what comes from outside: record files, settings files, server
# replies and request forms. A target with a dictionary of tokens (fuzz/TARGET.dict) is given it.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]     SECONDS per target (default 300); all targets
#                                           (keyed_archive user_defaults settings_xml
#                                           server_reply form_encoding) unless named
#
# Builds the targets with clang's libFuzzer into build/fuzz, fuzzes FUZZ_JOBS targets at a time
# (default 2, one core each), then merges every input that reached new code into
# fuzz/corpus/TARGET, which ./test.sh replays; inputs stay under FUZZ_MAX_LEN bytes (default
# 8192) so that the corpus stays small. A crash, leak, time-out or running out of memory leaves
# its input in build/fuzz/findings/TARGET and makes the script fail; an input that only ran
# slowly is left there too and counted apart. Logs are in build/fuzz/logs.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh fuzz

seconds=${1:-300}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(keyed_archive user_defaults settings_xml server_reply form_encoding)
jobs=${FUZZ_JOBS:-2}
max_len=${FUZZ_MAX_LEN:-8192}
build=build/fuzz

export CCACHE_BASEDIR="$(cd .. && pwd)" CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORO_FUZZ=ON \
    -DVANTORO_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/logs"

fuzz_one() {
    local target=$1
    local work="$build/work/$target" findings="$build/findings/$target"
    local dictionary=()
    [[ -f "fuzz/$target.dict" ]] && dictionary=(-dict="fuzz/$target.dict")
    mkdir -p "$work" "$findings" "fuzz/corpus/$target"
    "$build/fuzz/fuzz_$target" "$work" "fuzz/corpus/$target" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=4096 -max_len="$max_len" -print_final_stats=1 \
        "${dictionary[@]}" -artifact_prefix="$findings/" >"$build/logs/$target.log" 2>&1 || true
    # Keep only what reaches code the corpus did not reach yet.
    "$build/fuzz/fuzz_$target" -merge=1 -max_len="$max_len" "fuzz/corpus/$target" "$work" \
        >>"$build/logs/$target.merge.log" 2>&1 || true
}

running=0
for target in "${targets[@]}"; do
    fuzz_one "$target" &
    running=$((running + 1))
    if ((running >= jobs)); then
        wait -n
        running=$((running - 1))
    fi
done
wait

status=0
for target in "${targets[@]}"; do
    runs=$(grep -ho 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$target.log" |
        grep -o '[0-9]*$' || echo 0)
    found=$(find "$build/findings/$target" -type f ! -name 'slow-unit-*' | wc -l)
    slow=$(find "$build/findings/$target" -type f -name 'slow-unit-*' | wc -l)
    corpus=$(find "fuzz/corpus/$target" -type f | wc -l)
    echo "$target: ${runs:-0} executions, $found findings, $slow slow inputs, $corpus corpus inputs"
    ((found == 0)) || status=1
done
exit $status
