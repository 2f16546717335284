/*
 * Edits the page number's format, chapter, start number, font and size directly in the sheet's
 * OEMDEV. A change is stored, checked and taken back if refused, and then the samples are written
 * again, so they follow the document. The start range comes from the sheet's work area:
 * SetPageNumStartRange puts it there and on_init copies it into the dialog's state, so it has to
 * be set before the dialog opens. Writes to the edits made by the code itself are wrapped in
 * QuietStampDlg, which keeps on_command from treating them as typing. OK tests the values once
 * more, and Cancel goes through the backup.
 */
#include "dproc/dialogs/stamps/page_num_start_dlg.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/frame/dialogchain/own_backup.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/dialogs/stamps/date_time_sample.h"
#include "dproc/dialogs/stamps/stamp_dlg_state.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace {

enum : int {
    IDC_FORMAT = 2553, IDC_CHAPTER = 2555, IDC_CHAPTER_SPIN = 2556, IDC_START = 2241, IDC_START_SPIN = 1378,
    IDC_FONT = 2626, IDC_SIZE = 2628, IDC_SAMPLE = 2560, IDC_CHAPTER_PREVIEW_LABEL = 2561,
    IDC_CHAPTER_PREVIEW = 2562, IDC_DEFAULT = 1032,
};
#define MSG_START_RANGE 98
// The chapter range has an entry of its own: 447 is the printer refusing the device information password.
#define MSG_CHAPTER_RANGE 618
// The spin, on_chapter and on_ok share these limits. The text limit of 3 in on_init stands apart
// and has to follow if the maximum gets more digits than 100.
#define CHAPTER_MIN 1
#define CHAPTER_MAX 100

const int kLockIds[] = {2552, 2553, 2554, 2555, 2556, 2557, 1606, 2241, 1378, 1392, 2625, 2626,
                        2627, 2628, 2559, 2560, 2561, 2562, 1032, 0};
// Pairs of control id and help number, closed by 0, 0.
const DWORD kHelpIds[] = {
    2551, 4560, 2552, 4562, 2553, 4562, 2554, 4564, 2555, 4564, 2556, 4564, 2557, 4564,
    1606, 4566, 2241, 4566, 1378, 4566, 1392, 4566, 2625, 4570, 2626, 4570, 2627, 4571, 2628, 4571,
    2559, 4568, 2560, 4568, 2561, 4569, 2562, 4569, 1032, 9510, 0, 0,
};
const DlgCommonDesc kDesc{DLG_PAGE_NUM_START, TRUE, g_DispPageNumStartNum, kLockIds, kHelpIds, 4560, IDC_DEFAULT,
                          nullptr, 0};

PageContext context_of(HWND hDlg) { return reinterpret_cast<PageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)); }

// These three switches are read both when on_init hides controls and when on_ok demands values, so
// a hidden control cannot block OK. Without a model they are all off.
bool chapter_shown() { return pUiDeviceModel && pUiDeviceModel->bDPE_PN_ChapterNum; }
bool font_shown() { return pUiDeviceModel && pUiDeviceModel->bDPE_PN_Font; }
bool size_shown() { return pUiDeviceModel && pUiDeviceModel->bDPE_PN_FontSize; }

// Variants 3 and 4 offer the formats without the chapter.
const OptionItem* format_table()
{
    // No model counts as type 0 and so gets the table with the #5 key.
    const LONG t = pUiDeviceModel ? pUiDeviceModel->nDateTimePage_DlgType : 0;
    return FindStaticOptionTable(t == 3 || t == 4 ? "DPE_PN_PageNumFormat" : "DPE_PN_PageNumFormat#5");
}

// Copies the bytes by offset, which works whatever the alignment of the field.
LONG get_long(const OEMDEV* pDoc, size_t off)
{
    LONG v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(pDoc) + off, sizeof v);
    return v;
}
void set_long(OEMDEV* pDoc, size_t off, LONG v) { std::memcpy(reinterpret_cast<BYTE*>(pDoc) + off, &v, sizeof v); }
constexpr size_t kChapterOff = offsetof(OEMDEV, DateTimePageNo.nPN_ChapterNum);
constexpr size_t kStartOff = offsetof(OEMDEV, DateTimePageNo.nPN_StartNum);

// Without a dialog state the range is 0...0, and then 0 is the only start number accepted.
void range_of(HWND hDlg, LONG* pMin, LONG* pMax)
{
    const StampDlgState* s = StampDlgStateOf(hDlg);
    *pMin = s ? s->nMin : 0;
    *pMax = s ? s->nMax : 0;
}

HWND tip_of(HWND hDlg)
{
    const StampDlgState* s = StampDlgStateOf(hDlg);
    return s ? s->hTip : nullptr;
}

// Brings the samples in line with the document, so it is called after the fields have their final
// values, including one put back after a refusal.
void write_samples(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    SetPageNumberSample(hDlg, ctx, IDC_SAMPLE);
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    // The chapter pages show only while the chapter controls are usable.
    const bool usable = chapter_shown() && !GetFeatureDisableFlag(DLG_PAGE_NUM_START, IDC_CHAPTER, g_pFeatureTable);
    QuietStampDlg quiet(hDlg);
    if (usable && pDoc) {
        EnableWndIfVisible(GetDlgItem(hDlg, IDC_CHAPTER_PREVIEW_LABEL), TRUE);
        EnableWndIfVisible(GetDlgItem(hDlg, IDC_CHAPTER_PREVIEW), TRUE);
        // The buffer starts as zeros and is one longer than 512 characters, so the copied text is
        // ended even when a field of that size is full. A larger szChapterPage would need a larger
        // buffer.
        WCHAR sz[513] = {};
        std::memcpy(sz, pDoc->szChapterPage, sizeof pDoc->szChapterPage);
        SetDlgItemTextW(hDlg, IDC_CHAPTER_PREVIEW, sz);
    } else {
        // The old preview is emptied as well as greyed, so that no chapter text stays behind that
        // no longer applies.
        EnableWindow(GetDlgItem(hDlg, IDC_CHAPTER_PREVIEW_LABEL), FALSE);
        EnableWindow(GetDlgItem(hDlg, IDC_CHAPTER_PREVIEW), FALSE);
        SetDlgItemTextW(hDlg, IDC_CHAPTER_PREVIEW, u"");
    }
    // Comes last because the lines above may have just enabled the preview controls, and the lock
    // has to act on the result.
    LockDlgCtrls(hDlg, ctx, kLockIds);
}

// The guard covers the whole function: without it, writing the chapter would send EN_CHANGE and
// run on_chapter, with its check, before the remaining controls are set.
void show_values(HWND hDlg, const OEMDEV* pDoc)
{
    QuietStampDlg quiet(hDlg);
    SelectOptionComboValue(hDlg, IDC_FORMAT, LONG(pDoc->DateTimePageNo.bPN_PageNumFormat), FALSE);
    SetDlgItemInt(hDlg, IDC_CHAPTER, UINT(get_long(pDoc, kChapterOff)), TRUE);
    SetDlgItemInt(hDlg, IDC_START, UINT(get_long(pDoc, kStartOff)), TRUE);
    SelectOptionComboValue(hDlg, IDC_FONT, LONG(pDoc->DateTimePageNo.nPN_Font), FALSE);
    SelectOptionComboValue(hDlg, IDC_SIZE, LONG(pDoc->DateTimePageNo.nPN_FontSize), FALSE);
}

// A missing table, or one whose first key is empty, leaves the list without rows.
void fill(HWND hDlg, int id, const OptionItem* t)
{
    const HWND h = GetDlgItem(hDlg, id);
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    for (const OptionItem* p = t && t->key[0] ? t : nullptr; p; p = NextOptionRow(p))
        AddOptionComboRow(h, p);
}

// The Date / Time / Page Edit dialog's start-number labels, when its section gave them.
void take_shared_labels()
{
    // The position in keys matches the index in aszPageNumStartLabel, so the two have to keep the
    // same order.
    const char* const keys[2] = {"DPE_PageNumStartNum", "DPE_PageNumStartNumRange"};
    for (int k = 0; k < 2; ++k) {
        const WCHAR* text = g_HandOn.aszPageNumStartLabel[k];
        if (!text[0])
            continue;
        // Goes on after a match, so each row with this key gets the text. The table is global and
        // keeps the new text after the dialog closes; an empty label leaves the text that is
        // already there.
        for (DispString* r = g_DispPageNumStartNum; r->ctrlIds[0]; ++r)
            if (std::strncmp(r->key, keys[k], DISPSTR_KEY_CB) == 0)
                CopyDispText(r->text, DISPSTR_TEXT_CCH, text);
    }
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = context_of(hDlg);
    StampDlgState* state = StampDlgStateOf(hDlg);
    // Copied once at opening: a later SetPageNumStartRange does not reach a dialog that is already
    // open.
    if (const SheetWorkArea* w = GetSheetWorkArea(ctx); w && state) {
        state->nMin = w->nPageNumStartMin;
        state->nMax = w->nPageNumStartMax;
    }
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    // Has to precede ReplaceDlgDispString, which is handed the table that this call changes.
    take_shared_labels();
    ReplaceDlgDispString(hDlg, g_DispPageNumStartNum);
    CreateStopIconToolWnds(hDlg);
    if (state)
        state->hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    // Needs the tooltip made above, since tip_of reads it from the state. It also runs before
    // KeepOwnBackup, so a field the check changes here is already changed in the backup.
    DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_PAGE_NUM_START, FALSE);
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    // Without a document, or without a backup for Cancel, the dialog ends as cancelled before any
    // list is filled.
    if (!pDoc || !KeepOwnBackup(hDlg, ctx)) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    LONG lo = 0, hi = 0;
    range_of(hDlg, &lo, &hi);
    WriteStampRangeLabel(hDlg, g_DispPageNumStartNum, 1392, lo, hi);
    // Three digits are enough for 100 but also let 999 in; on_chapter ignores such a number and
    // on_ok reports it.
    SendDlgItemMessageW(hDlg, IDC_CHAPTER, EM_LIMITTEXT, 3, 0);
    SendDlgItemMessageW(hDlg, IDC_CHAPTER_SPIN, UDM_SETBASE, 10, 0);
    SendDlgItemMessageW(hDlg, IDC_CHAPTER_SPIN, UDM_SETRANGE32, CHAPTER_MIN, CHAPTER_MAX);
    SendDlgItemMessageW(hDlg, IDC_START, EM_LIMITTEXT, WPARAM(GetRangeDigitCount(lo, hi)), 0);
    SendDlgItemMessageW(hDlg, IDC_START_SPIN, UDM_SETBASE, 10, 0);
    SendDlgItemMessageW(hDlg, IDC_START_SPIN, UDM_SETRANGE32, WPARAM(lo), LPARAM(hi));
    fill(hDlg, IDC_FORMAT, format_table());
    fill(hDlg, IDC_FONT, FindStaticOptionTable("DPE_PN_Font"));
    fill(hDlg, IDC_SIZE, FindStaticOptionTable("DPE_PN_FontSize"));
    // Has to follow the fills, because a value can only be selected among rows that exist, and
    // come before write_samples, which may lock the controls.
    show_values(hDlg, pDoc);
    write_samples(hDlg);
    struct Hide {
        bool shown;
        int ids[8];   // ended by 0 when shorter
    };
    const Hide hides[] = {{chapter_shown(), {2554, 2555, 2556, 2557, 2558, 2561, 2562, 2563}},
                          {font_shown(), {2625, 2626}}, {size_shown(), {2627, 2628}}};
    // The chapter entry uses all eight places and has no closing 0, so the bound i < 8 is what
    // ends its loop. The font entry ends at its third place, which is 0.
    for (const Hide& h : hides)
        for (int i = 0; !h.shown && i < 8 && h.ids[i]; ++i)
            ShowDlgItem(hDlg, h.ids[i], FALSE);
    return TRUE;
}

// The check is given only the control's id, so callers store the new value first and put the old
// one back when this returns true.
BOOL refused(HWND hDlg, int id, LONG nRepaint = 0)
{
    return IsCheckRefused(DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), WORD(id), -1, nullptr, nRepaint));
}

void on_list(HWND hDlg, int id)
{
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    const OptionItem* row = GetOptionComboRow(hDlg, id);
    if (!pDoc || !row)
        return;
    // Any id other than the format's or the font's falls to the size field; on_command passes only
    // those three.
    BYTE& f = id == IDC_FORMAT ? pDoc->DateTimePageNo.bPN_PageNumFormat
              : id == IDC_FONT ? pDoc->DateTimePageNo.nPN_Font
                               : pDoc->DateTimePageNo.nPN_FontSize;
    const BYTE old = f;
    f = BYTE(row->value);
    // If a change from 2 to 5 is refused, the field and the list both go back to 2 before the
    // samples are written.
    if (refused(hDlg, id)) {
        f = old;
        SelectOptionComboValue(hDlg, id, LONG(old), FALSE);
    }
    write_samples(hDlg);
}

// Stores a chapter number while it is being typed. With 0 or 101 in the edit the function returns
// early, so the document and the samples both stay at the last good number.
void on_chapter(HWND hDlg)
{
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    LONG v = 0;
    // Typing shows no message: a text that is no chapter number leaves the field as it was.
    if (!pDoc || !ReadDlgSignedInt(hDlg, IDC_CHAPTER, &v) || v < CHAPTER_MIN || v > CHAPTER_MAX)
        return;
    const LONG old = get_long(pDoc, kChapterOff);
    set_long(pDoc, kChapterOff, v);
    if (refused(hDlg, IDC_CHAPTER)) {
        set_long(pDoc, kChapterOff, old);
        // Putting the old number back changes the edit again; without the guard that notice would
        // start this function anew.
        QuietStampDlg quiet(hDlg);
        SetDlgItemInt(hDlg, IDC_CHAPTER, UINT(old), TRUE);
    }
    write_samples(hDlg);
}

// Filters the text first and then reads the edit again, so the number comes from what the filter
// left there. Unlike on_chapter, it writes the samples even when the number is outside the range
// and was not stored.
void on_start(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    WCHAR sz[32] = {};
    GetDlgItemTextW(hDlg, IDC_START, sz, 32);
    FilterNumericEdit(hDlg, IDC_START, sz, FALSE, FALSE);
    LONG lo = 0, hi = 0, v = 0;
    range_of(hDlg, &lo, &hi);
    if (pDoc && ReadDlgSignedInt(hDlg, IDC_START, &v) && v >= lo && v <= hi) {
        const LONG old = get_long(pDoc, kStartOff);
        set_long(pDoc, kStartOff, v);
        // The check's own write of the edit brings this notice once more: it is not checked again.
        SheetWorkArea* w = GetSheetWorkArea(ctx);
        // The flag serves for one notice: it is cleared here and the value is kept unchecked.
        // Without a work area the check runs each time.
        if (w && (w->dwStateFlags & 0x80)) {
            w->dwStateFlags &= ~DWORD(0x80);
        } else if (refused(hDlg, IDC_START, IDC_START_SPIN)) {
            set_long(pDoc, kStartOff, old);
            QuietStampDlg quiet(hDlg);
            SetDlgItemInt(hDlg, IDC_START, UINT(old), TRUE);
        }
    }
    write_samples(hDlg);
}

// Fields are written one by one as they pass, so a later failure keeps the dialog open with the
// earlier ones already stored.
void on_ok(HWND hDlg)
{
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    if (!pDoc) {
        EndDialog(hDlg, IDCANCEL);
        return;
    }
    const OptionItem* f = GetOptionComboRow(hDlg, IDC_FORMAT);
    if (!f)
        return FocusDlgItem(hDlg, IDC_FORMAT);
    pDoc->DateTimePageNo.bPN_PageNumFormat = BYTE(f->value);
    LONG v = 0;
    // A hidden chapter is neither tested nor written, so its field keeps the value it had.
    if (chapter_shown()) {
        if (!ReadDlgSignedInt(hDlg, IDC_CHAPTER, &v) || v < CHAPTER_MIN || v > CHAPTER_MAX) {
            MyMessageBox(hDlg, DLG_RANGE_CAPTION, DLG_RANGE_TEXT, MSG_CHAPTER_RANGE, MB_ICONWARNING, CHAPTER_MIN,
                         CHAPTER_MAX);
            return FocusDlgItem(hDlg, IDC_CHAPTER);
        }
        set_long(pDoc, kChapterOff, v);
    }
    LONG lo = 0, hi = 0;
    range_of(hDlg, &lo, &hi);
    // The edit can hold a number that on_start never stored because it was out of range, so it is
    // read and tested again here.
    if (!ReadDlgSignedInt(hDlg, IDC_START, &v) || v < lo || v > hi) {
        MyMessageBox(hDlg, DLG_RANGE_CAPTION, DLG_RANGE_TEXT, MSG_START_RANGE, MB_ICONWARNING, int(lo), int(hi));
        return FocusDlgItem(hDlg, IDC_START);
    }
    set_long(pDoc, kStartOff, v);
    // Font and size only need a selection here; on_list stored their values when they were picked.
    if (font_shown() && !GetOptionComboRow(hDlg, IDC_FONT))
        return FocusDlgItem(hDlg, IDC_FONT);
    if (size_shown() && !GetOptionComboRow(hDlg, IDC_SIZE))
        return FocusDlgItem(hDlg, IDC_SIZE);
    EndDialog(hDlg, IDOK);
}

void on_default(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    if (HWND h = GetDlgItem(hDlg, IDC_DEFAULT); h && GetFocus() != h)
        FocusDlgItem(hDlg, IDC_DEFAULT);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const OEMDEV* pDef = GetSheetDefaultDMode(ctx);
    if (!pDoc || !pDef)
        return;
    // Hidden fields are reset along with the shown ones. show_values is quiet, so putting the new
    // numbers in the edits does not run on_chapter or on_start.
    pDoc->DateTimePageNo.bPN_PageNumFormat = pDef->DateTimePageNo.bPN_PageNumFormat;
    set_long(pDoc, kChapterOff, get_long(pDef, kChapterOff));
    set_long(pDoc, kStartOff, get_long(pDef, kStartOff));
    pDoc->DateTimePageNo.nPN_Font = pDef->DateTimePageNo.nPN_Font;
    pDoc->DateTimePageNo.nPN_FontSize = pDef->DateTimePageNo.nPN_FontSize;
    show_values(hDlg, pDoc);
    write_samples(hDlg);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (code == CBN_SELENDOK && (id == IDC_FORMAT || id == IDC_FONT || id == IDC_SIZE)) {
        on_list(hDlg, id);
        return TRUE;
    }
    if (code == EN_CHANGE && (id == IDC_CHAPTER || id == IDC_START)) {
        // A notice sent under the guard still counts as handled; only the work is left out.
        if (!IsStampDlgQuiet(hDlg))
            id == IDC_CHAPTER ? on_chapter(hDlg) : on_start(hDlg);
        return TRUE;
    }
    if (code != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDOK: on_ok(hDlg); return TRUE;
    case IDCANCEL: CancelWithOwnBackup(hDlg, context_of(hDlg)); return TRUE;
    case IDC_DEFAULT: on_default(hDlg); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

// To be called before the dialog opens, since on_init takes the range from here; without a work
// area the call has no effect.
void SetPageNumStartRange(PageContext ctx, LONG nMin, LONG nMax)
{
    if (SheetWorkArea* w = GetSheetWorkArea(ctx)) {
        w->nPageNumStartMin = nMin;
        w->nPageNumStartMax = nMax;
    }
}

// Expects the PageContext as the lParam of WM_INITDIALOG. The shared chain head gets each message
// first and may answer it alone.
INT_PTR CALLBACK PageNumStartNumDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_DRAWITEM:
        if (const auto* pItem = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            pItem && (pItem->CtlID == 2558 || pItem->CtlID == 2563)) {
            ReqDrawStopInfoIcon(hDlg, LONG(pItem->CtlID), pItem, g_StopIconTable);
            return TRUE;
        }
        return FALSE;
    // Also comes when on_init has ended the dialog early, so both calls can run without a backup
    // having been kept.
    case WM_DESTROY:
        ReleaseOwnBackup(hDlg);
        DropStampDlgState(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}
