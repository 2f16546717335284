// DeviceCapabilities: the paper numbering across model, custom, device papers and forms, the
// list answers never writing past their count, the fixed answers, and the stand-in device library.
// Packed fields are read by value (unary +).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/device_options.h"
#include "common/section_readers.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/devmode/device_caps.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "plat/win.h"

namespace {

using namespace dmode;

// Limits are in tenths of a millimetre, while record entries are in micrometres: a width of 150000
// there is compared as 1500, within 900 to 3000. The large range differs in every limit, so an
// answer shows which range it came from.
UiDeviceModel SmallModel()
{
    UiDeviceModel m{};
    m.nUserPaperWidthMin = 900, m.nUserPaperWidthMax = 3000;
    m.nUserPaperLengthMin = 1480, m.nUserPaperLengthMax = 4570;
    m.nLargePaperWidthMin = 3000, m.nLargePaperWidthMax = 3300;
    m.nLargePaperLengthMin = 2970, m.nLargePaperLengthMax = 4830;
    return m;
}

// Copies at most 47 characters into a zeroed row, so what follows the text stays 0.
PaperRow Row(LONG id, LONG w, LONG l, const char16_t* name)
{
    PaperRow r{};
    r.nId = id;
    r.nWidth = w;
    r.nLength = l;
    for (int i = 0; i < 47 && name[i]; ++i) r.szName[i] = name[i];
    return r;
}

// Width and length are in micrometres, unlike Row, which takes tenths of a millimetre. The name is
// cut at 35 characters.
CustomPaperEntry Entry(SHORT id, const char16_t* name, LONG wUm, LONG lUm)
{
    CustomPaperEntry e{};
    e.nId = id;
    e.nWidth = wUm;
    e.nLength = lUm;
    for (int i = 0; i < 35 && name[i]; ++i) e.szName[i] = name[i];
    return e;
}

// Holds each input of the paper numbering and the answers, filled with values that can be told
// apart, so a wrong source shows up as a wrong number.
struct Fixture {
    UiDeviceModel model = SmallModel();
    PaperCatalog cat;
    OEMDEV blk{};
    CustomPaperData rec{};
    DevCustomPaperList dev{};
    DEVMODEW dm{};

    explicit Fixture(int modelRows)
    {
        cat.pModel = &model;
        // Id, width and length each grow with the position, so row 5 is id 105, 1005 by 2005, and
        // a shifted list is noticed.
        for (int i = 0; i < modelRows; ++i) cat.papers.push_back(Row(100 + i, 1000 + i, 2000 + i, u"Model"));
        // No list in these tests holds id 777, so getting it back proves that the block was asked.
        blk.nPaperSize = 777;
        dm.dmFields = 0x1234;
        dm.dmSize = 220;
        dm.dmDriverExtra = 19672;
        dm.dmSpecVersion = 0x401;
        dm.dmDriverVersion = 0x100;
    }
};

// The example of 30 model papers, 2 custom papers and 3 device papers.
Fixture ThirtyFive()
{
    Fixture f(30);
    f.rec.nCustom = 2;
    f.rec.entries[0] = Entry(512, u"Cheque", 100000, 200000);
    f.rec.entries[1] = Entry(513, u"Ticket", 150040, 190049);   // inside the model's custom sizes
    // Together with dialog mode 1 on the next line this lets the device's own list be shown; mode
    // 2 takes the user entries of the record instead.
    f.model.bSetCustomPaper_Device = 1;
    f.model.nDeviceCustomPaperDlgOpen = 1;
    f.dev.dwCount = 3;
    for (int i = 0; i < 3; ++i) {
        f.dev.papers[i].wId = WORD(521 + i);
        f.dev.papers[i].nWidth = 1100 + i;
        f.dev.papers[i].nLength = 1700 + i;
        // Device names are narrow characters, so the name answers also cover their conversion to
        // wide ones.
        std::snprintf(f.dev.papers[i].szName, sizeof f.dev.papers[i].szName, "Device %d", i + 1);
    }
    return f;
}

TEST(DeviceCapsPapers, ModelCustomAndDevicePapersAreNumberedInOrder)
{
    Fixture f = ThirtyFive();
    const PaperEnum pe = BuildPaperEnum(f.cat, f.blk, &f.rec, &f.dev, nullptr);
    // A null output asks for the count alone, as a caller does before allocating; the count must
    // equal the one returned when the buffer is filled.
    ASSERT_EQ(AnswerDeviceCapability(f.cat, f.dm, f.blk, &pe, kDcPapers, nullptr), 35);

    // One WORD past the answer must stay as it was.
    std::vector<WORD> ids(36, 0xBEEF);
    ASSERT_EQ(AnswerDeviceCapability(f.cat, f.dm, f.blk, &pe, kDcPapers, ids.data()), 35);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(ids[i], 100 + i);
    EXPECT_EQ(ids[30], 512);
    EXPECT_EQ(ids[31], 513);
    EXPECT_EQ(ids[32], 521);
    EXPECT_EQ(ids[33], 522);
    EXPECT_EQ(ids[34], 523);
    EXPECT_EQ(ids[35], 0xBEEF);

    // Two LONGs for each paper, width then length, so paper i starts at 2 * i.
    std::vector<LONG> sizes(2 * 35);
    AnswerDeviceCapability(f.cat, f.dm, f.blk, &pe, kDcPaperSize, sizes.data());
    EXPECT_EQ(sizes[2 * 30], 1000);   // custom papers are kept in 0.001 mm and rounded
    EXPECT_EQ(sizes[2 * 31], 1500);
    // 190049 micrometres are 1900.49 tenths of a millimetre, which gives 1900.
    EXPECT_EQ(sizes[2 * 31 + 1], 1900);
    // The third device paper, 1100 + 2, is already in tenths and must not be divided again.
    EXPECT_EQ(sizes[2 * 34], 1102);   // device papers as stored

    // Names sit in fixed slots of kCapNameChars characters, not packed one after another, so name
    // i starts at kCapNameChars * i.
    std::vector<WCHAR> names(kCapNameChars * 35);
    AnswerDeviceCapability(f.cat, f.dm, f.blk, &pe, kDcPaperNames, names.data());
    EXPECT_EQ(std::u16string(&names[kCapNameChars * 31]), u"Ticket");
    EXPECT_EQ(std::u16string(&names[kCapNameChars * 33]), u"Device 2");

    // The reverse lookup has to agree with the order above: 523 is the last of 35 papers, hence
    // 34, and an id in no group gives -1.
    EXPECT_EQ(GetPaperIndexOfId(pe, 523), 34);
    EXPECT_EQ(GetPaperIndexOfId(pe, 513), 31);
    EXPECT_EQ(GetPaperIndexOfId(pe, 519), -1);
    EXPECT_EQ(GetPaperIdAtIndex(pe, f.blk, 35), 777) << "past every group: the block's paper";
}

TEST(DeviceCapsPapers, UserEntriesOfTheRecordReplaceTheDeviceListInDialogMode2)
{
    Fixture f = ThirtyFive();
    f.model.nDeviceCustomPaperDlgOpen = 2;
    // User entries follow the custom ones in the same array, so with nCustom at 2 the first is
    // entries[2].
    f.rec.nUser = 1;
    f.rec.entries[2] = Entry(521, u"Stored device", 200000, 300000);
    // The device list is still passed, which shows that mode 2 ignores it rather than that it was
    // absent.
    const PaperEnum pe = BuildPaperEnum(f.cat, f.blk, &f.rec, &f.dev, nullptr);
    // 30 model papers, 2 custom and 1 user entry. The assertion stops the test before entries[32]
    // is read from a shorter list.
    ASSERT_EQ(pe.entries.size(), 33u);
    EXPECT_EQ(pe.entries[32].id, 521);
    EXPECT_EQ(GetPaperIndexOfId(pe, 521), 32);
    EXPECT_EQ(GetPaperIndexOfId(pe, 522), -1) << "a device paper the lists do not show has no position";
}

// A damaged entry of the record is left out of what applications are offered, so that no application chooses a
// paper the printer cannot take or two papers under one id; the sound ones keep their order.
TEST(DeviceCapsPapers, DamagedRecordEntriesAreNotOffered)
{
    struct Case {
        const char* what;
        CustomPaperEntry entry;   // after a sound 512 "Cheque"
        bool offered;
    };
    // Apart from the first, each entry breaks a rule for offered papers. Widths compare in tenths
    // of a millimetre: 301000 is 3010, above 3000, and 89000 is 890, below 900. The large range,
    // which would reach 3300, is not turned on here.
    const Case cases[] = {
        {"sound", Entry(513, u"Ticket", 150000, 200000), true},
        {"a length of 0", Entry(513, u"Ticket", 2097300, 0), false},
        {"wider than the model's widest", Entry(513, u"Ticket", 301000, 200000), false},
        {"narrower than its narrowest", Entry(513, u"Ticket", 89000, 200000), false},
        {"the id of the paper before", Entry(512, u"Ticket", 150000, 200000), false},
        {"the name of the paper before in other letters", Entry(513, u"CHEQUE", 150000, 200000), false},
        {"a blank name", Entry(513, u"  ", 150000, 200000), false},
        {"an id below the custom ids", Entry(9, u"Ticket", 150000, 200000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(2);
        // Counts the slots of the record, damaged one included; what is offered may be fewer.
        f.rec.nCustom = 3;
        f.rec.entries[0] = Entry(512, u"Cheque", 100000, 200000);
        f.rec.entries[1] = c.entry;
        // A sound paper behind the entry under test shows that a damaged one is skipped and does
        // not end the list.
        f.rec.entries[2] = Entry(514, u"Label", 120000, 200000);
        const PaperEnum pe = BuildPaperEnum(f.cat, f.blk, &f.rec, nullptr, nullptr);
        std::vector<LONG> ids;
        for (const PaperEnumEntry& e : pe.entries) ids.push_back(e.id);
        // 514 moves up to position 3 when the entry before it is dropped, so no gap is left in the
        // numbering.
        EXPECT_EQ(ids, c.offered ? std::vector<LONG>({100, 101, 512, 513, 514}) : std::vector<LONG>({100, 101, 512, 514}));
        EXPECT_EQ(pe.C, c.offered ? 3u : 2u);
        // The pages' own list leaves out the same.
        const std::vector<PaperListEntry> in = BuildInPaperList(f.cat, &f.rec, nullptr, nullptr);
        // 2 model rows, 3 custom papers and the end row make 6; a dropped entry makes it 5.
        EXPECT_EQ(in.size(), c.offered ? 6u : 5u) << "the rows and the end row";
        EXPECT_EQ(BuildOutPaperList(f.cat, &f.rec, in, nullptr).size(), c.offered ? 4u : 3u);
    }
}

TEST(DeviceCapsPapers, AcceptedFormsFollowWithTheirPositionAndTheFormBit)
{
    Fixture f(3);
    // The model's row for a custom size carries its range as minimum and maximum, 900 to 3000 by
    // 1480 to 4570. It is also a paper itself, so the forms start at position 4.
    f.cat.papers.push_back(Row(256, 900, 1480, u"Custom size"));
    f.cat.papers.back().nMaxWidth = 3000;
    f.cat.papers.back().nMaxLength = 4570;
    std::strcpy(f.cat.papers.back().szKey, "UserPaper");
    std::u16string longName(70, u'x');
    std::vector<std::u16string> names;
    for (int i = 1; i <= 9; ++i) names.push_back(u"Form " + std::u16string(1, char16_t(u'0' + i)));
    // Must come before the loop below, which stores pointers into these strings; changing a name
    // later could leave pName dangling.
    names[8] = longName;
    std::vector<FORM_INFO_1W> forms(9);
    for (int i = 0; i < 9; ++i) {
        forms[i] = FORM_INFO_1W{};
        forms[i].pName = const_cast<LPWSTR>(names[i].c_str());
        const bool usable = i == 4 || i == 8;
        // Form sizes are in thousandths of a millimetre: 200000 by 250000 is 2000 by 2500 tenths
        // and fits the range, 900000 is 9000 and does not.
        forms[i].Size = {usable ? 200000 : 900000, usable ? 250000 : 900000};
    }
    const PaperEnum pe = BuildPaperEnum(f.cat, f.blk, nullptr, nullptr, &forms);
    ASSERT_EQ(pe.entries.size(), 6u);
    // The id is 0x1000 plus the form's place in the full list, counted from 1, not among the
    // accepted ones: index 4 gives 0x1005 and index 8 gives 0x1009.
    EXPECT_EQ(pe.entries[4].id, 0x1005);
    EXPECT_EQ(pe.entries[5].id, 0x1009);
    EXPECT_EQ(GetPaperIndexOfId(pe, 0x1009), 5);
    // The fourth form was refused for its size, so its id has no position.
    EXPECT_EQ(GetPaperIndexOfId(pe, 0x1004), -1);

    // Filled with 0xFFFF so that a missing terminator cannot pass as a zero that was there before.
    std::vector<WCHAR> out(kCapNameChars * 6, 0xFFFF);
    AnswerDeviceCapability(f.cat, f.dm, f.blk, &pe, kDcPaperNames, out.data());
    const std::u16string cut(&out[kCapNameChars * 5]);
    EXPECT_EQ(cut, std::u16string(63, u'x')) << "a 70-character name keeps 63 and its terminator";
    WCHAR small[5];
    // Five characters hold four letters and the terminator, so "Form 5" is cut to "Form".
    ASSERT_TRUE(GetPaperNameAtIndex(pe, 4, small, 5));
    EXPECT_EQ(std::u16string(small), u"Form");
}

TEST(DeviceCapsAnswers, FixedAndModelAnswers)
{
    Fixture f(0);
    f.model.nCopiesMax = 999;
    f.model.bDevStaple = 1;
    f.model.bColorDevice = 1;
    // Windows NT 4.0 answers the capabilities that Windows 2000 brought as it knew them.
    constexpr const char16_t* kNT4 = u"4.0.1381";
    // Without a version in the row the pointer is null; only the rows that end in kNT4 name a
    // system.
    struct Case { WORD index; BYTE tt; BYTE land270; LONG want; const char16_t* version = nullptr; };
    // nTTFont 0, 1 and 2 map to 4, 2 and 0. On 4.0 the stapler and colour questions give 0
    // although the model has both, the print rate ones give -1, and the copies stay at 999.
    // Indexes without an answer give -1.
    const Case cases[] = {
        {kDcFields, 0, 0, 0x1234}, {kDcSize, 0, 0, 220}, {kDcExtra, 0, 0, 19672}, {kDcVersion, 0, 0, 0x401},
        {kDcDriver, 0, 0, 0x100}, {kDcDuplex, 0, 0, 1}, {kDcCollate, 0, 0, 1}, {kDcCopies, 0, 0, 999},
        {kDcTrueType, 0, 0, 4}, {kDcTrueType, 1, 0, 2}, {kDcTrueType, 2, 0, 0},
        {kDcOrientation, 0, 0, 90}, {kDcOrientation, 0, 1, 270}, {kDcStaple, 0, 0, 1}, {kDcColorDevice, 0, 0, 1},
        {kDcPrintRateUnit, 0, 0, 1},
        {kDcBins, 0, 0, -1}, {kDcBinNames, 0, 0, -1}, {0, 0, 0, -1}, {kDcNup, 0, 0, -1}, {36, 0, 0, -1},
        {kDcStaple, 0, 0, 0, kNT4}, {kDcColorDevice, 0, 0, 0, kNT4}, {kDcPrintRate, 0, 0, -1, kNT4},
        {kDcPrintRateUnit, 0, 0, -1, kNT4}, {kDcPrintRatePPM, 0, 0, -1, kNT4}, {kDcCopies, 0, 0, 999, kNT4},
    };
    for (const Case& c : cases) {
        // Set for each row, null included, so a row does not inherit the system of the one before
        // and the rows may be reordered.
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, c.version));
        f.blk.nTTFont = c.tt;
        f.blk.bLandscape270 = c.land270;
        EXPECT_EQ(AnswerDeviceCapability(f.cat, f.dm, f.blk, nullptr, c.index, nullptr), c.want)
            << "index " << c.index << (c.version ? " on 4.0" : "");
    }
    // The fact outlives the test, and the last row set 4.0; without this, later tests would run as
    // that system.
    PlatSetSystemFact(PLATFACT_VERSION, nullptr);
}

TEST(DeviceCapsAnswers, ExtentsPackWidthLowAndLengthHigh)
{
    Fixture f(0);
    LONG out[2] = {};
    // The return value packs both numbers, 900 in the low word and 1480 in the high one, while a
    // given buffer receives them as two separate LONGs.
    EXPECT_EQ(AnswerDeviceCapability(f.cat, f.dm, f.blk, nullptr, kDcMinExtent, out), 900 | (1480 << 16));
    EXPECT_EQ(out[0], 900);
    EXPECT_EQ(out[1], 1480);
    EXPECT_EQ(AnswerDeviceCapability(f.cat, f.dm, f.blk, nullptr, kDcMaxExtent, nullptr), 3000 | (4570 << 16));
    // Switches the maximum from 3000 by 4570 to the large range, 3300 by 4830.
    f.model.bUseLargeCustomPaper = 1;
    EXPECT_EQ(AnswerDeviceCapability(f.cat, f.dm, f.blk, nullptr, kDcMaxExtent, out), 3300 | (4830 << 16));
    EXPECT_EQ(out[1], 4830);
}

// Begins with cb, key and value because the rows are handed over as OptionItem; cb holds the size
// of the whole row, name included.
struct MediaRow {
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId; WCHAR name[48]; BYTE abPad[2];
};

// Rows of a list as the model keeps them: fixed-size rows ended by an empty key.
template <class RowT>
struct RowList {
    std::vector<RowT> rows;
    // The row starts zeroed, so a key cut at one less than its size still ends in 0. The name is
    // cut at 31 characters.
    void add(const char* key, LONG value, const char16_t* name = u"")
    {
        RowT r{};
        r.cb = sizeof(RowT);
        std::strncpy(r.key, key, sizeof r.key - 1);
        r.value = value;
        for (int i = 0; i < 31 && name[i]; ++i) r.name[i] = name[i];
        rows.push_back(r);
    }
    // Call this after the last add: the pointer goes into the vector, which a later add may move,
    // and a row added then would lie behind the end row.
    OptionItem* list()
    {
        // Adds the end row just when it is lacking, so a second call does not grow the list.
        if (rows.empty() || rows.back().key[0]) rows.push_back(RowT{});
        return reinterpret_cast<OptionItem*>(rows.data());
    }
};

TEST(DeviceCapsAnswers, DistinctResolutionsAndMediaTypesUpToTheFirstZero)
{
    Fixture f(0);
    RowList<ResolutionEntry> res;
    // The third pair repeats the first and is dropped. The fourth shares its horizontal value with
    // the second but differs vertically, so it counts, which leaves 3.
    const SHORT pairs[][2] = {{600, 600}, {1200, 1200}, {600, 600}, {1200, 600}};
    for (const auto& p : pairs) {
        res.add("R", 1);
        res.rows.back().nResoH = p[0];
        res.rows.back().nResoV = p[1];
    }
    f.model.pResolution = res.list();
    LONG out[8] = {};
    EXPECT_EQ(AnswerDeviceCapability(f.cat, f.dm, f.blk, nullptr, kDcEnumResolutions, out), 3);
    // The third distinct pair starts at 2 * 2, after 600 by 600 and 1200 by 1200.
    EXPECT_EQ(out[4], 1200);
    EXPECT_EQ(out[5], 600);

    RowList<MediaRow> media;
    media.add("Plain", 1, u"Plain paper");
    media.add("Thick", 7, u"Thick paper");
    // A value of 0 ends the answer even though the row has a key and a name, so "After" is not
    // reported.
    media.add("Stop", 0, u"Stop");
    media.add("After", 9, u"After the stop");
    f.model.pMediaType = media.list();
    DWORD values[4] = {};
    EXPECT_EQ(AnswerDeviceCapability(f.cat, f.dm, f.blk, nullptr, kDcMediaTypes, values), 2);
    EXPECT_EQ(values[1], 7u);
    // The slot after the two answers keeps its 0; a copied "After" row would have put 9 at a later
    // place.
    EXPECT_EQ(values[2], 0u);
    std::vector<WCHAR> names(kCapNameChars * 2);
    EXPECT_EQ(AnswerDeviceCapability(f.cat, f.dm, f.blk, nullptr, kDcMediaTypeNames, names.data()), 2);
    EXPECT_EQ(std::u16string(&names[kCapNameChars]), u"Thick paper");
}

TEST(DeviceCapsExport, NullRecordsAndAMissingDeviceLibrary)
{
    DEVMODEW dm{};
    OEMDEV blk{};
    // The binding is shared by the whole process, so it is put back at the end. The checks between
    // are EXPECT, since a failing ASSERT would return before the restore.
    const DDProcBinding saved = g_DDProc;
    g_DDProc = DDProcBinding{};
    EXPECT_EQ(Prc_DeviceCapabilities(nullptr, &blk, nullptr, nullptr, kDcDuplex, nullptr, nullptr), -1);
    EXPECT_EQ(Prc_DeviceCapabilities(&dm, nullptr, nullptr, nullptr, kDcDuplex, nullptr, nullptr), -1);
    // Trays are answered by the device library alone; with none bound the table has nothing and
    // gives -1, whereas duplex still gives 1.
    EXPECT_EQ(Prc_DeviceCapabilities(&dm, &blk, nullptr, nullptr, kDcBins, nullptr, nullptr), -1);
    EXPECT_EQ(Prc_DeviceCapabilities(&dm, &blk, nullptr, nullptr, kDcBinNames, nullptr, nullptr), -1);
    EXPECT_EQ(Prc_DeviceCapabilities(&dm, &blk, nullptr, nullptr, kDcDuplex, nullptr, nullptr), 1);
    g_DDProc = saved;
}

// A device-option list of one option with its value rows, as the model loader builds it.
struct OptionDefs {
    std::vector<OptionItem> values[2];
    std::vector<DeviceOptionDef> defs;
    void add(int slot, const char* key, std::initializer_list<const char*> valueKeys)
    {
        LONG v = 0;
        for (const char* k : valueKeys) {
            OptionItem o{};
            o.cb = sizeof(OptionItem);
            std::strncpy(o.key, k, 31);
            // Values are numbered by position from 0, the same numbers that dwDeviceOptionIndex
            // selects by.
            o.value = v++;
            values[slot].push_back(o);
        }
        // The end row goes in before data() is taken below, as growing the vector afterwards could
        // invalidate pValues.
        values[slot].push_back(OptionItem{});
        DeviceOptionDef d{};
        d.cb = sizeof d;
        std::strncpy(d.key, key, 31);
        d.pValues = values[slot].data();
        defs.push_back(d);
    }
    // Appends an end definition on each call and returns a pointer into the vector, so call it
    // once, after the adds.
    const DeviceOptionDef* list()
    {
        defs.push_back(DeviceOptionDef{});
        return defs.data();
    }
};

TEST(DeviceCapsVarnelD, TraysLeftOutByTheirInstalledOptionAndTheStaplerUnit)
{
    const std::string path = VARNEL_DRIVER_DIR "/VARNEL_D.DLL";
    const std::u16string wpath(path.begin(), path.end());
    const HMODULE h = LoadLibraryW(wpath.c_str());
    ASSERT_TRUE(h);
    const auto fn = reinterpret_cast<PFN_DDProcDeviceCapabilities>(GetProcAddress(h, "DDProc_DeviceCapabilities"));
    ASSERT_TRUE(fn);

    UiDeviceModel model{};
    RowList<MediaRow> trays;
    trays.add("Tray1", 1, u"Tray 1");
    trays.add("Tray2", 2, u"Tray 2 with a name longer than twenty-three");
    trays.add("Tray3", 3, u"Tray 3");
    model.pInTray = trays.list();
    OptionDefs defs;
    // The order of the adds fixes the index: dwDeviceOptionIndex[0] belongs to the tray option and
    // [1] to the stapler. The value that means absent comes second in one and first in the other,
    // so the position of a value cannot decide the outcome alone.
    defs.add(0, "OpTray3", {"EnaOpInTray3", "DisOpInTray3"});
    defs.add(1, "OpStaplerUnit", {"DISOPSTAPLERUNIT", "OpStaplerUnitA"});
    const DeviceOptionDef* pDefs = defs.list();
    std::vector<BYTE> optBuf(sizeof(DevOption), 0);
    DevOption* pdo = reinterpret_cast<DevOption*>(optBuf.data());

    struct Case { DWORD tray3; DWORD stapler; LONG bins; LONG staple; };
    // With 0 and 0 tray 3 is enabled and the stapler disabled, giving 3 trays and no stapler. With
    // 1 and 1 the tray drops out and the stapler is there.
    const Case cases[] = {{0, 0, 3, 0}, {1, 1, 2, 1}};
    for (const Case& c : cases) {
        pdo->dwDeviceOptionIndex[0] = c.tray3;
        pdo->dwDeviceOptionIndex[1] = c.stapler;
        LONG r = -1;
        WORD bins[4] = {0, 0, 0, 0xBEEF};
        // The function returns 1 when it has handled the index and puts the answer itself in r.
        ASSERT_EQ(fn(&model, pDefs, nullptr, pdo, kDcBins, bins, &r), 1);
        EXPECT_EQ(r, c.bins);
        // With 3 trays the fourth word keeps its marker; with 2 the third word keeps its 0.
        EXPECT_EQ(bins[c.bins], c.bins == 3 ? 0xBEEF : 0) << "nothing written past the trays";
        WCHAR names[3][kBinNameChars] = {};
        ASSERT_EQ(fn(&model, pDefs, nullptr, pdo, kDcBinNames, names, &r), 1);
        // The long name of the second tray is cut to 23 characters, which leaves room for the
        // terminator.
        EXPECT_EQ(std::u16string(names[1]).size(), 23u);
        ASSERT_EQ(fn(&model, pDefs, nullptr, pdo, kDcStaple, nullptr, &r), 1);
        EXPECT_EQ(r, c.staple);
    }
    LONG r = -1;
    EXPECT_EQ(fn(&model, pDefs, nullptr, pdo, kDcDuplex, nullptr, &r), 1);
    EXPECT_EQ(r, 1);
    // A return of 0 leaves the question to the caller's own table; the copies are such an index.
    EXPECT_EQ(fn(&model, pDefs, nullptr, pdo, kDcCopies, nullptr, &r), 0);

    // Bound, the device library answers first; an index it leaves goes to the table.
    const DDProcBinding saved = g_DDProc;
    g_DDProc.apfn[DDP_DDProc_DeviceCapabilities] = reinterpret_cast<FARPROC>(fn);
    DEVMODEW dm{};
    OEMDEV blk{};
    // The 0 can only be the library's, since the table answers -1 for trays.
    EXPECT_EQ(Prc_DeviceCapabilities(&dm, &blk, nullptr, nullptr, kDcBins, nullptr, nullptr), 0);
    EXPECT_EQ(Prc_DeviceCapabilities(&dm, &blk, nullptr, nullptr, kDcCollate, nullptr, nullptr), 1);
    // Restored before the library is freed, so the shared table does not keep a pointer into an
    // unloaded module.
    g_DDProc = saved;
    FreeLibrary(h);
}

}  // namespace

namespace {

using namespace dmode;

TEST(DeviceCapsAnswers, PrintRateOfTheSelectedMachine)
{
    UiDeviceModel model{};
    model.nPrintRate = 30;
    // Used as the fallback when no machine row answers; a 7 is answered as 1.
    model.nPrintRateUnit = 7;   // not a unit: pages per minute
    model.nPrintRatePPM = 31;
    std::vector<MachineInfoItem> a(2), b(4);
    std::strcpy(a[0].key, "PrintRate"), std::strcpy(a[0].text, "40");
    std::strcpy(b[0].key, "PrintRate"), std::strcpy(b[0].text, "55");
    // Item keys match in any letter case and with further characters behind them: "printrateunit1"
    // answers for the unit, and "lpm" becomes 3.
    std::strcpy(b[1].key, "printrateunit1"), std::strcpy(b[1].text, "lpm");
    std::strcpy(b[2].key, "PrintRatePPM2"), std::strcpy(b[2].text, "60");
    MachineInfoRow rows[2] = {};
    std::strcpy(rows[0].name, "MachineA");
    rows[0].cItems = 2, rows[0].pItems = a.data();
    std::strcpy(rows[1].name, "MachineBLong");   // matched over the shorter name
    rows[1].cItems = 4, rows[1].pItems = b.data();
    model.nMachineInfoRows = 2;
    model.pMachineInfo = rows;

    std::vector<OptionItem> values(3);
    std::strcpy(values[0].key, "MachineA"), values[0].value = 0, values[0].cb = sizeof(OptionItem);
    // The selected "MachineB" finds the row "MachineBLong" because names are compared over the
    // shorter length, here eight letters; "MachineA" differs in the eighth.
    std::strcpy(values[1].key, "MachineB"), values[1].value = 1, values[1].cb = sizeof(OptionItem);
    DeviceOptionDef defs[2] = {};
    defs[0].cb = sizeof defs[0];
    std::strcpy(defs[0].key, "opmachine");
    defs[0].pValues = values.data();
    std::vector<BYTE> optBuf(sizeof(DevOption), 0);
    DevOption* pdo = reinterpret_cast<DevOption*>(optBuf.data());

    PaperCatalog cat;
    cat.pModel = &model;
    DEVMODEW dm{};
    OEMDEV blk{};
    // A null definition list leaves the machine unknown, so the first three answers are the
    // model's own 30, 1 and 31.
    auto ask = [&](WORD index, const DeviceOptionDef* d) { return AnswerDeviceCapability(cat, dm, blk, nullptr, index, nullptr, d, pdo); };
    EXPECT_EQ(ask(kDcPrintRate, nullptr), 30);
    EXPECT_EQ(ask(kDcPrintRateUnit, nullptr), 1);
    EXPECT_EQ(ask(kDcPrintRatePPM, nullptr), 31);
    pdo->dwDeviceOptionIndex[0] = 1;
    EXPECT_EQ(ask(kDcPrintRate, defs), 55);
    EXPECT_EQ(ask(kDcPrintRateUnit, defs), 3);
    EXPECT_EQ(ask(kDcPrintRatePPM, defs), 60);
    // MachineA supplies the rate of 40, but not the pages per minute, so that answer falls back to
    // the model's 31 for this item alone.
    pdo->dwDeviceOptionIndex[0] = 0;
    EXPECT_EQ(ask(kDcPrintRate, defs), 40);
    EXPECT_EQ(ask(kDcPrintRatePPM, defs), 31) << "MachineA has no rate in pages per minute";
}

// The printable width follows the same row rule as the print rate: rows in order, names equal over the
// shorter length in any letter case, and a matching row without a width lets the search go on.
TEST(DeviceCapsAnswers, PrintableWidthOfTheSelectedMachine)
{
    std::vector<MachineInfoItem> none(2), p(2), exact(2);
    std::strcpy(none[0].key, "Finisher"), std::strcpy(none[0].text, "None");
    std::strcpy(p[0].key, "printablewidthMM"), std::strcpy(p[0].text, "3000");
    std::strcpy(exact[0].key, "PrintableWidth"), std::strcpy(exact[0].text, "2900");
    // "C45" matches each of the C4500 names over three letters but has no width, so it tests that
    // the search goes on past it.
    MachineInfoRow rows[3] = {};
    std::strcpy(rows[0].name, "C45"), rows[0].cItems = 2, rows[0].pItems = none.data();
    std::strcpy(rows[1].name, "C4500P"), rows[1].cItems = 2, rows[1].pItems = p.data();
    std::strcpy(rows[2].name, "C4500"), rows[2].cItems = 2, rows[2].pItems = exact.data();
    UiDeviceModel model{};
    model.nMachineInfoRows = 3;
    model.pMachineInfo = rows;

    std::vector<OptionItem> values(5);
    // The position in this list is the selected number of the cases below; the fifth, empty value
    // ends the list.
    const char* const keys[4] = {"C4500X", "C4500P", "c4500", "C9"};
    for (LONG i = 0; i < 4; ++i) std::strcpy(values[size_t(i)].key, keys[i]), values[size_t(i)].value = i, values[size_t(i)].cb = sizeof(OptionItem);
    DeviceOptionDef defs[2] = {};
    defs[0].cb = sizeof defs[0];
    std::strcpy(defs[0].key, "OpMachine");
    defs[0].pValues = values.data();
    std::vector<BYTE> optBuf(sizeof(DevOption), 0);
    DevOption* pdo = reinterpret_cast<DevOption*>(optBuf.data());

    const struct { const char* what; DWORD selected; LONG width; } kCases[] = {
        {"C4500X: C45 has no width, C4500P differs in its sixth letter, C4500 answers", 0, 2900},
        {"C4500P: its own row comes first", 1, 3000},
        {"c4500: the row of the same name wins over C4500P, which matches over five letters first", 2, 2900},
        {"no such machine: unchanged", 3, 2800},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // The call writes its result into the model, so the width is set back for each case;
        // otherwise "unchanged" would show the width of the case before.
        model.nPrintableWidth = 2800;
        pdo->dwDeviceOptionIndex[0] = c.selected;
        ApplyOpMachineWidth(pdo, defs, &model);
        EXPECT_EQ(model.nPrintableWidth, c.width);
    }
    model.nPrintableWidth = 2800;
    // Without definitions, or without the stored options in the next call, no machine can be
    // looked up and the width stays as it was.
    ApplyOpMachineWidth(pdo, nullptr, &model);
    ApplyOpMachineWidth(nullptr, defs, &model);
    EXPECT_EQ(model.nPrintableWidth, 2800);
}

}  // namespace
