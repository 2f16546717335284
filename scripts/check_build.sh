# Configures build-check/, the one instrumented build that the suite and the fuzz targets share:
# clang with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer's coverage. Sourced by
# scripts/test.sh and scripts/fuzz.sh; sets check_dir.
check_dir=build-check
# A tree configured earlier with another compiler is started again: CMake keeps the first compiler.
if [ -f "$check_dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$check_dir/CMakeCache.txt"; then
  rm -rf "$check_dir"
fi
# Line tables are enough for the sanitizers' reports, and -O1 keeps the long pixel tests quick.
CC=clang CXX=clang++ cmake -S . -B "$check_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DVARNEL_SANITIZE=ON -DVARNEL_FUZZ=ON -DVARNEL_BENCH=OFF >/dev/null
