#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs the router fuzzer for a
# bounded time. Usage: fuzz/run.sh [seconds]   (default 60)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seconds=${1:-60}
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOMORE_FUZZ=ON \
  -DQUILLOMORE_TESTS=OFF -DQUILLOMORE_SANITIZE=OFF >/dev/null
cmake --build "$build" --target router_fuzz >/dev/null
# Work on a copy of the seed corpus, so the checked-in seeds stay as they are.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/router/* "$corpus"/
"$build/fuzz/router_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=60 -print_final_stats=1 "$corpus" 2>&1 | tail -n 15
