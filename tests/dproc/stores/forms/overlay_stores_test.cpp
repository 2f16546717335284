// The overlay form lists and the watermark stores under the user's printer key and in the printer data:
// what a form file header must hold, what loading skips, what saving writes over an older list, and how
// the display order is read back.
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/stored_count.h"
#include "common/watermark_store.h"
#include "dproc/stores/forms/form_lists.h"
#include "dproc/rules/perpage/perpage_defaults.h"
#include "dproc/model/options/default_tab_paper.h"
#include "dproc/frame/presets/list_positions.h"
#include "dproc/user_printer_fixture.h"

namespace {

// These tests plant raw values and small form files, run a loader on them, walk the list it
// returns, and after a save read the raw values back. The text, number and file helpers of the
// fixture do the planting and the reading, so a loader is checked against stored bytes and not
// only against what its own saver wrote. The host and the device form list use the same value
// names under the same user key, while public watermarks are kept in the printer data and private
// ones under that key. A list must be loaded before it is saved, and each one is released by its
// own free call or by GlobalFree. The last tests also plant counts beyond a store's capacity to
// see where loading and trimming stop. Two plain tests need no store: they correct list positions
// in a settings block and fill a per-page list with defaults.
std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string U8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// A form file: the 96 bytes every version has, then what the version adds, cut to `size` bytes.
std::string FormBytes(const char* magic, WORD version, size_t size, const char* name = "Letterhead") {
    // 300 bytes is more than any size asked for here, so the final resize only cuts. Cutting to 96
    // also removes the 'W' at index 96, so a version-1 file has no trace of a wide name.
    std::string b(300, '\0');
    std::memcpy(b.data(), magic, 4);
    std::memcpy(b.data() + 4, &version, 2);
    // Every version but 1 claims a 224-byte header. The version-3 case therefore differs from the
    // accepted version-2 case in its version field alone.
    const WORD header = version == 1 ? 96 : 224;
    std::memcpy(b.data() + 6, &header, 2);
    std::memcpy(b.data() + 16, name, std::strlen(name));
    b[96] = 'W';   // first byte of the wide name of a version-2 file
    b.resize(size);
    return b;
}

class OverlayStores : public UserPrinterTest {
protected:
    // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before the path is handed out. Writing a name again replaces the file, which lets a loop
    // reuse one name.
    std::u16string File(const std::string& name, const std::string& bytes) {
        const std::string path = state_.dir() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return U16(path);
    }
    // The caller closes the returned key. The check is an EXPECT because a fatal assertion cannot
    // be used in a function that returns a value; after a failure the test goes on with whatever
    // key it got.
    HKEY UserKey() {
        HKEY k = nullptr;
        EXPECT_EQ(OpenUserRegistryKey(u"Software\\Halvane\\D\\Lists Printer", &k), ERROR_SUCCESS);
        return k;
    }
    std::u16string Text(HKEY k, const std::u16string& name) {
        WCHAR buf[600] = {};
        // Two bytes are held back so the last character of the zeroed buffer stays zero, and the
        // text ends even if the stored value has no terminator.
        DWORD cb = sizeof buf - 2, type = 0;
        if (RegQueryValueExW(k, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb) != ERROR_SUCCESS)
            return u"<missing>";
        return buf;
    }
    DWORD Dword(HKEY k, const char16_t* name) {
        // The query's result is not tested: a value that cannot be read comes back as 0xFFFFFFFF,
        // which no expected count equals.
        DWORD v = 0xFFFFFFFF, cb = 4, type = 0;
        RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &cb);
        return v;
    }
    // The size includes the terminator, so an empty text is stored as 2 bytes. A failed assertion
    // leaves only this helper, and the calling test carries on.
    void PutText(HKEY k, const std::u16string& name, const std::u16string& text) {
        ASSERT_EQ(RegSetValueExW(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 DWORD((text.size() + 1) * 2)), ERROR_SUCCESS);
    }
    void PutDword(HKEY k, const char16_t* name, DWORD v) {
        ASSERT_EQ(RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
    }
};

// The record starts zeroed, so the key stays terminated after the bounded copy. The title is
// copied by byte offset without a length check, so callers must pass one that fits the field.
WMInfo Watermark(const char* key, const std::u16string& title) {
    WMInfo w{};
    std::strncpy(w.szKey, key, sizeof w.szKey - 1);
    std::memcpy(reinterpret_cast<BYTE*>(&w) + offsetof(WMInfo, szWmkTitle), title.c_str(), title.size() * 2);
    w.wSize = 72;
    return w;
}

std::u16string Title(const WMOrder& o) {
    // One character more than the 64 bytes copied, so a name that fills all 32 characters still
    // ends in a zero.
    WCHAR t[33] = {};
    std::memcpy(t, reinterpret_cast<const BYTE*>(&o) + offsetof(WMOrder, szName), 64);
    return t;
}

}  // namespace

TEST_F(OverlayStores, FormFileHeadersOfTwoVersionsAreReadAndOthersRefused) {
    struct Case { const char* what; std::string bytes; bool ok; };
    const Case cases[] = {
        {"version 1", FormBytes("WFV1", 1, 96), true},
        {"version 2", FormBytes("WFV1", 2, 224), true},
        {"version 3", FormBytes("WFV1", 3, 224), false},
        {"shorter than 96 bytes", FormBytes("WFV1", 1, 95), false},
        {"version 2 shorter than 224 bytes", FormBytes("WFV1", 2, 223), false},
        {"another magic", FormBytes("WFV2", 1, 224), false},
    };
    for (const Case& c : cases) {
        FormFileHeader h;
        // The 0x55 fill makes leftovers visible: the wide name of a version-1 file can read as 0
        // only if the reader cleared it.
        std::memset(&h, 0x55, sizeof h);
        EXPECT_EQ(ReadFormFileHeader(File("form.wfv", c.bytes).c_str(), &h), c.ok ? TRUE : FALSE) << c.what;
        if (c.ok) {
            EXPECT_STREQ(h.szFormName, "Letterhead") << c.what;
            // A version-1 header has no wide name; the rest of the buffer is cleared, not left over.
            EXPECT_EQ(+h.szWideFormName[0], c.bytes.size() == 96 ? 0 : 'W') << c.what;
        }
    }
    // The helper creates this file, so what is refused is an existing file of zero bytes, not an
    // absent one.
    FormFileHeader h;
    EXPECT_FALSE(ReadFormFileHeader(File("gone", "").c_str(), &h)) << "an empty file";
}

// A name in the device namespace opens what follows it as a pipe or a device: a form is a file, so such a name is
// never one, even where what it names is a valid form file, and a list entry holding one is dropped.
TEST_F(OverlayStores, NamesInTheDeviceNamespaceAreNoForms) {
    const std::u16string form = File("form.wfv", FormBytes("WFV1", 2, 224));
    // The path must be absolute for the prefixes below to form names that still lead to the same
    // file.
    ASSERT_EQ(form[0], u'/');
    const std::u16string kDeviceNames[] = {u"\\\\.\\" + form, u"//./" + form, u"\\/./" + form};
    FormFileHeader h;
    // The plain path is accepted first, so the refusals that follow can only come from the prefix.
    ASSERT_TRUE(ReadFormFileHeader(form.c_str(), &h));
    HKEY k = UserKey();
    // The three device names take Form1 to Form3 and the good path Form4, so the loader must step
    // over refused entries rather than stop at the first.
    PutDword(k, u"FormCount", 4);
    int n = 0;
    for (const std::u16string& name : kDeviceNames) {
        EXPECT_FALSE(ReadFormFileHeader(name.c_str(), &h)) << U8(name);
        PutText(k, u"Form" + U16(std::to_string(++n)), name);
    }
    PutText(k, u"Form4", form);
    FormList* list = LoadFormList(nullptr, u"Lists Printer", u"D");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->pOwnHead, nullptr);
    EXPECT_EQ(std::u16string(list->pOwnHead->pszPath), form);
    EXPECT_EQ(list->pOwnHead->pNext, nullptr);
    // Adding by hand applies the same rule as loading: a null result means the name did not enter
    // the list.
    for (const std::u16string& name : kDeviceNames) EXPECT_EQ(AddFormFile(list, name.c_str()), nullptr) << U8(name);
    FreeFormList(list);
    RegCloseKey(k);
}

TEST_F(OverlayStores, HostFormListSkipsSharedAndInvalidPathsAndSavesSharedFirst) {
    const std::u16string good = File("a.wfv", FormBytes("WFV1", 2, 224));
    const std::u16string bad = File("b.wfv", FormBytes("XXXX", 2, 224));
    HKEY k = UserKey();
    PutDword(k, u"FormCount", 4);
    // No such share is set up in this test, so the path leads to no readable form. Being on a
    // network is not enough to be dropped: a later test keeps an own form on a share that exists.
    PutText(k, u"Form1", u"\\\\server\\share\\c.wfv");
    PutText(k, u"Form2", bad);
    PutText(k, u"Form3", good);
    PutText(k, u"Form4", u"");
    FormList* list = LoadFormList(nullptr, u"Lists Printer", u"D");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->pOwnHead, nullptr);
    EXPECT_EQ(std::u16string(list->pOwnHead->pszPath), good);
    EXPECT_EQ(list->pOwnHead->pNext, nullptr) << "the shared path, the invalid file and the empty value are dropped";
    EXPECT_EQ(list->pSharedHead, nullptr);
    FreeFormList(list);

    // 2 shared and 3 own entries over a stored list of 7.
    PutDword(k, u"FormCount", 7);
    // Seven stale values are planted so that a save of five entries has two left over, Form6 and
    // Form7, which it must delete.
    for (int i = 1; i <= 7; ++i) PutText(k, u"Form" + U16(std::to_string(i)), u"old");
    list = LoadFormList(nullptr, u"Lists Printer", u"D");
    ASSERT_NE(list, nullptr);
    while (list->pOwnHead) RemoveFormFile(list, list->pOwnHead);
    // The shared folder holds two forms and one the user also lists as an own form, by the path the scan
    // makes of it.
    const std::string folder = state_.dir() + "/shared";
    ASSERT_EQ(testsupport::run_command("mkdir -p '" + folder + "'"), 0);
    std::vector<std::u16string> own;
    own.push_back(File("shared/own0.wfv", FormBytes("WFV1", 1, 96)));
    // The file was written with a forward slash, but the scan joins folder and name with a
    // backslash. The own entry must be spelled the scan's way to be recognised as the same form.
    own.back() = U16(folder) + u"\\own0.wfv";
    for (int i = 1; i < 3; ++i) own.push_back(File("own" + std::to_string(i) + ".wfv", FormBytes("WFV1", 1, 96)));
    for (int i = 0; i < 2; ++i) File("shared/sh" + std::to_string(i) + ".WFV", FormBytes("WFV1", 1, 96));
    for (const auto& p : own) ASSERT_NE(AddFormFile(list, p.c_str()), nullptr);
    // The folder holds own0, sh0 and sh1. own0 is already an own entry and is not counted, which
    // leaves 2; the upper-case extension of the other two does not hide them.
    EXPECT_EQ(ScanSharedFormFolder(list, U16(folder).c_str()), 2u);
    ASSERT_TRUE(SaveFormList(list));
    FreeFormList(list);
    EXPECT_EQ(Dword(k, u"FormCount"), 5u);
    EXPECT_EQ(Dword(k, u"SharedFormCount"), 2u);
    // The scan's order within the folder is not relied on, so the first two values are only
    // checked to be some shared form.
    EXPECT_NE(Text(k, u"Form1").find(u"\\sh"), std::u16string::npos);
    EXPECT_NE(Text(k, u"Form2").find(u"\\sh"), std::u16string::npos);
    // Own entries follow the shared ones in the order they were added: own0 lands in Form3, own1
    // in Form4 and own2 in Form5.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Text(k, u"Form" + U16(std::to_string(i + 3))), own[size_t(i)]);
    EXPECT_EQ(Text(k, u"Form6"), u"<missing>");
    EXPECT_EQ(Text(k, u"Form7"), u"<missing>");
    RegCloseKey(k);
}

TEST_F(OverlayStores, DeviceFormListKeepsOneEntryPerNameAndNumber) {
    HKEY k = UserKey();
    PutDword(k, u"FormCount", 5);
    PutText(k, u"Form1", u"LOGO,Company logo,1");
    // Equal to Form1 once case is ignored and with the same number, so it is dropped. Form3 has
    // the same name but number 2 and stays.
    PutText(k, u"Form2", u"logo,Same ignoring case,1");
    PutText(k, u"Form3", u"LOGO,Other place,2");
    PutText(k, u"Form4", u"A,B,C,3");
    PutText(k, u"Form5", u"Sig,Signature,X");
    // The leading backslashes of the printer name do not become part of the key path: the values
    // stored under "Lists Printer" are the ones read.
    DevFormList* list = LoadDevFormList(nullptr, u"\\\\Lists Printer", u"D");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> got;
    // An unregistered entry would get a trailing "?". The expected strings have none, so this also
    // checks that loaded entries count as registered.
    for (DevFormEntry* e = list->pHead; e; e = e->pNext)
        got.push_back(std::string(e->szName) + "|" + e->szFormName + "|" + std::to_string(e->nNumber) +
                      (e->bRegistered ? "" : "?"));
    // The name ends at the first comma and the number follows the last one, so a comma in an overlay name
    // survives; a value whose number is not decimal is no entry.
    const std::vector<std::string> want = {"LOGO|Company logo|1", "LOGO|Other place|2", "A|B,C|3"};
    EXPECT_EQ(got, want);
    EXPECT_EQ(AddDevFormEntry(list, "logo", 2), nullptr) << "an equal entry exists";
    // The name has 48 characters, of which 40 are kept. The entry is not registered by being
    // added, so the save below leaves it out.
    DevFormEntry* added = AddDevFormEntry(list, "A-name-of-more-than-forty-characters-is-cut-here", 9);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(std::strlen(added->szName), 40u);
    // Only registered entries are written back.
    RemoveDevFormEntry(list, list->pHead);
    ASSERT_TRUE(SaveDevFormList(list));
    FreeDevFormList(list);
    // Three entries were loaded, the head was removed and the added one is unregistered, so two
    // are written. They are renumbered from 1 and the higher old values go.
    EXPECT_EQ(Dword(k, u"FormCount"), 2u);
    EXPECT_EQ(Text(k, u"Form1"), u"LOGO,Other place,2");
    EXPECT_EQ(Text(k, u"Form2"), u"A,B,C,3");
    EXPECT_EQ(Text(k, u"Form3"), u"<missing>");
    RegCloseKey(k);
}

TEST_F(OverlayStores, PublicWatermarksAreEmptiedNotDeletedAndPrivateOnesDeleted) {
    std::vector<WMInfo> five;
    for (int i = 0; i < 5; ++i) five.push_back(Watermark("", u"Old" + U16(std::to_string(i))));
    const WMInfo two[] = {Watermark("K1", u"One"), Watermark("", u"Two")};
    ASSERT_TRUE(SavePublicWatermarks(kPrinter, five.data(), 5));
    ASSERT_TRUE(SavePublicWatermarks(kPrinter, two, 2));
    DWORD count = 0, type = 0, cb = 0;
    GetPrinterDataW(h_, u"WMInfoCnt", &type, reinterpret_cast<BYTE*>(&count), 4, &cb);
    EXPECT_EQ(count, 2u);
    BYTE buf[449];
    for (int i = 3; i <= 5; ++i) {
        const std::u16string name = u"WaterMark" + U16(std::to_string(i));
        // The emptied values still exist: the read succeeds and reports 0 bytes, where a deleted
        // value would give an error.
        EXPECT_EQ(GetPrinterDataW(h_, name.c_str(), &type, buf, sizeof buf, &cb), ERROR_SUCCESS) << i;
        EXPECT_EQ(cb, 0u) << i;
    }
    WMInfo* list = nullptr;
    ASSERT_EQ(LoadPublicWatermarks(h_, &list), 2u);
    EXPECT_STREQ(list[0].szKey, "K1");
    GlobalFree(list);

    ASSERT_TRUE(SavePrivateWatermarks(nullptr, kPrinter, u"D", five.data(), 5));
    ASSERT_TRUE(SavePrivateWatermarks(nullptr, kPrinter, u"D", two, 2));
    HKEY k = UserKey();
    // The size is both input and output, so it is set back to the full buffer inside the call;
    // otherwise the last size reported would limit this read.
    EXPECT_EQ(RegQueryValueExW(k, u"WaterMark3", nullptr, &type, buf, &(cb = sizeof buf)), ERROR_FILE_NOT_FOUND);
    // A private record shorter than its size is taken with the rest zero; a public one is not.
    std::vector<BYTE> shortRecord(400, 0x11);
    ASSERT_EQ(RegSetValueExW(k, u"WaterMark2", 0, REG_BINARY, shortRecord.data(), 400), ERROR_SUCCESS);
    RegCloseKey(k);
    ASSERT_EQ(LoadPrivateWatermarks(nullptr, kPrinter, u"D", &list), 2u);
    // A record is 449 bytes, so indexes 400 to 448 are the part the 400 stored bytes do not reach.
    const BYTE* second = reinterpret_cast<const BYTE*>(&list[1]);
    EXPECT_EQ(second[399], 0x11);
    EXPECT_EQ(second[400], 0);
    EXPECT_EQ(second[448], 0);
    GlobalFree(list);
    // One byte below and one above the record size of 449: a public record must match it exactly.
    // The count of 2 and a good WaterMark2 are still stored, yet the result is 0, so a bad first
    // record is not skipped over.
    for (DWORD size : {448u, 450u}) {
        std::vector<BYTE> record(size, 0);
        ASSERT_EQ(SetPrinterDataW(h_, u"WaterMark1", REG_BINARY, record.data(), size), ERROR_SUCCESS);
        // A non-null start value shows that the loader itself sets the pointer to null when it has
        // nothing to return.
        list = reinterpret_cast<WMInfo*>(1);
        EXPECT_EQ(LoadPublicWatermarks(h_, &list), 0u) << size;
        EXPECT_EQ(list, nullptr) << size;
    }
}

TEST_F(OverlayStores, OrderIsReadUpToTheFirstGapAndRewrittenWhole) {
    const WMInfo pub[] = {Watermark("A", u"Alpha"), Watermark("B", u"Beta")};
    const WMInfo priv[] = {Watermark("", u"Mine")};
    std::vector<WMOrder> ten(10);
    for (size_t i = 0; i < ten.size(); ++i) {
        ten[i].bPublic = 1;
        // Even places name "B" and odd ones "A", so WMOrder00 is B, WMOrder01 is A and WMOrder02
        // is B again.
        std::strcpy(ten[i].szKey, i % 2 ? "A" : "B");
    }
    HKEY k = nullptr;
    ASSERT_EQ(OpenUserRegistryKey(u"Software\\Halvane\\D\\Lists Printer\\WMOrder", &k), ERROR_SUCCESS);
    auto stored = [&](const char16_t* name) {
        // A record larger than this buffer would fail to read and look absent, so the buffer must
        // stay at least as large as a WMOrder.
        BYTE buf[100];
        DWORD cb = sizeof buf, type = 0;
        return RegQueryValueExW(k, name, nullptr, &type, buf, &cb) == ERROR_SUCCESS;
    };
    // Three entries over ten: all ten old values go, three are written.
    ASSERT_TRUE(SaveWatermarkOrder(nullptr, kPrinter, u"D", ten.data(), 10));
    ASSERT_TRUE(SaveWatermarkOrder(nullptr, kPrinter, u"D", ten.data(), 3));
    EXPECT_TRUE(stored(u"WMOrder02"));
    EXPECT_FALSE(stored(u"WMOrder03"));
    EXPECT_FALSE(stored(u"WMOrder09"));

    // Only what stands before a gap is read; every watermark it does not name follows, public first.
    ASSERT_EQ(RegDeleteValueW(k, u"WMOrder01"), ERROR_SUCCESS);
    WMOrder* order = nullptr;
    // Only WMOrder00, which is B, stands before the gap. A is the public watermark not yet named
    // and Mine the private one, which gives B, A, Mine; the stored WMOrder02 plays no part.
    ASSERT_EQ(LoadWatermarkOrder(nullptr, kPrinter, u"D", 2, pub, 1, priv, &order), 3u);
    EXPECT_STREQ(order[0].szKey, "B");
    EXPECT_STREQ(order[1].szKey, "A");
    EXPECT_EQ(Title(order[2]), u"Mine");
    EXPECT_EQ(order[2].bPublic, 0u);
    GlobalFree(order);
    RegCloseKey(k);
    // The two leading backslashes are dropped, but the one between server and queue stays and so
    // makes a further key level.
    EXPECT_EQ(WatermarkUserKeyPath(u"V", u"\\\\srv\\q", u"D"), u"Software\\V\\D\\srv\\q");
}

// Any flag but 0 names a public watermark; the entry read back says so with 1, or the dialogs that test it
// for 1 would save the shared watermark as the user's own.
TEST_F(OverlayStores, AnOrderFlagOtherThanZeroOrOneReadsAsPublic) {
    // Both watermarks have an empty key, so the stored entries can find them only by title.
    const WMInfo pub[] = {Watermark("", u"Draft")};
    const WMInfo priv[] = {Watermark("", u"Mine")};
    HKEY k = nullptr;
    ASSERT_EQ(OpenUserRegistryKey(u"Software\\Halvane\\D\\Lists Printer\\WMOrder", &k), ERROR_SUCCESS);
    const struct {
        DWORD flag;
        const char16_t* title;
    } stored[] = {{2, u"Draft"}, {0, u"Mine"}};
    for (size_t i = 0; i < 2; ++i) {
        WMOrder o{};
        o.bPublic = stored[i].flag;
        std::memcpy(reinterpret_cast<BYTE*>(&o) + offsetof(WMOrder, szName), stored[i].title,
                    std::char_traits<char16_t>::length(stored[i].title) * 2);
        ASSERT_EQ(RegSetValueExW(k, i ? u"WMOrder01" : u"WMOrder00", 0, REG_BINARY, reinterpret_cast<BYTE*>(&o), sizeof o),
                  ERROR_SUCCESS);
    }
    RegCloseKey(k);
    WMOrder* order = nullptr;
    // If flag 2 did not match the public list, its entry would name nothing and Draft would be
    // appended after Mine. Draft in first place shows the entry was matched and not merely filled
    // in.
    ASSERT_EQ(LoadWatermarkOrder(nullptr, kPrinter, u"D", 1, pub, 1, priv, &order), 2u);
    EXPECT_EQ(Title(order[0]), u"Draft");
    EXPECT_EQ(order[0].bPublic, 1u);
    EXPECT_EQ(order[1].bPublic, 0u);
    GlobalFree(order);
}

TEST(ListPositions, FormAndWatermarkPositionsStayInsideTheirLists) {
    struct Case {
        const char* what;
        DWORD forms, pub, priv;
        SHORT formPos;
        BYTE overlay, switchOp;
        WORD wmkPos;
        SHORT wantFormPos;
        BYTE wantOverlay, wantSwitch;
        WORD wantWmk;
        // TRUE goes with the watermark cases alone; a corrected form position or a switched-off
        // overlay still returns FALSE.
        BOOL result;
    };
    // Positions count from 0 and the watermark position runs over public and private together.
    // With 3 forms and 2 + 1 watermarks, 2 is the last valid place in both and 3 falls back to 0.
    // Without forms the position becomes -1, and switch value 2 is cleared while 1 is kept.
    // Without watermarks even position 0 is out of range, so the result is TRUE although the value
    // does not change.
    const Case cases[] = {
        {"inside both", 3, 2, 1, 2, 1, 2, 2, 2, 1, 2, 2, FALSE},
        {"form past the list", 3, 2, 1, 3, 1, 1, 0, 0, 1, 1, 0, FALSE},
        {"negative form position", 3, 2, 1, -1, 1, 1, 0, 0, 1, 1, 0, FALSE},
        {"no forms: overlay off", 0, 2, 1, 0, 1, 2, 0, -1, 0, 0, 0, FALSE},
        {"no forms keeps another switch", 0, 2, 1, 0, 1, 1, 0, -1, 0, 1, 0, FALSE},
        {"watermark past both lists", 1, 2, 1, 0, 1, 0, 3, 0, 1, 0, 0, TRUE},
        {"no watermarks at all", 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, TRUE},
    };
    for (const Case& c : cases) {
        OEMDEV blk{};
        blk.nFormListPos = c.formPos;
        blk.bOverlay = c.overlay;
        blk.nOverlay_Switch_op = c.switchOp;
        blk.wWmkListPos = c.wmkPos;
        EXPECT_EQ(FixFormAndWmkListPos(c.forms, c.pub, c.priv, &blk), c.result) << c.what;
        EXPECT_EQ(+blk.nFormListPos, c.wantFormPos) << c.what;
        EXPECT_EQ(+blk.bOverlay, c.wantOverlay) << c.what;
        EXPECT_EQ(+blk.nOverlay_Switch_op, c.wantSwitch) << c.what;
        EXPECT_EQ(+blk.wWmkListPos, c.wantWmk) << c.what;
    }
}

TEST(PerPageDefaults, OnlyAListWithoutANameTakesTheDefaults) {
    InterSheetList named{};
    // One character in the name is enough to mark the list as in use; the call then returns FALSE
    // and the 0x77 below must survive.
    named.InterSheetListName[0] = u'X';
    named.TabSettingData1[0] = 0x77;
    EXPECT_FALSE(InitPerPageListDefault(&named, 1));
    EXPECT_EQ(named.TabSettingData1[0], 0x77);
    InterSheetList fresh{};
    // The fill differs from the defaults being looked for, so the comparison cannot pass on bytes
    // that were already there.
    std::memset(fresh.TabSettingData1, 0x77, sizeof fresh.TabSettingData1);
    EXPECT_TRUE(InitPerPageListDefault(&fresh, 2));
    EXPECT_EQ(std::memcmp(fresh.TabSettingData1, &g_DefaultTabPaper, sizeof fresh.TabSettingData1), 0);
    EXPECT_EQ(std::memcmp(fresh.TabSettingData2, &g_DefaultTabPaper, sizeof fresh.TabSettingData2), 0);
}

// The shared folder's entries are the first "SharedFormCount" values; an own form on a network path after
// them is kept in its place.
TEST_F(OverlayStores, HostFormListSkipsOnlyTheSharedCountAndKeepsNetworkOwnForms) {
    const std::u16string shared = File("s.wfv", FormBytes("WFV1", 2, 224));
    const std::u16string local = File("l.wfv", FormBytes("WFV1", 2, 224));
    // A form on a network share: the platform keeps \\SERVER\SHARE below the state's shares folder.
    ASSERT_EQ(std::system(("mkdir -p '" + state_.dir() + "/shares/SRV/FORMS'").c_str()), 0);
    File("shares/SRV/FORMS/n.wfv", FormBytes("WFV1", 2, 224));
    const std::u16string network = u"\\\\SRV\\FORMS\\n.wfv";
    HKEY k = UserKey();
    PutDword(k, u"FormCount", 3);
    PutDword(k, u"SharedFormCount", 1);
    // A valid local form, so nothing but its place within the shared count of 1 can keep it out of
    // the own list.
    PutText(k, u"Form1", shared);
    PutText(k, u"Form2", network);
    PutText(k, u"Form3", local);
    FormList* list = LoadFormList(nullptr, u"Lists Printer", u"D");
    ASSERT_NE(list, nullptr);
    std::vector<std::u16string> own;
    for (FormListEntry* e = list->pOwnHead; e; e = e->pNext) own.push_back(e->pszPath);
    EXPECT_EQ(own, (std::vector<std::u16string>{network, local}));
    // No folder was scanned, so there are no shared entries to write in front. The own forms move
    // up one place, the network form from Form2 to Form1, and the count drops from 3 to 2.
    ASSERT_TRUE(SaveFormList(list));
    FreeFormList(list);
    EXPECT_EQ(Text(k, u"Form1"), network) << "no shared entries were scanned";
    EXPECT_EQ(Dword(k, u"FormCount"), 2u);
    RegCloseKey(k);
}

namespace {

// The stored counts a damaged store may hold, around the room of a store.
std::vector<DWORD> DamagedCounts(DWORD capacity) { return {0, capacity, capacity + 1, 0x7FFFFFFF, 0xFFFFFFFF}; }

std::u16string Numbered(const char16_t* stem, DWORD n) { return stem + U16(std::to_string(n)); }

}  // namespace

// A damaged count must not send a loader or a saver past the store's room or let its loop wrap: each reads
// at most the room's numbered values, trims no further, and comes back at once.
TEST_F(OverlayStores, StoredFormCountsAreBoundedByTheListsRoom) {
    const DWORD cap = kFormListCapacity;
    const std::u16string form = File("f.wfv", FormBytes("WFV1", 2, 224));
    // The counts are none, exactly full, one too many, the largest signed value and the largest
    // DWORD. With the last, a DWORD loop running while n <= count would never end.
    for (const DWORD count : DamagedCounts(cap)) {
        SCOPED_TRACE(count);
        HKEY k = UserKey();
        // Values at the first and last place of the room, and one past it that no count may reach.
        PutDword(k, u"FormCount", count);
        // A shared count left under the key would make the loader skip the first values. The
        // result is ignored because the value may not be there.
        RegDeleteValueW(k, u"SharedFormCount");
        for (DWORD n : {1u, cap, cap + 1}) PutText(k, Numbered(u"Form", n), form);
        FormList* list = LoadFormList(nullptr, u"Lists Printer", u"D");
        ASSERT_NE(list, nullptr);
        DWORD loaded = 0;
        for (FormListEntry* e = list->pOwnHead; e; e = e->pNext) ++loaded;
        // Any count but 0 finds the values at 1 and at the capacity, so the missing numbers
        // between them do not end the load. Both hold the same path and both are kept: loading
        // does not merge equal own forms.
        EXPECT_EQ(loaded, count ? 2u : 0u);
        ASSERT_TRUE(SaveFormList(list));
        FreeFormList(list);
        EXPECT_EQ(Dword(k, u"FormCount"), loaded);
        // The list now fills only Form1 and Form2, so the old value at the last place is trimmed.
        // With a stored count of 0 there is nothing to trim and it stays.
        EXPECT_EQ(Text(k, Numbered(u"Form", cap)), count ? u"<missing>" : form) << "trimmed up to the room";
        EXPECT_EQ(Text(k, Numbered(u"Form", cap + 1)), form) << "past the room: never read, never trimmed";

        // The save above rewrote the count, and the device list reads the same value, so the
        // damaged count has to be planted again.
        PutDword(k, u"FormCount", count);
        // Each entry's number is the number of its value. That keeps the entries distinct under
        // the name-and-number rule and tells which values were read.
        for (DWORD n : {1u, cap, cap + 1}) PutText(k, Numbered(u"Form", n), u"LOGO,Logo," + U16(std::to_string(n)));
        DevFormList* dev = LoadDevFormList(nullptr, u"Lists Printer", u"D");
        ASSERT_NE(dev, nullptr);
        std::vector<LONG> numbers;
        for (DevFormEntry* e = dev->pHead; e; e = e->pNext) numbers.push_back(e->nNumber);
        const std::vector<LONG> want = count ? std::vector<LONG>{1, LONG(cap)} : std::vector<LONG>();
        EXPECT_EQ(numbers, want);
        ASSERT_TRUE(SaveDevFormList(dev));
        FreeDevFormList(dev);
        EXPECT_EQ(Dword(k, u"FormCount"), DWORD(numbers.size()));
        EXPECT_EQ(Text(k, Numbered(u"Form", cap + 1)), u"LOGO,Logo," + U16(std::to_string(cap + 1)));
        RegCloseKey(k);
    }
}

TEST_F(OverlayStores, StoredWatermarkCountsAreBoundedByTheListsRoom) {
    struct Store {
        const char* what;
        DWORD capacity;
        bool isPublic;
    };
    for (const Store& s : {Store{"public", kMaxPublicWatermarks, true}, Store{"private", kMaxPrivateWatermarks, false}}) {
        for (const DWORD count : DamagedCounts(s.capacity)) {
            SCOPED_TRACE(testing::Message() << s.what << " " << count);
            HKEY k = UserKey();
            // A whole room of records and one past it.
            for (DWORD n = 1; n <= s.capacity + 1; ++n) {
                // The records are rewritten for each count because the save at the end of the
                // round before emptied or deleted most of them.
                WMInfo w = Watermark("", Numbered(u"W", n));
                const std::u16string name = Numbered(u"WaterMark", n);
                if (s.isPublic)
                    ASSERT_EQ(SetPrinterDataW(h_, name.c_str(), REG_BINARY, reinterpret_cast<BYTE*>(&w), sizeof w), 0u);
                else
                    ASSERT_EQ(RegSetValueExW(k, name.c_str(), 0, REG_BINARY, reinterpret_cast<BYTE*>(&w), sizeof w), 0);
            }
            DWORD stored = count;
            if (s.isPublic)
                ASSERT_EQ(SetPrinterDataW(h_, u"WMInfoCnt", REG_DWORD, reinterpret_cast<BYTE*>(&stored), 4), 0u);
            else
                PutDword(k, u"WMInfoCnt", stored);
            WMInfo* list = nullptr;
            const DWORD n = s.isPublic ? LoadPublicWatermarks(h_, &list)
                                       : LoadPrivateWatermarks(nullptr, kPrinter, u"D", &list);
            // Every count above the capacity is cut to it: capacity + 1 and 0xFFFFFFFF both load
            // exactly a full store, although one more valid record follows.
            EXPECT_EQ(n, count ? s.capacity : 0u);
            // A count of 0 still yields a block that has to be freed, unlike the public record of
            // the wrong size, which gives a null pointer.
            ASSERT_NE(list, nullptr);
            GlobalFree(list);

            // Saving a single record over a full store leaves places 2 up to the capacity to be
            // cleared, so the last place shows how far the clearing went.
            const WMInfo one = Watermark("", u"New");
            ASSERT_TRUE(s.isPublic ? SavePublicWatermarks(kPrinter, &one, 1)
                                   : SavePrivateWatermarks(nullptr, kPrinter, u"D", &one, 1));
            BYTE buf[449];
            DWORD type = 0, cb = sizeof buf;
            const std::u16string last = Numbered(u"WaterMark", s.capacity), past = Numbered(u"WaterMark", s.capacity + 1);
            if (s.isPublic) {
                EXPECT_EQ(GetPrinterDataW(h_, last.c_str(), &type, buf, sizeof buf, &cb), 0u);
                // A stored count of 0 tells the saver of no older records, so the last one keeps
                // its 449 bytes.
                EXPECT_EQ(cb, count ? 0u : 449u) << "emptied up to the room";
                EXPECT_EQ(GetPrinterDataW(h_, past.c_str(), &type, buf, sizeof buf, &cb), 0u);
            } else {
                EXPECT_EQ(RegQueryValueExW(k, last.c_str(), nullptr, &type, buf, &(cb = sizeof buf)),
                          count ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS) << "deleted up to the room";
                EXPECT_EQ(RegQueryValueExW(k, past.c_str(), nullptr, &type, buf, &(cb = sizeof buf)), ERROR_SUCCESS);
            }
            // In both branches the last read was of the record past the capacity, so this one
            // check covers either store.
            EXPECT_EQ(cb, 449u) << "past the room: left as it was";
            RegCloseKey(k);
        }
    }
}
