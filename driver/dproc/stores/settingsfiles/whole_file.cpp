#include "dproc/stores/settingsfiles/whole_file.h"

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/ui_device_model.h"
#include "common/wm_order.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/model/devmode/setting_ranges.h"
#include "dproc/stores/settingsfiles/oemdev_keys.h"
#include "dproc/stores/settingsfiles/setting_fields.h"

namespace settingsfile {

namespace {

// The sections every export of a form writes, in their order; the list sections (InterSheet, Overlay, the
// watermarks and their order) are left out, and so is DriverInfo.
const char16_t* const kSettingsSections[] = {
    u"EasySetName",  u"OEMDEV",         u"ExcelJobCtrl", u"DeviceOption", u"SourceTraySetting",
    u"AcquistionSetting", u"InitialSetting", u"Viewmark", u"CustomPaper",
};
// Written behind the others on models with My Tab management.
const char16_t* const kMyTabSections[] = {u"MyTab_Management", u"MyTab_Arrangement"};
const char16_t* const kPresetSections[] = {u"EasySetName", u"OEMDEV"};

constexpr const char16_t* kArrangement = u"MyTab_Arrangement";

std::string Utf8(const char16_t* s)
{
    std::string out;
    if (!s || !*s) return out;
    const int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return out;
    out.resize(size_t(n));
    WideCharToMultiByte(CP_UTF8, 0, s, -1, out.data(), n, nullptr, nullptr);
    out.resize(size_t(n - 1));
    // A stray line may be of any length: a message names its start.
    if (out.size() > 64) out.resize(64), out += "...";
    return out;
}

std::string Section(const char16_t* name) { return "[" + Utf8(name) + "]"; }

bool Blank(const WCHAR* text)
{
    for (; text && *text; ++text)
        if (*text != u' ' && *text != u'\t') return false;
    return true;
}

// Every line of the file by its number: a named section's header is a line of its own.
struct Numbered {
    std::map<const SettingSection*, DWORD> header;
    std::map<const SettingLine*, DWORD> line;
    DWORD last = 0;
    explicit Numbered(const SettingDoc* doc)
    {
        for (const SettingSection* s = doc->first; s; s = s->next) {
            if (s->name && *s->name) header[s] = ++last;
            for (const SettingLine* l = s->first; l; l = l->next) line[l] = ++last;
        }
    }
};

bool Fail(FileCut* pCut, DWORD line, std::string why)
{
    if (pCut) *pCut = {line, std::move(why)};
    return true;
}

// A section or a key a second time is the tail of another file behind this one: the writers never repeat one.
bool FindDoubled(const SettingDoc* doc, const Numbered& n, FileCut* pCut)
{
    std::set<std::u16string> sections;
    for (const SettingSection* s = doc->first; s; s = s->next) {
        if (!sections.insert(s->name).second)
            return Fail(pCut, n.header.at(s), "section " + Section(s->name) + " stands twice: another file's end "
                                                  "follows this one");
        std::set<std::u16string> keys;
        for (const SettingLine* l = s->first; l; l = l->next)
            if (l->kind == SETTING_LINE_KEY && !keys.insert(l->key).second)
                return Fail(pCut, n.line.at(l), "key " + Utf8(l->key) + " stands twice in section " +
                                                    Section(s->name) + ": another file's end follows this one");
    }
    return false;
}

// The key an export writes last in a counted section: the last entry's, or the count itself, which comes first,
// when it is 0 or missing. Empty for a count the readers refuse on their own.
std::u16string CountedLast(const SettingDoc* doc, const char16_t* sec, const char16_t* count, DWORD bound,
                           const char16_t* entry, const char16_t* tail)
{
    const SettingLine* line = FindSettingKey(FindSettingSection(doc, sec), count);
    LONG v = 0;
    if (!line) return count;
    if (ParseWholeNumber(line->value, 0, bound, &v) != WholeNumber::Ok) return u"";
    return v ? NumberedKey(entry, DWORD(v), tail) : std::u16string(count);
}

// The key an export writes last in a section that may end a whole file.
std::u16string LastKey(const SettingDoc* doc, const char16_t* sec)
{
    const std::u16string name = sec;
    if (name == u"CustomPaper") return CountedLast(doc, sec, u"PaperCount", dmode::kCustomPaperEntries, u"unit", u"");
    if (name == u"Watermark_Order")
        return CountedLast(doc, sec, u"WMOrderCnt", kMaxWatermarkOrder, u"WMOrder", u".szName");
    // OEMDEV: the last key the walk writes in every form and on every model.
    static const std::u16string kOemLast = [] {
        constexpr WORD kSometimes = kForm0 | kFormNonzero | kGroupA | kGroupB | kType3 | kColorType2;
        const std::vector<OemKey>& keys = OemKeyList();
        for (auto k = keys.rbegin(); k != keys.rend(); ++k)
            if (!(k->when & kSometimes)) return std::u16string(k->key.begin(), k->key.end());
        return std::u16string();
    }();
    return kOemLast;
}

// A preset's settings the walk wrote begin with the walk's first key, which only a preset carries; the model's
// own preset files, written by hand, hold a few keys of their choice and have no last key to end with.
bool WrittenByTheWalk(const SettingSection* s)
{
    static const std::u16string kOemFirst = [] {
        const std::vector<OemKey>& keys = OemKeyList();
        return keys.empty() ? std::u16string() : std::u16string(keys.front().key.begin(), keys.front().key.end());
    }();
    for (const SettingLine* l = s->first; l; l = l->next)
        if (l->kind == SETTING_LINE_KEY) return kOemFirst == l->key;
    return true;
}

// A key of the arrangement: its switch, or a column's key with the entry's place in the column.
bool ArrangementKey(const std::u16string& key)
{
    if (key == u"Is_MyTab_Arrangement") return true;
    for (const std::u16string column : {u"MyTab_Left", u"MyTab_Right"})
        if (key.size() > column.size() && key.compare(0, column.size(), column) == 0)
            return key.find_first_not_of(u"0123456789", column.size()) == std::u16string::npos;
    return false;
}

// How many entries a column holds is written nowhere, and an edited column may skip a place (it ends there),
// so a cut between two keys of the arrangement goes unseen; a piece of a line, or any other line, does not.
bool FindStrayInArrangement(const SettingSection* s, const Numbered& n, FileCut* pCut)
{
    bool any = false;
    for (const SettingLine* l = s->first; l; l = l->next) {
        if (Blank(l->text)) continue;
        if (l->kind != SETTING_LINE_KEY || !ArrangementKey(l->key))
            return Fail(pCut, n.line.at(l), "\"" + Utf8(l->text) + "\" is no key of section " + Section(kArrangement) +
                                                ": the file is cut off, or another file's end follows");
        any = true;
    }
    if (!any) return Fail(pCut, n.last, "section " + Section(kArrangement) + " is empty: the file is cut off");
    return false;
}

// The file's last section ends with the key an export writes there last, with nothing behind it but blank lines.
bool FindCutEnd(const SettingDoc* doc, const SettingSection* s, const Numbered& n, FileCut* pCut)
{
    const std::u16string name = s->name;
    if (name == kArrangement) return FindStrayInArrangement(s, n, pCut);
    if (name == u"OEMDEV" && !WrittenByTheWalk(s)) return false;
    const std::u16string last = LastKey(doc, s->name);
    if (last.empty()) return false;
    const SettingLine* end = nullptr;
    for (const SettingLine* l = s->first; l; l = l->next)
        if (!Blank(l->text)) end = l;
    if (end && end->kind == SETTING_LINE_KEY && last == end->key) return false;
    const std::string expected = " where an export ends it with " + Utf8(last.c_str());
    if (!end) return Fail(pCut, n.last, "section " + Section(s->name) + " is empty" + expected + ": the file is cut off");
    return Fail(pCut, n.line.at(end), "section " + Section(s->name) + " ends with \"" + Utf8(end->text) + "\"" +
                                          expected + ": the file is cut off there, or another file's end follows");
}

}  // namespace

bool FindFileCut(const SettingDoc* doc, FileForm form, FileCut* pCut)
{
    if (!doc || !doc->last) return Fail(pCut, 0, "the file holds no settings");
    const Numbered n(doc);
    if (FindDoubled(doc, n, pCut)) return true;

    std::vector<const char16_t*> required;
    if (form == FileForm::Preset) {
        required.assign(std::begin(kPresetSections), std::end(kPresetSections));
    } else {
        required.assign(std::begin(kSettingsSections), std::end(kSettingsSections));
        if (UiModelOrEmpty().bMyTab_Management) required.insert(required.end(), std::begin(kMyTabSections),
                                                                std::end(kMyTabSections));
    }
    for (const char16_t* sec : required)
        if (!FindSettingSection(doc, sec))
            return Fail(pCut, n.last, "there is no section " + Section(sec) + ": the file is cut off");

    // The section an export ends the file with; a preset without lists ends with its settings.
    const SettingSection* s = doc->last;
    const std::u16string name = s->name;
    const bool ends = form == FileForm::Preset ? name == u"Watermark_Order" || name == u"OEMDEV"
                                               : name == required.back();
    if (!ends) {
        const std::string where = form == FileForm::Preset ? "[OEMDEV] or [Watermark_Order]" : Section(required.back());
        return Fail(pCut, n.last, "the file ends in section " + Section(s->name) + ", not in " + where +
                                      ": it is cut off");
    }
    return FindCutEnd(doc, s, n, pCut);
}

void TraceFileCut(const FileCut& cut)
{
    const std::string line = "settings file: line " + std::to_string(cut.line) + ": " + cut.why;
    OutputDebugStringA(line.c_str());
}

}  // namespace settingsfile
