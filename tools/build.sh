#!/usr/bin/env bash
# Configures and builds the project.
#   tools/build.sh                          build/: Release with assertions kept, every program and suite
#   tools/build.sh --sanitize [TARGET...]   build-asan/ with clang: every library, program and suite with
#                                           AddressSanitizer and UndefinedBehaviorSanitizer, the libraries
#                                           also with the fuzzer's coverage, and the fuzz targets of
#                                           tests/fuzz (ZOLVEX_FUZZ); the given targets only, when named
# ZOLVEX_JOBS bounds the build's jobs (default: every processor); ZOLVEX_ASAN_BUILD names the
# sanitized tree (default build-asan).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${ZOLVEX_JOBS:-$(nproc)}"
if [ "${1:-}" != "--sanitize" ]; then
    [ $# -eq 0 ] || { echo "usage: tools/build.sh [--sanitize [TARGET...]]" >&2; exit 2; }
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" -j "$jobs"
    exit 0
fi
shift
build="${ZOLVEX_ASAN_BUILD:-$root/build-asan}"
# Clang (libFuzzer comes with it). A tree configured earlier with another compiler starts afresh,
# since CMake keeps the compiler it found first.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$build/CMakeCache.txt"; then
    echo "build: $build was configured with another compiler; configuring it again with clang"
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZOLVEX_SANITIZE=ON -DZOLVEX_FUZZ=ON >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j "$jobs" "${targets[@]}"
