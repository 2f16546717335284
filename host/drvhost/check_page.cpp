// drvhost check --page: a headless page holding the bound controls of one settings page, its hint
// area and the stop icons, its context pointing at the queue's settings; the page's initial check,
// then one change and its check, as the page procedure runs them.
#include "check_page.h"
#include "queue_text.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dproc/frame/pageparts/sheet_paper_lists.h"
#include "dproc/rules/conflicts/device_dependencies.h"
#include "dproc/rules/constraint/check_hooks.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/sheet/paper_change_record.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/rules/perpage/perpage_conflicts.h"
#include "plat/win.h"

namespace drvhost {
namespace {

// An extended dialog template written item by item.
class Template {
public:
    // Lays down the fixed head of an extended template: version 1, the 0xFFFF signature, then help
    // id, extended style and style. That makes 16 bytes, so countAt_ is 16, where the item count
    // starts at 0. Position and size follow, then no menu, the default dialog class, the title,
    // and the font fields that DS_SETFONT requires.
    Template()
    {
        word(1); word(0xFFFF); dword(0); dword(0); dword(WS_POPUP | DS_SETFONT);
        countAt_ = bytes_.size();
        word(0); word(0); word(0); word(400); word(800);
        word(0); word(0); str(u"Page"); word(8); word(400); bytes_.push_back(0); bytes_.push_back(1); str(u"MS Shell Dlg");
    }
    // Appends one control in the order the system reads it, padding first because every item must
    // begin on a 4-byte boundary. The class is given as 0xFFFF and an atom, the text is empty and
    // there is no creation data. The new count is patched into the head each time, so the template
    // is complete after any call.
    void item(WORD cls, DWORD id, DWORD style, short x, short y, short cx, short cy)
    {
        while (bytes_.size() % 4) bytes_.push_back(0);
        dword(0); dword(0); dword(style | WS_CHILD | WS_VISIBLE);
        word(WORD(x)); word(WORD(y)); word(WORD(cx)); word(WORD(cy));
        dword(id); word(0xFFFF); word(cls); str(u""); word(0);
        ++count_;
        std::memcpy(bytes_.data() + countAt_, &count_, 2);
    }
    // Points into bytes_, so a later item() call may move the storage and leave the pointer
    // dangling; take it once all items are in.
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

private:
    // Byte by byte: g++ 12 at -O2 reports a braced list inserted into the empty vector of the constructor as an
    // overflow (a known false alarm of its inlined range insert).
    void word(WORD v) { bytes_.push_back(BYTE(v)); bytes_.push_back(BYTE(v >> 8)); }
    // Low word first, and word() puts the low byte first, which gives the little-endian layout the
    // template needs.
    void dword(DWORD v) { word(WORD(v)); word(WORD(v >> 16)); }
    void str(const std::u16string& s) { for (char16_t c : s) word(WORD(c)); word(0); }
    std::vector<BYTE> bytes_;
    size_t countAt_ = 0;
    WORD count_ = 0;
};

// Predefined window class atoms, used in a template item in place of a class name.
enum : WORD { kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83, kComboBox = 0x85 };

// Keeps the creation parameter in DWLP_USER: the property page structure for the page under check,
// 0 for the dialog that template_icons opens only to look at. Returning FALSE leaves all other
// messages to the default dialog handling.
INT_PTR page_proc(HWND h, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG) SetWindowLongPtrW(h, DWLP_USER, lp);
    return FALSE;
}

// The page list of a row ends at its first zero or after ten entries, so a full list needs no
// terminator.
bool on_page(const FeatureRow& r, LONG page)
{
    for (int i = 0; i < 10 && r.PageIds[i]; ++i)
        if (r.PageIds[i] == page) return true;
    return false;
}

// Text for a stored value: the key of the first option that has it. Edit fields have no keys to
// look up, and a value that matches no option is still reported, in both cases as the plain
// number.
std::string option_name(LONG row, LONG v)
{
    const FeatureRow& r = g_pFeatureTable[row];
    if (r.Kind != UIK_EDIT)
        for (LONG n = 0;; ++n) {
            const OptionItem* o = OptionAt(r.Options, n);
            if (!o || !o->key[0]) break;
            if (o->value == v) return o->key;
        }
    return std::to_string(v);
}

// Folds message text into one output line. The CR LF pairs must go before the single line feeds,
// or their carriage returns would be left behind: "a\r\nb\nc" becomes "a / b c".
std::string one_line(const char16_t* w)
{
    std::string s = to_u8(w);
    for (size_t p; (p = s.find("\r\n")) != std::string::npos;) s.replace(p, 2, " / ");
    for (char& c : s)
        if (c == '\n') c = ' ';
    return s;
}

const char* meaning(LONG code)
{
    switch (code) {
    case CHECK_STANDS: return "the change stands";
    case CHECK_REFUSED_NO: return "refused: the question was answered No";
    case CHECK_WARNED: return "refused after a warning";
    case CHECK_PERPAGE_ACCEPTED: return "per-page entry change accepted";
    case CHECK_PERPAGE_REFUSED: return "per-page entry change refused";
    default: return "nothing checked";
    }
}

// The stop icons the page's own template (in the dialog library beside the driver) holds; false
// when the library or the template cannot be had, and the page then holds every icon.
bool template_icons(const PageCheckRequest& req, std::set<LONG>* found)
{
    // Opened as a data file, so only its resources are reached and none of its code runs. The name
    // is appended directly, so driverDir must end in a separator.
    HMODULE lib = LoadLibraryExW((req.driverDir + u"VARNEL_S.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!lib) return false;
    // The template is turned into a real dialog so that GetDlgItem can tell which icons it holds.
    // If it cannot be created, found stays empty and the false result tells the caller not to rely
    // on it.
    HWND real = CreateDialogParamW(lib, MAKEINTRESOURCEW(req.pageId), nullptr, page_proc, 0);
    if (real) {
        for (const StopIconRow* s = g_StopIconTable; s->nCtrlId; ++s)
            if (GetDlgItem(real, int(s->nCtrlId))) found->insert(s->nCtrlId);
        DestroyWindow(real);
    }
    FreeLibrary(lib);
    return real != nullptr;
}

// Every stop icon the check showed, with its tooltip as the user reads it.
void print_icons(HWND page)
{
    int icons = 0;
    // The table ends at control id 0 and covers more than one page, so an icon counts only if the
    // check flagged it and this page has the control.
    for (const StopIconRow* s = g_StopIconTable; s->nCtrlId; ++s)
        if (s->bShown && GetDlgItem(page, int(s->nCtrlId))) {
            std::printf("icon %d shown%s%s\n", int(s->nCtrlId), s->szText[0] ? ": " : "", one_line(s->szText).c_str());
            ++icons;
        }
    if (!icons) std::printf("icons: none shown\n");
}

std::string change_text(MsgTableId table, LONG n)
{
    WCHAR buf[MSG_ENTRY_CCH] = {};
    CopyMsgTableEntry(table, int(n), buf, MSG_ENTRY_CCH);
    ExpandNewlineEscapes(buf);
    return one_line(buf);
}

}  // namespace

// Runs the whole page sequence and prints what came of it. Returns 2 when the request cannot be
// carried out (no such control, page or storable option), 0 when the change stands or a per-page
// change is accepted, and 1 for any other result. With an empty feature only the initial check
// runs, and that returns 0 whatever the check found.
int RunPageCheck(const PageCheckRequest& req)
{
    FeatureRow* t = g_pFeatureTable;
    const std::u16string wf = to_u16(req.feature), wo = to_u16(req.option);
    WCHAR feature[32] = {}, option[32] = {};
    // At most 31 units are copied into the zeroed 32-unit buffers, so a longer name is cut but
    // still terminated.
    std::memcpy(feature, wf.c_str(), std::min<size_t>(wf.size(), 31) * sizeof(WCHAR));
    std::memcpy(option, wo.c_str(), std::min<size_t>(wo.size(), 31) * sizeof(WCHAR));
    LONG changed = -1;
    const bool initialOnly = req.feature.empty();
    // Takes the first matching row. The keyword alone is not enough: the row must also belong to
    // this page and have a control, since the change is made in that control's name.
    for (LONG r = 0; t[r].Feature[0] && changed < 0 && !initialOnly; ++r)
        if (KeywordsEqualNoCase(t[r].Feature, feature) && on_page(t[r], req.pageId) && t[r].ControlId > 0) changed = r;
    if (changed < 0 && !initialOnly) {
        std::fprintf(stderr, "drvhost check: page %d has no control for '%s'\n", int(req.pageId), req.feature.c_str());
        return 2;
    }

    // The sheet: its working DEVMODE and device block, the printer and its fixed settings.
    auto sheet = std::make_unique<SheetState>();
    std::memset(sheet.get(), 0, sizeof(SheetState));
    // Set after the memset, which would otherwise wipe the pointer to the sheet's own buffer.
    sheet->pWorkState = sheet->abWorkState;
    sheet->hPrinter = req.printer;
    std::memcpy(sheet->szPrinterName, req.printerName.c_str(), std::min<size_t>(req.printerName.size(), 259) * sizeof(WCHAR));
    std::memcpy(sheet->abWorkState, req.dm, sizeof(DriverDMode));
    // The device block starts eight bytes past the end of the driver's DEVMODE; RunPerPageCheck
    // fills the buffer with the same layout.
    std::memcpy(sheet->abWorkState + sizeof(DriverDMode) + 8, req.dev, sizeof(DevDMode));
    if (req.fixSetting) std::memcpy(sheet->work.abFixSetting, req.fixSetting, SHEET_FIX_SETTING_SIZE);
    // A document page's start marks the colour-resource cache filled; nothing has reported a
    // screen the printer lacks.
    sheet->work.colorCache.bFilled = 1;
    PROPSHEETPAGEW psp = {};
    psp.pszTemplate = MAKEINTRESOURCEW(req.pageId);
    psp.lParam = reinterpret_cast<LPARAM>(sheet.get());
    OEMDEV* doc = GetSheetDocDMode(&psp);
    // Media changes count for the tray the paper dialogs last worked on: the document's own.
    paperdlg::g_PaperDlgState.nSavedTray = doc->nDefaultSource;
    // A document page binds the sheet's paper lists before its first check: the checks that hold print
    // position, full bleed and the paper rules to the papers' sizes read them there.
    BindSheetPaperLists(&psp);
    // Frees the paper lists on every way out, the error returns included. It is declared after
    // sheet and psp, so it is destroyed before them, while the context it passes on is still
    // valid.
    struct PaperListsOwner {
        PageContext ctx;
        ~PaperListsOwner() { FreeSheetPaperLists(ctx); }
    } paperLists{&psp};

    // The page: every bound control of it, the hint area and the stop icons.
    Template tpl;
    // Control ids already placed, shared by the bound controls and the icons: several rows may
    // name one control, and GetDlgItem needs each id to be unique on the page.
    std::set<LONG> ids;
    short y = 4;
    for (LONG r = 0; t[r].Feature[0]; ++r) {
        const FeatureRow& row = t[r];
        // The insert stands last on purpose: it is reached only for a row with a control on this
        // page, so rows of other pages do not claim an id.
        if (!on_page(row, req.pageId) || row.ControlId <= 0 || !ids.insert(row.ControlId).second) continue;
        switch (row.Kind) {
        case UIK_COMBO: tpl.item(kComboBox, DWORD(row.ControlId), CBS_DROPDOWNLIST, 4, y, 120, 80); break;
        case UIK_LIST: tpl.item(kListBox, DWORD(row.ControlId), 0, 4, y, 120, 40); break;
        case UIK_RADIO: tpl.item(kButton, DWORD(row.ControlId), BS_AUTORADIOBUTTON, 4, y, 120, 10); break;
        case UIK_EDIT: tpl.item(kEdit, DWORD(row.ControlId), 0, 4, y, 120, 12); break;
        case UIK_CHECK: tpl.item(kButton, DWORD(row.ControlId), BS_AUTOCHECKBOX, 4, y, 120, 10); break;
        default: tpl.item(kButton, DWORD(row.ControlId), 0, 4, y, 120, 12); break;
        }
        // Each control moves the next one down 14 units whatever its height, so a 40-unit list box
        // overlaps its neighbours; the page is only queried, not looked at.
        y = short(y + 14);
    }
    std::set<LONG> iconsOnPage;
    const bool fromTemplate = template_icons(req, &iconsOnPage);
    // Icons stand in one column by table position, starting again at the top after 50: index 3
    // lies at 4 + 3 x 14 = 46, index 50 back at 4.
    for (const StopIconRow* s = g_StopIconTable; s->nCtrlId; ++s)
        if ((!fromTemplate || iconsOnPage.count(s->nCtrlId)) && ids.insert(s->nCtrlId).second) tpl.item(kStatic, DWORD(s->nCtrlId), 0, 130, short(4 + (s - g_StopIconTable) % 50 * 14), 10, 10);
    // The hint controls are always added, below the last bound control. After three controls y is
    // 46, which puts the frame at 50 and the text at 52.
    tpl.item(kStatic, IDC_HINT_FRAME, 0, 4, short(y + 4), 390, 40);
    tpl.item(kStatic, IDC_HINT_TEXT, 0, 6, short(y + 6), 386, 36);
    // The page keeps the address of psp, and psp that of the sheet, so both must outlive the
    // window.
    HWND page = CreateDialogIndirectParamW(nullptr, tpl.get(), nullptr, page_proc, reinterpret_cast<LPARAM>(&psp));
    if (!page) {
        std::fprintf(stderr, "drvhost check: the page cannot be made (error %u)\n", GetLastError());
        return 2;
    }
    // The lists show the choices with their option rows as item data, as the pages keep them, and
    // the current one selected.
    DoConstraints(TRUE, page, nullptr, 0, -1, nullptr);
    for (LONG r = 0; t[r].Feature[0]; ++r) {
        const FeatureRow& row = t[r];
        if (!on_page(row, req.pageId) || (row.Kind != UIK_COMBO && row.Kind != UIK_LIST)) continue;
        HWND h = GetDlgItem(page, int(row.ControlId));
        const bool combo = row.Kind == UIK_COMBO;
        // A list that already has entries is left alone, so when two rows share a control the
        // first one fills it and no choice appears twice.
        if (!h || SendMessageW(h, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0) > 0) continue;
        // The value is read before filling, so the matching entry can be selected as it is added.
        // A row without a field uses -1 here.
        const LONG cur = row.Field ? ReadBoundValue(row.Field, r) : -1;
        for (LONG n = 0;; ++n) {
            const OptionItem* o = OptionAt(row.Options, n);
            if (!o || !o->key[0]) break;
            const std::u16string k = to_u16(o->key);
            // The index the control returns ties the item data and the selection to the right
            // entry, whatever place the text was given.
            const LRESULT i = SendMessageW(h, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, LPARAM(k.c_str()));
            SendMessageW(h, combo ? CB_SETITEMDATA : LB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(o));
            if (o->value == cur) SendMessageW(h, combo ? CB_SETCURSEL : LB_SETCURSEL, WPARAM(i), 0);
        }
    }
    StoreStopIconRectExp(page);
    HWND tip = CreateToolWnd(page);

    // The page is shown: its initial check. Then the user's change, written as the page writes it.
    PlatResetMessageBoxes();
    // Control id 0 says that no particular control changed; the check after the user's change
    // passes that control's id instead.
    const LONG initial = DoConstraints(FALSE, page, nullptr, 0, -1, nullptr);
    if (initialOnly) {
        std::printf("result %d (%s)\n", int(initial), meaning(initial));
        print_icons(page);
        // The icon table is global and outlives this page, so its tooltip handles are cleared
        // before the tooltip window goes.
        for (StopIconRow* s = g_StopIconTable; s->nCtrlId; ++s) s->hTip = nullptr;
        if (tip) DestroyWindow(tip);
        DestroyWindow(page);
        return 0;
    }
    DoConstraints(TRUE, page, nullptr, WORD(t[changed].ControlId), -1, nullptr);
    const LONG idx = FindOptionIndex(option, changed);
    // An unknown key and a custom size class both count as having no value. The test below also
    // turns away rows without a field and read-only ones, all before anything is written to the
    // settings.
    const LONG value = idx == OPT_NONE || IsCustomSizeClass(idx) ? OPT_NO_VALUE : OptionIndexToValue(changed, idx);
    if (value == OPT_NO_VALUE || value == OPT_NO_LIST || !t[changed].Field || t[changed].Width == FW_READ_ONLY) {
        std::fprintf(stderr, "drvhost check: %s has no option '%s' stored in the settings\n", req.feature.c_str(),
                     req.option.c_str());
        DestroyWindow(page);
        return 2;
    }
    // Every row's field address and value, taken after the initial check and before the write, so
    // the "changed" lines show this change and its consequences only. It is indexed by row number,
    // so it must hold an entry even for rows without a field.
    std::vector<std::pair<const BYTE*, LONG>> before;
    for (LONG r = 0; t[r].Feature[0]; ++r) before.push_back({t[r].Field, t[r].Field ? ReadBoundValue(t[r].Field, r) : 0});
    // The whole block is kept, not just the one field, because the check may force other settings
    // that a refusal has to take back as well.
    const OEMDEV saved = *doc;
    // As the Basics page does, the paper in force is remembered before a paper or output-size change.
    pages::RecordPaperChange(&sheet->work.paperBefore, t[changed].ControlId, *doc);
    // Written before the check runs, which therefore judges the settings with the new value
    // already in place.
    WriteBoundValue(changed, t[changed].Field, value);
    // The scripted answer must be in place before the check that may ask the question; 0 scripts
    // none.
    if (req.answer) PlatScriptMessageBoxAnswer(req.answer);
    // Static because the hook is a plain function pointer: its lambda can capture nothing, so it
    // cannot reach an ordinary local. It is cleared for each run since it keeps its contents
    // between calls.
    static std::vector<std::string> forced;
    forced.clear();
    g_pfnForcedSettingApplied = [](const ForcedSetting& s) {
        const LONG row = s.Row;
        const std::string name = row > 0 ? to_u8(g_pFeatureTable[row].Feature, 32) : std::string("(no feature row)");
        forced.push_back(name + " (control " + std::to_string(s.ControlId) + ") = " + std::to_string(s.Value));
    };
    const LONG result = DoConstraintsEx(FALSE, page, nullptr, WORD(t[changed].ControlId), -1, nullptr, 0);
    g_pfnForcedSettingApplied = nullptr;
    // On 100 and 101 the page puts the old value back.
    if (result == CHECK_REFUSED_NO || result == CHECK_WARNED) *doc = saved;
    // Comes after any restoring of the old settings, so the hint is worked out from the settings
    // that are finally in force.
    UpdateHintArea(page, &psp, req.pageId, FALSE);

    std::printf("result %d (%s)\n", int(result), meaning(result));
    for (DWORD i = 0; i < PlatGetMessageBoxCount(); ++i) {
        PlatMessageBoxRecord rec{};
        WCHAR cap[300] = {}, text[1100] = {};
        PlatGetMessageBox(i, &rec, cap, 300, text, 1100);
        std::printf("box \"%s\": %s [%s]\n", one_line(cap).c_str(), one_line(text).c_str(),
                    rec.nAnswer == IDYES ? "Yes" : rec.nAnswer == IDNO ? "No" : "OK");
    }
    for (const std::string& f : forced) std::printf("forced %s\n", f.c_str());
    std::set<std::string> shownChanges;
    for (LONG r = 0; t[r].Feature[0]; ++r) {
        // A row whose field address differs from the recorded one was bound elsewhere in the
        // meantime, so its two values cannot be compared and it is passed over.
        if (!t[r].Field || t[r].Field != before[size_t(r)].first) continue;
        const LONG now = ReadBoundValue(t[r].Field, r);
        const std::string line = to_u8(t[r].Feature, 32) + ": " + option_name(r, before[size_t(r)].second) + " -> " +
                                 option_name(r, now);
        // Several rows can carry the same feature name and field; a line with the same name, old
        // and new text is printed once.
        if (now != before[size_t(r)].second && shownChanges.insert(line).second) std::printf("changed %s\n", line.c_str());
    }
    for (LONG r = 0; t[r].Feature[0]; ++r) {
        HWND h = on_page(t[r], req.pageId) && t[r].ControlId > 0 ? GetDlgItem(page, int(t[r].ControlId)) : nullptr;
        if (h && !IsWindowEnabled(h))
            std::printf("disabled %s (control %d)\n", to_u8(t[r].Feature, 32).c_str(), int(t[r].ControlId));
    }
    WCHAR hint[kHintTextCch] = {};
    GetDlgItemTextW(page, IDC_HINT_TEXT, hint, kHintTextCch);
    std::printf("hint: %s\n", hint[0] ? one_line(hint).c_str() : "(none)");
    print_icons(page);
    for (StopIconRow* s = g_StopIconTable; s->nCtrlId; ++s) s->hTip = nullptr;
    if (tip) DestroyWindow(tip);
    DestroyWindow(page);
    return result == CHECK_STANDS || result == CHECK_PERPAGE_ACCEPTED ? 0 : 1;
}

// Checks the stored per-page lists against the document without making a window: it builds the
// sheet, loads the lists, binds the feature table to the settings, runs the check and then reads
// back the verdict on each entry. Returns 1 if any entry conflicts, otherwise 0.
int RunPerPageCheck(const PageCheckRequest& req)
{
    auto sheet = std::make_unique<SheetState>();
    std::memset(sheet.get(), 0, sizeof(SheetState));
    sheet->pWorkState = sheet->abWorkState;
    sheet->hPrinter = req.printer;
    std::memcpy(sheet->abWorkState, req.dm, sizeof(DriverDMode));
    std::memcpy(sheet->abWorkState + sizeof(DriverDMode) + 8, req.dev, sizeof(DevDMode));
    PROPSHEETPAGEW psp = {};
    psp.lParam = reinterpret_cast<LPARAM>(sheet.get());
    OEMDEV* doc = GetSheetDocDMode(&psp);
    SheetWorkArea* work = GetSheetWorkArea(&psp);
    InterSheetList* lists[SHEET_INTER_LISTS] = {};
    for (int n = 0; n < SHEET_INTER_LISTS; ++n) {
        // Lists are numbered from 1 for the loader and from 0 in the arrays. The work area gets
        // the same pointer, while the local array is what the lists are freed from at the end.
        lists[n] = LoadInterSheetList(req.printerName.c_str(), req.driverName.c_str(), n + 1);
        work->apInterSheetList[n] = lists[n];
    }
    // The sheet checks its stored lists as a page of the sheet does, outside the per-page dialog.
    CheckState state;
    state.pDoc = doc;
    state.pDevOption = reinterpret_cast<BYTE*>(GetSheetDevOption(&psp));
    state.pFixSetting = req.fixSetting;
    PageCheck page{nullptr, &psp, work, FALSE, {}};
    // Both globals point at locals of this function, so they are set just for the check and
    // cleared straight after it.
    g_pCheckState = &state;
    g_pPageCheck = &page;
    BeginOptionKeyCache();
    BindContext bc{};
    // Binding has to precede the check, as it ties the rows of the feature table to this document
    // and its device options.
    BindFeatureFields(bc, g_pFeatureTable, doc, state.pDevOption, g_pDeviceOptionDef);
    CheckPerPageLists(nullptr, 0, FALSE);
    EndOptionKeyCache();
    g_pCheckState = nullptr;
    g_pPageCheck = nullptr;

    int conflicts = 0, entries = 0;
    for (LONG l = 0; l < SHEET_INTER_LISTS; ++l) {
        const InterSheetList* list = lists[l];
        if (!list || !list->pRows) continue;
        for (DWORD e = 0; e < list->ISPageListNum; ++e) {
            ++entries;
            // The query takes zero-based positions while the output counts from 1, so l = 0 and e
            // = 2 is printed as list 1, entry 3.
            if (!IsPerPageEntrySlotInConflict(l, LONG(e))) continue;
            ++conflicts;
            const ISPageListData& row = list->pRows[e];
            std::printf("list %d \"%s\" entry %u (pages %s): conflicts\n", int(l + 1),
                        to_u8(list->InterSheetListName).c_str(), unsigned(e + 1), to_u8(row.szPageNumber).c_str());
            const LONG* msgs = nullptr;
            const DWORD n = GetPerPageEntryMessages(l, LONG(e), &msgs);
            for (DWORD k = 0; k < n && msgs; ++k)
                std::printf("  message %d: %s\n", int(msgs[k]), change_text(MSGTBL_CHG, msgs[k]).c_str());
            // The stored row is compared with the check's copy of the entry, and each of these
            // four settings that differs is printed as old -> new. An entry without a copy still
            // counts as a conflict and has its messages printed.
            ISPageListData copy{};
            if (!GetPerPageEntryCopy(l, LONG(e), &copy)) continue;
            if (copy.nStaple != row.nStaple) std::printf("  staple %d -> %d\n", int(row.nStaple), int(copy.nStaple));
            if (copy.nHolePunch != row.nHolePunch)
                std::printf("  punch %d -> %d\n", int(row.nHolePunch), int(copy.nHolePunch));
            if (copy.nPaperSource != row.nPaperSource)
                std::printf("  paper source %d -> %d\n", int(row.nPaperSource), int(copy.nPaperSource));
            if (copy.nOutPaperSize != row.nOutPaperSize)
                std::printf("  output size %d -> %d\n", int(row.nOutPaperSize), int(copy.nOutPaperSize));
        }
    }
    // A pending value of -1 means that nothing is waiting. Rows for per-page columns are left out
    // because only document settings are reported here.
    for (LONG r = 0; g_pFeatureTable[r].Feature[0]; ++r)
        if (g_pFeatureTable[r].PendingValue != -1 && g_pFeatureTable[r].Kind != UIK_PERPAGE_COLUMN) {
            std::printf("the document's %s would become %s\n", to_u8(g_pFeatureTable[r].Feature, 32).c_str(),
                        option_name(r, g_pFeatureTable[r].PendingValue).c_str());
            // The table is global, so a reported value is withdrawn, or a later check would find
            // it still pending.
            g_pFeatureTable[r].PendingValue = -1;
        }
    std::printf("per-page: %d of %d entries conflict\n", conflicts, entries);
    // Freed last, since the loop above reads names and rows straight out of the lists.
    for (InterSheetList* list : lists) FreeInterSheetList(list);
    return conflicts ? 1 : 0;
}

}  // namespace drvhost
