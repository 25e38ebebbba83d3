#!/usr/bin/env bash
# Takes headless screenshots of every screen into the folder given: the loading screen, the
# privacy panel of a first launch, the main menu, the garage, the sign-in, the settings, the
# reward popup, the race (early, with nitro, at a crash), the results and the ad views (banner,
# interstitial, icon and more-games widget, as the editor's ad agent draws them).
#
#   tools/screenshots.sh OUTDIR
#
# Each shot is one run of build/zolvex (tools/build.sh) with a script of taps, a fixed clock
# (--now) and a fresh data folder of its own, removed afterwards.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -eq 1 ] || { echo "usage: tools/screenshots.sh OUTDIR" >&2; exit 2; }
out="$1"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
zolvex="$root/build/zolvex"
[ -x "$zolvex" ] || { echo "screenshots: $zolvex not found: build first (tools/build.sh)" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
NOW=2026-12-24T10:00:00

# shot NAME SECONDS SCRIPT-LINES [zolvex options...]: a screenshot NAME.png SECONDS into a run
# that plays SCRIPT-LINES ("" for none) from a fresh save that has accepted the privacy notice
# (unless the options hold --first-launch, which is dropped and keeps the notice).
shot() {
  local name="$1" at="$2" script="$3"
  shift 3
  local data="$scratch/$name" first=0 args=()
  for a in "$@"; do [ "$a" = "--first-launch" ] && first=1 || args+=("$a"); done
  mkdir -p "$data"
  {
    [ "$first" -eq 1 ] || echo "0.2 click BtnOK"
    [ -z "$script" ] || printf '%s\n' "$script"
  } >"$data/input.script"
  local frames
  frames=$(awk -v t="$at" 'BEGIN { printf "%d", t * 60 + 30 }')
  "$zolvex" --headless --now "$NOW" --data-dir "$data" --script "$data/input.script" --frames "$frames" \
    --screenshot "$out/$name.png" --screenshot-at "$at" "${args[@]}" >"$data/log" 2>&1 ||
    { cat "$data/log" >&2; echo "screenshots: $name failed" >&2; exit 1; }
  echo "screenshots: $out/$name.png"
}

shot loading 0.3 "" --first-launch
shot privacy 3 "" --first-launch
shot menu 3 ""
shot garage 4 "2.0 click GarageButton"
shot signin 4 "2.0 click SigninButton"
shot settings 4 "2.0 click SettingButton"
shot reward 4 "2.0 click AddGetButton"
# The race: a press where no widget lies starts it and, held, accelerates.
shot race-early 5 "2.0 down 270 500"
shot race-nitro 7.5 "2.0 down 270 500
6.0 down 445 110 1
6.1 up 1"
shot race-crash 9 "2.0 down 270 500
3.5 move 60 500" --level 6
# Level 1 takes a held car about 12 s; the results open after the finish flight.
shot results 22 "2.0 down 270 500"
shot ad-banner 6 ""
shot ad-interstitial 95 ""
shot ad-icon-more 6 "2.0 click SettingButton
3.0 click BackButton"
