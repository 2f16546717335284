#!/usr/bin/env bash
# Runs the fuzz targets from a seed corpus; a crash or sanitizer report fails the run. The targets are
# those of build-check/, the instrumented build that scripts/test.sh makes for the suite (built here
# when it is not there yet). All targets share one time budget (FUZZ_TOTAL_SECONDS, 600 by default):
# at most FUZZ_JOBS (the processor count by default) run at a time, and each gets an equal share, so
# the whole run stays within the budget however many targets there are.
# FUZZ_SECONDS, when set, gives every target that time instead.
# `fuzz.sh --plan NAME...` prints the share each named target would get, and builds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
total="${FUZZ_TOTAL_SECONDS:-600}"
slots="${FUZZ_JOBS:-$(nproc)}"
[ "$slots" -ge 1 ] 2>/dev/null || slots=1

# Seconds for each of $1 targets run $slots at a time within $total.
share() {
  local n=$1 rounds
  if [ -n "${FUZZ_SECONDS:-}" ]; then echo "$FUZZ_SECONDS"; return; fi
  rounds=$(( (n + slots - 1) / slots ))
  [ "$rounds" -ge 1 ] || rounds=1
  local s=$(( total / rounds ))
  [ "$s" -ge 1 ] || s=1
  echo "$s"
}

if [ "${1:-}" = "--plan" ]; then
  shift
  seconds=$(share "$#")
  for name in "$@"; do echo "$name $seconds"; done
  echo "fuzz: $# targets, $slots at a time, ${seconds}s each"
  exit 0
fi

command -v clang++ >/dev/null || { echo "fuzz: clang is missing (Debian packages clang, libclang-rt-14-dev)"; exit 1; }

own_report=0
[ -n "${VARNEL_STAGE_LOG:-}" ] || own_report=1
source scripts/stages.sh
if [ "$own_report" -eq 1 ]; then trap stage_report EXIT; fi

stage "fuzz: build"
source scripts/check_build.sh
fz=$check_dir
cmake --build "$fz" --target fuzz_targets varnel_model

stage "fuzz: seed corpus"
# Targets that read data files start from the sample model's.
for name in wrx_reader_fuzz devmodel_fuzz uimodel_fuzz; do
  mkdir -p "$fz/fuzz-corpus/$name"
  cp $fz/driver/VARNEL_*.WRX "$fz/fuzz-corpus/$name"/
done
# VARNEL_D's model readers start from the sample description.
mkdir -p $fz/fuzz-corpus/ddproc_model_fuzz
cp $fz/driver/VARNEL_D.WRX $fz/fuzz-corpus/ddproc_model_fuzz/
# The constraint engine starts from the sample rule file.
mkdir -p $fz/fuzz-corpus/constraint_fuzz
cp $fz/driver/VARNEL_C.WRX $fz/fuzz-corpus/constraint_fuzz/
# The renderer's command file reader starts from the sample command file.
mkdir -p $fz/fuzz-corpus/command_file_fuzz
cp $fz/driver/VARNEL_M.WRX $fz/fuzz-corpus/command_file_fuzz/

# The job ticket's typed texts start from a per-page list with ranges and from a name holding a quote
# and a line break.
mkdir -p $fz/fuzz-corpus/jobticket_text_fuzz
printf '\x00\x02\x01\x21\x051-3,5\x20\x051,2-4' > $fz/fuzz-corpus/jobticket_text_fuzz/ranges
printf '\x01\x00\x40a\x00"\x00\r\x00\n\x00' > $fz/fuzz-corpus/jobticket_text_fuzz/name

# The job header starts from a default job over each of its two command files.
mkdir -p $fz/fuzz-corpus/pjl_header_fuzz
printf '\x00' > $fz/fuzz-corpus/pjl_header_fuzz/entries
printf '\x01' > $fz/fuzz-corpus/pjl_header_fuzz/sample

# The cached middle-server form starts from a record header, the version lists from a model's list.
mkdir -p $fz/fuzz-corpus/controlinfo_fuzz
printf '\x01QXCI\x00\x00\x00\x00\xcd\xcc\xcc\xcc\xcc\x0cI@\x05\x00\x00\x00Form' > $fz/fuzz-corpus/controlinfo_fuzz/record
printf '\x00VERSION_4_0, VERSION_5_0' > $fz/fuzz-corpus/controlinfo_fuzz/versions
printf '\x03\x0a\x01\x02\x03\x04\x05\x06\x09\x0aLabel\x00key\x00VERSION_5_0\x00' > $fz/fuzz-corpus/controlinfo_fuzz/form
# The login's item list starts from a block whose ten entries are all texts.
mkdir -p $fz/fuzz-corpus/login_items_fuzz
head -c 4472 /dev/zero | tr '\0' '\001' > $fz/fuzz-corpus/login_items_fuzz/ones
# The login dialog starts from a form of every item type with answers of ones.
# The authentication server list starts from a device reporting servers 2 and 5.
mkdir -p $fz/fuzz-corpus/auth_server_fuzz
{ head -c 48 /dev/zero; printf '\x02\x00\x02\x00Two'; head -c 31 /dev/zero; printf '\x05\x00Five'; head -c 722 /dev/zero; } > $fz/fuzz-corpus/auth_server_fuzz/two_servers
# The settings summary starts from every model switch on and a block of ones (the input repeats over it).
mkdir -p $fz/fuzz-corpus/summary_fuzz
{ printf '\xff\xff\xff\xff\x03\x03\x02'; head -c 512 /dev/zero | tr '\0' '\001'; } > $fz/fuzz-corpus/summary_fuzz/ones
# ... and from every finishing and stamp switch on, host forms, copy guard, stamp type 4 and full lists.
{ printf '\xff\xff\xff\xff\x03\x03\x05\xff\xff\xff\xff\xff\x3f\x01\x02\x04\x02\x08\x04\x04\x04\xff\x03'; head -c 1200 /dev/zero | tr '\0' '\001'; } > $fz/fuzz-corpus/summary_fuzz/lists
# Typed lengths start from a signed two-decimal text over the built-in precise range.
mkdir -p $fz/fuzz-corpus/shift_text_fuzz
printf '\x03\xa8\x9e\xff\xff\x58\x61\x00\x00-\x001\x002\x00.\x003\x004\x00' > $fz/fuzz-corpus/shift_text_fuzz/signed

mkdir -p $fz/fuzz-corpus/middle_server_dlg_fuzz
{ printf '\x2a\x01\x02\x03\x04\x05\x06\x09\x0a\x01\x02'; head -c 600 /dev/zero | tr '\0' '\001'; } > $fz/fuzz-corpus/middle_server_dlg_fuzz/types

# The secure-print fields start from every switch on and lengths that claim more than their fields.
mkdir -p $fz/fuzz-corpus/user_setting_fuzz
{ printf '\xff\x07\x03'; head -c 2100 /dev/zero | tr '\0' '\061'; } > $fz/fuzz-corpus/user_setting_fuzz/all_on

# Typed user paper sizes start from a non-fine model's width limits in millimetres and a fine one's in inch.
mkdir -p $fz/fuzz-corpus/user_paper_fuzz
printf '\x08\xec\x03\xe5\x10\x00\x01\x00\x00' > $fz/fuzz-corpus/user_paper_fuzz/mm
printf '\x0b\x84\x03\x80\x0c\x00\x08\x04\x02\x06\x08' > $fz/fuzz-corpus/user_paper_fuzz/inch
# The overlay order starts from a whole stored order of 1..100.
mkdir -p $fz/fuzz-corpus/overlay_order_fuzz
for n in $(seq 1 100); do printf "\\x$(printf %02x "$n")\\x00\\x00\\x00"; done > $fz/fuzz-corpus/overlay_order_fuzz/natural

# The checker starts from real PCL XL streams.
mkdir -p $fz/fuzz-corpus/pxl_check_fuzz
cp tests/pclxl/fixtures/*.pxl $fz/fuzz-corpus/pxl_check_fuzz/ 2>/dev/null || true
mkdir -p $fz/fuzz-corpus/pxl_render_fuzz
cp tests/pclxl/fixtures/*.pxl $fz/fuzz-corpus/pxl_render_fuzz/ 2>/dev/null || true

# The font engine starts from a small subset of a TrueType face.
mkdir -p $fz/fuzz-corpus/font_file_fuzz
cp tests/platform/fixtures/subset.ttf $fz/fuzz-corpus/font_file_fuzz/
# The font download starts from the same subset.
mkdir -p $fz/fuzz-corpus/truetype_download_fuzz
cp tests/platform/fixtures/subset.ttf $fz/fuzz-corpus/truetype_download_fuzz/

# The font library's user-font list starts from the sample description and one with such a list.
mkdir -p $fz/fuzz-corpus/user_font_fuzz
cp $fz/driver/VARNEL_D.WRX $fz/fuzz-corpus/user_font_fuzz/
$fz/bin/wrxc -o $fz/fuzz-corpus/user_font_fuzz/user_fonts.wrx tests/rindfnt/fixtures/user_fonts.wrxs

# Form files start from a version-2 header with a little data behind it.
mkdir -p $fz/fuzz-corpus/form_file_fuzz
{ printf 'WFV1\x02\x00\xe0\x00'; head -c 216 /dev/zero; printf 'form'; } > $fz/fuzz-corpus/form_file_fuzz/v2

# The form lists' readers start from a version-2 header and from a device value with a comma in its overlay name.
mkdir -p $fz/fuzz-corpus/form_list_values_fuzz
{ printf '\x00WFV1\x02\x00\xe0\x00'; head -c 216 /dev/zero; } > $fz/fuzz-corpus/form_list_values_fuzz/header
printf '\x01L\x00O\x00G\x00O\x00,\x00A\x00,\x00B\x00,\x003\x00' > $fz/fuzz-corpus/form_list_values_fuzz/device

# Stored counts start from a public watermark count of 31 with its first record and one past the room,
# and from a form count of 0xFFFFFFFF with a device value at the last place of the room (256).
mkdir -p $fz/fuzz-corpus/stored_count_fuzz
{ printf '\x02\x1f\x00\x00\x00\x01\x00\xff'; head -c 255 /dev/zero; printf '\x20\x00\x04WM32'; } \
  > $fz/fuzz-corpus/stored_count_fuzz/public
printf '\x01\xff\xff\xff\xff\x00\x01\x0cL\x00,\x00L\x00,\x001\x00\x00\x00' > $fz/fuzz-corpus/stored_count_fuzz/forms

# The resource index starts from the resource tests' own compiled script.
mkdir -p $fz/fuzz-corpus/resource_stream_fuzz
llvm-rc /C 65001 /FO $fz/fuzz-corpus/resource_stream_fuzz/fixture.res -- tests/platform/fixtures/resource_library.rc

# The SNMP reply decoder starts from a GetResponse carrying a Gauge32 for sysObjectID.0.
mkdir -p $fz/fuzz-corpus/snmp_reply_fuzz
printf '\x30\x2c\x02\x01\x00\x04\x06public\xa2\x1f\x02\x02\x01\x01\x02\x01\x00\x02\x01\x00\x30\x13\x30\x11\x06\x08\x2b\x06\x01\x02\x01\x01\x02\x00\x42\x05\x00\x80\x00\x00\x01' \
  > $fz/fuzz-corpus/snmp_reply_fuzz/gauge

# The USB status reader starts from the supported model's answer (a leading odd byte puts the section first).
mkdir -p $fz/fuzz-corpus/usb_status_fuzz
{ printf '\x01'; cat tests/ddproc/usb_status/lct_tray.ini; } > $fz/fuzz-corpus/usb_status_fuzz/lct

# The bidirectional answers start from the sample model's switches and the supported model's name.
mkdir -p $fz/fuzz-corpus/bidi_answers_fuzz
printf '\x05\x00\x01\x00\x03\x00\x06\x00\x01\x00\x04\x00\x01\x00\x19\x9f\x01\x00\x01\x00\x01\x00\x02\x00\x01\x00\x7e\x00\x02\x00' \
  > $fz/fuzz-corpus/bidi_answers_fuzz/name

# Settings files start from a small file with each section kind and escapes; the profile reader
# from an initialisation file with a comment, a quoted value and a key without a value.
mkdir -p $fz/fuzz-corpus/settings_doc_fuzz $fz/fuzz-corpus/profile_fuzz
printf '\xef\xbb\xbf[DriverInfo]\r\nmodel="M \\"x\\""\r\nversionnum=1\r\n\r\n[OEMDEV]\r\nnCopies=3\r\nnOutPaperSize=357\r\nPTInfoEach[2].szKey="a\\nb"\r\n;c\r\n' \
  > $fz/fuzz-corpus/settings_doc_fuzz/file
printf '; c\r\n[Main]\r\nName = "Q" \r\nCount=42\r\nEmpty\r\n\r\n[Other]\r\nk=v\r\n' \
  > $fz/fuzz-corpus/profile_fuzz/ini

# The personal-information line reader starts from a section with a quoted key behind a comment.
# My Tab starts from a stored layout of two columns and from an exported settings file.
mkdir -p $fz/fuzz-corpus/mytab_layout_fuzz
printf '\x14\x28\x04\x00\x00\x0c\x04\x00\x00\xff\xff\xff\xff\x29\x04\x00\x00\x00\x00\x00\x00' > $fz/fuzz-corpus/mytab_layout_fuzz/layout
printf '\x01[MyTab_Management]\nType=2\nMT_MngOpen=1\nMT_MngShare=0\n[MyTab_Arrangement]\nIs_MyTab_Arrangement=1\nMyTab_Left01=1064\nMyTab_Right01=1065\n' > $fz/fuzz-corpus/mytab_layout_fuzz/import
mkdir -p $fz/fuzz-corpus/ini_lines_fuzz
printf '[PersonalInfo]\r\nQxUserName=Public\r\n;x\r\n QxUserKey = "p\xe4ss" \r\n[Next]\r' > $fz/fuzz-corpus/ini_lines_fuzz/ini

# Settings sets start from a text with list, watermark and device sections, and from a preset record
# (mode byte 1) whose header gives eight bytes of text.
mkdir -p $fz/fuzz-corpus/settings_set_fuzz
printf '\x00[\x00I\x00n\x00t\x00e\x00r\x00S\x00h\x00e\x00e\x00t\x001\x00]\x00\r\x00\n\x00I\x00S\x00P\x00e\x00r\x00P\x00a\x00g\x00e\x00N\x00u\x00m\x00=\x002\x00\r\x00\n\x00[\x00V\x00i\x00e\x00w\x00m\x00a\x00r\x00k\x00]\x00\r\x00\n\x00V\x00i\x00e\x00w\x00m\x00a\x00r\x00k\x00=\x001\x00\r\x00\n\x00' \
  > $fz/fuzz-corpus/settings_set_fuzz/text
{ printf '\x01QXES\x01\x00\x00\x00'; head -c 770 /dev/zero | tr '\0' '\1'; head -c 10 /dev/zero; printf '\x08\x00\x00\x00[\x00a\x00]\x00\n\x00'; } \
  > $fz/fuzz-corpus/settings_set_fuzz/preset

# Preset stores start from one stored record whose text sets one setting, and from two order values.
mkdir -p $fz/fuzz-corpus/preset_store_fuzz
{ printf '\x00QXES\x01\x00\x00\x00'; head -c 780 /dev/zero; printf '\x26\x00\x00\x00'; printf '[\x00O\x00E\x00M\x00D\x00E\x00V\x00]\x00\n\x00n\x00C\x00o\x00p\x00i\x00e\x00s\x00=\x002\x00\n\x00'; } \
  > $fz/fuzz-corpus/preset_store_fuzz/record
printf '\x041\x00,\x00M\x00\x00\x000\x00,\x00D\x00' > $fz/fuzz-corpus/preset_store_fuzz/order

# The hand-over starts from whole values: "UserAuthSet" 1 with a 903-byte "UserAuth", and a 4,472-byte
# "InterimUI" with its two counters.
mkdir -p $fz/fuzz-corpus/handover_fuzz
{ printf '\x80\x04\x00\x01\x00\x00\x00\x01\x87\x03'; head -c 903 /dev/zero; } > $fz/fuzz-corpus/handover_fuzz/auth
{ printf '\x08\x78\x11'; head -c 4472 /dev/zero; printf '\x8a\x04\x00\x07\x00\x00\x00\x8b\x04\x00\x06\x00\x00\x00'; } \
  > $fz/fuzz-corpus/handover_fuzz/middle

# Device answers start from one option row and one tray row that name known keywords.
mkdir -p $fz/fuzz-corpus/device_answers_fuzz
{ printf '\x01\x01OpFinisher'; head -c 22 /dev/zero; printf 'b'; head -c 31 /dev/zero; printf 'Tray1'; head -c 27 /dev/zero; printf 'A'; head -c 1127 /dev/zero; } \
  > $fz/fuzz-corpus/device_answers_fuzz/rows
# The per-page list starts from a count of 2 and one row of the pages 1-3.
# The catalogue starts from a short blob, an entry-paper record and a profile record.
mkdir -p $fz/fuzz-corpus/catalogue_fuzz
{ printf '\x80\x03\x00\x00\x00'; head -c 400 /dev/zero; } > $fz/fuzz-corpus/catalogue_fuzz/blob
{ printf '\x02\x01\x00\x00\x0011\x00'; head -c 13 /dev/zero; printf 'O\x00K\x00'; } > $fz/fuzz-corpus/catalogue_fuzz/entry
{ printf '\x03\x01\x00\x00\x00\x07\x00'; head -c 546 /dev/zero; printf 'A4'; } > $fz/fuzz-corpus/catalogue_fuzz/profile
mkdir -p $fz/fuzz-corpus/page_list_fuzz
{ printf '\x00\x00\x04\x00\x02\x00\x00\x00\x03\x01\x94\x071\x00-\x003\x00'; head -c 1934 /dev/zero; } \
  > $fz/fuzz-corpus/page_list_fuzz/rows
# The per-page conflict checks start from two lists of one and three entries, stapled top left (261).
mkdir -p $fz/fuzz-corpus/perpage_conflicts_fuzz
{ printf '\x05\x01\x00\x03\x00'; head -c 16 /dev/zero; head -c 526 /dev/zero; printf '\x05\x01'; head -c 1412 /dev/zero; } \
  > $fz/fuzz-corpus/perpage_conflicts_fuzz/rows
# Page texts start from two rows, 1-3,5 and 3-8, that clash on pages 3 to 5.
mkdir -p $fz/fuzz-corpus/page_range_fuzz
printf '\x00\x00\x00\x05\x0d\x01\x00\x00\x00\x05\x01\x0b\x03\x0a\x05\x00\x00\x00\x03\x03\x0b\x08' \
  > $fz/fuzz-corpus/page_range_fuzz/rows

# The chapter field starts from a short page list and from Japanese text under code page 932.
mkdir -p $fz/fuzz-corpus/chapter_text_fuzz
printf '\x00\x01\x31\x00\x2c\x00\x33\x00' > $fz/fuzz-corpus/chapter_text_fuzz/pages
printf '\x01\x10\x42\x30\x44\x30\x31\x00' > $fz/fuzz-corpus/chapter_text_fuzz/kana

# A typed e-mail address starts from a good one and from one with kana and U+3000 under code page 932.
mkdir -p $fz/fuzz-corpus/email_address_fuzz
printf '\x00\x61\x00\x40\x00\x62\x00' > $fz/fuzz-corpus/email_address_fuzz/plain
printf '\x01\x42\x30\x00\x30\x40\x00\x62\x00' > $fz/fuzz-corpus/email_address_fuzz/kana

# Per-page entries start from two written ones, 1-3 and 5 on tab paper, in a list of five tabs.
mkdir -p $fz/fuzz-corpus/perpage_list_fuzz
printf '\x01\x00\x10\x10\x02\x00\x00\x00\x00\x05\x01\x0b\x03\x00\x00\x01\x00\x01\x05' \
  > $fz/fuzz-corpus/perpage_list_fuzz/rows

# The watermark picture starts from a record whose text, face, size and frame are set, tiled over a page.
mkdir -p $fz/fuzz-corpus/watermark_preview_fuzz && { head -c 96 /dev/zero; printf 'D\x00R\x00A\x00F\x00T\x00'; head -c 248 /dev/zero; printf 'A\x00r\x00i\x00a\x00l\x00'; head -c 54 /dev/zero; printf '\x01\x00\x2c\x01\xff\x00\x00\x00\x2d\x00'; head -c 16 /dev/zero; printf '\x02\x00\x00\x00\x01\xe8\x03\xdc\x05\xc8\x00\xf0\x00\x00\x00\x01\x01\x02\x01\x01\x00'; } > $fz/fuzz-corpus/watermark_preview_fuzz/tiled
mkdir -p $fz/fuzz-corpus/paper_view_fuzz && { printf '\x01\x00\x01\xff\xff'; head -c 162 /dev/zero; head -c 72 /dev/zero; printf '\x01'; head -c 8490 /dev/zero; printf '\x01\x02'; } > $fz/fuzz-corpus/paper_view_fuzz/nup
# The media dialogs' rows start from settings records, a paper list and tray records all of ones.
mkdir -p $fz/fuzz-corpus/media_rows_fuzz
{ printf '\x01\x02'; head -c 14760 /dev/zero | tr '\0' '\001'; } > $fz/fuzz-corpus/media_rows_fuzz/ones
{ printf '\xc4\x01'; head -c 14760 /dev/zero | tr '\0' '\001'; } > $fz/fuzz-corpus/media_rows_fuzz/units_and_names
# The Configure page's answers start from a machine and tray answer, a user-defined key and an IPv6 address.
mkdir -p $fz/fuzz-corpus/dev_answers_map_fuzz && { printf '\x04OpMachine'; head -c 23 /dev/zero; printf 'c4500p'; head -c 26 /dev/zero; head -c 64 /dev/zero; printf 'Tray1'; head -c 27 /dev/zero; printf 'A4'; head -c 2286 /dev/zero; printf 'UserDefined'; head -c 21 /dev/zero; printf 'Key1'; head -c 28 /dev/zero; printf '\x03fe80::1%%3'; } > $fz/fuzz-corpus/dev_answers_map_fuzz/answers

# The colour cache starts from a tone-curve copy whose count, rows and two names are all present.
mkdir -p $fz/fuzz-corpus/colour_cache_fuzz && { printf '\x03\x01\x04\x00\x03\x00\x00\x00\x01\x10\x00'; head -c 16 /dev/zero; printf '\x01\x04\x00O\x00N\x00\x01\x04\x00S\x00\x00\x00'; } > $fz/fuzz-corpus/colour_cache_fuzz/tones

# The device's stamp list starts from two registered slots, one named in UTF-8 and one left unnamed.
mkdir -p $fz/fuzz-corpus/dev_stamp_names_fuzz && { printf '\x02\x00\x00\x00\x01\x00\x00\x00\x01K\xc3\xbcpie'; head -c 37 /dev/zero; printf '\x03\x00\x00\x00\x01'; head -c 43 /dev/zero; } > $fz/fuzz-corpus/dev_stamp_names_fuzz/two

# The custom papers start from a record of one own paper named "[" and two device papers named
# "]x[" and "[99999999999] A" with their ids.
mkdir -p $fz/fuzz-corpus/custom_paper_fuzz && { printf '\x01\x00\x02\x00[\x00'; head -c 94 /dev/zero; printf '\x00\x02\x00\x00]\x00x\x00[\x00'; head -c 90 /dev/zero; printf '\x09\x02\x00\x00[\x009\x009\x009\x009\x009\x009\x009\x009\x009\x009\x009\x00]\x00 \x00A\x00'; head -c 66 /dev/zero; printf '\x0a\x02\x00\x00'; } > $fz/fuzz-corpus/custom_paper_fuzz/names

# The printer's overlay list starts from two reported overlays, one with a full date.
mkdir -p $fz/fuzz-corpus/dev_overlay_fuzz && { printf '\x02\x00\x00\x00\x03\x00\x00\x00\x01Logo'; head -c 28 /dev/zero; printf 'A4'; head -c 30 /dev/zero; printf 'Lef'; head -c 29 /dev/zero; printf 'Black'; head -c 27 /dev/zero; printf '\x00\xdf\x0703'; head -c 6 /dev/zero; printf '09'; head -c 6 /dev/zero; printf 'Dpi600x600'; head -c 22 /dev/zero; printf '\x07\x00\x00\x00\x01\xc3\x28'; } > $fz/fuzz-corpus/dev_overlay_fuzz/two

# At most $slots targets run side by side, each bounded by its share of the budget.
run_one() {
  local target=$1 name corpus log
  name=$(basename "$target")
  corpus=$fz/fuzz-corpus/$name
  log=$fz/$name.log
  mkdir -p "$corpus"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$target" -max_total_time="$seconds" -max_len=16384 -timeout=20 -print_final_stats=1 \
      -artifact_prefix="$fz/$name-" "$corpus" >"$log" 2>&1; then
    return 1
  fi
}

stage "fuzz: run"
targets=("$fz"/bin/*_fuzz)
seconds=$(share "${#targets[@]}")
echo "fuzz: ${#targets[@]} targets, $slots at a time, ${seconds}s each"
failed=0
report() {   # $1 target, $2 exit status
  local name
  name=$(basename "$1")
  if [ "$2" -eq 0 ]; then
    echo "-- $name"
    tail -n 6 "$fz/$name.log"
  else
    tail -n 80 "$fz/$name.log"
    echo "fuzz: $name failed; the input is in $fz/ and the log in $fz/$name.log"
    failed=1
  fi
}
declare -A running=()
for target in "${targets[@]}"; do
  while [ "${#running[@]}" -ge "$slots" ]; do
    for t in "${!running[@]}"; do
      if ! kill -0 "${running[$t]}" 2>/dev/null; then
        rc=0; wait "${running[$t]}" || rc=$?
        report "$t" "$rc"
        unset "running[$t]"
      fi
    done
    [ "${#running[@]}" -ge "$slots" ] && sleep 1
  done
  echo "== $(basename "$target") for ${seconds}s"
  run_one "$target" &
  running[$target]=$!
done
for t in "${!running[@]}"; do
  rc=0; wait "${running[$t]}" || rc=$?
  report "$t" "$rc"
done
stage_end
exit "$failed"
