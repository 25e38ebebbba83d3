#!/usr/bin/env bash
# Takes headless screenshots of every screen into the folder given: the loading screen, the
# privacy panel of a first launch, the main menu, the garage, the sign-in, the settings, the
# reward popup, the race (early, with nitro, at a crash), the results and the ad views the game
# shows (the banner and the interstitial, as the editor/other host's ad agent draws them).
#
#   tools/screenshots.sh OUTDIR
#
# Each shot is one run of build/zolvex (tools/build.sh) with a script of taps, a fixed clock
# (--now) and a fresh data folder of its own, removed afterwards. The ad shots log in to a
# build/zolvex-analytics of their own, whose "app_data" lifts the first-show delay of the shipped
# configuration so the ads appear within seconds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -eq 1 ] || { echo "usage: tools/screenshots.sh OUTDIR" >&2; exit 2; }
out="$1"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
zolvex="$root/build/zolvex"
[ -x "$zolvex" ] || { echo "screenshots: $zolvex not found: build first (tools/build.sh)" >&2; exit 1; }
analytics="$root/build/zolvex-analytics"
[ -x "$analytics" ] || { echo "screenshots: $analytics not found: build first (tools/build.sh)" >&2; exit 1; }
scratch="$(mktemp -d)"
service_pid=""
stop_service() {
  [ -z "$service_pid" ] || kill "$service_pid" 2>/dev/null || true
  [ -z "$service_pid" ] || wait "$service_pid" 2>/dev/null || true
  service_pid=""
}
cleanup() {
  stop_service
  rm -rf "$scratch"
}
trap cleanup EXIT
NOW=2026-12-24T10:00:00

# shot NAME SECONDS SCRIPT-LINES [zolvex options...]: a screenshot NAME.png SECONDS into a run
# that plays SCRIPT-LINES ("" for none) from a fresh save that accepts the privacy notice at 0.2 s.
# Among the options, --first-launch (dropped) keeps the notice open, and --returning (dropped)
# starts from a save that accepted it in an earlier run, so the notice never shows; --whole-run
# (dropped) lets the run end by itself instead of just after the shot.
shot() {
  local name="$1" at="$2" script="$3"
  shift 3
  local data="$scratch/$name" first=0 returning=0 whole=0 args=()
  for a in "$@"; do
    case "$a" in
      --first-launch) first=1 ;;
      --returning) returning=1 ;;
      --whole-run) whole=1 ;;
      *) args+=("$a") ;;
    esac
  done
  mkdir -p "$data"
  if [ "$returning" -eq 1 ]; then
    echo "0.2 click BtnOK" >"$data/accept.script"
    "$zolvex" --headless --now "$NOW" --data-dir "$data" --script "$data/accept.script" --frames 30 >"$data/log" 2>&1 ||
      { cat "$data/log" >&2; echo "screenshots: $name: the run accepting the privacy notice failed" >&2; exit 1; }
  fi
  {
    [ "$first" -eq 1 ] || [ "$returning" -eq 1 ] || echo "0.2 click BtnOK"
    [ -z "$script" ] || printf '%s\n' "$script"
  } >"$data/input.script"
  local frames=()
  [ "$whole" -eq 1 ] || frames=(--frames "$(awk -v t="$at" 'BEGIN { printf "%d", t * 60 + 30 }')")
  "$zolvex" --headless --now "$NOW" --data-dir "$data" --script "$data/input.script" "${frames[@]}" \
    --screenshot "$out/$name.png" --screenshot-at "$at" "${args[@]}" >"$data/log" 2>&1 ||
    { cat "$data/log" >&2; echo "screenshots: $name failed" >&2; exit 1; }
  echo "screenshots: $out/$name.png"
}

# start_service [KEY=JSON...]: a zolvex-analytics on a free port (the one before it stopped) whose
# log-in answer carries the shipped configuration with no first-show delay and the values given;
# sets service_url.
start_service() {
  stop_service
  python3 - "$root/Assets/VxConfig/configs.json" "$@" >"$scratch/app_data.json" <<'PY'
import json, sys
config = json.load(open(sys.argv[1], encoding="utf-8"))["test"]
config["first_show_ad_time"] = 0
for pair in sys.argv[2:]:
    key, value = pair.split("=", 1)
    config[key] = json.loads(value)
json.dump(config, sys.stdout, ensure_ascii=False)
PY
  rm -rf "$scratch/analytics"
  mkdir -p "$scratch/analytics"
  "$analytics" --port 0 --data-dir "$scratch/analytics" --app-data "$scratch/app_data.json" >"$scratch/analytics.log" 2>&1 &
  service_pid=$!
  local i
  for i in $(seq 100); do
    service_url=$(sed -n 's|^zolvex-analytics: serving \(http://[^ ]*/\)$|\1|p' "$scratch/analytics.log")
    [ -z "$service_url" ] || return 0
    kill -0 "$service_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$scratch/analytics.log" >&2
  echo "screenshots: zolvex-analytics did not start" >&2
  exit 1
}

shot loading 0.3 "" --returning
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
# The random bot on level 3 with seed 2 rams a rival 5 s in, just ahead of the camera.
shot race-crash 5 "" --whole-run --autoplay --bot random --races 1 --level 3 --seed 2 --ads off
# Level 1 takes a held car about 12 s; the results open after the finish flight.
shot results 22 "2.0 down 270 500"
# expect_shown NAME KIND: fails unless the trace of shot NAME ($scratch/NAME.jsonl) shows an ad of KIND.
expect_shown() {
  python3 - "$scratch/$1.jsonl" "$2" <<'PY' || { echo "screenshots: $1 shows no $2 ad (trace $scratch/$1.jsonl)" >&2; exit 1; }
import json, sys
events = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8") if line.strip()]
sys.exit(0 if any(e.get("event") == "ad.shown" and e.get("kind") == sys.argv[2] for e in events) else 1)
PY
}

# The ads: the menu asks for its banner and interstitial when it opens, here again after the
# log-in has replaced the configuration (the settings and back); the interstitial comes 1 s later.
# The banner's shot asks the menu for no interstitial.
start_service 'isInterstitial_MainUIPanel="false"'
shot ad-banner 3.5 "2.0 click SettingButton
3.0 click BackButton" --host other --analytics-url "$service_url" --trace "$scratch/ad-banner.jsonl"
expect_shown ad-banner banner
start_service
shot ad-interstitial 5 "2.0 click SettingButton
3.0 click BackButton" --host other --analytics-url "$service_url" --trace "$scratch/ad-interstitial.jsonl"
expect_shown ad-interstitial interstitial
