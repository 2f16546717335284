// The per-user printer key: which hive and path it lands in, the per-page and profile lists kept
// under it, and what damaged stored values turn into.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/registry_lists.h"
#include "common/wrx_files.h"
#include "dproc/user_printer_fixture.h"

namespace {

// The SID text of whoever the thread acts as at this moment, so calls before and during
// impersonation give different results. A failed lookup is recorded as a test failure and the
// possibly empty text is still returned.
std::u16string caller_sid() {
    std::u16string sid;
    EXPECT_EQ(GetCallerSidText(&sid), 0u);
    return sid;
}

// Opens the path below the given SID's own subtree of HKEY_USERS. It uses the plain open call,
// which never creates a key, so a check cannot bring about what it looks for. An open that fails
// for whatever reason counts as absent.
bool user_key_exists(const std::u16string& sid, const std::u16string& path) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_USERS, (sid + u"\\" + path).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

using UserKeys = UserPrinterTest;

// An in-memory list for saving. list.pRows points into the rows vector of the same object, so the
// object must outlive every use of list, and a copy would still point at the original's rows.
struct ListRows {
    InterSheetList list = {};
    std::vector<ISPageListData> rows;
    explicit ListRows(DWORD n, const WCHAR* name) : rows(n) {
        // Row i carries 100 + i, so a row read back can be recognised: pRows[1] must hold 101.
        for (DWORD i = 0; i < n; ++i) rows[i].nIndex = LONG(100 + i);
        std::u16string s(name);
        // Only the characters are copied. The terminator comes from the zeroed list, so a name
        // must be shorter than its field.
        std::copy(s.begin(), s.end(), list.InterSheetListName);
        list.ISPageListNum = n;
        list.pRows = rows.data();
        list.TabSettingData2[39] = 0x5A;
    }
};

}  // namespace

// The two leading backslashes are dropped and the remaining one separates two key levels, so \\S\Q
// lands under D\S\Q. The list number 3 is appended to the last key's name.
TEST_F(UserKeys, SharedPrinterNameGivesServerAndQueueLevelsInTheCallersHive) {
    const std::u16string sid = caller_sid();
    struct Case {
        const WCHAR* vendor;
        const WCHAR* expectRoot;
    } cases[] = {{nullptr, u"Software\\Halvane\\D\\S\\Q\\InterSheetList3"},
                 {u"Orbel", u"Software\\Orbel\\D\\S\\Q\\InterSheetList3"}};
    for (const Case& c : cases) {
        // A null word brings back the default "Halvane", so the first case does not depend on a
        // word set earlier.
        SetUserKeyVendorWord(c.vendor);
        HKEY h = OpenInterSheetListKey(u"\\\\S\\Q", u"D", 3);
        ASSERT_NE(h, nullptr);
        RegCloseKey(h);
        EXPECT_TRUE(user_key_exists(sid, c.expectRoot)) << (c.vendor ? "vendor word from the model" : "default");
    }
}

// Each case compiles a small description, opens it and loads the word from it. The result tells
// whether a usable word was found. Key names match without regard to case, and an empty value
// counts as no word, even when it comes after a good one.
TEST(UserKeyVendorWord, TakenFromTheDescriptionElseLeftAsItWas) {
    struct Case {
        const char* source;
        BOOL found;
        const WCHAR* word;
    } cases[] = {
        {"section RegistryKeySetting pairs width=256\n    VendorName = OrbelWorks\n", TRUE, u"OrbelWorks"},
        {"section RegistryKeySetting pairs width=256\n    Other = x\n    vendorname = Lowcase\n", TRUE, u"Lowcase"},
        {"section RegistryKeySetting pairs width=256\n    Other = x\n", FALSE, u"Halvane"},
        // The renderer and the document events take the last pair and cut at 127: the settings pages
        // must, or they write the user's values under keys the others never read.
        {"section RegistryKeySetting pairs width=256\n    VendorName = First\n    VendorNamQ = Second\n", TRUE, u"Second"},
        {"section RegistryKeySetting pairs width=256\n    VendorName = Kept\n    VendorNamQ = \"\"\n", TRUE, u"Kept"},
        {"section RegistryKeySetting pairs width=256\n    VendorName = \"\"\n", FALSE, u"Halvane"},
        {"section FeatureSetting pairs\n    Copies = 1\n", FALSE, u"Halvane"},
    };
    for (const Case& c : cases) {
        // The word outlives a single load. Without this reset a case that finds nothing would
        // still see the previous case's word, for example "Lowcase" where the default is expected.
        SetUserKeyVendorWord(nullptr);
        // The compiler refuses a key twice, so "VendorNamQ" becomes a second "VendorName" in the bytes.
        wrxtest::Bytes image = wrxtest::compile(std::string("format sectioned\n") + c.source);
        // The replacement has the same length, so nothing else in the image moves. The bound is
        // written as i + 10 because subtracting 10 from an unsigned size below 10 would wrap
        // around.
        for (size_t i = 0; i + 10 <= image.size(); ++i)
            if (std::memcmp(&image[i], "VendorNamQ", 10) == 0) image[i + 9] = 'e';
        wrxtest::TempFile file(image);
        wrxtest::WrxPtr f = wrxtest::open(file.path());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(LoadUserKeyVendorWord(f.get()), c.found) << c.source;
        EXPECT_EQ(std::u16string(GetUserKeyVendorWord()), c.word) << c.source;
    }
    {
        // Loading a 200-character word keeps the first 127 and still reports success. The setter,
        // given 300 characters directly further down, cuts at the same length.
        SetUserKeyVendorWord(nullptr);
        wrxtest::TempFile file(wrxtest::compile("format sectioned\nsection RegistryKeySetting pairs width=256\n    VendorName = " +
                                                std::string(200, 'v') + "\n"));
        wrxtest::WrxPtr f = wrxtest::open(file.path());
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(LoadUserKeyVendorWord(f.get()));
        EXPECT_EQ(std::u16string(GetUserKeyVendorWord()), std::u16string(127, u'v'));
    }
    SetUserKeyVendorWord(std::u16string(300, u'v').c_str());
    EXPECT_EQ(std::u16string(GetUserKeyVendorWord()).size(), 127u);
    // Puts the default back, because later tests in the same process expect paths under Halvane.
    SetUserKeyVendorWord(nullptr);
}

TEST_F(UserKeys, ImpersonatingThreadReachesTheClientsHiveNotTheSpoolers) {
    const std::u16string self = caller_sid();
    HANDLE token = PlatCreateUserToken(u"visitor");
    ASSERT_NE(token, nullptr);
    ASSERT_TRUE(ImpersonatePrinterClient(token));
    // The SID is read and the key opened while the thread impersonates the visitor, since both
    // follow the thread's current user.
    const std::u16string client = caller_sid();
    HKEY h = nullptr;
    const BOOL opened = OpenUserPrinterKey(h_, &h);
    if (h) RegCloseKey(h);
    // Reverting comes before the remaining assertions: a failing ASSERT leaves the test at once,
    // and the thread would go on impersonating in the tests that follow.
    HANDLE back = RevertToPrinterSelf();
    if (back) CloseHandle(back);
    ASSERT_TRUE(opened);
    EXPECT_NE(client, self);
    // Both checks name the SID outright, so they work after the revert. The second one shows that
    // the key was not also made in the process's own hive.
    EXPECT_TRUE(user_key_exists(client, u"Software\\Halvane\\D\\Lists Printer"));
    EXPECT_FALSE(user_key_exists(self, u"Software\\Halvane\\D\\Lists Printer"));
}

// A plain or shared name is used as it stands, less its leading backslashes. A name of the form
// CSR|server\printer becomes the server followed by the "Printer Driver" value of that printer's
// provider key, not by the printer's name.
TEST_F(UserKeys, PrinterPathOfPlainAndClientSideRenderingNames) {
    const std::u16string csrKey =
        u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\Client Side Rendering Print "
        u"Provider\\Servers\\srv\\Printers\\Q";
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, csrKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), 0);
    const std::u16string driverKey = u"{guid-of-driver}";
    // A REG_SZ size is in bytes and includes the terminator: 16 characters plus one, times two,
    // gives 34.
    RegSetValueExW(h, u"Printer Driver", 0, REG_SZ, reinterpret_cast<const BYTE*>(driverKey.c_str()),
                   DWORD((driverKey.size() + 1) * 2));
    RegCloseKey(h);

    // The longest plain name accepted is 259 characters; 260 is refused, not cut. The long server
    // has no provider key either, yet the expected error is the one for size, so length is judged
    // before a missing key is reported.
    const std::u16string longName(260, u'n');
    const std::u16string longServer = u"CSR|" + std::u16string(259, u's') + u"\\Q";
    struct Case {
        std::u16string name;
        DWORD err;
        std::u16string path;
    } cases[] = {
        {u"\\\\S\\Q", 0, u"S\\Q"},
        {u"Plain", 0, u"Plain"},
        {std::u16string(259, u'n'), 0, std::u16string(259, u'n')},
        {longName, ERROR_INSUFFICIENT_BUFFER, u""},
        {u"CSR|srv", ERROR_INVALID_PARAMETER, u""},
        {longServer, ERROR_INSUFFICIENT_BUFFER, u""},
        {u"CSR|srv\\Q", 0, u"srv\\{guid-of-driver}"},
        {u"CSR|srv\\Missing", ERROR_FILE_NOT_FOUND, u""},
    };
    for (const Case& c : cases) {
        WCHAR buf[USER_KEY_NAME_CCH] = {};
        EXPECT_EQ(GetUserKeyPrinterPath(c.name.c_str(), buf), c.err) << c.name.size();
        // The path is compared only on success. For a refused name the error code is the whole
        // result, and nothing is asked of the buffer.
        if (!c.err) {
            EXPECT_EQ(std::u16string(buf), c.path);
        }
    }
    // A client-side-rendering printer without its provider key has no list key.
    EXPECT_EQ(OpenInterSheetListKey(u"CSR|srv\\Missing", u"D", 1), nullptr);
    HKEY k = OpenInterSheetListKey(u"CSR|srv\\Q", u"D", 1);
    ASSERT_NE(k, nullptr);
    RegCloseKey(k);
    EXPECT_TRUE(user_key_exists(caller_sid(), u"Software\\Halvane\\D\\srv\\{guid-of-driver}\\InterSheetList1"));
}

// With every backslash turned into a comma, \\S\Q becomes ,,S,Q. As long as no local printer key
// has that name the printer counts as remote; creating the key turns the answer round for the same
// name.
TEST_F(UserKeys, RemotePrinterTestLooksForTheCommaFormOfTheName) {
    EXPECT_FALSE(IsRemotePrinter(h_));
    EXPECT_TRUE(IsRemotePrinterName(u"\\\\S\\Q"));
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print\\Printers\\,,S,Q", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), 0);
    RegCloseKey(h);
    EXPECT_FALSE(IsRemotePrinterName(u"\\\\S\\Q"));
}

// The six authority bytes are read with the highest first, so 0,0,0,1,0,0 is 0x10000 and prints as
// 65536. When one of the top two bytes is set, the authority is printed as twelve hex digits
// instead, as in the third case.
TEST(SidText, TokenSidAndHandBuiltForms) {
    struct Case {
        BYTE auth[6];
        std::vector<DWORD> subs;
        const char* text;
    } cases[] = {
        {{0, 0, 0, 0, 0, 5}, {21, 7, 1001}, "S-1-5-21-7-1001"},
        {{0, 0, 0, 1, 0, 0}, {}, "S-1-65536"},
        {{0, 0xAB, 0, 0, 0, 2}, {4}, "S-1-0x00AB00000002-4"},
    };
    for (const Case& c : cases) {
        // A binary SID has eight fixed bytes (revision, sub-authority count, six authority bytes)
        // and then four for each sub-authority. Three of them make 20 bytes.
        std::vector<BYTE> sid(8 + 4 * c.subs.size());
        sid[0] = 1;
        sid[1] = BYTE(c.subs.size());
        std::copy(c.auth, c.auth + 6, sid.begin() + 2);
        for (size_t i = 0; i < c.subs.size(); ++i) std::memcpy(&sid[8 + 4 * i], &c.subs[i], 4);
        std::u16string text;
        ASSERT_TRUE(FormatSidText(sid.data(), DWORD(sid.size()), &text));
        // One byte less than the count in the header calls for must be refused, so the formatter
        // cannot read past the end of the buffer.
        EXPECT_FALSE(FormatSidText(sid.data(), DWORD(sid.size() - 1), &text));
        EXPECT_EQ(std::string(text.begin(), text.end()), c.text);
    }

    HANDLE token = PlatCreateUserToken(u"visitor");
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(GetTokenUserSidText(token, nullptr, nullptr), DWORD(ERROR_INVALID_PARAMETER));
    // Room for three characters is too little. The refused call puts the needed size into cch, and
    // that number sizes the second buffer. It counts the terminator, which is why the text length
    // plus one must equal it.
    DWORD cch = 3;
    WCHAR small[3];
    EXPECT_EQ(GetTokenUserSidText(token, small, &cch), DWORD(ERROR_INSUFFICIENT_BUFFER));
    ASSERT_GT(cch, 3u);
    std::vector<WCHAR> buf(cch);
    EXPECT_EQ(GetTokenUserSidText(token, buf.data(), &cch), 0u);
    EXPECT_EQ(std::u16string(buf.data()).size() + 1, cch);
    CloseHandle(token);
}

// Saving overwrites the count and the first rows but does not delete higher-numbered ones. After
// five rows and then two, the value for row 5 is still there, and only the stored count of 2 keeps
// the old rows out of the loaded list.
TEST_F(UserKeys, ShorterListSavedOverLongerReadsBackByItsCount) {
    ListRows five(5, u"Chapters"), two(2, u"Short");
    ASSERT_TRUE(SaveInterSheetList(u"Lists Printer", u"D", 4, &five.list));
    ASSERT_TRUE(SaveInterSheetList(u"Lists Printer", u"D", 4, &two.list));
    HKEY h = OpenInterSheetListKey(u"Lists Printer", u"D", 4);
    ASSERT_NE(h, nullptr);
    DWORD cb = 0;
    EXPECT_EQ(RegQueryValueExW(h, u"ISPageListData5", nullptr, nullptr, nullptr, &cb), 0) << "left behind";
    RegCloseKey(h);

    InterSheetList* got = LoadInterSheetList(u"Lists Printer", u"D", 4);
    ASSERT_NE(got, nullptr);
    // The unary plus hands gtest a copy of the field's value instead of a reference to the field
    // itself.
    EXPECT_EQ(+got->ISPageListNum, 2u);
    EXPECT_EQ(std::u16string(got->InterSheetListName), u"Short");
    ASSERT_NE(+got->pRows, nullptr);
    EXPECT_EQ(+got->pRows[1].nIndex, 101);
    EXPECT_EQ(+got->TabSettingData2[39], 0x5A);
    // A loaded list belongs to the caller, who releases it with FreeInterSheetList.
    FreeInterSheetList(got);
}

TEST_F(UserKeys, DamagedListValuesAreCappedCutAndTerminated) {
    ListRows three(3, u"Ok");
    for (auto& r : three.rows)
        for (auto& c : r.szPageNumber) c = u'9';   // no terminator anywhere in the stored text
    ASSERT_TRUE(SaveInterSheetList(u"Lists Printer", u"D", 2, &three.list));
    HKEY h = OpenInterSheetListKey(u"Lists Printer", u"D", 2);
    ASSERT_NE(h, nullptr);
    const DWORD huge = 0x7FFFFFFF;
    // The count now claims 0x7FFFFFFF rows while three are stored. The loader must end with 3, so
    // the stored count can serve as no more than an upper limit.
    RegSetValueExW(h, u"ISPageListNum", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&huge), 4);
    const std::u16string longName(40, u'x');
    RegSetValueExW(h, u"InterSheetListName", 0, REG_SZ, reinterpret_cast<const BYTE*>(longName.c_str()),
                   DWORD((longName.size() + 1) * 2));
    RegCloseKey(h);

    InterSheetList* got = LoadInterSheetList(u"Lists Printer", u"D", 2);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(+got->ISPageListNum, 3u) << "the count of rows actually read";
    EXPECT_EQ(+got->InterSheetListName[0], 0) << "a name too long for its field is not taken";
    ASSERT_NE(+got->pRows, nullptr);
    // Every character was saved as '9', so a zero at index 256 can only have been put there on
    // loading.
    EXPECT_EQ(+got->pRows[2].szPageNumber[256], 0);
    FreeInterSheetList(got);

    // A row of the wrong size ends the rows there.
    h = OpenInterSheetListKey(u"Lists Printer", u"D", 2);
    BYTE shortRow[100] = {};
    // Rows are numbered from 1, so this damages the middle one. Row 3 is still intact but lies
    // behind the break, which leaves a count of 1.
    RegSetValueExW(h, u"ISPageListData2", 0, REG_BINARY, shortRow, sizeof shortRow);
    RegCloseKey(h);
    got = LoadInterSheetList(u"Lists Printer", u"D", 2);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(+got->ISPageListNum, 1u);
    FreeInterSheetList(got);

    // A tab paper's number of tabs is 1 to 15 as soon as the list is read, so that what the lists show
    // ("1/0") and what they compute agree.
    h = OpenInterSheetListKey(u"Lists Printer", u"D", 2);
    for (const auto& [name, tabs] : {std::pair{u"TabSettingData1", LONG(0)}, std::pair{u"TabSettingData2", LONG(99)}}) {
        BYTE block[40] = {};
        // The number of tabs is a four-byte value at offset 16 of the 40-byte block. Of the two
        // planted values, 0 is raised to 1 and 99 is lowered to 15.
        std::memcpy(block + 16, &tabs, 4);
        RegSetValueExW(h, name, 0, REG_BINARY, block, sizeof block);
    }
    RegCloseKey(h);
    got = LoadInterSheetList(u"Lists Printer", u"D", 2);
    ASSERT_NE(got, nullptr);
    LONG tabs[2];
    std::memcpy(&tabs[0], got->TabSettingData1 + 16, 4);
    std::memcpy(&tabs[1], got->TabSettingData2 + 16, 4);
    EXPECT_EQ(tabs[0], 1);
    EXPECT_EQ(tabs[1], 15);
    FreeInterSheetList(got);
}

TEST_F(UserKeys, ProfileListsHoldAtMostTwelve) {
    std::vector<ProfileEntry> twenty(20);
    for (int i = 0; i < 20; ++i) {
        twenty[i].dwSrcType = i;
        twenty[i].szProfileName[0] = u'A' + i;
    }
    // The three kinds of profile list have setters and getters of the same shape, so one loop
    // holds all of them to the same rules.
    struct Lists {
        BOOL (*set)(HANDLE, const ProfileEntry*, DWORD);
        BOOL (*get)(HANDLE, ProfileEntry**, DWORD*);
    } lists[] = {{SetRGBSourceProfileList, GetRGBSourceProfileList},
                 {SetSimulationProfileList, GetSimulationProfileList},
                 {SetDestinationProfileList, GetDestinationProfileList}};
    for (const Lists& l : lists) {
        ProfileEntry* got = nullptr;
        // A getter that finds no key still succeeds and does not touch the count. Callers must
        // therefore set it beforehand, and 77 stands out as a value the getter would not produce.
        DWORD count = 77;
        ASSERT_TRUE(l.get(h_, &got, &count));
        EXPECT_EQ(count, 77u) << "no key: the count stays";
        LocalFree(got);

        // Twenty entries are accepted without an error but only the first twelve are kept. Index
        // 11 is the last valid one and holds the letter 'L'. The returned array is the caller's to
        // release with LocalFree.
        ASSERT_TRUE(l.set(h_, twenty.data(), 20));
        ASSERT_TRUE(l.get(h_, &got, &count));
        EXPECT_EQ(count, 12u);
        EXPECT_EQ(got[11].dwSrcType, 11);
        EXPECT_EQ(got[11].szProfileName[0], u'A' + 11);
        LocalFree(got);
    }
}

TEST_F(UserKeys, ExcelSwitchAndPaperProfileDefault) {
    EXPECT_EQ(GetExcelJobCtrl(h_, 3), 3) << "model default without the key";
    EXPECT_FALSE(SetExcelJobCtrl(h_, 1)) << "the setter does not create the key";

    BOOL flags[4] = {};
    // This call creates the key and the missing values, and each flag reports that its value was
    // new. Only after it can SetExcelJobCtrl succeed.
    ASSERT_TRUE(InitPaperProfileDefault(h_, &flags[0], &flags[1], &flags[2], &flags[3]));
    for (BOOL f : flags) EXPECT_TRUE(f);
    ASSERT_TRUE(SetExcelJobCtrl(h_, 1));
    EXPECT_EQ(GetExcelJobCtrl(h_, 3), 1);

    // A changed value sits between the two initialisations, so the 9 read at the end shows that
    // the second one did not write its default over it.
    ASSERT_TRUE(SetOutPaperSizeDefault(h_, 9));
    BOOL again[4] = {};
    ASSERT_TRUE(InitPaperProfileDefault(h_, &again[0], &again[1], &again[2], &again[3]));
    for (BOOL f : again) EXPECT_FALSE(f) << "existing values stay";
    DWORD v = 0;
    ASSERT_TRUE(GetOutPaperSizeDefault(h_, &v));
    EXPECT_EQ(v, 9u);
}

// The sum is the length in bytes plus the data read as little-endian 32-bit words, a short last
// word being filled up with zeros. Eight bytes holding 1 and 2 give 8 + 1 + 2 = 11; five bytes
// give 5 + 5 + 7 = 17. In the last case two words of 0xFFFFFFFF add up to -2, and 8 more wraps to
// 6.
TEST(RegListChecksum, LengthPlusPaddedWordSum) {
    struct Case {
        std::vector<BYTE> data;
        DWORD sum;
    } cases[] = {
        {{1, 0, 0, 0, 2, 0, 0, 0}, 11},
        {{5, 0, 0, 0, 7}, 17},
        {{}, 0},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 6},   // wraps
    };
    for (const Case& c : cases) EXPECT_EQ(CalcRegListChecksum(c.data.data(), DWORD(c.data.size())), c.sum);
    // Null data gives 0, not the length of 8 that an empty sum would leave.
    EXPECT_EQ(CalcRegListChecksum(nullptr, 8), 0u);
}
