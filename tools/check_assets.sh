#!/usr/bin/env bash
# Regenerates every committed asset in place with its generator, then fails, naming each file,
# when anything under Assets/ differs from the commit (a changed, a new or a removed file).
# Needs what tools/setup.sh installs: Python with python3-pil and python3-fonttools, the source
# font fonts-wqy-microhei, and g++ with libvorbis-dev for the sound generator; and the build's
# zolvex-thumbnails (tools/build.sh) for the garage's thumbnails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

run() {
  echo "check_assets: $*"
  "$@" >"$scratch/output" 2>&1 || { cat "$scratch/output"; echo "check_assets: $* failed" >&2; exit 1; }
}

# Order matters: the paint swatches and the thumbnails show the cars and paints make_cars
# writes, the screens read those paints, the font covers the texts of the
# screens, the ad views and the privacy panel, the toasts are drawn with the font.
run python3 tools/make_tracks.py
run python3 tools/make_cars.py
run python3 tools/make_art.py
thumbnails="$root/build/zolvex-thumbnails"
[ -x "$thumbnails" ] || { echo "check_assets: $thumbnails not found: build first (tools/build.sh)" >&2; exit 1; }
# The thumbnails come from the OpenGL driver, whose last bits may differ on another machine:
# they are drawn aside and compared within a small tolerance; regenerate them in place with
# build/zolvex-thumbnails Assets/GameMain/Image/Garage after a change to the cars or the renderer.
mkdir -p "$scratch/garage"
run "$thumbnails" "$scratch/garage"
run python3 tools/same_pictures.py "$scratch/garage" Assets/GameMain/Image/Garage
run python3 tools/make_screens.py
run python3 tools/make_ads.py
run python3 tools/make_privacy.py
run python3 tools/make_sidebar.py
run python3 tools/make_font.py
run python3 tools/make_toasts.py
# The flags of tools/synth/README.md: the sounds are reproducible only with this floating-point maths.
run g++ -std=c++20 -O2 -Wall -Wextra -o "$scratch/make_sounds" tools/synth/make_sounds.cpp \
  $(pkg-config --cflags --libs vorbisenc vorbis ogg)
run "$scratch/make_sounds"

changed="$(git status --porcelain --untracked-files=all -- Assets)"
if [ -n "$changed" ]; then
  echo "check_assets: regenerating changed these files (M changed, ?? new, D removed):" >&2
  echo "$changed" >&2
  echo "check_assets: commit the regenerated files, or fix the generator that wrote them" >&2
  git diff --stat -- Assets >&2
  exit 1
fi
echo "check_assets: every committed asset is what its generator writes"
