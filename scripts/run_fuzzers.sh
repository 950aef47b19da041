#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers on) and runs each over its seed corpus for a bounded time.
#
#   scripts/run_fuzzers.sh [SECONDS [LIBFUZZER OPTIONS...]]
#
# SECONDS per target, 20 by default (./test runs it so). The targets are
# fuzz/fuzz_NAME.cpp; the seeds of NAME come from the build's seeds_NAME tool
# when fuzz/CMakeLists.txt makes one, from fuzz/seeds/NAME/ when that folder
# exists, for the object loader also from the real models of
# assimp-testmodels, and for the layer documents also from the golden
# documents of the tests. The corpus grows in build-fuzz/corpus/NAME.
# A long run by hand, for example 3 workers over 10 million inputs:
#   scripts/run_fuzzers.sh 100000 -workers=3 -jobs=3 -runs=3400000
set -euo pipefail
unset CDPATH
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELTRANE_FUZZ=ON -DVELTRANE_MODEL_ONLY=ON -DVELTRANE_TESTS=ON > build-fuzz.log 2>&1 || { cat build-fuzz.log; exit 1; }
cmake --build build-fuzz -j"$(nproc)" --target fuzz_targets >> build-fuzz.log 2>&1 || { cat build-fuzz.log; exit 1; }

for source in fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    name=${name#fuzz_}
    corpus=build-fuzz/corpus/$name
    mkdir -p "$corpus"
    if [ -x "build-fuzz/fuzz/seeds_$name" ]; then
        "build-fuzz/fuzz/seeds_$name" "$corpus"
    fi
    if [ -d "fuzz/seeds/$name" ]; then
        cp -n fuzz/seeds/"$name"/* "$corpus"/ 2>/dev/null || true
    fi
    if [ "$name" = object ] && [ -d /usr/share/assimp/models ]; then
        find /usr/share/assimp/models \( -iname '*.3ds' -o -iname '*.lwo' \) -size -64k \
            -exec cp -n {} "$corpus"/ \; 2>/dev/null || true
    fi
    if [ "$name" = layer_document ]; then
        cp -n tests/viewport/golden/* "$corpus"/
    fi
    echo "fuzz_$name: $seconds s over $(ls "$corpus" | wc -l) inputs"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 "$@" "$corpus" 2>&1 | tail -n 12
    status=${PIPESTATUS[0]}
    if [ "$status" -ne 0 ]; then
        echo "fuzz_$name failed (exit $status)" >&2
        exit "$status"
    fi
done
