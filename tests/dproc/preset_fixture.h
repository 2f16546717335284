// A document sheet of one installed printer, with no window: its state record, page context, a
// device model of the process's own and helpers that make presets and watermarks.
#pragma once
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/sheet_state.h"
#include "common/user_printer_key.h"
#include "common/ui_device_model.h"
#include "dproc/stores/presets/preset_store.h"
#include "dproc/frame/presets/sheet_lists.h"
#include "plat/spooler.h"
#include "plat/text.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

class PresetSheetTest : public testsupport::StateTest {
protected:
    static constexpr const WCHAR* kPrinter = u"Preset Printer";
    static constexpr const WCHAR* kDriver = u"D";

    void SetUp() override
    {
        SetUserKeyVendorWord(nullptr);
        savedModel_ = pUiDeviceModel;
        model_ = std::make_unique<UiDeviceModel>();
        model_->nOverlay_DlgType = 1;
        pUiDeviceModel = model_.get();
        std::u16string dir(state_.dir().begin(), state_.dir().end());
        port_ = u"file:" + dir + u"/out.prn";
        ASSERT_TRUE(testsupport::InstallVarnelQueue(kPrinter, kDriver, u"/nonexistent", port_.c_str()))
            << GetLastError();
        PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(kPrinter, &h_, &all)) << GetLastError();
        sheet_ = std::make_unique<SheetState>();
        std::memset(sheet_.get(), 0, sizeof(SheetState));
        sheet_->pWorkState = sheet_->abWorkState;
        sheet_->hPrinter = h_;
        sheet_->dwSheetKind = SHEET_DEFAULTS;
        page_.lParam = reinterpret_cast<LPARAM>(sheet_.get());
    }
    void TearDown() override
    {
        ReleaseSheetListsOf(ctx());
        if (h_) ClosePrinter(h_);
        pUiDeviceModel = savedModel_;
        SetUserKeyVendorWord(nullptr);
    }

    PageContext ctx() { return &page_; }
    OEMDEV* blk() { return GetSheetDocDMode(ctx()); }
    SheetWorkArea* work() { return GetSheetWorkArea(ctx()); }

    // A preset of kind with the given name and a text of exactly cbText bytes (no document).
    static EasySetPreset* RawPreset(const std::u16string& name, DWORD cbText, BYTE fill = 'a')
    {
        SettingHeader h;
        InitPresetHeader(&h, name.c_str(), u"", kDriver);
        std::vector<BYTE> text(cbText, fill);
        return AllocPreset(&h, text.data(), cbText);
    }

    // A preset made from the sheet's block as it now stands, with its lists.
    EasySetPreset* PresetOfSheet(const std::u16string& name, const BYTE* restore)
    {
        return BuildPresetFromSettings(name.c_str(), u"", restore, 0, 0, 0, h_, kPrinter, blk(), ctx());
    }

    // A text into a field of a packed record, which may lie at any address.
    static void PutText(void* field, size_t cch, const std::u16string& text)
    {
        std::vector<WCHAR> buf(cch, 0);
        lstrcpynW(buf.data(), text.c_str(), int(cch));
        std::memcpy(field, buf.data(), cch * sizeof(WCHAR));
    }
    static void Watermark(WMInfo& w, const std::u16string& title, const char* key = "")
    {
        std::memset(&w, 0, sizeof w);
        std::strncpy(w.szKey, key, sizeof w.szKey - 1);
        PutText(w.szWmkTitle, 32, title);
        PutText(w.szWmkStr, 129, title);
        PutText(w.szFontName, 32, u"Liberation Sans");
        w.nStyle = 1;
        w.wSize = 72;
        w.wFrame = 1;
    }
    // A text field of a packed record as a string.
    static std::u16string Text(const void* field, size_t cch)
    {
        std::vector<WCHAR> buf(cch + 1, 0);
        std::memcpy(buf.data(), field, cch * sizeof(WCHAR));
        return buf.data();
    }

    std::unique_ptr<UiDeviceModel> model_;
    UiDeviceModel* savedModel_ = nullptr;
    std::unique_ptr<SheetState> sheet_;
    PROPSHEETPAGEW page_{};
    HANDLE h_ = nullptr;
    std::u16string port_;
};

struct ListDeleter {
    void operator()(EasySetList* l) const { FreeEasySetList(l); }
};
using ListPtr = std::unique_ptr<EasySetList, ListDeleter>;

inline ListPtr NewList()
{
    auto* l = static_cast<EasySetList*>(LocalAlloc(LPTR, sizeof(EasySetList)));
    l->tip.nLastSel = -1;
    return ListPtr(l);
}

// A value of the preset's text as the settings reader gives it; "?" when it has none.
inline std::u16string TextValue(const EasySetPreset* p, LPCWSTR section, LPCWSTR key)
{
    SettingDoc* doc = ParseSettingDoc(p->pText, p->header.textLength / 2);
    WCHAR buf[300] = {};
    const bool ok = doc && GetSettingString(doc, section, key, buf, 300);
    if (doc) FreeSettingDoc(doc);
    return ok ? std::u16string(buf) : u"?";
}

// A printer data value's bytes; empty when it is missing.
inline std::vector<BYTE> PrinterDataBytes(HANDLE h, LPCWSTR name)
{
    DWORD type = 0, need = 0;
    if (GetPrinterDataW(h, name, &type, nullptr, 0, &need) != ERROR_MORE_DATA) return {};
    std::vector<BYTE> buf(need);
    if (GetPrinterDataW(h, name, &type, buf.data(), need, &need) != ERROR_SUCCESS) return {};
    return buf;
}

inline std::vector<std::u16string> Names(const EasySetList* l)
{
    std::vector<std::u16string> out;
    for (const EasySetPreset* p = l->pFirst; p; p = p->pNext) {
        WCHAR n[33] = {};
        std::memcpy(n, p->header.kind, sizeof p->header.kind);
        out.push_back(std::u16string(p->nKind ? u"u:" : u"s:") + n);
    }
    return out;
}
