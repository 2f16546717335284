// The explorer-style file dialog with a hook: a real dialog holding the standard controls and, as a child
// dialog run by the caller's hook, the caller's template. A script selects the file; the dialog checks it as
// the flags ask (folder must exist, overwrite prompt), lets the hook refuse it (CDN_FILEOK) and ends.
#include <algorithm>
#include <cstring>
#include <vector>

#include "plat/commdlg.h"
#include "plat/files.h"
#include "plat/resources.h"
#include "commdlg_internal.h"
#include "kernel/paths.h"
#include "user/user_dlgtemplate.h"
#include "user/user_internal.h"

namespace user {

namespace {

// Builds a dialog template in memory, runs it as a modal dialog and returns 1, 0 or -1, with the
// path handed back separately. One Explorer record on the stack of explorer_dialog serves the
// whole modal loop: it arrives as the WM_INITDIALOG parameter and is found again through
// DWLP_USER. A script's path only fills the name field; nothing is accepted until an OK command
// reaches press_ok, which reads the field back, checks it and asks the hook. WM_INITDIALOG and
// WM_DESTROY keep the thread's list of open dialogs, by which explorer_script_answer recognises
// its own windows.
constexpr short kStdCx = 220, kStdCy = 44;

struct Explorer {
    LPOPENFILENAMEW ofn = nullptr;
    bool save = false;
    // Null when no child could be made; notify then answers 0, which press_ok takes as consent.
    HWND child = nullptr;
    std::u16string folder;   // with its closing separator, or empty
    // Set only after the hook has accepted, and kept apart from lpstrFile because that buffer may
    // be too small for the path.
    std::u16string chosen;
};

// Membership is checked before DWLP_USER is read for a window handed in from outside, since
// another dialog may keep data of its own there.
thread_local std::vector<HWND> t_explorers;

// Gives null for messages that arrive before WM_INITDIALOG has stored the pointer.
Explorer* explorer_of(HWND h) { return reinterpret_cast<Explorer*>(GetWindowLongPtrW(h, DWLP_USER)); }

bool is_separator(char16_t c) { return c == u'\\' || c == u'/'; }

// Keeps the separator so that a name can be appended directly: "C:\a\b.txt" gives "C:\a\", and
// "b.txt" gives an empty string.
std::u16string folder_of(const std::u16string& path)
{
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

// The order of the writes is the layout of a dialog template: styles, item count, rectangle, menu,
// class, caption, then the font that DS_SETFONT announces.
std::u16string standard_template(const std::u16string& caption, bool save)
{
    TemplateWriter t;
    t.dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK);
    t.dword(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT);
    // Must equal the number of item calls below, or the dialog manager misreads the template.
    t.word(6);
    for (short v : {short(0), short(0), kStdCx, kStdCy})
        t.word(WORD(v));
    t.word(0);
    t.word(0);
    t.str(caption);
    t.word(8);
    t.str(u"MS Shell Dlg");
    t.item(0, 7, 10, 50, 10, stc3, u"", 0x0082, u"File name:");
    t.item(WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 60, 8, 100, 14, edt1, u"", 0x0081, u"");
    t.item(WS_TABSTOP | BS_DEFPUSHBUTTON, 166, 7, 48, 14, IDOK, u"", 0x0080, save ? u"Save" : u"Open");
    t.item(0, 7, 28, 50, 10, stc2, u"", 0x0082, save ? u"Save as type:" : u"Files of type:");
    t.item(WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 60, 26, 100, 60, cmb1, u"", 0x0085, u"");
    t.item(WS_TABSTOP | BS_PUSHBUTTON, 166, 25, 48, 14, IDCANCEL, u"", 0x0080, u"Cancel");
    // The string is only a carrier for the bytes. The explicit length, in 16-bit units, keeps the
    // zeros inside the template from ending it early.
    return std::u16string(reinterpret_cast<const char16_t*>(t.b.data()), t.b.size() / 2);
}

// The caller's child template, or an empty child when it gives none.
std::vector<BYTE> child_template(LPOPENFILENAMEW ofn)
{
    if (ofn->Flags & OFN_ENABLETEMPLATE) {
        const HRSRC r = FindResourceW(ofn->hInstance, ofn->lpTemplateName, RT_DIALOG);
        const HGLOBAL g = r ? LoadResource(ofn->hInstance, r) : nullptr;
        const auto* p = g ? static_cast<const BYTE*>(LockResource(g)) : nullptr;
        if (p)
            return std::vector<BYTE>(p, p + SizeofResource(ofn->hInstance, r));
        // An empty vector means no child window, so the hook is never called. Without the template
        // flag, the blank template below still gives the hook a window to run on.
        return {};
    }
    TemplateWriter t;
    t.dword(WS_CHILD | DS_CONTROL | DS_SETFONT | WS_VISIBLE);
    t.dword(0);
    t.word(0);
    for (short v : {short(0), short(0), kStdCx, kStdCy})
        t.word(WORD(v));
    t.word(0);
    t.word(0);
    t.str(u"");
    t.word(8);
    t.str(u"MS Shell Dlg");
    return t.b;
}

// The filter is a run of label and pattern pairs ended by an empty string:
// "Text\0*.txt\0All\0*.*\0\0" adds "Text" and "All".
void fill_types(HWND dlg, LPCWSTR filter, DWORD index)
{
    const HWND combo = GetDlgItem(dlg, cmb1);
    for (LPCWSTR p = filter; p && *p;) {
        const std::u16string label(p);
        p += label.size() + 1;
        SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(label.c_str()));
        // A label with no pattern ends the list here, before the step below could pass the final
        // terminator.
        if (!*p)
            break;
        p += std::char_traits<char16_t>::length(p) + 1;
    }
    // The caller counts from 1 and the combo box from 0, so 2 selects entry 1; 0 selects the first
    // entry as well.
    SendMessageW(combo, CB_SETCURSEL, index ? index - 1 : 0, 0);
}

// Where the standard controls go: the caller's stc32, in the standard dialog's pixels; the dialog grows to
// hold both parts.
void lay_out(HWND dlg, const std::vector<BYTE>& childTemplate)
{
    // With no stc32 in the child template, the area stays at the origin and the controls keep
    // their template positions.
    RECT area{0, 0, kStdCx, kStdCy}, whole{0, 0, kStdCx, kStdCy};
    DlgTemplate t;
    if (!childTemplate.empty() && parse_dialog_template(childTemplate.data(), childTemplate.size(), t)) {
        whole.right = std::max<LONG>(kStdCx, t.cx);
        whole.bottom = std::max<LONG>(kStdCy, t.cy);
        for (const DlgItem& it : t.items)
            if (it.id == stc32)
                area = RECT{it.x, it.y, it.x + it.cx, it.y + it.cy};
    }
    // Dialog units depend on the dialog's font, so the conversion needs the live window.
    MapDialogRect(dlg, &area);
    MapDialogRect(dlg, &whole);
    // Each control is shifted by the area's corner and keeps its size: an stc32 at (0, 60) moves
    // all six down by the pixel height of 60 units.
    for (int id : {stc3, edt1, IDOK, stc2, cmb1, IDCANCEL}) {
        const HWND c = GetDlgItem(dlg, id);
        RECT r{};
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(c, nullptr, r.left + area.left, r.top + area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The rectangle so far is the client area. Adding the frame can make left and top negative, so
    // the size is taken as a difference.
    RECT frame = whole;
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(dlg, GWL_STYLE)), FALSE, DWORD(GetWindowLongW(dlg, GWL_EXSTYLE)));
    SetWindowPos(dlg, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A dialog procedure returns a message's result through DWLP_MSGRESULT. It is cleared first, so a
// hook that sets nothing counts as answering 0.
LRESULT notify(Explorer* e, HWND dlg, UINT code)
{
    if (!e->child || !IsWindow(e->child))
        return 0;
    OFNOTIFYW nm{};
    nm.hdr.hwndFrom = dlg;
    nm.hdr.code = code;
    nm.lpOFN = e->ofn;
    nm.pszFile = e->ofn->lpstrFile;
    SetWindowLongPtrW(e->child, DWLP_MSGRESULT, 0);
    SendMessageW(e->child, WM_NOTIFY, 0, LPARAM(&nm));
    return GetWindowLongPtrW(e->child, DWLP_MSGRESULT);
}

// The full path the name field stands for: a bare name lies in the folder shown.
std::u16string current_path(HWND dlg, const Explorer* e)
{
    WCHAR name[MAX_PATH * 2] = {};
    GetDlgItemTextW(dlg, edt1, name, MAX_PATH * 2);
    std::u16string p(name);
    // An empty name stays empty instead of becoming the folder; press_ok relies on this to see
    // that no name was given.
    if (p.empty())
        return p;
    // With the folder "C:\in\", "sub\a.txt" becomes "C:\in\sub\a.txt", while "\a.txt" and
    // "D:a.txt" are left as they are.
    const bool rooted = is_separator(p[0]) || (p.size() > 1 && p[1] == u':');
    return rooted ? p : e->folder + p;
}

// Folder and field are both set before the hook is notified, so a CDM_GETFILEPATH sent from
// CDN_SELCHANGE already yields the new path. A path without a folder leaves the current one in
// place.
void select_path(HWND dlg, Explorer* e, const std::u16string& path)
{
    if (const std::u16string f = folder_of(path); !f.empty())
        e->folder = f;
    const size_t slash = path.find_last_of(u"\\/");
    SetDlgItemTextW(dlg, edt1, (slash == std::u16string::npos ? path : path.substr(slash + 1)).c_str());
    notify(e, dlg, CDN_SELCHANGE);
}

// A script's path as the user gives it: a file picked in the folder shown, or, for a name in the device namespace,
// the name typed into the name field. Typed, it selects no file, so the caller's hook reads nothing; OK refuses it.
void answer_path(HWND dlg, Explorer* e, const std::u16string& path)
{
    if (plat::device_namespace(path.c_str()))
        SetDlgItemTextW(dlg, edt1, path.c_str());
    else
        select_path(dlg, e, path);
}

std::u16string caption_of_dialog(HWND dlg)
{
    WCHAR cap[128] = {};
    GetWindowTextW(dlg, cap, 128);
    return cap;
}

// Every return without EndDialog leaves the dialog open for another try. The default extension is
// added before the checks, so they and the overwrite prompt see the final name.
void press_ok(HWND dlg, Explorer* e)
{
    std::u16string path = current_path(dlg, e);
    if (path.empty()) {
        // A user who left the name empty: the answer queued for the dialog this one was opened from.
        CommonAnswer a;
        if (!script_common_answer(&a))
            return;
        if (a.kind != CommonAnswer::Path) {
            EndDialog(dlg, IDCANCEL);
            return;
        }
        answer_path(dlg, e, a.path);
        // Read back through the field, so the folder is joined on and any change the hook made to
        // the name counts.
        path = current_path(dlg, e);
    }
    const size_t slash = path.find_last_of(u"\\/");
    const size_t nameAt = slash == std::u16string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of(u'.');
    const LPCWSTR ext = e->ofn->lpstrDefExt;
    // A dot before the name belongs to a folder: in "C:\v1.2\data" the dot is at 5 and the name at
    // 8, so "txt" is still appended.
    if ((dot == std::u16string::npos || dot < nameAt) && ext && !IS_INTRESOURCE(ext) && *ext)
        path += u"." + text_of(ext);
    // A name in the device namespace opens a pipe or a port, not a file: the user is told, and nothing the
    // caller's hook or the caller would read or write is named by it.
    if (plat::device_namespace(path.c_str())) {
        MessageBoxW(dlg, (path + u"\nThe file name is not valid.").c_str(), caption_of_dialog(dlg).c_str(),
                    MB_OK | MB_ICONWARNING);
        return;
    }
    const DWORD flags = e->ofn->Flags;
    const std::u16string folder = folder_of(path);
    if ((flags & OFN_PATHMUSTEXIST) && !folder.empty()) {
        const DWORD at = GetFileAttributesW(folder.c_str());
        // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be
        // tested separately.
        if (at == INVALID_FILE_ATTRIBUTES || !(at & FILE_ATTRIBUTE_DIRECTORY)) {
            MessageBoxW(dlg, (path + u"\nPath does not exist.\nCheck the path and try again.").c_str(),
                        caption_of_dialog(dlg).c_str(), MB_OK | MB_ICONWARNING);
            return;
        }
    }
    const DWORD fileAt = GetFileAttributesW(path.c_str());
    const bool exists = fileAt != INVALID_FILE_ATTRIBUTES && !(fileAt & FILE_ATTRIBUTE_DIRECTORY);
    if ((flags & OFN_FILEMUSTEXIST) && !exists) {
        MessageBoxW(dlg, (path + u"\nFile not found.\nCheck the file name and try again.").c_str(),
                    caption_of_dialog(dlg).c_str(), MB_OK | MB_ICONWARNING);
        return;
    }
    if (e->save && (flags & OFN_OVERWRITEPROMPT) && exists &&
        MessageBoxW(dlg, (path.substr(nameAt) + u" already exists.\nDo you want to replace it?").c_str(),
                    caption_of_dialog(dlg).c_str(), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // The caller's buffer holds the path while the hook looks at it.
    if (e->ofn->lpstrFile && e->ofn->nMaxFile > path.size())
        copy_text(path, e->ofn->lpstrFile, int(e->ofn->nMaxFile));
    // A nonzero answer keeps the dialog open, though the caller's buffer may already hold the
    // refused path.
    if (notify(e, dlg, CDN_FILEOK))
        return;
    // The result is the path as checked; text the hook writes into the caller's buffer is not read
    // back.
    e->chosen = path;
    EndDialog(dlg, IDOK);
}

// Returns the full length with the terminator even when nothing is copied, so a caller can ask for
// the size first: "C:\a" gives 5.
LRESULT copy_answer(const std::u16string& s, WPARAM cch, LPARAM buf)
{
    if (buf && cch)
        copy_text(s, reinterpret_cast<LPWSTR>(buf), int(cch));
    return LRESULT(s.size() + 1);
}

INT_PTR CALLBACK explorer_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    Explorer* e = explorer_of(dlg);
    switch (msg) {
    case WM_INITDIALOG: {
        e = reinterpret_cast<Explorer*>(lp);
        // Stored before the child exists, because the hook may query the dialog while its own
        // window is being created.
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        t_explorers.push_back(dlg);
        LPOPENFILENAMEW ofn = e->ofn;
        fill_types(dlg, ofn->lpstrFilter, ofn->nFilterIndex);
        const std::u16string start = ofn->lpstrFile ? text_of(ofn->lpstrFile) : std::u16string();
        // An initial directory wins over the folder part of the name passed in lpstrFile.
        if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) {
            e->folder = text_of(ofn->lpstrInitialDir);
            if (!is_separator(e->folder.back()))
                e->folder += u'\\';
        } else {
            e->folder = folder_of(start);
        }
        const size_t slash = start.find_last_of(u"\\/");
        SetDlgItemTextW(dlg, edt1, (slash == std::u16string::npos ? start : start.substr(slash + 1)).c_str());
        const std::vector<BYTE> tmpl = child_template(ofn);
        lay_out(dlg, tmpl);
        if (!tmpl.empty())
            e->child = CreateDialogIndirectParamW(ofn->hInstance, reinterpret_cast<LPCDLGTEMPLATEW>(tmpl.data()), dlg,
                                                  reinterpret_cast<DLGPROC>(ofn->lpfnHook), LPARAM(ofn));
        if (e->child) {
            // At the bottom of the z-order, the child does not cover the standard controls laid
            // over its stc32 area.
            SetWindowPos(e->child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            ShowWindow(e->child, SW_SHOWNA);
        }
        notify(e, dlg, CDN_INITDONE);
        return TRUE;
    }
    case WM_COMMAND:
        if (!e)
            return FALSE;
        if (LOWORD(wp) == IDOK) {
            press_ok(dlg, e);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    case CDM_GETFILEPATH:
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, e ? copy_answer(current_path(dlg, e), wp, lp) : -1);
        return TRUE;
    case CDM_GETFOLDERPATH:
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, e ? copy_answer(e->folder, wp, lp) : -1);
        return TRUE;
    case CDM_GETSPEC: {
        WCHAR name[MAX_PATH] = {};
        GetDlgItemTextW(dlg, edt1, name, MAX_PATH);
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, copy_answer(name, wp, lp));
        return TRUE;
    }
    case WM_DESTROY:
        // Removed here so that a later window given the same handle value is not mistaken for this
        // dialog.
        t_explorers.erase(std::remove(t_explorers.begin(), t_explorers.end(), dlg), t_explorers.end());
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

// Returns false for a window that is not one of these dialogs. A path only fills the field; the OK
// press has to come separately.
bool explorer_script_answer(HWND dlg, const CommonAnswer& a)
{
    if (std::find(t_explorers.begin(), t_explorers.end(), dlg) == t_explorers.end())
        return false;
    if (a.kind != CommonAnswer::Path) {
        script_log(u"file dialog: cancel");
        // Posted, so the dialog ends from its own message loop after this call has returned.
        PostMessageW(dlg, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), 0);
        return true;
    }
    script_log(u"file dialog '" + a.path + u"'");
    if (Explorer* e = explorer_of(dlg))
        answer_path(dlg, e, a.path);
    return true;
}

int explorer_dialog(LPOPENFILENAMEW ofn, bool save, std::u16string* chosen)
{
    Explorer e;
    e.ofn = ofn;
    e.save = save;
    const std::u16string caption =
        ofn->lpstrTitle && *ofn->lpstrTitle ? text_of(ofn->lpstrTitle) : std::u16string(save ? u"Save As" : u"Open");
    const std::u16string tmpl = standard_template(caption, save);
    const INT_PTR r = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(tmpl.data()), ofn->hwndOwner,
                                              explorer_proc, LPARAM(&e));
    // Only -1 reports that the dialog could not be created, which file_dialog turns into an error
    // code; other results count as a cancel and leave the output path untouched.
    if (r != IDOK)
        return r == -1 ? -1 : 0;
    *chosen = e.chosen;
    return 1;
}

}  // namespace user
