#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs each for a bounded time
# (FUZZ_SECONDS, 60 by default) from a seed corpus; a crash or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
command -v clang++ >/dev/null || { echo "fuzz: clang is missing (Debian packages clang, libclang-rt-14-dev)"; exit 1; }

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVARNEL_FUZZ=ON -DVARNEL_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz_targets varnel_model

# Targets that read data files start from the sample model's.
for name in wrx_reader_fuzz devmodel_fuzz uimodel_fuzz; do
  mkdir -p "build-fuzz/fuzz-corpus/$name"
  cp build-fuzz/driver/VARNEL_*.WRX "build-fuzz/fuzz-corpus/$name"/
done
# The constraint engine starts from the sample rule file.
mkdir -p build-fuzz/fuzz-corpus/constraint_fuzz
cp build-fuzz/driver/VARNEL_C.WRX build-fuzz/fuzz-corpus/constraint_fuzz/
# The renderer's command file reader starts from the sample command file.
mkdir -p build-fuzz/fuzz-corpus/command_file_fuzz
cp build-fuzz/driver/VARNEL_M.WRX build-fuzz/fuzz-corpus/command_file_fuzz/

# The checker starts from real PCL XL streams.
mkdir -p build-fuzz/fuzz-corpus/pxl_check_fuzz
cp tests/pclxl/fixtures/*.pxl build-fuzz/fuzz-corpus/pxl_check_fuzz/ 2>/dev/null || true

# The font engine starts from a small subset of a TrueType face.
mkdir -p build-fuzz/fuzz-corpus/font_file_fuzz
cp tests/platform/fixtures/subset.ttf build-fuzz/fuzz-corpus/font_file_fuzz/

# The targets run side by side: each is bounded by its own time limit.
run_one() {
  local target=$1 name corpus log
  name=$(basename "$target")
  corpus=build-fuzz/fuzz-corpus/$name
  log=build-fuzz/$name.log
  mkdir -p "$corpus"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$target" -max_total_time="$seconds" -max_len=16384 -timeout=20 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/$name-" "$corpus" >"$log" 2>&1; then
    return 1
  fi
}

declare -A pids
for target in build-fuzz/bin/*_fuzz; do
  echo "== $(basename "$target") for ${seconds}s"
  run_one "$target" &
  pids[$target]=$!
done
failed=0
for target in "${!pids[@]}"; do
  name=$(basename "$target")
  if wait "${pids[$target]}"; then
    echo "-- $name"
    tail -n 6 "build-fuzz/$name.log"
  else
    tail -n 80 "build-fuzz/$name.log"
    echo "fuzz: $name failed; the input is in build-fuzz/ and the log in build-fuzz/$name.log"
    failed=1
  fi
done
exit "$failed"
