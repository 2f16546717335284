// VARNEL_C's document events against the recording renderer (which answers the private escapes) and the
// VARNEL_U stand-in (which answers the print-time exports from a script): the escapes of each event, the job
// identifier and date, the authentication cases, the cancel path and the hand-over of the user's values.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/auth_messages.h"
#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "duicore/core_model.h"
#include "duicore/docevent/document_event.h"
#include "duicore/docevent/job_identifier.h"
#include "duicore/docevent/private_escape.h"
#include "duicore/docevent/user_handover.h"
#include "duicore/tabpaper/tab_texts.h"
#include "duicore/ui_library.h"
#include "duicore/watermark/watermark_refresh.h"
#include "plat/printdc.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

namespace {

const std::string kBin = VARNEL_BIN_DIR;

// Widens byte by byte, one UTF-16 unit for each char, with no decoding. That is right for ASCII
// text, such as the paths and port names built here. A multi-byte UTF-8 character would come out
// as several wrong units.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The lines of a log that are private escapes or calls into the stand-ins (the DDI calls left out).
std::string trace(const std::string& log) {
    // rfind with position 0 is a starts-with test. "DrvEscape 0x10001 ..." passes the first half,
    // "CheckFormFile -> 1" passes the second because it does not begin with Drv, and any other Drv
    // line fails both and is dropped. Each kept line gets its newline back, so the expected
    // strings must end in one.
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("DrvEscape 0x", 0) == 0 || line.rfind("Drv", 0) != 0) out += line + "\n";
    return out;
}

// Bases of two blocks inside the job record. The numbers added to them in the cases are offsets
// within the block, so a byte written at kOem + 12726 lands 12726 bytes past the start of the
// first block, not of the record.
constexpr DWORD kOem = kRecordOemDevAt, kDo = kRecordDevOptionAt;

class DocEventTest : public testsupport::StateTest {
protected:
    // The lock is a global shared by the cases, so it is initialised once for the suite and
    // deleted once after the last case. Doing this in SetUp would initialise it again for each
    // test.
    static void SetUpTestSuite() { InitializeCriticalSection(&DeviceQueryLock); }
    static void TearDownTestSuite() { DeleteCriticalSection(&DeviceQueryLock); }

    void SetUp() override {
        const std::string dir = state_.dir();
        log_ = dir + "/calls.log";
        script_ = dir + "/ui.script";
        record_ = dir + "/record.bin";
        setenv("REC_DRV_LOG", log_.c_str(), 1);
        setenv("UI_STUB_LOG", log_.c_str(), 1);
        setenv("UI_STUB_SCRIPT", script_.c_str(), 1);
        setenv("REC_DRV_RECORD", record_.c_str(), 1);
        // The setters below write into this buffer at fixed offsets without growing it or checking
        // the range, so it must have its full size before the first one is called. All zeros is
        // the baseline: a case sets just the fields it is about.
        record.assign(kJobRecordSize, 0);
        SetUserKeyVendorWord(nullptr);
        ui_ = LoadLibraryW(wide(kBin + "/../uistub/VARNEL_U.DLL").c_str());
        ASSERT_TRUE(ui_) << GetLastError();
        SetCoreModule(ui_);
        BindUiExports();
        ASSERT_EQ(LoadCoreDeviceModelFromPath(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_D.WRX").c_str()), 1);
        // A plain model unless a case says otherwise: no authentication, no boxes, no remote adjustments.
        g_pCoreDeviceModel->UserAuthentication = 0;
        g_pCoreDeviceModel->AccountTrackSetting = 0;
        g_pCoreDeviceModel->InterimAuthenticSetting = 0;
        g_pCoreDeviceModel->BoxSave = 0;
        g_pCoreDeviceModel->PopupUserSettingDlg = 0;
        const std::u16string drv = wide(kBin + "/../recdrv");
        const std::u16string port = wide("file:" + dir + "/out.prn");
        ASSERT_TRUE(testsupport::InstallVarnelQueue(u"Docs", u"Varnel PCL XL", drv.c_str(), port.c_str()))
            << GetLastError();
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Docs"), &printer_, nullptr));
        // 12:05:09.250 UTC on 3 November; one adapter.
        PlatSetSystemFact(PLATFACT_CLOCK, u"2025-11-03 12:05:09.250");
        // Address and clock together give the identifier expected in the traces. The six address
        // bytes become 001B2C3D4E5F. The time becomes 0B030C050900FA: month 11 is 0B, day 3 is 03,
        // then 0C, 05 and 09 for 12:05:09, and 250 milliseconds is 00FA.
        const PLAT_NETBIOS_ADAPTER a{3, {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}, FALSE, FALSE};
        PlatSetNetbiosAdapters(&a, 1);
        PlatResetMessageBoxes();
    }
    void TearDown() override {
        if (dc_) DeleteDC(dc_);
        if (printer_) ClosePrinter(printer_);
        PlatSetNetbiosAdapters(nullptr, 0);
        PlatResetSystemFacts();
        FreeCoreDeviceModel();
        FreeUiProcLibrary();
        SetCoreModule(nullptr);
        if (ui_) FreeLibrary(ui_);
        SetUserKeyVendorWord(nullptr);
        // The environment belongs to the process, not to the case. Left in place, a refused escape
        // or an old script path would reach the next test.
        for (const char* v : {"REC_DRV_LOG", "UI_STUB_LOG", "UI_STUB_SCRIPT", "REC_DRV_RECORD", "REC_DRV_ESCAPE_FAIL"})
            unsetenv(v);
    }

    // Replaces the earlier script completely, so each call has to name every answer the case
    // needs, including the company name. The temporary stream closes at the end of the statement,
    // which puts the text on disk before the next event runs.
    void Script(const std::string& text) { std::ofstream(script_) << text; }
    // Copies the bytes because a field may lie at an odd offset, where writing through a WORD
    // pointer would be misaligned. The tab case, for instance, writes a word 825 bytes into its
    // sub-block.
    void Word(DWORD at, WORD v) { std::memcpy(record.data() + at, &v, 2); }
    void Byte(DWORD at, BYTE v) { record[at] = v; }
    // The record's DevOption on the named value of a device option.
    void DeviceValue(const char* option, const char* value) {
        // The option table ends at a row with an empty key. Within a matching row the values are
        // variable-sized records: the name starts at byte 4, cbRow gives the step to the next one,
        // and an empty name ends the list. The four bytes at 36 are copied into the option's slot,
        // so an option with nIndex 3 is written 12 bytes past kDevOptionChoiceAt.
        for (devmodel::DeviceOptionDef* r = g_pCoreDeviceOptions->pRows; r->szKey[0]; ++r) {
            if (std::string(r->szKey) != option) continue;
            for (const BYTE* v = reinterpret_cast<const BYTE*>(r->pValues); v && v[4];
                 v += reinterpret_cast<const devmodel::OptionItemA*>(v)->cbRow)
                if (std::string(reinterpret_cast<const char*>(v + 4)) == value) {
                    std::memcpy(record.data() + kDo + devmodel::kDevOptionChoiceAt + 4 * r->nIndex, v + 36, 4);
                    return;
                }
        }
        // An unknown option or value fails the test but does not stop it. The record stays as it
        // was, so later mismatches in the same case may just follow from this one.
        ADD_FAILURE() << option << " has no value " << value;
    }
    // Binary mode keeps the record byte for byte. Changes made to the buffer reach the renderer
    // only through this file, so a case that edits the buffer must call this or Dc() before its
    // next event.
    void WriteRecord() { std::ofstream(record_, std::ios::binary).write(reinterpret_cast<const char*>(record.data()), record.size()); }
    // A printer DC whose renderer answers with `record`; the log emptied.
    HDC Dc() {
        // The record is rewritten at each call, but the DC is created once and then kept, together
        // with whatever state its renderer holds. A case that needs a fresh renderer has to delete
        // dc_ and set it to null first. The log is removed last so that the calls made while
        // creating the DC do not show up in a trace.
        WriteRecord();
        if (!dc_) dc_ = CreateDCW(nullptr, u"Docs", nullptr, nullptr);
        std::remove(log_.c_str());
        return dc_;
    }
    // Sends one event and returns what it alone caused, since the log is removed first. It also
    // requires DOCUMENTEVENT_SUCCESS each time: a cancelled dialog, a refused escape or an unknown
    // event must not show up as a failed call. It uses dc_ as it stands, so Dc() has to come
    // before it.
    std::string Event(int ev, ULONG cbIn = 0, PVOID pvIn = nullptr) {
        std::remove(log_.c_str());
        EXPECT_EQ(DrvDocumentEvent(printer_, dc_, ev, cbIn, pvIn, 0, nullptr), DOCUMENTEVENT_SUCCESS);
        return trace(testsupport::read_whole_file(log_));
    }
    std::string Log() { return testsupport::read_whole_file(log_); }
    // The caller owns the returned key and must close it. A failure to open is reported through
    // EXPECT, after which the handle may still be null.
    HKEY JobKey() {
        HKEY h = nullptr;
        EXPECT_TRUE(OpenJobUserRegKey(printer_, &h));
        return h;
    }
    // 0xFFFFFFFF is the answer for a value that is absent or not four bytes long, and several
    // cases rely on it to show that a value has been removed. A stored 0xFFFFFFFF could not be
    // told apart from that.
    DWORD Dword(LPCWSTR name) {
        HKEY h = JobKey();
        DWORD v = 0xFFFFFFFF;
        ReadExactValue(h, name, &v, 4);
        RegCloseKey(h);
        return v;
    }

    // The answer the renderer gives to escape 0x10001, edited in memory and published by
    // WriteRecord. GoogleTest makes a new fixture object for each test, so nothing set here
    // carries over between tests.
    std::vector<BYTE> record;
    HANDLE printer_ = nullptr;
    HDC dc_ = nullptr;
    HMODULE ui_ = nullptr;
    std::string log_, script_, record_;
};

// The full STARTDOC sequence for the plain model and an all-zero record. The in= sizes count the
// terminating zero: 26 identifier characters give 27, eight date digits give 9. TRLSCom_Create and
// TRLSCom_Delete enclose the steps from the user settings to the pop-ups, while the hand-over
// comes after the release.
const char kStartDoc[] =
    "DrvEscape 0x10001 in=0 out=67824 -> 1\n"                                   // form check
    "CheckFormFile -> 1\n"
    "DrvEscape 0x10001 in=0 out=67824 -> 1\n"                                   // form-creation test
    "DrvEscape 0x30007 in=27 out=0 -> 1 text=001B2C3D4E5F0B030C050900FA\n"
    "BdcSetNotifyPrint 001B2C3D4E5F0B030C050900FA Docs\n"
    "DrvEscape 0x30011 in=9 out=0 -> 1 text=20251103\n"
    "TRLSCom_Create\n"
    "DrvEscape 0x10001 in=0 out=67824 -> 1\n"                                   // user-setting record
    "DrvEscape 0x2000f in=2248 out=0 -> 1\n"
    "DrvEscape 0x10001 in=0 out=67824 -> 1\n"                                   // authentication
    "Bidi_PrintStart_GetAuthCapability  -> 0\n"
    "Bidi_PrintStart_GetEncryptionKey -> 1\n"
    "DrvEscape 0x40004 in=19672 out=0 -> 1\n"
    "DrvEscape 0x40020 in=15828 out=0 -> 1\n"
    "DrvEscape 0x10001 in=0 out=67824 -> 1\n"                                   // envelope check
    "CheckEnvelopeFusingUnitDepend 0 -> 1\n"
    "DrvEscape 0x10001 in=0 out=67824 -> 1\n"                                   // box folder pop-up
    "DrvEscape 0x10001 in=0 out=67824 -> 1\n"                                   // secure-print pop-up
    "TRLSCom_Delete\n"
    "DrvEscape 0x10001 in=0 out=67824 -> 1\n"                                   // hand-over
    "DrvEscape 0x40012 in=0 out=4 -> 1\n"
    "DrvEscape 0x10001 in=0 out=67824 -> 1\n";                                 // per-page list: none chosen

// Compares complete traces, so an extra, missing or reordered escape fails. Adding a step to an
// event means changing the strings here as well.
TEST_F(DocEventTest, EachEventSendsItsEscapes) {
    Script("GetCompanyName 1 Halvane\n");
    Dc();
    struct Case {
        const char* name;
        int event;
        const char* trace;
    } cases[] = {
        {"STARTDOC", DOCUMENTEVENT_STARTDOC, kStartDoc},
        {"STARTPAGE, first page", DOCUMENTEVENT_STARTPAGE,
         "DrvEscape 0x10001 in=0 out=67824 -> 1\n"
         "DrvEscape 0x10001 in=0 out=67824 -> 1\n"
         "DrvEscape 0x20015 in=903 out=0 -> 1\n"
         "DrvEscape 0x40005 in=4472 out=0 -> 1\n"
         "DrvEscape 0x2000f in=2248 out=0 -> 1\n"
         "DrvEscape 0x30007 in=27 out=0 -> 1 text=001B2C3D4E5F0B030C050900FA\n"
         "DrvEscape 0x30019 in=4 out=0 -> 1\n"
         "DrvEscape 0x20010 in=0 out=4 -> 1\n"      // no list held: it is sent again (none chosen)
         "DrvEscape 0x10001 in=0 out=67824 -> 1\n"
         "DrvEscape 0x10001 in=0 out=67824 -> 1\n"},  // form-creation test
        {"DELETEDC", DOCUMENTEVENT_DELETEDC, "DrvEscape 0x2000e in=0 out=0 -> 1\n"},
        {"the low 16 bits count", 0x10000 | DOCUMENTEVENT_DELETEDC, "DrvEscape 0x2000e in=0 out=0 -> 1\n"},
    };
    // The order of the table matters because the cases share one DC and one registry key: STARTDOC
    // saves the values that the STARTPAGE after it sends to the renderer. The last case sets a bit
    // above the low 16 and must behave exactly like plain DELETEDC.
    for (const Case& c : cases) EXPECT_EQ(Event(c.event), c.trace) << c.name;
    // A later page only reads the record: the hand-over went with the first.
    DOCINFOW di{int(sizeof(DOCINFOW)), u"Doc", nullptr, nullptr, 0};
    // A real page is started and ended, so the STARTPAGE event that follows stands for a later
    // page. The trace it is compared with has none of the hand-over escapes seen in the table,
    // such as 0x20015 or 0x2000f.
    ASSERT_GT(StartDocW(dc_, &di), 0);
    ASSERT_EQ(StartPage(dc_), 1);
    ASSERT_EQ(EndPage(dc_), 1);
    EXPECT_EQ(Event(DOCUMENTEVENT_STARTPAGE), "DrvEscape 0x10001 in=0 out=67824 -> 1\nDrvEscape 0x20010 in=0 out=4 -> 1\n"
                                              "DrvEscape 0x10001 in=0 out=67824 -> 1\nDrvEscape 0x10001 in=0 out=67824 -> 1\n");
    // STARTDOCPOST of a job that goes on asks the cancel flag twice, then whether it needs a file name and
    // whether it makes a form.
    DWORD id = 1;
    EXPECT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, 4, &id),
              "DrvEscape 0x40003 in=0 out=4 -> 1\nDrvEscape 0x40012 in=0 out=4 -> 1\n"
              "DrvEscape 0x10001 in=0 out=67824 -> 1\nDrvEscape 0x10001 in=0 out=67824 -> 1\n");
    EXPECT_EQ(EndDoc(dc_), 1);
}

TEST_F(DocEventTest, UnhandledEventsSendNothing) {
    Dc();
    for (int ev : {DOCUMENTEVENT_CREATEDCPRE, DOCUMENTEVENT_CREATEDCPOST, DOCUMENTEVENT_RESETDCPRE, DOCUMENTEVENT_ABORTDOC,
                   DOCUMENTEVENT_ESCAPE, DOCUMENTEVENT_ENDDOCPOST, DOCUMENTEVENT_QUERYFILTER, DOCUMENTEVENT_LAST, 0, -1})
        EXPECT_EQ(Event(ev), "") << ev;
}

TEST_F(DocEventTest, WithoutRecordStartDocSendsIdAndDateAndStopsAtEnvelopeCheck) {
    // With "none" the renderer answers the record query with 0. The steps that depend on the
    // record are passed over one by one, yet the identifier and the date still go out, and the
    // object made by TRLSCom_Create is still deleted.
    setenv("REC_DRV_RECORD", "none", 1);
    Script("GetCompanyName 1 Halvane\n");
    Dc();
    EXPECT_EQ(Event(DOCUMENTEVENT_STARTDOC),
              "DrvEscape 0x10001 in=0 out=67824 -> 0\n"
              "DrvEscape 0x10001 in=0 out=67824 -> 0\n"
              "DrvEscape 0x30007 in=27 out=0 -> 1 text=001B2C3D4E5F0B030C050900FA\n"
              "BdcSetNotifyPrint 001B2C3D4E5F0B030C050900FA Docs\n"
              "DrvEscape 0x30011 in=9 out=0 -> 1 text=20251103\n"
              "TRLSCom_Create\n"
              "DrvEscape 0x10001 in=0 out=67824 -> 0\n"
              "DrvEscape 0x10001 in=0 out=67824 -> 0\n"
              "DrvEscape 0x10001 in=0 out=67824 -> 0\n"
              "TRLSCom_Delete\n");
    // A missing record is not reported to the user: the event ends quietly without a message box.
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
}

// Follows one cancel through both events. At STARTDOC the dialog's answer 2 leads to escape
// 0x40002, and at STARTDOCPOST the core asks the renderer for that mark and cancels the spooler's
// job. The mark lives in the renderer, so both events must use the same DC.
TEST_F(DocEventTest, AuthenticationCancelMarksTheJobAndCancelsItAtStartDocPost) {
    g_pCoreDeviceModel->UserAuthentication = 1;
    DeviceValue("DevUserAuthentication", "DevUserAuthentic_On");
    Word(kDo + kDoPopupAuthenticDlg, 1);
    Script("GetCompanyName 1 Halvane\nPopup_UserAuthenticDlg 2\n");
    HDC dc = Dc();
    const std::string start = Event(DOCUMENTEVENT_STARTDOC);
    // The order is part of the check: dialog answer, escape 0x40020, the cancel mark, then the
    // release of the object. Nothing may stand between them, which shows that the later STARTDOC
    // steps are left out after a cancel.
    EXPECT_NE(start.find("Popup_UserAuthenticDlg -> 2\nDrvEscape 0x40020 in=15828 out=0 -> 1\nDrvEscape 0x40002 in=0 out=0 -> 1\nTRLSCom_Delete\n"),
              std::string::npos) << start;
    EXPECT_EQ(start.find("CheckEnvelope"), std::string::npos);
    EXPECT_EQ(start.find("Popup_UserSetting"), std::string::npos);
    // The hand-over is saved all the same, without the user settings.
    EXPECT_EQ(Dword(u"UserAuthSet"), 1u);
    EXPECT_EQ(Dword(u"UserSettingSet"), 0u);
    DOCINFOW di{int(sizeof(DOCINFOW)), u"Doc", nullptr, nullptr, 0};
    // A real job is needed here, because the cancel works on the identifier the spooler has given
    // out. The event receives that number as a four-byte block.
    const int job = StartDocW(dc, &di);
    ASSERT_GT(job, 0);
    DWORD id = DWORD(job);
    // A short identifier block cancels nothing; the whole one cancels the spooler's job.
    EXPECT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, 2, &id),
              "DrvEscape 0x40003 in=0 out=4 -> 1\nDrvEscape 0x40012 in=0 out=4 -> 1\nDrvEscape 0x10001 in=0 out=67824 -> 1\n");
    DWORD cb = 0;
    // The first call passes no buffer and only learns the size needed; the second fills a buffer
    // of that size. The job must still be there and not marked for deletion after the short block.
    GetJobW(printer_, id, 1, nullptr, 0, &cb);
    ASSERT_GT(cb, 0u);
    std::vector<BYTE> info(cb);
    ASSERT_TRUE(GetJobW(printer_, id, 1, info.data(), cb, &cb));
    EXPECT_FALSE(reinterpret_cast<JOB_INFO_1W*>(info.data())->Status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED));
    Event(DOCUMENTEVENT_STARTDOCPOST, 4, &id);
    // Cleared so that the earlier size cannot remain if the spooler no longer knows the job. Two
    // outcomes are accepted after the cancel: the job is already gone, or it is still listed with
    // a deleting or deleted status.
    cb = 0;
    GetJobW(printer_, id, 1, nullptr, 0, &cb);
    if (cb) {
        info.resize(cb);
        if (GetJobW(printer_, id, 1, info.data(), cb, &cb)) {
            EXPECT_TRUE(reinterpret_cast<JOB_INFO_1W*>(info.data())->Status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED));
        }
    }
}

// Authentication is on and its dialog is requested, so a pop-up would be due if the form byte were
// not set. The form-creation job has to win over both settings and must also leave out the
// envelope check.
TEST_F(DocEventTest, FormCreationJobShowsNoPopup) {
    g_pCoreDeviceModel->UserAuthentication = 1;
    g_pCoreDeviceModel->Overlay_DlgType = 2;
    Word(kDo + kDoPopupAuthenticDlg, 1);
    Byte(kOem + 12726, 1);   // Ovl_Host_Create
    Script("GetCompanyName 1 Halvane\n");
    Dc();
    const std::string start = Event(DOCUMENTEVENT_STARTDOC);
    EXPECT_EQ(start.find("Popup_"), std::string::npos) << start;
    EXPECT_EQ(start.find("CheckEnvelope"), std::string::npos) << start;
}

// The identifier is 12 characters for the address and 14 for the time. In the first case the
// adapters are numbered 7, 2 and 5: number 2 is tried first but does not answer, number 5 does, so
// the prefix is 102030405060 and number 7 is not used.
TEST_F(DocEventTest, JobIdentifierParts) {
    Dc();
    struct Case {
        const char* name;
        std::vector<PLAT_NETBIOS_ADAPTER> adapters;
        bool netapiLoaded;
        const char* prefix;   // null: the ACDE48 fallback
    } cases[] = {
        {"first adapter that answers, numbers sorted", {{7, {1, 2, 3, 4, 5, 6}, FALSE, FALSE}, {2, {0xA, 0xB, 0xC, 0xD, 0xE, 0xF}, FALSE, TRUE},
                                                       {5, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}, FALSE, FALSE}}, false, "102030405060"},
        {"no adapter", {}, false, nullptr},
        {"a reset that fails ends the search", {{0, {1, 2, 3, 4, 5, 6}, TRUE, FALSE}}, false, nullptr},
        {"netapi32 already loaded", {{0, {1, 2, 3, 4, 5, 6}, FALSE, FALSE}}, true, nullptr},
    };
    for (const Case& c : cases) {
        // An empty vector may return a null data pointer, and null is what TearDown passes to
        // clear the list. A dummy entry with a count of 0 keeps the argument valid while still
        // describing a machine without adapters.
        const PLAT_NETBIOS_ADAPTER none{};
        PlatSetNetbiosAdapters(c.adapters.empty() ? &none : c.adapters.data(), DWORD(c.adapters.size()));
        // Holding the library before the call is what the last case is about: the adapter is in
        // order, yet the identifier must take the fallback prefix. The handle is released right
        // after the call so that it cannot affect the check at the end.
        HMODULE held = c.netapiLoaded ? LoadLibraryW(u"netapi32.dll") : nullptr;
        // Cleared so that an identifier left by the previous case cannot pass for this one's
        // result.
        std::memset(CurrentJobId, 0, sizeof CurrentJobId);
        EXPECT_EQ(MakeJobIdentifier(printer_, dc_), 1);
        if (held) FreeLibrary(held);
        const std::string id = CurrentJobId;
        // Asserted and not merely expected, because the substr calls below throw when the string
        // is shorter than their start position. The part from character 12 on is the same in each
        // case, since the clock is fixed.
        ASSERT_EQ(id.size(), 26u) << c.name;
        EXPECT_EQ(id.substr(12), "0B030C050900FA") << c.name;
        if (c.prefix) {
            EXPECT_EQ(id.substr(0, 12), c.prefix) << c.name;
        } else {
            EXPECT_EQ(id.substr(0, 6), "ACDE48") << c.name;
            // In the fallback, the six digits after ACDE48 vary, so just their range is checked:
            // read as hexadecimal they may not exceed 7FFF, which leaves the first two of them 0.
            EXPECT_LE(std::stoul(id.substr(6, 6), nullptr, 16), 0x7FFFul) << c.name;
        }
        EXPECT_EQ(CurrentJobId[26], 0) << c.name;
    }
    // The library the identifier loads is let go again: the next job asks the adapters.
    EXPECT_EQ(GetModuleHandleW(u"netapi32.dll"), nullptr);
}

TEST_F(DocEventTest, JobDateIsEightDigitsAndAZero) {
    PlatSetSystemFact(PLATFACT_CLOCK, u"2024-03-09 10:00:00");
    Dc();
    // Called directly and not through an event, so the trace is read from the log with Log(). This
    // works because Dc() has just emptied that log. Month 3 and day 9 show that the parts are
    // padded to two digits.
    SendJobDate(printer_, dc_);
    EXPECT_EQ(trace(Log()), "DrvEscape 0x30011 in=9 out=0 -> 1 text=20240309\n");
}

// The device options of the authentication cases: the address typed in the options.
void typed_address(std::vector<BYTE>& record, const char* text) {
    record[kDo + kDoDestCustomize] = 2;
    // Writes the low byte of each 16-bit character. The high bytes and the terminator come from
    // the zeros already in the record, so the record must be freshly cleared and the text must be
    // ASCII. An empty text leaves the address empty.
    for (size_t i = 0; text[i]; ++i) record[kDo + kDoCustomAddress + 2 * i] = BYTE(text[i]);
}

// Each case sets whether the dialog is shown and whether verification is asked, then compares the
// calls that result. Several script lines for one export are used up in order: in the last case
// the first verification gives 5, the user answers Yes, the dialog returns, and the second
// verification gives 0.
TEST_F(DocEventTest, AuthenticationEdgeCases) {
    g_pCoreDeviceModel->UserAuthentication = 1;
    struct Case {
        const char* name;
        WORD popup, verify;
        const char* address;
        const char* script;
        const char* expect;   // the stand-in's calls, in order
        int boxes;
        bool cancelled;
    } cases[] = {
        {"an empty address turns verification off", 1, 1, "", "",
         "Bidi_PrintStart_GetAuthCapability  -> 0\nPopup_UserAuthenticDlg -> 1\nBidi_PrintStart_GetEncryptionKey -> 1\n", 0, false},
        {"no dialog, a failed verification: one message and cancel", 0, 1, "192.0.2.7",
         "Bidi_PrintStart_VerifyAndEncryptKey 5 AuthIllegalPassword\n",
         "Bidi_PrintStart_GetAuthCapability  -> 0\nBidi_PrintStart_VerifyAndEncryptKey 192.0.2.7 middle=0 -> 5\n", 1, true},
        {"no dialog, accepted", 0, 1, "192.0.2.7", "",
         "Bidi_PrintStart_GetAuthCapability  -> 0\nBidi_PrintStart_VerifyAndEncryptKey 192.0.2.7 middle=0 -> 0\n", 0, false},
        {"dialog, failed then accepted after Yes", 1, 1, "192.0.2.7",
         "Bidi_PrintStart_VerifyAndEncryptKey 5 AuthIllegalPassword\nBidi_PrintStart_VerifyAndEncryptKey 0\n",
         "Bidi_PrintStart_GetAuthCapability  -> 0\nPopup_UserAuthenticDlg -> 1\n"
         "Bidi_PrintStart_VerifyAndEncryptKey 192.0.2.7 middle=0 -> 5\nPopup_UserAuthenticDlg -> 1\n"
         "Bidi_PrintStart_VerifyAndEncryptKey 192.0.2.7 middle=0 -> 0\n", 1, false},
    };
    for (const Case& c : cases) {
        // Starts from zeros again so that no characters of the previous case's address remain. The
        // options must be set after this line, as the assignment wipes them too.
        record.assign(kJobRecordSize, 0);
        DeviceValue("DevUserAuthentication", "DevUserAuthentic_On");
        Word(kDo + kDoPopupAuthenticDlg, c.popup);
        Word(kDo + kDoVerifyAuthentic, c.verify);
        typed_address(record, c.address);
        Script(std::string("GetCompanyName 1 Halvane\nCheckEnvelopeFusingUnitDepend 1\n") + c.script);
        PlatResetMessageBoxes();
        // IDYES is what leads back into the dialog after a failed verification. Where no dialog is
        // shown, the message offers no such choice, and the job is cancelled in spite of this
        // answer.
        PlatScriptMessageBoxAnswer(IDYES);
        Dc();
        const std::string start = Event(DOCUMENTEVENT_STARTDOC);
        std::string calls;
        std::istringstream in(start);
        // Keeps just the authentication calls, so these cases do not depend on the other STARTDOC
        // steps, whose order is checked in full elsewhere.
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Bidi_", 0) == 0 || line.rfind("Popup_UserAuth", 0) == 0) calls += line + "\n";
        EXPECT_EQ(calls, c.expect) << c.name;
        EXPECT_EQ(PlatGetMessageBoxCount(), DWORD(c.boxes)) << c.name;
        EXPECT_EQ(start.find("0x40002") != std::string::npos, c.cancelled) << c.name << "\n" << start;
        if (c.boxes) {
            WCHAR caption[64], text[512];
            PlatMessageBoxRecord r{};
            ASSERT_TRUE(PlatGetMessageBox(0, &r, caption, 64, text, 512));
            EXPECT_TRUE(r.uType & MB_ICONINFORMATION) << c.name;
            // The failure text, then the closing line: 442 without the dialog, 350 (Yes/No) in its loop.
            const std::u16string shown = text;
            // Building a string from a null pointer is undefined, so a message that cannot be
            // found becomes an empty text. The comparison then fails in the normal way and does
            // not crash.
            const auto text_of = [](const WCHAR* t) { return std::u16string(t ? t : u""); };
            const std::u16string expected =
                text_of(GetAuthErrorMsg(5, "AuthIllegalPassword")) + u"\n" + text_of(GetAuthMsgById(c.popup ? 350 : 442));
            EXPECT_EQ(shown, expected) << c.name;
            EXPECT_EQ(std::u16string(caption), text_of(GetAuthMsgById(8))) << c.name;
            EXPECT_EQ((r.uType & MB_YESNO) != 0, c.popup != 0) << c.name;
        }
    }
}

// STARTDOC compares the stored update count with the last one seen. With 8 against 7 the user type
// goes from 3 to 0 and 8 is stored as the last count. With 7 and 7 it stays 3, unless the stored
// authentication type was not yet 4, as in the third case.
TEST_F(DocEventTest, MiddleServerBookkeeping) {
    g_pCoreDeviceModel->UserAuthentication = 1;
    g_pCoreDeviceModel->InterimAuthenticSetting = 1;
    const LPCWSTR vendor = GetUserKeyVendorWord();
    // DevUserAuthentication on its second value, through the middle server.
    const LONG interSv = 1;
    LONG index = -1;
    // Finds the option's slot and renames its second value, so choice 1 in the record then means
    // the middle server. DeviceValue would not find that name in the loaded model, which is why
    // the choice is written by index.
    for (devmodel::DeviceOptionDef* r = g_pCoreDeviceOptions->pRows; r->szKey[0]; ++r) {
        if (std::string(r->szKey) != "DevUserAuthentication") continue;
        index = r->nIndex;
        // The sample's model lists the middle server only with its interim switch on, which it has off.
        std::strcpy(r->pValues[1].szKey, "DevUserAuthentic_InterSV");
    }
    ASSERT_GE(index, 0);
    // The same layout of one four-byte choice per option that DeviceValue writes to, here holding
    // 1 for the second value.
    std::memcpy(record.data() + kDo + 14976 + 4 * index, &interSv, 4);
    struct Case {
        const char* name;
        DWORD storedType, update, last;
        bool reset;
    } cases[] = {
        {"unchanged count keeps the choice", 4, 7, 7, false},
        {"changed count resets once and stores it", 4, 8, 7, true},
        {"a switch to the middle server resets", 2, 7, 7, true},
    };
    for (const Case& c : cases) {
        // All four values are stored again for each case because the event itself changes some of
        // them. Without this, a reset in one case would decide the next.
        ASSERT_TRUE(SetUserAuthType(printer_, vendor, c.storedType));
        ASSERT_TRUE(SetUserType(printer_, vendor, 3));
        ASSERT_TRUE(SetMiddleServerUpdateCount(printer_, vendor, c.update));
        ASSERT_TRUE(SetMiddleServerLastUpdateCount(printer_, vendor, c.last));
        Script("GetCompanyName 1 Halvane\n");
        Dc();
        Event(DOCUMENTEVENT_STARTDOC);
        HKEY auth = nullptr;
        ASSERT_TRUE(OpenUserAuthKey(printer_, &auth));
        // 99 is neither of the two expected results, so a value that cannot be read fails in both
        // kinds of case.
        DWORD userType = 99;
        ReadExactValue(auth, u"UserType", &userType, 4);
        RegCloseKey(auth);
        EXPECT_EQ(userType, c.reset ? 0u : 3u) << c.name;
        DWORD last = 0;
        GetMiddleServerLastUpdateCount(printer_, vendor, &last);
        EXPECT_EQ(last, c.reset ? c.update : c.last) << c.name;
    }
}

TEST_F(DocEventTest, MiddleServerCapabilityWritesAuthTypeBeforeTheDialog) {
    g_pCoreDeviceModel->UserAuthentication = 1;
    DeviceValue("DevUserAuthentication", "DevUserAuthentic_On");
    g_pCoreDeviceModel->InterimAuthenticSetting = 1;
    Word(kDo + kDoAutoAcquisition, 1);
    Word(kDo + kDoPopupAuthenticDlg, 1);
    // The dialog is answered with 2, a cancel. If the type is 4 afterwards, it was stored from the
    // capability answer and not as a result of the dialog being accepted.
    Script("GetCompanyName 1 Halvane\nBidi_PrintStart_GetAuthCapability 1 MiddleServer@192.0.2.7\nPopup_UserAuthenticDlg 2\n");
    Dc();
    Event(DOCUMENTEVENT_STARTDOC);
    BYTE type = 0;
    ASSERT_TRUE(GetUserAuthType(printer_, GetUserKeyVendorWord(), &type));
    EXPECT_EQ(type, 4);
}

// Changes the saved values between STARTDOC and the first page, then looks at which escapes the
// restore still sends. In the three cases, 0x20010 goes out at the end even when the restore was
// cut short.
TEST_F(DocEventTest, HandOverRestoreSkipsWhatCannotBeReadAndStopsAtAFailedEscape) {
    Script("GetCompanyName 1 Halvane\n");
    Dc();
    Event(DOCUMENTEVENT_STARTDOC);
    struct Case {
        const char* name;
        const char* refuse;
        std::vector<std::pair<const char16_t*, DWORD>> dwords;   // values rewritten before the restore
        bool shortUserAuth;
        const char* expect;
    } cases[] = {
        {"UserAuthSet 0 begins with the user settings", nullptr, {{u"UserAuthSet", 0}, {u"UserSettingSet", 1}}, false,
         "0x2000f 0x30007 0x30019 0x20010 "},
        {"a value of another size is skipped", nullptr, {{u"UserAuthSet", 1}, {u"UserSettingSet", 0}}, true,
         "0x40005 0x30007 0x30019 0x20010 "},
        {"a failed escape stops the restore", "0x40005", {{u"UserAuthSet", 1}, {u"UserSettingSet", 1}}, false,
         "0x20015 0x40005 0x20010 "},
    };
    for (const Case& c : cases) {
        // A restore takes the secrets out of the registry, so without saving them again the next
        // case would find nothing to send, whatever flags it sets.
        Event(DOCUMENTEVENT_STARTDOC);   // the values the last case's restore took, saved again
        HKEY h = JobKey();
        for (const auto& d : c.dwords) RegSetValueExW(h, d.first, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d.second), 4);
        if (c.shortUserAuth) {
            // The full value has 903 bytes, the size seen with escape 0x20015. At 902 bytes it is
            // not sent, but the next one, 0x40005, still is: a value that cannot be read is passed
            // over, while a refused escape ends the sequence.
            BYTE b[902] = {};
            RegSetValueExW(h, u"UserAuth", 0, REG_BINARY, b, sizeof b);
        }
        RegCloseKey(h);
        // Set after STARTDOC, because that event sends escapes of its own, and removed directly
        // after the page so that the next case saves its values undisturbed.
        if (c.refuse) setenv("REC_DRV_ESCAPE_FAIL", c.refuse, 1);
        const std::string t = Event(DOCUMENTEVENT_STARTPAGE);
        unsetenv("REC_DRV_ESCAPE_FAIL");
        std::string codes;
        std::istringstream in(t);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("DrvEscape 0x", 0) == 0 && line.rfind("DrvEscape 0x10001", 0) != 0) codes += line.substr(10, 7) + " ";
        EXPECT_EQ(codes, c.expect) << c.name << "\n" << t;
    }
}

// The user's name, password ciphers and settings stay in the registry only until the renderer has them:
// the first page takes them, and the DC's end deletes what no page took. What the steps after read stays.
TEST_F(DocEventTest, TheHandOverSecretsLeaveTheRegistryOnceTaken) {
    Script("GetCompanyName 1 Halvane\n");
    Dc();
    // Passing no buffers asks only whether the value exists, whatever its type or size.
    auto present = [&](LPCWSTR name) {
        HKEY h = JobKey();
        const bool there = RegQueryValueExW(h, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(h);
        return there;
    };
    const struct { LPCWSTR name; const char* what; } kSecrets[] = {
        {u"UserAuth", "UserAuth"}, {u"UserAuth_MiddleServer", "UserAuth_MiddleServer"},
        {u"UserSettingInfo", "UserSettingInfo"}};
    // An entry of -1 in events is not an event: from there on the renderer refuses escape 0x20015.
    // In the last case this makes the page fail to take the values, so it is DELETEDC that must
    // remove them.
    struct Case { const char* what; std::vector<int> events; bool secrets; };
    const Case kCases[] = {
        {"saved at STARTDOC", {DOCUMENTEVENT_STARTDOC}, true},
        {"taken at the first page", {DOCUMENTEVENT_STARTDOC, DOCUMENTEVENT_STARTPAGE}, false},
        {"a job without pages, at DELETEDC", {DOCUMENTEVENT_STARTDOC, DOCUMENTEVENT_DELETEDC}, false},
        {"a refused hand-over, at DELETEDC", {DOCUMENTEVENT_STARTDOC, -1, DOCUMENTEVENT_STARTPAGE, DOCUMENTEVENT_DELETEDC}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        for (const int ev : c.events) {
            if (ev < 0) {
                setenv("REC_DRV_ESCAPE_FAIL", "0x20015", 1);
                continue;
            }
            Event(ev);
        }
        unsetenv("REC_DRV_ESCAPE_FAIL");
        for (const auto& v : kSecrets) EXPECT_EQ(present(v.name), c.secrets) << v.what;
        EXPECT_TRUE(present(u"DriverJobId"));
        EXPECT_TRUE(present(u"FixSecuerePrintFlag"));
    }
}

// The saved user settings carry the output method that a restore hands the renderer: secure print whenever the
// printer forces it, in every box mode, else what the box mode reads (nothing without a box mode).
TEST_F(DocEventTest, TheSavedUserSettingsKeepForcedSecurePrint) {
    Script("GetCompanyName 1 Halvane\n");
    // The stored method is 7, so the three possible sources can be told apart: 7 means it was read
    // from the user's settings, 3 means secure print was forced, and 0 means there is no box mode
    // and nothing was read.
    ASSERT_TRUE(SetUserOutputMethod(printer_, GetUserKeyVendorWord(), 7));
    g_pCoreDeviceModel->FixSecurePrint = 1;
    struct Case { LONG boxSave; WORD forced; BYTE method; };
    const Case kCases[] = {{0, 0, 0}, {0, 1, 3}, {1, 0, 7}, {1, 1, 3}, {2, 0, 7}, {2, 1, 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "BoxSave " << c.boxSave << (c.forced ? ", forced" : ", not forced"));
        g_pCoreDeviceModel->BoxSave = c.boxSave;
        record.assign(kJobRecordSize, 0);
        Word(kDo + devmodel::kDevOptionFixSecurePrintAt, c.forced);
        Dc();
        Event(DOCUMENTEVENT_STARTDOC);
        // Filled with 0xEE, which is none of the expected methods, so a read that leaves the
        // buffer untouched cannot pass the check on byte 538, where the saved settings hold the
        // method.
        std::vector<BYTE> saved(sizeof(UserAuthSetting), 0xEE);
        HKEY h = JobKey();
        EXPECT_TRUE(ReadExactValue(h, u"UserSettingInfo", saved.data(), DWORD(saved.size())));
        RegCloseKey(h);
        EXPECT_EQ(saved[538], c.method);
        EXPECT_EQ(Dword(u"FixSecuerePrintFlag"), DWORD(c.forced));
    }
}

// A spooler job whose process is killed at once, as an application killed between StartDoc and its first page.
int child_spool_job_killed(int, char**) {
    HANDLE h = nullptr;
    DOC_INFO_1W di{const_cast<LPWSTR>(u"Killed"), nullptr, nullptr};
    if (!OpenPrinterW(u"Docs", &h, nullptr)) return 2;
    const DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di));
    if (!job) return 3;
    // The identifier goes to the parent through standard output. The flush is required because
    // SIGKILL cannot be caught and ends the process without writing buffered output.
    std::printf("%u\n", unsigned(job));
    std::fflush(stdout);
    // No destructor, exit handler or EndDocPrinter runs, so the job is left exactly as a sudden
    // death leaves it. The return after it is reached only if the signal could not be raised; 2
    // and 3 tell which earlier step failed.
    std::raise(SIGKILL);
    return 4;
}
// Registers the routine under the name that run_child is given in the next test; the two strings
// must stay the same.
const testsupport::ChildRegistrar kSpoolJobKilled("spool-job-killed", child_spool_job_killed);

// The secrets saved for a job whose process died stay until the next STARTDOC, which deletes them when the spooler
// no longer has that job, even when it saves no user settings of its own (a job cancelled at STARTDOC); a job
// that is still being spooled keeps its own. STARTDOCPOST names the job the values were saved for.
TEST_F(DocEventTest, StartDocDeletesTheSecretsOfAJobThatIsGone) {
    Script("GetCompanyName 1 Halvane\n");
    HANDLE spooling = nullptr;
    ASSERT_TRUE(OpenPrinterW(u"Docs", &spooling, nullptr));
    DOC_INFO_1W di{const_cast<LPWSTR>(u"Other"), nullptr, nullptr};
    // Both jobs use the same printer handle, one after the other: the first is aborted before the
    // second is started. The second stays open until the end of the test, which is what makes it a
    // job still being spooled.
    auto start_job = [&]() { return StartDocPrinterW(spooling, 1, reinterpret_cast<LPBYTE>(&di)); };
    std::string out;
    const int status = testsupport::run_child("spool-job-killed", {}, &out);
    // Two forms of the same result are accepted: -1, or 128 plus the signal number, which for
    // SIGKILL is 137. Any other status means the child stopped before the kill, and the identifier
    // it printed is then of no use.
    EXPECT_TRUE(status == -1 || status == 128 + SIGKILL) << "the child was killed, not " << status << "\n" << out;
    const DWORD killed = DWORD(std::strtoul(out.c_str(), nullptr, 10));
    ASSERT_GT(killed, 0u) << out;
    const DWORD ended = start_job();
    ASSERT_GT(ended, 0u);
    ASSERT_TRUE(AbortPrinter(spooling));
    const DWORD running = start_job();
    ASSERT_GT(running, 0u);
    struct Case { const char* what; DWORD job; bool kept; };
    const Case kCases[] = {
        {"a job whose process was killed", killed, false},
        {"a job that has ended", ended, false},
        {"a job being spooled", running, true},
        {"a job the spooler has not named yet", 0, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A DC of its own: the renderer keeps a cancel for its whole life.
        if (dc_) DeleteDC(dc_);
        dc_ = nullptr;
        Dc();
        Event(DOCUMENTEVENT_STARTDOC);
        DWORD job = c.job;
        // Job 0 stands for a STARTDOCPOST that has not happened. The event is skipped,
        // HandOverSpoolJob stays absent, and the next STARTDOC has no job to look up, so it must
        // keep the secrets.
        if (c.job) Event(DOCUMENTEVENT_STARTDOCPOST, 4, &job);
        EXPECT_EQ(Dword(u"HandOverSpoolJob"), c.job ? c.job : 0xFFFFFFFFu);
        // Marks the DC as cancelled so that the second STARTDOC saves no user settings. If
        // UserSettingInfo is present afterwards, it must come from the first STARTDOC, which makes
        // its presence a true sign of keeping or deleting.
        PrivateEscape(dc_, ESC_CANCEL_AUTH, nullptr, 0, nullptr, 0);
        Event(DOCUMENTEVENT_STARTDOC);
        HKEY h = JobKey();
        EXPECT_EQ(RegQueryValueExW(h, u"UserSettingInfo", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS, c.kept);
        RegCloseKey(h);
        EXPECT_EQ(Dword(u"UserSettingSet"), 0u);
    }
    AbortPrinter(spooling);
    ClosePrinter(spooling);
}

// Escape 0x20016 needs both switches, the one in the model and the one in the device's options.
// The cases with a single switch on show that neither is enough. STARTDOC is sent first because
// the escape belongs to the first page's hand-over.
TEST_F(DocEventTest, DevOptAuthTypeOnlyForEmfSpool) {
    Script("GetCompanyName 1 Halvane\n");
    struct Case {
        LONG modelEmf;
        WORD deviceEmf;
        bool sent;
    } cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}};
    for (const Case& c : cases) {
        g_pCoreDeviceModel->EMFSpool = c.modelEmf;
        record.assign(kJobRecordSize, 0);
        Word(kDo + kDoEmfSpool, c.deviceEmf);
        Dc();
        Event(DOCUMENTEVENT_STARTDOC);
        const std::string t = Event(DOCUMENTEVENT_STARTPAGE);
        EXPECT_EQ(t.find("0x20016") != std::string::npos, c.sent) << c.modelEmf << c.deviceEmf << "\n" << t;
    }
}

TEST_F(DocEventTest, SecureAndBoxFolderPopups) {
    // The first two are offsets in the kOem block, the third in the kDo block. They must be added
    // to the right base, since nothing in the setters would notice a mix-up.
    constexpr DWORD kOutputMethod = 5971, kSecureId = 5972, kSecurePassSwitch = 15254;
    struct Case {
        const char* name;
        WORD devicePopup;      // DevOption PopupUserSettingDlg
        LONG modelPopup;       // the model's PopupUserSettingDlg
        BYTE output;
        bool idSet;
        const char* script;
        const char* expect;    // the pop-ups shown and the escapes they lead to
    } cases[] = {
        {"the device asks, secure print: shown, cancel", 1, 0, 3, false, "Popup_UserSettingSecurityDlg 2\n",
         "Popup_UserSettingSecurityDlg -> 2\n0x40011\n"},
        {"the device asks, another output: not shown", 1, 0, 0, false, "", ""},
        {"the driver asks for a missing ID: shown, OK", 0, 1, 3, false, "", "Popup_UserSettingSecurityDlg -> 1\n0x40010\n"},
        {"the ID is there and no password is needed", 0, 1, 3, true, "", ""},
        // With nothing to ask for the ID, a secure job without one is refused rather than sent.
        {"the driver does not ask", 0, 0, 3, false, "", "0x40011\n"},
    };
    for (const Case& c : cases) {
        record.assign(kJobRecordSize, 0);
        Word(kDo + kDoPopupUserSettingDlg, c.devicePopup);
        Word(kDo + kSecurePassSwitch, 0);
        Byte(kOem + kOutputMethod, c.output);
        // One character is enough for the ID to count as present; the rest of the field stays zero
        // and ends the text.
        if (c.idSet) Byte(kOem + kSecureId, 'A');
        g_pCoreDeviceModel->PopupUserSettingDlg = c.modelPopup;
        g_pCoreDeviceModel->SecurePrintId = 1;
        Script(std::string("GetCompanyName 1 Halvane\n") + c.script);
        Dc();
        const std::string t = Event(DOCUMENTEVENT_STARTDOC);
        std::string seen;
        std::istringstream in(t);
        // Collects pop-ups and their outcome in one string, so their order is checked too. Escape
        // 0x40010 follows an OK; 0x40011 follows a cancel, and also a missing ID that no dialog
        // asks for.
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("Popup_UserSetting", 0) == 0) seen += line + "\n";
            if (line.rfind("DrvEscape 0x40011", 0) == 0 || line.rfind("DrvEscape 0x40010", 0) == 0) seen += line.substr(10, 7) + "\n";
        }
        EXPECT_EQ(seen, c.expect) << c.name << "\n" << t;
    }
    // The box folder's pop-up: output to a box, no default folder name, a stored one shorter than the rule's
    // minimum.
    g_pCoreDeviceModel->PopupUserSettingDlg = 0;
    g_pCoreDeviceModel->BoxSave = 2;
    g_pCoreDeviceModel->BoxFolderName_Default = 0;
    struct BoxCase {
        BYTE output;
        const char* rule;
        bool shown;
    } boxes[] = {{7, "1 3-8", true}, {7, "1 2-8", false}, {0, "1 3-8", false}, {20, "1 3-8", true}};
    // The stored name "ab" has two characters. Under the rule 3-8 it is too short and the pop-up
    // is due; under 2-8 it is accepted. Output 0 does not go to a box, so its name is not looked
    // at, while 7 and 20 both do.
    for (const BoxCase& b : boxes) {
        // An OK of the pop-up stores the job's (empty) folder name, so each case starts from its own.
        ASSERT_TRUE(SetUserBoxFolderNameValue(printer_, GetUserKeyVendorWord(), u"ab"));
        record.assign(kJobRecordSize, 0);
        Byte(kOem + kOutputMethod, b.output);
        Script(std::string("GetCompanyName 1 Halvane\nPrc_GetTBLimitInfo ") + b.rule + "\n");
        Dc();
        const std::string t = Event(DOCUMENTEVENT_STARTDOC);
        EXPECT_EQ(t.find("Popup_UserSettingDlgT2 -> 1") != std::string::npos, b.shown) << int(b.output) << b.rule << "\n" << t;
    }
}

}  // namespace

// ---- forms, file name, blank pages, watermark and tabs at their events ----

void PutLong(std::vector<BYTE>& r, DWORD at, LONG v) { std::memcpy(r.data() + at, &v, 4); }
// Copies the terminator as well, so "DRAFT" takes 12 bytes for its 5 characters. It does not check
// the field's size: a longer text would run into the next fields.
void PutWide(std::vector<BYTE>& r, DWORD at, const std::u16string& s) { std::memcpy(r.data() + at, s.c_str(), (s.size() + 1) * 2); }

// The renderer reports four pages. With 75 in the limit byte, pages 2 (0.1) and 5 (0.25) are
// listed, but page 3 (0.26) is not: 1 - 0.25 is exactly 0.75, so a page on the limit counts as
// blank. Answer 6 is IDYES and 7 is IDNO, and No sends 0x60002.
TEST_F(DocEventTest, BlankPagesAreListedAndNoCancelsTheJob) {
    Byte(kOem + 17154, 1);     // bChkBlankRatio
    Byte(kOem + 17155, 75);
    PutLong(record, kRecordSegmentsAt, 4);
    setenv("REC_DRV_SEGMENTS", "1:0.9,2:0.1,3:0.26,5:0.25", 1);
    struct Case { const char* answer; bool declined; };
    for (const Case& c : {Case{"6", false}, Case{"7", true}}) {
        Script(std::string("GetCompanyName 1 Halvane\nPopup_ChkBlankRatioDlg ") + c.answer + "\n");
        Dc();
        const std::string t = Event(DOCUMENTEVENT_ENDDOC);
        EXPECT_NE(t.find(std::string("Popup_ChkBlankRatioDlg 2,5 -> ") + c.answer), std::string::npos) << t;
        EXPECT_EQ(t.find("DrvEscape 0x60002") != std::string::npos, c.declined) << t;
    }
    // Nothing is asked when the check is off, or when the renderer cannot give a page.
    Byte(kOem + 17154, 0);
    Dc();
    EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOC), "DrvEscape 0x10001 in=0 out=67824 -> 1\n");
    Byte(kOem + 17154, 1);
    // The record still announces four pages while the renderer now has data for one. The query for
    // the next page fails, and the whole check is dropped instead of asking about an incomplete
    // list.
    setenv("REC_DRV_SEGMENTS", "1:0.9", 1);
    Dc();
    EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOC).find("Popup_ChkBlankRatioDlg"), std::string::npos);
    unsetenv("REC_DRV_SEGMENTS");
}

TEST_F(DocEventTest, TheDocumentFileNameIsAskedAndHandedOver) {
    g_pCoreDeviceModel->PopupDocNameDlg = 1;
    Byte(kOem + 6179, 1);
    // The dialog must be offered "Report": the name is cut at the line break. The second half of
    // the text is there only to show that it is left out.
    PutWide(record, kRecordDocNameAt, u"Report\nsecond line");
    DWORD id = 7;
    Script("GetCompanyName 1 Halvane\nPopup_FileNameSettingDlg 1 Chosen\n");
    Dc();
    std::string t = Event(DOCUMENTEVENT_STARTDOCPOST, 4, &id);
    EXPECT_NE(t.find("Popup_FileNameSettingDlg Report -> 1\nDrvEscape 0x40015 in=520 out=0 -> 1\n"), std::string::npos) << t;
    // The record has not changed, so a new script is enough. After the cancel, 0x40013 goes out in
    // place of the name, and 0x40015 must not appear at all.
    Script("GetCompanyName 1 Halvane\nPopup_FileNameSettingDlg 2\n");
    t = Event(DOCUMENTEVENT_STARTDOCPOST, 4, &id);
    EXPECT_NE(t.find("Popup_FileNameSettingDlg Report -> 2\nDrvEscape 0x40013 in=0 out=0 -> 1\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("0x40015"), std::string::npos);
}

TEST_F(DocEventTest, AFormIsRegisteredWithItsHeaderAndCapturedAtTheFirstPage) {
    g_pCoreDeviceModel->Overlay_DlgType = 1;
    Byte(kOem + 12636, 1);   // bCreateForm
    const std::string form = state_.dir() + "/letterhead.frm";
    Script("GetCompanyName 1 Halvane\nGetFormFileName 1 " + form + "|Letterhead|-\n");
    HKEY h = JobKey();
    const DWORD zero = 0;
    // The counter starts at a stored 0, so the 1 expected after STARTDOCPOST is the result of
    // exactly one registration.
    RegSetValueExW(h, u"FormCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), 4);
    RegCloseKey(h);
    Dc();
    DWORD id = 7;
    std::string t = Event(DOCUMENTEVENT_STARTDOCPOST, 4, &id);
    EXPECT_NE(t.find("GetFormFileName shared=0 folder= -> 1"), std::string::npos) << t;
    EXPECT_EQ(Dword(u"FormCount"), 1u);
    EXPECT_EQ(Dword(u"FormLastAccessed"), 1u);
    // The form becomes the file only when the renderer has written it whole; the stand-in ends it at once.
    EXPECT_FALSE(std::filesystem::exists(form));
    t = Event(DOCUMENTEVENT_STARTPAGE);
    EXPECT_NE(t.find("DrvEscape 0x40031 in=0 out=4 -> 1\nDrvEscape 0x10001 in=0 out=67824 -> 1\nDrvEscape 0x40001 in=8 out=0 -> 1\n"),
              std::string::npos) << t;
    const std::string header = testsupport::read_whole_file(form);
    // Asserted first because substr throws when its start lies past the end, which a missing or
    // cut file would cause. The header starts with the mark WFV1 and has the form's name at byte
    // 16.
    ASSERT_EQ(header.size(), 224u);
    EXPECT_EQ(header.substr(0, 4), "WFV1");
    EXPECT_EQ(header.substr(16, 10), "Letterhead");
    // No file chosen: the renderer is told and the registration ends.
    Script("GetCompanyName 1 Halvane\nGetFormFileName 0\n");
    t = Event(DOCUMENTEVENT_STARTDOCPOST, 4, &id);
    EXPECT_NE(t.find("GetFormFileName shared=0 folder= -> 0\nDrvEscape 0x40030 in=0 out=0 -> 1\n"), std::string::npos) << t;
    EXPECT_EQ(Dword(u"FormLastAccessed"), 0xFFFFFFFFu);
}

TEST_F(DocEventTest, AFirstPageWatermarkIsDrawnOnTheFirstPageOnly) {
    Script("GetCompanyName 1 Halvane\n");
    Byte(kOem + 11836, 1);    // bWmk
    Byte(kOem + 12287, 1);    // bFstPg
    PutWide(record, kOem + 11936, u"DRAFT");
    PutWide(record, kOem + 12194, u"DejaVu Sans");
    Word(kOem + 12260, 24);
    Word(kOem + 13826, 600);
    Word(kOem + 13828, 600);
    PutLong(record, kRecordPageWidthAt, 4960);
    PutLong(record, kRecordPageHeightAt, 7016);
    // The page number comes from the record and not from a real page. Escape 0x60003 is taken as
    // the sign of a stamp: it must appear for page 1 and be absent for page 2.
    for (LONG pages : {1, 2}) {
        PutLong(record, kRecordPagesAt, pages);
        Dc();
        const std::string t = Event(DOCUMENTEVENT_ENDPAGE);
        EXPECT_EQ(t.find("DrvEscape 0x60003") != std::string::npos, pages == 1) << t;
    }
    // Without the first-page switch every page has it; with no page open the drawing fails and the flag is
    // cleared once more.
    Byte(kOem + 12287, 0);
    Dc();
    EXPECT_EQ(Event(DOCUMENTEVENT_ENDPAGE),
              "DrvEscape 0x10001 in=0 out=67824 -> 1\n"
              "DrvEscape 0x20001 in=4 out=0 -> 1\nDrvEscape 0x60003 in=0 out=0 -> 1\n"
              "DrvEscape 0x60004 in=0 out=0 -> 1\nDrvEscape 0x20001 in=4 out=0 -> 1\nDrvEscape 0x20001 in=4 out=0 -> 1\n");
    // On a page in progress the stamp is drawn, bracketed as the renderer expects.
    DOCINFOW di{int(sizeof(DOCINFOW)), u"Doc", nullptr, nullptr, 0};
    // Drawing needs an open page, so the event is sent between StartPage and EndPage. Compared
    // with the trace above, the third 0x20001 is gone, which is the extra one sent after a failed
    // drawing.
    ASSERT_GT(StartDocW(dc_, &di), 0);
    ASSERT_EQ(StartPage(dc_), 1);
    const std::string drawn = Event(DOCUMENTEVENT_ENDPAGE);
    EXPECT_EQ(EndPage(dc_), 1);
    EXPECT_EQ(EndDoc(dc_), 1);
    EXPECT_EQ(drawn,
              "DrvEscape 0x10001 in=0 out=67824 -> 1\n"
              "DrvEscape 0x20001 in=4 out=0 -> 1\nDrvEscape 0x60003 in=0 out=0 -> 1\n"
              "DrvEscape 0x60004 in=0 out=0 -> 1\nDrvEscape 0x20001 in=4 out=0 -> 1\n");
}

// A two-up job's list row of print type 1 on sheet 1: its tab text goes into a "TABPROC" group at the end of
// the sheet's first page only.
TEST_F(DocEventTest, TabTextsOfATwoUpJobAtTheEndOfItsOddPages) {
    Script("GetCompanyName 1 Halvane\n");
    g_pCoreDeviceModel->PPS_TabPaperSetting = 1;
    // The list is opened under number 1, and the record below selects the same number. The vendor,
    // queue and driver names must also match those of the event, or it would look for its list
    // under another key.
    HKEY h = OpenInterSheetListKey(nullptr, u"Halvane", u"Docs", u"Varnel PCL XL", 1);
    ASSERT_TRUE(h);
    ISPageListData row{};
    const std::u16string range = u"1-9", text = u"Tab", face = u"DejaVu Sans";
    // The terminators are not copied: the row was zeroed, and the zeros behind each text end it.
    // The texts must therefore stay shorter than their fields.
    std::memcpy(row.szPageNumber, range.c_str(), range.size() * 2);
    std::memcpy(row.TabText_szText, text.c_str(), text.size() * 2);
    std::memcpy(row.TabText_szFontName, face.c_str(), face.size() * 2);
    row.nPrintType = 1;
    row.fgUseTabPaper = 1;
    row.TabText_dwSize = 10;
    row.TabText_nTabPos = 12;   // past the last of ten tabs
    TabSettingData t{};
    t.sizPaper_cx = 2230, t.sizPaper_cy = 2970, t.ofsHorzTab = 2100, t.nNumberOfTab = 10;
    t.nSpaceAbove = 5, t.nSpaceBelow = 5, t.nGap = 2;
    const DWORD one = 1;
    // The count is 1, and the row and its tab settings carry the matching suffix 1 in their names.
    RegSetValueExW(h, u"ISPageListNum", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    RegSetValueExW(h, u"ISPageListData1", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&row), sizeof row);
    RegSetValueExW(h, u"TabSettingData1", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&t), sizeof t);
    RegCloseKey(h);
    Byte(kOem + 10988 + 824, 1);   // CoverMFP.bUsePerPageSet
    Word(kOem + 10988 + 825, 1);   // list 1
    Byte(kOem + 8563, 1);          // two-up
    Byte(kOem + 8564, 1);
    Dc();
    DOCINFOW di{int(sizeof(DOCINFOW)), u"Doc", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc_, &di), 0);
    ASSERT_EQ(StartPage(dc_), 1);
    std::string pages[2];
    // Only the page number in the record changes; the real page stays open through both events. On
    // a two-up job, pages 1 and 2 lie on the same sheet, so both find the same list row and only
    // the first may draw.
    for (LONG page : {1, 2}) {
        PutLong(record, kRecordPagesAt, page);
        WriteRecord();
        pages[page - 1] = Event(DOCUMENTEVENT_ENDPAGE);
    }
    EXPECT_EQ(EndPage(dc_), 1);
    EXPECT_EQ(EndDoc(dc_), 1);
    // The group opens with 0x30004 and closes with 0x30005. Both carry 8 bytes, which fits the 7
    // letters of "TABPROC" and a zero.
    EXPECT_EQ(pages[0],
              "DrvEscape 0x10001 in=0 out=67824 -> 1\n"
              "DrvEscape 0x10001 in=0 out=67824 -> 1\n"
              "DrvEscape 0x20002 in=4 out=0 -> 1\n"
              "DrvEscape 0x10004 in=0 out=1 -> 1\n"
              "DrvEscape 0x30004 in=8 out=0 -> 1\n"
              "DrvEscape 0x30002 in=0 out=0 -> 1\n"
              "DrvEscape 0x30003 in=0 out=0 -> 1\n"
              "DrvEscape 0x20009 in=4 out=0 -> 1\n"
              "DrvEscape 0x20009 in=4 out=0 -> 1\n"
              "DrvEscape 0x20009 in=4 out=0 -> 1\n"
              "DrvEscape 0x20009 in=4 out=0 -> 1\n"
              "DrvEscape 0x20004 in=4 out=0 -> 1\n"
              "DrvEscape 0x30005 in=8 out=0 -> 1\n"
              "DrvEscape 0x20012 in=4 out=0 -> 1\n"
              "DrvEscape 0x20002 in=4 out=0 -> 1\n");
    // The second page has the same record queries and the outer pair of 0x20002, but nothing
    // between them: the row is found and no text is drawn.
    EXPECT_EQ(pages[1],
              "DrvEscape 0x10001 in=0 out=67824 -> 1\n"
              "DrvEscape 0x10001 in=0 out=67824 -> 1\n"
              "DrvEscape 0x20002 in=4 out=0 -> 1\n"
              "DrvEscape 0x20002 in=4 out=0 -> 1\n");
}

// With three public and two private watermarks and no stored order, the public ones come first; a list
// position past them all becomes 0.
TEST_F(DocEventTest, TheSelectedWatermarkIsFoundInTheMergedList) {
    // The structure is zeroed first, so copying at most 31 characters leaves the key terminated
    // and the title ends in zeros. The title is copied as bytes through its offset, which avoids a
    // wide-character pointer into the structure.
    auto mark = [](const char* key, const std::u16string& title) {
        WMInfo w{};
        std::strncpy(w.szKey, key, 31);
        std::memcpy(reinterpret_cast<BYTE*>(&w) + offsetof(WMInfo, szWmkTitle), title.c_str(), title.size() * 2);
        return w;
    };
    const WMInfo pub[3] = {mark("P1", u"Public 1"), mark("P2", u"Public 2"), mark("P3", u"Public 3")};
    const WMInfo priv[2] = {mark("", u"Mine 1"), mark("", u"Mine 2")};
    // Writing printer data needs administer access to the queue, which the handle opened in SetUp
    // did not ask for. A second handle is used for it and closed at once.
    PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE p = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Docs"), &p, &admin));
    DWORD n = 3;
    ASSERT_EQ(SetPrinterDataW(p, const_cast<LPWSTR>(u"WMInfoCnt"), REG_DWORD, reinterpret_cast<BYTE*>(&n), 4), 0u);
    const char16_t* names[] = {u"WaterMark1", u"WaterMark2", u"WaterMark3"};
    for (int i = 0; i < 3; ++i)
        SetPrinterDataW(p, const_cast<LPWSTR>(names[i]), REG_BINARY, const_cast<BYTE*>(reinterpret_cast<const BYTE*>(&pub[i])), sizeof(WMInfo));
    ClosePrinter(p);
    HKEY h = nullptr;
    // Public marks live in the printer's data, private ones under the user's own key, both with
    // the same value names. The key path is built from vendor, driver and queue, the same three
    // names passed to the search below.
    ASSERT_EQ(OpenUserRegistryKey(u"Software\\Halvane\\Varnel PCL XL\\Docs", &h), ERROR_SUCCESS);
    n = 2;
    RegSetValueExW(h, u"WMInfoCnt", 0, REG_DWORD, reinterpret_cast<BYTE*>(&n), 4);
    for (int i = 0; i < 2; ++i) RegSetValueExW(h, names[i], 0, REG_BINARY, reinterpret_cast<const BYTE*>(&priv[i]), sizeof(WMInfo));
    RegCloseKey(h);
    struct Case { WORD pos; WORD after; const char16_t* title; };
    // With three public and two private marks, positions 0 to 2 are public and 3 to 4 private.
    // Position 3 is therefore "Mine 1", and 6 lies past the five entries, so it falls back to
    // "Public 1" and the 0 is written back into the caller's settings.
    for (const Case& c : {Case{2, 2, u"Public 3"}, Case{3, 3, u"Mine 1"}, Case{6, 0, u"Public 1"}}) {
        std::vector<BYTE> block(sizeof(OEMDEV), 0);
        OEMDEV* oem = reinterpret_cast<OEMDEV*>(block.data());
        oem->wWmkListPos = c.pos;
        WMInfo found;
        ASSERT_TRUE(FindSelectedWatermark(u"Halvane", u"Docs", u"Varnel PCL XL", printer_, oem, &found));
        // The unary plus turns the field into a temporary value. EXPECT_EQ takes its arguments by
        // reference, and a reference cannot be bound to a field of a packed structure.
        EXPECT_EQ(+oem->wWmkListPos, c.after);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(&found) + offsetof(WMInfo, szWmkTitle))), c.title);
    }
}
