#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for a bounded time.
# Usage: fuzz/run.sh [seconds] [target ...]   (default 60 seconds; no targets: every target)
# Targets: router, strict_json, settings, snooze_counts, task_request, parse_input,
# reply_coercion, instant (the file fuzz/<target>_fuzz.cpp, its seeds in fuzz/corpus/<target>).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seconds=${1:-60}
shift || true
if [ "$#" -eq 0 ]; then
  set -- $(for f in fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp; done)
fi
for target in "$@"; do
  if [ ! -f "fuzz/${target}_fuzz.cpp" ]; then
    echo "fuzz/run.sh: no fuzz target '$target'" >&2
    exit 2
  fi
done

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOMORE_FUZZ=ON \
  -DQUILLOMORE_TESTS=OFF -DQUILLOMORE_SANITIZE=OFF >/dev/null
cmake --build "$build" --parallel 3 --target $(printf '%s_fuzz ' "$@") >/dev/null

# Work on copies of the seed corpora, so the checked-in seeds stay as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "$@"; do
  corpus="$work/$target"
  mkdir -p "$corpus"
  cp "fuzz/corpus/$target"/* "$corpus"/
  echo "== $target: ${seconds}s"
  if ! "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=60 -print_final_stats=1 \
    -artifact_prefix="$work/" "$corpus" >"$work/$target.log" 2>&1; then
    tail -n 40 "$work/$target.log"
    for crash in "$work"/crash-* "$work"/timeout-* "$work"/leak-*; do
      [ -e "$crash" ] && cp "$crash" "$root/fuzz/" && echo "fuzz/run.sh: input kept as fuzz/$(basename "$crash")"
    done
    exit 1
  fi
  grep -E '^stat::number_of_executed_runs|^Done' "$work/$target.log" || tail -n 3 "$work/$target.log"
done
