#!/usr/bin/env bash
# Runs inside a private D-Bus session: starts a throw-away gnome-keyring with an unlocked
# login collection, then runs ctest. The keyring's files live in a temporary folder.
set -euo pipefail
build=$1

keyring_home=$(mktemp -d)
trap 'rm -rf "$keyring_home"' EXIT
export XDG_DATA_HOME="$keyring_home/data" XDG_CONFIG_HOME="$keyring_home/config" XDG_CACHE_HOME="$keyring_home/cache"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
if command -v gnome-keyring-daemon >/dev/null; then
  eval "$(printf 'quillomore-test' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
  export QUILLOMORE_TEST_KEYRING=1
fi

ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300
