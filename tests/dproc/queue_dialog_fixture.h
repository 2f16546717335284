// What the tests of a page's secondary dialogs share: VARNEL_U attached with the sample model, a queue
// of it installed for the suite's run, a document sheet of that queue whose blocks start from the
// built-in defaults, the dialog opened from its template through the dialog table, looks at the dialog
// while the script runs, and the message boxes it showed. A failed test prints the script's log.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "attached_ui_library.h"
#include "common/ui_device_model.h"
#include "dproc/frame/dialogchain/dialog_table.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/services/windows/sheet_font_list.h"
#include "plat/commctrl.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

class QueueDialogFixture : public AttachedUiLibrary {
protected:
    using Look = std::function<void(HWND)>;

    // The queue's name and the page whose context the dialogs get.
    QueueDialogFixture(const WCHAR* pszQueue, int nPageId) : queue_(pszQueue), pageId_(nPageId) {}

    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(pUiDeviceModel);
        savedModel = *pUiDeviceModel;
        std::u16string dir(state.dir().begin(), state.dir().end());
        port = u"file:" + dir + u"/out.prn";
        ASSERT_TRUE(testsupport::InstallVarnelQueue(queue_, u"Varnel Sample", u"/nonexistent", port.c_str()))
            << GetLastError();
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(queue_, &h, &all)) << GetLastError();
        sheet = std::make_unique<SheetState>();
        std::memset(sheet.get(), 0, sizeof(SheetState));
        sheet->pWorkState = sheet->abWorkState;
        sheet->hPrinter = h;
        sheet->bPermitted = TRUE;
        psp.pszTemplate = MAKEINTRESOURCEW(pageId_);
        psp.lParam = reinterpret_cast<LPARAM>(sheet.get());
        doc() = BuiltInDefaultOEMDev;
        def() = BuiltInDefaultOEMDev;
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        if (HasFailure())
            for (DWORD i = 0;; ++i) {
                WCHAR line[256] = {};
                if (!PlatGetScriptLog(i, line, 256)) break;
                const std::u16string l(line);
                ADD_FAILURE() << "script: " << std::string(l.begin(), l.end());
            }
        *pUiDeviceModel = savedModel;
        FreeSheetFontNameList(&psp);
        PlatResetScript();
        PlatResetMessageBoxes();
        if (h) ClosePrinter(h);
    }
    OEMDEV& doc() { return *GetSheetDocDMode(&psp); }
    OEMDEV& def() { return *GetSheetDefaultDMode(&psp); }

    INT_PTR open(int templateId)
    {
        const DialogProcRow* row = FindDialogProcByTemplate(templateId);
        EXPECT_TRUE(row);
        if (!row) return -1;
        return MyDialogBox(g_Framework.hDlgRes, nullptr, templateId, row->pfnProc, reinterpret_cast<LPARAM>(&psp));
    }
    void look(Look f)
    {
        looks.push_back(std::make_unique<Look>(std::move(f)));
        PlatScriptCall([](HWND hDlg, void* pv) { (*static_cast<Look*>(pv))(hDlg); }, looks.back().get());
    }
    std::u16string box_text(DWORD i)
    {
        PlatMessageBoxRecord rec{};
        WCHAR cap[128] = {}, text[512] = {};
        if (!PlatGetMessageBox(i, &rec, cap, 128, text, 512)) return {};
        return text;
    }

    testsupport::FreshState state;
    std::u16string port;
    HANDLE h = nullptr;
    std::unique_ptr<SheetState> sheet;
    PROPSHEETPAGEW psp = {};
    std::vector<std::unique_ptr<Look>> looks;
    UiDeviceModel savedModel;

private:
    const WCHAR* queue_;
    int pageId_;
};

// The page window of the selected tab of a dialog's tab control (its item data), or null.
inline HWND ShownTabPage(HWND hDlg, int nTabId)
{
    const HWND tab = GetDlgItem(hDlg, nTabId);
    TCITEMW item = {};
    item.mask = TCIF_PARAM;
    SendMessageW(tab, TCM_GETITEMW, SendMessageW(tab, TCM_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(&item));
    return reinterpret_cast<HWND>(item.lParam);
}
