// What the job header's rules read while the start table is walked, and the form of a rule that maps one
// value of the job settings to one option.
#pragma once
#include <cstring>

#include "common/feature_model.h"
#include "drender/core/pdev.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"
#include "drender/jobticket/command_handlers.h"
#include "common/oemdev.h"

struct HeaderWalk {
    XlPDEV* pdev;
    OEMDEV& oem;
    const BYTE* devOption;
    const devmodel::UiDeviceModel* model;
    bool hardened;
    const devmodel::ColorCommand* colors;   // the job's colour pair list, or null
    DWORD row;

    void Write(const char* option) const { WriteStartOption(pdev, row, option); }
    template <typename... Names>
    void WriteAll(Names... names) const { (Write(names), ...); }
    // A secret typed by the user is left out of a hardened printer's header.
    void WriteSecret(const char* option) const {
        if (!hardened) Write(option);
    }
    // The model record is packed: a switch is copied out, never loaded through a misaligned pointer.
    LONG Switch(LONG devmodel::UiDeviceModel::*s) const {
        LONG v = 0;
        if (model) std::memcpy(&v, &(model->*s), sizeof v);
        return v;
    }
    BOOL Selected(const char* option, const char* value) const {
        return devmodel::IsDeviceOptionSelected(devOption, devmodel::DeviceOptions(), option, value);
    }
    bool Pjl1() const { return Switch(&devmodel::UiDeviceModel::QXPJLVer) == 1; }
};

using HeaderRuleFn = void (*)(const HeaderWalk&);
// A rule that needs code: gates over several values, several options, or writes into the PDEV.
struct HeaderRule {
    const char* entry;
    HeaderRuleFn apply;
};

// A deciding value that no field can hold: "the option of the off state" in a table whose cases are
// 8- and 16-bit field values.
inline constexpr LONG kOff = -0x10000;

struct ValueOption {
    LONG value;
    const char* option;
};
inline constexpr int kMaxCases = 20;
// A rule that maps one value to one option: when the gate holds (no gate: always), the option of the first
// case equal to the value, else `otherwise` (null: nothing). Without a value the rule writes `otherwise`.
struct ValueRule {
    const char* entry;
    bool (*gate)(const HeaderWalk&);
    LONG (*value)(const HeaderWalk&);
    const char* otherwise;
    ValueOption cases[kMaxCases];
};

inline void ApplyValueRule(const HeaderWalk& w, const ValueRule& r) {
    if (r.gate && !r.gate(w)) return;
    if (r.value) {
        const LONG v = r.value(w);
        for (const ValueOption& c : r.cases)
            if (c.option && c.value == v) return w.Write(c.option);
    }
    if (r.otherwise) w.Write(r.otherwise);
}

// Rows of the tables read as the rule text does: a value or gate over the job settings `o` and the walk `w`.
#define HR_VALUE(expr)                                             \
    [](const HeaderWalk& w) -> LONG {                              \
        [[maybe_unused]] const OEMDEV& o = w.oem;                  \
        return LONG(expr);                                         \
    }
#define HR_GATE(expr)                                              \
    [](const HeaderWalk& w) -> bool {                              \
        [[maybe_unused]] const OEMDEV& o = w.oem;                  \
        return bool(expr);                                         \
    }
#define HR_SWITCH(name) w.Switch(&devmodel::UiDeviceModel::name)

// Writes the option a model list's key names; the key is held to its field.
template <size_t N>
void WriteKey(const HeaderWalk& w, const char (&field)[N]) {
    char key[N + 1] = {};
    std::memcpy(key, field, N);
    w.Write(key);
}
// Writes the option named by the key of row `index` of a model list.
template <typename Row>
void WriteRowKey(const HeaderWalk& w, const Row* list, WORD index) {
    WORD i = 0;
    devmodel::ForEachRow(list, [&](const Row& r) {
        if (i++ == index) WriteKey(w, r.szKey);
        return i <= index;
    });
}

// The index of the first pair whose key is exactly `key`, else that of the list's empty end pair.
DWORD FindColorSettingPair(const devmodel::ColorCommand* list, const char* key);
// 1 when a row of the job's per-page list uses a tab sheet.
int JobUsesTabPaper(XlPDEV* pdev);
// The option the job's colour pair list names for `entry`; nothing without a list or a pair.
void WriteColorPair(const HeaderWalk& w, const char* entry);
// The colour matching is the custom one: the job settings choose each object's options.
inline bool CustomColor(const HeaderWalk& w) { return w.oem.nColorMatch == 8; }
// Per-object rows: the table with custom colour matching, the pair list otherwise.
inline void ApplyPerObjectRule(const HeaderWalk& w, const ValueRule& r) {
    if (CustomColor(w)) ApplyValueRule(w, r);
    else WriteColorPair(w, r.entry);
}
