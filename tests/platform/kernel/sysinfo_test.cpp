// System facts and their setters, locale answers, time conversions, environment and rand.
#include "plat/codepage.h"
#include "plat/sysinfo.h"
#include "plat/sync.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Facts set through PlatSetSystemFact outlive the test that set them, so the fixture resets them
// on both sides: before, so a test starts from the defaults, and after, so tests without this
// fixture find them unchanged.
class SysInfo : public ::testing::Test {
protected:
    void SetUp() override { PlatResetSystemFacts(); }
    void TearDown() override { PlatResetSystemFacts(); }
};

// A result of 0 means failure and becomes "<fail>", a text that matches no expected answer in the
// tables, so a failed lookup shows up as a readable mismatch instead of a comparison with an unset
// buffer.
std::u16string locale_text(LCID lcid, LCTYPE type) {
    WCHAR buf[32];
    int n = GetLocaleInfoW(lcid, type, buf, 32);
    return n > 0 ? std::u16string(buf) : u"<fail>";
}

// Does no checking, so the tests can also build impossible dates with it. The day of week stays 0
// whatever the date is.
SYSTEMTIME make_time(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0) {
    SYSTEMTIME st{};
    st.wYear = y; st.wMonth = mo; st.wDay = d; st.wHour = h; st.wMinute = mi; st.wSecond = s; st.wMilliseconds = ms;
    return st;
}

// The cast applies before the shift, so the high half is widened to 64 bits first. Shifting a
// 32-bit value by 32 would be undefined.
ULONGLONG ticks(const FILETIME& ft) { return ULONGLONG(ft.dwHighDateTime) << 32 | ft.dwLowDateTime; }

}  // namespace

TEST(Rand, FollowsTheOriginalRuntimeSequencePerThread) {
    const int kAfterSeed1[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    // A thread that never seeded starts as if seeded with 1.
    std::vector<int> fresh;
    // The join finishes before fresh is read, so the vector needs no lock. The new thread draws
    // without calling srand and must give 41, 18467, 6334.
    std::thread([&] { for (int i = 0; i < 3; ++i) fresh.push_back(rand()); }).join();
    EXPECT_EQ(fresh, std::vector<int>(kAfterSeed1, kAfterSeed1 + 3));

    srand(1);
    for (int expected : kAfterSeed1) EXPECT_EQ(rand(), expected);
    srand(12345);
    const int a = rand();
    std::thread([] { srand(1); rand(); rand(); }).join();   // another thread's seed is its own
    srand(12345);
    EXPECT_EQ(rand(), a);
    EXPECT_EQ(RAND_MAX, 0x7FFF);
    // The std:: spellings must reach the same generator as the plain ones. The C library on Linux
    // has a much larger RAND_MAX, so a thousand draws would almost surely leave this range if they
    // came from there.
    std::srand(7);
    for (int i = 0; i < 1000; ++i) {
        const int v = std::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 0x7FFF);
    }
}

TEST_F(SysInfo, FactsAreSettableAndRestorable) {
    struct Case { DWORD fact; const char16_t* value; std::function<std::u16string()> read; };
    // Widens character by character, which is enough because decimal digits are ASCII. For example
    // 0x0411 becomes u"1041".
    auto num = [](DWORD v) { std::string d = std::to_string(v); return std::u16string(d.begin(), d.end()); };
    // Rows pair up by index with expected below, so a row added here needs its partner at the same
    // position there. The number readers hold num by reference and must not outlive it.
    const Case cases[] = {
        {PLATFACT_COMPUTER_NAME, u"PRINTSRV01", [] { WCHAR b[32]; DWORD n = 32; GetComputerNameW(b, &n); return std::u16string(b); }},
        {PLATFACT_USER_NAME, u"alice", [] { WCHAR b[300]; DWORD n = 300; GetUserNameW(b, &n); return std::u16string(b); }},
        {PLATFACT_SYSTEM_DIRECTORY, u"D:\\W\\sys", [] { WCHAR b[300]; GetSystemDirectoryW(b, 300); return std::u16string(b); }},
        {PLATFACT_WINDOWS_DIRECTORY, u"D:\\W", [] { WCHAR b[300]; GetWindowsDirectoryW(b, 300); return std::u16string(b); }},
        {PLATFACT_WINDOWS_DIRECTORY, u"D:\\W", [] { WCHAR b[300]; GetSystemWow64DirectoryW(b, 300); return std::u16string(b); }},
        {PLATFACT_USER_LCID, u"0x0411", [&] { return num(GetUserDefaultLCID()); }},
        {PLATFACT_SYSTEM_LCID, u"1031", [&] { return num(GetSystemDefaultLCID()); }},
        {PLATFACT_UI_LANGUAGE, u"0x0407", [&] { return num(GetUserDefaultUILanguage()); }},
        {PLATFACT_ACP, u"932", [&] { return num(GetACP()); }},
    };
    // Shows the value as the getter reports it, not as it was set: hexadecimal and decimal texts
    // both end up as numbers, and the fifth entry is the Windows directory with \SysWOW64
    // appended, since that folder follows from the same fact.
    const std::u16string expected[] = {u"PRINTSRV01", u"alice", u"D:\\W\\sys", u"D:\\W", u"D:\\W\\SysWOW64", num(0x0411), num(1031), num(0x0407), num(932)};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "fact " << cases[i].fact);
        // Read while the fact still has its default. Setting the fact to null further down must
        // bring back exactly this answer.
        const std::u16string before = cases[i].read();
        ASSERT_TRUE(PlatSetSystemFact(cases[i].fact, cases[i].value));
        EXPECT_EQ(cases[i].read(), expected[i]);
        ASSERT_TRUE(PlatSetSystemFact(cases[i].fact, nullptr));
        EXPECT_EQ(cases[i].read(), before);
    }
}

TEST_F(SysInfo, FactsRefuseValuesOutOfRange) {
    struct Case { DWORD fact; const char16_t* value; };
    // Several rows sit just past a limit: the second name has 16 characters where 15 is the
    // maximum, and the versions have one or four parts where "5.1.2600" with three is accepted
    // elsewhere. Fact 999 is refused for its number, not its value.
    const Case cases[] = {
        {PLATFACT_COMPUTER_NAME, u""},
        {PLATFACT_COMPUTER_NAME, u"SIXTEEN-CHARS-XX"},
        {PLATFACT_USER_LCID, u"0x9999"},          // no such locale
        {PLATFACT_USER_LCID, u"12ab"},
        {PLATFACT_VERSION, u"10"},
        {PLATFACT_VERSION, u"10.0.1.2"},
        {PLATFACT_VERSION, u"ten.zero"},
        {PLATFACT_MEASURE, u"2"},
        {PLATFACT_ACP, u"1250"},
        {PLATFACT_CLOCK, u"2026-02-30 00:00:00"},
        {PLATFACT_CLOCK, u"2026-12-14 25:00:00"},
        {PLATFACT_CLOCK, u"yesterday"},
        {PLATFACT_TICKS, u"soon"},
        {999, u"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fact " << c.fact);
        // Clears the error left by the previous row, which is the same code and would otherwise
        // satisfy the check below.
        SetLastError(0);
        EXPECT_FALSE(PlatSetSystemFact(c.fact, c.value));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // A refused value must leave the old one in place, so the locale and code page still have
    // their defaults after the failed attempts.
    EXPECT_EQ(GetUserDefaultLCID(), LCID(0x0409));
    EXPECT_EQ(GetACP(), 1252u);
}

TEST_F(SysInfo, VersionRecordSizes) {
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    ASSERT_TRUE(GetVersionExW(&v));
    EXPECT_EQ(v.dwMajorVersion, 10u);
    EXPECT_EQ(v.dwMinorVersion, 0u);
    EXPECT_EQ(v.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(v.szCSDVersion[0], u'\0');

    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, u"5.1.2600"));
    // The extended record begins with the same fields as the plain one, which is why the cast
    // works. The size field tells GetVersionExW which of the two it was given, so it must be set
    // before the call.
    OSVERSIONINFOEXW x{};
    x.dwOSVersionInfoSize = sizeof x;
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&x)));
    EXPECT_EQ(x.dwMajorVersion, 5u);
    EXPECT_EQ(x.dwMinorVersion, 1u);
    EXPECT_EQ(x.dwBuildNumber, 2600u);
    EXPECT_EQ(x.wProductType, VER_NT_WORKSTATION);

    // One byte short matches neither record size, so the call has to fail rather than fill part of
    // the record.
    v.dwOSVersionInfoSize = sizeof v - 1;
    EXPECT_FALSE(GetVersionExW(&v));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(SysInfo, NameAndFolderSizeProtocols) {
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_COMPUTER_NAME, u"HOST"));
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_USER_NAME, u"bob"));
    WCHAR b[16];
    DWORD n = 4;                                        // room for "HOS" and the terminator
    // The failing call stores the needed size in n, four letters plus the terminator, and the next
    // call passes that same n back as the buffer size. The order of these calls therefore matters.
    EXPECT_FALSE(GetComputerNameW(b, &n));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(n, 5u);
    EXPECT_TRUE(GetComputerNameW(b, &n));
    EXPECT_EQ(n, 4u);                                   // without the terminator
    EXPECT_EQ(std::u16string(b), u"HOST");

    // "bob" needs four places with its terminator, so three is one short. This call reports a
    // different error from GetComputerNameW for the same situation, and its count includes the
    // terminator on success too.
    n = 3;
    EXPECT_FALSE(GetUserNameW(b, &n));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(n, 4u);
    EXPECT_TRUE(GetUserNameW(b, &n));
    EXPECT_EQ(n, 4u);                                   // with the terminator

    // The folder calls use the return value alone. The path has 19 characters, so a missing or
    // 19-place buffer gives 20, the size needed, while a 20-place buffer gives 19, the length
    // written. A result smaller than the buffer size means success.
    const UINT need = GetSystemDirectoryW(nullptr, 0);
    EXPECT_EQ(need, UINT(std::u16string(u"C:\\Windows\\system32").size() + 1));
    std::vector<WCHAR> dir(need);
    EXPECT_EQ(GetSystemDirectoryW(dir.data(), need - 1), need);
    EXPECT_EQ(GetSystemDirectoryW(dir.data(), need), need - 1);
    EXPECT_EQ(std::u16string(dir.data()), u"C:\\Windows\\system32");
}

TEST_F(SysInfo, DefaultsComeFromTheLinuxSide) {
    WCHAR b[300];
    DWORD n = 300;
    ASSERT_TRUE(GetUserNameW(b, &n));
    // The user name count includes the terminator, so more than 1 means a name that is not empty.
    // The computer name count below leaves it out, hence the different lower bound.
    EXPECT_GT(n, 1u);
    n = 300;
    ASSERT_TRUE(GetComputerNameW(b, &n));
    EXPECT_GE(n, 1u);
    EXPECT_LE(n, DWORD(MAX_COMPUTERNAME_LENGTH));
    // The computer name must contain no lower-case ASCII letters, whatever case the host name has.
    for (DWORD i = 0; i < n; ++i) EXPECT_FALSE(b[i] >= u'a' && b[i] <= u'z');
}

TEST_F(SysInfo, LocaleAnswers) {
    struct Case { LCID lcid; LCTYPE type; std::u16string text; };
    const Case cases[] = {
        {0x0409, LOCALE_ICOUNTRY, u"1"},   {0x0409, LOCALE_IMEASURE, u"1"}, {0x0409, LOCALE_SDECIMAL, u"."},
        {0x0411, LOCALE_ICOUNTRY, u"81"},  {0x0411, LOCALE_IMEASURE, u"0"}, {0x0411, LOCALE_IDEFAULTANSICODEPAGE, u"932"},
        {0x0407, LOCALE_ICOUNTRY, u"49"},  {0x0407, LOCALE_SDECIMAL, u","}, {0x0407, LOCALE_STHOUSAND, u"."},
        {0x0809, LOCALE_ICOUNTRY, u"44"},  {0x0404, LOCALE_ICOUNTRY, u"886"},
        {0x0411, LOCALE_ILANGUAGE, u"0411"}, {0x040C, LOCALE_SISO639LANGNAME, u"fr"},
        {LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, u"1"}, {LOCALE_SYSTEM_DEFAULT, LOCALE_ICOUNTRY, u"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.lcid << " type " << c.type);
        EXPECT_EQ(locale_text(c.lcid, c.type), c.text);
        // With no buffer and size 0 the call only measures, terminator included: "886" gives 4.
        EXPECT_EQ(GetLocaleInfoW(c.lcid, c.type, nullptr, 0), int(c.text.size() + 1));
    }
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_USER_LCID, u"0x0411"));
    EXPECT_EQ(locale_text(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY), u"81");
    EXPECT_EQ(locale_text(GetUserDefaultLCID(), LOCALE_ICOUNTRY), u"81");
    // The system locale is a separate fact, so changing the user's locale must not move it.
    EXPECT_EQ(locale_text(LOCALE_SYSTEM_DEFAULT, LOCALE_ICOUNTRY), u"1");
    EXPECT_EQ(GetUserDefaultLangID(), LANGID(0x0411));

    // The user's own settings override the locale's, unless the caller asks for the locale's.
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_MEASURE, u"1"));
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_COUNTRY, u"49"));
    EXPECT_EQ(locale_text(LOCALE_USER_DEFAULT, LOCALE_IMEASURE), u"1");
    EXPECT_EQ(locale_text(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY), u"49");
    // With the flag the answer comes from locale 0x0411 itself, which is "0", although the user's
    // measure setting is still "1".
    EXPECT_EQ(locale_text(LOCALE_USER_DEFAULT, LOCALE_IMEASURE | LOCALE_NOUSEROVERRIDE), u"0");
    EXPECT_EQ(locale_text(0x0409, LOCALE_ICOUNTRY), u"1");       // not the user's locale

    // LOCALE_RETURN_NUMBER writes a DWORD into the buffer instead of text. Sizes still count in
    // WCHARs, so four bytes are passed as 2 and the call returns 2. The country set above, 49,
    // applies here as well.
    DWORD number = 0;
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER,
                             reinterpret_cast<LPWSTR>(&number), sizeof number / sizeof(WCHAR)), 2);
    EXPECT_EQ(number, 49u);
}

TEST_F(SysInfo, LocaleErrors) {
    // Four places hold "886" and its terminator exactly, so the row that passes 3 fails for one
    // missing place. Likewise "1" needs two places and gets one.
    WCHAR b[4];
    struct Case { const char* what; LCID lcid; LCTYPE type; LPWSTR buf; int cch; DWORD error; };
    const Case cases[] = {
        {"buffer too small",  0x0409, LOCALE_ICOUNTRY | 0, b, 1, ERROR_INSUFFICIENT_BUFFER},
        {"886 needs four",    0x0404, LOCALE_ICOUNTRY, b, 3, ERROR_INSUFFICIENT_BUFFER},
        {"unknown locale",    0x0999, LOCALE_ICOUNTRY, b, 4, ERROR_INVALID_PARAMETER},
        {"unknown type",      0x0409, 0x7777, b, 4, ERROR_INVALID_FLAGS},
        {"text as a number",  0x0409, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER, b, 4, ERROR_INVALID_FLAGS},
        {"negative size",     0x0409, LOCALE_ICOUNTRY, b, -1, ERROR_INVALID_PARAMETER},
        {"size without room", 0x0409, LOCALE_ICOUNTRY, nullptr, 4, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_EQ(GetLocaleInfoW(c.lcid, c.type, c.buf, c.cch), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(SysInfo, FileTimeConversions) {
    struct Case { SYSTEMTIME st; ULONGLONG ticks; WORD dayOfWeek; };
    // Ticks are 100 ns units counted from 1601-01-01, so the first row is 0. Days of the week
    // count from Sunday as 0. The last row lies close to the largest signed 64-bit value, and the
    // milliseconds in the third and last rows must survive the round trip.
    const Case cases[] = {
        {make_time(1601, 1, 1), 0, 1},                                   // a Monday
        {make_time(1970, 1, 1), 116444736000000000ull, 4},               // a Thursday
        {make_time(2000, 2, 29, 12, 34, 56, 789), 125963012967890000ull, 2},
        {make_time(2026, 12, 14, 13, 0, 0), 134417268000000000ull, 1},
        {make_time(30827, 12, 31, 23, 59, 59, 999), 0x7FFF35F4F06C58F0ull, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.st.wYear << "-" << c.st.wMonth << "-" << c.st.wDay);
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
        EXPECT_EQ(ticks(ft), c.ticks);
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.st.wYear);
        EXPECT_EQ(back.wMonth, c.st.wMonth);
        EXPECT_EQ(back.wDay, c.st.wDay);
        EXPECT_EQ(back.wHour, c.st.wHour);
        EXPECT_EQ(back.wMinute, c.st.wMinute);
        EXPECT_EQ(back.wSecond, c.st.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
        // The input left this field at 0, so the value can only come from the conversion back.
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek);
    }
    // Fails in turn on a year before the epoch, a leap day in 1900 (divisible by 100 but not by
    // 400, unlike 2000 above), month 13, 31 April, hour 24 and millisecond 1000.
    const SYSTEMTIME bad[] = {make_time(1600, 12, 31), make_time(1900, 2, 29), make_time(2026, 13, 1),
                              make_time(2026, 4, 31), make_time(2026, 1, 1, 24), make_time(2026, 1, 1, 0, 0, 0, 1000)};
    for (const SYSTEMTIME& st : bad) {
        FILETIME ft;
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // The low half comes first in FILETIME, so this is 0x8000000000000000, the first value with
    // the sign bit set.
    FILETIME tooLate{0, 0x80000000u};
    SYSTEMTIME st;
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &st));
}

TEST_F(SysInfo, FrozenClockAndTimeZone) {
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_CLOCK, u"2026-12-14 13:00:00.250"));
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    EXPECT_EQ(utc.wYear, 2026);
    EXPECT_EQ(utc.wHour, 13);
    EXPECT_EQ(utc.wMilliseconds, 250);
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    // The first number is 13:00:00 on that day, as in the conversion table. The extra 250 ms are
    // 250 * 10,000 = 2,500,000 ticks.
    EXPECT_EQ(ticks(ft), 134417268000000000ull + 2500000);

    const char* oldTz = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards oldTz serves only
    // to tell whether the variable existed.
    const std::string saved = oldTz ? oldTz : "";
    // POSIX writes the offset with the opposite sign, so JST-9 is nine hours ahead of UTC and
    // 13:00 becomes 22:00 on the same day. The tzset call makes the C library read the new value.
    setenv("TZ", "JST-9", 1);
    tzset();
    SYSTEMTIME local;
    GetLocalTime(&local);
    EXPECT_EQ(local.wHour, 22);
    EXPECT_EQ(local.wDay, 14);
    // An unset TZ and an empty one mean different zones, so a variable that did not exist is
    // removed rather than set to "".
    if (oldTz) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();

    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_CLOCK, nullptr));
    GetSystemTime(&utc);
    EXPECT_GE(utc.wYear, 2024);
}

TEST(Clocks, TicksAndCountersMoveForward) {
    LARGE_INTEGER f, a, b;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    EXPECT_EQ(f.QuadPart, 10000000);
    ASSERT_TRUE(QueryPerformanceCounter(&a));
    const ULONGLONG t0 = GetTickCount64();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(QueryPerformanceCounter(&b));
    // At 10,000,000 counts a second, 20 ms is 200,000 counts. The bound of 150,000, or 15 ms,
    // leaves room for coarse clocks, as does the 15 for the tick count.
    EXPECT_GE(b.QuadPart - a.QuadPart, 150000);
    EXPECT_GE(GetTickCount64() - t0, 15u);
}

TEST(Identity, ProcessThreadAndGuids) {
    EXPECT_EQ(GetCurrentProcessId(), DWORD(getpid()));
    const DWORD main = GetCurrentThreadId();
    // Starts equal to main, so the check below also fails if the thread never stores its id.
    DWORD other = main;
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, main);
    EXPECT_EQ(GetCurrentThreadId(), main);

    GUID a, b;
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    ASSERT_EQ(CoCreateGuid(&b), S_OK);
    EXPECT_NE(std::memcmp(&a, &b, sizeof a), 0);
    // The top four bits of Data3 hold the version, 4 for a random GUID, and the top two bits of
    // Data4[0] must be binary 10, the standard variant.
    EXPECT_EQ(a.Data3 >> 12, 4);
    EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

TEST_F(SysInfo, EnvironmentLookupAndExpansion) {
    // The last two bytes are the UTF-8 form of one character, so the value is 7 UTF-16 units long
    // and needs 8 places with the terminator. A count of bytes would give 9.
    setenv("VARNEL_TEST_DIR", "/tmp/v\xC3\xA9", 1);
    WCHAR b[64];
    EXPECT_EQ(GetEnvironmentVariableW(u"VARNEL_TEST_DIR", nullptr, 0), 8u);
    EXPECT_EQ(GetEnvironmentVariableW(u"VARNEL_TEST_DIR", b, 7), 8u);
    // Found although the case of the name differs. On success the result is the length without the
    // terminator, while a buffer that is too small gives the size with it.
    EXPECT_EQ(GetEnvironmentVariableW(u"varnel_test_dir", b, 64), 7u);
    EXPECT_EQ(std::u16string(b), u"/tmp/v\u00E9");
    SetLastError(0);
    EXPECT_EQ(GetEnvironmentVariableW(u"VARNEL_NO_SUCH_NAME", b, 64), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ENVVAR_NOT_FOUND));
    setenv("VARNEL_EMPTY", "", 1);
    // An empty variable and a missing one both return 0, and only the last error tells them apart.
    // The stale 1234 shows that the call itself resets it to ERROR_SUCCESS.
    SetLastError(1234);
    EXPECT_EQ(GetEnvironmentVariableW(u"VARNEL_EMPTY", b, 64), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));

    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_COMPUTER_NAME, u"SRV"));
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_WINDOWS_DIRECTORY, u"C:\\Win"));
    // This name is answered from the computer name fact, so changing the fact changes what the
    // lookup returns.
    EXPECT_EQ(GetEnvironmentVariableW(u"ComputerName", b, 64), 3u);
    EXPECT_EQ(std::u16string(b), u"SRV");

    struct Case { const char16_t* src; std::u16string out; };
    // An unknown name stays in the text with its percent signs. In the fourth row "%NO_SUCH" is
    // copied, then the next % is tried again as an opening one and pairs with the last, so windir
    // is still expanded.
    const Case cases[] = {
        {u"%SystemRoot%\\system32", u"C:\\Win\\system32"},
        {u"%windir%|%VARNEL_TEST_DIR%", u"C:\\Win|/tmp/v\u00E9"},
        {u"%NO_SUCH%\\x", u"%NO_SUCH%\\x"},
        {u"%NO_SUCH%windir%", u"%NO_SUCHC:\\Win"},           // the closing % may open the next name
        {u"100% sure", u"100% sure"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        const DWORD need = ExpandEnvironmentStringsW(c.src, nullptr, 0);
        EXPECT_EQ(need, DWORD(c.out.size() + 1));
        // One place more than needed, filled with a marker. The marker must still be there after
        // the call, which catches a write past the given size.
        std::vector<WCHAR> out(need + 1, u'#');
        EXPECT_EQ(ExpandEnvironmentStringsW(c.src, out.data(), need), need);
        EXPECT_EQ(std::u16string(out.data()), c.out);
        EXPECT_EQ(out[need], u'#');
    }
    // The fixture resets facts, not the environment, so these variables have to be removed here.
    unsetenv("VARNEL_TEST_DIR");
    unsetenv("VARNEL_EMPTY");
}

// Both tests leave the facts at their defaults: the tick clock is released before each returns.
TEST(SysInfoTicks, TestTickClockMovesOnlyBySleep) {
    // This start is 256 ms below the 32-bit wrap, so the sleep of 60,000 ms crosses it and
    // GetTickCount ends at 60,000 - 256 = 59,744.
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_TICKS, u"0xFFFFFF00"));
    EXPECT_EQ(GetTickCount64(), 0xFFFFFF00ull);
    const auto before = std::chrono::steady_clock::now();
    // With a test tick clock set, the sleep advances that clock instead of waiting, which the real
    // steady clock confirms by staying under five seconds.
    Sleep(60000);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    // The 64-bit count runs on past the 32-bit wrap; the 32-bit one wraps.
    EXPECT_EQ(GetTickCount64(), 0xFFFFFF00ull + 60000);
    EXPECT_EQ(GetTickCount(), DWORD(0xFFFFFF00ull + 60000));
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_TICKS, nullptr));
    // Once the test clock is released there is nothing to advance, so the call reports failure.
    EXPECT_FALSE(PlatAdvanceTestTicks(10));
}

TEST(SysInfoDebugOutput, KeptUntilTaken) {
    WCHAR text[64];
    // Empties whatever earlier tests left behind, since the counts below assume a clean start.
    PlatTakeDebugOutput(text, 64);
    OutputDebugStringW(u"first");
    OutputDebugStringA("second");
    OutputDebugStringW(nullptr);
    // Without a buffer the text is measured and kept. The count is "first", a newline and
    // "second", 5 + 1 + 6 = 12; the null string adds nothing.
    EXPECT_EQ(PlatTakeDebugOutput(nullptr, 0), 12u);
    EXPECT_EQ(PlatTakeDebugOutput(text, 8), 12u);   // cut to the buffer, and taken
    EXPECT_EQ(std::u16string(text), u"first\ns");
    EXPECT_EQ(PlatTakeDebugOutput(nullptr, 0), 0u);
}

TEST(SysInfoMulDiv, RoundsHalvesAwayFromZeroAndRefusesWhatDoesNotFit) {
    struct Case { int a, b, c, want; };
    // 5 * 3 / 2 is 7.5 and gives 8, and the negative forms give -8. A zero divisor or a result too
    // large for an int gives -1. The last row has a product of 2 to the 60th, which needs a 64-bit
    // intermediate although the result fits.
    const Case kCases[] = {{5, 3, 2, 8},   {-5, 3, 2, -8},  {5, -3, 2, -8},           {-5, -3, -2, -8},
                           {7, 1, 2, 4},   {254, 600, 254, 600}, {1, 1, 0, -1},
                           {0x7FFFFFFF, 2, 1, -1}, {0x40000000, 0x40000000, 0x40000000, 0x40000000}};
    for (const Case& c : kCases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}
