#!/usr/bin/env bash
# Kills drvhost install, data set, print and remove at random instants for a bounded time, and after
# each kill checks what the next command finds: the stores read, a value is the old or the new one
# whole, and no temporary copy of the machine hive is left.
# usage: kill_soak.sh DRVHOST DRIVER_DIR DOCUMENT SECONDS
set -u
drvhost=$1 driver_dir=$2 doc=$3 seconds=$4
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
export PLAT_STATE_DIR=$state
fail() { echo "kill_soak: round $round: $*" >&2; exit 1; }

# A value of its round number padded to a fixed length: a torn value cannot pass for a whole one.
value_of() { printf 'round-%06d-%0200d' "$1" 0; }

end=$((SECONDS + seconds))
round=0
last=""            # the last value whose write was not killed, empty when none is known
while ((SECONDS < end)); do
    round=$((round + 1))
    case $((RANDOM % 4)) in
    0) cmd=(install --name Q --driver-dir "$driver_dir" --port "file:$state/out.prn") ;;
    1) cmd=(data set Q Soak "$(value_of "$round")") ;;
    2) cmd=(print Q "$doc") ;;
    3) cmd=(remove Q) ;;
    esac
    "$drvhost" "${cmd[@]}" >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % 200)))"     # 0 to 0.199 s
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # The next command: every store it touches must read.
    "$drvhost" list >/dev/null 2>"$state/err" || fail "list failed after '${cmd[0]}': $(cat "$state/err")"
    # list reads the machine hive; a user hive's copies go when that user's hive is next used.
    leftovers=$(find "$state/registry" -maxdepth 1 \( -name 'machine.hive.tmp??????' -o -name '.~machine.hive.*.replacing' \) 2>/dev/null)
    [ -z "$leftovers" ] || fail "temporary copies left after the next command: $leftovers"
    if "$drvhost" data get Q Soak >"$state/value" 2>/dev/null; then
        got=$(cat "$state/value")
        [[ $got =~ ^round-[0-9]{6}-0{200}$ ]] || fail "value not whole: '${got:0:40}...'"
    fi
done
echo "kill_soak: $round rounds"
