#!/usr/bin/env bash
# The whole-application benchmark: builds a release build in build/bench-app, starts a private
# Xvfb display with openbox, a private D-Bus session and a throw-away keyring, and measures the
# application (1,000 tasks, 50 open, none due) beside a bare web view. Prints one table.
# Usage: bench/app/run.sh [--quick] [--only size,memory,start,list,shortcut,due]
#                         [--cache-model document-viewer|document-browser|web-browser]
#        bench/app/run.sh -- COMMAND [ARGS...]   runs COMMAND in that environment instead
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${QUILLOMORE_BENCH_BUILD:-$root/build/bench-app}

# Built first, then run again on a virtual display of its own (Xvfb and openbox, from the
# script the tests use), which the rest of this script measures on.
if [ -z "${QUILLOMORE_BENCH_ON_DISPLAY:-}" ]; then
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLOMORE_TESTS=OFF -DQUILLOMORE_BENCH=ON >/dev/null
  cmake --build "$build" --parallel "${QUILLOMORE_BENCH_JOBS:-3}" >/dev/null
  QUILLOMORE_BENCH_ON_DISPLAY=1 exec "$root/scripts/with-virtual-display.sh" bash "${BASH_SOURCE[0]}" "$@"
fi
unset QUILLOMORE_BENCH_ON_DISPLAY

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Everything below keeps its files in $work: the keyring's data and control socket, the bus.
export XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"

dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>"$work/bus.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/bus" ] && break; sleep 0.05; done
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

# A login collection unlocked with a throw-away password, should the application ask for its key.
if control=$(printf 'quillomore-bench' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null); then
  if [ -n "$control" ]; then eval "export $control"; fi
  for _ in $(seq 50); do
    owner=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null || true)
    [ -n "$owner" ] && { pids+=("$(echo "$owner" | awk '{print $2}')"); break; }
    sleep 0.1
  done
fi

if [ "${1:-}" = "--" ]; then
  shift
  status=0
  "$@" || status=$?
  exit "$status"
fi

python3 "$root/bench/app/measure.py" \
  --app "$build/bin/quillomore" \
  --reference "$build/bin/quillomore-bench-reference" \
  --bridge "$build/bin/quillomore-bridge" \
  --watch "$build/bin/quillomore-bench-window-watch" \
  --probe "$build/bin/libquillomore-bench-page-probe.so" \
  "$@"
