// The settings set: every section of a settings file and a preset body through a document and
// back, the restore flags of presets, the header check, the hexadecimal secrets and the bounds a
// damaged file runs into.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/user_keys.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/snmp_community.h"
#include "dproc/stores/settingsfiles/oemdev_section.h"
#include "dproc/stores/settingsfiles/setting_set.h"
#include "plat/spooler.h"
#include "dproc/setting_doc_fixture.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

namespace {

// A zero-filled set in global memory with its lists freed at the end.
struct SetHolder {
    // GPTR zero-fills, so the list pointers start null and a set that was filled only in part can
    // still be freed.
    SettingSet* s = static_cast<SettingSet*>(GlobalAlloc(GPTR, sizeof(SettingSet)));
    // The OEMDEV block in pPrivate is not part of this: the tests keep it in a unique_ptr or on
    // the stack, and it would otherwise be released twice.
    ~SetHolder() { FreeSettingSet(s); }
    SettingSet* operator->() { return s; }
};

// Makes a device model the current one for a scope and puts the previous one back. Scopes may nest
// or follow each other, as the overlay test uses them to write under one kind and read under
// another.
class ModelScope {
public:
    // saved_ takes the global pointer in the initializer list, before the body replaces it.
    explicit ModelScope(LONG overlayDlgType = 1, LONG country = 0x409)
        : model_(std::make_unique<UiDeviceModel>()), saved_(pUiDeviceModel)
    {
        model_->nImageShiftType = 1;
        model_->nOverlay_DlgType = overlayDlgType;
        model_->nCountry = country;
        pUiDeviceModel = model_.get();
    }
    // The destructor body runs before model_ is destroyed, so the global no longer points to the
    // model when its memory goes.
    ~ModelScope() { pUiDeviceModel = saved_; }
private:
    std::unique_ptr<UiDeviceModel> model_;
    UiDeviceModel* saved_;
};

// Gives a test an installed queue with driver name "D", opened for full access in h_, and small
// helpers to read and write its printer data. Further queues come from Install.
class SettingSetTest : public testsupport::StateTest {
protected:
    void SetUp() override { h_ = Install(u"Set Printer", u"D"); }
    void TearDown() override {
        // Handles are closed here and not by the tests, except for one that a test opens itself.
        for (HANDLE h : opened_) ClosePrinter(h);
    }
    // Uses EXPECT throughout, as gtest's ASSERT macros work only in functions that return nothing.
    // The handle is kept in opened_ for TearDown.
    HANDLE Install(const std::u16string& name, const std::u16string& driver)
    {
        std::u16string dir(state_.dir().begin(), state_.dir().end());
        // The port is a file in the test's own folder, named after the printer. The text is kept
        // in ports_, so the pointer handed on is valid during the call.
        ports_.push_back(u"file:" + dir + u"/" + name + u".prn");
        EXPECT_TRUE(testsupport::InstallVarnelQueue(name.c_str(), driver.c_str(), u"/nonexistent",
                                                    ports_.back().c_str(), u"VARNEL_H.HLP"))
            << GetLastError();
        // Full access is asked for because the tests store printer data through this handle.
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(name.c_str(), &h, &defaults)) << GetLastError();
        opened_.push_back(h);
        return h;
    }
    std::vector<BYTE> PrinterData(HANDLE h, LPCWSTR name)
    {
        std::vector<BYTE> buf(512);
        DWORD type = 0, need = 0;
        // Any failure gives an empty vector, which the tests take to mean that no value is stored.
        if (GetPrinterDataW(h, name, &type, buf.data(), DWORD(buf.size()), &need) != ERROR_SUCCESS) return {};
        // need holds the number of bytes the value has, so the result has its true length and not
        // the 512 offered.
        buf.resize(need);
        return buf;
    }
    void PutPrinterData(HANDLE h, LPCWSTR name, const std::vector<BYTE>& v)
    {
        // SetPrinterDataW takes a pointer to non-const bytes, so it gets a copy.
        std::vector<BYTE> copy = v;
        ASSERT_EQ(SetPrinterDataW(h, name, REG_BINARY, copy.data(), DWORD(copy.size())), DWORD(ERROR_SUCCESS));
    }
    HANDLE h_ = nullptr;
    std::vector<HANDLE> opened_;
    std::vector<std::u16string> ports_;
};

// Copies the terminator as well: "D" moves 4 bytes. The size of the field is not checked here, so
// the caller's text has to fit.
void CopyText(WCHAR* dst, const std::u16string& s) { std::memcpy(dst, s.c_str(), (s.size() + 1) * 2); }

template <typename T>
T* Alloc(DWORD n)
{
    // The lists have to come from global memory, as FreeSettingSet releases them along with the
    // set. The zero fill matters too, because whole records are compared byte by byte later.
    return static_cast<T*>(GlobalAlloc(GPTR, n * sizeof(T)));
}

// Every carried field of a row gets its own value from seed; the dialog bytes stay zero (no key).
void FillRow(ISPageListData& r, int seed)
{
    // The numbers run in steps of one from the seed, so two fields swapped between writer and
    // reader show up in the comparison.
    CopyText(r.szPageNumber, u"1-" + U16(std::to_string(seed)));
    r.nPrintType = seed + 1; r.nPaperSource = seed + 2; r.nFeedDirection = seed + 3; r.nStaple = SHORT(-seed - 4);
    r.nStapleWidth = seed + 5; r.nHolePunch = SHORT(seed + 6); r.fgStapleEnd = seed + 7; r.fgUseTabPaper = seed + 8;
    // Quotes and a line feed in the text make the row depend on the escapes of the string values.
    CopyText(r.TabText_szText, u"Tab \"" + U16(std::to_string(seed)) + u"\"\n");
    r.TabText_nTabPos = seed + 9; r.TabText_nOrient = seed + 10; r.TabText_nPositionV = -seed - 11;
    r.TabText_nPositionH = seed + 12; CopyText(r.TabText_szFontName, u"Arial");
    r.TabText_nStyle = seed + 13; r.TabText_dwSize = seed + 14; r.TabText_nRealTabPos = seed + 15;
    r.TabText_TextColor = DWORD(0xFF0000 + seed); r.nIndex = seed + 16; r.nOutPaperSize = SHORT(seed + 17);
    // The cast may wrap: seed 90 gives 290, stored as 34. That is as good a byte as any, since
    // only equality is checked.
    r.byPPS_UserPaperUnit = BYTE(200 + seed); r.sizPPS_UserPaperMM_cx = seed + 18; r.sizPPS_UserPaperMM_cy = seed + 19;
    r.sizPPS_UserPaperIN_cx = seed + 20; r.sizPPS_UserPaperIN_cy = seed + 21; r.nPaperProFileInfoIndex = SHORT(seed + 22);
    CopyText(r.PPF_szPPFName, u"Profile"); r.PPF_nPPFIndex = SHORT(seed + 23); r.PPF_nPPFPaper = SHORT(seed + 24);
    r.PPF_szPPFPaperSize_cx = seed + 25; r.PPF_szPPFPaperSize_cy = seed + 26; r.PPF_nPPFFeedDirection = SHORT(seed + 27);
    r.PPF_nPPFType = SHORT(seed + 28); r.PPF_nPPFWeightUnit = SHORT(seed + 29); r.PPF_nPPFWeight = SHORT(-seed - 30);
    r.PPF_nPPFColor = SHORT(seed + 31); CopyText(r.PPF_szPPFColorName, u"Blue"); r.PPF_nPPFHole = BYTE(250 - seed);
    r.nPPSGlossyMode = seed + 32;
}

// Public records get seeds 1 and 2 and private ones 11 to 13, so a mix-up of the two lists cannot
// go unnoticed.
void FillWatermark(WMInfo& w, int seed)
{
    // The key is narrow text, while title, string and font name are wide.
    std::snprintf(w.szKey, sizeof w.szKey, "KEY%d", seed);
    CopyText(w.szWmkTitle, u"Title " + U16(std::to_string(seed)));
    CopyText(w.szWmkStr, u"CONFIDENTIAL");
    CopyText(w.szFontName, u"Times");
    // The size lies above 32767 and the angle below zero, so an unsigned field read as signed, or
    // the reverse, is caught.
    w.nStyle = SHORT(-seed); w.wSize = WORD(60000 + seed); w.crColor = 0x123456 + seed; w.nAngle = SHORT(-45);
    w.ptWmkPos = {seed, -seed}; w.ptStrPOS = {2 * seed, 3 * seed}; w.wFrame = WORD(65000 + seed);
    w.bBkGrnd = 1; w.bFstPg = BYTE(seed); w.bMultiStamp = 255;
}

std::vector<BYTE> Pattern(size_t n, int seed)
{
    std::vector<BYTE> v(n);
    // Steps by 37 modulo 256, which does not repeat within 256 bytes. Seed 3 starts 3, 40, 77.
    for (size_t i = 0; i < n; ++i) v[i] = BYTE(i * 37 + seed);
    return v;
}

// A set in which every section has something to carry.
void FillSet(SettingSet* s, OEMDEV* blk)
{
    // Version 1 and model "D" are what the header check accepts for the fixture's printer; tests
    // that store values after reading depend on them.
    s->header.version = 1;
    CopyText(s->header.kind, u"DD-SETTING");
    CopyText(s->header.model, u"D");
    CopyText(s->header.driverVersion, u"1.2.6");
    CopyText(s->header.system, u"Windows NT x64");
    CopyText(s->header.language, u"EN-US");
    // The set only points to the block, which the caller has to keep alive as long as the set.
    s->pPrivate = blk;
    blk->nColorMode = 1;
    // Set to 1 although reading is expected to give 0, so the round trip shows that this field is
    // cleared rather than carried.
    blk->bPPTRmvWhiteBkg = 1;
    for (int n = 0; n < INTERSHEET_LISTS; ++n) {
        InterSheetList* l = s->apInterSheet[n] = Alloc<InterSheetList>(1);
        CopyText(l->InterSheetListName, u"List " + U16(std::to_string(n + 1)));
        // The lists have 1, 2, 3, 1, 2, 3 and so on rows. With at most three rows, the seeds n *
        // 10 + j do not meet between lists.
        l->ISPageListNum = DWORD(n % 3 + 1);
        l->pRows = Alloc<ISPageListData>(l->ISPageListNum);
        for (DWORD j = 0; j < l->ISPageListNum; ++j) FillRow(l->pRows[j], int(n * 10 + j));
        for (int i = 0; i < INTERSHEET_TAB_BYTES; ++i) {
            // One block counts up and the other down, so the two cannot be exchanged without a
            // difference.
            l->TabSettingData1[i] = BYTE(i + n);
            l->TabSettingData2[i] = BYTE(200 - i - n);
        }
        // The number of tabs is one a tab paper can have: a reader holds it to 1..15.
        const LONG tabs[2] = {n % 15 + 1, 15 - n % 15};
        // This has to follow the loop above, which would otherwise overwrite the count with
        // pattern bytes. The block is a byte array, so the LONG is copied in.
        std::memcpy(l->TabSettingData1 + INTERSHEET_TAB_COUNT_AT, &tabs[0], 4);
        std::memcpy(l->TabSettingData2 + INTERSHEET_TAB_COUNT_AT, &tabs[1], 4);
    }
    // The two entries are left zero here. FillForms fills them, because their content depends on
    // the overlay kind.
    s->nForms = 2;
    s->pForms = Alloc<OverlayFormEntry>(2);
    s->nPublicWM = 2;
    s->pPublicWM = Alloc<WMInfo>(2);
    s->nPrivateWM = 3;
    s->pPrivateWM = Alloc<WMInfo>(3);
    for (int i = 0; i < 2; ++i) FillWatermark(s->pPublicWM[i], i + 1);
    for (int i = 0; i < 3; ++i) FillWatermark(s->pPrivateWM[i], i + 11);
    s->nOrder = 4;
    s->pOrder = Alloc<WMOrder>(4);
    for (int i = 0; i < 4; ++i) {
        std::snprintf(s->pOrder[i].szKey, sizeof s->pOrder[i].szKey, "K%d", i);
        s->pOrder[i].bPublic = DWORD(i % 2);
        CopyText(s->pOrder[i].szName, u"Name" + U16(std::to_string(i)));
    }
    DevOption& d = s->devOption;
    d.dwDeviceOptionCount = 5;
    // Values above the largest LONG show whether the top bit survives the trip through decimal
    // text.
    for (DWORD i = 0; i < 5; ++i) d.dwDeviceOptionIndex[i] = 0x80000000u + i;
    for (int t = 0; t < int(DEVDMODE_TRAYS); ++t) {
        // The bases 0, 100, 200 and 300 keep the fields of one tray apart, and the paper direction
        // is zero or negative.
        d.TraySetting[t].nPaperSize = SHORT(t + 1);
        d.TraySetting[t].nPaperDir = SHORT(-t);
        d.TraySetting[t].nPaperType = SHORT(100 + t);
        d.TraySetting[t].nPaperWeight = SHORT(200 + t);
        d.TraySetting[t].nPaperColor = SHORT(300 + t);
        d.TraySetting[t].nPaperPrePunched = BYTE(t % 2);
    }
    d.nAutoAcquisition = 1;
    d.nDestCustomize = 2;
    CopyText(d.szIPAddress, u"192.0.2.7");
    d.nEMFSpool = 1; d.nDisplayConstMsg = -1; d.nUseServerForm = 2; d.nFirstSheetAll = 3; d.nHardSecurityMode = 4;
    // Needs the full unsigned range of a byte; 256 would be refused on reading.
    d.nViewmark = 200;
    // Three entries are filled and the others stay zero, which the comparison of the whole
    // structure also checks.
    s->customPaper.nCustom = 3;
    for (int i = 0; i < 3; ++i) {
        dmode::CustomPaperEntry& e = s->customPaper.entries[i];
        CopyText(e.szName, u"Paper " + U16(std::to_string(i)));
        e.nWidth = 100000 + i; e.nLength = 200000 + i;
        e.nPrintLeft = i; e.nPrintTop = 2 * i; e.nPrintRight = 3 * i; e.nPrintBottom = 4 * i;
        e.nId = SHORT(512 + i); e.nUnit = SHORT(i % 2);
    }
    s->dwExcelJobCtrl = 7;
}

// Fills one side of an entry: narrow file and form names for a device, or a wide path. The choice
// has to match the overlay kind of the ModelScope in force, as the writer carries just that side.
void FillForms(SettingSet* s, bool device)
{
    for (DWORD i = 0; i < s->nForms; ++i) {
        OverlayFormEntry& f = s->pForms[i];
        if (device) {
            std::snprintf(f.dev.szFname, sizeof f.dev.szFname, "FORM%u.OVL", unsigned(i));
            std::snprintf(f.dev.szFormName, sizeof f.dev.szFormName, "Letterhead %u", unsigned(i));
            f.dev.dwSrcType = 40 + i;
        } else {
            CopyText(f.szPath, u"/forms/form" + U16(std::to_string(i)) + u".frm");
        }
    }
}

template <typename T>
void ExpectSameArray(const T* a, const T* b, DWORD n)
{
    ASSERT_TRUE(a && b);
    // Compares raw memory, including fields the file does not carry. Those are zero in the source,
    // so the reader has to leave them zero too.
    EXPECT_EQ(std::memcmp(a, b, n * sizeof(T)), 0);
}

void ExpectSameLists(SettingSet* a, SettingSet* b)
{
    for (int n = 0; n < INTERSHEET_LISTS; ++n) {
        SCOPED_TRACE(n);
        const InterSheetList* x = a->apInterSheet[n];
        const InterSheetList* y = b->apInterSheet[n];
        ASSERT_TRUE(x && y);
        // Takes in the whole name field, so anything left behind the terminator would count as a
        // difference.
        EXPECT_EQ(std::memcmp(x->InterSheetListName, y->InterSheetListName, sizeof x->InterSheetListName), 0);
        // The counts are asserted first, because the rows are then compared with the length of one
        // side. The unary plus hands gtest a value instead of a reference to the field.
        ASSERT_EQ(+x->ISPageListNum, +y->ISPageListNum);
        ExpectSameArray(x->pRows, y->pRows, x->ISPageListNum);
        EXPECT_EQ(std::memcmp(x->TabSettingData1, y->TabSettingData1, INTERSHEET_TAB_BYTES), 0);
        EXPECT_EQ(std::memcmp(x->TabSettingData2, y->TabSettingData2, INTERSHEET_TAB_BYTES), 0);
    }
    ASSERT_EQ(a->nForms, b->nForms);
    ExpectSameArray(a->pForms, b->pForms, a->nForms);
    ASSERT_EQ(a->nPublicWM, b->nPublicWM);
    ExpectSameArray(a->pPublicWM, b->pPublicWM, a->nPublicWM);
    ASSERT_EQ(a->nPrivateWM, b->nPrivateWM);
    ExpectSameArray(a->pPrivateWM, b->pPrivateWM, a->nPrivateWM);
    ASSERT_EQ(a->nOrder, b->nOrder);
    ExpectSameArray(a->pOrder, b->pOrder, a->nOrder);
}

std::vector<std::u16string> SectionNames(const SettingDoc* d)
{
    std::vector<std::u16string> v;
    // The nameless section is left out, since it has no header in the file.
    for (const SettingSection* s = d->first; s; s = s->next)
        if (s->name[0]) v.push_back(s->name);
    return v;
}

// The 24 section names as literals, in the order the writer has to produce them. They are keys of
// the file format, so the spelling counts as it stands.
std::vector<std::u16string> FileOrder()
{
    std::vector<std::u16string> v = {u"DriverInfo", u"EasySetName", u"OEMDEV", u"ExcelJobCtrl"};
    // Section numbers start at 1, while apInterSheet starts at 0: InterSheet1 belongs to entry 0.
    for (int n = 1; n <= 10; ++n) v.push_back(u"InterSheet" + U16(std::to_string(n)));
    for (const char16_t* s : {u"Overlay", u"Watermark_Private", u"Watermark_Public", u"Watermark_Order",
                              u"DeviceOption", u"SourceTraySetting", u"AcquistionSetting", u"InitialSetting",
                              u"Viewmark", u"CustomPaper"})
        v.push_back(s);
    return v;
}

// Takes one filled set from memory to a document, to disk, into a second set and at last into the
// printer's data, checking after each stage.
TEST_F(SettingSetTest, FullSetRoundTripsThroughAFile)
{
    ModelScope model(1);
    const std::vector<BYTE> pass = Pattern(kTrellisPassBytes, 3);
    const std::vector<BYTE> community = Pattern(kCommunityNameBytes, 9);  // a full-size value travels too
    // The writer takes these two values from the printer and not from the set, so they have to be
    // stored before the first call.
    PutPrinterData(h_, u"TrellisDrvUserPass", pass);
    PutPrinterData(h_, u"SNMPReadCommunityName", community);

    auto blk = std::make_unique<OEMDEV>();
    SetHolder src;
    FillSet(src.s, blk.get());
    // False selects paths, as overlay kind 1 of the model above wants them.
    FillForms(src.s, false);
    Doc d(CreateSettingDoc());
    // TRUE writes the set into the document; the same function with FALSE reads it back below.
    ASSERT_TRUE(SerializeSettingFile(TRUE, d.get(), h_, src.s)) << GetLastError();
    EXPECT_EQ(SectionNames(d.get()), FileOrder());

    // Through the disk, as an import sees it.
    const std::u16string path = U16(state_.dir() + "/set.txt");
    ASSERT_TRUE(SaveSettingDoc(d.get(), path.c_str()));
    Doc loaded(LoadSettingDoc(path.c_str()));
    ASSERT_TRUE(loaded);

    auto blk2 = std::make_unique<OEMDEV>();
    SetHolder dst;
    dst->pPrivate = blk2.get();
    // Keeps what the export saw, then puts a different pattern into the printer. If reading took
    // the printer's value instead of the file's, the comparison would fail.
    const std::vector<BYTE> before = PrinterData(h_, u"TrellisDrvUserPass");
    PutPrinterData(h_, u"TrellisDrvUserPass", Pattern(kTrellisPassBytes, 100));
    ASSERT_TRUE(SerializeSettingFile(FALSE, loaded.get(), h_, dst.s)) << GetLastError();
    // Reading left the printer's values alone; the file's wait in the set.
    EXPECT_EQ(PrinterData(h_, u"TrellisDrvUserPass"), Pattern(kTrellisPassBytes, 100));
    ASSERT_TRUE(dst->bHasUserPass && dst->bHasCommunity);
    EXPECT_EQ(std::vector<BYTE>(dst->abUserPass, dst->abUserPass + kTrellisPassBytes), before);
    // The community name has a variable length, so cbCommunity says how much of the field counts.
    EXPECT_EQ(std::vector<BYTE>(dst->abCommunity, dst->abCommunity + dst->cbCommunity), community);

    EXPECT_EQ(std::memcmp(&src->header, &dst->header, sizeof(SettingHeader)), 0);
    EXPECT_EQ(blk2->nColorMode, 1);
    EXPECT_EQ(blk2->bPPTRmvWhiteBkg, 0);
    ExpectSameLists(src.s, dst.s);
    EXPECT_EQ(std::memcmp(&src->devOption, &dst->devOption, sizeof(DevOption)), 0);
    EXPECT_EQ(std::memcmp(&src->customPaper, &dst->customPaper, sizeof src->customPaper), 0);
    EXPECT_EQ(dst->dwExcelJobCtrl, 7u);

    // Accepted by the printer it came from, the values reach its printer data.
    EXPECT_EQ(CheckSettingHeader(h_, &dst->header), kSettingHeaderOk);
    EXPECT_EQ(StoreAcquisitionValues(h_, dst.s), DWORD(ERROR_SUCCESS));
    // The value from the file replaces the pattern that was put there in between.
    EXPECT_EQ(PrinterData(h_, u"TrellisDrvUserPass"), pass);
    EXPECT_EQ(PrinterData(h_, u"SNMPReadCommunityName"), community);

    // The outside reader finds the sections in order and the same secret bytes.
    if (testsupport::run_command("command -v python3 >/dev/null") != 0) GTEST_SKIP() << "no python3";
    const std::string script = state_.dir() + "/peer.py";
    // Reads the file with means of its own: utf-8-sig drops the mark and newline='' keeps CR LF,
    // so the script has to split on it. It prints the section order, the secret as hexadecimal,
    // and a few values.
    std::ofstream(script) << "import sys\n"
                             "t = open(sys.argv[1], encoding='utf-8-sig', newline='').read()\n"
                             "sec, order, vals = None, [], {}\n"
                             "for line in t.split('\\r\\n'):\n"
                             "    if line.startswith('['):\n"
                             "        sec = line[1:line.index(']')]\n"
                             "        order.append(sec)\n"
                             "    elif '=' in line:\n"
                             "        k, v = line.split('=', 1)\n"
                             "        vals[(sec, k)] = v.strip('\"')\n"
                             "print(','.join(order))\n"
                             "print(bytes.fromhex(vals[('AcquistionSetting', 'TrellisDrvUserPass')]).hex())\n"
                             "print(vals[('InterSheet3', 'TabPaper1[j].nPaperSize')] != "
                             "vals[('InterSheet3', 'TabPaper[j].nPaperSize')])\n"
                             "print(vals[('InterSheet3', 'ISPerPage1.nPrintType')], "
                             "vals[('Watermark_Public', 'WMInfo2.szWmkTitle')], vals[('DeviceOption', 'OptionCount')])\n";
    std::string out;
    ASSERT_EQ(testsupport::run_command("python3 '" + script + "' '" + std::string(path.begin(), path.end()) + "' 2>&1",
                                       &out), 0) << out;
    std::string order, hex;
    for (const std::u16string& s : FileOrder()) order += (order.empty() ? "" : ",") + std::string(s.begin(), s.end());
    for (BYTE b : pass) {
        char two[3];
        // Lower case, because Python's hex() prints it that way whatever the case in the file.
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    // InterSheet3 is entry 2, whose first row has seed 20, so nPrintType is 21. WMInfo2 has seed 2
    // and the option count is 5. "True" says that the two tab blocks got keys with different
    // values.
    EXPECT_EQ(out, order + "\n" + hex + "\nTrue\n21 Title 2 5\n");
}

// Kind 0 writes the device names and kinds 1 and 2 write the path. Reading under a kind of the
// other side still gives the right count, but finds no keys it knows, so the entries stay zero.
TEST_F(SettingSetTest, OverlayEntriesFollowTheModelsOverlayKind)
{
    struct Case {
        LONG writeType, readType;
        bool same;
    };
    const Case cases[] = {{0, 0, true}, {1, 1, true}, {2, 2, true}, {1, 0, false}, {0, 2, false}};
    for (const Case& c : cases) {
        // Shows both kinds as one number: writing under 1 and reading under 0 gives 10.
        SCOPED_TRACE(c.writeType * 10 + c.readType);
        SetHolder src;
        src->nForms = 3;
        src->pForms = Alloc<OverlayFormEntry>(3);
        FillForms(src.s, c.writeType == 0);
        Doc d(CreateSettingDoc());
        {
            // The inner block ends this model before the reading one begins, so each half runs
            // under its own kind.
            ModelScope m(c.writeType);
            ASSERT_TRUE(SerializeOverlayFormList(TRUE, d.get(), src.s, nullptr));
        }
        EXPECT_EQ(HasSettingValue(d.get(), u"Overlay", u"Form1.szPath"), c.writeType != 0);
        EXPECT_EQ(HasSettingValue(d.get(), u"Overlay", u"Form1.szFname"), c.writeType == 0);
        ModelScope m(c.readType);
        SetHolder dst;
        ASSERT_TRUE(SerializeOverlayFormList(FALSE, d.get(), dst.s, nullptr));
        ASSERT_EQ(dst->nForms, 3u);
        std::vector<OverlayFormEntry> empty(3);
        // Clears padding bytes as well, since the entries are compared as raw memory.
        std::memset(empty.data(), 0, 3 * sizeof(OverlayFormEntry));
        EXPECT_EQ(std::memcmp(dst->pForms, c.same ? src->pForms : empty.data(), 3 * sizeof(OverlayFormEntry)), 0);
    }
}

// A preset record: the header with its restore flags, then the body text the set wrote.
std::vector<BYTE> PresetRecord(SettingSet* s, const BYTE (&restore)[8], bool withLists)
{
    // The parameter is a reference to an array of exactly 8 bytes, so a shorter table row cannot
    // be copied past its end.
    std::memcpy(s->header.restore, restore, 8);
    Doc d(CreateSettingDoc());
    // Without lists the text has the OEMDEV section alone, which gives a record whose flags
    // promise sections that are not there.
    if (withLists) EXPECT_TRUE(SerializePresetBody(TRUE, d.get(), s));
    else EXPECT_TRUE(SerializeOEMDev(TRUE, d.get(), 0, s->pPrivate, nullptr, nullptr));
    DWORD cb = 0;
    WCHAR* text = SettingDocToText(d.get(), &cb);
    EXPECT_TRUE(text);
    SettingHeader h = s->header;
    // The length is in bytes and covers the text only, without the header or a terminator. It goes
    // into a copy, so the header of the set stays as it was.
    h.textLength = cb;
    std::vector<BYTE> rec(sizeof h + cb);
    std::memcpy(rec.data(), &h, sizeof h);
    std::memcpy(rec.data() + sizeof h, text, cb);
    GlobalFree(text);
    return rec;
}

// The names of the rows count flag bytes from 0. Byte 4 lets the lists in and byte 5 the private
// watermarks with their order. Byte 6 lets in the public ones, but only together with byte 5, as
// "byte 6 alone" shows.
TEST_F(SettingSetTest, PresetRestoreFlagsGateTheLists)
{
    ModelScope model(1);
    struct Case {
        const char* name;
        BYTE restore[8];
        bool withLists;
        // emptyLists means that the lists are allocated but have no name and no rows: the flag
        // asks for them and the text has no sections.
        bool lists, emptyLists, priv, pub;
    };
    const Case cases[] = {
        {"all", {1, 1, 1, 1, 1, 1, 1, 0}, true, true, false, true, true},
        {"byte 5 clear", {1, 1, 1, 1, 1, 0, 0, 0}, true, true, false, false, false},
        {"byte 6 alone", {1, 1, 1, 1, 1, 0, 1, 0}, true, true, false, false, false},
        {"byte 6 clear", {1, 1, 1, 1, 1, 1, 0, 0}, true, true, false, true, false},
        {"flag 4 clear", {1, 1, 1, 1, 0, 1, 1, 0}, true, false, false, true, true},
        {"flag 4 without sections", {1, 1, 1, 1, 1, 0, 0, 0}, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto blk = std::make_unique<OEMDEV>();
        SetHolder src;
        FillSet(src.s, blk.get());
        FillForms(src.s, false);
        const std::vector<BYTE> rec = PresetRecord(src.s, c.restore, c.withLists);
        auto target = std::make_unique<OEMDEV>();
        SettingSet* got = ParsePresetBody(h_, rec.data(), DWORD(rec.size()), target.get());
        ASSERT_TRUE(got) << GetLastError();
        SetHolder owner;
        // The holder allocates a set of its own, which has to go before it takes over the parsed
        // one.
        FreeSettingSet(owner.s);
        owner.s = got;
        for (int n = 0; n < INTERSHEET_LISTS; ++n) {
            EXPECT_EQ(got->apInterSheet[n] != nullptr, c.lists);
            if (got->apInterSheet[n] && c.emptyLists) {
                EXPECT_EQ(got->apInterSheet[n]->InterSheetListName[0], 0);
                EXPECT_EQ(+got->apInterSheet[n]->ISPageListNum, 0u);
            }
        }
        // Entry 8 is one of those FillSet gives three rows, so more than the first row is
        // compared.
        if (c.lists && !c.emptyLists) ExpectSameArray(got->apInterSheet[8]->pRows, src->apInterSheet[8]->pRows, 3);
        EXPECT_EQ(got->nPrivateWM, c.priv ? 3u : 0u);
        EXPECT_EQ(got->pPrivateWM != nullptr, c.priv);
        EXPECT_EQ(got->nPublicWM, c.pub ? 2u : 0u);
        EXPECT_EQ(got->pPublicWM != nullptr, c.pub);
        EXPECT_EQ(got->nOrder, c.priv ? 4u : 0u);
        EXPECT_EQ(got->pOrder != nullptr, c.priv);
        // The parser reads into the caller's block and keeps the pointer; it does not copy the
        // block.
        EXPECT_EQ(got->pPrivate, target.get());
        EXPECT_EQ(target->nColorMode, 1);
    }
}

TEST_F(SettingSetTest, MissingRowsReadAsZero)
{
    // The count says 3 but keys exist for two rows. The "[j]" is part of the key as written, not a
    // placeholder to fill in.
    Doc d = Parse(u"[InterSheet1]\r\nISPerPageNum=3\r\nISPerPage1.nPrintType=4\r\nISPerPage2.nPrintType=5\r\n"
                  u"TabPaper[j].nGap=9\r\n");
    SetHolder s;
    ASSERT_TRUE(SerializeInterSheetLists(FALSE, d.get(), s.s, nullptr));
    const InterSheetList* l = s->apInterSheet[0];
    ASSERT_TRUE(l && l->pRows);
    ASSERT_EQ(+l->ISPageListNum, 3u);
    EXPECT_EQ(+l->pRows[0].nPrintType, 4);
    EXPECT_EQ(+l->pRows[1].nPrintType, 5);
    const ISPageListData zero{};
    EXPECT_EQ(std::memcmp(&l->pRows[2], &zero, sizeof zero), 0);
    // An older file has only the shared tab keys: both blocks take them.
    LONG gap1, gap2;
    // The test reads nGap at byte 28 of the block, copying it out because the block is a plain
    // byte array.
    std::memcpy(&gap1, l->TabSettingData1 + 28, 4);
    std::memcpy(&gap2, l->TabSettingData2 + 28, 4);
    EXPECT_EQ(gap1, 9);
    EXPECT_EQ(gap2, 9);
}

// The colour mode is set for a mono driver after the text has been read, and that has to happen on
// the failing path too, as the caller's block has been written by then.
TEST_F(SettingSetTest, MonoDriverGetsMonoValuesEvenWhenReadingFails)
{
    HANDLE mono = Install(u"Mono Printer", u"DMono");
    // Overlay kind 0 makes the reader look at szFname, whose 60 characters are the cause of the
    // failure in the broken text.
    ModelScope model(0);
    SettingHeader h{};
    const std::u16string body = u"[OEMDEV]\r\nnColorMode=2\r\n[Overlay]\r\nFormListNum=1\r\n"
                                u"Form1.szFname=\"" + std::u16string(60, u'x') + u"\"\r\n";
    for (bool broken : {false, true}) {
        SCOPED_TRACE(broken);
        const std::u16string text = broken ? body : u"[OEMDEV]\r\nnColorMode=2\r\n";
        // All flags are on, so no part of the body is skipped.
        std::memset(h.restore, 1, 8);
        // Characters times two, as the header counts bytes.
        h.textLength = DWORD(text.size() * 2);
        std::vector<BYTE> rec(sizeof h + h.textLength);
        std::memcpy(rec.data(), &h, sizeof h);
        std::memcpy(rec.data() + sizeof h, text.data(), h.textLength);
        auto target = std::make_unique<OEMDEV>();
        SettingSet* got = ParsePresetBody(mono, rec.data(), DWORD(rec.size()), target.get());
        EXPECT_EQ(got != nullptr, !broken);
        // In the broken round this passes null.
        FreeSettingSet(got);
        // The text says 2, and the mono driver gets 1 whether or not a set came back.
        EXPECT_EQ(target->nColorMode, 1);
        // The same text on a colour driver keeps the file's value.
        auto colour = std::make_unique<OEMDEV>();
        // Only the set is released at once; the values remain in the block the test owns.
        FreeSettingSet(ParsePresetBody(h_, rec.data(), DWORD(rec.size()), colour.get()));
        EXPECT_EQ(colour->nColorMode, 2);
    }
}

// A record is checked against its own size before its text is parsed, and a bad one is reported as
// invalid data.
TEST_F(SettingSetTest, DamagedPresetRecordsFail)
{
    OEMDEV blk{};
    SettingHeader h{};
    struct Case {
        const char* name;
        DWORD textLength;
        DWORD cbText;
        DWORD cbRecord;  // 0: header and text
    };
    // An odd length cannot be 16-bit text, and 8 bytes are more than the 6 present. The huge
    // length is even, and added to the header size in 32 bits it would wrap to a small sum and
    // seem to fit.
    const Case cases[] = {
        {"odd length", 5, 6, 0},
        {"past the record", 8, 6, 0},
        {"short header", 0, 0, 100},
        {"huge length", 0xFFFFFFFEu, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.textLength = c.textLength;
        std::vector<BYTE> rec(sizeof h + c.cbText, 'a');
        std::memcpy(rec.data(), &h, sizeof h);
        // A row may claim fewer bytes than the buffer has, which tests the stated size and not the
        // allocation.
        const DWORD cb = c.cbRecord ? c.cbRecord : DWORD(rec.size());
        SetLastError(0);
        EXPECT_EQ(ParsePresetBody(h_, rec.data(), cb, &blk), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    }
}

TEST_F(SettingSetTest, EmptyDocumentChangesOnlyTheWhiteRemovalAndTheLists)
{
    ModelScope model(1);
    auto blk = std::make_unique<OEMDEV>();
    // A non-zero fill makes stray writes visible, including those that store zero.
    std::memset(blk.get(), 0x11, sizeof(OEMDEV));
    auto before = std::make_unique<OEMDEV>(*blk);
    SetHolder s;
    s->pPrivate = blk.get();
    // A shallow copy of the set before reading. Its pointers are shared with the set, and only the
    // structure itself belongs to this copy.
    auto expect = std::make_unique<SettingSet>(*s.s);
    Doc d(CreateSettingDoc());
    ASSERT_TRUE(SerializeSettingFile(FALSE, d.get(), h_, s.s)) << GetLastError();
    EXPECT_EQ(blk->bPPTRmvWhiteBkg, 0);
    // Undoes the one expected change, so the rest of the block can be compared whole.
    blk->bPPTRmvWhiteBkg = before->bPPTRmvWhiteBkg;
    EXPECT_EQ(std::memcmp(blk.get(), before.get(), sizeof(OEMDEV)), 0);
    // Empty lists, whose tab papers have the one tab a reader holds their counts to at the least.
    InterSheetList empty{};
    const LONG oneTab = 1;
    std::memcpy(empty.TabSettingData1 + INTERSHEET_TAB_COUNT_AT, &oneTab, 4);
    std::memcpy(empty.TabSettingData2 + INTERSHEET_TAB_COUNT_AT, &oneTab, 4);
    for (int n = 0; n < INTERSHEET_LISTS; ++n) {
        ASSERT_TRUE(s->apInterSheet[n]);
        EXPECT_EQ(std::memcmp(s->apInterSheet[n], &empty, sizeof empty), 0);
        // The new list pointers are the other expected change. Taking them over lets the whole set
        // be compared at once.
        expect->apInterSheet[n] = s->apInterSheet[n];
    }
    EXPECT_EQ(std::memcmp(expect.get(), s.s, sizeof(SettingSet)), 0);
    // An empty document leaves the version at 0, which is refused as a version before model or
    // language matter.
    EXPECT_EQ(CheckSettingHeader(h_, &s->header), kSettingHeaderBadVersion);
    // Nothing was waiting to be stored, and a refused header stores nothing.
    EXPECT_EQ(StoreAcquisitionValues(h_, s.s), DWORD(ERROR_INVALID_DATA));
}

// The checks come in the order version, model, language, and the first mismatch decides: version 0
// with a wrong model and language gives 13, and version 1 with both wrong gives 10. The model has
// to match in case, so "d" is another model, while "en-us" passes for "EN-US".
TEST_F(SettingSetTest, HeaderCheck)
{
    ModelScope model(1, 0x409);  // language "EN-US"
    struct Case {
        DWORD version;
        const char16_t* model;
        const char16_t* language;
        DWORD want;
    };
    const Case cases[] = {
        {1, u"D", u"EN-US", 0},  {1, u"D", u"en-us", 0},  {1, u"E", u"EN-US", 10}, {1, u"d", u"EN-US", 10},
        {1, u"E", u"JA", 10},    {1, u"d", u"ja", 10},    {1, u"D", u"JA", 11},    {1, u"D", u"EN", 11},
        {2, u"D", u"EN-US", 13}, {0, u"E", u"JA", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model, c.model + 1) + " " + std::to_string(c.version));
        SettingHeader h{};
        h.version = c.version;
        CopyText(h.model, c.model);
        CopyText(h.language, c.language);
        EXPECT_EQ(CheckSettingHeader(h_, &h), c.want);
    }
    // A model field filled to its end is compared within its field.
    SettingHeader full{};
    full.version = 1;
    // Fills the field without a terminator, so the comparison has to stop at the field's end and
    // not run on into the next one.
    for (WCHAR& ch : full.model) ch = u'D';
    CopyText(full.language, u"EN-US");
    EXPECT_EQ(CheckSettingHeader(h_, &full), kSettingHeaderOtherModel);
}

TEST(SettingHex, Conversions)
{
    const BYTE bytes[] = {0x00, 0xAB, 0x7F, 0xFE};
    WCHAR text[9] = {u'#'};
    // Four bytes need 8 digits and a terminator, so 8 places are refused and the text is not
    // touched.
    EXPECT_FALSE(BytesToHexText(bytes, 4, text, 8));
    EXPECT_EQ(text[0], u'#');
    ASSERT_TRUE(BytesToHexText(bytes, 4, text, 9));
    EXPECT_EQ(std::u16string(text), u"00AB7FFE");
    struct Case {
        const char16_t* text;
        DWORD cb;
        DWORD want;
    };
    // The result is the number of bytes, and 0 stands for refusal: an odd number of digits,
    // another character, a blank, a sign or too small a buffer. Empty text also gives 0, so
    // callers have to tell that case apart themselves.
    const Case cases[] = {
        {u"00AB7FFE", 4, 4}, {u"00ab7ffe", 4, 4}, {u"00aB7fFe", 8, 4}, {u"", 4, 0},       {u"ABC", 4, 0},
        {u"0G", 4, 0},       {u"0 ", 4, 0},       {u"00AB7FFE", 3, 0}, {u"-1", 4, 0},     {u"12", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        BYTE out[8] = {};
        EXPECT_EQ(HexTextToBytes(c.text, out, c.cb), c.want);
        // Only rows that expect all four bytes have the known pattern to compare with.
        if (c.want == 4) { EXPECT_EQ(std::memcmp(out, bytes, 4), 0); }
    }
    EXPECT_EQ(HexTextToBytes(u"12", nullptr, 4), 0u);
}

TEST_F(SettingSetTest, AcquisitionValuesFailCleanly)
{
    // 152 digits make 76 bytes, the whole length of the pass. Any other length is an error, not a
    // shorter value.
    const std::u16string pass152(152, u'a');
    struct Case {
        const char* name;
        std::u16string line;
        bool ok, pass, community;
        DWORD cbCommunity;
    };
    // The community name may be shorter than its field, and empty counts as present with length 0.
    // 166 digits would make 83 bytes, which is more than the field takes.
    const Case cases[] = {
        {"no keys", u"AutoAcquisition=1", true, false, false, 0},
        {"pass whole, lower case", u"TrellisDrvUserPass=\"" + pass152 + u"\"", true, true, false, 0},
        {"pass of 10 digits", u"TrellisDrvUserPass=\"0102030405\"", false, false, false, 0},
        {"pass of 154 digits", u"TrellisDrvUserPass=\"" + pass152 + u"bb\"", false, false, false, 0},
        {"pass non-hex", u"TrellisDrvUserPass=\"" + std::u16string(150, u'a') + u"zz\"", false, false, false, 0},
        {"community", u"ReadCommunityName=\"7075626c6963\"", true, false, true, 6},
        {"community empty", u"ReadCommunityName=\"\"", true, false, true, 0},
        {"community odd", u"ReadCommunityName=\"707\"", false, false, false, 0},
        {"community non-hex", u"ReadCommunityName=\"70XY\"", false, false, false, 0},
        {"community too long", u"ReadCommunityName=\"" + std::u16string(166, u'1') + u"\"", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The address follows the tested line, so it shows whether reading goes on after a bad
        // value.
        Doc d = Parse(u"[AcquistionSetting]\r\n" + c.line + u"\r\nIPAddress=\"host\"\r\n");
        SetHolder s;
        SetLastError(0);
        EXPECT_EQ(SerializeAcquisitionSetting(FALSE, d.get(), h_, s.s), BOOL(c.ok));
        if (!c.ok) { EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA)); }
        EXPECT_EQ(std::u16string(s->devOption.szIPAddress), u"host");  // later keys were still read
        EXPECT_EQ(s->bHasUserPass, BOOL(c.pass));
        // The last byte is checked, so a conversion that stops early is noticed; "aa" gives 0xAA.
        if (c.pass) { EXPECT_EQ(s->abUserPass[75], 0xAA); }
        EXPECT_EQ(s->bHasCommunity, BOOL(c.community));
        EXPECT_EQ(s->cbCommunity, c.cbCommunity);
        // Reading must not touch the printer, whatever the result. The values wait in the set
        // until StoreAcquisitionValues.
        EXPECT_TRUE(PrinterData(h_, u"TrellisDrvUserPass").empty());
        EXPECT_TRUE(PrinterData(h_, u"SNMPReadCommunityName").empty());
    }
}

TEST_F(SettingSetTest, NoStoredValuesWriteZeroPassAndNoCommunity)
{
    SetHolder s;
    // A printer without the values and no printer at all have to give the same text.
    for (HANDLE h : {h_, HANDLE(nullptr)}) {
        Doc d(CreateSettingDoc());
        ASSERT_TRUE(SerializeAcquisitionSetting(TRUE, d.get(), h, s.s));
        WCHAR text[200] = {};
        ASSERT_TRUE(GetSettingString(d.get(), u"AcquistionSetting", u"TrellisDrvUserPass", text, 200));
        // The pass is written even when there is none, as 76 zero bytes, while the community key
        // is left out.
        EXPECT_EQ(std::u16string(text), std::u16string(152, u'0'));
        EXPECT_FALSE(HasSettingValue(d.get(), u"AcquistionSetting", u"ReadCommunityName"));
    }
    BYTE buf[kSnmpCommunityBytes];
    // Starts at a wrong length to show that a failed read sets it to 0.
    DWORD cb = 5;
    EXPECT_FALSE(ReadSnmpCommunityName(h_, buf, &cb));
    EXPECT_EQ(cb, 0u);
    PutPrinterData(h_, u"SNMPReadCommunityName", Pattern(83, 1));  // longer than the field: not read
    EXPECT_FALSE(ReadSnmpCommunityName(h_, buf, &cb));
}

// Counts above their bounds fail their sections without allocating; values beyond their fields are refused,
// not cut to them.
TEST_F(SettingSetTest, CountsAreBoundedAndValuesHeldToTheirFields)
{
    ModelScope model(1);
    struct Case {
        std::u16string text;
        // A plain function pointer can hold the lambdas below because they capture nothing.
        BOOL (*read)(SettingDoc*, SettingSet*);
        bool ok;
    };
    auto lists = [](SettingDoc* d, SettingSet* s) { return SerializeInterSheetLists(FALSE, d, s, nullptr); };
    auto forms = [](SettingDoc* d, SettingSet* s) { return SerializeOverlayFormList(FALSE, d, s, nullptr); };
    // The first argument chooses between the public and the private list, and the second between
    // writing and reading.
    auto pub = [](SettingDoc* d, SettingSet* s) { return SerializeWatermarkList(TRUE, FALSE, d, s, nullptr); };
    auto priv = [](SettingDoc* d, SettingSet* s) { return SerializeWatermarkList(FALSE, FALSE, d, s, nullptr); };
    auto order = [](SettingDoc* d, SettingSet* s) { return SerializeWatermarkOrder(FALSE, d, s, nullptr); };
    auto opts = [](SettingDoc* d, SettingSet* s) { return SerializeDeviceOption(FALSE, d, s); };
    auto papers = [](SettingDoc* d, SettingSet* s) { return SerializeCustomPaper(FALSE, d, s); };
    // Most bounds come as a pair, the last count accepted and the first one refused. "2x" is
    // refused as well: a count has to be a number to its end, unlike GetSettingInt, which would
    // read 2.
    const Case cases[] = {
        {u"[InterSheet2]\r\nISPerPageNum=256", lists, true},
        {u"[InterSheet2]\r\nISPerPageNum=257", lists, false},
        {u"[InterSheet2]\r\nISPerPageNum=-1", lists, false},
        {u"[Overlay]\r\nFormListNum=256", forms, true},
        {u"[Overlay]\r\nFormListNum=257", forms, false},
        {u"[Watermark_Public]\r\nWMInfoCnt=30", pub, true},
        {u"[Watermark_Public]\r\nWMInfoCnt=31", pub, false},
        {u"[Watermark_Private]\r\nWMInfoCnt=20", priv, true},
        {u"[Watermark_Private]\r\nWMInfoCnt=21", priv, false},
        {u"[Watermark_Order]\r\nWMOrderCnt=50", order, true},
        {u"[Watermark_Order]\r\nWMOrderCnt=51", order, false},
        {u"[Watermark_Order]\r\nWMOrderCnt=4294967297", order, false},  // not 1, as its low 32 bits say
        {u"[Watermark_Order]\r\nWMOrderCnt=2x", order, false},
        {u"[DeviceOption]\r\nOptionCount=64", opts, true},
        {u"[DeviceOption]\r\nOptionCount=65", opts, false},
        {u"[CustomPaper]\r\nPaperCount=29", papers, true},
        {u"[CustomPaper]\r\nPaperCount=30", papers, false},
        {u"[CustomPaper]\r\nPaperCount=-1", papers, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        Doc d = Parse(c.text + u"\r\n");
        SetHolder s;
        SetLastError(0);
        EXPECT_EQ(c.read(d.get(), s.s), BOOL(c.ok));
        if (c.ok) continue;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
        EXPECT_FALSE(s->pForms || s->pPublicWM || s->pPrivateWM || s->pOrder);
        EXPECT_EQ(s->nForms + s->nPublicWM + s->nPrivateWM + s->nOrder, 0u);
        EXPECT_EQ(s->devOption.dwDeviceOptionCount, 0u);
        EXPECT_EQ(s->customPaper.nCustom, 0);
        // InterSheet2 is entry 1. The list itself may have been made before its count was read,
        // but no rows may hang on it.
        if (s->apInterSheet[1]) { EXPECT_FALSE(s->apInterSheet[1]->pRows); }
    }

    // 256 is too large for a byte and 70000 for a SHORT, and 257 is aimed at the last of the trays
    // named here. The good value stands behind the bad ones, so it also shows that the section is
    // read to its end.
    Doc d = Parse(u"[Viewmark]\r\nViewmark=256\r\n[SourceTraySetting]\r\nPaperSize1=70000\r\nPaperPrePunched18=257\r\n"
                  u"PaperSize2=-32768\r\n");
    SetHolder s;
    // Values set beforehand show that a refused number leaves the field as it was, neither cut nor
    // cleared.
    s->devOption.nViewmark = 5;
    s->devOption.TraySetting[0].nPaperSize = 9;
    SetLastError(0);
    EXPECT_FALSE(SerializeViewmark(FALSE, d.get(), s.s));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ARITHMETIC_OVERFLOW)) << "a number, but none of the field's";
    EXPECT_FALSE(SerializeSourceTraySetting(FALSE, d.get(), s.s));
    EXPECT_EQ(s->devOption.nViewmark, 5);
    EXPECT_EQ(s->devOption.TraySetting[0].nPaperSize, 9);
    EXPECT_EQ(s->devOption.TraySetting[17].nPaperPrePunched, 0);
    EXPECT_EQ(s->devOption.TraySetting[1].nPaperSize, -32768) << "the field's own bound is a value";
}

// What a file brings in is held to what the stores and dialogs take: an order flag is a switch, and a tab
// paper has 1 to 15 tabs.
TEST_F(SettingSetTest, ReadValuesAreHeldToWhatTheDialogsTake)
{
    ModelScope model(1);
    Doc d = Parse(u"[Watermark_Order]\r\nWMOrderCnt=3\r\nWMOrder1.bPublic=2\r\nWMOrder2.bPublic=0\r\n"
                  u"WMOrder3.bPublic=-1\r\n[InterSheet1]\r\nTabPaper1[j].nNumberOfTab=0\r\n"
                  u"TabPaper[j].nNumberOfTab=99\r\n");
    SetHolder s;
    ASSERT_TRUE(SerializeWatermarkOrder(FALSE, d.get(), s.s, nullptr));
    ASSERT_EQ(s->nOrder, 3u);
    // Any number but 0 becomes 1, so 2 and -1 both turn the flag on.
    EXPECT_EQ(s->pOrder[0].bPublic, 1u);
    EXPECT_EQ(s->pOrder[1].bPublic, 0u);
    EXPECT_EQ(s->pOrder[2].bPublic, 1u);
    ASSERT_TRUE(SerializeInterSheetLists(FALSE, d.get(), s.s, nullptr));
    LONG tabs[2];
    std::memcpy(&tabs[0], s->apInterSheet[0]->TabSettingData1 + 16, 4);
    std::memcpy(&tabs[1], s->apInterSheet[0]->TabSettingData2 + 16, 4);
    // 0 is raised to 1 and 99 lowered to 15. The keys with TabPaper1 go to the first block and
    // those with TabPaper to the second, when both are present.
    EXPECT_EQ(tabs[0], 1);
    EXPECT_EQ(tabs[1], 15);
}

TEST_F(SettingSetTest, UnreadableKeyFailsItsSectionAfterTheRest)
{
    ModelScope model(0);
    // The first record's key is too long for its field; the second record is still read.
    Doc d = Parse(u"[Watermark_Private]\r\nWMInfoCnt=2\r\nWMInfo1.szKey=\"" + std::u16string(40, u'k') +
                  u"\"\r\nWMInfo1.nAngle=30\r\nWMInfo2.szKey=\"two\"\r\n");
    SetHolder s;
    SetLastError(0);
    // The call reports failure but leaves the list it read in the set, so a caller has to go by
    // the result and not by the presence of the list.
    EXPECT_FALSE(SerializeWatermarkList(FALSE, FALSE, d.get(), s.s, nullptr));
    ASSERT_EQ(s->nPrivateWM, 2u);
    // A key that does not fit is left empty rather than cut to a different key, and the other
    // values of the same record are still taken.
    EXPECT_EQ(s->pPrivateWM[0].szKey[0], 0);
    EXPECT_EQ(s->pPrivateWM[0].nAngle, 30);
    EXPECT_STREQ(s->pPrivateWM[1].szKey, "two");
    // The whole file reports the failure, every other section read.
    Doc file = Parse(u"[Watermark_Private]\r\nWMInfoCnt=1\r\nWMInfo1.szKey=\"" + std::u16string(40, u'k') +
                     u"\"\r\n[Viewmark]\r\nViewmark=3\r\n");
    auto blk = std::make_unique<OEMDEV>();
    SetHolder f;
    f->pPrivate = blk.get();
    // Runs without a printer handle. The failed watermark section comes before Viewmark in the
    // file, so the 3 below shows that reading went on.
    EXPECT_FALSE(SerializeSettingFile(FALSE, file.get(), nullptr, f.s));
    EXPECT_EQ(f->devOption.nViewmark, 3);
}

// The set claims both values are present, so only the header and the printer's access decide what
// is stored.
TEST_F(SettingSetTest, StoreWritesOnlyForAnAcceptedHeader)
{
    ModelScope model(1, 0x409);
    SetHolder s;
    s->header.version = 1;
    CopyText(s->header.model, u"Other");
    CopyText(s->header.language, u"EN-US");
    s->bHasUserPass = TRUE;
    std::memset(s->abUserPass, 0x5A, kTrellisPassBytes);
    s->bHasCommunity = TRUE;
    // The community bytes stay zero from the allocation; only the length of 3 is checked at the
    // end.
    s->cbCommunity = 3;
    EXPECT_EQ(StoreAcquisitionValues(h_, s.s), DWORD(ERROR_INVALID_DATA));
    EXPECT_TRUE(PrinterData(h_, u"TrellisDrvUserPass").empty());
    CopyText(s->header.model, u"D");
    // A printer opened for reading only refuses the write, and the refusal is reported.
    PRINTER_DEFAULTSW readOnly = {nullptr, nullptr, PRINTER_ACCESS_USE};
    HANDLE ro = nullptr;
    // This handle is not in opened_, so the test closes it itself.
    ASSERT_TRUE(OpenPrinterW(u"Set Printer", &ro, &readOnly));
    EXPECT_NE(StoreAcquisitionValues(ro, s.s), DWORD(ERROR_SUCCESS));
    ClosePrinter(ro);
    // The values are still in the set after two refused attempts, and the same call succeeds once
    // header and access are right.
    EXPECT_EQ(StoreAcquisitionValues(h_, s.s), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(PrinterData(h_, u"TrellisDrvUserPass"), std::vector<BYTE>(kTrellisPassBytes, 0x5A));
    EXPECT_EQ(PrinterData(h_, u"SNMPReadCommunityName").size(), 3u);
}

}  // namespace
