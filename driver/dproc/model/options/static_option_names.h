// The option-name tables of the pages: writable rows over the compiled-in option vocabulary whose
// display names come from VARNEL_D.WRX at attach, and the numeric limits read beside them.
#pragma once
#include "common/destination_names.h"
#include "common/wrx_reader.h"
#include "dproc/model/devicemodel/static_option_vocabulary.h"
#include "common/ui_device_model.h"

// Rows of the vocabulary table kVocabTables[iTable], cb apart, ended by a row with an empty key;
// null for an index past the vocabulary.
OptionItem* GetStaticOptionTable(size_t iTable);
DWORD StaticOptionRowSize(size_t iTable);
// The nth table (0 first) that the section names; null when there is none.
OptionItem* FindStaticOptionTable(const char* section, int nth = 0);
// The copies that the load makes of a table once its names are in: the second header/footer
// device-setting table and the saved copy-protect string tables. Null for other sections.
OptionItem* GetStaticOptionCopy(const char* section);

// The rows the section's table has room for, its end row not counted; 0 when there is no table.
size_t StaticOptionTableRoom(const char* section);

// Puts every table back to its vocabulary rows with empty names.
void ResetStaticOptionNames();
// The option-name loads of the attach sequence, in its order, with the model's switches deciding
// the variants; the model's own lists named by those loads get their names as well.
void LoadStaticOptionNames(WrxFile* pFile, const UiDeviceModel* pModel);

// For the load: refill the tables from the vocabulary lookups see now (the copy-protect tables follow
// the model's stamp vocabulary) and drop the copies; copy the section's table into its copy.
void RefillStaticOptionTables();
void CopyStaticOptionTable(const char* section);

// The per-page item table: one row per setting of the per-page list (key, the list column it fills
// as value, display name and choices), named from the per-page dialog's section.
#define PERPAGE_ITEMS 14
struct DeviceOptionDef;
DeviceOptionDef* GetPerPageItemTable();
void ResetPerPageItemTable();
// Names from the per-page dialog's program texts; the model's lists become the choices of the
// print type, paper source, staple, output size, glossy, feed direction and staple width rows.
void LoadPerPageItemTable(WrxFile* pFile, const UiDeviceModel* pModel);

// Destination-profile tables of the three object kinds (1 text, 2 image, 4 graphics): two rows each.
PlainOptionItem* GetDestinationNames(int nKind);
void ResetDestinationNames();
// Reorders and names the kind's table from its section; 0 for another kind or a missing section.
BOOL LoadDestinationNames(WrxFile* pFile, int nKind);

// The N-up order tables (left/right, top/bottom, corner orders) that take the NupStyle names.
#define NUP_ORDER_TABLES 3
OptionItem* GetNupOrderTable(int i);

// The overlay list's "<None>" label: the text of the Overlay section's last entry that has one.
#define OVL_NONE_LABEL_CCH 64
extern WCHAR g_szOverlayNoneLabel[OVL_NONE_LABEL_CCH];
void ResetOverlayNoneLabel();
void LoadOverlayNoneLabel(WrxFile* pFile);

// The font the copy-protect stamps of a driver-drawn model start with: the default watermark font
// once the description is loaded; empty for other models.
#define CP_FONT_CCH 32
extern WCHAR g_szCopyProtectFontName[CP_FONT_CCH];
void SetCopyProtectFontName(const WCHAR* pszFont);

// Lower and upper limits of the edit fields whose ranges the description gives.
struct RangeLimit {
    const char* section;
    LONG        scale;     // the file's numbers are multiplied by this
    LONG        nMin, nMax;
};
extern RangeLimit g_RangeLimits[];
extern const size_t cRangeLimits;
// The limits of the setting of that name (case ignored); null when it has none.
const RangeLimit* FindRangeLimit(const char* section);
void ResetRangeLimits();
// Reads every range of the table; a missing section keeps the built-in limits.
void LoadRangeLimits(WrxFile* pFile);
