// The Overlay page of the settings summary: watermark, copy protection or copy guard, overlays,
// numbering, banner page, the date/time and page-number stamps and crop marks, then the preset's
// watermark order and overlay forms under their headings.
#include <cstdio>
#include <cstring>
#include <string>

#include "dproc/dialogs/copyprotect/copy_protect_settings.h"
#include "common/section_readers.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/stores/forms/form_lists.h"
#include "dproc/services/sheet/page_services.h"
#include "dproc/stores/papers/catalogue_convert.h"
#include "dproc/dialogs/presets/summary_rows.h"
#include "dproc/services/windows/short_texts.h"

namespace {

// Lists what a preset prints over or around the page content, then the watermarks and forms the
// preset carries. BuildOverlaySummary passes one SummaryPageWriter from helper to helper, so the
// call order is the row order, and the device model's dialog types and copy protection kind decide
// which helpers run and which variant they write. Small lookup functions turn stored numbers into
// names by walking option tables, and text fields are read within their fixed sizes. Except for
// device forms, naming a form opens its file on disk, so building the page can touch the file
// system.
constexpr LONG kUserStamp = 100;       // the letter d: the user's own text instead of a stamp
constexpr LONG kPrinterOverlayChosen = 3;
constexpr LONG kRepeatableStamp = 4;
constexpr size_t kStampNameCch = 47;   // a stamp's name within its 48-character field

// The stop condition of the table walks here: a null row, a record shorter than OptionItem or an
// empty key ends the table. It has to hold before a row is read or handed to NextOptionItem.
bool rows_of(const OptionItem* it) { return it && it->cb >= sizeof(OptionItem) && it->key[0]; }

// The two flag bytes after the option row of a stamp vocabulary; rows of another size have none.
BYTE flag(const OptionItem* r, int n)
{
    // The flags sit at byte offsets 144 and 145, so a record needs at least 146 bytes to have
    // both.
    return r->cb >= 146 ? reinterpret_cast<const BYTE*>(r)[144 + n] : BYTE(0);
}

// From the first row that matches on, the first row that can be shown names the stamp: a row the
// device holds and has reported shows "*" before its name and is passed over while it has none.
template <class Match>
std::u16string stamp_text(const OptionItem* pTable, Match match)
{
    const OptionItem* r = pTable;
    while (rows_of(r) && !match(r)) r = NextOptionItem(r);
    // The match is not tested again here. If the matching row has both flags set but no name, the
    // walk moves on, and the text can come from a later row with another value. A row with either
    // flag clear ends the walk at once, even when its name is empty.
    for (; rows_of(r); r = NextOptionItem(r)) {
        const std::u16string name = SummaryField(r->name, kStampNameCch);
        if (!flag(r, 0) || !flag(r, 1)) return name;
        if (!name.empty()) return u"*" + name;
    }
    return {};
}

// Requiring the first flag keeps an unflagged row with the same number from being taken as the
// match.
std::u16string pattern_text(const OptionItem* pTable, LONG nPattern)
{
    return stamp_text(pTable, [&](const OptionItem* r) { return flag(r, 0) && r->value == nPattern; });
}

// A null row gives empty text, so lookup results can be passed in unchecked.
std::u16string name_of(const OptionItem* row) { return row ? SummaryField(row->name, 48) : std::u16string(); }

// Finds the name by exact key, letter case included, and gives empty text when the section has no
// such key.
std::u16string key_name(LPCSTR pszSection, LPCSTR pszKey)
{
    for (const OptionItem* r = FindStaticOptionTable(pszSection); rows_of(r); r = NextOptionItem(r))
        if (std::strcmp(r->key, pszKey) == 0) return name_of(r);
    return {};
}

// Joins the date and time names into one text. Both formats must be found even when the time is
// switched off; otherwise the result is empty.
std::u16string date_time_text(const DateTimeFormat& f)
{
    const OptionItem* date = paperdlg::FindOptionByValue(FindStaticOptionTable("DateFormat"), f.wDateFormat);
    const OptionItem* time = paperdlg::FindOptionByValue(FindStaticOptionTable("TimeFormat"), f.wTimeFormat);
    if (!date || !time) return {};
    // Both names are written inside one bracket character at each end.
    const std::u16string d = name_of(date), t = name_of(time);
    // With "[Y/M/D]" and "[H:M]" the date part becomes "Y/M/D ". Adding the time gives "Y/M/D
    // H:M]", and dropping the last character leaves "Y/M/D H:M". Without the time, the same drop
    // removes the trailing space. Names shorter than two characters have no inside to keep.
    std::u16string text = (d.size() >= 2 ? d.substr(1, d.size() - 2) : std::u16string()) + u" ";
    if (f.bTimeFormat) text += t.empty() ? t : t.substr(1);
    // The text holds at least the joining space at this point, so there is a character to remove.
    text.pop_back();
    return text;
}

// An 8-bit name of the system code page, read within its field.
std::u16string ansi(const CHAR* p, size_t cb)
{
    // The whole field is copied first, so a name that fills it without a terminator is still read
    // correctly; the resize then cuts at the first zero byte.
    std::string text(p, cb);
    text.resize(std::strlen(text.c_str()));
    if (text.empty()) return {};
    std::u16string wide(text.size() + 1, u'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), int(text.size()), wide.data(), int(wide.size()));
    // A failed conversion returns 0, which gives an empty name.
    wide.resize(n > 0 ? size_t(n) : 0);
    return wide;
}

// Accepts both kinds of slash. A path without one is returned whole, and a path ending in one
// gives an empty name.
std::u16string file_name(const std::u16string& path)
{
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// The form name a form file's header gives: its 8-bit name, else its wide one; empty when the file
// does not open.
std::u16string form_name(const std::u16string& path)
{
    FormFileHeader h{};
    if (path.empty() || !ReadFormFileHeader(path.c_str(), &h)) return {};
    std::u16string name = ansi(h.szFormName, sizeof h.szFormName);
    if (name.empty()) name = SummaryField(h.szWideFormName, 64);
    if (name.size() > 64) name.resize(64);
    return name;
}

// The three texts shown for a form of the device. device_form fills them by position, so the order
// of the members must match its return statement.
struct DeviceForm {
    std::u16string name, overlay, location;
};

// Collects the display texts of one device form. The source type is copied bytewise into a DWORD
// before it is looked up among the model's form locations.
DeviceForm device_form(const OverlayFormEntry& f, const UiDeviceModel& m)
{
    DWORD where;
    std::memcpy(&where, &f.dev.dwSrcType, sizeof where);
    return {ansi(f.dev.szFname, sizeof f.dev.szFname), ansi(f.dev.szFormName, 63),
            SummaryText(SummaryOptionName(m.pOvlForm_Location, LONG(where)))};
}

// Describes the selected form for the overlay row. The result is empty when overlays are off, when
// the position lies outside the preset's form list, or when the dialog type is neither 0 nor 1.
std::u16string overlay_value(const OEMDEV& b, const SettingSet& set, const UiDeviceModel& m)
{
    const SHORT pos = b.nFormListPos;
    // The sign is tested before the cast, since a negative position would otherwise become a huge
    // unsigned number.
    if (!b.bOverlay || pos < 0 || DWORD(pos) >= set.nForms || !set.pForms) return {};
    const OverlayFormEntry& f = set.pForms[pos];
    if (m.nOverlay_DlgType == 1) {
        const std::u16string path = SummaryField(f.szPath, 520), file = file_name(path), form = form_name(path);
        // A file "a.frm" whose header names the form "Letter" is shown as "a.frm (Letter)"; if the
        // header gives no name, the file name stands alone.
        return form.empty() ? file : file + u" (" + form + u")";
    }
    if (m.nOverlay_DlgType == 0) {
        const DeviceForm d = device_form(f, m);
        // A device form shows its name, the overlay name in brackets if there is one, and then the
        // location.
        return d.overlay.empty() ? d.name + u" " + d.location : d.name + u" (" + d.overlay + u") " + d.location;
    }
    return {};
}

// Writes the watermark check with its title, and the details only when the watermark is on.
void watermark_rows(SummaryPageWriter& rows, const OEMDEV& b, const SettingSet& set, const UiDeviceModel& m)
{
    const WMInfo& w = b.WmkInfo;
    std::u16string title;
    const WORD pos = b.wWmkListPos;
    // An active watermark is titled from the settings themselves. An inactive one borrows the name
    // at the remembered place in the preset's order list, provided that place exists.
    if (b.bWmk) title = SummaryField(w.szWmkTitle, 32);
    else if (pos < set.nOrder && set.pOrder) title = SummaryField(set.pOrder[pos].szName, 32);
    rows.CheckText("ES_Watermark", 0, b.bWmk, title);
    if (!b.bWmk) return;
    rows.Text("ES_WM_String", 1, SummaryField(w.szWmkStr, 129));
    rows.Text("ES_WM_Font", 1, SummaryField(w.szFontName, 32));
    rows.Vocab("ES_WM_Style", 1, "WM_Style", w.nStyle);
    // A grey model keeps the density as 255 less the colour; a damaged colour wraps instead of overflowing.
    if (m.nWatermarkColor == 2) rows.Text("ES_WM_TextDensity", 1, SummaryInt(LONG(255u - DWORD(w.crColor))));
    else rows.Vocab("ES_WM_Color", 1, "WM_Color", w.crColor);
    rows.Text("ES_WM_Size", 1, SummaryInt(w.wSize));
    rows.Vocab("ES_WM_Box", 1, "WM_Box", w.wFrame);
    rows.Text("ES_WM_Position", 1);
    const POINT32 at = w.ptWmkPos;
    rows.Text("ES_WM_Pos_X", 2, SummaryInt(at.x));
    rows.Text("ES_WM_Pos_Y", 2, SummaryInt(at.y));
    rows.Text("ES_WM_Angle", 1, SummaryInt(w.nAngle));
    rows.Check("ES_WM_Transparent", 1, w.bBkGrnd);
    rows.Check("ES_WM_FirstPage", 1, w.bFstPg);
    rows.Check("ES_WM_Repeat", 1, w.bMultiStamp);
}

// The detail rows of copy protection: kind 256 (the device's stamps) takes the first key of each
// pair, kind 1 the second.
const char* cp_key(LONG kind, const char* cpde, const char* cpe) { return kind == 256 ? cpde : cpe; }

// Both protection kinds read the same stored pattern; only the label key differs.
void cp_pattern_row(SummaryPageWriter& rows, const OEMDEV& b, LONG kind)
{
    rows.Text(cp_key(kind, "ES_CPDE_Pattern", "ES_CPE_CP_Pattern"), 1, pattern_text(CopyProtectPatternTable(), b.nBackPattern));
}

// The text has three possible sources: the user's own text for kind 256 with stamp value 100, a
// fixed stamp when the stamp type is 0, and otherwise a recorded stamp. Only kind 256 adds the
// font row.
void cp_text_row(SummaryPageWriter& rows, const OEMDEV& b, LONG kind)
{
    std::u16string text;
    if (kind == 256 && b.nFixedStamp == kUserStamp) {
        text = SummaryField(b.szCPText, 32);
    } else {
        const BYTE type = b.nStampType, fixed = b.nFixedStamp, record = b.nRecordStamp;
        // Fixed and recorded stamps share one table and are told apart by the first flag. Without
        // that test, a fixed stamp could pick up a recorded one with the same number.
        text = stamp_text(CopyProtectStringTable(), [&](const OptionItem* r) {
            return type == 0 ? !flag(r, 0) && r->value == fixed : flag(r, 0) && r->value == record;
        });
    }
    rows.Text(cp_key(kind, "ES_CPDE_String", "ES_CPE_String"), 1, text);
    if (kind == 256) rows.Text("ES_CPDE_Font", 1, SummaryField(b.szCPFontName, 32));
}

// Labels use CPDE keys while the names come from CPE vocabularies, so one key cannot be derived
// from the other. The caller adds these rows only when copy protection is on.
void device_copy_protect_rows(SummaryPageWriter& rows, const OEMDEV& b)
{
    rows.Vocab("ES_CPDE_Effect", 1, "CPE_CP_Effect", b.nPattern);
    rows.Vocab("ES_CPDE_Placement", 1, "CPE_CP_Placement", b.nCPE_CP_Placement);
    cp_pattern_row(rows, b, 256);
    rows.Vocab("ES_CPDE_Color", 1, "CPE_CP_Color", b.nCPE_CP_Color);
    cp_text_row(rows, b, 256);
    rows.Vocab("ES_CPDE_TextSize", 1, "CPE_TextSize", b.nPatternSize);
}

// Writes the guard's main check, the stamped items under the type heading and the appearance under
// the detail heading. The item rows keep their own check states and appear whether or not the
// guard itself is on.
void copy_guard_rows(SummaryPageWriter& rows, const OEMDEV& b)
{
    rows.CheckText("ES_CopySecurity", 0, b.bCopyProtect, SummaryText(SummaryVocabName("CopyProtect_op", b.nCSE_CopyProtectOp)));
    rows.Text("ES_CSE_Type", 1);
    const BYTE fixed = b.nFixedStamp;
    rows.CheckText("ES_CSE_String", 3, b.bStamp,
                   stamp_text(FindStaticOptionTable("CSE_String"), [&](const OptionItem* r) { return r->value == fixed; }));
    rows.CheckText("ES_CSE_DateTime", 3, b.bTimeDate, date_time_text(b.CP_DateTime));
    rows.Check("ES_CSE_SerialNumber", 3, b.bSerialNo);
    // The row index is kept because this line fills two value columns: the start number label goes
    // into the first, the number itself into the second.
    const int row = rows.CheckText("ES_CSE_DistributionNumber", 3, b.bDistributionNumber, SummaryLabel("ES_CSE_StartNumber"));
    char number[16];
    // With bDigit set, 42 is shown as "42"; without it, as "00000042". Even the longest int, 11
    // characters with its sign, fits the buffer.
    std::snprintf(number, sizeof number, b.bDigit ? "%d" : "%08d", int(b.dwStartNumber));
    // Copying character by character widens the text, which is correct because the digits and the
    // sign are plain ASCII.
    const std::u16string start(number, number + std::strlen(number));
    SetSummaryCell(rows.List(), row, 2, start.c_str());
    rows.Check("ES_CSE_JobNumber", 3, b.bJobNumber);
    rows.Text("ES_CSE_Detail", 1);
    rows.Vocab("ES_CSE_TextSize", 3, "CSE_TextSize", b.nPatternSize);
    rows.Vocab("ES_CSE_TextAngle", 3, "CSE_TextAngle", b.nAngle);
    rows.Vocab("ES_CSE_CP_Placement", 3, "CSE_CP_Placement", b.nCPE_CP_Placement);
    // Pattern and effect are left out when the chosen operation has the value 4.
    if (b.nCSE_CopyProtectOp != kRepeatableStamp) {
        rows.Text("ES_CSE_CP_Pattern", 3, pattern_text(FindStaticOptionTable("CSE_CP_Pattern"), b.nBackPattern));
        rows.Vocab("ES_CSE_CP_Effect", 3, "CSE_CP_Effect", b.nPattern);
    }
}

// Shared by the file form dialog (type 1) and the switchable dialog (type 2) of overlay_rows.
void pages_and_placement(SummaryPageWriter& rows, const OEMDEV& b, const UiDeviceModel& m)
{
    const OptionItem* pages = paperdlg::FindOptionByValue(FindStaticOptionTable("Ovl_Pages"), b.nOverlay);
    std::u16string text = name_of(pages);
    // When the software overlay dialog is type 2, the first-page entry borrows the name stored
    // under another key; the setting's value is the same. The null test comes first because the
    // stored value may have no row.
    if (pages && std::strcmp(pages->key, "Ovl_FirstPage") == 0 && m.nSoftOverlay_DlgType == 2)
        text = key_name("Ovl_Pages", "Ovl_FirstPageOnly");
    rows.Text("ES_Ovl_Pages", 1, text);
    rows.Vocab("ES_Ovl_Placement", 1, "Ovl_Placement", b.nFormLaying);
    if (m.nSoftOverlay_DlgType == 2) rows.Check("ES_Ovl_OtherPages", 1, b.bEnable2p);
}

// Builds the keys from two spellings because label and vocabulary differ in letter case: the back
// side uses "ES_DevOvlbackSelColor" as its label but "DevOvlBackSelColor" for its names. The
// temporary strings live until the end of each call, which keeps the c_str pointers valid.
void device_overlay_side(SummaryPageWriter& rows, const char* side, const char* vocab, const DevOvlSide& s)
{
    const std::string p = side, v = vocab;
    rows.Vocab(("ES_DevOvl" + p + "SelColor").c_str(), 2, ("DevOvl" + v + "SelColor").c_str(), s.nDevOvlColor);
    rows.Text(("ES_DevOvl" + p + "SelDensity").c_str(), 2, SummaryInt(s.nDevOvlDensity));
    rows.Vocab(("ES_DevOvl" + p + "SelPlacement").c_str(), 2, ("DevOvl" + v + "SelPlacement").c_str(), s.nDevOvlPlacement);
}

// The dialog type selects the layout: 1 lists a form file with its pages and placement, 0 just the
// device form, 2 the switch between software and device overlays. Other types add no rows.
void overlay_rows(SummaryPageWriter& rows, const OEMDEV& b, const SettingSet& set, const UiDeviceModel& m)
{
    const LONG kind = m.nOverlay_DlgType;
    if (kind == 1) {
        rows.Check("ES_Ovl_Create", 0, b.bCreateForm);
        rows.CheckText("ES_Overlay", 0, b.bOverlay, overlay_value(b, set, m));
        pages_and_placement(rows, b, m);
    } else if (kind == 0) {
        rows.CheckText("ES_Overlay", 0, b.bOverlay, overlay_value(b, set, m));
    } else if (kind == 2) {
        rows.Vocab("ES_Overlay_Switch", 0, "Overlay_Switch", b.nOverlay_Switch_op);
        // Only the value 3 leads to the device overlay rows below; the other choices show the
        // software overlay's pages and placement and stop there.
        if (b.nOverlay_Switch_op != kPrinterOverlayChosen) {
            pages_and_placement(rows, b, m);
            return;
        }
        const DevOvlInfoRec& d = b.DevOvlInfo;
        rows.Check("ES_DevOvlSurfacePrint", 1, d.bDevOvlSurfacePrint);
        device_overlay_side(rows, "Surface", "Surface", d.DevOvlSurface);
        rows.Check("ES_DevOvlbackPrint", 1, d.bDevOvlBackPrint);
        device_overlay_side(rows, "back", "Back", d.DevOvlBack);
        rows.Vocab("ES_DevOvlPages", 1, "DevOvlPages", d.nDevOvlPages);
    }
}

// The type and density rows depend on the model; the others are written even when numbering is
// off.
void numbering_rows(SummaryPageWriter& rows, const OEMDEV& b, const UiDeviceModel& m)
{
    rows.Check("ES_Numbering", 0, b.bNumbering);
    if (m.bNumberDlg_Type) rows.Vocab("ES_NME_Type", 2, "HF_Type", b.nNumberingType);
    rows.Vocab("ES_NME_PagetoPrint", 2, "NME_PagetoPrint", b.nNumberingMode);
    rows.Text("ES_NME_StartNumber", 2, SummaryInt(b.nNumberingStartNum));
    if (m.bNumberDlg_Color) rows.Option("ES_NME_Density", 2, m.pNME_Density, b.nNumberingDensity);
}

// Runs one of the sample formatters on a cleared local buffer. The formatter must stay within
// SAMPLE_TEXT_CCH characters, terminator included, as it is not told the size.
std::u16string sample(void (*fmt)(const OEMDEV*, LPWSTR), const OEMDEV& b)
{
    WCHAR buf[SAMPLE_TEXT_CCH] = {};
    fmt(&b, buf);
    return buf;
}

// Checks the dialog type itself, since the caller runs it without a condition; types other than 3
// and 4 add nothing.
void numbering_stamp_rows(SummaryPageWriter& rows, const OEMDEV& b, const UiDeviceModel& m, LONG type)
{
    if (type != 3 && type != 4) return;
    const DateTimePageNoInfo& d = b.DateTimePageNo;
    rows.Check("ES_DPE_Numbering", 0, d.bNumbering);
    if (type == 4 && m.bNumberDlg_Type) rows.Text("ES_NME_Type", 1);
    rows.Text("ES_DPE_NumberingStartNum", 1, sample(FormatNumberingSample, b));
    rows.Vocab("ES_NME2_FontSize", 2, "NME2_FontSize", d.nNM_FontSize);
    rows.Vocab("ES_DPE_Numbering_PagetoPrint", 1, "DPE_Numbering_PagetoPrint", d.nNM_PagetoPrint);
    if (m.nDateTimePageColor == 1) rows.Vocab("ES_DPE_NumberingColor", 1, "DPE_NumberingColor", d.nNM_Color);
    rows.Vocab("ES_DPE_NumberingPosition", 1, "DPE_NumberingPosition", d.nNM_Position);
    if (type == 4) rows.Check("ES_DPE_NM_PrintToOutside", 2, d.bNM_PrintToOutside);
}

// Writes the date and time group, then the page number group. Types 1, 3 and 4 get the full set
// with format, colour and position; other types get a shorter list. Colour rows also need the
// model's colour type to be 1.
void date_page_rows(SummaryPageWriter& rows, const OEMDEV& b, const UiDeviceModel& m, LONG type)
{
    const DateTimePageNoInfo& d = b.DateTimePageNo;
    const bool full = type == 1 || type == 3 || type == 4;
    const bool colour = m.nDateTimePageColor == 1;
    rows.Check("ES_DPE_DateTime", 0, d.bDateTime);
    if (full) rows.Text("ES_DPE_DateTimeFormat", 1, date_time_text(b.DPE_DateTime));
    if (m.bDateTimeFont) rows.Vocab("ES_DateTimeFont", 2, "DateTimeFont", d.nDT_Font);
    if (m.bDateTimeFontSize) rows.Vocab("ES_DateTimeFontSize", 2, "DateTimeFontSize", d.nDT_FontSize);
    rows.Vocab("ES_DPE_DateTimePagetoPrint", 1, "DPE_DateTimePagetoPrint", d.nDT_PagetoPrint);
    if (full) {
        if (colour) rows.Vocab("ES_DPE_DateTimeColor", 1, "DPE_DateTimeColor", d.nDT_Color);
        rows.Vocab("ES_DPE_DateTimePosition", 1, "DPE_DateTimePosition", d.nDT_Position);
        if (type == 4) rows.Check("ES_DPE_DT_PrintToOutside", 2, d.bDT_PrintToOutside);
    }

    // A lambda because the place of this row varies: type 2 has it before the start page, types 3
    // and 4 after the start number. Type 1 shows the same stored field further down as a check row
    // with its own vocabulary.
    auto skip_pages = [&] { rows.Vocab("ES_DPE_PageNumSkipPages", 1, "DPE_PageNumSkipPages", d.nPN_PrintCover); };
    rows.Check("ES_DPE_PageNumber", 0, d.bPageNo);
    if (type == 2) skip_pages();
    rows.Text("ES_DPE_PageNumStartPage", 1, SummaryInt(d.nPN_StartPage));
    // Full layouts follow the model's page number type: 2 shows a formatted sample, 1 the plain
    // number, and others no start number. Shorter layouts show the plain number whatever that type
    // is.
    if (full && m.nPageNumberType == 2) {
        rows.Text("ES_DPE_PageNumStartNum", 1, sample(FormatPageNumberSample, b));
        if (m.bDPE_PN_Font) rows.Vocab("ES_DPE_PN_Font", 2, "DPE_PN_Font", d.nPN_Font);
        if (m.bDPE_PN_FontSize) rows.Vocab("ES_DPE_PN_FontSize", 2, "DPE_PN_FontSize", d.nPN_FontSize);
    } else if (!full || m.nPageNumberType == 1) {
        rows.Text("ES_DPE_PageNumStartNum", 1, SummaryInt(d.nPN_StartNum));
    }
    if (type == 3 || type == 4) skip_pages();
    if (type == 1)
        rows.CheckText("ES_DPE_PageNumPrintCover", 1, d.bPN_PrintCoverCK,
                       SummaryText(SummaryVocabName("DPE_PageNumPrintCover", d.nPN_PrintCover)));
    if (full) {
        if (colour) rows.Vocab("ES_DPE_PageNumColor", 1, "DPE_PageNumColor", d.nPN_PrintNumColor);
        rows.Vocab("ES_DPE_PageNumPosition", 1, "DPE_PageNumPosition", d.nPN_PrintNumPos);
        if (type == 4) rows.Check("ES_DPE_PN_PrintToOutside", 2, d.bPN_PrintToOutside);
    }
}

// Lengths and offsets are stored in tenths, so 95 is shown as 9.5. The detail rows do not depend
// on the crop mark check.
void crop_mark_rows(SummaryPageWriter& rows, const OEMDEV& b, const UiDeviceModel& m)
{
    rows.Check("ES_CropMark", 0, b.bCropMark);
    rows.Vocab("ES_CM_Position", 1, "CM_Position", b.nCM_Position);
    rows.Option("ES_CM_CornerType", 1, m.pCM_CornerType, b.nCM_CornerType);
    rows.Text("ES_CM_CornerLength", 1, SummaryFixed(b.nCM_CornerLength, 1, 1));
    rows.Text("ES_CM_OffsetX", 1, SummaryFixed(b.nCM_OffsetX, 1, 1));
    rows.Text("ES_CM_OffsetY", 1, SummaryFixed(b.nCM_OffsetY, 1, 1));
    rows.Option("ES_CM_WithImposition", 1, m.pCM_WithImposition, b.nCM_WithImposition);
    rows.Check("ES_CM_WithDuplex", 1, b.bCM_WithDuplex);
}

// Returns the first watermark that IsSameWMarkEntry accepts, as a pointer into the caller's list.
// A null list or no match gives null.
const WMInfo* find_watermark(const WMOrder& e, const WMInfo* pList, DWORD n)
{
    for (DWORD i = 0; pList && i < n; ++i)
        if (IsSameWMarkEntry(&e, &pList[i])) return &pList[i];
    return nullptr;
}

// Follows the preset's order list and resolves every entry against the public or the private
// watermarks, depending on the entry's own flag.
void watermark_list_rows(SummaryPageWriter& rows, const SettingSet& set)
{
    const std::u16string sharing = SummaryLabel("ES_WM_Sharing");
    for (DWORD i = 0; set.pOrder && i < set.nOrder; ++i) {
        const WMOrder& e = set.pOrder[i];
        const DWORD shared = e.bPublic;
        const WMInfo* w = shared ? find_watermark(e, set.pPublicWM, set.nPublicWM) : find_watermark(e, set.pPrivateWM, set.nPrivateWM);
        const std::u16string name = SummaryField(e.szName, 32), text = w ? SummaryField(w->szWmkStr, 129) : std::u16string();
        // An entry whose watermark is not found keeps its row and name; only the text cell is
        // missing. Shared entries carry the sharing label in the last column.
        rows.Labeled(name.c_str(), 1, w ? text.c_str() : nullptr, shared ? sharing.c_str() : nullptr);
    }
}

// Device forms (type 0) are listed from their stored fields. Other types list the file name, and a
// form file that does not open still keeps its row, without a form name.
void form_list_rows(SummaryPageWriter& rows, const SettingSet& set, const UiDeviceModel& m)
{
    for (DWORD i = 0; set.pForms && i < set.nForms; ++i) {
        const OverlayFormEntry& f = set.pForms[i];
        if (m.nOverlay_DlgType == 0) {
            const DeviceForm d = device_form(f, m);
            rows.Labeled(d.name.c_str(), 1, d.overlay.empty() ? nullptr : d.overlay.c_str(),
                         d.location.empty() ? nullptr : d.location.c_str());
        } else {
            const std::u16string path = SummaryField(f.szPath, 520), form = form_name(path);
            rows.Labeled(file_name(path).c_str(), 1, form.empty() ? nullptr : form.c_str());
        }
    }
}

}  // namespace

void BuildOverlaySummary(PageContext, HWND hList, const SettingSet* pSet)
{
    const OEMDEV& b = *pSet->pPrivate;
    const UiDeviceModel& m = UiModelOrEmpty();
    SummaryPageWriter rows(hList);
    // Requested rather than done here, because FillSummarySeparators tests whole columns for text
    // and therefore needs the finished list.
    rows.FillSeparatorsAtEnd();
    const LONG protect = m.nCopyProtect;
    const LONG stampType = m.nDateTimePage_DlgType;

    watermark_rows(rows, b, *pSet, m);
    // Kind 256 has its place before the overlay rows and shows details only when protection is on.
    // Kinds 1 and 2 follow after numbering; kind 1 shows its text row regardless of the check, and
    // its pattern only with the composite method.
    if (protect == 256) {
        rows.Check("ES_CopyProtect", 0, b.bCopyProtect);
        if (b.bCopyProtect) device_copy_protect_rows(rows, b);
    }
    if (m.bOverlay) overlay_rows(rows, b, *pSet, m);
    if (m.bHeaderFooterNumberNum) numbering_rows(rows, b, m);
    if (protect == 1) {
        rows.Check("ES_CopyProtect", 0, b.bCopyProtect);
        cp_text_row(rows, b, protect);
        if (b.bCompositeMethod) cp_pattern_row(rows, b, protect);
    } else if (protect == 2) {
        copy_guard_rows(rows, b);
    }
    rows.CheckText("ES_BannerPage", 0, b.bBannerPage, SummaryText(SummaryOptionName(m.pBannerPageTray, b.nBannerPageTray)));
    numbering_stamp_rows(rows, b, m, stampType);
    if (m.bDateTimePage) date_page_rows(rows, b, m, stampType);
    if (m.bCropMark) crop_mark_rows(rows, b, m);

    // The two lists below describe what the preset carries, not what is selected, so they appear
    // even when watermark and overlay are off. The headings stay when a list is empty.
    rows.Separator();
    rows.Text("ES_WMList", 0);
    watermark_list_rows(rows, *pSet);
    rows.Separator();
    rows.Text("ES_OvlList", 0);
    form_list_rows(rows, *pSet, m);
}
