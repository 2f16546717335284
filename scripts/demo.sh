#!/usr/bin/env bash
# Sets up the machine, builds what the demo runs (the driver's libraries and data files, drvhost and
# pxldump), installs the sample printer, prints a sample document through the driver into a job file,
# draws the job's page and three of the settings pages, and ends with the time each step took.
set -euo pipefail
cd "$(dirname "$0")/.."
export VARNEL_STAGE_LOG
VARNEL_STAGE_LOG=$(mktemp)
source scripts/stages.sh
trap 'stage_report; rm -f "$VARNEL_STAGE_LOG"' EXIT

stage "setup: Debian packages in .ci/packages"
bash scripts/setup.sh

stage "build: libraries, drvhost, pxldump"
echo "building them into build/ (the first time takes a few minutes)"
# The tests and benchmarks are left out: `bash scripts/test.sh` builds and runs those. clang with its
# precompiled headers and -O1 compile the first build, which a new user waits for, in a fraction of the time
# g++ at -O2 takes; the demo's one page prints as quickly. A tree configured earlier with another compiler is
# started again, as CMake keeps the first compiler.
if [ -f build/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' build/CMakeCache.txt; then
  rm -rf build
fi
CC=clang CXX=clang++ BUILD_TARGETS="drvhost pxldump varnel_model" \
  bash scripts/build.sh . build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DVARNEL_BENCH=OFF

# The demo keeps its own state (registry, queues, settings) under out/, started afresh each time, so that
# settings tried by hand since the last run do not change what it prints: a PLAT_STATE_DIR left set in the
# shell (the tour's) is not the demo's.
mkdir -p out
if [ -n "${PLAT_STATE_DIR:-}" ] && [ "$PLAT_STATE_DIR" != "$PWD/out/state" ]; then
  echo "demo: PLAT_STATE_DIR ($PLAT_STATE_DIR) is left as it is; the demo keeps its state in out/state"
fi
export PLAT_STATE_DIR="$PWD/out/state"
rm -rf "$PLAT_STATE_DIR"
job="$PWD/out/sample-job.prn"
host=build/bin/drvhost

stage "libraries: each loaded as the system does"
$host list-libraries

stage "install: the sample printer"
echo "installing \"Varnel Sample\", whose port is the file $job"
$host remove "Varnel Sample" >/dev/null 2>&1 || true
$host install --name "Varnel Sample" --driver-dir "$PWD/build/driver" --port "file:$job" --ip 127.0.0.1
$host list

stage "print: samples/print/letter.txt"
# The letter's faces go to the printer as downloaded fonts rather than printer fonts, so that the job
# file alone holds everything its picture shows.
$host print "Varnel Sample" samples/print/letter.txt --set oem.nTTFont=1
echo "job file: $job ($(stat -c %s "$job") bytes)"

stage "picture of the job's page (pxldump)"
echo "drawing the job's first page from the job file alone"
build/bin/pxldump --render "$PWD/out/sample-page" "$job" | grep -E '^(wrote|drew)'
echo "picture of page 1: $PWD/out/sample-page-1.png"

stage "pictures of three settings pages"
bash scripts/pictures.sh --out out build preferences-basics preferences-layout preferences-finishing

stage_end
cat <<EOF

The job is out/sample-job.prn and its page out/sample-page-1.png; the pages are out/preferences-*.png.
Next: README.md's tour, or \`build/bin/drvhost help\`. The times below are this run's.
EOF
