#!/usr/bin/env bash
# Installs what is missing, configures the sanitizer build, builds everything and runs every
# test. Usage: scripts/test.sh   (from anywhere; the build lands in build/test)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

scripts/install-deps.sh

# The web front end: installed from its lock file, type-checked and built, then its unit tests
# (jsdom) and its browser tests (Debian's Chromium).
(
  cd frontend
  npm ci --no-audit --no-fund --loglevel=error
  npm test --silent
  npm run test:browser --silent
)

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLOMORE_SANITIZE=ON -DQUILLOMORE_TESTS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# A few seconds of every fuzz target as a smoke test (needs clang; fuzz/run.sh runs them longer).
if command -v clang++ >/dev/null; then
  fuzz/run.sh 4
else
  echo "clang++ not found: fuzz smoke test skipped"
fi

# The tests run in a private D-Bus session with a keyring daemon of their own, so no test
# ever touches the user's real keyring. The GTK service tests (tray, key grabs, clipboard)
# start a private Xvfb and bus of their own in each test process.
dbus-run-session -- scripts/run-tests-in-session.sh "$build"

