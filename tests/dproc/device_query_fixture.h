// A printer, the two stand-ins (the device web service and VARNEL_D's device queries) and a small
// model with a web-service machine, for the tests of logins, the Bidi exports and the device lists.
#pragma once
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../stubs/varnel_d/varnel_d_script.h"
#include "common/cipher_setting.h"
#include "common/user_store.h"
#include "common/wrx_files.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/media_types.h"
#include "common/ui_device_model.h"
#include "common/devdmode.h"
#include "common/oemdev.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/texts/msg_tables.h"
#include "common/trls_session.h"
#include "plat/win.h"
#include "security_fixture.h"
#include "user_printer_fixture.h"

namespace devicequery {

// Each byte becomes one UTF-16 unit with no decoding, so the result is right for ASCII only.
inline std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Option positions of the model's device-option rows.
enum Machine { kM1 = 0, kM2 = 1 };                       // M1 speaks the web service, M2 does not
// The values are row positions and must follow the order in which SetUp adds the rows to auths_;
// tracks_ and machines_ pair with their enums in the same way.
enum Auth { kAuthDis = 0, kAuthEngin = 1, kAuthGeneralSV = 2, kAuthInterSV = 3 };
enum Track { kTrackDis = 0, kTrackEna = 1 };
// One number serves two arrays: the entry in defs_ and the slot in dwDeviceOptionIndex that holds
// the row chosen for it.
enum Row { kRowMachine = 0, kRowAuth = 1, kRowTrack = 2 };

// SetUp points process-wide variables at members of the fixture and keeps the former values;
// TearDown restores them before the members die. Tests then alter the members to shape what the
// code under test sees.
class DeviceQueryTest : public UserPrinterTest {
protected:
    void SetUp() override
    {
        UserPrinterTest::SetUp();
        ResetUIEncryptionSetting();
        PlatResetMessageBoxes();
        UnloadTRLSLibrary();
        ASSERT_TRUE(LoadTRLSLibraryFrom(wide(VARNEL_O_FULL_PATH).c_str()));
        // These are looked up in the library just loaded, so they are valid only until
        // UnloadTRLSLibrary runs.
        setScript_ = reinterpret_cast<void (*)(const char*)>(GetProcAddress(g_TrlsApi.hLib, "StubO_SetScript"));
        log_ = reinterpret_cast<const char* (*)()>(GetProcAddress(g_TrlsApi.hLib, "StubO_Log"));
        clearLog_ = reinterpret_cast<void (*)()>(GetProcAddress(g_TrlsApi.hLib, "StubO_ClearLog"));

        stubD_ = LoadLibraryW(wide(VARNEL_D_STUB_PATH).c_str());
        ASSERT_TRUE(stubD_);
        setD_ = reinterpret_cast<PFN_StubVarnelD_SetScript>(GetProcAddress(stubD_, "StubVarnelD_SetScript"));
        d_ = std::make_unique<StubDScript>();
        std::memset(d_.get(), 0, sizeof(StubDScript));
        std::strcpy(d_->szAddress, "192.0.2.7");
        d_->bAccessOk = d_->bBdcLib = d_->bMib2Ok = d_->bMib2Done = TRUE;
        d_->bUsbStatus = d_->bUsbSupported = d_->bUsbOptionsOk = d_->bUsbTraysOk = TRUE;
        // The stub is given the address of d_, which therefore has to stay alive until TearDown
        // passes null.
        setD_(d_.get());
        savedDDProc_ = g_DDProc.hLib;
        g_DDProc.hLib = stubD_;

        securitytest::AddOptionRows(machines_, {"M1", "M2"});
        securitytest::AddOptionRows(auths_, {"DevUserAuthentic_Dis", "DevUserAuthentic_Engin",
                                             "DevUserAuthentic_GeneralSV", "DevUserAuthentic_InterSV"});
        securitytest::AddOptionRows(tracks_, {"DevAccountTrack_Dis", "DevAccountTrack_Ena"});
        // Three of the four entries are filled below; the zeroed one remains after them.
        std::memset(defs_, 0, sizeof defs_);
        securitytest::SetOptionDef(defs_[kRowMachine], "OpMachine", machines_.data());
        securitytest::SetOptionDef(defs_[kRowAuth], "DevUserAuthentication", auths_.data());
        securitytest::SetOptionDef(defs_[kRowTrack], "DevAccountTrack", tracks_.data());
        savedDefs_ = g_pDeviceOptionDef;
        g_pDeviceOptionDef = defs_;
        std::memset(items_, 0, sizeof items_);
        std::strcpy(items_[0].key, "TRLSVersion");
        std::strcpy(items_[0].text, "VERSION_5_0");
        std::memset(rows_, 0, sizeof rows_);
        std::strcpy(rows_[0].name, "M1");
        // M1 gets both items, the first being TRLSVersion. M2's single item starts at items_ + 1,
        // which is still zeroed, so M2 has no version entry; that is what sets the two machines
        // apart.
        rows_[0].cItems = 2, rows_[0].pItems = items_;
        std::strcpy(rows_[1].name, "M2");
        rows_[1].cItems = 1, rows_[1].pItems = items_ + 1;
        std::memset(&model_, 0, sizeof model_);
        model_.nMachineInfoRows = 2;
        model_.pMachineInfo = rows_;
        model_.bUserAuthenticationSetting = model_.bAccountTrackSetting = 1;
        savedModel_ = pUiDeviceModel;
        pUiDeviceModel = &model_;
        savedLists_ = g_pMediaTypeLists;
        g_pMediaTypeLists = &lists_;

        blk_ = std::make_unique<OEMDEV>();
        std::memset(blk_.get(), 0, sizeof(OEMDEV));
        dev_ = std::make_unique<DevOption>();
        std::memset(dev_.get(), 0, sizeof(DevOption));
        dev_->nAutoAcquisition = 1;
        // Matches the three option rows, whose indexes select() fills in next.
        dev_->dwDeviceOptionCount = 3;
        select(kM1, kAuthEngin, kTrackDis);
        com_ = TRLSCom_Create();
    }
    void TearDown() override
    {
        // The object goes first, while the library is still loaded.
        TRLSCom_Delete(com_);
        FreeMsgTables();
        g_pMediaTypeLists = savedLists_;
        pUiDeviceModel = savedModel_;
        g_pDeviceOptionDef = savedDefs_;
        g_DDProc.hLib = savedDDProc_;
        // TearDown also runs after a SetUp that stopped at a failed ASSERT, so both the function
        // and the library may still be null. The script is withdrawn before the library is freed.
        if (setD_)
            setD_(nullptr);
        if (stubD_)
            FreeLibrary(stubD_);
        UnloadTRLSLibrary();
        PlatResetMessageBoxes();
        ResetUIEncryptionSetting();
        UserPrinterTest::TearDown();
    }

    void select(Machine m, Auth a, Track t)
    {
        dev_->dwDeviceOptionIndex[kRowMachine] = m;
        dev_->dwDeviceOptionIndex[kRowAuth] = a;
        dev_->dwDeviceOptionIndex[kRowTrack] = t;
    }
    void script(const std::string& text)
    {
        // Clearing the log with each new script means logged() reports only what happened since
        // the latest call.
        setScript_(text.c_str());
        clearLog_();
    }
    std::string log() const { return log_(); }
    bool logged(const std::string& part) const { return log().find(part) != std::string::npos; }

    // The job's credentials as the authentication dialog stores them.
    void credentials(BYTE userType, const char16_t* user, const char* password, const char16_t* dept,
                     const char* deptPassword, SHORT server = 0)
    {
        blk_->nUserAuthKind = userType;
        std::memset(blk_->szAuthUserName, 0, sizeof blk_->szAuthUserName);
        std::memcpy(blk_->szAuthUserName, user, std::char_traits<char16_t>::length(user) * 2);
        BYTE* b = reinterpret_cast<BYTE*>(blk_.get());
        // The department name has 26 bytes at 17668: 12 UTF-16 units and a terminator. It ends at
        // 17694, where the department password begins, so a longer name would run into that field.
        std::memset(b + 17668, 0, 26);
        std::memcpy(b + 17668, dept, std::char_traits<char16_t>::length(dept) * 2);
        // The 81 cipher bytes end at 17664, and their length sits at the next even offset, 17666.
        // For the department password, 73 bytes from 17694 end at 17766 and the length is at
        // 17768.
        cipher(password, b + 17584, 81, b + 17666);
        cipher(deptPassword, b + 17694, 73, b + 17768);
        std::memcpy(b + 8302, &server, 2);
    }
    // Encrypts in place and stores the resulting length as a SHORT. Empty text is not encrypted:
    // the field stays zeroed and the length is 0. The text must fit in cb bytes before encryption,
    // and a failed ASSERT leaves the length unwritten.
    void cipher(const char* text, BYTE* field, DWORD cb, BYTE* lenAt)
    {
        std::memset(field, 0, cb);
        std::memcpy(field, text, std::strlen(text));
        SHORT len = text[0] ? SHORT(EncryptUIString(h_, reinterpret_cast<char*>(field), cb)) : 0;
        ASSERT_TRUE(!text[0] || len > 0);
        std::memcpy(lenAt, &len, 2);
    }
    // The driver's web-service password as the Configure page stores it.
    void store_driver_password(const char* text)
    {
        // The record is 73 cipher bytes, one padding byte and the two-byte length at 74, which
        // makes 76.
        BYTE rec[76] = {};
        cipher(text, rec, 73, rec + 74);
        ASSERT_EQ(SetPrinterDataW(h_, u"TrellisDrvUserPass", REG_BINARY, rec, sizeof rec), DWORD(ERROR_SUCCESS));
    }
    // Message texts: each message n reads "M<n>".
    void load_messages(std::initializer_list<int> numbers)
    {
        ASSERT_TRUE(AllocMsgTables());
        std::string src = "format sectioned\nsection MessageStr entries\n";
        // For number 7 this adds the line M7 text="M7", so a test can recognise a message by its
        // number.
        for (int n : numbers)
            src += "  M" + std::to_string(n) + " text=\"M" + std::to_string(n) + "\"\n";
        wrxtest::TempFile file(wrxtest::compile(src));
        auto f = wrxtest::open(file.path());
        ASSERT_TRUE(f);
        // The one compiled file is offered to each table under that table's own section name,
        // though the source defines entries only for MessageStr.
        for (int i = 0; i < MSGTBL_COUNT; ++i)
            LoadMsgTable(f.get(), kMsgTableSections[i], g_MsgTables.ahTable[i]);
    }
    // Caption and text of each box shown, "caption/text".
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> out;
        for (DWORD i = 0; i < PlatGetMessageBoxCount(); ++i) {
            // Both buffers start zeroed and hold 64 units; the loops below stop at the first zero
            // and keep one char per unit, so expected strings should be short ASCII.
            WCHAR c[64] = {}, t[64] = {};
            PlatMessageBoxRecord r{};
            PlatGetMessageBox(i, &r, c, 64, t, 64);
            std::string s;
            for (const WCHAR* p = c; *p; ++p) s += char(*p);
            s += "/";
            for (const WCHAR* p = t; *p; ++p) s += char(*p);
            out.push_back(s);
        }
        return out;
    }
    // The printer on a USB port the device list knows, with the given queue attributes.
    void plug_usb_device(DWORD attributes = PRINTER_ATTRIBUTE_ENABLE_BIDI)
    {
        // An empty address takes away the network route that SetUp scripted, and the registry key
        // below ties the printer's port to a USB device.
        std::strcpy(d_->szAddress, "");
        HKEY h;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                                  u"SYSTEM\\CurrentControlSet\\Enum\\USBPRINT\\Model\\7&1\\Device Parameters", 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        // The size is in bytes and includes the terminator: a six-character port name gives (6 +
        // 1) * 2 = 14.
        RegSetValueExW(h, u"PortName", 0, REG_SZ, reinterpret_cast<const BYTE*>(port_.c_str()),
                       DWORD((port_.size() + 1) * 2));
        RegCloseKey(h);
        set_attributes(attributes);
    }
    void set_attributes(DWORD attributes)
    {
        // Opens a handle of its own, because changing the queue needs full access.
        PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE hp;
        ASSERT_TRUE(OpenPrinterW(kPrinter, &hp, &d));
        DWORD cb = 0;
        // The first call has no buffer and only reports the size needed. The whole record is then
        // read, one field changed and the rest written back as it was; its strings lie in buf,
        // which must live until SetPrinterW returns.
        GetPrinterW(hp, 2, nullptr, 0, &cb);
        std::vector<BYTE> buf(cb);
        ASSERT_TRUE(GetPrinterW(hp, 2, buf.data(), cb, &cb));
        reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->Attributes = attributes;
        ASSERT_TRUE(SetPrinterW(hp, 2, buf.data(), 0));
        ClosePrinter(hp);
    }
    std::string stored_mac()
    {
        char mac[USER_MAC_TEXT_BYTES] = {};
        // "(none)" marks that no address was obtained, which keeps it apart from an empty stored
        // text.
        return GetUserMacAddress(h_, nullptr, mac) ? mac : "(none)";
    }

    void (*setScript_)(const char*) = nullptr;
    const char* (*log_)() = nullptr;
    void (*clearLog_)() = nullptr;
    HMODULE stubD_ = nullptr;
    PFN_StubVarnelD_SetScript setD_ = nullptr;
    // Tests change the answers through this object after SetUp, as plug_usb_device does with the
    // address.
    std::unique_ptr<StubDScript> d_;
    HMODULE savedDDProc_ = nullptr;
    std::vector<PlainOptionItem> machines_, auths_, tracks_;
    DeviceOptionDef defs_[4];
    DeviceOptionDef* savedDefs_ = nullptr;
    MachineInfoItem items_[2];
    MachineInfoRow rows_[2];
    UiDeviceModel model_;
    UiDeviceModel* savedModel_ = nullptr;
    MediaTypeLists lists_{};
    MediaTypeLists* savedLists_ = nullptr;
    std::unique_ptr<OEMDEV> blk_;
    std::unique_ptr<DevOption> dev_;
    TRLSCom* com_ = nullptr;
};

}  // namespace devicequery
