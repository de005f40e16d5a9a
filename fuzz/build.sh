#!/usr/bin/env bash
# Builds the RTF fuzz target with clang-14 (ASan + UBSan) and, with "run
# SECONDS", fuzzes for that long. Crashes land in build-fuzz/crashes/; keep each
# one as a regression file in tests/rtf/fixtures/fuzz/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${FUZZ_BUILD:-$here/../build-fuzz}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" -j2
if [[ "${1:-}" == "run" ]]; then
    seconds="${2:-600}"
    corpus="$build/corpus"
    mkdir -p "$corpus" "$build/crashes"
    cp -n "$here"/seeds/* "$here"/../tests/rtf/fixtures/*.rtf "$here"/../tests/rtf/fixtures/fuzz/* "$corpus"/ 2>/dev/null || true
    export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    "$build/fuzz_rtf" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
        -dict="$here/rtf.dict" -artifact_prefix="$build/crashes/" -print_final_stats=1 "$corpus"
fi
