// Job variables as the printer receives them: the rows with edge cases of their own, outside texts that
// must not end or add a command, passwords, interim answers, the device's custom papers and the names of
// the job.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "common/cipher_fixture.h"
#include "common/cipher_setting.h"
#include "core_fixture.h"
#include "drender/core/spool.h"
#include "drender/devmodel/model_state.h"
#include "drender/jobticket/command_tables.h"
#include "drender/jobticket/custom_papers.h"
#include "drender/jobticket/job_cipher.h"
#include "drender/jobticket/job_names.h"
#include "drender/jobticket/template_expand.h"
#include "drender/jobticket/tray_media.h"
#include "common/registry_lists.h"
#include "plat/win.h"

namespace {

using core_test::BarePdev;

std::string g_wire;
// Takes the place of the printer: it keeps the bytes and reports a complete, successful write.
BOOL Recorder(HANDLE, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
    g_wire.append(static_cast<const char*>(pBuf), cbBuf);
    *pcWritten = cbBuf;
    return TRUE;
}

// Fills a fixed-size wide field. Clearing it first removes the tail of a longer earlier text, and
// copying at most cch - 1 characters keeps the last one zero, so the field ends in a terminator
// even when text is cut. cch counts characters, not bytes, and must not be 0.
void SetWide(WCHAR* field, size_t cch, const std::u16string& text) {
    std::memset(field, 0, cch * sizeof(WCHAR));
    std::memcpy(field, text.data(), std::min(cch - 1, text.size()) * sizeof(WCHAR));
}

std::string Hex(const std::string& s) {
    std::string out;
    char b[4];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

// The sample model attached, a bare PDEV with its job settings, and the wire of each command.
class VariablesTest : public testsupport::StateTest {
protected:
    // The key material, the spool writer and the model folder are set before the model is
    // attached, so the attach call reads the sample files. Everything changed here that is
    // process-wide is remembered first, because TearDown must leave the next test the same state.
    void SetUp() override {
        ciphertest::write_secrets(state_.dir(), ciphertest::kInventedKeys);
        // Several tests switch the ANSI code page, which conversion depends on, and a test that
        // stops early would not put it back itself.
        acp_ = GetACP();
        SetSpoolWriterForTest(Recorder);
        devmodel::SetDeviceModelFolderForTest(core_test::Widen(std::string(VARNEL_DRIVER_DIR) + "/").c_str());
        ASSERT_EQ(devmodel::AttachDeviceModel(), 1);
        ASSERT_NE(devmodel::DeviceModel(), nullptr);
        // A copy of the whole structure, made while it is as loaded. It is the base for both
        // TearDown and the row-by-row reset in the large table test; pointers in it are copied as
        // pointers, so what they point to is not saved.
        saved_ = *devmodel::DeviceModel();
        // Key rows of the invented key material rather than a printer's own key: the PDEV has no printer.
        savedCipher_ = UI_Encryption;
        UI_Encryption = {UI_CIPHER_AES, 1, 0};
        // The job cipher's key row as the sample command file names it, whatever an earlier test read.
        savedJobCipher_ = g_JobCipher;
        g_JobCipher = {1, 0};
    }
    void TearDown() override {
        // Switches a test changed go back before the model is let go.
        *Model() = saved_;
        UI_Encryption = savedCipher_;
        g_JobCipher = savedJobCipher_;
        while (devmodel::DeviceModelRefCount() > 0) devmodel::DetachDeviceModel();
        devmodel::SetDeviceModelFolderForTest(nullptr);
        SetSpoolWriterForTest(nullptr);
        PlatSetACP(acp_);
    }

public:
    // The model is handed out as const, and the cast lets a test flip switches in place, where the
    // code under test looks them up. These accessors are public because the set-up functions use
    // them through a VariablesTest reference, which the class derived by TEST_F could not do with
    // protected members.
    devmodel::UiDeviceModel* Model() { return const_cast<devmodel::UiDeviceModel*>(devmodel::DeviceModel()); }
    // A reference into the PDEV's own settings, so a change takes effect at the next expansion
    // without a further call.
    OEMDEV& Oem() { return pdev_.p->dmState.dm.oem; }
    XlPDEV* P() { return pdev_.p; }
    // The value of one placeholder and its result.
    std::pair<int, std::string> Expand(const std::string& placeholder) {
        char value[kValueCapacity] = {};
        ULONGLONG cb = 0;
        int cipher = 0;
        // P() supplies the settings, the current per-page entry and the stored answers, so set-up
        // must be finished before this call.
        const int r = ExpandPlaceholder(P(), placeholder.c_str(), value, sizeof value, &cb, &cipher);
        // The value is cut by its reported length and not at a terminator, so a wrong length fails
        // the comparison.
        return {r, std::string(value, size_t(cb))};
    }
    // Entry n of the custom papers: size in 0.001 mm, paper code, unit flag.
    void SetCustom(LONG n, LONG width, LONG length, WORD code, SHORT unit) {
        CustomPaperEntry e{};
        e.nWidth = width;
        e.nLength = length;
        e.wPaperCode = code;
        e.nUnit = unit;
        // The entries begin four bytes into the block, behind two 16-bit counts: user papers at
        // offset 0 and device papers at offset 2.
        std::memcpy(P()->CustomPaper + 4 + n * sizeof e, &e, sizeof e);
    }
    // Device tray record i: its tray code and paper.
    void SetTrayRecord(DWORD i, LONG tray, SHORT paper) {
        // The records start 32 bytes into the block and are 820 bytes apart. They are filled with
        // memcpy by offset, as no structure is declared for them here.
        BYTE* rec = JobDevOption(P()) + 32 + 820 * i;
        std::memcpy(rec, &tray, 4);
        std::memcpy(rec + 4, &paper, 2);
    }
    std::string Write(const std::string& templ, int* result = nullptr) {
        g_wire.clear();
        // The result is held until after the flush, so that one call yields both the result and
        // the complete wire.
        const int r = WriteCommandTemplate(P(), templ.c_str());
        if (result) *result = r;
        FlushSpool(P());
        return g_wire;
    }

protected:
    UINT acp_ = 1252;
    devmodel::UiDeviceModel saved_{};
    UIEncryption savedCipher_{};
    JobCipherParams savedJobCipher_{};
    BarePdev pdev_;
};

// Length -1 asks for the value uncut, and the empty encoding and cipher fields mean the ANSI code
// page and plain text.
std::string Plain(const char* name) { return std::string("%s{(") + name + "),-1,,}"; }
std::string Api(const char* name) { return std::string("%s{API(") + name + "),-1,,}"; }

// setup may be empty for a row that needs only the cleared state. value counts only when result is
// not 0, since a refused variable has no value to compare.
struct ValueCase {
    const char* what;
    std::function<void(VariablesTest&)> setup;
    std::string placeholder;
    int result;
    const char* value;
};

// One row per special case of a variable. The results differ in meaning: 1 with an empty value
// still sends the command around it, while 0 drops the command. That is why a wrong form may be
// "empty" for one variable and refused for another.
TEST_F(VariablesTest, RowsGiveTheirValuesAndDropTheWrongForm) {
    // Shortens the rows. It takes the fixture as a parameter because the set-up functions receive
    // it that way and not through a captured this.
    auto oem = [](VariablesTest& t) -> OEMDEV& { return t.Oem(); };
    // Some values are worked out. Entry 4 with PPSIndex3 gives 4 + 3 = 7, but PPSIndex0 gives 5. A
    // width of 2100 tenths of a millimetre is 210 / 25.4 = 8.268 inches, printed as 8268; 215900
    // thousandths is 8.5 inches, printed as 8500. The control count is held between 0 and 10, so
    // 12 gives 10 and -3 gives 0. The byte 0xFD is read as signed -3, whereas a slit position of
    // -1 prints as unsigned 4294967295. An interval of 57 prints as 5, the remainder being cut
    // off.
    const ValueCase kCases[] = {
        {"PPSIndex3 on entry 4", [&](VariablesTest& t) { t.Model()->PerPageStartIndexNum = 0; t.P()->jobTicket.iPerPageEntry = 4; },
         Plain("PPSIndex3"), 1, "7"},
        {"PPSIndex0 on entry 4", [&](VariablesTest& t) { t.Model()->PerPageStartIndexNum = 0; t.P()->jobTicket.iPerPageEntry = 4; },
         Plain("PPSIndex0"), 1, "5"},
        {"PPSIndex with the model's start index", [&](VariablesTest& t) { t.P()->jobTicket.iPerPageEntry = 4; },
         Plain("PPSIndex9"), 1, "5"},
        {"PPSIndex in the API form", nullptr, Api("PPSIndex3"), 0, ""},
        {"PIFrontPage 1 is empty in the API form", [&](VariablesTest& t) { oem(t).CoverMFP.nPIFCoverNum = 1; },
         Api("PIFrontPage"), 1, ""},
        {"PIFrontPage 2", [&](VariablesTest& t) { oem(t).CoverMFP.nPIFCoverNum = 2; }, Plain("PIFrontPage"), 1, "2"},
        {"PIFrontPage 2 in the API form", [&](VariablesTest& t) { oem(t).CoverMFP.nPIFCoverNum = 2; },
         Api("PIFrontPage"), 0, ""},
        {"HolePunch 3", [&](VariablesTest& t) { oem(t).bPunch = 1; oem(t).nPunchNum = 3; }, Plain("HolePunch"), 1, "OFF"},
        {"HolePunch 12", [&](VariablesTest& t) { oem(t).bPunch = 1; oem(t).nPunchNum = 12; }, Plain("HolePunch"), 1, "4"},
        {"HolePunch 20", [&](VariablesTest& t) { oem(t).bPunch = 1; oem(t).nPunchNum = 20; }, Plain("HolePunch"), 1, "OFF"},
        {"ImgShiftMFP_FrontH unshifted", [&](VariablesTest& t) { oem(t).ImgShiftFronSide.nX = 25; },
         Plain("ImgShiftMFP_FrontH"), 1, "-25"},
        {"TopSlitPostionM -1", [&](VariablesTest& t) { oem(t).nTopSlitPostionMM = -1; }, Plain("TopSlitPostionM"), 1,
         "4294967295"},
        {"InpControlCount 12", [&](VariablesTest& t) { const SHORT n = 12; std::memcpy(t.P()->AuthMiddleServer + 36, &n, 2); },
         Plain("InpControlCount"), 1, "10"},
        {"InpControlCount -3", [&](VariablesTest& t) { const SHORT n = -3; std::memcpy(t.P()->AuthMiddleServer + 36, &n, 2); },
         Plain("InpControlCount"), 1, "0"},
        {"DateStamp plain", nullptr, Plain("DateStamp"), 0, ""},
        {"DateStampType API", nullptr, Api("DateStampType"), 0, ""},
        {"JobNameCustom", nullptr, Plain("JobNameCustom"), 0, ""},
        {"an unknown name", nullptr, Plain("NoSuchVariable"), 1, ""},
        {"CustomPaperWidthI of A4", [&](VariablesTest& t) { oem(t).nPaperSize = 9; oem(t).nOutPaperSize = 357; oem(t).sizPaper = {2100, 2970}; },
         Plain("CustomPaperWidthI"), 1, "8268"},
        {"OutPaperSize 357 under OutPutPaperPJLAuto", [&](VariablesTest& t) { oem(t).nPaperSize = 9; oem(t).nOutPaperSize = 357; },
         Plain("OutPaperSize"), 1, "AUTO"},
        {"ColAdj_Cyan with separate settings", [&](VariablesTest& t) { oem(t).ColorAdjustMFP.nMatchSettings = 1; },
         Api("ColAdj_Cyan"), 1, ""},
        {"ColAdj_CyanText with one setting", nullptr, Api("ColAdj_CyanText"), 1, ""},
        {"nMonoBrightness 0xFD", [&](VariablesTest& t) { oem(t).nMonoBrightness = int8_t(0xFD); }, Plain("ColAdj_Brightness"), 1, "-3"},
        {"Staple off with centre fold", [&](VariablesTest& t) { oem(t).bCenterStapleFold = 1; }, Plain("Staple"), 1, "CENTER"},
        {"Staple width 3 under StapleWidth", [&](VariablesTest& t) { t.Model()->StapleWidth = 1; oem(t).bStaple = 1; oem(t).nStapleMode = 3; oem(t).nStapleWidth = 3; },
         Plain("Staple"), 1, ""},
        {"HFE_FootStartNum equals the head's", [&](VariablesTest& t) { oem(t).dwHFE_StartNumber = 41; }, Plain("HFE_FootStartNum"), 1, "41"},
        {"InTray of the job's tray", [&](VariablesTest& t) { oem(t).nDefaultSource = 258; }, Plain("InTray"), 1, "TRAY2"},
        {"FrontCoverTray same as the body", [&](VariablesTest& t) { oem(t).nFrontCoverTray = 0x7FFF; oem(t).nDefaultSource = 259; },
         Plain("FrontCoverTray"), 1, "TRAY3"},
        {"FrontCoverTray not in the table", [&](VariablesTest& t) { oem(t).nFrontCoverTray = 99; }, Plain("FrontCoverTray"), 0, ""},
        {"FCTrayMediaType with profiles and no record", [&](VariablesTest& t) { t.Model()->FCover_PaperProfile = 1; oem(t).nFrontCoverTray = 257; },
         Plain("FCTrayMediaType"), 0, ""},
        {"PPSTabBankSetting without a list", nullptr, Api("PPSTabBankSetting"), 0, ""},
        {"CustomPaperNo without a selection", nullptr, Plain("CustomPaperNo"), 1, "0"},
        {"InpControlType of a control past the ten", [&](VariablesTest& t) { t.P()->iInterimControl = 10; }, Plain("InpControlType"), 0, ""},
        {"InpControlType unknown", [&](VariablesTest& t) { t.P()->AuthMiddleServer[40 + 32] = 7; }, Plain("InpControlType"), 0, ""},
        {"InpControlType date kind 5", [&](VariablesTest& t) { t.P()->AuthMiddleServer[40 + 32] = 4; t.P()->AuthMiddleServer[40 + 36] = 5; },
         Plain("InpControlType"), 0, ""},
        {"CP_Pattern under the fixed-stamp model", [&](VariablesTest& t) { t.Model()->CopyProtect = 2; oem(t).bStamp = 1; oem(t).nFixedStamp = 101; oem(t).bTimeDate = 1; oem(t).nTimeFormat = 1; oem(t).bSerialNo = 1; },
         Plain("CP_Pattern"), 1, "ARBITRARY,DATE,TIME,SERIALNUMBER,OFF,OFF,OFF,OFF"},
        {"CP_Pattern2 numbering and job id", [&](VariablesTest& t) { oem(t).bStamp = 1; oem(t).bCopyProtect = 1; oem(t).bDistributionNumber = 1; oem(t).bJobNumber = 1; },
         Plain("CP_Pattern2"), 1, "FIXED,NUMBERING,JOBID,OFF,OFF,OFF,OFF,OFF"},
        {"CP_PatIdx of fixed stamp 3", [&](VariablesTest& t) { t.Model()->CopyProtect = 0; oem(t).bStamp = 1; oem(t).bCopyProtect = 1; oem(t).nFixedStamp = 3; },
         Plain("CP_PatIdx"), 1, "2,0,0,0,0,0,0,0"},
        {"CustomPaperNo of a device paper", [&](VariablesTest& t) { t.SetCustom(1, 210000, 297000, 525, 0); t.P()->jobTicket.iCustomPaperSel = 2; },
         Plain("CustomPaperNo"), 1, "14"},
        {"CustomPaperNo of a user paper", [&](VariablesTest& t) { t.SetCustom(1, 210000, 297000, 515, 0); t.P()->jobTicket.iCustomPaperSel = 2; },
         Plain("CustomPaperNo"), 1, "2"},
        {"CustomPaperWidth of a millimetre entry", [&](VariablesTest& t) { t.SetCustom(0, 210000, 297000, 512, 0); t.P()->jobTicket.iCustomPaperSel = 1; },
         Plain("CustomPaperWidth"), 1, "2100"},
        {"CustomPaperWidth of an inch entry", [&](VariablesTest& t) { t.SetCustom(0, 215900, 279400, 512, 1); t.P()->jobTicket.iCustomPaperSel = 1; },
         Plain("CustomPaperWidth"), 1, "8500"},
        {"CustomPaperUnit of an inch entry", [&](VariablesTest& t) { t.SetCustom(0, 215900, 279400, 512, 1); t.P()->jobTicket.iCustomPaperSel = 1; },
         Plain("CustomPaperUnit"), 1, "I"},
        {"FCoverPaperSize of the tray's A4", [&](VariablesTest& t) { t.SetTrayRecord(2, 258, 9); oem(t).nFrontCoverTray = 258; },
         Plain("FCoverPaperSize"), 1, "A4"},
        {"FCoverPaperSize of the user paper without profile", [&](VariablesTest& t) { t.SetTrayRecord(2, 258, 256); oem(t).nFrontCoverTray = 258; },
         Plain("FCoverPaperSize"), 1, "AUTO"},
        {"FCoverPaperSize of an unlisted paper", [&](VariablesTest& t) { t.SetTrayRecord(2, 258, 777); oem(t).nFrontCoverTray = 258; },
         Plain("FCoverPaperSize"), 1, "AUTO"},
        {"NumberingColor of dialog type 3", [&](VariablesTest& t) { t.Model()->DateTimePage_DlgType = 3; oem(t).DateTimePageNo.nNM_Color = 5; },
         Plain("NumberingColor"), 1, "MAGENTA"},
        {"NumberingColor otherwise", [&](VariablesTest& t) { t.Model()->DateTimePage_DlgType = 0; oem(t).nNumberingColor = 2; },
         Plain("NumberingColor"), 1, "BLUE"},
        {"SheetsOffset collated by copies", [&](VariablesTest& t) { oem(t).bCollate = 1; oem(t).bOffset_SortOn = 1; oem(t).Offset_SortOnCopies = 4; },
         Plain("SheetsOffset"), 1, "4"},
        {"ImgShiftMFP_FrontI in a layout", [&](VariablesTest& t) { t.Model()->ImageShiftType = 3; oem(t).bLayout = 1; oem(t).nDuplex = 1; oem(t).ImgShiftFronSide.nInterval = 57; },
         Plain("ImgShiftMFP_FrontI"), 1, "5"},
        {"ImgShiftMFP_FrontI at high precision", [&](VariablesTest& t) { t.Model()->ImageShiftType = 3; oem(t).bLayout = 1; oem(t).nDuplex = 1; oem(t).ImgShiftFronSide.nInterval = 57; oem(t).ImgShiftFronSide.bImgShiftPOD_Precision = 1; },
         Plain("ImgShiftMFP_FrontI"), 1, "0"},
        {"PBTray feeder", [&](VariablesTest& t) { oem(t).nCoverTray = 12; }, Plain("PBTray"), 1, "FEEDER,NOSET,NOSET,NOSET"},
        {"PBTray post inserter", [&](VariablesTest& t) { oem(t).nCoverTray = 25; }, Plain("PBTray"), 1, "PITRAY5,NOSET,NOSET,NOSET"},
        {"PBTray tray 0 reads no record", [&](VariablesTest& t) { oem(t).nCoverTray = 0; }, Plain("PBTray"), 1, "TRAY0,NOSET,NOSET,NOSET"},
        {"PBPaperProfileSize of the user paper", [&](VariablesTest& t) { oem(t).PBCoverPPFValue.nPPFIndex = 510; oem(t).sizPB_UserPaperMM = {2100, 2970}; },
         Plain("PBPaperProfileSize"), 1, "M,2100,2970"},
        {"FCoverPaperWidthM of a chosen profile", [&](VariablesTest& t) { oem(t).FCoverPPFValue.nPPFIndex = 3; oem(t).FCoverPPFValue.nPPFPaper = 9; oem(t).FCoverPPFValue.szPPFPaperSize = {210000, 297000}; },
         Plain("FCoverPaperWidthM"), 1, "2100"},
        {"FCoverPaperHeightM of a same-as-body tray", [&](VariablesTest& t) { t.SetTrayRecord(1, 257, 357); oem(t).nFrontCoverTray = 257; oem(t).sizPaper = {2100, 2970}; },
         Plain("FCoverPaperHeightM"), 1, "2970"},
        {"UserMediaName without an entry", nullptr, Plain("UserMediaName"), 0, ""},
        {"UserMediaName typed with a quote", [&](VariablesTest& t) { oem(t).TrayEntryNameSetInfo.InTaryEntryName.nEntryNameIndex = 1; SetWide(oem(t).TrayEntryNameSetInfo.InTaryEntryName.szValueEntryName, 128, u"Gloss \"A\""); },
         Plain("UserMediaName"), 1, "Gloss 'A'"},
        {"MonoToneCrvImg", [&](VariablesTest& t) { SetWide(oem(t).MonoToneCrvImg.szName, 48, u"Curve1"); }, Plain("MonoToneCrvImg"), 1, "Curve1"},
        {"PIFCoverPaperProFileID without profile", nullptr, Plain("PIFCoverPaperProFileID"), 0, ""},
        {"PIFCoverMediaType of the chosen profile", [&](VariablesTest& t) { oem(t).CoverMFP.PIFCoverPPFValue.nPPFIndex = 1; oem(t).CoverMFP.PIFCoverPPFValue.nPPFType = 4; },
         Plain("PIFCoverMediaType"), 1, "THICK2"},
        {"FCoverInsertPages 1", [&](VariablesTest& t) { oem(t).FCoverInsertPageNum = 1; }, Plain("FCoverInsertPages"), 0, ""},
        {"InpControlType date kind 2", [&](VariablesTest& t) { t.P()->AuthMiddleServer[40 + 32] = 4; t.P()->AuthMiddleServer[40 + 36] = 2; },
         Plain("InpControlType"), 1, "DATEANDTIME2"},
    };
    for (const ValueCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // The rows share one PDEV, so whatever an earlier row may have set is cleared before the
        // next set-up runs. A new row that writes to another part of the PDEV needs its own reset
        // here, or its outcome will depend on the order of the rows.
        std::memset(&Oem(), 0, sizeof Oem());
        std::memset(&P()->jobTicket, 0, sizeof P()->jobTicket);
        std::memset(P()->AuthMiddleServer, 0, sizeof P()->AuthMiddleServer);
        std::memset(P()->CustomPaper, 0, sizeof P()->CustomPaper);
        // Clears 18 tray records of 820 bytes and spares the 32 bytes in front of them.
        std::memset(JobDevOption(P()) + 32, 0, 18 * 820);
        P()->iInterimControl = 0;
        *Model() = saved_;
        // Must come after the resets, which would otherwise wipe what the row prepares.
        if (c.setup) c.setup(*this);
        const auto [result, value] = Expand(c.placeholder);
        EXPECT_EQ(result, c.result);
        // For a refused variable only the result is checked; what is left in the buffer is not
        // part of the contract tested here.
        if (c.result) {
            EXPECT_EQ(value, c.value);
        }
    }
}

// An interim answer as the user interface stores it: encrypted with AES whatever the model's mode.
void StoreInterim(XlPDEV* p, DWORD control, DWORD at, DWORD cbField, DWORD lengthAt, const char* text) {
    // The controls follow a 40-byte head, which also holds the number of controls at offset 36.
    BYTE* c = p->AuthMiddleServer + 40 + control * 440;
    std::vector<char> buf(cbField + 1, 0);
    std::memcpy(buf.data(), text, std::strlen(text));
    // Clears an older error, so the number in the failure message below belongs to this
    // encryption.
    SetLastError(0);
    // Encrypts in place and returns the number of cipher bytes, which is larger than the text; 0
    // means failure.
    const DWORD cb = EncryptUIStringByMode(p->hPrinter, buf.data(), cbField);
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // the field unset and reports further failures.
    ASSERT_GT(cb, 0u) << text << " error " << GetLastError();
    // Copies the whole field and not just the text's length, because the cipher bytes run on
    // behind the typed characters.
    std::memcpy(c + at, buf.data(), cbField);
    const SHORT len = SHORT(cb);
    std::memcpy(c + lengthAt, &len, 2);
}

// Encrypted answers go through the same path as those of a user: stored as cipher bytes with a
// length, decrypted by the variable, then formatted.
TEST_F(VariablesTest, InterimTimeZoneAndToggleAnswers) {
    struct Case { const char* hour; const char* minute; const char* tzHour; const char* tzMinute; };
    // Hours and minutes are stored apart, and only the hour carries a sign. The minute variable
    // must therefore read the hour as well: -05 and 30 give -05 and -30, and -00 still makes the
    // minutes negative although the number is zero. Zero minutes are written as 00 without a sign,
    // and single digits are padded, so 7 and 5 become 07 and 05.
    const Case kCases[] = {
        {"-05", "30", "-05", "-30"},
        {"-00", "30", "00", "-30"},   // half an hour west keeps its sign on the minutes
        {"-05", "0", "-05", "00"},
        {"7", "5", "07", "05"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.hour);
        // Both answers are stored anew for each case, so no length or cipher byte of the previous
        // one remains.
        std::memset(P()->AuthMiddleServer, 0, sizeof P()->AuthMiddleServer);
        StoreInterim(P(), 0, 136, 17, 154, c.hour);
        StoreInterim(P(), 0, 156, 17, 174, c.minute);
        EXPECT_EQ(Expand(Plain("InpDateTimeTZHour")), std::make_pair(1, std::string(c.tzHour)));
        EXPECT_EQ(Expand(Plain("InpDateTimeTZMinute")), std::make_pair(1, std::string(c.tzMinute)));
    }
    for (const char* v : {"0", "1"}) {
        std::memset(P()->AuthMiddleServer, 0, sizeof P()->AuthMiddleServer);
        // The toggle is stored as the text "0" or "1" and printed as a word.
        StoreInterim(P(), 0, 36, 17, 54, v);
        EXPECT_EQ(Expand(Plain("InpToggleValue")).second, v[0] == '1' ? "true" : "false");
    }
    // An answer that does not decrypt drops its command rather than sending cipher bytes.
    std::memset(P()->AuthMiddleServer, 0, sizeof P()->AuthMiddleServer);
    std::memset(P()->AuthMiddleServer + 40 + 36, 'x', 16);
    // Sixteen bytes are one whole AES block, so it is the content and not the length that is wrong
    // here.
    const SHORT len = 16;
    std::memcpy(P()->AuthMiddleServer + 40 + 438, &len, 2);
    EXPECT_EQ(Expand(Plain("InpStringValue")).first, 0);
}

// Outside texts reach the printer as one command: quotes, line breaks, escapes and PJL text inside a name
// are cleaned before conversion, and a code page 932 trail byte 0x5C never pairs with a backslash.
TEST_F(VariablesTest, OutsideTextsStayInsideTheirCommand) {
    // Stored as the command file keeps them: quoted, with escaped quotes and line breaks.
    const std::string kJob = R"("@PJL JOB NAME=\"%s{(JobName),-1,,}\"\r\n")";
    const std::string kBox = R"("@PJL SET BOXNAME=\"%s{(BoxName),-1,,}\"\r\n")";
    struct Case { const char* what; UINT acp; const std::string* templ; std::u16string text; std::string golden; };
    // A double quote becomes a single one, and control characters become blanks one for one, so CR
    // LF leaves two blanks. The full-width quote is harmless as a wide character but turns into an
    // ordinary quote in code page 1252, so looking only at the original text would miss it. In
    // code page 932 the character before the backslash is 95 5C; read bytewise, 5C 5C would look
    // like a line-break pair, and the three bytes must arrive unchanged.
    const Case kCases[] = {
        {"a quote in the document name", 1252, &kJob, u"say \"hi\"", "@PJL JOB NAME=\"say 'hi'\"\r\n"},
        {"CR LF in the document name", 1252, &kJob, u"a\r\n@PJL SET X=1", "@PJL JOB NAME=\"a  @PJL SET X=1\"\r\n"},
        {"a UEL escape in the box name", 1252, &kBox, u"b\x1B%-12345X@PJL SET QTY=99",
         "@PJL SET BOXNAME=\"b %-12345X@PJL SET QTY=99\"\r\n"},
        {"C1 controls and a DEL", 1252, &kBox, u"x\x7F\x85y", "@PJL SET BOXNAME=\"x  y\"\r\n"},
        {"a full-width quote the code page maps to a quote", 1252, &kJob, u"a\uFF02b", "@PJL JOB NAME=\"a'b\"\r\n"},
        {"two backslashes stay two", 1252, &kBox, u"a\\\\b", "@PJL SET BOXNAME=\"a\\\\b\"\r\n"},
        {"a 932 trail byte 0x5C before a backslash", 932, &kJob, u"\u8868\\",
         "@PJL JOB NAME=\"\x95\x5C\x5C\"\r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Set before the texts are used, because the conversion takes place when the template is
        // written. TearDown restores the earlier code page.
        ASSERT_TRUE(PlatSetACP(c.acp));
        // The same text goes into both sources, and the template of the case decides which one is
        // read.
        SetWide(P()->szDocName, 260, c.text);
        SetWide(Oem().szBoxName, 257, c.text);
        int result = 0;
        const std::string wire = Write(*c.templ, &result);
        EXPECT_EQ(result, 1);
        // The hexadecimal form is added to the message because a stray CR, LF or escape byte would
        // not be visible in the plain output.
        EXPECT_EQ(wire, c.golden) << Hex(wire) << "\n" << Hex(c.golden);
    }
}

// Model texts keep their line-break step, on whole characters of the code page.
TEST(PutTextLineBreaks, PairsOfBackslashesOnWholeCharacters) {
    // This test has no fixture to restore the code page, so it keeps the old one itself and sets
    // it again at the end.
    const UINT acp = GetACP();
    struct Case { UINT acp; std::string in, out; };
    // The same bytes 95 5C 5C mean different things. In 1252 they are one character and two
    // backslashes, which become CR LF. In 932 the first 5C belongs to the character, leaving a
    // single backslash that stays. With one more 5C there is a real pair again, and only that pair
    // is replaced.
    const Case kCases[] = {
        {1252, "a\\\\b", "a\r\nb"},
        {1252, "\x95\x5C\x5C", "\x95\r\n"},
        {932, "\x95\x5C\x5C", "\x95\x5C\x5C"},
        {932, "\x95\x5C\x5C\x5C", "\x95\x5C\r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(Hex(c.in));
        ASSERT_TRUE(PlatSetACP(c.acp));
        char out[32] = {};
        EXPECT_EQ(PutText(c.in.c_str(), 0, out, sizeof out), 1);
        EXPECT_EQ(std::string(out), c.out);
    }
    PlatSetACP(acp);
}

// The script is placed between single quotes for the shell, so it must not contain one itself; use
// double quotes inside. ADD_FAILURE is used because a fatal assertion cannot return from a
// function with a value, so the caller receives whatever output there was.
std::string Python(const std::string& script) {
    std::string out;
    const int rc = testsupport::run_command("python3 -c '" + script + "'", &out);
    if (rc != 0) ADD_FAILURE() << "python3 failed (install the Debian package python3): " << script;
    return out;
}

// Values cut at their limit end on whole characters, byte for byte as Python's codecs encode the text.
TEST_F(VariablesTest, CutsEndOnWholeCharactersAsPythonEncodes) {
    // The Japanese characters take two bytes in code page 932 and three in UTF-8, and the letters
    // abc take one, so the cut falls at different places in the two encodings.
    const std::u16string text = u"\u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8abc\u8868";
    // Limit 1 is too small for the first character and must give an empty value with result 1.
    // Limit 4 holds two characters in code page 932 but one in UTF-8, and 64 is more than the 27
    // bytes the whole text needs.
    const DWORD kLimits[] = {1, 4, 5, 7, 10, 13, 64};
    // One line per encoding and limit: the hexadecimal bytes of the longest run of whole characters.
    std::string limits;
    // Builds the comma-separated list that becomes the Python tuple below, so both sides run
    // through the same limits in the same order.
    for (DWORD l : kLimits) limits += (limits.empty() ? "" : ",") + std::to_string(l);
    const std::string theirs = Python(
        "t = \"\\u65e5\\u672c\\u8a9e\\u30c6\\u30ad\\u30b9\\u30c8abc\\u8868\"\n"
        "for codec in (\"cp932\", \"utf-8\"):\n"
        "    for limit in (" + limits + "):\n"
        "        out = b\"\"\n"
        "        for ch in t:\n"
        "            b = ch.encode(codec)\n"
        "            if len(out) + len(b) > limit: break\n"
        "            out += b\n"
        "        print(out.hex())");
    ASSERT_TRUE(PlatSetACP(932));
    SetWide(P()->szDocName, 260, text);
    std::string mine;
    // utf8 0 before 1 matches the script's order of cp932 before utf-8; the two outputs are
    // compared as one text, so changing one order means changing the other.
    for (int utf8 = 0; utf8 <= 1; ++utf8)
        for (DWORD limit : kLimits) {
            const auto [result, value] =
                Expand("%s{(JobName)," + std::to_string(limit) + "," + (utf8 ? "UTF8" : "") + ",}");
            EXPECT_EQ(result, 1);
            char b[3];
            // Unsigned, so that %02x prints two digits for bytes above 7F, in the lower case that
            // Python's hex() uses.
            for (unsigned char ch : value) {
                std::snprintf(b, sizeof b, "%02x", ch);
                mine += b;
            }
            // One line per limit, also for an empty value, where Python prints an empty line too.
            mine += "\n";
        }
    EXPECT_EQ(mine, theirs);
}

// Stored passwords: decrypted, written as typed, dropped when they cannot be sent safely or decrypted.
TEST_F(VariablesTest, PasswordsAreSentAsTypedOrNotAtAll) {
    // Leaves the settings as the user interface would: the password encrypted in place and the
    // length counting cipher bytes. Returning the count lets the caller notice a failed
    // encryption, which gives 0.
    auto store = [&](const char* plain) {
        // Removes the cipher bytes of the previous, perhaps longer, password before the new one is
        // copied in.
        std::memset(Oem().szSecurePrintPass, 0, sizeof Oem().szSecurePrintPass);
        std::memcpy(Oem().szSecurePrintPass, plain, std::strlen(plain));
        const DWORD cb = EncryptUIString(P()->hPrinter, Oem().szSecurePrintPass, sizeof Oem().szSecurePrintPass);
        Oem().nSecurePrintPassLen = SHORT(cb);
        return cb;
    };
    struct Case { const char* typed; const char* wire; int result; };
    // Unlike a document name, a password cannot be cleaned by replacing characters, since the
    // printer would then compare a different one. A character that must not go out plain therefore
    // gives result 0 and an empty wire.
    const Case kCases[] = {
        {"1234", "PW=\"1234\"", 1},
        {"a\\\\b", "PW=\"a\\\\b\"", 1},      // two backslashes stay two, never CR LF
        {"a\"b", "", 0},                     // a quote sent plain would end the text: dropped
        {"a\tb", "", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        ASSERT_GT(store(c.typed), 0u);
        int result = -1;
        // The quotes around the placeholder are escaped in the template and so reach the wire; the
        // outer pair only marks the text's ends.
        EXPECT_EQ(Write(R"("PW=\"%s{(SecPassword),-1,,}\"")", &result), c.wire);
        EXPECT_EQ(result, c.result);
    }
    // Cipher bytes that do not decrypt never go out as a password.
    std::memset(Oem().szSecurePrintPass, 'Z', 32);
    Oem().nSecurePrintPassLen = 32;
    int result = -1;
    EXPECT_EQ(Write(R"("PW=\"%s{(SecPassword),-1,,}\"")", &result), "");
    EXPECT_EQ(result, 0);
}

// The password variable asked encrypted under the AES machine cipher: OpenSSL's command line reads it back.
TEST_F(VariablesTest, OpenSslDecryptsAnAesPasswordVariable) {
    // A missing tool fails the test and does not skip it, so the check cannot drop out unnoticed.
    if (testsupport::run_command("command -v openssl >/dev/null 2>&1") != 0)
        FAIL() << "the openssl command is missing: install the Debian package 'openssl'";
    Model()->MachineEncryption = 1;   // AES
    // The ten characters are Pa55, two backslashes and word. The backslashes are there because a
    // line-break replacement before the encryption would change the password without any visible
    // sign on the wire.
    std::memcpy(Oem().szSecurePrintPass, "Pa55\\\\word", 10);
    Oem().nSecurePrintPassLen =
        SHORT(EncryptUIString(P()->hPrinter, Oem().szSecurePrintPass, sizeof Oem().szSecurePrintPass));
    const std::string hex = Write("%s{(SecPassword),-1,,AES}");
    ASSERT_FALSE(hex.empty());
    // Key and IV from the invented seed of key id 1 as the cipher orders it.
    const std::string seed = ciphertest::aes_seed_for("first-seed-of-id-one");
    // Returns the SHA-256 digest as 64 hexadecimal digits; substr removes the newline that the
    // command prints. The text stands between single quotes in the shell, so it must not contain
    // one.
    auto sha = [](const std::string& s) {
        std::string out;
        testsupport::run_command("printf '%s' '" + s + "' | openssl dgst -sha256 -r | cut -c1-64", &out);
        return out.substr(0, 64);
    };
    // The key is the digest of the seed's first ten characters. The IV comes from the digest of
    // the next ten, of which the first 32 digits are kept, because an AES block has 16 bytes.
    const std::string key = sha(seed.substr(0, 10)), iv = sha(seed.substr(10, 10)).substr(0, 32);
    const std::string in = state_.dir() + "/cipher.bin", out = state_.dir() + "/plain.bin";
    {
        std::ofstream f(in, std::ios::binary);
        // Turns two digits at a time back into one byte. The condition i + 1 < size keeps an odd
        // last digit from being read as half a pair.
        for (size_t i = 0; i + 1 < hex.size(); i += 2) f.put(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    std::string log;
    // -nopad is needed because the fill does not follow the scheme that openssl would check and
    // strip: the last byte holds the number of fill bytes minus one, not the number itself.
    ASSERT_EQ(testsupport::run_command("openssl enc -d -aes-256-cbc -nopad -K " + key + " -iv " + iv + " -in '" + in +
                                           "' -out '" + out + "' 2>&1",
                                       &log),
              0)
        << log;
    std::string bytes = core_test::Slurp(out);
    // The fill bytes hold their count minus one; the text is what the user typed.
    ASSERT_FALSE(bytes.empty());
    // With a wrong key the last byte could be larger than the data, and the subtraction below
    // would wrap around to a huge size. The cast to BYTE keeps values above 7F from turning
    // negative.
    ASSERT_LT(size_t(BYTE(bytes.back())), bytes.size()) << "the fill does not decrypt";
    // For ten characters in one 16-byte block there are six fill bytes of value 5, and 16 - 1 - 5
    // leaves the ten.
    bytes.resize(bytes.size() - 1 - size_t(BYTE(bytes.back())));
    EXPECT_EQ(bytes, "Pa55\\\\word");
}

// Damaged "M-CustomPaperData": whole records only, never past the 29th entry.
TEST_F(VariablesTest, DeviceCustomPapersTakeWholeRecordsInsideTheBlock) {
    // Builds such a block: a 16-byte head with the count at offset 4, then the records. count is
    // independent of records so that the two can disagree, and extra adds the bytes of a record
    // that was cut off.
    auto data = [](LONG count, DWORD records, DWORD extra) {
        std::vector<BYTE> d(16 + records * sizeof(DeviceCustomPaperRecord) + extra, 0);
        std::memcpy(d.data() + 4, &count, 4);
        for (DWORD i = 0; i < records; ++i) {
            DeviceCustomPaperRecord r{};
            std::snprintf(r.szName, sizeof r.szName, "Dev%u", unsigned(i));
            // Sizes are in 0.1 mm here but in 0.001 mm in the custom paper entries, so 2000 must
            // come out as 200000.
            r.nWidth = 2000 + LONG(i);
            r.nLength = 3000;
            r.wPaperCode = WORD(521 + i);
            std::memcpy(d.data() + 16 + i * sizeof r, &r, sizeof r);
        }
        return d;
    };
    struct Case { const char* what; SHORT users; LONG count; DWORD records; DWORD extra; SHORT taken; };
    // A count of 40 with two whole records and 50 further bytes takes 2. With 28 of the 29 entries
    // held by user papers only 1 of 5 fits, and a user count of 40, which is already outside the
    // block, leaves room for none.
    const Case kCases[] = {
        {"three whole records", 2, 3, 3, 0, 3},
        {"a count past the data", 0, 40, 2, 50, 2},
        {"a cut record", 0, 3, 2, 111, 2},
        {"a count of none", 0, 0, 3, 0, 0},
        {"a negative count", 0, -4, 3, 0, 0},
        {"user papers fill 28 entries", 28, 5, 5, 0, 1},
        {"a user count past the block", 40, 5, 5, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::memset(P()->CustomPaper, 0, sizeof P()->CustomPaper);
        // The number of user papers has to be in place before the call, because the device papers
        // are put behind them.
        std::memcpy(P()->CustomPaper, &c.users, 2);
        const std::vector<BYTE> d = data(c.count, c.records, c.extra);
        ApplyDeviceCustomPapers(P(), d.data(), DWORD(d.size()));
        SHORT device = 0;
        // The second 16-bit number is the count of device papers as stored, which readers of the
        // block depend on.
        std::memcpy(&device, P()->CustomPaper + 2, 2);
        EXPECT_EQ(device, c.count < 1 ? 0 : c.taken);
        if (c.taken > 0) {
            // The index counts from 0, so the number of user papers is also the index of the first
            // device paper.
            const CustomPaperEntry* e = CustomPaperAt(P(), std::min<LONG>(c.users, 29));
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(std::u16string(e->szName), u"Dev0");
            EXPECT_EQ(e->nWidth, 200000);
            // The last member of the rectangle repeats the paper's length in the same unit as
            // nLength.
            EXPECT_EQ(e->rc[3], 300000);
            EXPECT_EQ(e->wPaperCode, 521);
        }
    }
    // A selection past the 29 entries reads nothing.
    P()->jobTicket.iCustomPaperSel = 30;
    EXPECT_EQ(CustomPaperSelected(P()), nullptr);
    EXPECT_EQ(Expand(Plain("CustomPaperWidth")).first, 0);
}

// Shows where the media properties of a tray come from: the Auto tray has its own record, and
// other trays are searched by tray code in PTInfoEach.
TEST_F(VariablesTest, TrayMediaLookUps) {
    Oem().nDefaultSource = 7;   // the Auto tray
    Oem().nMediaType = 3;
    Oem().PTInfoAuto.nPaperType2 = 5;
    Oem().PTInfoAuto.nPaperWeight = 11;
    // Two records carry the same tray code with different colours, so the order of the search
    // decides the answer.
    Oem().PTInfoEach[2].nValue = 258;
    Oem().PTInfoEach[2].nPaperColor = 4;
    Oem().PTInfoEach[5].nValue = 258;
    Oem().PTInfoEach[5].nPaperColor = 9;
    const devmodel::UiDeviceModel* m = devmodel::DeviceModel();
    // kSameAsJobTray is replaced by the job's own tray, here 7, and so leads to the Auto record
    // with weight 11.
    EXPECT_EQ(GetTrayMediaWeight(m, kSameAsJobTray, Oem()), 11);
    EXPECT_EQ(GetTrayMediaColor(m, 258, Oem()), 4);   // the first record of the tray
    // Tray 259 has no record, and the answer is 0, not the colour of a neighbour.
    EXPECT_EQ(GetTrayMediaColor(m, 259, Oem()), 0);
    // This switch selects the source of the media type for the Auto tray: 0 takes nMediaType, here
    // 3, and 1 takes the tray record's nPaperType2, here 5.
    Model()->MediaTypeDetail = 0;
    EXPECT_EQ(GetTrayMediaType(m, 7, Oem()), 3);
    // Starts at a value that no case expects, so the later checks prove that it was written.
    WORD index = 9;
    EXPECT_EQ(GetMediaTypeIndex(m, Oem(), &index), 1);
    EXPECT_EQ(index, 2);
    Model()->MediaTypeDetail = 1;
    EXPECT_EQ(GetTrayMediaType(m, 7, Oem()), 5);
    // Both possible sources get the unlisted type 77, so the look-up fails whichever of them it
    // uses. The index must then be 0 and not the 2 found before.
    Oem().nMediaType = 77;
    Oem().PTInfoAuto.nPaperType2 = 77;
    EXPECT_EQ(GetMediaTypeIndex(m, Oem(), &index), 0);
    EXPECT_EQ(index, 0);
}

// The per-page parameter line and the tab bank setting of a one-row list.
TEST_F(VariablesTest, PerPageLineAndTabBank) {
    // The row, the list and the arrays below are locals that the PDEV will point to. They must
    // outlive the expansions, and the pointers are taken out again at the end of the test.
    ISPageListData row{};
    row.nPrintType = 3;
    row.nPaperSource = 257;
    row.fgStapleEnd = 1;
    InterSheetList list{};
    list.ISPageListNum = 1;
    list.pRows = &row;
    Oem().nDuplex = 1;
    Oem().PTInfoEach[0].nValue = 257;
    Oem().PTInfoEach[0].nPaperType2 = 1;
    Oem().PTInfoEach[0].nPaperWeight = 1;
    Oem().PTInfoEach[0].nPaperColor = 1;
    char range[kValueCapacity] = "1-3";
    // The job ticket keeps the page ranges and modes as arrays parallel to the rows of the list,
    // so one row needs one element in each.
    char* ranges[] = {range};
    DWORD modes[] = {3};
    P()->jobTicket.pPerPageList = &list;
    P()->jobTicket.apszPageRanges = ranges;
    P()->jobTicket.anPerPageMode = modes;
    // The parameter line joins settings from the row, the tray's media record and the job, and
    // ends with the page range. Tray 257 becomes TRAY1, and its type, weight and colour come from
    // PTInfoEach[0], found by the same tray code.
    EXPECT_EQ(Expand(Plain("PPSParam")),
              std::make_pair(1, std::string("PRINT,LEFT,OFF,TRAY1,PLAIN,NORMAL,WHITE,OFF,NONE,OFF,OFF,END,1-3")));
    // Only the staple field near the end may change, from END to CONT; the next two checks look at
    // the start of the line and at its end.
    row.fgStapleEnd = 2;
    EXPECT_EQ(Expand(Plain("PPSParam")).second.substr(0, 12), "PRINT,LEFT,O");
    EXPECT_NE(Expand(Plain("PPSParam")).second.find(",CONT,1-3"), std::string::npos);
    // An entry index outside the list reads nothing.
    P()->jobTicket.iPerPageEntry = 1;
    EXPECT_EQ(Expand(Plain("PPSParam")).first, 0);
    EXPECT_EQ(Expand(Plain("PPSInsertPages")).first, 0);
    P()->jobTicket.iPerPageEntry = 0;

    // Paper 8 is A3 in the Windows numbering. The tab bank data holds the paper at offset 0 and
    // the tab kind at offset 16, both as 32-bit numbers.
    const LONG paperA3 = 8, kind3 = 3;
    std::memcpy(list.TabSettingData1, &paperA3, 4);
    std::memcpy(list.TabSettingData1 + 16, &kind3, 4);
    row.fgUseTabPaper = 1;
    row.nPaperSource = 258;
    P()->pInterSheetList = &list;
    // Banks count from 1, so this one reads TabSettingData1; the tray in the answer comes from the
    // row that uses tab paper. Both forms of the placeholder give the same text, unlike most
    // per-page checks above.
    P()->jobTicket.iTabBank = 1;
    EXPECT_EQ(Expand(Plain("PPSTabBankSetting")), std::make_pair(1, std::string("TRAY2,A3,TAB3")));
    EXPECT_EQ(Expand(Api("PPSTabBankSetting")), std::make_pair(1, std::string("TRAY2,A3,TAB3")));
    // Drops the pointers to this function's locals before they go out of scope, since the PDEV
    // lives on until the fixture is destroyed.
    P()->pInterSheetList = nullptr;
    P()->jobTicket = {};
}

// Colour names typed by the user come from the user colour only, cleaned like every outside text.
TEST_F(VariablesTest, UserColourNamesAndUserPapers) {
    // Two rows are filled and the third stays zero as the end of the list, so a further colour
    // needs a larger array.
    devmodel::OptionItemB colors[3] = {};
    // Builds a row as the model holds it: the colour number to search for, and in szExtra the word
    // that is sent to the printer.
    auto row = [](devmodel::OptionItemB& r, const char* key, LONG value, const char* extra) {
        r.cbRow = sizeof r;
        std::strcpy(r.szKey, key);
        r.nValue = value;
        std::strcpy(r.szExtra, extra);
    };
    row(colors[0], "MediaColorWhite", 1, "WHITE");
    row(colors[1], "UserDefineColor", 9, "USER");
    // The model now points to a local array. TearDown copies the saved model back, and with it the
    // original pointer.
    Model()->pMediaColor = colors;
    Model()->MediaTypeDetail = 1;
    Model()->PaperColorName = 1;
    Oem().nDefaultSource = 257;
    Oem().PTInfoEach[3].nValue = 257;
    Oem().PTInfoEach[3].nPaperColor = 9;
    // The quotes must become single quotes, and CR and LF one blank each, which gives the two
    // blanks at the end of the expected name.
    SetWide(Oem().PTInfoEach[3].tcPaperColorName, 128, u"Rose \"deep\"\r\n");
    EXPECT_EQ(Expand(Plain("MediaColorName")), std::make_pair(1, std::string("Rose 'deep'  ")));
    EXPECT_EQ(Expand(Plain("MediaColor")), std::make_pair(1, std::string("USER")));
    // Colour 1 is a stock colour. The typed name is still in the record, but it must not be sent
    // for a colour that the user did not name.
    Oem().PTInfoEach[3].nPaperColor = 1;
    EXPECT_EQ(Expand(Plain("MediaColorName")).first, 0);
    Model()->PaperColorName = 0;
    EXPECT_EQ(Expand(Plain("MediaColor")), std::make_pair(1, std::string("WHITE")));

    // 256 is the Windows number for a user-defined paper size.
    EXPECT_EQ(IsUserPaperId(256), 1);
    EXPECT_EQ(IsUserPaperId(9), 0);
    PPFValue none{};
    // Places a record for tray 258 on the user paper. It is written at position 2 so that the
    // look-up has to pass empty records first.
    BYTE* rec = JobDevOption(P()) + 32 + 820 * 2;
    const LONG tray = 258;
    const SHORT custom = 256;
    std::memcpy(rec, &tray, 4);
    std::memcpy(rec + 4, &custom, 2);
    // With an empty profile the tray's record decides: 258 holds the user paper, while 259 has no
    // record and therefore counts as not on it.
    EXPECT_EQ(IsCoverOnUserPaper(P(), none, 258), 1);
    EXPECT_EQ(IsCoverOnUserPaper(P(), none, 259), 0);
    PPFValue a4{};
    a4.nPPFIndex = 2;
    a4.nPPFPaper = 9;
    // A chosen profile comes before the tray: its paper is A4, so the answer is 0 although the
    // record of the same tray still says user paper.
    EXPECT_EQ(IsCoverOnUserPaper(P(), a4, 258), 0);
}

}  // namespace
