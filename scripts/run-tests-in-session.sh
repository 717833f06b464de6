#!/usr/bin/env bash
# Runs inside a private D-Bus session: starts a throw-away gnome-keyring with an unlocked
# login collection, then runs ctest. Every file of the keyring (its data, its control socket)
# lives in a temporary folder, so the user's own keyring daemon is never contacted.
set -euo pipefail
build=$1

keyring_home=$(mktemp -d)
keyring_pid=
cleanup() {
  if [ -n "$keyring_pid" ]; then kill "$keyring_pid" 2>/dev/null || true; fi
  rm -rf "$keyring_home"
}
trap cleanup EXIT

export XDG_DATA_HOME="$keyring_home/data" XDG_CONFIG_HOME="$keyring_home/config" XDG_CACHE_HOME="$keyring_home/cache"
# gnome-keyring --unlock first looks for a running daemon's control socket under
# XDG_RUNTIME_DIR; a private one keeps it away from the user's daemon.
export XDG_RUNTIME_DIR="$keyring_home/runtime"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

bus_call() {
  dbus-send --session --print-reply=literal "$@" 2>/dev/null
}

unset QUILLOMORE_TEST_KEYRING
if command -v gnome-keyring-daemon >/dev/null && command -v dbus-send >/dev/null; then
  # A non-empty password on standard input creates the login collection and unlocks it.
  if control=$(printf 'quillomore-test' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null); then
    if [ -n "$control" ]; then eval "export $control"; fi
    for _ in $(seq 50); do
      owner=$(bus_call --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.secrets || true)
      case $owner in *true*) break ;; esac
      sleep 0.1
    done
    keyring_pid=$(bus_call --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets | awk '{print $2}' || true)
    default=$(bus_call --dest=org.freedesktop.secrets /org/freedesktop/secrets \
      org.freedesktop.Secret.Service.ReadAlias string:default || true)
    case $default in
      */collection/login*) export QUILLOMORE_TEST_KEYRING=1 ;;
      *) echo "run-tests-in-session: the test keyring has no unlocked login collection; keyring tests skip" >&2 ;;
    esac
  else
    echo "run-tests-in-session: gnome-keyring-daemon did not start; keyring tests skip" >&2
  fi
fi

ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300
