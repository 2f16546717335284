#!/usr/bin/env bash
# Sets up the machine, builds everything into build-check/ with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite under them: a leak, an overrun or undefined
# behaviour fails a test. The same build holds the fuzz targets that scripts/fuzz.sh runs.
# (`cmake -S . -B build && ctest --test-dir build` gives the plain build the demo uses.)
set -euo pipefail
cd "$(dirname "$0")/.."
own_report=0
[ -n "${VARNEL_STAGE_LOG:-}" ] || own_report=1
source scripts/stages.sh
# Run alone, the script prints its stages' times when it ends; run by CI, CI prints them with its own.
if [ "$own_report" -eq 1 ]; then trap stage_report EXIT; fi
jobs=$(nproc)

stage "setup: packages"
bash scripts/setup.sh
stage "build: configure"
source scripts/check_build.sh
stage "build: compile and link"
cmake --build "$check_dir" -j "$jobs"
# The precompiled header hides a missing include from this build; g++ and VARNEL_PCH=OFF would not.
stage "build: sources without the precompiled header"
python3 scripts/includes_check.py "$check_dir" "$jobs"
stage "tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$check_dir" --output-on-failure -j "$jobs" --timeout 600
stage_end
