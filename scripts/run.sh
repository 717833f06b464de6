#!/usr/bin/env bash
# Installs what is missing, builds a release build in build/release and starts Quillomore with
# the user's own data folder (~/.quillomore). Without a display (over SSH, in a container) it
# starts a virtual one, Xvfb with the openbox window manager, and says so on standard error.
# Usage: scripts/run.sh   (from anywhere)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLOMORE_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target quillomore
app="$root/$build/bin/quillomore"

if [ -n "${DISPLAY:-}" ]; then exec "$app"; fi

session=
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then session=--dbus; fi
echo "run.sh: no DISPLAY set: starting a virtual display (Xvfb with openbox) for Quillomore" >&2
exec scripts/with-virtual-display.sh $session \
  sh -c 'echo "run.sh: Quillomore runs on the virtual display $DISPLAY" >&2; exec "$0"' "$app"
