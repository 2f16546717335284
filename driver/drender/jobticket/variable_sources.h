// What the job variables read, in one place: the job settings, the model and its lists, the input-tray
// table, the device block's tray records and the per-page entry being written.
#pragma once
#include <cstring>

#include "common/feature_trays.h"
#include "drender/devmodel/model_state.h"
#include "drender/jobticket/job_text.h"
#include "drender/jobticket/variable_rows.h"
#include "common/registry_lists.h"

namespace jobvars {

inline const devmodel::UiDeviceModel* Model() { return devmodel::DeviceModel(); }
inline OEMDEV& Oem(XlPDEV* pdev) { return JobOem(pdev); }
// A switch of the model, 0 without a model. Read by name: the packed record's fields may sit off their
// natural alignment, which only a direct member access knows.
#define MODEL_SWITCH(name) (::jobvars::Model() ? LONG(::jobvars::Model()->name) : 0)

// The first row of a list whose value equals `value`, or null.
template <typename Row>
const Row* RowByValue(const Row* list, LONG value) {
    const Row* found = nullptr;
    devmodel::ForEachRow(list, [&](const Row& r) {
        if (r.nValue != value) return true;
        found = &r;
        return false;
    });
    return found;
}
// The extra text of the row with that value, or `otherwise`.
template <typename Row>
const char* ExtraByValue(const Row* list, LONG value, const char* otherwise) {
    const Row* r = RowByValue(list, value);
    return r ? r->szExtra : otherwise;
}

// The input-tray row of a tray code, or null.
const devmodel::InTrayRow* TrayRow(LONG code);

// A tray record of the device block: 18 of 820 bytes from byte 32 of the option array.
struct DevTrayRecord {
    const BYTE* p;
    LONG Code() const { return Load<LONG>(0); }
    SHORT Paper() const { return Load<SHORT>(4); }
    SHORT Feed() const { return Load<SHORT>(6); }
    SHORT Type() const { return Load<SHORT>(8); }
    SHORT Weight() const { return Load<SHORT>(10); }
    SHORT Color() const { return Load<SHORT>(12); }
    BYTE PrePunched() const { return p[14]; }
    void ColorName(WCHAR name[129]) const {
        std::memcpy(name, p + 532, 128 * sizeof(WCHAR));
        name[128] = 0;
    }
    template <typename T>
    T Load(DWORD at) const {
        T v;
        std::memcpy(&v, p + at, sizeof v);
        return v;
    }
};
inline constexpr DWORD kDevTrayRecords = 18, kDevTrayRecordAt = 32, kDevTrayRecordSize = 820;
// The record whose code is `code`; false when none has it.
bool FindDevTrayRecord(XlPDEV* pdev, LONG code, DevTrayRecord* rec);

// The per-page entry being written, or null when there is no list or the entry lies outside it.
const ISPageListData* CurrentEntry(XlPDEV* pdev);
const InterSheetList* PerPageList(XlPDEV* pdev);

// Common words.
const char* DateWord(LONG code);
const char* TimeWord(LONG code);
const char* PunchWord(LONG count);
const char* BindingWord(XlPDEV* pdev);
// The staple word of a job staple mode, with the pitch the model may add to two-point stapling; null when
// the model asks for a pitch the width does not name.
const char* StapleWord(LONG mode, LONG width, bool pitch);

// The text of a media list's row with that value, through PutText: type, weight and colour lists compare
// 16 bits and give "NOSET" when no row has it, the pre-punched list compares 8 bits and gives "OFF".
enum class MediaList { Type, Weight, Color, PrePunched };
int PutMediaText(MediaList list, LONG value, int utf8, char* out, DWORD limit);

// The interim control being written (440 bytes), or null when the index is outside the ten controls.
inline constexpr DWORD kInterimCountAt = 36, kInterimControlsAt = 40, kInterimControlSize = 440, kInterimControls = 10;
inline constexpr DWORD kScreenIdAt = 4440, kScreenIdBytes = 32;
const BYTE* CurrentInterimControl(XlPDEV* pdev);

// A PPFValue is chosen when its index is not 0.
inline bool Selected(const PPFValue& v) { return v.nPPFIndex != 0; }

}  // namespace jobvars

// The rows of each group of variables, each ended by a row with a null name.
extern const JobVariable kInPlaceVariables[];
extern const JobVariable kPaperVariables[];
extern const JobVariable kCoverVariables[];
extern const JobVariable kFinishingVariables[];
extern const JobVariable kPerPageVariables[];
extern const JobVariable kSecretVariables[];
// The media classes of the per-page lines, ended by a row with an empty key.
struct MediaClassRow {
    char szKey[32];
    char szPaper[32];
    char szWeight[32];
    char szColor[32];
    char szPrePrinted[32];
};
extern const MediaClassRow MediaClassTable[];
// The variables of the special table; the API form of each gives no value.
int FormatPPSParam2(XlPDEV* pdev, int api, int utf8, int cipher, char* out, DWORD limit);
int FormatPPSMediaPrePrinted(XlPDEV* pdev, int api, int utf8, int cipher, char* out, DWORD limit);
int FormatPPSInsertPage(XlPDEV* pdev, int api, int utf8, int cipher, char* out, DWORD limit);
// The per-page index rule for names that begin with "PPSIndex".
int FormatPPSIndex(XlPDEV* pdev, const char* name, int utf8, char* out, DWORD limit);
