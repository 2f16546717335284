// System facts (settable), locale answers, clocks, process identity, environment and rand.
#include "plat/codepage.h"
#include "plat/sysinfo.h"
#include "identity.h"

#include "text.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>

#include <pwd.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

// Answers Windows-style queries about the machine, user, locale, time and environment on a Linux
// host. Most answers start from one shared set of settable facts behind a mutex: a stored fact
// wins, and an unset one falls back to a fixed default or to what the host reports. Setters check
// a value before storing it, and getters copy it out under the lock and format it into the
// caller's buffer afterwards. Clock readings travel as 100 ns ticks since 1601 and become calendar
// fields only at the exports. The random state is kept per thread, and collected debug text has a
// lock of its own.
extern char** environ;

namespace {

constexpr ULONGLONG kUnixEpochTicks = 116444736000000000ull;   // 1970-01-01 in 100 ns since 1601-01-01
constexpr ULONGLONG kTicksPerSecond = 10000000ull;
constexpr ULONGLONG kTicksPerDay = 86400ull * kTicksPerSecond;

struct LocaleRow {
    LCID lcid;
    int country;
    int measure;   // 0 metric, 1 US
    const char16_t* decimal;
    const char16_t* thousand;
    const char16_t* iso639;
    const char16_t* iso3166;
    UINT ansiCp;
    UINT oemCp;
};

// The locales the driver's users run under; others are refused as unknown.
constexpr LocaleRow kLocales[] = {
    {0x0409, 1,   1, u".", u",",      u"en", u"US", 1252, 437},
    {0x0809, 44,  0, u".", u",",      u"en", u"GB", 1252, 850},
    {0x1009, 2,   0, u".", u",",      u"en", u"CA", 1252, 850},
    {0x0C09, 61,  0, u".", u",",      u"en", u"AU", 1252, 850},
    {0x0407, 49,  0, u",", u".",      u"de", u"DE", 1252, 850},
    {0x040C, 33,  0, u",", u"\u00A0", u"fr", u"FR", 1252, 850},
    {0x0410, 39,  0, u",", u".",      u"it", u"IT", 1252, 850},
    {0x0C0A, 34,  0, u",", u".",      u"es", u"ES", 1252, 850},
    {0x0413, 31,  0, u",", u".",      u"nl", u"NL", 1252, 850},
    {0x0411, 81,  0, u".", u",",      u"ja", u"JP", 932,  932},
    {0x0804, 86,  0, u".", u",",      u"zh", u"CN", 936,  936},
    {0x0404, 886, 0, u".", u",",      u"zh", u"TW", 950,  950},
    {0x0412, 82,  0, u".", u",",      u"ko", u"KR", 949,  949},
};

// Returns a pointer into the constant table, so it stays valid for the life of the program, or
// null for an LCID that has no row. The fact setter uses the null to refuse a locale, and
// GetLocaleInfoW uses it to fail the call.
const LocaleRow* find_locale(LCID lcid) {
    for (const LocaleRow& r : kLocales)
        if (r.lcid == lcid) return &r;
    return nullptr;
}

// An empty optional means "not set", and the reader then works out the default. The plain fields
// carry their defaults here, and PlatSetSystemFact repeats them when a null value resets a fact,
// so 10.0.19045 and 0x0409 must be changed in both places.
struct Facts {
    std::optional<std::u16string> computerName, userName, systemDir, windowsDir;
    DWORD major = 10, minor = 0, build = 19045;
    LCID userLcid = 0x0409, systemLcid = 0x0409;
    std::optional<LANGID> uiLanguage;
    std::optional<int> country, measure;
    std::optional<ULONGLONG> clock;   // frozen UTC ticks
    std::optional<ULONGLONG> ticks;   // the test's tick clock, in ms
    std::optional<std::u16string> printServer;
};

// Guards g_facts. It is not recursive, so code that already holds it must use g_facts directly and
// not call fact() or a helper built on it, which would deadlock.
std::mutex g_factsMutex;
Facts g_facts;

template <class T>
T fact(T Facts::*member) {
    // The member is copied while the lock is held, so the caller can use the result without it.
    // Two calls take the lock twice, and another thread may change the facts in between.
    std::lock_guard<std::mutex> lock(g_factsMutex);
    return g_facts.*member;
}

// No exception leaves an export: running out of memory inside is reported as the system does.
template <class R, class F>
R guarded(R onFail, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        // Only a thrown exception ends here. Failures that the body detects itself return through
        // the normal path with their own error code.
        return onFail;
    }
}

std::u16string default_computer_name() {
    char host[256] = {};
    // The buffer starts zeroed and its last byte is withheld from the call, so the name is
    // terminated even if the host name was cut to fit.
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) std::strcpy(host, "localhost");
    std::string name(host);
    // Keeps only the first label: "alpha.lab" becomes "alpha", then "ALPHA" below. Without a dot,
    // find gives npos and substr keeps the whole name.
    name = name.substr(0, name.find('.'));
    if (name.size() > MAX_COMPUTERNAME_LENGTH) name.resize(MAX_COMPUTERNAME_LENGTH);
    std::u16string out;
    // Only a to z are raised. The BYTE cast stops a negative char from being sign-extended: 0xE9
    // becomes U+00E9, not U+FFE9.
    for (char c : name) out += char16_t((c >= 'a' && c <= 'z') ? c - 32 : BYTE(c));
    return out;
}

std::u16string default_user_name() {
    struct passwd pw;
    struct passwd* found = nullptr;
    char buf[4096];
    // The strings in pw point into buf, so the name has to be converted before this function
    // returns. A failed lookup, a missing entry or an empty name falls through to USER, and then
    // to a fixed word.
    if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name && found->pw_name[0])
        return plat::from_utf8(found->pw_name);
    if (const char* u = std::getenv("USER"); u && *u) return plat::from_utf8(u);
    return u"user";
}

std::u16string computer_name() {
    const auto v = fact(&Facts::computerName);
    return v ? *v : default_computer_name();
}
// A spooler thread serving a client answers with the client's name, as the
// original does under impersonation; otherwise a name the host set wins.
std::u16string user_name() {
    if (auto imp = plat::ident::impersonated()) return imp->user;
    if (const auto v = fact(&Facts::userName)) return *v;
    // The process identity counts only if it carries a user name; otherwise the account the
    // process runs under decides.
    if (auto self = plat::ident::process(); self && !self->user.empty()) return self->user;
    return default_user_name();
}
std::u16string windows_dir() {
    const auto v = fact(&Facts::windowsDir);
    return v ? *v : u"C:\\Windows";
}
std::u16string system_dir() {
    const auto v = fact(&Facts::systemDir);
    return v ? *v : u"C:\\Windows\\system32";
}

// Reads a whole string as decimal, or as hex after 0x, and leaves out untouched on failure. Signs,
// blanks and trailing characters are refused. A bare "0x" is too short for the hex branch and
// fails as decimal at the x.
bool parse_number(const std::u16string& s, ULONGLONG max, ULONGLONG& out) {
    size_t i = 0;
    unsigned base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) { base = 16; i = 2; }
    if (i >= s.size()) return false;
    ULONGLONG v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i];
        unsigned d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v * base + d;
        // Tested after each digit, so with a max of 999 the text "1000" is refused on its last
        // digit, when v reaches 1000.
        if (v > max) return false;
    }
    out = v;
    return true;
}

// Days from 1601-01-01 to a civil date, and back (proleptic Gregorian).
LONGLONG days_from_civil(int y, unsigned m, unsigned d) {
    // January and February are counted as the end of the previous year. The year then starts in
    // March and a leap day falls on its last day, where it shifts no other month.
    y -= m <= 2;
    const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 gives the days before that month: 0, 31, 61, 92
    // and so on. For 1601-01-01 the year is 1600, era 4, yoe 0 and doy 306, so the result is 4 *
    // 146097 + 306 - 584694 = 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + LONGLONG(doe) - 584694;   // 584694: days from 0000-03-01 to 1601-01-01
}

void civil_from_days(LONGLONG z, int& y, unsigned& m, unsigned& d) {
    z += 584694;
    // An era is 400 years or 146097 days, after which the calendar repeats. The adjustment for
    // negative z makes the division round down, so doe stays within 0 to 146096.
    const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of an era, doe 146096 gives
    // 146096 - 100 + 4 - 1 = 145999, hence year 399; a plain division would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the year before, so they get the one year back.
    y = int(LONGLONG(yoe) + era * 400 + (m <= 2));
}

// Must pass before ticks_from_systemtime is used. The 1601 floor keeps the day count from going
// negative ahead of its unsigned cast. February has 28 days in 1900 and 29 in 2000, a second of 60
// is refused, and wDayOfWeek is not looked at.
bool valid_systemtime(const SYSTEMTIME& st) {
    static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12) return false;
    const bool leap = (st.wYear % 4 == 0 && st.wYear % 100 != 0) || st.wYear % 400 == 0;
    const unsigned dim = kDays[st.wMonth - 1] + (st.wMonth == 2 && leap ? 1 : 0);
    return st.wDay >= 1 && st.wDay <= dim && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 &&
           st.wMilliseconds < 1000;
}

ULONGLONG ticks_from_systemtime(const SYSTEMTIME& st) {
    const LONGLONG days = days_from_civil(st.wYear, st.wMonth, st.wDay);
    // For 1970-01-01 the day count is 134774, and 134774 * 864000000000 gives exactly
    // kUnixEpochTicks.
    return ULONGLONG(days) * kTicksPerDay +
           ((ULONGLONG(st.wHour) * 60 + st.wMinute) * 60 + st.wSecond) * kTicksPerSecond +
           ULONGLONG(st.wMilliseconds) * 10000;
}

// Splits off whole days first, then hours, minutes and seconds from the remainder. Anything below
// a millisecond is dropped, so converting to SYSTEMTIME and back may give a slightly smaller tick
// count.
SYSTEMTIME systemtime_from_ticks(ULONGLONG t) {
    SYSTEMTIME st{};
    const LONGLONG days = LONGLONG(t / kTicksPerDay);
    ULONGLONG rest = t % kTicksPerDay;
    int y;
    unsigned m, d;
    civil_from_days(days, y, m, d);
    st.wYear = WORD(y);
    st.wMonth = WORD(m);
    st.wDay = WORD(d);
    st.wDayOfWeek = WORD((days + 1) % 7);   // 1601-01-01 was a Monday
    st.wHour = WORD(rest / (3600 * kTicksPerSecond));
    rest %= 3600 * kTicksPerSecond;
    st.wMinute = WORD(rest / (60 * kTicksPerSecond));
    rest %= 60 * kTicksPerSecond;
    st.wSecond = WORD(rest / kTicksPerSecond);
    st.wMilliseconds = WORD((rest % kTicksPerSecond) / 10000);
    return st;
}

// "YYYY-MM-DD hh:mm:ss[.mmm]", with a space or a T between date and time.
bool parse_clock(const std::u16string& s, ULONGLONG& ticks) {
    // Reads exactly n digits at a fixed position, so a sign, a blank or a one-digit month fails
    // the parse.
    auto num = [&](size_t at, size_t n, WORD& out) {
        if (at + n > s.size()) return false;
        unsigned v = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            v = v * 10 + (s[i] - '0');
        }
        out = WORD(v);
        return true;
    };
    SYSTEMTIME st{};
    // The length is settled first because the next line indexes up to s[16] without a check of its
    // own. 19 characters are the form without milliseconds, and ".mmm" makes it 23.
    if (s.size() != 19 && s.size() != 23) return false;
    if (s[4] != '-' || s[7] != '-' || (s[10] != ' ' && s[10] != 'T') || s[13] != ':' || s[16] != ':') return false;
    if (!num(0, 4, st.wYear) || !num(5, 2, st.wMonth) || !num(8, 2, st.wDay) || !num(11, 2, st.wHour) ||
        !num(14, 2, st.wMinute) || !num(17, 2, st.wSecond))
        return false;
    if (s.size() == 23 && (s[19] != '.' || !num(20, 3, st.wMilliseconds))) return false;
    if (!valid_systemtime(st)) return false;
    ticks = ticks_from_systemtime(st);
    return true;
}

ULONGLONG utc_ticks() {
    {
        // The calendar clocks all read through here, so a frozen clock holds them at the same
        // instant. GetTickCount64 and QueryPerformanceCounter do not use it and keep running.
        std::lock_guard<std::mutex> lock(g_factsMutex);
        if (g_facts.clock) return *g_facts.clock;
    }
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return kUnixEpochTicks + ULONGLONG(ts.tv_sec) * kTicksPerSecond + ULONGLONG(ts.tv_nsec) / 100;
}

ULONGLONG local_ticks(ULONGLONG utc) {
    // The subtraction is signed because a frozen clock may lie before 1970.
    const time_t secs = time_t((LONGLONG(utc) - LONGLONG(kUnixEpochTicks)) / LONGLONG(kTicksPerSecond));
    tm local{};
    if (!localtime_r(&secs, &local)) return utc;
    // The offset is the one in force at that very moment, so summer time follows the date being
    // converted and not today's date. If the conversion fails, UTC is returned unchanged.
    return ULONGLONG(LONGLONG(utc) + LONGLONG(local.tm_gmtoff) * LONGLONG(kTicksPerSecond));
}

// Returns the chosen clock in 100 ns units. GetTickCount64 divides this down to milliseconds, and
// QueryPerformanceFrequency reports the matching rate, so the unit cannot change here alone.
ULONGLONG monotonic_ticks(clockid_t id) {
    timespec ts;
    clock_gettime(id, &ts);
    return ULONGLONG(ts.tv_sec) * kTicksPerSecond + ULONGLONG(ts.tv_nsec) / 100;
}

// Copies with the terminator when it fits: length written, else the size needed.
UINT copy_or_size(const std::u16string& s, LPWSTR buf, UINT size) {
    // "C:\Windows" has 10 characters: a size of 11 copies it and returns 10, while a size of 10
    // leaves the buffer alone and returns 11. A result not smaller than the size passed therefore
    // means nothing was copied.
    if (buf && size > s.size()) {
        std::memcpy(buf, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
        return UINT(s.size());
    }
    return UINT(s.size() + 1);
}

// Folds only a to z, so other letters must match exactly. Both strings have to end together; a
// mere prefix is not equal.
bool equals_nocase(const std::u16string& a, const char16_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return i == a.size() && !b[i];
}

std::optional<std::u16string> lookup_env(const std::u16string& name) {
    if (name.empty()) return std::nullopt;
    // These names are answered from the facts, even if the real environment holds other values, so
    // they agree with the matching exports.
    if (equals_nocase(name, u"COMPUTERNAME")) return computer_name();
    if (equals_nocase(name, u"USERNAME")) return user_name();
    if (equals_nocase(name, u"windir") || equals_nocase(name, u"SystemRoot")) return windows_dir();
    const std::string key = plat::to_utf8(name);
    // The first '=' in an environment entry ends the name, so a name containing one is treated as
    // not found.
    if (key.find('=') != std::string::npos) return std::nullopt;
    if (const char* v = std::getenv(key.c_str())) return plat::from_utf8(v);
    // Names are not case sensitive on the original; the exact name wins, then any case.
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        // Comparing the lengths first keeps PATH from matching an entry such as PATHEXT=.
        if (!eq || size_t(eq - *e) != key.size()) continue;
        if (strncasecmp(*e, key.c_str(), key.size()) == 0) return plat::from_utf8(eq + 1);
    }
    return std::nullopt;
}

// Each thread starts at 1 and runs its own sequence, so PlatSrand affects only the thread that
// calls it.
thread_local unsigned int t_randState = 1;

}  // namespace

// Sets one fact from text, or restores its default when value is null. Values are checked before
// anything is stored, so a refused call leaves the old fact in place and reports
// ERROR_INVALID_PARAMETER.
PLAT_EXPORT BOOL PlatSetSystemFact(DWORD fact, LPCWSTR value) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        const std::optional<std::u16string> v = value ? std::optional<std::u16string>(plat::wstr(value)) : std::nullopt;
        auto bad = [] {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        };
        ULONGLONG n = 0;
        // The code page is not part of Facts but goes through PlatSetACP, so it is dealt with
        // before the facts lock is taken.
        if (fact == PLATFACT_ACP) {
            if (!v) return PlatSetACP(1252);
            if (!parse_number(*v, 0xFFFFFFFF, n)) return bad();
            return PlatSetACP(UINT(n));
        }
        // Held to the end of the switch. The parameter named fact hides the helper of that name
        // here, and the cases work on f directly because the mutex is already taken.
        std::lock_guard<std::mutex> lock(g_factsMutex);
        Facts& f = g_facts;
        switch (fact) {
        case PLATFACT_COMPUTER_NAME:
            if (v && (v->empty() || v->size() > MAX_COMPUTERNAME_LENGTH)) return bad();
            f.computerName = v;
            return TRUE;
        // The name must be a bare one: separators, commas and blanks are refused, and so is an
        // empty string, which lets served_print_server use empty to mean "not set".
        case PLATFACT_PRINT_SERVER:
            if (v && (v->empty() || v->size() > MAX_COMPUTERNAME_LENGTH ||
                      v->find_first_of(u"\\/, ") != std::u16string::npos)) return bad();
            f.printServer = v;
            return TRUE;
        case PLATFACT_USER_NAME:
            if (v && (v->empty() || v->size() > UNLEN)) return bad();
            f.userName = v;
            return TRUE;
        case PLATFACT_SYSTEM_DIRECTORY:
        case PLATFACT_WINDOWS_DIRECTORY:
            // Strictly less than MAX_PATH, which leaves room for the terminator in a buffer of
            // that size.
            if (v && (v->empty() || v->size() >= MAX_PATH)) return bad();
            (fact == PLATFACT_SYSTEM_DIRECTORY ? f.systemDir : f.windowsDir) = v;
            return TRUE;
        case PLATFACT_VERSION: {
            if (!v) {
                f.major = 10; f.minor = 0; f.build = 19045;
                return TRUE;
            }
            ULONGLONG parts[3] = {0, 0, 0};
            size_t count = 0, start = 0;
            for (;;) {
                const size_t dot = v->find(u'.', start);
                const size_t len = dot == std::u16string::npos ? std::u16string::npos : dot - start;
                // The count is tested before the parse, so a fourth part is refused before it
                // could be written past the array. "6.1" gives build 0, while "10" is refused for
                // having one part and "10." for its empty second part.
                if (count == 3 || !parse_number(v->substr(start, len), 0xFFFFFFFF, parts[count])) return bad();
                ++count;
                if (dot == std::u16string::npos) break;
                start = dot + 1;
            }
            if (count < 2) return bad();
            // Stored only after the whole text has parsed, so a bad later part cannot leave half a
            // version behind.
            f.major = DWORD(parts[0]); f.minor = DWORD(parts[1]); f.build = DWORD(parts[2]);
            return TRUE;
        }
        case PLATFACT_USER_LCID:
        case PLATFACT_SYSTEM_LCID:
            // A stored LCID has a row in kLocales, so GetLocaleInfoW can resolve the user and
            // system defaults.
            if (!v) n = 0x0409;
            else if (!parse_number(*v, 0xFFFFFFFF, n) || !find_locale(LCID(n))) return bad();
            (fact == PLATFACT_USER_LCID ? f.userLcid : f.systemLcid) = LCID(n);
            return TRUE;
        case PLATFACT_UI_LANGUAGE:
            if (!v) { f.uiLanguage.reset(); return TRUE; }
            // Unlike the two LCIDs, the UI language is not checked against kLocales; any nonzero
            // 16-bit value is taken.
            if (!parse_number(*v, 0xFFFF, n) || n == 0) return bad();
            f.uiLanguage = LANGID(n);
            return TRUE;
        case PLATFACT_COUNTRY:
            if (!v) { f.country.reset(); return TRUE; }
            if (!parse_number(*v, 999, n) || n == 0) return bad();
            f.country = int(n);
            return TRUE;
        case PLATFACT_MEASURE:
            if (!v) { f.measure.reset(); return TRUE; }
            if (!parse_number(*v, 1, n)) return bad();
            f.measure = int(n);
            return TRUE;
        case PLATFACT_CLOCK: {
            if (!v) { f.clock.reset(); return TRUE; }
            ULONGLONG ticks;
            if (!parse_clock(*v, ticks)) return bad();
            f.clock = ticks;
            return TRUE;
        }
        // Once set, the tick count stands still until PlatAdvanceTestTicks moves it or the fact is
        // set again or cleared.
        case PLATFACT_TICKS:
            if (!v) { f.ticks.reset(); return TRUE; }
            if (!parse_number(*v, 0xFFFFFFFFFFFFFFFFull, n)) return bad();
            f.ticks = n;
            return TRUE;
        default:
            return bad();
        }
    });
}

PLAT_EXPORT void PlatResetSystemFacts() {
    {
        std::lock_guard<std::mutex> lock(g_factsMutex);
        g_facts = Facts();
    }
    // The facts lock does not cover the code page, so it is put back separately, to the same value
    // a null PLATFACT_ACP gives.
    PlatSetACP(1252);
}

PLAT_EXPORT BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation) {
    if (!lpVersionInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD size = lpVersionInformation->dwOSVersionInfoSize;
    // The caller states through the size field which of the two structures it passed; any other
    // size is refused before anything is written.
    if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    DWORD major, minor, build;
    {
        // One lock for all three numbers, so a concurrent set cannot yield a mix of two versions.
        std::lock_guard<std::mutex> lock(g_factsMutex);
        major = g_facts.major; minor = g_facts.minor; build = g_facts.build;
    }
    // Clears everything after the size field, which stays as the caller set it, so fields not
    // filled below read as zero.
    std::memset(reinterpret_cast<BYTE*>(lpVersionInformation) + sizeof(DWORD), 0, size - sizeof(DWORD));
    lpVersionInformation->dwMajorVersion = major;
    lpVersionInformation->dwMinorVersion = minor;
    lpVersionInformation->dwBuildNumber = build;
    lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;
    if (size == sizeof(OSVERSIONINFOEXW))
        reinterpret_cast<LPOSVERSIONINFOEXW>(lpVersionInformation)->wProductType = VER_NT_WORKSTATION;
    return TRUE;
}

PLAT_EXPORT UINT GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) {
    return guarded<UINT>(0, [&] { return copy_or_size(system_dir(), lpBuffer, uSize); });
}
PLAT_EXPORT UINT GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) {
    return guarded<UINT>(0, [&] { return copy_or_size(windows_dir(), lpBuffer, uSize); });
}
PLAT_EXPORT UINT GetSystemWow64DirectoryW(LPWSTR lpBuffer, UINT uSize) {
    // Built from the Windows directory, so setting PLATFACT_SYSTEM_DIRECTORY does not move it.
    return guarded<UINT>(0, [&] { return copy_or_size(windows_dir() + u"\\SysWOW64", lpBuffer, uSize); });
}

PLAT_EXPORT BOOL GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!nSize) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const std::u16string name = computer_name();
        // The count must leave room for the terminator. For "ALPHA" a count of 5 fails and is set
        // to 6; with 6 the call succeeds and sets it to 5, the length without the terminator.
        if (!lpBuffer || *nSize <= name.size()) {
            *nSize = DWORD(name.size() + 1);
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return FALSE;
        }
        std::memcpy(lpBuffer, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
        *nSize = DWORD(name.size());
        return TRUE;
    });
}

PLAT_EXPORT BOOL GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!pcbBuffer) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const std::u16string name = user_name();
        // Unlike GetComputerNameW, the count includes the terminator on success as well as on
        // failure: a five-letter name gives 6 both times. The error code for a short buffer
        // differs too.
        if (!lpBuffer || *pcbBuffer <= name.size()) {
            *pcbBuffer = DWORD(name.size() + 1);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        std::memcpy(lpBuffer, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
        *pcbBuffer = DWORD(name.size() + 1);
        return TRUE;
    });
}

PLAT_EXPORT LCID GetUserDefaultLCID() { return fact(&Facts::userLcid); }
PLAT_EXPORT LCID GetSystemDefaultLCID() { return fact(&Facts::systemLcid); }
PLAT_EXPORT LANGID GetUserDefaultLangID() { return LANGIDFROMLCID(fact(&Facts::userLcid)); }
PLAT_EXPORT LANGID GetUserDefaultUILanguage() {
    // Without a UI language of its own, the language part of the user's locale is used, so
    // changing that locale changes this answer as well.
    const std::optional<LANGID> ui = fact(&Facts::uiLanguage);
    return ui ? *ui : LANGIDFROMLCID(fact(&Facts::userLcid));
}

PLAT_EXPORT int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
    return guarded<int>(0, [&]() -> int {
        // A count of 0 asks for the size needed, and only then may the buffer be null.
        if (cchData < 0 || (cchData > 0 && !lpLCData)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Read once, so that resolving the default and deciding on overrides below use the same
        // user locale.
        const LCID userLcid = fact(&Facts::userLcid);
        const std::optional<int> country = fact(&Facts::country), measure = fact(&Facts::measure);
        LCID lcid = Locale;
        if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_NEUTRAL) lcid = userLcid;
        else if (lcid == LOCALE_SYSTEM_DEFAULT) lcid = fact(&Facts::systemLcid);
        const LocaleRow* row = find_locale(lcid);
        if (!row) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // The user's own settings replace the locale's for the user's locale only.
        const bool overrides = !(LCType & LOCALE_NOUSEROVERRIDE) && lcid == userLcid;
        const bool asNumber = (LCType & LOCALE_RETURN_NUMBER) != 0;
        std::optional<DWORD> number;
        std::u16string text;
        // The two option bits are masked off, leaving only the information type to select on.
        switch (LCType & ~DWORD(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER)) {
        case LOCALE_ILANGUAGE: {
            number = LANGIDFROMLCID(lcid);
            static const char16_t hex[] = u"0123456789abcdef";
            // Writes four hex digits, highest first, so 0x0409 becomes "0409". As text is then not
            // empty, the decimal conversion further down is skipped.
            for (int shift = 12; shift >= 0; shift -= 4) text += hex[(*number >> shift) & 0xF];
            break;
        }
        // With user locale 0x0407 and the country fact set to 99, the answer is 99. With
        // LOCALE_NOUSEROVERRIDE, or for another locale, the table row decides.
        case LOCALE_ICOUNTRY: number = DWORD(overrides && country ? *country : row->country); break;
        case LOCALE_IMEASURE: number = DWORD(overrides && measure ? *measure : row->measure); break;
        case LOCALE_IDEFAULTANSICODEPAGE: number = row->ansiCp; break;
        case LOCALE_IDEFAULTCODEPAGE: number = row->oemCp; break;
        case LOCALE_SDECIMAL: text = row->decimal; break;
        case LOCALE_STHOUSAND: text = row->thousand; break;
        case LOCALE_SISO639LANGNAME: text = row->iso639; break;
        case LOCALE_SISO3166CTRYNAME: text = row->iso3166; break;
        default:
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        if (asNumber) {
            // Types that exist only as text, such as the decimal sign, cannot be returned as a
            // number.
            if (!number) {
                SetLastError(ERROR_INVALID_FLAGS);
                return 0;
            }
            // The number goes into the buffer as a DWORD, counted in characters.
            constexpr int kUnits = sizeof(DWORD) / sizeof(WCHAR);
            // A DWORD takes the room of two characters, so sizes here are 2 and there is no
            // terminator.
            if (cchData == 0) return kUnits;
            if (cchData < kUnits) {
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return 0;
            }
            std::memcpy(lpLCData, &*number, sizeof(DWORD));
            return kUnits;
        }
        if (number && text.empty()) {
            // Digits are put in front from the lowest up: 1252 gives 2, 52, 252, 1252. The test
            // comes after the insert, so 0 still yields "0".
            for (DWORD v = *number; ; v /= 10) {
                text.insert(text.begin(), char16_t('0' + v % 10));
                if (v < 10) break;
            }
        }
        const int needed = int(text.size() + 1);
        if (cchData == 0) return needed;
        if (cchData < needed) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(lpLCData, text.c_str(), size_t(needed) * sizeof(WCHAR));
        // The count includes the terminator, unlike the length copy_or_size returns on success.
        return needed;
    });
}

PLAT_EXPORT void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
    if (lpSystemTime) *lpSystemTime = systemtime_from_ticks(utc_ticks());
}

PLAT_EXPORT void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
    if (lpSystemTime) *lpSystemTime = systemtime_from_ticks(local_ticks(utc_ticks()));
}

PLAT_EXPORT void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
    if (!lpSystemTimeAsFileTime) return;
    // Read once and then split, so both halves belong to the same instant.
    const ULONGLONG t = utc_ticks();
    lpSystemTimeAsFileTime->dwLowDateTime = DWORD(t);
    lpSystemTimeAsFileTime->dwHighDateTime = DWORD(t >> 32);
}

PLAT_EXPORT BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
    if (!lpFileTime || !lpSystemTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ULONGLONG t = ULONGLONG(lpFileTime->dwHighDateTime) << 32 | lpFileTime->dwLowDateTime;
    // Beyond the year 30827 a SYSTEMTIME cannot hold the date.
    if (t >= 0x8000000000000000ull) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpSystemTime = systemtime_from_ticks(t);
    return TRUE;
}

PLAT_EXPORT BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
    if (!lpSystemTime || !lpFileTime || !valid_systemtime(*lpSystemTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ULONGLONG t = ticks_from_systemtime(*lpSystemTime);
    lpFileTime->dwLowDateTime = DWORD(t);
    lpFileTime->dwHighDateTime = DWORD(t >> 32);
    return TRUE;
}

PLAT_EXPORT ULONGLONG GetTickCount64() {
    {
        std::lock_guard<std::mutex> lock(g_factsMutex);
        if (g_facts.ticks) return *g_facts.ticks;
    }
    // CLOCK_BOOTTIME also counts time spent suspended. Dividing 100 ns units by 10000 gives
    // milliseconds.
    return monotonic_ticks(CLOCK_BOOTTIME) / 10000;
}
PLAT_EXPORT BOOL PlatAdvanceTestTicks(DWORD dwMilliseconds) {
    std::lock_guard<std::mutex> lock(g_factsMutex);
    // Works only while PLATFACT_TICKS is set; the real clock cannot be pushed forward.
    if (!g_facts.ticks) return FALSE;
    *g_facts.ticks += dwMilliseconds;
    return TRUE;
}
// Keeps the low 32 bits, so the value wraps after about 49.7 days. A difference taken in DWORD
// arithmetic still comes out right across one wrap.
PLAT_EXPORT DWORD GetTickCount() { return DWORD(GetTickCount64()); }

PLAT_EXPORT BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
    if (!lpPerformanceCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    lpPerformanceCount->QuadPart = LONGLONG(monotonic_ticks(CLOCK_MONOTONIC));
    return TRUE;
}

PLAT_EXPORT BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
    if (!lpFrequency) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Has to match the 100 ns unit QueryPerformanceCounter returns; callers divide one by the
    // other to get seconds.
    lpFrequency->QuadPart = LONGLONG(kTicksPerSecond);
    return TRUE;
}

PLAT_EXPORT DWORD GetCurrentProcessId() { return DWORD(getpid()); }
PLAT_EXPORT DWORD GetCurrentThreadId() { return DWORD(syscall(SYS_gettid)); }

PLAT_EXPORT HRESULT CoCreateGuid(GUID* pguid) {
    if (!pguid) return E_INVALIDARG;
    BYTE b[16];
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked for, so the loop fills the rest. On failure the
    // caller's GUID has not been touched yet.
    while (got < sizeof b) {
        ssize_t n = getrandom(b + got, sizeof b - got, 0);
        if (n <= 0) return E_FAIL;
        got += size_t(n);
    }
    // A random GUID says so: version 4, variant 10xx.
    b[6] = BYTE((b[6] & 0x0F) | 0x40);
    b[8] = BYTE((b[8] & 0x3F) | 0x80);
    std::memcpy(&pguid->Data1, b, 4);
    std::memcpy(&pguid->Data2, b + 4, 2);
    // Assembled by value so that the version lands in the top four bits: bytes 0x4A and 0x17 give
    // 0x4A17. A plain copy on a little-endian machine would put it in the low byte. Data1 and
    // Data2 are random throughout, so their byte order does not matter.
    pguid->Data3 = WORD(b[6] << 8 | b[7]);
    std::memcpy(pguid->Data4, b + 8, 8);
    return S_OK;
}

PLAT_EXPORT DWORD GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize) {
    return guarded<DWORD>(0, [&]() -> DWORD {
        if (!lpName) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        const std::optional<std::u16string> v = lookup_env(plat::wstr(lpName));
        if (!v) {
            SetLastError(ERROR_ENVVAR_NOT_FOUND);
            return 0;
        }
        // An empty value reads as length 0 with no error, which tells it apart from a missing name.
        if (v->empty() && lpBuffer && nSize > 0) {
            lpBuffer[0] = 0;
            SetLastError(ERROR_SUCCESS);
            return 0;
        }
        return copy_or_size(*v, lpBuffer, nSize);
    });
}

PLAT_EXPORT DWORD ExpandEnvironmentStringsW(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize) {
    return guarded<DWORD>(0, [&]() -> DWORD {
        if (!lpSrc) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        const std::u16string src = plat::wstr(lpSrc);
        std::u16string out;
        size_t i = 0;
        while (i < src.size()) {
            if (src[i] != u'%') {
                out += src[i++];
                continue;
            }
            const size_t close = src.find(u'%', i + 1);
            if (close == std::u16string::npos) {
                out.append(src, i, std::u16string::npos);
                break;
            }
            // An unknown name stays as written, percent signs included.
            const std::optional<std::u16string> v = lookup_env(src.substr(i + 1, close - i - 1));
            if (v) {
                // The value is appended as it is and not scanned again, so percent signs inside it
                // are not expanded.
                out += *v;
                i = close + 1;
            } else {
                out.append(src, i, close - i);
                // The closing sign is kept as a possible opening one. In "%no%windir%", with "no"
                // unknown, "%no" is copied and "%windir%" is then expanded.
                i = close;
            }
        }
        const DWORD needed = DWORD(out.size() + 1);
        // All or nothing: a buffer that is too small stays untouched. The size returned includes
        // the terminator in both cases.
        if (lpDst && nSize >= needed) std::memcpy(lpDst, out.c_str(), size_t(needed) * sizeof(WCHAR));
        return needed;
    });
}

PLAT_EXPORT int PlatRand() noexcept {
    // The unsigned arithmetic wraps at 32 bits by design. From state 1 the next state is 2745024,
    // whose upper half gives 41; results lie between 0 and 32767.
    t_randState = t_randState * 214013u + 2531011u;
    return int((t_randState >> 16) & 0x7FFF);
}

PLAT_EXPORT void PlatSrand(unsigned int seed) noexcept { t_randState = seed; }

namespace {
std::mutex g_debugMutex;
std::u16string g_debugText;
constexpr size_t kDebugKeep = 32768;   // characters

void keep_debug_text(std::u16string text) {
    std::lock_guard<std::mutex> lock(g_debugMutex);
    if (!g_debugText.empty()) g_debugText += u'\n';
    g_debugText += text;
    // Drops the oldest characters, not whole entries. A full buffer that takes a newline and 10
    // more characters loses its first 11, so the text may begin in the middle of a message.
    if (g_debugText.size() > kDebugKeep) g_debugText.erase(0, g_debugText.size() - kDebugKeep);
}
}  // namespace

PLAT_EXPORT void OutputDebugStringW(LPCWSTR lpOutputString) {
    if (!lpOutputString) return;
    guarded<int>(0, [&] { keep_debug_text(std::u16string(lpOutputString)); return 0; });
}
PLAT_EXPORT void OutputDebugStringA(LPCSTR lpOutputString) {
    if (!lpOutputString) return;
    guarded<int>(0, [&] {
        std::u16string w;
        // Each byte becomes the character with the same number, without any code page: 0xE9 turns
        // into U+00E9. The BYTE cast prevents sign extension.
        for (const char* p = lpOutputString; *p; ++p) w += char16_t(BYTE(*p));
        keep_debug_text(std::move(w));
        return 0;
    });
}
PLAT_EXPORT DWORD PlatTakeDebugOutput(LPWSTR lpBuffer, DWORD cchBuffer) {
    std::lock_guard<std::mutex> lock(g_debugMutex);
    const DWORD len = DWORD(g_debugText.size());
    // A null buffer or a zero count only asks for the length and leaves the text in place.
    if (!lpBuffer || cchBuffer == 0) return len;
    const DWORD n = std::min<DWORD>(len, cchBuffer - 1);
    std::memcpy(lpBuffer, g_debugText.data(), n * sizeof(WCHAR));
    lpBuffer[n] = 0;
    // Taking the text empties the store, including what did not fit. The result is the full
    // length, so a value of cchBuffer or more tells the caller that the text was cut.
    g_debugText.clear();
    return len;
}

PLAT_EXPORT int MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0) return -1;
    const long long p = (long long)nNumber * nNumerator;
    const long long d = nDenominator;
    const bool negative = (p < 0) != (d < 0);
    // Magnitudes are formed in unsigned arithmetic and the sign is put back at the end, so the
    // rounding below works alike for both signs.
    const unsigned long long ap = p < 0 ? 0ull - (unsigned long long)p : (unsigned long long)p;
    const unsigned long long ad = d < 0 ? 0ull - (unsigned long long)d : (unsigned long long)d;
    // Adding half the divisor rounds halves away from zero: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and
    // -5 * 1 / 2 gives -3.
    const unsigned long long q = (ap + ad / 2) / ad;
    // A negative result may reach 2147483648 in magnitude, one more than a positive one. Beyond
    // that the answer is -1, the same as for a zero divisor, and -1 can also be a genuine result.
    if (q > 0x7FFFFFFFull + (negative ? 1 : 0)) return -1;
    return negative ? int(-(long long)q) : int(q);
}

namespace plat::spool {

// Returns an empty string when no print server is set. The setter refuses empty names, so the two
// cases cannot be confused.
std::u16string served_print_server() {
    std::lock_guard<std::mutex> lock(g_factsMutex);
    return g_facts.printServer.value_or(std::u16string());
}

}  // namespace plat::spool
