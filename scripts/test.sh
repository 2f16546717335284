#!/usr/bin/env bash
# Sets up the machine, builds everything into build-check/ with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite under them. One sanitized build serves
# both purposes: every test runs, and a leak, an overrun or undefined behaviour fails it.
# (`cmake -S . -B build && ctest --test-dir build` gives the plain build the demo uses.)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
# Line tables are enough for the sanitizers' reports, and -O1 keeps the long pixel tests quick.
cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DVARNEL_SANITIZE=ON -DVARNEL_BENCH=OFF >/dev/null
cmake --build build-check -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-check --output-on-failure -j "$jobs" --timeout 600
