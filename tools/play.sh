#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the game.
#
# When nothing listens on 127.0.0.1:8717 (the analytics service's usual address), the analytics
# service is started there for the length of the game, with a scratch database and the shipped
# privacy policy pictures, so the game's log-in and reports land somewhere and the consent
# panel shows the policy. It is stopped when the game ends.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"

service_pid=""
service_dir=""
stop_service() {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  [ -n "$service_dir" ] && rm -rf "$service_dir"
  return 0
}
trap stop_service EXIT

if ! (exec 3<>/dev/tcp/127.0.0.1/8717) 2>/dev/null; then
  service_dir="$(mktemp -d)"
  "$root/build/zolvex-analytics" --port 8717 --data-dir "$service_dir" \
    --privacy-dir "$root/Assets/vxAdCompent/PrivacyImg" >"$service_dir/service.log" 2>&1 &
  service_pid=$!
  # The game logs in at once: give the service a moment to listen.
  for _ in $(seq 40); do
    (exec 3<>/dev/tcp/127.0.0.1/8717) 2>/dev/null && break
    sleep 0.05
  done
  echo "play: the analytics service runs on http://127.0.0.1:8717/ while the game runs (log: $service_dir/service.log)"
fi

status=0
"$root/build/zolvex" "$@" || status=$?
exit "$status"
