// The printer's device-option array: its layout, the block as compiled, and the description's
// defaults written into it. Both libraries that keep a default of it share these.
#pragma once
#include <cstddef>

#include "common/feature_model.h"
#include "plat/types.h"

struct WrxFile;

#define DEVOPTION_SIZE 15828u
#define DEVDMODE_TRAYS 18u
#define DEVDMODE_DEVICE_OPTIONS 64u

#pragma pack(push, 1)
struct TraySetting {                 // one input tray; trays are numbered 1-18 in settings keys
    CHAR szTrayKey[32];              // +0   keyword of the model's InTray row; unterminated when damaged
    LONG nTrayValue;                 // +32  that row's tray code
    SHORT nPaperSize;                // +36  "PaperSize%d"
    SHORT nPaperDir;                 // +38  "PaperDir%d"
    SHORT nPaperType;                // +40  "PaperType%d"
    SHORT nPaperWeight;              // +42  "PaperWeight%d"
    SHORT nPaperColor;               // +44  "PaperColor%d"
    BYTE nPaperPrePunched;           // +46  "PaperPrePunched%d"
    BYTE reserved_47[257];           // +47  kept as stored; the pages that edit them own them
    BYTE nWeightUnit;                // +304 the tray's own basis-weight unit, 0-10
    BYTE reserved_305;               // +305
    SHORT nPaperProfileNo;           // +306 1-500 a profile, −2 (the default) only a media type
    WCHAR szPaperProfileName[128];   // +308
    WCHAR szMediaColorName[128];     // +564
};

// The array member bears the record's own name, so the record is named another way inside.
typedef TraySetting TraySettingRecord;

struct DevOption {
    TraySettingRecord TraySetting[DEVDMODE_TRAYS];  // +0
    SHORT nEncryptionKey;                      // +14760 1 when szDevPassword is of the encrypted kind
    CHAR szDevPassword[73];                    // +14762 cipher text, not text
    BYTE reserved_14835;                       // +14835
    SHORT nDevPasswordLen;                     // +14836
    BYTE nViewmark;                            // +14838
    BYTE reserved_14839;                       // +14839
    SHORT nAutoAcquisition;                    // +14840
    BYTE nDestCustomize;                       // +14842
    BYTE reserved_14843;                       // +14843
    WCHAR szIPAddress[64];                     // +14844
    DWORD dwDeviceOptionCount;                 // +14972 at most 64
    DWORD dwDeviceOptionIndex[DEVDMODE_DEVICE_OPTIONS];  // +14976 entry i belongs to list row i
    SHORT nEMFSpool;                           // +15232
    SHORT nDisplayConstMsg;                    // +15234
    SHORT nUseServerForm;                      // +15236
    SHORT nFirstSheetAll;                      // +15238
    SHORT nHardSecurityMode;                   // +15240
    SHORT nVerifyAuthentic;                    // +15242
    SHORT nPopupAuthenticDlg;                  // +15244
    SHORT nConfirmFaxNumber;                   // +15246
    SHORT nFixSecurePrint;                     // +15248
    SHORT nPopupUserSettingDlg;                // +15250
    SHORT nOutputMethodPreserve;               // +15252
    SHORT nSecurePrintModeChoice;              // +15254
    SHORT nChkFixUserName;                     // +15256
    SHORT nChkFixPassword;                     // +15258
    BYTE abPageValues[40];                     // +15260 printer-wide values of the My Tab and Settings pages
    BYTE nDevWeightUnit;                       // +15300 0-10
    BYTE reserved_15301;                       // +15301
    SHORT nOverlayShared;                      // +15302
    WCHAR szSharedOverlayFolder[260];          // +15304
    DWORD dwSharedOverlayState;                // +15824 17 writable, 1 read-only, 0 otherwise
};

#pragma pack(pop)

static_assert(sizeof(TraySetting) == 820);
static_assert(offsetof(TraySetting, nPaperSize) == 36 && offsetof(TraySetting, nPaperPrePunched) == 46);
static_assert(offsetof(TraySetting, szTrayKey) == 0 && offsetof(TraySetting, nTrayValue) == 32);
static_assert(offsetof(TraySetting, nWeightUnit) == 304 && offsetof(TraySetting, nPaperProfileNo) == 306);
static_assert(offsetof(TraySetting, szPaperProfileName) == 308 && offsetof(TraySetting, szMediaColorName) == 564);
static_assert(sizeof(DevOption) == DEVOPTION_SIZE);
static_assert(offsetof(DevOption, nEncryptionKey) == 14760);
static_assert(offsetof(DevOption, szDevPassword) == 14762);
static_assert(offsetof(DevOption, nDevPasswordLen) == 14836);
static_assert(offsetof(DevOption, nViewmark) == 14838);
static_assert(offsetof(DevOption, nAutoAcquisition) == 14840);
static_assert(offsetof(DevOption, nDestCustomize) == 14842);
static_assert(offsetof(DevOption, szIPAddress) == 14844);
static_assert(offsetof(DevOption, dwDeviceOptionCount) == 14972);
static_assert(offsetof(DevOption, dwDeviceOptionIndex) == 14976);
static_assert(offsetof(DevOption, nEMFSpool) == 15232);
static_assert(offsetof(DevOption, nChkFixPassword) == 15258);
static_assert(offsetof(DevOption, abPageValues) == 15260);
static_assert(offsetof(DevOption, nDevWeightUnit) == 15300);
static_assert(offsetof(DevOption, nOverlayShared) == 15302);
static_assert(offsetof(DevOption, szSharedOverlayFolder) == 15304);
static_assert(offsetof(DevOption, dwSharedOverlayState) == 15824);

// The array as compiled, before any description wrote into it.
inline constexpr DevOption MakeCompiledDevOption() {
    DevOption d{};
    for (TraySettingRecord& t : d.TraySetting) {
        t.nPaperSize = 9;
        t.nPaperDir = 1;
        t.nPaperType = 256;
        t.nPaperWeight = 257;
        t.nPaperColor = 257;
        t.nPaperProfileNo = -2;
    }
    d.nAutoAcquisition = 1;
    d.nDisplayConstMsg = 1;
    d.nOutputMethodPreserve = 1;
    d.abPageValues[0] = 1;  // offsets 15,260, 15,262 and 15,263 of the array
    d.abPageValues[2] = 1;
    d.abPageValues[3] = 1;
    return d;
}

// What the defaults need of a library's model; an absent model leaves it 0 and null.
struct DevOptionModelView {
    LONG bUsePITrayDeviceInfo;
    LONG nFixSecurePrint;
    const devmodel::OptionHead* pInTray;   // walked by its rows' own size
};

// Writes the description's defaults into *pdo, which the caller has set to the compiled-in array:
// the paper of the 18 tray rows is that of the "PaperSize" row keyed pszPaperKey, else of the
// section's default record (a null key: the default record only); then media type, weight, colour
// and pre-punched in every row, colour -1 for PITray/PBTray trays when the model asks for the
// device's tray information, the device weight unit and the further switches.
void FillDefaultDevOption(WrxFile* pFile, LPCSTR pszPaperKey, const DevOptionModelView& model, DevOption* pdo);
