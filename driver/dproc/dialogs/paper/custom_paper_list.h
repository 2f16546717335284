// The printer's named custom papers as the Custom Paper Setting dialog edits them: the entries'
// ids, their one-line texts, the name rules, the record built back from the list, the papers taken
// from the printer's paper profiles, and the commit of the record and its spooler forms.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "dproc/model/devmode/paper_custom.h"
#include "dproc/dialogs/paper/user_paper_units.h"
#include "plat/win.h"

namespace custompaper {

inline constexpr SHORT kFirstCustomId = 512;
inline constexpr SHORT kFirstDeviceId = 521, kLastDeviceId = 541;
inline constexpr SHORT kLastProfileId = 4095;
using dmode::kMaxCustomEntries;
inline constexpr UINT kNameChars = 35;       // what an entry's name field keeps
inline constexpr int kLineCch = 260;

// An entry whose id is one of the device's (or, on profile models, the profiles').
inline bool IsDeviceId(LONG id) { return id >= kFirstDeviceId && id <= kLastDeviceId; }

// An entry as the dialog may use it: the name terminated within its 35 characters, whatever the
// stored bytes held.
dmode::CustomPaperEntry BoundedEntry(const dmode::CustomPaperEntry& e);

// The entries of a record in list order (custom first, then device or profile entries), each
// bounded; *pnCustom receives how many lead the list.
std::vector<dmode::CustomPaperEntry> EntriesOf(const dmode::CustomPaperData& rec, UINT* pnCustom);
// The record rebuilt from a list: cleared, then at most 29 entries with the two counts.
void WriteCustomPaperList(const std::vector<dmode::CustomPaperEntry>& list, UINT nCustom, dmode::CustomPaperData* pRec);

// The lowest id from 512 up that no entry uses, past the device ids.
SHORT NextCustomId(const std::vector<dmode::CustomPaperEntry>& list);

using dmode::SizeWithinLimits;
// A record as printer data may hold it, made fit for the dialog: a custom entry whose width or length lies
// outside the limits, or that repeats an earlier one's id and name (case aside), is dropped, and so is a
// device or profile entry of no size; a unit other than inch becomes mm, and a custom entry whose id repeats
// an earlier one's or is no custom id takes the next free one.
void SanitiseCustomPaperRecord(dmode::CustomPaperData* pRec, const UserPaperLimits& lim);

// "name\t(size)" in the entry's unit, clamped to the limits (0.1 mm); at most 259 characters.
void FormatCustomPaperLine(const dmode::CustomPaperEntry& e, bool fine, const UserPaperLimits& lim, LPWSTR pszOut);

// The name rules: nothing but blanks is no name; names clash ignoring case.
bool IsBlankName(LPCWSTR psz);
struct NameContext {
    const std::vector<dmode::CustomPaperEntry>* pList;
    UINT nCustom;                       // entries past it are device entries
    bool bSkipDevice;                   // device entries do not count (device-list models)
    const std::vector<LPCWSTR>* pModelNames;   // both paper tables of the model
    const std::vector<LPCWSTR>* pFormNames;    // the printer's forms, or null when not asked
    const dmode::CustomPaperData* pRecord;     // the working record: a form of its custom papers is theirs
};
bool IsCustomPaperNameFree(const NameContext& c, int nSkip, LPCWSTR pszName);

// An entry made from a paper profile: "[%d] %s" (at most 31 characters), the profile's size, the
// model's user paper margins (0.1 mm) as printable area, unit mm.
dmode::CustomPaperEntry MakeProfileEntry(SHORT nIndex, LPCWSTR pszName, LONG width, LONG length, const LONG margins[4]);
// The profile number inside a name's leading brackets; names without one sort last.
LONGLONG BracketNumber(LPCWSTR psz);

// The picker's adding of profiles into a scratch record of 29 entries (own entries first, then
// profile entries). ask(text, name): the Yes/No question of MessageStr 449 or 450.
struct ProfilePick {
    dmode::CustomPaperEntry entry;   // id left 0; the adding gives it one
};
struct AddResult {
    std::vector<std::u16string> notAdded;   // left out because the record was full
};
AddResult AddProfiles(dmode::CustomPaperData* pRec, const std::vector<ProfilePick>& picks,
                      const std::function<bool(int, LPCWSTR)>& ask, const std::function<bool(LPCWSTR)>& formExists);
// The record's entries whose id is not 0: own entries in their order, then profile entries by
// their bracketed number; the counts recomputed.
void StoreCustomPaperList(dmode::CustomPaperData* pRec);

// The commit at OK. The record is written first; only when it is stored are the forms of the
// papers it replaces deleted and its own forms added, so a refused write leaves printer data and
// forms as they were. When the spooler refuses a form, the forms added are taken back, the old ones
// and the old record put back, and *pRefused names the record's entry it refused (−1 otherwise).
struct CommitPlan {
    bool bForms;                    // the sheet deals with forms (standard items not shown)
    bool bProfileForms;             // profile entries get forms too (profile models)
    LONG nPrintableWidthUm;         // > 0: a custom form wider than this prints within it
};
DWORD CommitCustomPapers(HANDLE hPrinter, const dmode::CustomPaperData& opening, const dmode::CustomPaperData& rec,
                         const CommitPlan& plan, int* pRefused);

}  // namespace custompaper
