// The printer queries: one SNMP session per call, GetRequests of one binding each.
#include "ddproc/device/mib_queries.h"
#include "ddproc/device/mib_tables.h"
#include "ddproc/device/snmp_api.h"
#include "plat/memory.h"
#include "plat/sysinfo.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// The trailing .0 already names the instance, which is why MIB_IsAccessOK passes an empty suffix.
constexpr char kSysObjectId[] = ".1.3.6.1.2.1.1.2.0";
constexpr LONG kMaxTableIndex = 32767;
// A walk ends with the most rows its list shows: the dialogs show at most 100 overlays or profiles, and an
// agent that answers every index would otherwise be asked for all of them.
constexpr size_t kMaxListEntries = 100;
// One deadline for a whole walk, however many requests it takes, so that a slow agent holds the dialog that
// waits for it for half a minute at most, never for the sum of every request's timeouts.
constexpr ULONGLONG kWalkDeadlineMs = 30000;

// VARNEL_D reads no device model of its own yet; without one the device-link switch is off.
bool device_link_profiles_enabled() { return false; }

// Cuts the text to size - 1 characters and always terminates it: a 32-byte field keeps at most 31.
// The size must be at least 1, since 0 would wrap around in the subtraction.
void copy_text(char* dst, size_t size, const char* src) {
    size_t n = std::strlen(src);
    if (n >= size) n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// One session and the text buffer of this call (octet strings are copied out through it).
class MibCall {
public:
    // A failed open does not throw; it leaves a null session, so callers test open() before the
    // first get().
    MibCall(const char* host, const char* community, INT timeoutMs, INT retries)
        : api_(SnmpApi()), session_(api_.Open(host, community, timeoutMs, retries)) {}
    // The last answer is released before its session is closed. The last error is kept across
    // Close so that a caller still sees why its request failed, for instance ERROR_TIMEOUT.
    ~MibCall() {
        clear();
        if (session_) {
            DWORD keep = GetLastError();
            api_.Close(session_);
            SetLastError(keep);
        }
    }
    bool open() const { return session_ != nullptr; }
    // From now on a request after ms milliseconds fails as timed out.
    void limit_to(ULONGLONG ms) { deadline_ = GetTickCount64() + ms; }

    // GET of column + suffix. FALSE when the text is no OID, the request fails or the deadline has passed.
    bool get(const char* column, const char* suffix) {
        // Releases the previous answer, so whatever is needed from it must be copied out before
        // the next get().
        clear();
        // A deadline of 0 means none was set. The check comes before anything is allocated or
        // sent.
        if (deadline_ && GetTickCount64() >= deadline_) {
            SetLastError(ERROR_TIMEOUT);
            return false;
        }
        std::string text = std::string(column) + suffix;
        if (text.size() > 255) return false;
        SnmpVarBind* bind = static_cast<SnmpVarBind*>(api_.MemAlloc(sizeof(SnmpVarBind)));
        if (!bind) return false;
        // The list takes the binding before the OID is parsed, so on every later failure clear()
        // finds it and frees it.
        list_ = {bind, 1};
        if (!api_.StrToOid(text.c_str(), &bind->name)) return false;
        // A GetRequest carries a null value; after the request the answer is read from this same
        // list.
        bind->value.asnType = ASN_NULL;
        // True means only that the exchange completed. An error reported by the agent lands in
        // status_ and index_, which the readers below check before they use the value.
        return api_.Request(session_, SNMP_PDU_GET, &list_, &status_, &index_) != FALSE;
    }

    // Valid only after a get() that returned true, because it reads the first binding without
    // checking that there is one. An agent error or a value that is no number gives false and -1.
    bool integer(LONG* value) const {
        const AsnAny& v = list_.list[0].value;
        if (status_ == 0 && index_ == 0) {
            switch (v.asnType) {
            case ASN_INTEGER:
            case ASN_COUNTER32:
            case ASN_GAUGE32:
            case ASN_TIMETICKS:
            case ASN_UNSIGNED32:
                *value = v.asnValue.number;
                return true;
            default:
                break;
            }
        }
        *value = -1;
        return false;
    }

    // The value as text, cut to size - 1; an empty text when the answer holds none.
    void text(char* out, size_t size) {
        // Octet strings carry a length and no terminator. Clearing the buffer and copying at most
        // 255 bytes guarantees a zero at the end for copy_text, which also stops at a zero byte
        // inside the data.
        std::memset(buffer_, 0, sizeof(buffer_));
        out[0] = '\0';
        const AsnAny& v = list_.list[0].value;
        if (status_ != 0 || index_ != 0) return;
        switch (v.asnType) {
        case ASN_BITS:
        case ASN_OCTETSTRING:
        case ASN_SEQUENCE:
        case ASN_IPADDRESS:
        case ASN_OPAQUE: {
            size_t n = v.asnValue.string.length;
            if (n > sizeof(buffer_) - 1) n = sizeof(buffer_) - 1;
            if (n && v.asnValue.string.stream) std::memcpy(buffer_, v.asnValue.string.stream, n);
            copy_text(out, size, buffer_);
            break;
        }
        default:
            break;
        }
    }

    // Compares parsed numbers, not spellings. The lengths are compared first so that memcmp never
    // runs past the shorter identifier.
    bool oid_equals(const char* dotted) const {
        const AsnAny& v = list_.list[0].value;
        if (status_ != 0 || index_ != 0 || v.asnType != ASN_OBJECTIDENTIFIER) return false;
        AsnObjectIdentifier want{};
        if (!api_.StrToOid(dotted, &want)) return false;
        bool same = want.idLength == v.asnValue.object.idLength &&
                    std::memcmp(want.ids, v.asnValue.object.ids, want.idLength * sizeof(UINT)) == 0;
        // StrToOid filled want with storage of its own, so it is released on the equal and the
        // unequal path alike.
        api_.OidFree(&want);
        return same;
    }

    LONG status() const { return status_; }

    // GET of a text column at ".i": false when the request failed.
    bool get_text(const char* column, LONG i, char* out, size_t size) {
        // An agent error still returns true, with an empty text. The table walks depend on this: a
        // missing row looks like an empty name and ends the walk, while a failed request aborts
        // it.
        if (!get(column, index_suffix(i).c_str())) return false;
        text(out, size);
        return true;
    }
    // Two separate outcomes: the return value says whether the request completed, *valid whether
    // the answer held a number.
    bool get_integer(const char* column, LONG i, LONG* value, bool* valid) {
        if (!get(column, index_suffix(i).c_str())) return false;
        *valid = integer(value);
        return true;
    }
    // Whether column ".i" holds one of the list's values; false in *failed when a request failed.
    bool matches_any(const MibValueList& list, LONG i, bool* failed) {
        // The cell is asked again for each value in the list, so a list of three can cost three
        // requests per row. *failed is written only on failure, so the caller must set it to false
        // first.
        for (DWORD k = 0; k < list.count; ++k) {
            LONG v = 0;
            bool valid = false;
            if (!get_integer(list.oid, i, &v, &valid)) {
                *failed = true;
                return false;
            }
            if (valid && v == list.values[k]) return true;
        }
        return false;
    }

private:
    static std::string index_suffix(LONG i) { return "." + std::to_string(i); }
    void clear() {
        // Frees the binding together with the list. Resetting the status as well keeps an old
        // agent error from being taken for the next answer's.
        if (list_.list) api_.VarBindListFree(&list_);
        list_ = {};
        status_ = index_ = 0;
    }

    SnmpApiTable& api_;
    SnmpSessionHandle session_;
    SnmpVarBindList list_{};
    LONG status_ = 0;
    LONG index_ = 0;
    ULONGLONG deadline_ = 0;   // 0: none
    char buffer_[256] = {};

public:
    // The destructor closes the session and frees the list, so a copy would release both twice.
    MibCall(const MibCall&) = delete;
    MibCall& operator=(const MibCall&) = delete;
};


// Judges the answer of the latest get() by the row's kind. An unknown kind never matches.
bool match_answer(MibCall& call, const MibAnswerRow& row) {
    switch (row.kind) {
    case kMatchPresent:
        // Only the agent's status counts here; the value and its type are not looked at.
        return call.status() == 0;
    case kMatchInteger: {
        LONG v = 0;
        // The expected number is stored as text in the table, so "512" is converted on each
        // comparison.
        return call.integer(&v) && v == std::atol(row.expected);
    }
    case kMatchText: {
        char text[256];
        if (call.status() != 0) return false;
        call.text(text, sizeof(text));
        // An empty text never matches, not even an empty expected one.
        return text[0] && std::strcmp(text, row.expected) == 0;
    }
    case kMatchOid:
        return call.oid_equals(row.expected);
    default:
        return false;
    }
}

// Tries the candidates in table order and the first match wins, so specific rows must stand before
// the default. Null means that no answer could be given.
const char* resolve_option(MibCall& call, const MibOptionRow& row) {
    for (DWORD i = 0; i < row.count; ++i) {
        const MibAnswerRow& c = row.candidates[i];
        // A row without an OID is the default: it answers without a request, and rows after it are
        // never reached.
        if (!c.oid[0]) return c.answer;
        if (!c.suffix[0]) return nullptr;
        // A failed request gives up instead of moving on to the default row; otherwise a printer
        // that stopped answering would be reported as having the option absent.
        if (!call.get(c.oid, c.suffix)) return nullptr;
        if (match_answer(call, c)) return c.answer;
    }
    return nullptr;
}

// Expects out already reset. Every early return leaves kind at 0, so a supply that could not be
// read stays marked as not reported.
void read_supply(MibCall& call, const MibSupplyReqInfo& info, const MibSupplyRow& row, SupplyStatus& out) {
    if (row.kind == 3) {
        out.kind = 3;
        return;
    }
    if (row.kind != 1 && row.kind != 2) return;
    LONG capacity = 0, level = 0;
    if (!call.get(info.capacityOid, row.suffix) || !call.integer(&capacity)) return;
    if (!call.get(info.levelOid, row.suffix) || !call.integer(&level)) return;
    if (row.kind == 1) {
        LONG value = 0;
        if (capacity > 0) {
            // Rounded to the nearest, halves away from zero.
            long long num = static_cast<long long>(level) * 100;
            // Adding half the capacity before the division does the rounding: level 2000 of 3000
            // gives (200000 + 1500) / 3000 = 67. The 64-bit product keeps level * 100 from
            // overflowing.
            long long q = (num >= 0 ? num + capacity / 2 : num - capacity / 2) / capacity;
            // A level above the capacity, such as 120 of 100, is dropped and not clamped to 100.
            if (q < 0 || q > 100) return;
            value = static_cast<LONG>(q);
        } else {
            // Without a positive capacity there is no ratio, so any level of 1 or more counts as
            // full and the rest as empty.
            value = level >= 1 ? 100 : 0;
        }
        out.kind = 1;
        out.value = value;
        out.colour = row.colour;
        return;
    }
    LONG state = 0;
    // A level of 0 gives state 1, or 4 for an inverted row; a level of 1 gives 2, or 3 when
    // inverted. Levels such as -1 and -2 match no branch and keep state 0.
    if (level == 0) {
        state = row.inverted ? 4 : 1;
    } else if (level == 1) {
        state = row.inverted ? 3 : 2;
    } else if (level == -3 || level > 1) {
        state = 5;
    }
    out.kind = 2;
    out.value = state;
}

// On success the keyword points into the static table and must not be freed; on failure it is left
// unset.
bool find_keyword(const MibKeywordCode* table, DWORD count, LONG code, const char** keyword) {
    for (DWORD i = 0; i < count; ++i) {
        if (static_cast<LONG>(table[i].code) == code) {
            *keyword = table[i].keyword;
            return true;
        }
    }
    return false;
}

// Fails when the binding is missing or the arguments are refused; sets the last error as the
// exports' contract says.
bool check_host(const char* host, bool emptyRefused) {
    // With emptyRefused false an empty host passes; only a null one is rejected. MIB_IsAccessOK is
    // the caller that refuses both.
    if (!host || (emptyRefused && !*host)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// The checks of the two record queries: bound, a host and an array of records.
bool record_query_allowed(const char* host, const void* records) {
    // Tested before the arguments, so without the SNMP library a call fails without this code
    // setting ERROR_INVALID_PARAMETER.
    if (!IsSnmpBound()) return false;
    if (!check_host(host, false)) return false;
    if (!records) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

}  // namespace

PLAT_EXPORT BOOL MIB_IsAccessOK(const char* host, const char* community) {
    if (!IsSnmpBound()) return FALSE;
    if (!check_host(host, true)) return FALSE;
    // One second and one retry, against two seconds and three retries for the data queries, so an
    // unreachable printer is noticed sooner.
    MibCall call(host, community, 1000, 1);
    if (!call.open()) return FALSE;
    return call.get(kSysObjectId, "") ? TRUE : FALSE;
}

PLAT_EXPORT BOOL MIB_IsModelOK(const char* host, const char* /*ignored*/) {
    // Sends nothing: any non-null host passes once the library is bound.
    return IsSnmpBound() && host ? TRUE : FALSE;
}

PLAT_EXPORT BOOL MIB_OptionRequest(const char* host, DWORD count, OptionAnswer* records, const char* community) {
    if (!record_query_allowed(host, records)) return FALSE;
    MibCall call(host, community, 2000, 3);
    if (!call.open()) return FALSE;
    const MibReqInfo* info = MIB_OptionReqInfo();
    for (DWORD r = 0; r < count; ++r) {
        OptionAnswer& rec = records[r];
        // Cleared first, so an option that is unknown or gets no answer comes back as an empty
        // string while the call still returns TRUE.
        std::memset(rec.answer, 0, sizeof(rec.answer));
        for (DWORD i = 0; i < info->count; ++i) {
            // The comparison ignores case and is bounded by the field size, so a name that fills
            // all 32 bytes without a terminator is not read past its end.
            if (strncasecmp(rec.option, info->rows[i].option, sizeof(rec.option)) != 0) continue;
            if (const char* answer = resolve_option(call, info->rows[i])) copy_text(rec.answer, sizeof(rec.answer), answer);
            break;
        }
    }
    return TRUE;
}

PLAT_EXPORT BOOL MIB_MrkSupRequest(const char* host, DWORD count, SupplyStatus* records, const char* community) {
    if (!record_query_allowed(host, records)) return FALSE;
    MibCall call(host, community, 2000, 3);
    if (!call.open()) return FALSE;
    const MibSupplyReqInfo* info = MIB_MrkSupReqInfo();
    for (DWORD r = 0; r < count; ++r) {
        SupplyStatus& rec = records[r];
        // Only the results are reset; the name is the caller's input and is needed for the lookup.
        rec.kind = 0;
        rec.value = 0;
        rec.colour = 0;
        const MibSupplyRow* row = nullptr;
        for (DWORD i = 0; i < info->count && !row; ++i) {
            if (strncasecmp(rec.name, info->rows[i].name, sizeof(rec.name)) == 0) row = &info->rows[i];
        }
        // An unknown name fails the whole call: earlier records keep their results and later ones
        // are not touched. An empty name does match, because the table's end row has one, and
        // yields kind 0.
        if (!row) return FALSE;
        read_supply(call, *info, *row, rec);
    }
    return TRUE;
}

PLAT_EXPORT MibOverlayList* MIB_OverlayRequest(const char* host, DWORD kind, const char* community) {
    if (!IsSnmpBound()) return nullptr;
    if (!check_host(host, false)) return nullptr;
    // The kind indexes a table of two value lists that does no range check itself, so larger
    // values have to stop here.
    if (kind > 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    MibCall call(host, community, 2000, 3);
    if (!call.open()) return nullptr;
    // Set once before the loop, so all rows share one time budget.
    call.limit_to(kWalkDeadlineMs);
    const MibOverlayReqInfo* info = MIB_OvlReqInfo();
    std::vector<MibOverlayEntry> entries;
    for (LONG i = 1; i <= kMaxTableIndex && entries.size() < kMaxListEntries; ++i) {
        char name[128];
        if (!call.get_text(info->nameOid, i, name, sizeof(name))) return nullptr;
        // The first row without a name ends the table. A gap in the numbering therefore hides the
        // rows behind it.
        if (!name[0]) break;
        bool failed = false;
        bool accepted = call.matches_any(OverlayKindValues(kind), i, &failed);
        if (failed) return nullptr;
        // Rows of the other kind are skipped without counting towards the 100 entries.
        if (!accepted) continue;
        MibOverlayEntry e{};
        if (!call.get_text(info->descriptionOid, i, e.description, sizeof(e.description))) return nullptr;
        copy_text(e.name, sizeof(e.name), name);
        copy_text(e.storage, sizeof(e.storage), "OvlForm_HDD");
        entries.push_back(e);
    }
    // List and entries share one block, so a single LocalFree releases both. Two overlays add 2 *
    // 288 = 576 bytes after the header.
    const size_t bytes = sizeof(MibOverlayList) + entries.size() * sizeof(MibOverlayEntry);
    auto* list = static_cast<MibOverlayList*>(LocalAlloc(LPTR, bytes));
    if (!list) return nullptr;
    list->count = static_cast<DWORD>(entries.size());
    list->entries = reinterpret_cast<MibOverlayEntry*>(list + 1);
    if (!entries.empty()) std::memcpy(list->entries, entries.data(), entries.size() * sizeof(MibOverlayEntry));
    return list;
}

PLAT_EXPORT MibProfileList* MIB_ProfileRequest(const char* host, const char* community) {
    if (!IsSnmpBound()) return nullptr;
    if (!check_host(host, false)) return nullptr;
    MibCall call(host, community, 2000, 3);
    if (!call.open()) return nullptr;
    call.limit_to(kWalkDeadlineMs);
    const MibProfileReqInfo* info = MIB_CMProfReqInfo();
    // Gathered per group first, because the final block stores each group's entries together and
    // its size is known only after the walk.
    std::vector<MibProfileEntry> groups[3];
    size_t listed = 0;
    for (LONG i = 1; i <= kMaxTableIndex && listed < kMaxListEntries; ++i) {
        MibProfileEntry e{};
        if (!call.get_text(info->nameOid, i, e.name, sizeof(e.name))) return nullptr;
        if (!e.name[0]) break;
        bool inGroup[3] = {};
        bool any = false;
        for (int g = 0; g < 3; ++g) {
            bool failed = false;
            inGroup[g] = call.matches_any(info->groups[g], i, &failed);
            if (failed) return nullptr;
            any = any || inGroup[g];
        }
        // Profiles in no group are left before the remaining columns are asked for, which saves at
        // least three requests per row.
        if (!any) continue;
        if (!call.get_text(info->descriptionOid, i, e.description, sizeof(e.description))) return nullptr;
        LONG location = 0, space = 0;
        bool valid = false;
        const char* locationKeyword = nullptr;
        const char* spaceKeyword = nullptr;
        if (!call.get_integer(info->locationOid, i, &location, &valid)) return nullptr;
        // A location or colour space without a keyword drops only this profile, whereas a failed
        // request abandons the whole list.
        bool found = valid && find_keyword(info->locations, info->locationCount, location, &locationKeyword);
        if (!call.get_integer(info->colourSpaceOid, i, &space, &valid)) return nullptr;
        found = found && valid && find_keyword(info->colourSpaces, info->colourSpaceCount, space, &spaceKeyword);
        if (!device_link_profiles_enabled()) {
            LONG type = 0;
            if (!call.get_integer(info->typeOid, i, &type, &valid)) return nullptr;
            // Type 4 is dropped here although two of the groups accept it, as long as the
            // device-link switch is off.
            if (valid && type == 4) continue;
        }
        if (!found) continue;
        copy_text(e.location, sizeof(e.location), locationKeyword);
        e.colourSpace = static_cast<DWORD>(space);
        for (int g = 0; g < 3; ++g) {
            if (inGroup[g]) groups[g].push_back(e);
        }
        // Counts profiles, not copies. One of type 3 goes into the second and third group but adds
        // 1, so the total below can exceed 100.
        ++listed;
    }
    size_t total = groups[0].size() + groups[1].size() + groups[2].size();
    auto* list = static_cast<MibProfileList*>(LocalAlloc(LPTR, sizeof(MibProfileList) + total * sizeof(MibProfileEntry)));
    if (!list) return nullptr;
    auto* next = reinterpret_cast<MibProfileEntry*>(list + 1);
    for (int g = 0; g < 3; ++g) {
        list->groups[g].count = static_cast<DWORD>(groups[g].size());
        // An empty group still gets a pointer, to the place where the next group starts or the
        // block ends, so readers must go by count.
        list->groups[g].entries = next;
        if (!groups[g].empty()) std::memcpy(next, groups[g].data(), groups[g].size() * sizeof(MibProfileEntry));
        next += groups[g].size();
    }
    return list;
}

// Matches the LocalAlloc of the two list queries. The entries lie inside the block and must not be
// freed separately.
PLAT_EXPORT void MIB_FreeOverlayInfo(void* list) {
    if (list) LocalFree(list);
}

PLAT_EXPORT void MIB_FreeProfileInfo(void* list) { MIB_FreeOverlayInfo(list); }
