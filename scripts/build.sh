#!/usr/bin/env bash
# Configures and builds a CMake tree with Ninja, showing the build's progress as it goes and,
# when a step fails, the compiler's whole message. The full log is kept in BUILD/build.log.
# Usage: [BUILD_TARGETS="T1 T2..."] build.sh SOURCE BUILD [cmake configure arguments...]
# (BUILD_TARGETS: only those targets and what they need; everything when not set)
set -euo pipefail
src=$1 dir=$2
shift 2
mkdir -p "$dir"
log="$dir/build.log"
if ! cmake -S "$src" -B "$dir" -G Ninja "$@" >"$log" 2>&1; then
  cat "$log"
  echo "build: configuring $src failed (log: $log)"
  exit 1
fi

# Ninja's "[done/total] what" lines become one progress line on a terminal and a line per tenth
# of the build otherwise, so a long first build is never silent.
progress() {
  local line done total step=0 shown=-1
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
    done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
    if [ -t 1 ]; then
      printf '\r  building: %d of %d steps' "$done" "$total"
    else
      step=$(( done * 10 / total ))
      if [ "$step" -ne "$shown" ]; then
        shown=$step
        echo "  building: $done of $total steps"
      fi
    fi
  done
  [ -t 1 ] && echo || true
}

targets=()
[ -z "${BUILD_TARGETS:-}" ] || read -r -a targets <<<"$BUILD_TARGETS"
if ! cmake --build "$dir" -j "${BUILD_JOBS:-$(nproc)}" ${targets[@]+--target "${targets[@]}"} 2>&1 | progress; then
  echo "build: failed; what the compiler said:"
  # Everything from the first failed step to the end of the log: the command and its full output.
  sed -n '/^FAILED: /,$p' "$log"
  echo "build: the full log is $log"
  exit 1
fi
echo "  built: $dir"
