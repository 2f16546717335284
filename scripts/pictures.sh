#!/usr/bin/env bash
# Draws the sample printer's sheets and dialogs as a user opens them into out/pictures/, one PNG
# each, so that a reader can look at their layout: the seven pages of the printing preferences, the
# printer sheet's two pages and ten dialogs opened from the pages.
#   scripts/pictures.sh [BUILD_DIR]     (default: build; the driver must be built there)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
host="$build/bin/drvhost"
if [ ! -x "$host" ]; then
  echo "pictures: $host is missing: build the driver first (scripts/build.sh . $build)" >&2
  exit 1
fi

# A queue of its own, in a state folder of its own, so that no user setting shows in the pictures.
export PLAT_STATE_DIR="$PWD/out/pictures-state"
rm -rf "$PLAT_STATE_DIR"
out="$PWD/out/pictures"
rm -rf "$out"
mkdir -p "$out"
printer="Varnel Pictures"
$host install --name "$printer" --driver-dir "$PWD/$build/driver" --port "file:$out/.job.prn" >/dev/null

draw() {   # OUT.png ARGS...: one sheet or dialog, closed with Cancel once drawn
  local png="$1"
  shift
  local script="$PLAT_STATE_DIR/cancel.script"
  echo cancel >"$script"
  if ! $host properties "$printer" "$@" --script "$script" --picture "$out/$png" >/dev/null; then
    echo "pictures: drvhost properties $* failed" >&2
    exit 1
  fi
  echo "  $out/$png"
}

echo "== pictures of the printing preferences' pages"
for page in basics layout finishing cover watermark quality other; do
  draw "preferences-$page.png" --page "$page"
done
echo "== pictures of the printer sheet's pages"
for page in configure settings; do
  draw "printer-$page.png" --sheet printer --page "$page"
done
echo "== pictures of dialogs"
for dialog in WatermarkSettingDlgProc StyleSettingDlgProc BindingMarginDlgProc BookletSettingDlgProc \
    CustomPaperDlgProc UserSettingDlgProc CropMarkDlgProc PerPageSettingDlgProc PerfectBindingDlgProc \
    DefaultPaperSettingDlgProc; do
  draw "dialog-$dialog.png" --dialog "$dialog"
done
rm -f "$out/.job.prn"
