// Preset files: the file dialog with its hook, the import checks and the preset made from a file.
#include "dproc/dialogs/presets/preset_files.h"

#include <cstring>
#include <string>

#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/devicemodel/model_versions.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/stores/settingsfiles/oemdev_section.h"
#include "dproc/stores/settingsfiles/setting_doc.h"
#include "dproc/stores/settingsfiles/whole_file.h"
#include "dproc/services/windows/table_help.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commdlg.h"
#include "plat/text.h"

namespace {

enum : int { IDC_NAME_LABEL = 1900, IDC_NAME = 1901, IDC_COMMENT_LABEL = 1905, IDC_COMMENT = 1906 };
constexpr LONG kNameCch = 30;
constexpr LONG kCommentCch = 255;
constexpr LPCWSTR kDefExt = u"RZP";
constexpr LPCWSTR kSystem = u"Windows NT x64";

// Import and export alike: the fields lead to the topic of the Edit Easy Set dialog they are opened from.
const DWORD kFileHelpIds[] = {IDC_NAME_LABEL, 9645, IDC_NAME, 9645, IDC_COMMENT_LABEL, 9645, IDC_COMMENT, 9645, 0, 0};

struct DocHolder {
    SettingDoc* d;
    ~DocHolder()
    {
        if (d) FreeSettingDoc(d);
    }
};

template <size_t N>
std::u16string field_text(const WCHAR (&field)[N])
{
    WCHAR buf[N + 1] = {};
    std::memcpy(buf, field, sizeof field);
    return buf;
}

bool is_file(LPCWSTR path)
{
    const DWORD at = GetFileAttributesW(path);
    return at != INVALID_FILE_ATTRIBUTES && !(at & FILE_ATTRIBUTE_DIRECTORY);
}

bool same_text_ignoring_case(const std::u16string& a, const std::u16string& b)
{
    return lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

EasySetFileRequest* request_of(HWND hDlg)
{
    const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(GetWindowLongPtrW(hDlg, DWLP_USER));
    return ofn ? reinterpret_cast<EasySetFileRequest*>(ofn->lCustData) : nullptr;
}

const DispString* table_of(BOOL bImport) { return bImport ? g_DispImportEasySet : g_DispExportEasySet; }

// A MessageStr text as a format with texts read from the file or typed: only through the checked formatter.
int file_box(HWND hFileDlg, int nText, LPCWSTR psz1, LPCWSTR psz2, UINT uType)
{
    WCHAR caption[128] = {}, format[MSG_ENTRY_CCH] = {};
    GetWindowTextW(hFileDlg, caption, 128);
    GetMessageStr(nText, format, MSG_ENTRY_CCH);
    std::u16string out(size_t(MSG_ENTRY_CCH) * 2 + 128, u'\0');
    const PlatFmtArg args[2] = {PlatFmtWStr(psz1 ? psz1 : u""), PlatFmtWStr(psz2 ? psz2 : u"")};
    PlatFormatMessageText(out.data(), out.size(), format, args, 2);
    return MessageBoxW(hFileDlg, out.c_str(), caption, uType);
}

// MessageStr: a preset file that stops being settings text at a line (%s).
constexpr int kMsgDamagedAtLine = 477;

// The line where a file that is there stops being settings text; 0 when it is whole or cannot be read.
DWORD DamagedLine(LPCWSTR path)
{
    SettingDocDamage damage{};
    if (SettingDoc* doc = LoadSettingDocEx(path, &damage)) FreeSettingDoc(doc);
    return damage.kind == SETTING_DOC_WHOLE ? 0 : damage.line;
}

// The line where a preset file that reads as settings text is cut off, or where the end of another file
// follows it; 0 when it is whole or cannot be read.
DWORD CutLine(LPCWSTR path)
{
    DocHolder doc{LoadSettingDoc(path)};
    settingsfile::FileCut cut{};
    if (!doc.d || !settingsfile::FindFileCut(doc.d, settingsfile::FileForm::Preset, &cut)) return 0;
    return cut.line ? cut.line : 1;
}

std::u16string number_text(DWORD n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// The standard dialog's file-type label and combo set the column of the hook's labels and the right
// edge of its edits.
void line_up(HWND hDlg)
{
    const HWND parent = GetParent(hDlg);
    const HWND label = GetDlgItem(parent, stc2), combo = GetDlgItem(parent, cmb1);
    if (!label || !combo) return;
    RECT rl{}, rc{};
    GetWindowRect(label, &rl);
    GetWindowRect(combo, &rc);
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rl), 2);
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    for (int id : {IDC_NAME_LABEL, IDC_COMMENT_LABEL}) {
        const HWND h = GetDlgItem(hDlg, id);
        RECT r{};
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(h, nullptr, rl.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (int id : {IDC_NAME, IDC_COMMENT}) {
        const HWND h = GetDlgItem(hDlg, id);
        RECT r{};
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&r), 2);
        if (rc.right > r.left)
            SetWindowPos(h, nullptr, 0, 0, rc.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The file the standard dialog stands on now, found as a typed name would be.
bool chosen_file(HWND hDlg, WCHAR (&out)[MAX_PATH])
{
    WCHAR path[MAX_PATH * 2] = {};
    SendMessageW(GetParent(hDlg), CDM_GETFILEPATH, MAX_PATH * 2, reinterpret_cast<LPARAM>(path));
    path[MAX_PATH * 2 - 1] = 0;
    return path[0] && FindPresetFile(path, out);
}

void show_selected(HWND hDlg)
{
    WCHAR path[MAX_PATH] = {};
    SettingHeader h{};
    if (chosen_file(hDlg, path) && ReadSettingFileHeader(path, &h)) {
        SetDlgItemTextW(hDlg, IDC_NAME, field_text(h.kind).substr(0, kNameCch).c_str());
        SetDlgItemTextW(hDlg, IDC_COMMENT, field_text(h.comment).substr(0, kCommentCch).c_str());
    } else {
        SetDlgItemTextW(hDlg, IDC_NAME, u"");
        SetDlgItemTextW(hDlg, IDC_COMMENT, u"");
    }
}

// FALSE keeps the file dialog open.
BOOL accept_import(HWND hDlg, EasySetFileRequest* r)
{
    const HWND file = GetParent(hDlg);
    WCHAR name[kPresetNameCch] = {}, comment[kPresetCommentCch] = {};
    GetDlgItemTextW(hDlg, IDC_NAME, name, int(kPresetNameCch));
    GetDlgItemTextW(hDlg, IDC_COMMENT, comment, int(kPresetCommentCch));
    std::memcpy(r->szName, name, sizeof name);
    std::memcpy(r->szComment, comment, sizeof comment);
    WCHAR path[MAX_PATH] = {};
    SettingHeader h{};
    const bool found = chosen_file(hDlg, path);
    const bool read = found && ReadSettingFileHeader(path, &h);
    const DWORD cut = read ? CutLine(path) : 0;
    if (!read || cut) {
        // A file cut short or damaged is named with the line where it stops being settings text.
        const DWORD line = !found ? 0 : read ? cut : DamagedLine(path);
        if (line) {
            const std::u16string number = number_text(line);
            file_box(file, kMsgDamagedAtLine, number.c_str(), nullptr, MB_OK | MB_ICONWARNING);
        } else {
            file_box(file, PRESET_FILE_UNREADABLE, nullptr, nullptr, MB_OK | MB_ICONWARNING);
        }
        return FALSE;
    }
    if (!name[0]) {
        file_box(file, 30, nullptr, nullptr, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    if (r->hEditDlg && SendMessageW(r->hEditDlg, EDITEASY_HAS_USER_NAME, 0, reinterpret_cast<LPARAM>(name))) {
        file_box(file, 31, nullptr, nullptr, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    WCHAR driver[kUserKeyNameCch] = {};
    if (r->hPrinter && r->hPrinter != INVALID_HANDLE_VALUE) GetDriverNameByHandle(r->hPrinter, driver);
    const LPCWSTR version = VersionDriver[0] ? VersionDriver : u"1.2.6";
    const int verdict = CheckPresetFileHeader(&h, driver, version, GetLanguageTag());
    const std::u16string model = field_text(h.model), system = field_text(h.system), fileVersion = field_text(h.driverVersion);
    switch (verdict) {
    case PRESET_FILE_OK:
        break;
    case PRESET_FILE_OTHER_MODEL:
        file_box(file, verdict, model.c_str(), driver, MB_OK | MB_ICONWARNING);
        return FALSE;
    case PRESET_FILE_OTHER_SYSTEM:
        file_box(file, verdict, system.c_str(), kSystem, MB_OK | MB_ICONWARNING);
        return FALSE;
    case PRESET_FILE_OTHER_VERSION:
        if (file_box(file, verdict, fileVersion.c_str(), version, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return FALSE;
        break;
    default:
        file_box(file, PRESET_FILE_UNREADABLE, nullptr, nullptr, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    lstrcpynW(r->szPath, path, MAX_PATH);
    return TRUE;
}

}  // namespace

BOOL FindPresetFile(LPCWSTR pszPath, LPWSTR pszOut)
{
    if (!pszPath || !pszOut || !pszPath[0]) return FALSE;
    const std::u16string p(pszPath);
    if (p.size() < MAX_PATH && is_file(p.c_str())) {
        lstrcpynW(pszOut, p.c_str(), MAX_PATH);
        return TRUE;
    }
    const std::u16string withExt = p + u"." + kDefExt;
    if (withExt.size() > MAX_PATH - 1 || !is_file(withExt.c_str())) return FALSE;
    lstrcpynW(pszOut, withExt.c_str(), MAX_PATH);
    return TRUE;
}

int CheckPresetFileHeader(const SettingHeader* pHeader, LPCWSTR pszDriver, LPCWSTR pszDriverVersion, LPCWSTR pszLanguage)
{
    if (!pHeader || std::memcmp(pHeader->signature, "QXES", 4) != 0 || pHeader->version != 1)
        return PRESET_FILE_UNREADABLE;
    if (!same_text_ignoring_case(field_text(pHeader->language), pszLanguage ? pszLanguage : u""))
        return PRESET_FILE_UNREADABLE;
    const std::u16string model = field_text(pHeader->model), driver(pszDriver ? pszDriver : u"");
    constexpr std::u16string_view kMono = u" Mono";
    if (driver.size() > kMono.size() && driver.compare(driver.size() - kMono.size(), kMono.size(), kMono) == 0) {
        // A mono driver takes the files of the colour driver of its model as well as its own, and no
        // other model's: "X 1 Mono" is no driver for a file of "X 10".
        const std::u16string base = driver.substr(0, driver.size() - kMono.size());
        if (model != driver && model != base) return PRESET_FILE_OTHER_MODEL;
    } else if (model != driver) {
        return PRESET_FILE_OTHER_MODEL;
    }
    if (field_text(pHeader->system) != kSystem) return PRESET_FILE_OTHER_SYSTEM;
    if (field_text(pHeader->driverVersion) != (pszDriverVersion ? pszDriverVersion : u"")) return PRESET_FILE_OTHER_VERSION;
    return PRESET_FILE_OK;
}

EasySetPreset* LoadPresetFile(LPCWSTR pszPath, LPCWSTR pszName, LPCWSTR pszComment)
{
    DocHolder doc{pszPath ? LoadSettingDoc(pszPath) : nullptr};
    if (!doc.d) return nullptr;
    // Half a preset, or one followed by another file's end, is no preset to keep.
    if (settingsfile::FindFileCut(doc.d, settingsfile::FileForm::Preset, nullptr)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    SettingHeader h;
    InitPresetHeader(&h, u"", u"", u"");
    if (!SerializeDriverInfo(FALSE, doc.d, nullptr, &h, nullptr)) return nullptr;
    if (pszName) {
        WCHAR name[kPresetNameCch] = {};
        lstrcpynW(name, pszName, int(kPresetNameCch));
        std::memcpy(h.kind, name, sizeof name);
    }
    if (pszComment) {
        WCHAR comment[kPresetCommentCch] = {};
        lstrcpynW(comment, pszComment, int(kPresetCommentCch));
        std::memcpy(h.comment, comment, sizeof comment);
    }
    if (!SerializeDriverInfo(TRUE, doc.d, nullptr, &h, nullptr)) return nullptr;
    // Restore items, fixed and icon are no part of a file: the preset starts without any.
    EasySetPreset* p = PresetFromSettingDoc(doc.d);
    if (p) p->nKind = PRESET_USER;
    return p;
}

UINT_PTR CALLBACK EasySetFileHookProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        EasySetFileRequest* r = request_of(hDlg);
        const BOOL import = r ? r->bImport : TRUE;
        ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
        ReplaceDlgDispString(hDlg, table_of(import));
        line_up(hDlg);
        if (r && !import) {
            SendDlgItemMessageW(hDlg, IDC_NAME, EM_SETREADONLY, TRUE, 0);
            SendDlgItemMessageW(hDlg, IDC_COMMENT, EM_SETREADONLY, TRUE, 0);
            r->szName[kPresetNameCch - 1] = 0;
            r->szComment[kPresetCommentCch - 1] = 0;
            SetDlgItemTextW(hDlg, IDC_NAME, r->szName);
            SetDlgItemTextW(hDlg, IDC_COMMENT, r->szComment);
        }
        SetEditItemLimit(hDlg, IDC_NAME, kNameCch);
        SetEditItemLimit(hDlg, IDC_COMMENT, kCommentCch);
        return TRUE;
    }
    case WM_SHOWWINDOW:
        if (const EasySetFileRequest* r = request_of(hDlg); r && !r->hOwner && wParam) {
            SetWindowPos(GetParent(hDlg), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            SetForegroundWindow(GetParent(hDlg));
        }
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_UPDATE && (LOWORD(wParam) == IDC_NAME || LOWORD(wParam) == IDC_COMMENT))
            CheckEditItemInput(hDlg, LOWORD(wParam), LOWORD(wParam) == IDC_NAME ? kNameCch : kCommentCch);
        return 0;
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const OFNOTIFYW*>(lParam);
        EasySetFileRequest* r = request_of(hDlg);
        if (!nm || !r) return 0;
        if (nm->hdr.code == CDN_SELCHANGE && r->bImport) {
            show_selected(hDlg);
        } else if (nm->hdr.code == CDN_FILEOK && r->bImport && !accept_import(hDlg, r)) {
            SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 1);
            return TRUE;
        }
        return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
        ShowTableHelp(uMsg, wParam, lParam, kFileHelpIds);
        return TRUE;
    default:
        return 0;
    }
}

INT RunEasySetFileDlg(EasySetFileRequest* r)
{
    if (!r) return 0;
    const DispString* table = table_of(r->bImport);
    WCHAR filter[MAX_PATH + 1] = {}, raw[DISPSTR_OUT_CCH] = {};
    GetDispStringByKey(table, r->bImport ? "ImportEasyFile_Filter" : "ExportEasyFile_Filter", raw);
    lstrcpynW(filter, raw, MAX_PATH);
    for (WCHAR* p = filter; *p; ++p)
        if (*p == u'|') *p = 0;
    r->szPath[MAX_PATH - 1] = 0;
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = r->hOwner;
    ofn.hInstance = g_Framework.hDlgRes;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = r->szPath;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = table[0].text[0] ? table[0].text : nullptr;
    ofn.lpstrDefExt = kDefExt;
    ofn.lCustData = reinterpret_cast<LPARAM>(r);
    ofn.lpfnHook = EasySetFileHookProc;
    ofn.lpTemplateName = MAKEINTRESOURCEW(DLG_EASYSET_FILE);
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY |
                (r->bImport ? OFN_PATHMUSTEXIST : OFN_OVERWRITEPROMPT);
    const BOOL ok = r->bImport ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
    return ok ? 1 : 0;
}
