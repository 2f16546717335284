#!/usr/bin/env bash
# Sets up the machine, builds the driver, installs the sample printer and prints a sample
# document through the driver into a job file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
echo "== building the driver (the first build takes a few minutes)"
bash scripts/build.sh . build -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The demo keeps its own state (registry, queues) beside the build, not in the user's.
export PLAT_STATE_DIR="${PLAT_STATE_DIR:-$PWD/out/state}"
mkdir -p out
job="$PWD/out/sample-job.prn"
host=build/bin/drvhost

echo "== the driver's libraries, each loaded as the system loads it"
$host list-libraries

echo "== installing the sample printer"
$host remove "Varnel Sample" >/dev/null 2>&1 || true
$host install --name "Varnel Sample" --driver-dir "$PWD/build/driver" --port "file:$job" --ip 127.0.0.1
$host list

echo "== printing samples/print/letter.txt through the driver"
# The letter's faces go to the printer as downloaded fonts rather than printer fonts, so that the job
# file alone holds everything its picture shows.
$host print "Varnel Sample" samples/print/letter.txt --set oem.nTTFont=1
echo "job file: $job ($(stat -c %s "$job") bytes)"

echo "== drawing the job's first page with pxldump, from the job file alone"
build/bin/pxldump --render "$PWD/out/sample-page" "$job" | grep -E '^(wrote|drew)'
echo "picture of page 1: $PWD/out/sample-page-1.png"

echo "== pictures of the sample printer's pages and dialogs"
bash scripts/pictures.sh build
