#!/usr/bin/env bash
# Sets up, builds, checks the generated assets and runs every test suite of the normal build.
# With --all it then runs the whole suite again with the sanitizers and every fuzz target, both
# from one clang tree (build-asan: tools/build.sh --sanitize).
#   tools/test.sh [--all]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
all=0
case "${1:-}" in
    --all) all=1 ;;
    "") ;;
    *) echo "usage: tools/test.sh [--all]" >&2; exit 2 ;;
esac
jobs="$(nproc)"
bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"
# The committed assets are what their generators write.
bash "$root/tools/check_assets.sh"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
[ "$all" = 1 ] || exit 0

# The whole suite again, built with the address, leak and undefined-behaviour checks
# (ZOLVEX_SANITIZE) into build-asan: the first report ends its program with a stack trace, and
# the test fails. The leak check does not read the thread-local blocks of libraries loaded at
# run time (intercept_tls_get_addr=0), which crashes it on the JVM's threads; that can only add
# a report, never hide one. tools/lsan.supp names the third-party memory it leaves out.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
# Reports name functions, files and lines through the symbolizer of the compiler's own release.
[ -x /usr/lib/llvm-14/bin/llvm-symbolizer ] && export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
bash "$root/tools/build.sh" --sanitize
ctest --test-dir "${ZOLVEX_ASAN_BUILD:-$root/build-asan}" --output-on-failure -j "$jobs"

# Every fuzz target for 15 s on its seed corpus, four side by side (tools/fuzz.sh: about a
# minute of runs; its targets were built above in the same tree); any finding fails the run.
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
bash "$root/tools/fuzz.sh" 15
