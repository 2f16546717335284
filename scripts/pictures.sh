#!/usr/bin/env bash
# Draws the sample printer's sheets and dialogs as a user opens them, one PNG each, so that a reader
# can look at their layout. Without names: the seven pages of the printing preferences, the printer
# sheet's two pages and ten dialogs opened from the pages (nine of the printing preferences, one of the
# printer sheet), into out/pictures/.
#   scripts/pictures.sh [--out DIR] [BUILD_DIR] [NAME...]
#     BUILD_DIR   where the driver is built (default: build)
#     --out DIR   where the pictures go (default: out/pictures)
#     NAME        preferences-PAGE, printer-PAGE (a page of the printer sheet), dialog-NAME[:ARG] (a dialog of
#                 the printing preferences) or printer-dialog-NAME (one of the printer sheet); each is drawn
#                 into NAME.png, the colon of an ARG becoming a dash
set -euo pipefail
cd "$(dirname "$0")/.."
out="$PWD/out/pictures"
if [ "${1:-}" = "--out" ]; then
  [ $# -ge 2 ] || { echo "pictures: --out needs a folder" >&2; exit 2; }
  mkdir -p "$2"
  out="$(cd "$2" && pwd)"
  shift 2
fi
build=build
case "${1:-}" in
  ""|preferences-*|printer-*|dialog-*) ;;
  *) build="$1"; shift ;;
esac
# A relative folder is taken from the repository's top, as --out is; an absolute one as it stands.
case "$build" in
  /*) ;;
  *) build="$PWD/$build" ;;
esac
host="$build/bin/drvhost"
if [ ! -x "$host" ]; then
  echo "pictures: $host is missing: build the driver first (scripts/build.sh . $build)" >&2
  exit 1
fi

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for page in basics layout finishing cover watermark quality other; do names+=("preferences-$page"); done
  for page in configure settings; do names+=("printer-$page"); done
  for dialog in WatermarkSettingDlgProc StyleSettingDlgProc BindingMarginDlgProc BookletSettingDlgProc \
      UserSettingDlgProc CropMarkDlgProc PerPageSettingDlgProc PerfectBindingDlgProc DefaultPaperSettingDlgProc; do
    names+=("dialog-$dialog")
  done
  # The printer sheet's Settings page opens the sample's Custom Paper Setting, the paper-profile form.
  names+=("printer-dialog-CustomPaperT2DlgProc")
fi
# Every name is checked before anything is drawn, so that a typing error costs no time.
for name in "${names[@]}"; do
  case "$name" in
    preferences-?*|printer-dialog-?*|printer-?*|dialog-?*) ;;
    *) echo "pictures: '$name' is not preferences-PAGE, printer-PAGE, dialog-NAME or printer-dialog-NAME" >&2
       exit 2 ;;
  esac
done

# A queue of its own, in a state folder of its own, so that no user setting shows in the pictures.
export PLAT_STATE_DIR="$PWD/out/pictures-state"
rm -rf "$PLAT_STATE_DIR"
mkdir -p "$out"
printer="Varnel Pictures"
"$host" install --name "$printer" --driver-dir "$build/driver" --port "file:$PLAT_STATE_DIR/job.prn" >/dev/null

draw() {   # OUT.png ARGS...: one sheet or dialog, closed with Cancel once drawn
  local png="$1"
  shift
  local script="$PLAT_STATE_DIR/cancel.script"
  echo cancel >"$script"
  rm -f "$out/$png"
  if ! "$host" properties "$printer" "$@" --script "$script" --picture "$out/$png" >/dev/null; then
    echo "pictures: drvhost properties $* failed" >&2
    exit 1
  fi
  echo "  $out/$png"
}

for name in "${names[@]}"; do
  png="${name//:/-}.png"
  case "$name" in
    preferences-*) draw "$png" --page "${name#preferences-}" ;;
    printer-dialog-*) draw "$png" --sheet printer --dialog "${name#printer-dialog-}" ;;
    printer-*) draw "$png" --sheet printer --page "${name#printer-}" ;;
    dialog-*) draw "$png" --dialog "${name#dialog-}" ;;
  esac
done
