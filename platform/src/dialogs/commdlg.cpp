// The common dialogs, answered from the test script: a path for the file dialogs and the folder
// choice, a colour for the colour dialog, or a cancel. Each call is written to the script log.
#include <cstdlib>
#include <cstring>

#include "plat/commdlg.h"
#include "commdlg_internal.h"
#include "kernel/paths.h"
#include "user/user_internal.h"

namespace user {

namespace {

thread_local DWORD t_commdlgError = 0;

std::u16string hex(DWORD v)
{
    std::u16string s;
    for (int i = 5; i >= 0; --i)
        s += char16_t(u"0123456789ABCDEF"[(v >> (i * 4)) & 15]);
    return s;
}

BOOL fail(DWORD code)
{
    t_commdlgError = code;
    return FALSE;
}

// Fills the caller's record from the path: the name, its offsets and the default extension.
BOOL file_dialog(LPOPENFILENAMEW ofn, const char16_t* what)
{
    t_commdlgError = 0;
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEW))
        return fail(CDERR_STRUCTSIZE);
    std::u16string path;
    if ((ofn->Flags & (OFN_EXPLORER | OFN_ENABLEHOOK)) == (OFN_EXPLORER | OFN_ENABLEHOOK) && ofn->lpfnHook) {
        const int r = explorer_dialog(ofn, std::u16string(what) == u"save file", &path);
        if (r < 0)
            return fail(CDERR_INITIALIZATION);
        if (r == 0) {
            script_log(std::u16string(what) + u": cancel");
            return FALSE;
        }
    } else {
        CommonAnswer a;
        if (!script_common_answer(&a) || a.kind != CommonAnswer::Path) {
            script_log(std::u16string(what) + u": cancel");
            return FALSE;
        }
        path = a.path;
        // A name in the device namespace is no file: it would open a pipe or a port.
        if (plat::device_namespace(path.c_str())) {
            script_log(std::u16string(what) + u" '" + path + u"': the file name is not valid");
            return fail(FNERR_INVALIDFILENAME);
        }
    }
    const size_t slash = path.find_last_of(u"\\/");
    const size_t nameAt = slash == std::u16string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of(u'.');
    if ((dot == std::u16string::npos || dot < nameAt) && ofn->lpstrDefExt && !IS_INTRESOURCE(ofn->lpstrDefExt) &&
        *ofn->lpstrDefExt) {
        path += u"." + text_of(ofn->lpstrDefExt);
        dot = path.find_last_of(u'.');
    }
    script_log(std::u16string(what) + u" '" + path + u"'");
    if (!ofn->lpstrFile || ofn->nMaxFile <= path.size() || path.size() > 0xFFFF)
        return fail(FNERR_BUFFERTOOSMALL);
    copy_text(path, ofn->lpstrFile, int(ofn->nMaxFile));
    ofn->nFileOffset = WORD(nameAt);
    ofn->nFileExtension = (dot == std::u16string::npos || dot < nameAt) ? WORD(0) : WORD(dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle)
        copy_text(path.substr(nameAt), ofn->lpstrFileTitle, int(ofn->nMaxFileTitle));
    return TRUE;
}

}  // namespace

}  // namespace user

using namespace user;

PLAT_EXPORT BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn) { return file_dialog(ofn, u"open file"); }
PLAT_EXPORT BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn) { return file_dialog(ofn, u"save file"); }

PLAT_EXPORT BOOL ChooseColorW(LPCHOOSECOLORW cc)
{
    t_commdlgError = 0;
    if (!cc || cc->lStructSize != sizeof(CHOOSECOLORW))
        return fail(CDERR_STRUCTSIZE);
    CommonAnswer a;
    if (!script_common_answer(&a) || a.kind != CommonAnswer::Color) {
        script_log(u"colour: cancel");
        return FALSE;
    }
    cc->rgbResult = a.rgb & 0xFFFFFF;
    script_log(u"colour " + hex(cc->rgbResult));
    return TRUE;
}

PLAT_EXPORT DWORD CommDlgExtendedError() { return t_commdlgError; }

PLAT_EXPORT void* CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }
PLAT_EXPORT void CoTaskMemFree(void* pv) { std::free(pv); }

namespace {

constexpr int kBrowserStatusId = 14147;

// The browser's window exists only for a caller that watches it through its callback: its caption
// and its status line are what the callback sets, and both go to the script log.
LRESULT CALLBACK browser_proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == BFFM_SETSTATUSTEXTW) {
        const std::u16string t = l ? text_of(reinterpret_cast<LPCWSTR>(l)) : std::u16string();
        SetWindowTextW(GetDlgItem(h, kBrowserStatusId), t.c_str());
        script_log(u"folder status '" + t + u"'");
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

HWND open_browser(LPBROWSEINFOW bi)
{
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = browser_proc;
        wc.lpszClassName = u"PlatFolderBrowser";
        return RegisterClassW(&wc);
    }();
    if (!atom)
        return nullptr;
    HWND h = CreateWindowExW(0, u"PlatFolderBrowser", u"Browse For Folder", WS_POPUP | WS_CAPTION, 0, 0, 460, 420,
                             bi->hwndOwner, nullptr, nullptr, nullptr);
    if (!h)
        return nullptr;
    CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 12, 40, 430, 16, h,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBrowserStatusId)), nullptr, nullptr);
    bi->lpfn(h, BFFM_INITIALIZED, 0, bi->lParam);
    return h;
}

void close_browser(HWND h)
{
    if (!h)
        return;
    WCHAR caption[256] = {};
    GetWindowTextW(h, caption, 256);
    script_log(u"folder window '" + std::u16string(caption) + u"'");
    DestroyWindow(h);
}

}  // namespace

PLAT_EXPORT PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW bi)
{
    if (!bi) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HWND hBrowser = bi->lpfn ? open_browser(bi) : nullptr;
    CommonAnswer a;
    if (!script_common_answer(&a) || a.kind != CommonAnswer::Path || a.path.size() >= MAX_PATH) {
        script_log(u"folder: cancel");
        close_browser(hBrowser);
        return nullptr;
    }
    // The browser shows folders only: a pipe or a port in the device namespace is never among them.
    if (plat::device_namespace(a.path.c_str())) {
        script_log(u"folder '" + a.path + u"': not a folder; cancel");
        close_browser(hBrowser);
        return nullptr;
    }
    script_log(u"folder '" + a.path + u"'");
    // One item holding the path with its terminator, then the empty item that ends the list.
    const size_t item = sizeof(USHORT) + (a.path.size() + 1) * sizeof(char16_t);
    auto* p = static_cast<BYTE*>(CoTaskMemAlloc(item + sizeof(USHORT)));
    if (!p) {
        close_browser(hBrowser);
        return nullptr;
    }
    const USHORT cb = USHORT(item), end = 0;
    std::memcpy(p, &cb, sizeof cb);
    std::memcpy(p + sizeof cb, a.path.c_str(), (a.path.size() + 1) * sizeof(char16_t));
    std::memcpy(p + item, &end, sizeof end);
    if (bi->pszDisplayName) {
        const size_t slash = a.path.find_last_of(u"\\/");
        copy_text(slash == std::u16string::npos ? a.path : a.path.substr(slash + 1), bi->pszDisplayName, MAX_PATH);
    }
    if (hBrowser)
        bi->lpfn(hBrowser, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(p), bi->lParam);
    close_browser(hBrowser);
    return reinterpret_cast<PIDLIST_ABSOLUTE>(p);
}

PLAT_EXPORT BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR path)
{
    if (!pidl || !path)
        return FALSE;
    const auto* p = reinterpret_cast<const BYTE*>(pidl);
    USHORT cb;
    std::memcpy(&cb, p, sizeof cb);
    if (cb < sizeof(USHORT) + sizeof(char16_t) || cb > sizeof(USHORT) + MAX_PATH * sizeof(char16_t)) {
        path[0] = 0;
        return FALSE;
    }
    std::u16string s((cb - sizeof(USHORT)) / sizeof(char16_t), u'\0');
    std::memcpy(s.data(), p + sizeof(USHORT), s.size() * sizeof(char16_t));
    s.resize(std::char_traits<char16_t>::length(s.c_str()));
    copy_text(s, path, MAX_PATH);
    return TRUE;
}
