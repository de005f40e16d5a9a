#!/usr/bin/env bash
# Builds every fuzz target (fuzz_*.cpp) with clang-14, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (FUZZ_BUILD overrides it).
# To fuzz, use fuzz/run; "build.sh run SECONDS" is kept as a short form of
# "fuzz/run SECONDS fuzz_rtf".
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${FUZZ_BUILD:-$here/../build-fuzz}"
bash "$here/../scripts/install-deps" --test
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++-14 "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${FUZZ_JOBS:-2}" -- -k 0
if [[ "${1:-}" == "run" ]]; then
    exec "$here/run" "${2:-600}" fuzz_rtf
fi
