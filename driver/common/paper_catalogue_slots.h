// The slots of the printer's paper catalogue as the sheet keeps them and the per-user cache stores
// them unchanged: a registered (entry) paper name and a paper profile. The warning bits, the icon
// and the name sit where an option row keeps its constraint mark, icon and display name, so that
// the owner-drawn combos draw both kinds of row alike.
#pragma once
#include <cstddef>

#include "common/oemdev.h"   // PPFValue, TrayEntryName
#include "plat/types.h"

#define ENTRY_PAPER_SLOTS     257u      // slot 0 stands for no entry name
#define ENTRY_PAPER_MAX       256u
#define PAPER_PROFILE_SLOTS   501u      // slot 0 stands for no profile
#define PAPER_PROFILE_MAX     500u
#define CATALOGUE_TRAYS       18u
#define CATALOGUE_WARN_ICON   32515u    // the system warning icon

#pragma pack(push, 1)
struct EntryPaperName {
    BYTE  reserved_0[40];                // +0
    DWORD dwWarnBits;                    // +40  1 main tray, 2 front cover, 4 back cover, 8 perfect-binding cover
    WORD  wIconId;                       // +44
    BYTE  reserved_46[2];                // +46
    WCHAR szName[128];                   // +48
    SHORT nNumber;                       // +304 the slot index
    WCHAR szNumberText[16];              // +306 the printer's own number
    SHORT nMediaType;                    // +338
    SHORT nMediaWeight;                  // +340
    SHORT nMediaColor;                   // +342
    BYTE  bPrePunched;                   // +344
    BYTE  reserved_345;                  // +345
    SHORT anTrays[CATALOGUE_TRAYS];      // +346 trays that hold this paper, in tray order, then 0
    BYTE  reserved_382[2];               // +382
};

struct PaperProfile {
    BYTE     reserved_0[40];             // +0
    DWORD    dwFlags;                    // +40 bit 0: size differs from the document's output paper
    WORD     wIconId;                    // +44
    BYTE     reserved_46[2];             // +46
    PPFValue ppf;                        // +48
    BYTE     reserved_455;               // +455
};

// The 1,608 bytes of the private block from the four tray entry-name selections up to the
// validity mask, as the entry name select dialog keeps them.
#define TRAY_ENTRY_NAME_BACKUP_SIZE 1608u
#pragma pack(pop)

static_assert(sizeof(EntryPaperName) == 384 && offsetof(EntryPaperName, dwWarnBits) == 40);
static_assert(offsetof(EntryPaperName, szName) == 48 && offsetof(EntryPaperName, nNumber) == 304);
static_assert(offsetof(EntryPaperName, szNumberText) == 306 && offsetof(EntryPaperName, nMediaType) == 338);
static_assert(offsetof(EntryPaperName, bPrePunched) == 344 && offsetof(EntryPaperName, anTrays) == 346);
static_assert(sizeof(PaperProfile) == 456 && offsetof(PaperProfile, ppf) == 48);
static_assert(ENTRY_PAPER_SLOTS * sizeof(EntryPaperName) == 98688);
static_assert(PAPER_PROFILE_SLOTS * sizeof(PaperProfile) == 228456);
