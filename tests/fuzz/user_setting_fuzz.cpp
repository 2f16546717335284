// The secure-print and box fields of a private block from anywhere (an application's DEVMODE): the
// test of missing secure-print input and the password edits that show the stored ciphers read no byte
// outside their fields, whatever lengths the block claims.
#include <cstdint>
#include <cstring>

#include "common/ui_device_model.h"
#include "dproc/dialogs/security/auth_dlg_context.h"
#include "dproc/dialogs/security/user_setting_dlgs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static UiDeviceModel model;
    static OEMDEV blk;
    static DevOption dev;
    static HWND parent = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    static HWND edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | ES_PASSWORD, 0, 0, 80, 12, parent,
                                       reinterpret_cast<HMENU>(INT_PTR(2027)), nullptr, nullptr);
    (void)edit;
    // The switches of the model and the device from the first two bytes.
    model.bPopupUserSettingDlg = data[0] & 1;
    model.bSecurePrintId = (data[0] >> 1) & 1;
    model.nFixSecurePrint = (data[0] >> 2) & 3;
    model.bHardSecurityMode = (data[0] >> 4) & 1;
    pUiDeviceModel = &model;
    std::memset(&dev, 0, sizeof dev);
    dev.nPopupUserSettingDlg = data[1] & 1;
    dev.nSecurePrintModeChoice = (data[1] >> 1) & 1;
    dev.nFixSecurePrint = (data[1] >> 2) & 1;
    // The rest over the block's fields from the output method to the folder password's length.
    std::memset(&blk, 0, sizeof blk);
    auto* b = reinterpret_cast<BYTE*>(&blk);
    const size_t from = offsetof(OEMDEV, nOutputMethod), to = offsetof(OEMDEV, nFolderPassLen) + 2;
    const uint8_t* body = data + 2;
    const size_t n = size - 2;
    for (size_t i = from, k = 0; i < to; ++i, ++k)
        b[i] = body[k % n];
    // Lengths the block may claim, near and far beyond the fields.
    if (data[0] & 0x80) {
        blk.nSecurePrintPassLen = SHORT(body[0] % 80);
        blk.nFolderPassLen = SHORT(body[n - 1] % 300);
    }
    IsSecurePrintInputMissing(nullptr, &dev, &blk);
    ShowAuthCipher(parent, 2027, nullptr, blk.szSecurePrintPass, sizeof blk.szSecurePrintPass, blk.nSecurePrintPassLen);
    ShowAuthCipher(parent, 2027, nullptr, blk.szFolderPass, sizeof blk.szFolderPass, blk.nFolderPassLen);
    pUiDeviceModel = nullptr;
    return 0;
}
