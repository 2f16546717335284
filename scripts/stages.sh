# Times the stages of a long script: `stage NAME` starts one (ending the one before), `stage_report`
# ends the last and prints every stage's time. Stages go to $VARNEL_STAGE_LOG, so that a script run by
# another (CI runs the tests, then the fuzz targets) adds its stages to the caller's report.
# Sourced, not run.
: "${VARNEL_STAGE_LOG:=$(mktemp)}"
export VARNEL_STAGE_LOG
stage_name=""
stage_start=0

stage_end() {
  if [ -n "$stage_name" ]; then
    printf '%s\t%s\n' "$stage_name" "$(( $(date +%s) - stage_start ))" >>"$VARNEL_STAGE_LOG"
    stage_name=""
  fi
}

stage() {
  stage_end
  stage_name=$1
  stage_start=$(date +%s)
  echo "== $1"
}

# A script that stops on an error still records the stage it stopped in; the script that prints the
# report sets its own trap, which ends the stage too.
trap stage_end EXIT

stage_report() {
  stage_end
  local total=0 name secs
  echo "== time of each stage"
  while IFS=$'\t' read -r name secs; do
    printf '  %-40s %5d s  (%d:%02d)\n' "$name" "$secs" $((secs / 60)) $((secs % 60))
    total=$((total + secs))
  done <"$VARNEL_STAGE_LOG"
  printf '  %-40s %5d s  (%d:%02d)\n' "total" "$total" $((total / 60)) $((total % 60))
}
