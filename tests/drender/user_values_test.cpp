// The renderer's readers of the user's registry values: printer names as the per-user keys use them, the
// mailbox values made readable, the per-page list of a job and the user's default output paper.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "drender/core/user_values.h"
#include "drender/devmodel/model_state.h"

namespace {

// The tests plant registry values with Put and PutText, call a reader of the driver, and compare
// what it returns or what it leaves in the registry, which Get reads back. OwnSid and the
// fixture's PrinterKey and UserKey build the paths, so a value written under HKEY_USERS lands in
// the hive of the account that runs the test. The registry keeps its values from one case to the
// next, so a loop whose cases store different rows has to delete its key first. Tables of cases
// hold the inputs and expected results, and SCOPED_TRACE names the case that fails.
std::u16string OwnSid() {
    HANDLE token = nullptr;
    // The handle value -1 is the pseudo handle of the current process, which needs no closing; the
    // token opened through it does.
    EXPECT_TRUE(OpenProcessToken(reinterpret_cast<HANDLE>(LONG_PTR(-1)), TOKEN_QUERY, &token));
    // A SID takes at most 68 bytes, so 256 bytes hold TOKEN_USER and the SID stored behind it
    // without a first call to ask for the size.
    std::vector<BYTE> info(256);
    DWORD need = 0;
    EXPECT_TRUE(GetTokenInformation(token, TokenUser, info.data(), DWORD(info.size()), &need));
    LPWSTR text = nullptr;
    // The Sid pointer points into info, so the buffer must live until the conversion is done. The
    // text is a block of its own that LocalFree releases.
    EXPECT_TRUE(ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid, &text));
    std::u16string sid = text ? text : u"";
    LocalFree(text);
    CloseHandle(token);
    return sid;
}

// Creates the key with its missing parents, then sets one value. A failed ASSERT leaves only this
// helper, so the calling test goes on.
void Put(HKEY root, const std::u16string& path, const char16_t* name, DWORD type, const void* data, DWORD cb) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), 0);
    EXPECT_EQ(RegSetValueExW(k, name, 0, type, static_cast<const BYTE*>(data), cb), 0);
    RegCloseKey(k);
}
void PutText(HKEY root, const std::u16string& path, const char16_t* name, const std::u16string& text) {
    // The size is in bytes and counts the terminator: "Chapters" is stored as (8 + 1) * 2 = 18
    // bytes.
    Put(root, path, name, REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(WCHAR)));
}
// The stored value; `found` tells a missing one from an empty one.
std::vector<BYTE> Get(HKEY root, const std::u16string& path, const char16_t* name, DWORD* type, bool* found) {
    *found = false;
    HKEY k = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &k) != 0) return {};
    // A value over 1024 bytes would fail with ERROR_MORE_DATA and look missing. The longest text
    // stored here, 300 characters, takes 602 bytes.
    std::vector<BYTE> data(1024);
    DWORD cb = DWORD(data.size());
    const LSTATUS e = RegQueryValueExW(k, name, nullptr, type, data.data(), &cb);
    RegCloseKey(k);
    if (e != 0) return {};
    *found = true;
    // Cutting the buffer to the stored size makes a comparison check the length as well as the
    // content.
    data.resize(cb);
    return data;
}
// Gives the bytes a REG_SZ of this text has, terminator included. Bytes(u"") is therefore two zero
// bytes, which differs from a value without data.
std::vector<BYTE> Bytes(const std::u16string& text) {
    std::vector<BYTE> b((text.size() + 1) * sizeof(WCHAR), 0);
    std::memcpy(b.data(), text.c_str(), text.size() * sizeof(WCHAR));
    return b;
}

class UserValuesTest : public core_test::QueueTest {
protected:
    std::u16string PrinterKey() const {
        return std::u16string(u"Software\\") + devmodel::VendorWord() + u"\\Varnel PCL XL\\Core";
    }
    // HKEY_USERS needs the SID in front of the path; the same path under HKEY_CURRENT_USER starts
    // at PrinterKey.
    std::u16string UserKey(const char16_t* sub) const { return OwnSid() + u"\\" + PrinterKey() + u"\\" + sub; }
};

}  // namespace

TEST_F(UserValuesTest, PrinterNamesTakeTheFormOfTheUsersKeys) {
    const std::u16string csrKey =
        u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\Client Side Rendering Print "
        u"Provider\\Servers\\srv\\Printers\\Office";
    // For a "CSR|server\printer" name the last part of the result comes from this value, so
    // "CSR|srv\Office" is expected to give "srv\Office Driver".
    PutText(HKEY_LOCAL_MACHINE, csrKey, u"Printer Driver", u"Office Driver");
    struct Case { const char* what; const char16_t* name; const char16_t* computer; DWORD cch; DWORD error; std::u16string out; };
    // The capacity counts characters with the terminator: "Office" needs 6 + 1 = 7, and "HOST\P"
    // needs 4 + 1 + 1 + 1 = 7. With 8 characters, "srv\" leaves room for 4, too few for "Office
    // Driver", and the registry's own ERROR_MORE_DATA is the expected result.
    const Case kCases[] = {
        {"no name", nullptr, nullptr, 260, ERROR_INVALID_PARAMETER, u""},
        {"a shared printer loses its backslashes", u"\\\\srv\\Office", nullptr, 260, 0, u"srv\\Office"},
        {"another computer's printer gets its name", u"Office", u"HOST", 260, 0, u"HOST\\Office"},
        {"a name that has it already", u"HOST\\Office", u"HOST", 260, 0, u"HOST\\Office"},
        {"the computer name compares exactly", u"host\\Office", u"HOST", 260, 0, u"HOST\\host\\Office"},
        {"a longer first part is no computer name", u"HOSTS\\Office", u"HOST", 260, 0, u"HOST\\HOSTS\\Office"},
        {"the name and its terminator fit", u"Office", nullptr, 7, 0, u"Office"},
        {"one character short", u"Office", nullptr, 6, ERROR_INSUFFICIENT_BUFFER, u""},
        {"computer, backslash, name and terminator fit", u"P", u"HOST", 7, 0, u"HOST\\P"},
        {"computer and name one short", u"P", u"HOST", 6, ERROR_INSUFFICIENT_BUFFER, u""},
        {"a client-side printer is its server and driver key", u"CSR|srv\\Office", nullptr, 260, 0, u"srv\\Office Driver"},
        {"a client-side server without a printer", u"CSR|srv", nullptr, 260, ERROR_INVALID_PARAMETER, u""},
        {"a client-side printer nobody registered", u"CSR|srv\\Other", nullptr, 260, ERROR_FILE_NOT_FOUND, u""},
        {"no room for the server", u"CSR|srv\\Office", nullptr, 4, ERROR_INSUFFICIENT_BUFFER, u""},
        {"a driver key name cut to the room left", u"CSR|srv\\Office", nullptr, 8, ERROR_MORE_DATA, u""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Four marker characters lie behind the capacity the function is told of, so a write just
        // past it shows up instead of damaging the heap.
        std::vector<WCHAR> out(c.cch + 4, u'#');
        EXPECT_EQ(GetPrinterKeyName(c.name, c.computer, out.data(), c.cch), c.error);
        if (c.error == 0) {
            EXPECT_EQ(std::u16string(out.data()), c.out);
        }
        EXPECT_EQ(out[c.cch], u'#') << "written past the capacity";
    }
}

TEST_F(UserValuesTest, MailboxValuesAreMadeReadableAndGoodOnesLeftAlone) {
    ASSERT_TRUE(devmodel::AttachDeviceModel());
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    ASSERT_NE(model, nullptr);
    // The default folder name depends on the attached model, so the expected text is taken from
    // the same model flag.
    const std::u16string folderDefault = model->BoxFolderName_Default ? u"NoName" : u"";
    // A damaged name too long for any reader is rewritten; a good folder name stays.
    PutText(HKEY_USERS, UserKey(u"BoxName"), u"BoxNameValue", std::u16string(300, u'n'));
    PutText(HKEY_USERS, UserKey(u"BoxFolderName"), u"BoxFolderNameValue", u"Accounts");
    EnsureUserBoxValues(printer_);
    DWORD type = 0;
    bool found = false;
    // The rewritten name is an empty string with its terminator, two bytes, and not a deleted
    // value.
    EXPECT_EQ(Get(HKEY_USERS, UserKey(u"BoxName"), u"BoxNameValue", &type, &found), Bytes(u""));
    EXPECT_EQ(Get(HKEY_USERS, UserKey(u"BoxFolderName"), u"BoxFolderNameValue", &type, &found), Bytes(u"Accounts"));
    // The test never stores a password, so this value must come from EnsureUserBoxValues: present,
    // binary and without data.
    EXPECT_TRUE(Get(HKEY_USERS, UserKey(u"BoxFolderPassword"), u"BoxFolderPasswordValue", &type, &found).empty());
    EXPECT_TRUE(found);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    // A missing folder name takes the model's default.
    HKEY k = nullptr;
    // Only the value goes and its key stays, so the second call meets a key that exists but lacks
    // its name.
    ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, UserKey(u"BoxFolderName").c_str(), 0, KEY_ALL_ACCESS, &k), 0);
    RegDeleteValueW(k, u"BoxFolderNameValue");
    RegCloseKey(k);
    EnsureUserBoxValues(printer_);
    EXPECT_EQ(Get(HKEY_USERS, UserKey(u"BoxFolderName"), u"BoxFolderNameValue", &type, &found), Bytes(folderDefault));
    devmodel::DetachDeviceModel();
}

TEST_F(UserValuesTest, AJobsPerPageListLeavesOutRejectedAndMissingRows) {
    const std::u16string key = UserKey(u"InterSheetList2");
    // Builds a full-size row: the page text at the start, ended by the zero fill, and the
    // rejection mark in byte 1936.
    auto row = [](int mark, const char16_t* pages) {
        std::vector<BYTE> r(sizeof(ISPageListData), 0);
        std::memcpy(r.data(), pages, std::char_traits<char16_t>::length(pages) * sizeof(WCHAR));
        r[1936] = BYTE(mark);
        return r;
    };
    struct Case {
        const char* what;
        DWORD count;
        std::vector<std::vector<BYTE>> rows;   // ISPageListData1 ...; an empty one is not stored
        std::vector<std::u16string> kept;      // page numbers of the rows the job sees
    };
    // A rejected row is skipped and reading goes on, so marks 0, 1, 0 keep "1" and "3". A missing
    // or wrongly sized row ends the list, so the stored third row is not reached. That also bounds
    // the count 0xFFFFFFFF, which stops at the absent second row.
    const Case kCases[] = {
        {"all rows", 2, {row(0, u"1"), row(0, u"2-3")}, {u"1", u"2-3"}},
        {"a row the pages rejected", 3, {row(0, u"1"), row(1, u"2"), row(0, u"3")}, {u"1", u"3"}},
        {"reading stops at a missing row", 3, {row(0, u"1"), {}, row(0, u"3")}, {u"1"}},
        {"a row of the wrong size ends the list", 2, {row(0, u"1"), std::vector<BYTE>(100, 1)}, {u"1"}},
        {"a count beyond any list", 0xFFFFFFFF, {row(0, u"1")}, {u"1"}},
        {"no rows", 0, {}, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        HKEY root = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, OwnSid().c_str(), 0, KEY_ALL_ACCESS, &root), 0);
        // Without this, rows of the case before would fill the gaps: the missing second row of the
        // third case would be found as the rejected one of the second case. The result is ignored
        // because the key may not exist yet.
        RegDeleteKeyW(root, (PrinterKey() + u"\\InterSheetList2").c_str());
        RegCloseKey(root);
        PutText(HKEY_USERS, key, u"InterSheetListName", u"Chapters");
        Put(HKEY_USERS, key, u"ISPageListNum", REG_DWORD, &c.count, sizeof c.count);
        for (size_t i = 0; i < c.rows.size(); ++i)
            if (!c.rows[i].empty())
                Put(HKEY_USERS, key, (u"ISPageListData" + std::u16string(1, char16_t(u'1' + i))).c_str(), REG_BINARY,
                    c.rows[i].data(), DWORD(c.rows[i].size()));
        // Only the second tab block is stored, so the first must come back as zeros.
        const BYTE tab[40] = {7, 7, 7};
        Put(HKEY_USERS, key, u"TabSettingData2", REG_BINARY, tab, sizeof tab);
        InterSheetList* list = LoadJobInterSheetList(nullptr, u"Core", u"Varnel PCL XL", 2);
        ASSERT_NE(list, nullptr);
        DWORD n;
        std::memcpy(&n, &list->ISPageListNum, sizeof n);
        ISPageListData* rows;
        std::memcpy(&rows, &list->pRows, sizeof rows);
        // The count handed to the job is that of the rows kept, not the stored one: three stored
        // with one rejected gives 2.
        ASSERT_EQ(n, c.kept.size());
        EXPECT_EQ(rows != nullptr, !c.kept.empty());
        for (size_t i = 0; i < c.kept.size(); ++i) {
            WCHAR first[8] = {};
            std::memcpy(first, reinterpret_cast<const BYTE*>(&rows[i]), sizeof first);
            EXPECT_EQ(std::u16string(first), c.kept[i]) << "row " << i;
        }
        WCHAR name[17];
        std::memcpy(name, list->InterSheetListName, sizeof name);
        EXPECT_EQ(std::u16string(name), u"Chapters");
        EXPECT_EQ(list->TabSettingData2[2], 7);
        EXPECT_EQ(list->TabSettingData1[0], 0);
        // The rows and the list are separate global blocks, and the caller frees both.
        if (rows) GlobalFree(rows);
        GlobalFree(list);
    }
}

TEST_F(UserValuesTest, AMissingPerPageListIsAnEmptyOneAndItsKeyIsMade) {
    InterSheetList* list = LoadJobInterSheetList(nullptr, u"Core", u"Varnel PCL XL", 5);
    ASSERT_NE(list, nullptr);
    DWORD n;
    std::memcpy(&n, &list->ISPageListNum, sizeof n);
    EXPECT_EQ(n, 0u);
    GlobalFree(list);
    HKEY k = nullptr;
    // The test itself never creates this key, so opening it shows that the load did.
    EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, UserKey(u"InterSheetList5").c_str(), 0, KEY_READ, &k), 0);
    if (k) RegCloseKey(k);
    // Without a driver name there is no key to read.
    list = LoadJobInterSheetList(nullptr, u"Core", u"", 5);
    ASSERT_NE(list, nullptr);
    GlobalFree(list);
}

TEST_F(UserValuesTest, TheDefaultOutputPaperIsReadFromTheCurrentUsersKey) {
    const std::u16string key = PrinterKey() + u"\\PaperProfileDefault";
    const DWORD size = 12, feed = 2;
    const WORD shortValue = 5;
    Put(HKEY_CURRENT_USER, key, u"OutPaperSizeValue", REG_DWORD, &size, sizeof size);
    Put(HKEY_CURRENT_USER, key, u"FeedDirectionValue", REG_DWORD, &feed, sizeof feed);
    Put(HKEY_CURRENT_USER, key, u"OutCustomPaperSizeWidthValue", REG_BINARY, &shortValue, sizeof shortValue);
    // The four readers share one signature, so a function pointer in the table lets one loop run
    // them.
    struct Case { const char* what; BOOL (*read)(HANDLE, DWORD*); BOOL ok; DWORD value; };
    const Case kCases[] = {
        {"paper size", GetOutPaperSizeDefault, TRUE, 12},
        {"feed direction", GetFeedDirectionDefault, TRUE, 2},
        {"a width of the wrong size", GetOutCustomPaperWidthDefault, FALSE, 99},
        {"a missing height", GetOutCustomPaperHeightDefault, FALSE, 99},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The preset 99 shows that a failing reader leaves the caller's value as it was.
        DWORD v = 99;
        EXPECT_EQ(c.read(printer_, &v), c.ok);
        EXPECT_EQ(v, c.value);
    }
}
