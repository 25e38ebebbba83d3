#!/usr/bin/env bash
# Sets up, builds, checks the generated assets and runs every test suite, in the normal build
# and again with the sanitizers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"
# The committed assets are what their generators write.
bash "$root/tools/check_assets.sh"
cd "$root/build"
ctest --output-on-failure -j "$(nproc)"

# The whole suite again, built with the address, leak and undefined-behaviour checks
# (ZOLVEX_SANITIZE) into build-asan: the first report ends its program with a stack trace, and
# the test fails. The leak check does not read the thread-local blocks of libraries loaded at
# run time (intercept_tls_get_addr=0), which crashes it on the JVM's threads; that can only add
# a report, never hide one. tools/lsan.supp names the third-party memory it leaves out.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLVEX_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j "$(nproc)"
ctest --test-dir "$root/build-asan" --output-on-failure -j "$(nproc)"

# Every fuzz target for 15 s on its seed corpus, four side by side (tools/fuzz.sh: about a
# minute of runs after its build); any finding fails the run.
bash "$root/tools/fuzz.sh" 15
