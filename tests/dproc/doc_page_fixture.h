// A document page alone on a property sheet of a queue of the sample model, played by script: the
// sheet run with looks at the shown page, and the page's combos and controls read as a user sees them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "common/ui_device_model.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "plat/codepage.h"
#include "plat/commctrl.h"
#include "plat/spooler.h"
#include "plat/sysinfo.h"
#include "plat/uiscript.h"
#include "queue_dialog_fixture.h"

class DocPageSheet : public QueueDialogFixture {
protected:
    DocPageSheet(const WCHAR* pszQueue, int nTemplate, DLGPROC pfnProc)
        : QueueDialogFixture(pszQueue, nTemplate), tmpl(nTemplate), proc(pfnProc) {}
    void SetUp() override
    {
        QueueDialogFixture::SetUp();
        GetSheetDMode(&psp)->dmSize = sizeof(DEVMODEW);
    }
    void TearDown() override
    {
        PlatSetACP(1252);
        QueueDialogFixture::TearDown();
    }
    // The page alone on a property sheet; the looks run once it is shown.
    INT_PTR run_sheet(std::function<void()> steps)
    {
        PROPSHEETPAGEW p{};
        p.dwSize = sizeof p;
        p.hInstance = g_Framework.hDlgRes;
        p.pszTemplate = MAKEINTRESOURCEW(tmpl);
        p.pfnDlgProc = proc;
        p.lParam = reinterpret_cast<LPARAM>(sheet.get());
        HPROPSHEETPAGE page = CreatePropertySheetPageW(&p);
        PROPSHEETHEADERW hdr{};
        hdr.dwSize = sizeof hdr;
        hdr.pszCaption = u"Document Sheet";
        hdr.nPages = 1;
        hdr.phpage = &page;
        PlatScriptOnDialog(0, u"Document Sheet");
        steps();
        return PropertySheetW(&hdr);
    }
    // Looks at the shown page, then cancels the sheet.
    void on_page(std::function<void(HWND page, PageContext ctx)> f)
    {
        run_sheet([&] {
            look([&](HWND s) {
                HWND page = reinterpret_cast<HWND>(SendMessageW(s, PSM_GETCURRENTPAGEHWND, 0, 0));
                f(page, GetPageContext(page));
            });
            PlatScriptClose(IDCANCEL);
        });
    }
    static std::vector<std::string> keys(HWND page, int id)
    {
        std::vector<std::string> v;
        HWND c = GetDlgItem(page, id);
        const LRESULT n = SendMessageW(c, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i)
            v.push_back(reinterpret_cast<const OptionItem*>(SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0))->key);
        return v;
    }
    static std::string selected_key(HWND page, int id)
    {
        const auto* o = static_cast<const OptionItem*>(GetChosenItemData(page, id));
        return o ? o->key : "";
    }
    static bool choose(HWND page, int id, LONG value)
    {
        HWND c = GetDlgItem(page, id);
        const LRESULT n = SendMessageW(c, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i)
            if (reinterpret_cast<const OptionItem*>(SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0))->value == value) {
                SendMessageW(c, CB_SETCURSEL, WPARAM(i), 0);
                SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(c));
                return true;
            }
        return false;
    }
    static bool enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
    static bool shown(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }
    int tmpl;
    DLGPROC proc;
};

// A queue of print server SRV opened from this machine, for the rule that locks a setting on old systems
// printing remotely; the system facts it changes are cleared when it goes.
class RemoteQueue {
public:
    explicit RemoteQueue(const char16_t* pszQueue)
    {
        const std::u16string path = std::u16string(u"\\\\SRV\\") + pszQueue;
        ok_ = PlatSetSystemFact(PLATFACT_PRINT_SERVER, u"SRV") && OpenPrinterW(path.c_str(), &h_, nullptr);
    }
    ~RemoteQueue()
    {
        if (h_) ClosePrinter(h_);
        PlatSetSystemFact(PLATFACT_VERSION, nullptr);
        PlatSetSystemFact(PLATFACT_PRINT_SERVER, nullptr);
    }
    RemoteQueue(const RemoteQueue&) = delete;
    RemoteQueue& operator=(const RemoteQueue&) = delete;
    bool ok() const { return ok_ && h_; }
    HANDLE handle() const { return h_; }

    // The rule's table: only the old system printing to this queue locks; a newer system, or the local
    // queue, leaves the setting to the user.
    struct Case {
        const char16_t* version;
        HANDLE printer;
        bool locked;
        std::string name() const { return std::string(version, version + 3); }
    };
    std::vector<Case> cases(HANDLE local) const
    {
        return {{u"5.1.2600", h_, true}, {u"6.0.6000", h_, false}, {u"5.1.2600", local, false}};
    }
    static bool set_version(const char16_t* v) { return PlatSetSystemFact(PLATFACT_VERSION, v) != FALSE; }

private:
    HANDLE h_ = nullptr;
    bool ok_ = false;
};
