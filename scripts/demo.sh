#!/usr/bin/env bash
# Sets up the machine, builds the driver, installs the sample printer and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
export PLAT_STATE_DIR="${PLAT_STATE_DIR:-$PWD/out/state}"
mkdir -p out
echo "== the driver's libraries, each loaded as the system loads it"
build/bin/drvhost list-libraries
