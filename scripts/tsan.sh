#!/usr/bin/env bash
# Builds the C++ tests with ThreadSanitizer in build/tsan and runs them in a private D-Bus
# session (without a keyring daemon, so the real-keyring test skips). Any data race fails the
# run; only GLib's own internals are suppressed (scripts/tsan.supp). Usage: scripts/tsan.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

build=build/tsan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLOMORE_SANITIZE=OFF -DQUILLOMORE_TESTS=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1 -g" -DCMAKE_C_FLAGS="-fsanitize=thread -O1 -g" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" --parallel 3 --target core_tests shell_tests app_tests app_addons_tests app_framework_tests

export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1 history_size=4"
# The whole binary at once: one process per binary keeps TSan's start-up cost down.
dbus-run-session -- bash -c '
  set -euo pipefail
  for t in "$0"/tests/core_tests "$0"/tests/shell_tests "$0"/tests/app_tests "$0"/tests/app_addons_tests \
           "$0"/tests/app_framework_tests; do
    echo "== $(basename "$t")"
    "$t" --gtest_brief=1
  done
' "$build"
