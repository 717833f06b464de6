#!/usr/bin/env bash
# Runs a command on a virtual X display of its own: Xvfb (1280x800, 24-bit), the openbox
# window manager on it, and, with --dbus, a private D-Bus session with a runtime folder of its
# own. Everything started here is stopped when the command ends; the command's exit status is
# kept.
# The window manager is watched while the command runs: should it end, what it printed goes to
# standard error and it is started again, so one crash does not leave every later window
# unmanaged and the reason is on record.
# Usage: scripts/with-virtual-display.sh [--dbus] COMMAND [ARGS...]
set -euo pipefail

with_dbus=
if [ "${1:-}" = "--dbus" ]; then with_dbus=1; shift; fi
[ $# -gt 0 ] || { echo "usage: $0 [--dbus] COMMAND [ARGS...]" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=
keeper_pid=
cleanup() {
  touch "$work/stopping"
  if [ -n "$keeper_pid" ]; then
    if [ -s "$work/wm.pid" ]; then kill "$(cat "$work/wm.pid")" 2>/dev/null || true; fi
    wait "$keeper_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

say() { echo "with-virtual-display: $*" >&2; }
show_wm_log() {
  if [ -s "$work/openbox.log" ]; then
    say "what the window manager printed:"
    sed 's/^/  openbox: /' "$work/openbox.log" >&2
    : >"$work/openbox.log"
  fi
}

# Xvfb picks a free display number and writes it to the given descriptor once it listens.
# -noreset: by default the server resets whenever its last client leaves, and a client
# connecting during the reset (the window manager, right after the first probe) is refused.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset +extension SHAPE >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$work/display" ] || { say "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# Runs openbox until the command is over, starting it again whenever it ends before that.
keep_window_manager() {
  trap - EXIT
  local starts=0 status
  while [ ! -e "$work/stopping" ]; do
    starts=$((starts + 1))
    openbox --sm-disable >>"$work/openbox.log" 2>&1 &
    echo $! >"$work/wm.pid"
    status=0
    wait $! || status=$?
    [ -e "$work/stopping" ] && break
    say "the window manager ended with status $status while the command ran"
    show_wm_log
    if [ "$starts" -ge 5 ]; then say "it ended $starts times; not starting it again"; break; fi
    say "starting it again"
    sleep 0.2
  done
}
keep_window_manager &
keeper_pid=$!

# The window manager is up once the root window names its check window and that window
# names itself: only a running manager keeps both.
wm_running() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id # $check"
}
up=
for _ in $(seq 300); do
  if wm_running; then up=1; break; fi
  sleep 0.1
done
if [ -z "$up" ]; then
  say "the window manager did not come up on $DISPLAY within 30 s"
  show_wm_log
  exit 1
fi

status=0
if [ -n "$with_dbus" ]; then
  # A private bus gets a private runtime folder too: services it starts on demand (a keyring
  # daemon, say) would otherwise find a daemon of another bus there and hand over to it, and
  # the name they were started for would never appear on this bus.
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
  dbus-run-session -- "$@" || status=$?
else
  "$@" || status=$?
fi
if [ "$status" -ne 0 ]; then show_wm_log; fi
exit "$status"
