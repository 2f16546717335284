/*
 * Moves copy-protect settings between a sheet's OEMDEV block and the controls of a dialog, and
 * draws the rows of the owner-drawn combos. Combo items carry pointers into the static option
 * tables as item data, and selecting, storing and drawing all work through that pointer, so a
 * combo must be filled before its selection is set or stored. The device's stamp names are written
 * into the same tables, so a refresh shows up only in combos filled after it. The password runs
 * through its own pair of functions, which wipe their clear text. The print-item functions share
 * the last cleared item through the sheet's work area.
 */
#include "dproc/dialogs/copyprotect/copy_protect_settings.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "common/cipher_setting.h"
#include "common/cipher_wipe.h"
#include "common/disp_string_table.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/webservice/device_lists.h"
#include "common/trls_api.h"
#include "common/trls_session.h"
#include "dproc/dialogs/stamps/date_time_sample.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"
#include "plat/codepage.h"

namespace {

constexpr int kKindItemHeight = 32;
constexpr UINT kKindImage = 11142, kKindMask = 11143;
constexpr UINT kWarningIcon = 32515;   // the system's exclamation icon

OEMDEV* doc_of(PageContext ctx) { return GetSheetDocDMode(ctx); }

// Rebuilds the combo from the table and ties each item to its row. A null table or one whose first
// key is empty leaves the combo empty. With bStars, a registered slot named AB is listed as *AB.
void fill_rows(HWND hCombo, const OptionItem* pTable, bool bStars)
{
    SendMessageW(hCombo, CB_RESETCONTENT, 0, 0);
    for (const OptionItem* r = pTable && pTable->key[0] ? pTable : nullptr; r; r = NextOptionRow(r)) {
        WCHAR text[50] = {};
        if (bStars && IsCPSlotRow(r) && IsCPRegisteredRow(r)) {
            if (!r->name[0])
                continue;   // a stamp the device keeps without a name cannot be told apart
            // The star takes one place and the name at most 48, terminator included, which stays
            // inside the 50 characters.
            text[0] = u'*';
            CopyDispText(text + 1, 48, r->name);
        } else {
            CopyDispText(text, 48, r->name);
        }
        // The index the combo returns is used for the item data, because a sorting combo may put
        // the string elsewhere than last. A negative result means nothing was added.
        const LRESULT i = SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (i >= 0)
            SendMessageW(hCombo, CB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(r));
    }
}

// Selects the first item whose row satisfies match. Without a match sel stays -1, and CB_SETCURSEL
// then clears the selection, so a value that has no row shows as blank instead of keeping an older
// choice.
template <class Match>
void select_first(HWND hDlg, int nCombo, Match match)
{
    const HWND h = GetDlgItem(hDlg, nCombo);
    const LRESULT n = SendMessageW(h, CB_GETCOUNT, 0, 0);
    LRESULT sel = -1;
    for (LRESULT i = 0; i < n && sel < 0; ++i) {
        const LRESULT data = SendMessageW(h, CB_GETITEMDATA, WPARAM(i), 0);
        // CB_ERR is -1 and must not be taken for a row pointer.
        const auto* row = data == CB_ERR ? nullptr : reinterpret_cast<const OptionItem*>(data);
        if (row && match(row))
            sel = i;
    }
    SendMessageW(h, CB_SETCURSEL, WPARAM(sel), 0);
}

}  // namespace

// The dialog type is tested before the kind, so a model with type 3 and kind 256 gets the simple
// editor. A null model counts as zeros and falls through to DLG_CP_EDIT.
int ChooseCopyProtectEditor(const UiDeviceModel* m)
{
    const LONG dlgType = m ? m->nCopyProtect_DlgType : 0;
    const LONG kind = m ? m->nCopyProtect : 0;
    if (dlgType == 3 || dlgType == 4)
        return DLG_CP_SIMPLE;
    if (kind == 256)
        return DLG_CP_DRV_EDIT;
    if (kind == 2)
        return DLG_CP_GUARD_EDIT;
    return DLG_CP_EDIT;
}

OptionItem* CopyProtectStringTable() { return FindStaticOptionTable("CPE_StringTYPE3_op"); }
OptionItem* CopyGuardStringTable() { return FindStaticOptionTable("CSE_String"); }
OptionItem* CopyProtectPatternTable() { return FindStaticOptionTable("CPE_CP_Pattern"); }
OptionItem* CopyProtectKindTable() { return FindStaticOptionTable("CopyProtect_op"); }


// Inserts at explicit positions, so the list keeps the table's order even in a sorting combo. Each
// item points at its row, which DrawCopyProtectKindItem later reads.
void FillCopyProtectKindCombo(HWND hDlg, PageContext)
{
    const HWND h = GetDlgItem(hDlg, IDC_CP_KIND);
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    const OptionItem* t = CopyProtectKindTable();
    WPARAM i = 0;
    for (const OptionItem* r = t && t->key[0] ? t : nullptr; r; r = NextOptionRow(r), ++i) {
        WCHAR text[49];
        CopyDispText(text, 49, r->name);
        const LRESULT at = SendMessageW(h, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(text));
        if (at >= 0)
            SendMessageW(h, CB_SETITEMDATA, WPARAM(at), reinterpret_cast<LPARAM>(r));
    }
    // Index 0 addresses the list items; the selection field would be index -1 and keeps its
    // height.
    SendMessageW(h, CB_SETITEMHEIGHT, 0, kKindItemHeight);
}

// Without a block the value -1 is looked for.
void SelectCopyProtectKind(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = doc_of(ctx);
    const LONG v = d ? LONG(d->nCSE_CopyProtectOp) : -1;
    select_first(hDlg, IDC_CP_KIND, [v](const OptionItem* r) { return r->value == v; });
}

BOOL StoreCopyProtectKind(HWND hDlg, PageContext ctx)
{
    if (!GetDlgItem(hDlg, IDC_CP_KIND))
        return TRUE;
    const OptionItem* r = GetOptionComboRow(hDlg, IDC_CP_KIND);
    OEMDEV* d = doc_of(ctx);
    if (!r || !d)
        return FALSE;
    // The block holds the kind in one byte, so only the low eight bits of the row's value are
    // kept.
    d->nCSE_CopyProtectOp = BYTE(r->value);
    return TRUE;
}

// The callback draws before this returns, so pArg may point at the caller's locals, as the drawing
// functions below do.
void DrawCopyProtectFrame(const DRAWITEMSTRUCT* p, void (*draw)(const DRAWITEMSTRUCT*, void*), void* pArg)
{
    if (p->itemID == UINT(-1)) {
        DrawOwnerItemFocus(p);
        return;
    }
    if (p->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        FillOwnerItemBack(p);
        draw(p, pArg);
    }
    // Comes after draw(), since the background fill would otherwise cover the focus rectangle.
    if ((p->itemAction & ODA_FOCUS) || ((p->itemState & ODS_FOCUS) && GetFocus() == p->hwndItem))
        DrawOwnerItemFocus(p);
}

void DrawCopyProtectKindItem(const DRAWITEMSTRUCT* pItem)
{
    DrawCopyProtectFrame(
        pItem,
        [](const DRAWITEMSTRUCT* p, void*) {
            const auto* r = reinterpret_cast<const OptionItem*>(p->itemData);
            if (!r)
                return;
            // Kinds 1 to 4 use pictures 0 to 3 and, when marked, 4 to 7: kind 3 gives picture 2,
            // or 6 with a mark. Other kinds take picture 0 whether marked or not.
            int row = r->value >= 1 && r->value <= 4 ? int(r->value - 1) : 0;
            if (r->value >= 1 && r->value <= 4 && r->mark)
                row += 4;
            WCHAR text[49];
            CopyDispText(text, 49, r->name);
            DrawOwnerItemBitmap32Text(p, kKindImage, kKindMask, row, text);
        },
        nullptr);
}

void FillProtectStringCombo(HWND hDlg, PageContext)
{
    fill_rows(GetDlgItem(hDlg, IDC_CP_STRING), CopyProtectStringTable(), true);
}

// Fixed strings and device slots are coded separately, so the same number can occur in both
// groups. The slot flag is compared along with the value; with nStampType 1 and nRecordStamp 2, a
// fixed string of value 2 is passed over.
void SelectProtectString(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = doc_of(ctx);
    if (!d) {
        SendDlgItemMessageW(hDlg, IDC_CP_STRING, CB_SETCURSEL, WPARAM(-1), 0);
        return;
    }
    const bool bSlot = d->nStampType == 1;
    const LONG v = bSlot ? LONG(d->nRecordStamp) : LONG(d->nFixedStamp);
    select_first(hDlg, IDC_CP_STRING,
                 [=](const OptionItem* r) { return bool(IsCPSlotRow(r)) == bSlot && r->value == v; });
}

BOOL StoreProtectString(HWND hDlg, PageContext ctx)
{
    const OptionItem* r = GetOptionComboRow(hDlg, IDC_CP_STRING);
    OEMDEV* d = doc_of(ctx);
    if (!r || !d)
        return FALSE;
    // Only the code that belongs to the chosen group is written; the other keeps its old value.
    // Choosing slot 3 sets nRecordStamp to 3 and nStampType to 1 and leaves nFixedStamp alone.
    if (IsCPSlotRow(r)) {
        d->nRecordStamp = BYTE(r->value);
        d->nStampType = 1;
    } else {
        d->nFixedStamp = BYTE(r->value);
        d->nStampType = 0;
    }
    return TRUE;
}

void FillCopyPatternCombo(HWND hDlg, PageContext)
{
    fill_rows(GetDlgItem(hDlg, IDC_CP_PATTERN), CopyProtectPatternTable(), true);
}

void SelectCopyPattern(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = doc_of(ctx);
    const LONG v = d ? LONG(d->nBackPattern) : -1;
    select_first(hDlg, IDC_CP_PATTERN, [v](const OptionItem* r) { return IsCPSlotRow(r) && r->value == v; });
}

// Returns TRUE for a row that is not selectable as well, but leaves nBackPattern as it was. FALSE
// means there was no selection or no block.
BOOL StoreCopyPattern(HWND hDlg, PageContext ctx)
{
    const OptionItem* r = GetOptionComboRow(hDlg, IDC_CP_PATTERN);
    OEMDEV* d = doc_of(ctx);
    if (!r || !d)
        return FALSE;
    if (IsCPSlotRow(r))
        d->nBackPattern = BYTE(r->value);
    return TRUE;
}

BOOL RefreshDevCopyProtectNames(HWND hWnd, PageContext ctx, BOOL bReportAll)
{
    // The buffer starts zeroed, so an answer that writes nothing reads as a count of zero. If it
    // cannot be allocated, the tables keep the names they had.
    std::unique_ptr<BYTE[]> list(new (std::nothrow) BYTE[CP_DEV_LIST_BYTES]());
    if (!list)
        return FALSE;
    SheetWorkArea* pWork = GetSheetWorkArea(ctx);
    auto* pCom = pWork ? static_cast<TRLSCom*>(pWork->pTRLSCom) : nullptr;
    const BOOL ok = bReportAll ? AcquireDevCopyProtectListMsg(hWnd, GetSheetPrinter(ctx), pCom, GetSheetDevOption(ctx),
                                                              doc_of(ctx), pWork, list.get())
                               : AcquireDevCopyProtectList(hWnd, GetSheetPrinter(ctx), pCom, GetSheetDevOption(ctx),
                                                           doc_of(ctx), pWork, list.get());
    // A failed acquisition must not leave names of an earlier answer behind.
    const BYTE* applied = ok ? list.get() : nullptr;
    // Passing null still resets names and registration flags. Both tables take the same list, so
    // copy protect and copy guard name the same slots alike.
    ApplyDevCopyProtectNames(CopyProtectStringTable(), GetStaticOptionCopy("CPE_StringTYPE3_op"), applied);
    ApplyDevCopyProtectNames(CopyGuardStringTable(), GetStaticOptionCopy("CSE_String"), applied);
    return ok;
}

DWORD CopyGuardPasswordLimit()
{
    // The DES form carries its fixed length; the block cipher adds one to sixteen bytes of fill.
    if (UI_Encryption.nMode == UI_CIPHER_DES)
        return UI_DES_TEXT_MAX;
    // With the 73-byte field this is 4 * 16 - 1 = 63: 63 characters plus one byte of fill make 64.
    // A 64th character would need a full block of fill, 80 bytes, and no longer fit.
    return (CP_PASSWORD_FIELD / 16) * 16 - 1;
}

// Builds the cipher text in a local buffer and touches the block only once everything has
// succeeded. A null or empty password skips the cipher and clears the stored field, with length 0.
BOOL StoreCopyGuardPassword(HANDLE hPrinter, OEMDEV* pDoc, LPCWSTR pszPassword)
{
    if (!pDoc)
        return FALSE;
    WCHAR w[CP_PASSWORD_FIELD] = {};
    if (pszPassword)
        for (DWORD i = 0; i < CP_PASSWORD_TEXT_MAX && pszPassword[i]; ++i)
            w[i] = pszPassword[i];
    CHAR buf[CP_PASSWORD_FIELD] = {};
    BOOL ok = TRUE;
    if (w[0] && WideCharToMultiByte(1252, 0, w, -1, buf, CP_PASSWORD_FIELD, nullptr, nullptr) <= 0)
        ok = FALSE;
    buf[CP_PASSWORD_TEXT_MAX] = 0;
    DWORD n = 0;
    if (ok && buf[0]) {
        n = EncryptUIString(hPrinter, buf, sizeof buf);
        ok = n > 0 && n <= CP_PASSWORD_FIELD;
    }
    if (ok) {
        // The whole field is zeroed first, so no tail of a longer earlier cipher text remains
        // behind the new one.
        std::memset(pDoc->szCopyGuardPass, 0, sizeof pDoc->szCopyGuardPass);
        std::memcpy(pDoc->szCopyGuardPass, buf, n);
        pDoc->nCopyGuardPassLen = SHORT(n);
    }
    // Reached on failure too; an early return above these lines would leave the password on the
    // stack.
    CipherWipe(w, sizeof w);
    CipherWipe(buf, sizeof buf);
    return ok;
}

void DecryptPasswordToWide(HANDLE hPrinter, const CHAR* pCipher, SHORT nLen, DWORD cbField, LPWSTR pszOut, DWORD cchOut)
{
    if (!pszOut || cchOut == 0)
        return;
    // Emptied before the checks, so every later exit leaves a valid string.
    pszOut[0] = 0;
    // The copy below reads the full 73 bytes whatever nLen says, hence the demand on cbField.
    if (!pCipher || nLen <= 0 || nLen > CP_PASSWORD_FIELD || cbField < CP_PASSWORD_FIELD)
        return;
    std::unique_ptr<BYTE[]> buf(new (std::nothrow) BYTE[CP_PASSWORD_FIELD + 1]());
    std::unique_ptr<WCHAR[]> w(new (std::nothrow) WCHAR[CP_PASSWORD_FIELD + 1]());
    if (!buf || !w)
        return;
    std::memcpy(buf.get(), pCipher, CP_PASSWORD_FIELD);
    const DWORD cb = DecryptUIString(hPrinter, buf.get(), DWORD(nLen), CP_PASSWORD_FIELD);
    // The buffer has one byte more than the field, so the text is terminated even when it fills
    // all 73 bytes.
    buf[CP_PASSWORD_FIELD] = 0;
    if (cb > 0 && MultiByteToWideChar(1252, 0, reinterpret_cast<const char*>(buf.get()), -1, w.get(),
                                      CP_PASSWORD_FIELD + 1) > 0) {
        const DWORD cch = cchOut - 1 < CP_PASSWORD_FIELD ? cchOut - 1 : CP_PASSWORD_FIELD;
        DWORD i = 0;
        for (; i < cch && w[i]; ++i)
            pszOut[i] = w[i];
        pszOut[i] = 0;
    }
    CipherWipe(buf.get(), CP_PASSWORD_FIELD + 1);
    CipherWipe(w.get(), sizeof(WCHAR) * (CP_PASSWORD_FIELD + 1));
}

// Number 42 becomes 00000042 when bDigit is 0 and 42 otherwise. pDoc must not be null. Text longer
// than the output is cut and still terminated.
void FormatStartNumber(const OEMDEV* pDoc, LPWSTR pszOut, DWORD cchOut)
{
    if (!pszOut || cchOut == 0)
        return;
    char sz[24];
    std::snprintf(sz, sizeof sz, pDoc->bDigit == 0 ? "%08ld" : "%ld", long(pDoc->dwStartNumber));
    DWORD i = 0;
    for (; i + 1 < cchOut && sz[i]; ++i)
        pszOut[i] = WCHAR(sz[i]);
    pszOut[i] = 0;
}

void ShowStartNumberText(HWND hDlg, int nCtrlId, PageContext ctx)
{
    const OEMDEV* d = doc_of(ctx);
    if (!d)
        return;
    WCHAR sz[24];
    FormatStartNumber(d, sz, 24);
    SetDlgItemTextW(hDlg, nCtrlId, sz);
}

void ShowCopyProtectDateTime(HWND hDlg, int nCtrlId, PageContext ctx)
{
    const OEMDEV* d = doc_of(ctx);
    if (!d)
        return;
    const DateTimeFormat rec = d->CP_DateTime;
    WCHAR sz[DATE_TIME_SAMPLE_CCH] = {};
    if (FormatDateTimeRecordSample(rec, sz))
        SetDlgItemTextW(hDlg, nCtrlId, sz);
}

// Code 2 gives 1072 in the full set and 0 in the basic one. In the full set a code outside 1 to 7
// falls back to 1068, so there 0 is never returned.
UINT CopyColorSwatch(LONG nCode, BOOL bFull)
{
    static const UINT kSwatch[8] = {1068, 1068, 1072, 1070, 1067, 1073, 1071, 1069};
    if (!bFull)
        return nCode == 1 || nCode == 6 || nCode == 7 ? kSwatch[nCode] : 0;
    return nCode >= 1 && nCode <= 7 ? kSwatch[nCode] : 1068;
}

void DrawCopyColorItem(const DRAWITEMSTRUCT* pItem, CopyColorDraw kind)
{
    DrawCopyProtectFrame(
        pItem,
        [](const DRAWITEMSTRUCT* p, void* arg) {
            const auto* r = reinterpret_cast<const OptionItem*>(p->itemData);
            if (!r)
                return;
            const CopyColorDraw k = *static_cast<const CopyColorDraw*>(arg);
            const bool bFull = k == CP_COLOR_FULL || k == CP_COLOR_FULL_NOICON;
            WCHAR text[49];
            CopyDispText(text, 49, r->name);
            if (k == CP_COLOR_FULL_NOICON || k == CP_COLOR_BASIC_NOICON) {
                // Without an icon column, the warning icon takes the place of the swatch on marked
                // rows.
                if (r->mark) {
                    DrawOwnerItemSysIconText(p, kWarningIcon, text);
                    return;
                }
                const UINT swatch = CopyColorSwatch(r->value, bFull);
                if (swatch)
                    DrawOwnerItemBitmapText(p, OWNER_ITEM_NO_ICON_COLUMN, swatch, CP_SWATCH_MASK, 0, text, 16, 16);
                else
                    DrawOwnerItemSysIconText(p, 0, text);
                return;
            }
            // A marked row shows its own icon if it has one, else the warning icon; 0 stands for
            // no icon.
            const UINT icon = r->mark ? (r->iconId ? r->iconId : kWarningIcon) : 0;
            const UINT swatch = CopyColorSwatch(r->value, bFull);
            if (swatch)
                DrawOwnerItemBitmapText(p, icon, swatch, CP_SWATCH_MASK, 0, text, 16, 16);
            else
                DrawOwnerItemSysIconText(p, icon, text);
        },
        &kind);
}

// Writes the mark of each row, clearing it as well as setting it, so it has to run again when the
// colour mode changes.
void MarkDriverPatternColors(OptionItem* pTable, BYTE nColorMode)
{
    for (OptionItem* r = pTable && pTable->key[0] ? pTable : nullptr; r;
         r = const_cast<OptionItem*>(NextOptionRow(r)))
        r->mark = nColorMode == 1 && (r->value == 6 || r->value == 7) ? 1 : 0;
}

void FillCopyProtectStringRows(HWND hCombo, const OptionItem* pTable) { fill_rows(hCombo, pTable, true); }

BYTE* CopyProtectItemField(OEMDEV* d, const int* ids, int id)
{
    if (!d || !ids)
        return nullptr;
    // The order must match the order of ids, which must hold at least five entries.
    BYTE* const fields[5] = {&d->bStamp, &d->bTimeDate, &d->bSerialNo, &d->bDistributionNumber, &d->bJobNumber};
    for (int i = 0; i < 5; ++i)
        if (ids[i] == id)
            return fields[i];
    return nullptr;
}

void SetCopyProtectLastCleared(PageContext ctx, LONG nCtrlId)
{
    if (SheetWorkArea* w = GetSheetWorkArea(ctx))
        w->nCPLastClearedItem = nCtrlId;
}

// The box has already changed when this runs, so its state is the wanted value and the field still
// holds the old one.
BOOL ClickCopyProtectPrintItem(const DlgCommonDesc& desc, HWND hPage, PageContext ctx, HWND hTip, const int* ids, int id)
{
    BYTE* f = CopyProtectItemField(GetSheetDocDMode(ctx), ids, id);
    if (!f)
        return FALSE;
    const BYTE v = IsDlgButtonChecked(hPage, id) == BST_CHECKED;
    if (!StoreCheckedField(desc, hPage, ctx, hTip, WORD(id), f, &v, sizeof v))
        CheckDlgButton(hPage, id, *f ? BST_CHECKED : BST_UNCHECKED);
    // Taken from the field, not the box, so a refused clearing is not remembered. Switching an
    // item on resets the memory to -1.
    SetCopyProtectLastCleared(ctx, *f ? -1 : id);
    return TRUE;
}

BOOL CheckCopyProtectPrintItems(HWND hPage, PageContext ctx, const int* ids)
{
    for (int i = 0; i < 5; ++i)
        if (IsDlgButtonChecked(hPage, ids[i]) == BST_CHECKED)
            return TRUE;
    WCHAR caption[MSG_ENTRY_CCH] = {}, text[MSG_ENTRY_CCH] = {};
    GetMessageStr(7, caption, MSG_ENTRY_CCH);
    GetMessageStr(260, text, MSG_ENTRY_CCH);
    if (!caption[0] || !text[0])
        return TRUE;
    MessageBoxW(hPage, text, caption, MB_OK | MB_ICONWARNING);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    int id = w ? int(w->nCPLastClearedItem) : -1;
    // The remembered id may be -1 or not among this page's boxes; the first box then stands in.
    if (!CopyProtectItemField(d, ids, id))
        id = ids[0];
    FocusDlgItem(hPage, id);
    // Set directly, without the constraint check a click goes through.
    if (BYTE* f = CopyProtectItemField(d, ids, id))
        *f = 1;
    CheckDlgButton(hPage, id, BST_CHECKED);
    return FALSE;
}

void DrawCopyProtectStripItem(const DRAWITEMSTRUCT* pItem, UINT nImageId, UINT nMaskId, BOOL bAngle)
{
    struct Strip {
        UINT image, mask;
        BOOL angle;
    } s{nImageId, nMaskId, bAngle};
    DrawCopyProtectFrame(
        pItem,
        [](const DRAWITEMSTRUCT* p, void* arg) {
            const auto* r = reinterpret_cast<const OptionItem*>(p->itemData);
            if (!r)
                return;
            const Strip* st = static_cast<const Strip*>(arg);
            // Angle codes run against the picture order: code 0 takes picture 2, code 1 picture 1,
            // code 2 picture 0.
            const int row = st->angle ? (r->value == 0 ? 2 : r->value == 1 ? 1 : 0) : (r->value == 1 ? 1 : 0);
            WCHAR text[49];
            CopyDispText(text, 49, r->name);
            DrawOwnerItemBitmap32Text(p, st->image, st->mask, row, text);
        },
        &s);
}
