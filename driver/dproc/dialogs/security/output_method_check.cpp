// The document pages' first look at the output method: once per sheet, the User Setting dialog when the
// method cannot print without input the user has not given, and the warning when the device
// authenticates a user that the document does not name; on every page, the device paper catalogue
// refreshed when asked for and the per-user box values the registry lacks put in place.
#include <cstring>
#include <string>

#include "common/cipher_setting.h"
#include "common/user_keys.h"
#include "common/user_store.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/devicemodel/model_lookups.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/stores/papers/entry_papers.h"
#include "dproc/stores/papers/paper_profiles.h"
#include "dproc/rules/postcard/postcard_check.h"
#include "dproc/dialogs/security/setting_dlg_steps.h"
#include "dproc/dialogs/security/user_setting_dlgs.h"

namespace {

constexpr DWORD kModeOpenedByCheck = 8, kModeCleared = 16;
constexpr int kFolderNameEdit = 3763;

bool is_box_method(BYTE m) { return m == 7 || m == 8 || (m >= 19 && m <= 21); }

bool box_input_missing(PageContext ctx, const UiDeviceModel& m, const OEMDEV& o)
{
    if (!is_box_method(o.nOutputMethod))
        return false;
    if (m.nBoxSave == 2) {
        if (m.bBoxFolderName_Default)
            return false;
        WCHAR folder[USER_BOX_TEXT_BYTES / sizeof(WCHAR)] = {};
        if (!GetUserBoxFolderNameValue(GetSheetPrinter(ctx), GetUserKeyVendorWord(), folder))
            return true;
        folder[USER_BOX_TEXT_BYTES / sizeof(WCHAR) - 1] = 0;
        const EditItemRule* r = GetEditItemRule(kFolderNameEdit);
        const LONG minLen = r ? r->nMinLen : 0;
        LONG len = 0;
        while (folder[len])
            ++len;
        return len < minLen;
    }
    WCHAR number[18] = {};
    std::memcpy(number, o.szBoxNumber, sizeof o.szBoxNumber);
    return !IsValidItemText("BoxNum", number, 16);
}

void check_input(HWND hPage, PageContext ctx, SheetWorkArea& w)
{
    const UiDeviceModel& m = UiModelOrEmpty();
    OEMDEV* o = GetSheetDocDMode(ctx);
    const DevOption* d = GetSheetDevOption(ctx);
    if (!o || !d || !m.bPopupUserSettingDlg)
        return;
    const bool forcedAtPage = [&] {
        BYTE fix[FIX_SETTING_SIZE];
        const BOOL haveFix = ReadSheetFixSetting(ctx, fix);
        return IsSecurePrintForced(d, haveFix ? fix : nullptr) && d->nPopupUserSettingDlg == 0;
    }();
    const bool prompt = forcedAtPage ? IsSecurePrintInputEmpty(GetSheetPrinter(ctx), d, o) != FALSE : box_input_missing(ctx, m, *o);
    if (!prompt)
        return;
    w.dwUserSettingMode = (w.dwUserSettingMode & ~kModeCleared) | kModeOpenedByCheck;
    if (OpenUserSettingDlg(hPage, ctx) == IDOK) {
        SendMessageW(GetParent(hPage), PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0);
        ClearEasySetSelection(hPage, o);
    }
    w.dwUserSettingMode &= ~(kModeOpenedByCheck | kModeCleared);
}

// A document that names no user is refused by a device that authenticates users; the middle server
// asks for the user itself.
void warn_missing_user(HWND hPage, PageContext ctx)
{
    const DevOption* d = GetSheetDevOption(ctx);
    const OEMDEV* o = GetSheetDocDMode(ctx);
    if (!d || !o)
        return;
    if (IsDevOptionValue(d->dwDeviceOptionIndex, "DevUserAuthentication", "DevUserAuthentic_InterSV") ||
        !IsDevUserAuthOn(d->dwDeviceOptionIndex, nullptr))
        return;
    const bool named = o->nUserAuthKind == 0 || (o->nUserAuthKind == 1 && o->szAuthUserName[0] != 0);
    if (!named)
        MyMessageBox(hPage, 7, 281, 0, MB_ICONWARNING, 0, 0);
}

// The registry's box values fill in once they are missing: an empty box name, the model's default
// folder name (or an empty one), no folder password.
void fill_box_defaults(PageContext ctx)
{
    const HANDLE h = GetSheetPrinter(ctx);
    OEMDEV* o = GetSheetDocDMode(ctx);
    if (!h || !o)
        return;
    LPCWSTR vendor = GetUserKeyVendorWord();
    WCHAR text[USER_BOX_TEXT_BYTES / sizeof(WCHAR)];
    if (!GetUserBoxNameValue(h, vendor, text)) {
        SetUserBoxNameValue(h, vendor, u"");
        std::memset(o->szBoxName, 0, sizeof o->szBoxName);
    }
    if (!GetUserBoxFolderNameValue(h, vendor, text)) {
        const WCHAR* folder = UiModelOrEmpty().bBoxFolderName_Default ? u"NoName" : u"";
        SetUserBoxFolderNameValue(h, vendor, folder);
        std::memset(o->szBoxFolderName, 0, sizeof o->szBoxFolderName);
        std::memcpy(o->szBoxFolderName, folder, (std::char_traits<char16_t>::length(folder) + 1) * sizeof(WCHAR));
    }
    BYTE cipher[273];
    SHORT len = 0;
    if (!GetUserBoxFolderPassValue(h, vendor, cipher, sizeof cipher, &len)) {
        SetUserBoxFolderPassValue(h, vendor, nullptr, 0);
        std::memset(o->szFolderPass, 0, sizeof o->szFolderPass);
        o->nFolderPassLen = 0;
    }
    CipherWipe(cipher, sizeof cipher);
}

}  // namespace

void CheckOutputMethodInput(HWND hPage, PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w)
        return;
    if (!w->bOutputInputChecked) {
        check_input(hPage, ctx, *w);
        w->bOutputInputChecked = 1;
    }
    if (!w->bAuthUserWarned) {
        warn_missing_user(hPage, ctx);
        w->bAuthUserWarned = 1;
    }
    const UiDeviceModel& m = UiModelOrEmpty();
    if (m.bEntryPaperName && m.nEntryPaperType == 1)
        paperdlg::CheckEntryPaperCatalogue(hPage, ctx);
    if (m.bEntryPaperName && m.nEntryPaperType == 2) {
        paperdlg::ReadPaperProfileReg(ctx);
        if (w->nPaperProfiles == 0 && paperdlg::AcquirePaperProfiles(hPage, ctx, FALSE))
            paperdlg::WritePaperProfileReg(ctx);
    }
    if (m.bFullBleed_PostCard && !w->bPostcardQueried) {
        w->bPostcardQueried = 1;
        QueryPostcardUnit(hPage, ctx);
    }
    w->bDocPageInitialised = 1;
    fill_box_defaults(ctx);
}
