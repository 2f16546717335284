#!/usr/bin/env bash
# Kills settings exports, settings imports, preset exports and form jobs at random instants for a bounded time,
# optionally with every write of drvhost slowed (so that more kills land inside a write), and after each kill
# checks the user's files: each is byte for byte its old or its new contents, the next command's import of the
# settings file reads it, and nothing but the files themselves is left in their folder.
# usage: user_file_soak.sh DRVHOST DRIVER_DIR DOCUMENT SECONDS [SLOW_WRITE_MICROSECONDS]
set -u
drvhost=$1 driver_dir=$2 doc=$3 seconds=$4 slow=${5:-0}
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
export PLAT_STATE_DIR=$state drvhost doc
files=$state/files
export files state
mkdir -p "$files"
# A failure keeps the files and their expected contents for a look (SOAK_KEEP names where).
fail() {
    echo "user_file_soak: round $round: $*" >&2
    [ -n "${SOAK_KEEP:-}" ] && cp -r "$state" "$SOAK_KEEP"
    exit 1
}

"$drvhost" install --name Q --driver-dir "$driver_dir" --port "file:$state/out.prn" >/dev/null ||
    { echo "user_file_soak: install failed" >&2; exit 1; }
printf '%s\n' 'select 1132 2' 'type 1011 3' 'click 1133' ok 'dialog Save Preset' 'type 1901 Draft' ok >"$state/save.txt"
"$drvhost" properties Q --page basics --script "$state/save.txt" >/dev/null ||
    { echo "user_file_soak: the preset to export could not be saved" >&2; exit 1; }
printf '%s\n' 'click 1134' ok 'dialog Edit Presets' 'select 1907 3' 'click 1912' ok 'dialog Export Preset' \
    "file $files/preset.rzp" ok >"$state/export.txt"

# Each file's two contents: what the command writes (made by an unkilled run) and an old one of another length.
run() {
    case $1 in
    settings) "$drvhost" settings export Q "$files/settings.ini" ;;
    preset) "$drvhost" properties Q --page basics --script "$state/export.txt" ;;
    form) "$drvhost" print Q "$doc" --set oem.nOverlay_Switch_op=1 --form-create "$files/form.wfv" ;;
    import) "$drvhost" settings import Q "$files/settings.ini" ;;
    esac
}
declare -A target=([settings]=settings.ini [preset]=preset.rzp [form]=form.wfv)
# The form job first: it lists the form it made, and the settings file holds that list. An import of that file
# then chooses the listed form, so the texts are taken again after one: the state every round starts from.
for pass in 1 2; do
    for kind in form settings preset; do
        run "$kind" >/dev/null 2>&1 || { echo "user_file_soak: $kind failed unkilled" >&2; exit 1; }
        cp "$files/${target[$kind]}" "$state/$kind.new"
        { cat "$state/$kind.new"; head -c 50000 /dev/zero | tr '\0' 'o'; printf '\r\nzKey=stray\r\n'; } >"$state/$kind.old"
    done
    [ "$pass" = 1 ] && { run import >/dev/null 2>&1 || { echo "user_file_soak: import failed unkilled" >&2; exit 1; }; }
done

end=$((SECONDS + seconds))
round=0
kills=0
while ((SECONDS < end)); do
    round=$((round + 1))
    kinds=(settings preset form import)
    kind=${kinds[$((RANDOM % 4))]}
    # Each round starts from the old contents or the new, at random.
    for k in settings preset form; do
        if ((RANDOM % 2)); then cp "$state/$k.old" "$files/${target[$k]}"; else cp "$state/$k.new" "$files/${target[$k]}"; fi
    done
    [ "$kind" = import ] && cp "$state/settings.new" "$files/settings.ini"
    # In a session of its own, so that the kill takes the command with strace around it.
    if ((slow > 0)); then
        setsid strace -f -qq -o /dev/null -e trace=write,pwrite64 -e inject=write,pwrite64:delay_enter="$slow" \
            bash -c "$(declare -f run); run $kind" >/dev/null 2>&1 &
    else
        setsid bash -c "$(declare -f run); run $kind" >/dev/null 2>&1 &
    fi
    pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % 900)))"     # 0 to 0.899 s
    kill -9 -- -"$pid" 2>/dev/null && kills=$((kills + 1))
    wait "$pid" 2>/dev/null
    for k in settings preset form; do
        f=$files/${target[$k]}
        cmp -s "$f" "$state/$k.old" || cmp -s "$f" "$state/$k.new" ||
            fail "$k file is neither old nor new after a killed $kind ($(stat -c %s "$f") bytes)"
    done
    # The next command reads the settings file and finds the stores whole; the next run of the killed writer
    # writes its file whole and leaves nothing else beside it.
    cp "$state/settings.new" "$files/settings.ini"
    "$drvhost" settings import Q "$files/settings.ini" >"$state/err" 2>&1 || fail "import after a killed $kind: $(cat "$state/err")"
    if [ "$kind" != import ]; then
        run "$kind" >"$state/err" 2>&1 || fail "$kind after a killed one: $(cat "$state/err")"
        cmp -s "$files/${target[$kind]}" "$state/$kind.new" || fail "$kind wrote another file after a killed one"
    fi
    left=$(ls -A "$files" | grep -v -x -e settings.ini -e preset.rzp -e form.wfv)
    [ -z "$left" ] || fail "left beside the files after the next command: $left"
done
echo "user_file_soak: $round rounds, $kills kills"
