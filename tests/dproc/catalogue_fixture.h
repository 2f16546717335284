// A printer with a sheet, VARNEL_D's stand-in answering the paper queries, and a small model whose
// media, tray and paper-size lists the catalogue's keywords are matched against.
#pragma once
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device_query_fixture.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/stores/papers/paper_catalogue.h"

namespace catalogue {

// Copies a text into a zeroed field of a device record: terminated when it fits, cut to the field when not.
template <size_t N>
inline void PutField(char (&field)[N], const char* text)
{
    // No terminator is written here, so a reader relies on the zeroed field: "Plain" in a
    // four-byte field leaves "Plai" with no zero after it.
    std::memcpy(field, text, std::min(std::strlen(text), N));
}

// The key and the name are copied whole, so both must be shorter than their fields. The zeroed
// item supplies the name's terminator, and the factor 2 turns UTF-16 units into bytes.
inline PlainOptionItem Row(const char* key, LONG value, const char16_t* name)
{
    PlainOptionItem it{};
    it.head.cb = OPTION_ITEM_PLAIN_CB;
    std::strcpy(it.head.key, key);
    it.head.value = value;
    std::memcpy(it.head.name, name, std::char_traits<char16_t>::length(name) * 2);
    return it;
}

// The char fields go through PutField and are cut when too long. The name is copied at its full
// length, so the caller must keep it shorter than szName.
inline DevEntryPaperRec EntryRec(const char* number, const char16_t* name, const char* type, const char* weight,
                                 const char* color, const char* punch)
{
    DevEntryPaperRec r{};
    PutField(r.szNumber, number);
    std::memcpy(r.szName, name, std::char_traits<char16_t>::length(name) * 2);
    PutField(r.szMediaType, type);
    PutField(r.szWeight, weight);
    PutField(r.szColor, color);
    PutField(r.szPunch, punch);
    return r;
}

// The defaults are keys that SetUp puts in the model's lists (Plain, W80, GSM, White, Punch_OFF),
// so a profile given only number, name and size still names rows that exist there.
inline DevPaperProfileRec ProfileRec(SHORT number, const char16_t* name, const char* size, LONG w, LONG l,
                                     const char* type = "Plain", const char* weight = "W80",
                                     const char* unit = "GSM", const char* color = "White",
                                     const char16_t* colorName = u"", const char* punch = "Punch_OFF")
{
    DevPaperProfileRec r{};
    r.nNumber = number;
    std::memcpy(r.szName, name, std::char_traits<char16_t>::length(name) * 2);
    PutField(r.szMediaType, type);
    PutField(r.szWeight, weight);
    PutField(r.szWeightUnit, unit);
    PutField(r.szColor, color);
    std::memcpy(r.szColorName, colorName, std::char_traits<char16_t>::length(colorName) * 2);
    PutField(r.szPunch, punch);
    PutField(r.szSize, size);
    r.nWidth = w;
    r.nLength = l;
    return r;
}

inline TrayAnswer TrayLoad(const char* tray, const char16_t* loaded)
{
    TrayAnswer t{};
    PutField(t.szTray, tray);
    // The loaded name is written by byte offset into the zeroed answer, which also provides its
    // terminator; the text must fit in what follows that offset.
    std::memcpy(reinterpret_cast<BYTE*>(&t) + kTrayLoadedNameOffset, loaded,
                std::char_traits<char16_t>::length(loaded) * 2);
    return t;
}

// Null gives an empty string. Each unit is cut to one char, so only ASCII text comes through
// unchanged.
inline std::string narrow(const WCHAR* p)
{
    std::string s;
    for (; p && *p; ++p) s += char(*p);
    return s;
}

class CatalogueTest : public devicequery::DeviceQueryTest {
protected:
    void SetUp() override
    {
        DeviceQueryTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function; without this check
        // the code below would go on with a null stubD_.
        if (HasFatalFailure()) return;
        // The blobs carry the option names of the model's lists: start from the unnamed vocabulary, whatever
        // an earlier test of the process loaded.
        ResetStaticOptionNames();
        // The base fixture swaps only g_DDProc.hLib. The resolved entry points are swapped here,
        // after the base has loaded stubD_, and the old ones kept for TearDown.
        for (int i = 0; i < DDP_COUNT; ++i) {
            savedFns_[i] = g_DDProc.apfn[i];
            g_DDProc.apfn[i] = GetProcAddress(stubD_, kDDProcNames[i]);
        }
        // The model receives just the address of the first head and no count, so the empty item
        // closing each list has to stay last.
        types_ = {Row("Plain", 1, u"Plain"), Row("Envelope", 270, u"Envelope"), Row("Coated", 6, u"Coated"), {}};
        weights_ = {Row("W80", 80, u"80 gsm"), Row("W120", 120, u"120 gsm"), {}};
        colors_ = {Row("White", 1, u"White"), Row("Yellow", 3, u"Yellow"), {}};
        punches_ = {Row("Punch_OFF", 0, u"Not punched"), Row("Punch_ON", 1, u"Punched"), {}};
        units_ = {Row("GSM", 1, u"g/m2"), Row("LB", 2, u"lb"), {}};
        sizes_ = {Row("A4", 9, u"A4"), Row("A3", 8, u"A3"), Row("UserPaper", 256, u"User size"), {}};
        trays_ = {Row("InTrayAuto", 7, u"Auto"), Row("Tray1", 257, u"Tray 1"), Row("Tray2", 258, u"Tray 2"),
                  Row("PITray1", 1001, u"Inserter"), {}};
        // These point into the vectors' storage: adding rows to a vector or assigning it anew
        // afterwards leaves the model with a stale pointer until it is set again.
        model_.pMediaType = &types_[0].head;
        model_.pMediaWeight = &weights_[0].head;
        model_.pMediaColor = &colors_[0].head;
        model_.pMediaPrePunched = &punches_[0].head;
        model_.pWeightUnitDoc = &units_[0].head;
        model_.pOutPaperSize = &sizes_[0].head;
        model_.pInTray = &trays_[0].head;
        model_.bEntryPaperName = 1;
        model_.nEntryPaperType = 1;

        securitytest::AddOptionRows(fusing_, {"DisOpEnvelopeFusingUnit", "EnaOpEnvelopeFusingUnit"});
        securitytest::AddOptionRows(inTrayUnits_, {"DisOpInTrayUnit", "OpInTrayUnit1", "OpInTrayUnit2"});
        std::memset(catalogueDefs_, 0, sizeof catalogueDefs_);
        securitytest::SetOptionDef(catalogueDefs_[0], "OpEnvelopeFusingUnit", fusing_.data());
        securitytest::SetOptionDef(catalogueDefs_[1], "OpInTrayUnit", inTrayUnits_.data());
        // This replaces the base's defs_ table, so the row positions used by select() do not
        // describe the installed one. The base saved the earlier pointer before setting its own,
        // and its TearDown puts that back.
        g_pDeviceOptionDef = catalogueDefs_;

        sheet_ = std::make_unique<SheetState>();
        std::memset(sheet_.get(), 0, sizeof(SheetState));
        // Set after the memset, which would wipe it; the sheet's work state lies inside the sheet
        // itself.
        sheet_->pWorkState = sheet_->abWorkState;
        sheet_->hPrinter = h_;
        // The page carries the sheet in lParam, and the accessors below start from this page, so
        // they are usable only once SetUp has come this far.
        page_.lParam = reinterpret_cast<LPARAM>(sheet_.get());
        load_messages({7, 153, 154});
    }
    void TearDown() override
    {
        // The old entry points go back before the base TearDown frees the stub library these
        // addresses belong to.
        for (int i = 0; i < DDP_COUNT; ++i) g_DDProc.apfn[i] = savedFns_[i];
        paperdlg::PublishEntryPaperList(nullptr);
        DeviceQueryTest::TearDown();
    }

    PageContext ctx() { return &page_; }
    SheetWorkArea& work() { return *GetSheetWorkArea(&page_); }
    OEMDEV& doc() { return *GetSheetDocDMode(&page_); }
    DevOption& devopt() { return *GetSheetDevOption(&page_); }

    // The printer reports these entry papers (and these tray loads).
    void device_papers(std::vector<DevEntryPaperRec> recs, int reported = -1)
    {
        // The script holds a bare pointer and a count, so the records are moved into a member that
        // outlives the call. A reported count may differ from the real one: two records with
        // reported 5 set nEntryPapers to 5, while -1 sets 2.
        entryRecs_ = std::move(recs);
        d_->bEntryPapersOk = TRUE;
        d_->nEntryPapers = reported < 0 ? int(entryRecs_.size()) : reported;
        d_->pEntryPaperRecs = entryRecs_.data();
    }
    void device_profiles(std::vector<DevPaperProfileRec> recs, int reported = -1)
    {
        profileRecs_ = std::move(recs);
        d_->bProfilesOk = TRUE;
        d_->nProfiles = reported < 0 ? int(profileRecs_.size()) : reported;
        d_->pProfileRecs = profileRecs_.data();
    }
    void tray_loads(std::initializer_list<TrayAnswer> loads)
    {
        // Starting from zero makes each call replace the earlier loads. The caller must pass no
        // more answers than aTrayAnswers holds.
        d_->cTrayAnswers = 0;
        for (const TrayAnswer& t : loads) d_->aTrayAnswers[d_->cTrayAnswers++] = t;
    }

    // A per-user printer value: its bytes, or nullopt-like empty with found false.
    bool user_value(LPCWSTR name, std::vector<BYTE>* out = nullptr)
    {
        HKEY k = nullptr;
        if (!OpenUserPrinterKey(h_, &k)) return false;
        DWORD cb = 0, type = 0;
        // The first query asks only for existence and size; the data is read in a second one when
        // the caller wants it. A missing value leaves out untouched.
        const bool found = RegQueryValueExW(k, name, nullptr, &type, nullptr, &cb) == ERROR_SUCCESS;
        if (found && out) {
            out->resize(cb);
            RegQueryValueExW(k, name, nullptr, &type, out->data(), &cb);
        }
        RegCloseKey(k);
        return found;
    }
    void set_user_value(LPCWSTR name, DWORD type, const void* data, DWORD cb)
    {
        HKEY k = nullptr;
        ASSERT_TRUE(OpenUserPrinterKey(h_, &k));
        ASSERT_EQ(RegSetValueExW(k, name, 0, type, static_cast<const BYTE*>(data), cb), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    DWORD user_dword(LPCWSTR name)
    {
        std::vector<BYTE> v;
        // This result stands for a missing value and for one that is not four bytes long, so a
        // stored 0xFFFFFFFF cannot be told from either.
        DWORD d = 0xFFFFFFFF;
        if (user_value(name, &v) && v.size() == 4) std::memcpy(&d, v.data(), 4);
        return d;
    }

    std::vector<PlainOptionItem> types_, weights_, colors_, punches_, units_, sizes_, trays_;
    std::vector<PlainOptionItem> fusing_, inTrayUnits_;
    // Two entries are filled and the third stays zeroed after them.
    DeviceOptionDef catalogueDefs_[3];
    std::vector<DevEntryPaperRec> entryRecs_;
    std::vector<DevPaperProfileRec> profileRecs_;
    std::unique_ptr<SheetState> sheet_;
    PROPSHEETPAGEW page_ = {};
    FARPROC savedFns_[DDP_COUNT] = {};
};

}  // namespace catalogue
