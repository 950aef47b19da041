#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a bounded
# time from its seed files: scripts/fuzz.sh SECONDS [RUNS]
# Each run starts from a fresh copy of the seeds, so nothing is written into
# the source tree; a crashing input is kept under build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-15}
runs=${2:--1}

# target and seed directory
targets=(
    "fuzz_layer_document tests/viewport/golden"
)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELTRANE_FUZZ=ON -DVELTRANE_MODEL_ONLY=ON > build-fuzz.log 2>&1 || { cat build-fuzz.log; exit 1; }

for entry in "${targets[@]}"; do
    read -r target seeds <<< "$entry"
    cmake --build build-fuzz -j"$(nproc)" --target "$target" >> build-fuzz.log 2>&1 || { cat build-fuzz.log; exit 1; }
    corpus=$(mktemp -d)
    cp "$seeds"/* "$corpus"/
    log=build-fuzz/$target.log
    if build-fuzz/fuzz/"$target" -max_total_time="$seconds" -runs="$runs" -max_len=4096 \
        -artifact_prefix=build-fuzz/"$target"- -print_final_stats=1 "$corpus" > "$log" 2>&1; then
        echo "$target: $(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}') inputs in ${seconds} s at most, no report"
        rm -rf "$corpus"
    else
        tail -n 60 "$log"
        rm -rf "$corpus"
        exit 1
    fi
done
