// A queue of the sample model and the host's way into every dialog of the pages by its procedure's name,
// for tests that look at each dialog as a user opens it.
#pragma once
#include "common/driver_dmode.h"
#include "plat/uiscript.h"
#include "plat/win.h"
#include "plat/winddiui.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

class NamedDialogs : public StateTest {
protected:
    typedef void (*InitFn)(HWND, void*);
    typedef INT_PTR (*OpenFn)(HANDLE, LPCSTR, LPCWSTR, DEVMODEW*, DWORD, InitFn, void*);
    typedef BOOL (*NameFn)(DWORD, LPSTR, DWORD, LPDWORD);

    explicit NamedDialogs(const WCHAR* queue) : queue_(queue) {}
    void SetUp() override {
        const std::string driverDir = VARNEL_DRIVER_DIR;
        const std::u16string dir(driverDir.begin(), driverDir.end());
        ASSERT_TRUE(InstallVarnelQueue(queue_, u"Varnel PCL XL", dir.c_str(), u"file:/dev/null"));
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(queue_), &h_, &all));
        PlatResetScript();
        PlatResetMessageBoxes();
        ui_ = LoadLibraryW((dir + u"/VARNEL_U.DLL").c_str());
        ASSERT_NE(ui_, nullptr);
        open_ = reinterpret_cast<OpenFn>(GetProcAddress(ui_, "HostOpenNamedDialog"));
        openPrinter_ = reinterpret_cast<OpenFn>(GetProcAddress(ui_, "HostOpenNamedPrinterDialog"));
        names_ = reinterpret_cast<NameFn>(GetProcAddress(ui_, "HostDialogName"));
        ASSERT_TRUE(open_ && openPrinter_ && names_);
        const LONG cb = DocumentPropertiesW(nullptr, h_, const_cast<LPWSTR>(queue_), nullptr, nullptr, 0);
        ASSERT_EQ(cb, LONG(sizeof(DriverDMode)));
        start_.resize(static_cast<size_t>(cb));
        ASSERT_EQ(DocumentPropertiesW(nullptr, h_, const_cast<LPWSTR>(queue_), reinterpret_cast<DEVMODEW*>(start_.data()),
                                      nullptr, DM_COPY), IDOK);
    }
    void TearDown() override {
        if (ui_) FreeLibrary(ui_);
        if (h_) ClosePrinter(h_);
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    // Every dialog the host lists: its procedure and template, in template order.
    std::vector<std::pair<std::string, DWORD>> dialogs() const {
        std::vector<std::pair<std::string, DWORD>> v;
        char name[128];
        DWORD id = 0;
        for (DWORD i = 0; names_(i, name, sizeof name, &id); ++i) v.emplace_back(name, id);
        return v;
    }
    // Opens the dialog as the host does, on the user's preferences with the fields the caller sets (or on the
    // printer's sheet, for the dialogs of its pages), calls look once it has opened and cancels it; -1 when
    // the sample model does not show it.
    INT_PTR open(const std::string& proc, const std::string& arg, PLATSCRIPTPROC look, void* pv,
                 void (*adjust)(OEMDEV&) = nullptr) {
        PlatResetScript();
        PlatResetMessageBoxes();
        std::vector<BYTE> dm = start_;
        if (adjust) adjust(reinterpret_cast<DriverDMode*>(dm.data())->oem);
        const std::u16string a(arg.begin(), arg.end());
        Visit visit{look, pv};
        const INT_PTR r = open_(h_, proc.c_str(), a.c_str(), reinterpret_cast<DEVMODEW*>(dm.data()), DWORD(dm.size()),
                                on_init, &visit);
        if (r != -1 || GetLastError() != ERROR_NOT_SUPPORTED) return r;
        dm = start_;
        if (adjust) adjust(reinterpret_cast<DriverDMode*>(dm.data())->oem);
        return openPrinter_(h_, proc.c_str(), a.c_str(), reinterpret_cast<DEVMODEW*>(dm.data()), DWORD(dm.size()),
                            on_init, &visit);
    }
    struct Visit {
        PLATSCRIPTPROC look;
        void* pv;
    };
    // The script knows the dialog by the caption it has once it has opened.
    static void on_init(HWND dlg, void* pv) {
        const Visit& v = *static_cast<const Visit*>(pv);
        WCHAR caption[256] = {};
        GetWindowTextW(dlg, caption, 256);
        PlatScriptOnDialog(0, caption);
        PlatScriptCall(v.look, v.pv);
        PlatScriptClose(IDCANCEL);
    }
    const WCHAR* queue_;
    HANDLE h_ = nullptr;
    HMODULE ui_ = nullptr;
    OpenFn open_ = nullptr, openPrinter_ = nullptr;
    NameFn names_ = nullptr;
    std::vector<BYTE> start_;
};

}  // namespace testsupport
