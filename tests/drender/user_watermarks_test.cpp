// The watermark lists a PDEV reads: all-or-nothing lists, the user's display order completed with the
// watermarks it does not name, and the job's watermark refreshed from its list position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "drender/core/user_watermarks.h"
#include "drender/devmodel/model_state.h"

namespace {

// The tests fill two stores and check what the watermark functions make of them. The public list
// is printer data of the queue "Core", written through handles opened with full access, while the
// private list and the display order lie in the user's key under HKEY_USERS. Both outlast a single
// case, so cases that depend on absent records delete the old ones first. The loaders hand back
// arrays that the caller releases with GlobalFree. The last test puts both stores together through
// a PDEV and the job's own watermark record.
std::u16string OwnSid() {
    HANDLE token = nullptr;
    EXPECT_TRUE(OpenProcessToken(reinterpret_cast<HANDLE>(LONG_PTR(-1)), TOKEN_QUERY, &token));
    // The buffer must stay alive until the SID is converted, since the Sid pointer in TOKEN_USER
    // points into it.
    std::vector<BYTE> info(256);
    DWORD need = 0;
    EXPECT_TRUE(GetTokenInformation(token, TokenUser, info.data(), DWORD(info.size()), &need));
    LPWSTR text = nullptr;
    EXPECT_TRUE(ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid, &text));
    std::u16string sid = text ? text : u"";
    LocalFree(text);
    CloseHandle(token);
    return sid;
}

// Copies bytewise, so the field needs no alignment. Text that is too long is cut to cch - 1
// characters, 31 for a field of 32, and the cleared field supplies the terminator.
void PutWide(void* field, size_t cch, const std::u16string& text) {
    std::memset(field, 0, cch * sizeof(WCHAR));
    std::memcpy(field, text.c_str(), std::min(text.size(), cch - 1) * sizeof(WCHAR));
}
// Works on a copy whose last character is forced to zero, so a field without a terminator still
// ends within its cch characters.
std::u16string GetWide(const void* field, size_t cch) {
    std::vector<WCHAR> tmp(cch);
    std::memcpy(tmp.data(), field, cch * sizeof(WCHAR));
    tmp[cch - 1] = 0;
    return tmp.data();
}

// Widens char by char, which is right for ASCII such as the numbers and value names built here.
std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Builds a record that is zero apart from key, title and text. Copying one byte less than the key
// field leaves its last byte as terminator.
WMInfo Watermark(const char* key, const std::u16string& title, const std::u16string& text = u"") {
    WMInfo w{};
    std::strncpy(w.szKey, key, sizeof w.szKey - 1);
    // The field is reached by its byte offset, so no WCHAR pointer to a possibly unaligned member
    // is formed.
    PutWide(reinterpret_cast<BYTE*>(&w) + offsetof(WMInfo, szWmkTitle), 32, title);
    PutWide(reinterpret_cast<BYTE*>(&w) + offsetof(WMInfo, szWmkStr), 129, text);
    return w;
}
// The public flag is stored as given, so a test can use a value such as 2 as well as 0 and 1.
WMOrder Order(const char* key, DWORD isPublic, const std::u16string& name) {
    WMOrder o{};
    std::strncpy(o.szKey, key, sizeof o.szKey - 1);
    o.bPublic = isPublic;
    PutWide(o.szName, 32, name);
    return o;
}
std::u16string Title(const WMOrder& o) { return GetWide(o.szName, 32); }

class WatermarkTest : public core_test::QueueTest {
protected:
    // Without a sub key this is where the private count and records lie; the order entries sit one
    // level below, in WMOrder.
    std::u16string UserKey(const char16_t* sub = nullptr) const {
        std::u16string k = OwnSid() + u"\\Software\\" + devmodel::VendorWord() + u"\\Varnel PCL XL\\Core";
        return sub ? k + u"\\" + sub : k;
    }
    void Put(const std::u16string& path, const std::u16string& name, DWORD type, const void* data, DWORD cb) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), 0);
        EXPECT_EQ(RegSetValueExW(k, name.c_str(), 0, type, static_cast<const BYTE*>(data), cb), 0);
        RegCloseKey(k);
    }
    // The count is passed apart from the list so that a test can announce more records than it
    // stores.
    void PutPrivate(const std::vector<WMInfo>& list, DWORD count) {
        Put(UserKey(), u"WMInfoCnt", REG_DWORD, &count, sizeof count);
        // Record names count from 1 and get a single digit, so this helper suits lists of at most
        // nine.
        for (size_t i = 0; i < list.size(); ++i)
            Put(UserKey(), u"WaterMark" + std::u16string(1, char16_t(u'1' + i)), REG_BINARY, &list[i], sizeof list[i]);
    }
    // Order entries count from 0, unlike the records: WMOrder00, WMOrder01 and so on, up to ten
    // with the one digit used here. No count is stored with them.
    void PutOrder(const std::vector<WMOrder>& list) {
        for (size_t i = 0; i < list.size(); ++i)
            Put(UserKey(u"WMOrder"), u"WMOrder0" + std::u16string(1, char16_t(u'0' + i)), REG_BINARY, &list[i],
                sizeof list[i]);
    }
    // Printer data takes a handle opened for administration.
    void SetData(const char16_t* name, const void* data, DWORD cb) {
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE admin = nullptr;
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Core"), &admin, &all));
        // The type is REG_BINARY for any name, also when the damaged value is the count.
        EXPECT_EQ(SetPrinterDataW(admin, name, REG_BINARY, static_cast<BYTE*>(const_cast<void*>(data)), cb), 0u);
        ClosePrinter(admin);
    }
    // As VARNEL_U registers them, on a handle opened with every right.
    void Register(const std::vector<WMInfo>& builtins) {
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE admin = nullptr;
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Core"), &admin, &all));
        RegisterWatermarks(admin, builtins.data(), DWORD(builtins.size()));
        ClosePrinter(admin);
    }
    // The store as a queue that was never installed through VARNEL_C has it.
    void ClearPublic() {
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE admin = nullptr;
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Core"), &admin, &all));
        DeletePrinterDataW(admin, u"WMInfoCnt");
        // Deleting names that do not exist fails harmlessly, so the results are ignored. Removing
        // old records lets a later check expect ERROR_FILE_NOT_FOUND for a record nobody wrote.
        for (int i = 1; i <= 40; ++i) DeletePrinterDataW(admin, (u"WaterMark" + U16(std::to_string(i))).c_str());
        ClosePrinter(admin);
    }
    // Writes the count first and then the records, numbered from 1 in plain decimal. Records past
    // the new count that an earlier call stored stay in place, which is why most callers run
    // ClearPublic before it.
    void PutPublic(const std::vector<WMInfo>& list, DWORD count) {
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE admin = nullptr;
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Core"), &admin, &all));
        ASSERT_EQ(SetPrinterDataW(admin, u"WMInfoCnt", REG_DWORD, reinterpret_cast<BYTE*>(&count), sizeof count), 0u);
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(SetPrinterDataW(admin, (u"WaterMark" + U16(std::to_string(i + 1))).c_str(), REG_BINARY,
                                      reinterpret_cast<BYTE*>(const_cast<WMInfo*>(&list[i])), sizeof list[i]), 0u);
        ClosePrinter(admin);
    }
};

}  // namespace

// When both sides have a key, the keys alone decide, even against equal titles. If either key is
// empty, the titles are compared, with case.
TEST(Watermarks, AnOrderEntryNamesAWatermarkByKeyOrElseByTitle) {
    struct Case { const char* what; WMOrder order; WMInfo watermark; int matches; };
    const Case kCases[] = {
        {"same key", Order("K1", 1, u"A"), Watermark("K1", u"B"), 1},
        {"another key, same title", Order("K1", 1, u"A"), Watermark("K2", u"A"), 0},
        {"no key in the entry: by title", Order("", 0, u"Draft"), Watermark("K2", u"Draft"), 1},
        {"no key in the watermark: by title", Order("K1", 1, u"Draft"), Watermark("", u"Draft"), 1},
        {"titles compare exactly", Order("", 0, u"Draft"), Watermark("", u"draft"), 0},
    };
    for (const Case& c : kCases) EXPECT_EQ(WatermarkOrderMatches(c.order, c.watermark), c.matches) << c.what;
}

TEST_F(WatermarkTest, PrivateWatermarksAreAllOrNothing) {
    struct Case { const char* what; std::vector<WMInfo> stored; DWORD count; DWORD got; bool array; };
    // One stored record under a count of 3 gives 0 and a null array, so a partly readable list is
    // not passed on as a shorter one. A stored count of 0 also gives 0, but with an array, which
    // is how a caller tells the two apart.
    const Case kCases[] = {
        {"all there", {Watermark("", u"One"), Watermark("", u"Two")}, 2, 2, true},
        {"the second of three missing", {Watermark("", u"One")}, 3, 0, false},
        {"none", {}, 0, 0, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_USERS, UserKey().c_str(), 0, KEY_ALL_ACCESS, &k) == 0) {
            // The first case leaves WaterMark2 behind, which would otherwise stand in for a record
            // the second case needs to be missing.
            for (const char16_t* v : {u"WaterMark1", u"WaterMark2", u"WaterMark3"}) RegDeleteValueW(k, v);
            RegCloseKey(k);
        }
        PutPrivate(c.stored, c.count);
        // The preset is neither null nor a real block, so the null check below passes only if the
        // function sets the pointer itself.
        WMInfo* list = reinterpret_cast<WMInfo*>(1);
        // The printer is named \\Core while the values lie under Core, so the load also has to
        // bring the name into the form the keys use.
        EXPECT_EQ(LoadPrivateWatermarks(devmodel::VendorWord(), u"\\\\Core", u"Varnel PCL XL", &list), c.got);
        EXPECT_EQ(list != nullptr, c.array);
        if (c.got == 2) {
            EXPECT_EQ(GetWide(reinterpret_cast<BYTE*>(&list[1]) + offsetof(WMInfo, szWmkTitle), 32), u"Two");
        }
        if (list) GlobalFree(list);
    }
}

TEST_F(WatermarkTest, PublicWatermarksMustHaveTheirFullSize) {
    ClearPublic();
    WMInfo* list = nullptr;
    // Starts as TRUE so that the FALSE below must have been written by the call.
    BOOL unreadable = TRUE;
    EXPECT_EQ(LoadPublicWatermarks(printer_, &list, &unreadable), 0u);
    EXPECT_FALSE(unreadable) << "an empty store is no damaged one";
    EXPECT_EQ(list, nullptr) << "no count, no array";
    PutPublic({Watermark("P1", u"Public one"), Watermark("P2", u"Public two")}, 2);
    EXPECT_EQ(LoadPublicWatermarks(printer_, &list), 2u);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list[1].szKey, "P2");
    GlobalFree(list);
    // 448 bytes are less than a whole WMInfo. The first record is still intact, yet the load must
    // give 0, no array and the unreadable flag.
    BYTE shortRecord[448] = {};
    SetData(u"WaterMark2", shortRecord, sizeof shortRecord);
    EXPECT_EQ(LoadPublicWatermarks(printer_, &list, &unreadable), 0u);
    EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(unreadable);
}

// What a new printer gets, over what its public store held before.
TEST_F(WatermarkTest, RegistrationAddsTheBuiltInsAStoreLacks) {
    const std::vector<WMInfo> builtins = {Watermark("WM_001", u"ONE"), Watermark("WM_002", u"TWO"),
                                          Watermark("WM_003", u"THREE")};
    std::vector<WMInfo> many;
    for (int i = 0; i < 29; ++i) many.push_back(Watermark("", u"User" + std::u16string(1, char16_t(u'A' + i))));
    struct Case {
        const char* what;
        std::vector<WMInfo> stored;
        std::vector<std::u16string> titles;   // empty: the store stays as it was
    };
    // Three stored records equal the three built-ins in number, so nothing is added although none
    // of them matches. With fewer, the missing built-ins are appended: a store holding only WM_002
    // keeps its renamed title in place and gets ONE and THREE behind it, because the key and not
    // the title tells that TWO is there.
    const Case kCases[] = {
        {"an empty store gets all of them", {}, {u"ONE", u"TWO", u"THREE"}},
        {"a store holding as many as there are built-ins is left alone",
         {Watermark("", u"Mine1"), Watermark("", u"Mine2"), Watermark("", u"Mine3")}, {}},
        {"user records keep their places, the built-ins follow",
         {Watermark("", u"Mine1"), Watermark("", u"Mine2")}, {u"Mine1", u"Mine2", u"ONE", u"TWO", u"THREE"}},
        {"a built-in the store holds is not added twice",
         {Watermark("WM_002", u"TWO renamed")}, {u"TWO renamed", u"ONE", u"THREE"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ClearPublic();
        // For the empty case not even a count is written, so registration meets a store without
        // any watermark value.
        if (!c.stored.empty()) PutPublic(c.stored, DWORD(c.stored.size()));
        Register(builtins);
        WMInfo* list = nullptr;
        const DWORD n = LoadPublicWatermarks(printer_, &list);
        // An empty title list stands for the unchanged store, whose three titles are spelled out
        // here.
        const std::vector<std::u16string> want =
            c.titles.empty() ? std::vector<std::u16string>{u"Mine1", u"Mine2", u"Mine3"} : c.titles;
        ASSERT_EQ(n, want.size());
        for (DWORD i = 0; i < n; ++i)
            EXPECT_EQ(GetWide(reinterpret_cast<BYTE*>(&list[i]) + offsetof(WMInfo, szWmkTitle), 32), want[i]) << i;
        GlobalFree(list);
    }
    // Never past the room of the public list.
    ClearPublic();
    PutPublic(std::vector<WMInfo>(many.begin(), many.begin() + 2), 2);
    // Two stored records and forty built-ins with new keys make 42 candidates; the load afterwards
    // must return exactly the limit of the public list.
    std::vector<WMInfo> forty;
    for (int i = 0; i < 40; ++i) forty.push_back(Watermark(("K" + std::to_string(i)).c_str(), u"B"));
    Register(forty);
    WMInfo* list = nullptr;
    EXPECT_EQ(LoadPublicWatermarks(printer_, &list), kMaxPublicWatermarks);
    GlobalFree(list);
}

// A store that cannot be read whole may still hold a user's watermarks: registration must not write the
// built-ins over them.
TEST_F(WatermarkTest, RegistrationLeavesAStoreItCannotReadWhole) {
    const std::vector<WMInfo> builtins = {Watermark("WM_001", u"ONE"), Watermark("WM_002", u"TWO"),
                                          Watermark("WM_003", u"THREE")};
    const BYTE shortRecord[100] = {};
    const WORD shortCount = 2;
    struct Case {
        const char* what;
        const char16_t* damaged;
        const void* bytes;
        DWORD cb;
    };
    // Both ways of damage make the load fail while the first record is still whole: a record of
    // 100 bytes, or a count stored in two bytes instead of four.
    const Case kCases[] = {
        {"the second of two records cut short", u"WaterMark2", shortRecord, sizeof shortRecord},
        {"a count of two bytes", u"WMInfoCnt", &shortCount, sizeof shortCount},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ClearPublic();
        PutPublic({Watermark("", u"MyMark"), Watermark("", u"Other")}, 2);
        // The damage has to come after PutPublic, which would overwrite it with good values.
        SetData(c.damaged, c.bytes, c.cb);
        Register(builtins);
        BYTE record[449];
        DWORD type = 0, cb = 0;
        // Read directly from the printer data, since LoadPublicWatermarks returns nothing for a
        // damaged store.
        ASSERT_EQ(GetPrinterDataW(printer_, u"WaterMark1", &type, record, sizeof record, &cb), 0u);
        EXPECT_EQ(GetWide(record + offsetof(WMInfo, szWmkTitle), 32), u"MyMark");
        // Three built-ins would reach this name whether they were written from the first place or
        // appended after the two records, so its absence shows that none was added.
        EXPECT_EQ(GetPrinterDataW(printer_, u"WaterMark3", &type, record, sizeof record, &cb), DWORD(ERROR_FILE_NOT_FOUND));
        DWORD count = 0;
        ASSERT_EQ(GetPrinterDataW(printer_, u"WMInfoCnt", &type, reinterpret_cast<BYTE*>(&count), sizeof count, &cb), 0u);
        // The stored size tells whether the count was touched: a rewritten one would be four bytes
        // long in the second case too.
        EXPECT_EQ(cb, c.cb == sizeof shortCount ? 2u : 4u) << "the count as it was";
    }
}

TEST_F(WatermarkTest, PublicSaveLeavesAReadableStoreBehind) {
    ClearPublic();
    // Five records are there before two are saved, so WaterMark3 to WaterMark5 are left over and
    // must not disturb the next load.
    PutPublic({Watermark("", u"A"), Watermark("", u"B"), Watermark("", u"C"), Watermark("", u"D"), Watermark("", u"E")}, 5);
    const WMInfo two[] = {Watermark("", u"New1"), Watermark("", u"New2")};
    ASSERT_TRUE(SavePublicWatermarks(u"Core", two, 2));
    WMInfo* list = nullptr;
    ASSERT_EQ(LoadPublicWatermarks(printer_, &list), 2u);
    EXPECT_EQ(GetWide(reinterpret_cast<BYTE*>(&list[1]) + offsetof(WMInfo, szWmkTitle), 32), u"New2");
    GlobalFree(list);
    // The old records past the count are emptied values.
    BYTE buf[449];
    // The preset 99 makes sure that the size of 0 checked below comes from the call.
    DWORD type = 0, cb = 99;
    EXPECT_EQ(GetPrinterDataW(printer_, u"WaterMark5", &type, buf, sizeof buf, &cb), 0u);
    EXPECT_EQ(cb, 0u);
}

TEST_F(WatermarkTest, TheStoredOrderIsCompletedWithTheWatermarksItDoesNotName) {
    const WMInfo pub[] = {Watermark("A", u"Alpha"), Watermark("B", u"Beta")};
    const WMInfo priv[] = {Watermark("", u"Mine"), Watermark("", u"Other")};
    struct Case { const char* what; std::vector<WMOrder> stored; std::vector<std::u16string> titles; };
    // Stored entries come first, in their order, then the unnamed public watermarks and then the
    // private ones. In the second case Other and Beta are placed, Z matches nothing, and Alpha and
    // Mine follow. An entry also has to agree on public or private: "Alpha" flagged private finds
    // no private watermark of that title and is dropped, which leaves the default order.
    const Case kCases[] = {
        {"nothing stored", {}, {u"Alpha", u"Beta", u"Mine", u"Other"}},
        {"some named, one unknown dropped",
         {Order("", 0, u"Other"), Order("B", 1, u"Beta"), Order("Z", 1, u"Gone")},
         {u"Other", u"Beta", u"Alpha", u"Mine"}},
        {"a private entry does not name a public watermark", {Order("", 0, u"Alpha")}, {u"Alpha", u"Beta", u"Mine", u"Other"}},
        {"an entry naming a watermark already placed is dropped",
         {Order("B", 1, u"Beta"), Order("B", 1, u"Beta"), Order("", 0, u"Mine"), Order("", 0, u"Mine")},
         {u"Beta", u"Mine", u"Alpha", u"Other"}},
        {"any non-zero public flag marks a public entry", {Order("B", 2, u"Beta")},
         {u"Beta", u"Alpha", u"Mine", u"Other"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_USERS, UserKey().c_str(), 0, KEY_ALL_ACCESS, &k) == 0) {
            // The whole key goes, since entries of a longer case before would otherwise still be
            // read after the new ones.
            RegDeleteKeyW(k, u"WMOrder");
            RegCloseKey(k);
        }
        PutOrder(c.stored);
        WMOrder* order = nullptr;
        const DWORD n = LoadWatermarkOrder(devmodel::VendorWord(), u"Core", u"Varnel PCL XL", 2, pub, 2, priv, &order);
        // Two public and two private watermarks make four entries in each case, whatever the
        // stored order names, repeats or gets wrong.
        ASSERT_EQ(n, c.titles.size());
        ASSERT_NE(order, nullptr);
        for (DWORD i = 0; i < n; ++i) EXPECT_EQ(Title(order[i]), c.titles[i]) << "entry " << i;
        GlobalFree(order);
    }
    // With no watermarks at all the result is 0, and the preset pointer must be replaced by null.
    WMOrder* order = reinterpret_cast<WMOrder*>(1);
    EXPECT_EQ(LoadWatermarkOrder(devmodel::VendorWord(), u"Core", u"Varnel PCL XL", 0, nullptr, 0, nullptr, &order), 0u);
    EXPECT_EQ(order, nullptr);
}

TEST_F(WatermarkTest, TheJobsWatermarkFollowsItsListPosition) {
    PutPublic({Watermark("A", u"Alpha", u"CONFIDENTIAL")}, 1);
    PutPrivate({Watermark("", u"Mine", u"DRAFT v2")}, 1);
    // This order gives the positions used below: 0 is the private "Mine" and 1 the public "Alpha".
    PutOrder({Order("", 0, u"Mine"), Order("A", 1, u"Alpha")});
    // fontByte is the first byte of the font name after the call. It tells a kept record from a
    // replaced one, because the stored watermarks have zero there.
    struct Case { const char* what; WORD pos; WMInfo job; WORD posAfter; std::u16string textAfter; BYTE fontByte; };
    WMInfo same = Watermark("A", u"Alpha", u"CONFIDENTIAL");
    same.szFontName[0] = u'Z';   // the rest of the job's record stays when title and text agree
    // At position 0 the job's "DRAFT v1" differs from the stored "DRAFT v2", so the stored record
    // replaces it. At position 1 title and text agree and the 'Z' survives. Position 7 lies past
    // the two entries, falls back to 0 and takes the text of "Mine".
    const Case kCases[] = {
        {"a changed private text is refreshed", 0, Watermark("", u"Mine", u"DRAFT v1"), 0, u"DRAFT v2", 0},
        {"an unchanged watermark keeps its record", 1, same, 1, u"CONFIDENTIAL", u'Z'},
        {"a position past the list becomes 0", 7, Watermark("", u"Mine", u"old"), 0, u"DRAFT v2", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        XlPDEV* pdev = Enable();
        ASSERT_NE(pdev, nullptr);
        OEMDEV& job = JobOem(pdev);
        job.wWmkListPos = c.pos;
        // The record is copied bytewise into the job, so the field's alignment does not matter.
        std::memcpy(&job.WmkInfo, &c.job, sizeof c.job);
        SelectJobWatermark(pdev, &job);
        // EXPECT_EQ takes its arguments by reference; the unary plus gives it a temporary value
        // instead of the struct field itself.
        EXPECT_EQ(+job.wWmkListPos, +c.posAfter);
        EXPECT_EQ(GetWide(reinterpret_cast<BYTE*>(&job.WmkInfo) + offsetof(WMInfo, szWmkStr), 129), c.textAfter);
        EXPECT_EQ(reinterpret_cast<BYTE*>(&job.WmkInfo)[offsetof(WMInfo, szFontName)], c.fontByte);
        const XlWatermarkLists lists = LoadWatermarkListsOf(pdev);
        EXPECT_EQ(+lists.nPublic, 1u);
        EXPECT_EQ(+lists.nPrivate, 1u);
        EXPECT_EQ(+lists.nOrder, 2u);
        // The lists are released through the PDEV while it still exists, so this has to come
        // before XlDrvDisablePDEV.
        FreeWatermarkLists(pdev);
        XlDrvDisablePDEV(core_test::Dh(pdev));
    }
}
