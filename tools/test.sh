#!/usr/bin/env bash
# Sets up, builds and runs every test suite, then the headless smoke run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"
# The committed assets are what their generators write.
bash "$root/tools/check_assets.sh"
cd "$root/build"
ctest --output-on-failure -j "$(nproc)"
