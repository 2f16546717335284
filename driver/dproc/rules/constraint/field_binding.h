// Points each feature row at the field of the document or device block that stores its value,
// before every constraint check, and reads and writes values through the row's width code.
#pragma once
#include <cstddef>

#include "dproc/rules/constraint/feature_table.h"
#include "common/devdmode.h"

// A feature that always binds the same document field.
struct DocFieldBinding {
    const char* feature;
    const char* field;   // settings key of the private block
    LONG        width;
};
extern const DocFieldBinding kDocFieldBindings[];
extern const size_t cDocFieldBindings;

// Width codes of a bound field.
enum : LONG {
    FW_I32_A = 1, FW_I32_B = 2, FW_I32_FINISH = 3, FW_U8 = 4, FW_I16 = 5, FW_U16 = 6, FW_I32_C = 7,
    FW_I32_NUMBER = 8, FW_I8 = 9, FW_READ_ONLY = 10,
};

inline constexpr size_t kDevOptionIndexOffset = 14976;   // dwDeviceOptionIndex in the device block

// What a binding pass needs besides the blocks: the changed control, the page, and the paper
// dialogs' state of Part-0 services that decide some media bindings.
struct BindContext {
    LONG  pageId;            // template id of the page under test; 0 none
    LONG  changedControl;    // 0 for a bind-only pass
    BOOL  bSheetPage;        // the page belongs to a property sheet of VARNEL_C
    BYTE* pCustomPaperSel;   // the selected CustomPaperEntry of the page's custom list, or null
};

void BindFeatureFields(const BindContext& ctx, FeatureRow* pTable, OEMDEV* pDoc, BYTE* pDevOption,
                       const DeviceOptionDef* pDevOptions);
LONG ReadBoundValue(const BYTE* pField, LONG row);
void WriteBoundValue(LONG row, BYTE* pField, LONG value);
// The same by width code, for callers that hold no row.
LONG ReadFieldByWidth(const BYTE* pField, LONG width);
void WriteFieldByWidth(BYTE* pField, LONG width, LONG value);
