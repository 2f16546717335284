/*
 * Decides at print start whether the user must authenticate, runs the dialog and the check with
 * the device, and passes the resulting blocks to the renderer. RunPrintAuthentication works on its
 * own JobRecord copy, and the block and option pointers it hands on point into that copy, so edits
 * reach the renderer only through its escapes. It first brings the stored authentication choice in
 * line with the selected server mode, then lets AuthenticateAtPrintStart verify, prompt or skip.
 * Stored type 4 stands for the middle server, and the update count tells whether a remembered
 * choice is still current.
 */
#include "duicore/docevent/print_auth.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/auth_messages.h"
#include "common/device_option_table.h"
#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "common/trls_session.h"
#include "duicore/core_model.h"
#include "duicore/docevent/private_escape.h"
#include "duicore/docevent/ui_instance.h"
#include "common/net_address.h"
#include "duicore/ui_library.h"

namespace {

// The switches of the model and the device options that decide what the authentication does.
struct AuthSwitches {
    bool interim = false;        // the model's InterimAuthenticSetting
    bool middleServer = false;   // ... and the device authenticates through the middle server
    bool authOn = false;
    bool trackOff = false;
};

AuthSwitches switches_of(const BYTE* devOption) {
    AuthSwitches s;
    const devmodel::UiDeviceModel* m = g_pCoreDeviceModel;
    if (!m) return s;
    const auto is = [&](const char* option, const char* value) {
        return devmodel::IsDeviceOptionSelected(devOption, g_pCoreDeviceOptions, option, value) != 0;
    };
    s.interim = m->InterimAuthenticSetting != 0;
    const bool interSv = is("DevUserAuthentication", "DevUserAuthentic_InterSV");
    s.middleServer = s.interim && interSv;
    // DevUserAuthentic_InterSV on a model without InterimAuthenticSetting counts as authentication
    // off; with that setting, the same selection turns on middleServer.
    s.authOn = m->UserAuthentication && !is("DevUserAuthentication", "DevUserAuthentic_Dis") &&
               !(interSv && !s.interim);
    s.trackOff = !m->AccountTrackSetting || is("DevAccountTrack", "DevAccountTrack_Dis");
    return s;
}

void reset_choice(HANDLE hPrinter, OEMDEV* pBlk) {
    // The choice is cleared both in the job's block and in the per-user store, so that the two
    // agree.
    pBlk->nUserAuthKind = 0;
    SetUserType(hPrinter, GetUserKeyVendorWord(), 0);
}

// Marks the current count as seen, so that the next reset_on_new_count does not discard the choice
// again.
void store_update_count(HANDLE hPrinter) {
    DWORD count = 0;
    GetMiddleServerUpdateCount(hPrinter, GetUserKeyVendorWord(), &count);
    SetMiddleServerLastUpdateCount(hPrinter, GetUserKeyVendorWord(), count);
}

// The middle server's settings changed since the last job ("UpdateCount" moved on): the choice starts empty
// once, and the count is remembered.
void reset_on_new_count(HANDLE hPrinter, OEMDEV* pBlk) {
    DWORD count = 0, last = 0;
    GetMiddleServerUpdateCount(hPrinter, GetUserKeyVendorWord(), &count);
    GetMiddleServerLastUpdateCount(hPrinter, GetUserKeyVendorWord(), &last);
    // With a current count of 5 and a remembered 4 the choice is reset and 5 is stored; the next
    // call compares 5 with 5 and returns here.
    if (count == last) return;
    reset_choice(hPrinter, pBlk);
    SetMiddleServerLastUpdateCount(hPrinter, GetUserKeyVendorWord(), count);
}

bool GetPrinterNameText(HANDLE hPrinter, WCHAR (&out)[260]) {
    out[0] = 0;
    if (!hPrinter) return false;
    const std::vector<BYTE> info = PrinterInfo(hPrinter, 1);
    if (info.empty()) return false;
    LPCWSTR name = reinterpret_cast<const PRINTER_INFO_1W*>(info.data())->pName;
    if (!name) return false;
    size_t i = 0;
    for (; name[i] && i < 259; ++i) out[i] = name[i];
    out[i] = 0;
    return true;
}

// The failure text and the closing line in one message over the active window.
int show_failure(int code, const char* detail, LONG closing, UINT buttons) {
    const WCHAR* text = GetAuthErrorMsg(code, detail);
    const WCHAR* tail = GetAuthMsgById(closing);
    const WCHAR* caption = GetAuthMsgById(8);
    std::u16string message = text ? text : u"";
    message += u"\n";
    message += tail ? tail : u"";
    // With MB_YESNO the return value is the user's answer, which the retry loop in
    // AuthenticateAtPrintStart compares with IDYES.
    return MessageBoxW(GetActiveWindow(), message.c_str(), caption ? caption : u"", MB_ICONINFORMATION | buttons);
}

}  // namespace

void CopyInterimUI(HANDLE hPrinter) {
    if (!g_pCoreDeviceModel || !g_pCoreDeviceModel->InterimAuthenticSetting) return;
    std::vector<BYTE> block(kMiddleServerBytes);
    // A failed read leaves the earlier temporary copy as it was; that copy is what
    // RunPrintAuthentication sends to the renderer.
    if (GetInterimUI(hPrinter, GetUserKeyVendorWord(), block.data()))
        SetInterimUITmp(hPrinter, GetUserKeyVendorWord(), block.data());
}

void GetDeviceAddressText(HANDLE hPrinter, const BYTE* devOption, char* out) {
    std::memset(out, 0, 260);
    const BYTE mode = devOption[kDoDestCustomize];
    if (mode == 0) {
        DWORD cb = NET_ADDRESS_CB;
        char buf[NET_ADDRESS_CB] = {};
        // An address that does not fit comes back with its needed size, larger than the buffer.
        if (hPrinter && GetPrinterNetAddressEx(hPrinter, TRUE, buf, &cb) && cb <= NET_ADDRESS_CB) {
            buf[259] = 0;
            std::memcpy(out, buf, 260);
        }
    } else if (mode == 2) {
        WCHAR typed[65] = {};
        // 128 bytes are 64 units, so the zeroed 65th unit ends even a text that fills the field.
        std::memcpy(typed, devOption + kDoCustomAddress, 128);
        if (WideCharToMultiByte(CP_ACP, 0, typed, -1, out, 260, nullptr, nullptr) <= 0) out[0] = 0;
        out[259] = 0;
    }
}

int DeviceAuthTypeOf(const TRLSCom* pCom) {
    if (!pCom || !pCom->pCapability) return 0;
    char type[33] = {};
    // The 33rd byte stays zero and ends a text of full length. The match is exact: "Device" is at
    // index 2 and gives 3.
    std::memcpy(type, pCom->pCapability->szAuthType, 32);
    static const char* const kTypes[] = {"None", "Server", "Device", "MiddleServer"};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(type, kTypes[i]) == 0) return i + 1;
    return 0;
}

// Settles the stored type first, then takes one of two routes: without a pop-up there is a single
// verification, with one the dialog and the verification repeat until they succeed or the user
// gives up. The paths that skip verification go through call_key; a successful verification
// returns 1 without it.
int AuthenticateAtPrintStart(TRLSCom* pCom, BYTE* devOption, HMODULE hUi, HANDLE hPrinter, OEMDEV* pBlk) {
    char address[260];
    GetDeviceAddressText(hPrinter, devOption, address);
    const AuthSwitches s = switches_of(devOption);
    // Asks for the encryption key when the export is bound, and passes the given result through
    // whatever the export answers.
    const auto call_key = [&](int result) {
        if (auto key = reinterpret_cast<PrintStartGetEncryptionKeyFn>(g_UiExports.Bidi_PrintStart_GetEncryptionKey))
            key(hPrinter, address, pCom, pBlk, devOption);
        return result;
    };
    if (!s.authOn && s.trackOff) return call_key(1);

    const LPCWSTR vendor = GetUserKeyVendorWord();
    BYTE storedType = 0;
    GetUserAuthType(hPrinter, vendor, &storedType);

    const WORD autoAcq = DevOptionWord(devOption, kDoAutoAcquisition);
    const WORD verifyOn = DevOptionWord(devOption, kDoVerifyAuthentic);
    const WORD popup = DevOptionWord(devOption, kDoPopupAuthenticDlg);
    // An address that cannot be found leaves nothing to verify with.
    const bool verify = verifyOn && address[0];
    // reach counts only together with verify, and in that case it is 1 whenever pCom is given.
    // Without pCom it stays 0, so verification is skipped.
    int reach = 0, deviceType = 0;
    if (pCom) {
        auto communicate = reinterpret_cast<PrintStartIsCommunicateFn>(g_UiExports.Bidi_PrintStart_IsCommunicate);
        int asked = 0;
        const auto ask = [&]() { return communicate ? communicate(hPrinter, devOption, pCom, address, &asked) ? 1 : 0 : 0; };
        if (!verify && !s.middleServer) {
            if (autoAcq == 0 && popup != 0) {
                reach = 1;
                if (verifyOn == 0 && popup == 1) reach = ask();
            }
        } else {
            reach = 1;
            // Since verify implies verifyOn, this query can run only for the middle server with
            // verification switched off.
            if (verifyOn == 0 && popup == 1 && autoAcq == 0) reach = ask();
        }
        deviceType = DeviceAuthTypeOf(pCom);
    }
    if (s.interim) {
        if (storedType == 4 && !s.middleServer) {
            // An unknown device type (0) leaves the old middle server choice in place.
            if (deviceType != 0) reset_choice(hPrinter, pBlk);
        } else if (storedType == 4 && s.middleServer) {
            reset_on_new_count(hPrinter, pBlk);
        } else if (storedType != 4 && s.middleServer) {
            reset_choice(hPrinter, pBlk);
            store_update_count(hPrinter);
        }
        // Type 0 is not stored, so an unrecognised capability text cannot replace the user's type.
        if (autoAcq && deviceType != 0) SetUserAuthType(hPrinter, vendor, DWORD(deviceType));
    }
    auto verifyKey = reinterpret_cast<PrintStartVerifyFn>(g_UiExports.Bidi_PrintStart_VerifyAndEncryptKey);
    char detail[260];
    const auto run_verify = [&]() {
        // Cleared for each try, so that no detail of an earlier failure shows up in the next
        // message.
        std::memset(detail, 0, sizeof detail);
        // Zero means verified. A missing export counts as failure code 1, not as success.
        const int r = verifyKey ? verifyKey(hPrinter, address, pCom, pBlk, devOption, detail, sizeof detail,
                                            s.middleServer ? 1 : 0)
                                : 1;
        detail[sizeof detail - 1] = 0;
        return r;
    };
    if (popup == 0) {
        if (!verify || !reach) return call_key(1);
        const int r = run_verify();
        if (r == 0) return 1;
        // There is no dialog in which to correct the input, so a failure ends the attempt after
        // one message.
        show_failure(r, detail, 442, MB_OK);
        return 2;
    }
    for (;;) {
        auto dialog = hUi ? reinterpret_cast<PopupAuthenticDlgFn>(GetProcAddress(
                                hUi, s.middleServer ? "Popup_MiddleServerAuthenticDlg" : "Popup_UserAuthenticDlg"))
                          : nullptr;
        // Built afresh for each pass, so nothing a dialog writes into these arrays carries over to
        // the next try.
        HANDLE holder[1] = {hPrinter};
        void* param[5] = {pBlk, devOption, holder, pCom, nullptr};
        if (!dialog || dialog(param) != 1) return 2;
        if (!verify || !reach) return call_key(1);
        const int r = run_verify();
        if (r == 0) return 1;
        // Yes goes round to the dialog again. A code without a message text also does so, without
        // asking.
        if (GetAuthErrorMsg(r, detail) && show_failure(r, detail, 350, MB_YESNO) != IDYES) return 2;
    }
}

int RunPrintAuthentication(HANDLE hPrinter, HDC hdc, TRLSCom* pCom, char* pszAddress) {
    JobRecord rec;
    if (!rec.Read(hdc)) return -1;
    OEMDEV* oem = rec.oem();
    BYTE* devOption = rec.devOption();
    // Stays 5 when VARNEL_U cannot be loaded; the escapes after this block are still reached.
    int result = 5;
    {
        UiInstance ui;
        if (ui) {
            const LPCWSTR vendor = GetUserKeyVendorWord();
            BYTE storedType = 0;
            GetUserAuthType(hPrinter, vendor, &storedType);
            WCHAR name[260];
            if (GetPrinterNameText(hPrinter, name)) {
                if (auto cap = reinterpret_cast<PrintStartGetAuthCapabilityFn>(g_UiExports.Bidi_PrintStart_GetAuthCapability))
                    cap(hPrinter, name, pCom, devOption, pszAddress, 64);
            }
            const AuthSwitches s = switches_of(devOption);
            if (s.interim) {
                if (storedType == 4 && s.middleServer) {
                    reset_on_new_count(hPrinter, oem);
                } else if ((storedType == 4) != s.middleServer) {
                    reset_choice(hPrinter, oem);
                    store_update_count(hPrinter);
                }
            }
            result = AuthenticateAtPrintStart(pCom, devOption, ui.Handle(), hPrinter, oem);
            // The block, with whatever the dialog changed in it, is sent only after success.
            if (result == 1) PrivateEscape(hdc, ESC_AUTH_OEMDEV, oem, sizeof(OEMDEV), nullptr, 0);
        }
    }
    const devmodel::UiDeviceModel* m = g_pCoreDeviceModel;
    if (m && m->UserAuthentication_M && m->InterimAuthenticSetting &&
        devmodel::IsDeviceOptionSelected(devOption, g_pCoreDeviceOptions, "DevUserAuthentication",
                                         "DevUserAuthentic_InterSV")) {
        std::vector<BYTE> block(kMiddleServerBytes);
        if (GetInterimUITmp(hPrinter, GetUserKeyVendorWord(), block.data()))
            PrivateEscape(hdc, ESC_MIDDLE_SERVER, block.data(), kMiddleServerBytes, nullptr, 0);
    }
    // Sent for a cancelled job as well; only an unreadable job record returns before this.
    PrivateEscape(hdc, ESC_AUTH_DEV_OPTION, devOption, kDevOptionBytes, nullptr, 0);
    return result;
}
