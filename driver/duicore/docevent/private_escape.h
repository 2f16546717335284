// The sender side of the private escapes between VARNEL_C and the renderer on the printer DC, and the
// copy of the renderer's job record that each print-time step takes for itself.
#pragma once
#include <vector>

#include "common/oemdev.h"
#include "plat/win.h"

// The codes VARNEL_C sends; sizes are those of the renderer's answers and never vary.
enum PrivateEscapeCode : int {
    ESC_GET_JOB_RECORD = 0x10001,
    ESC_USER_SETTING = 0x2000f,
    ESC_HAS_PAGE_LIST = 0x20010,
    ESC_RELEASE_PAGE_LIST = 0x2000e,
    ESC_USER_AUTH = 0x20015,
    ESC_DEV_OPT_AUTH_TYPE = 0x20016,
    ESC_JOB_ID = 0x30007,
    ESC_JOB_DATE = 0x30011,
    ESC_REMOTE_AUTH_OFF = 0x30014,
    ESC_REMOTE_COPY_PROTECT = 0x30015,
    ESC_FIX_SECURE_PRINT = 0x30019,
    ESC_CANCEL_AUTH = 0x40002,
    ESC_CANCEL_FLAG = 0x40003,
    ESC_AUTH_OEMDEV = 0x40004,
    ESC_MIDDLE_SERVER = 0x40005,
    ESC_SECURE_OEMDEV = 0x40010,
    ESC_CANCEL_SECURE = 0x40011,
    ESC_CANCEL_FLAG2 = 0x40012,
    ESC_CANCEL_FILE_NAME = 0x40013,
    ESC_AUTH_DEV_OPTION = 0x40020,
    ESC_CANCEL_FORM = 0x40030,
    ESC_TAB_DIRECTION = 0x10004,
    ESC_PAGE_END_DRAWING = 0x20001,
    ESC_TAB_STEP = 0x20002,
    ESC_TAB_INDEX = 0x20004,
    ESC_PAGE_ORIGIN = 0x20009,
    ESC_PAGE_LIST = 0x2000a,
    ESC_TAB_MARK = 0x2000d,
    ESC_TAB_FOLLOWS = 0x20011,
    ESC_TAB_GROUP_CLOSED = 0x20012,
    ESC_TAB_POST_CLOSED = 0x20013,
    ESC_TAB_FIXED_TEXT = 0x20014,
    ESC_TAB_DRAW_1 = 0x30002,
    ESC_TAB_DRAW_2 = 0x30003,
    ESC_TAB_GROUP_BEGIN = 0x30004,
    ESC_TAB_GROUP_END = 0x30005,
    ESC_TAB_POST_SHEET = 0x30006,
    ESC_TAB_FIXED_BEGIN = 0x30012,
    ESC_TAB_FIXED_END = 0x30013,
    ESC_WATERMARK = 0x30018,
    ESC_FORM_FILE = 0x40001,
    ESC_DOC_FILE_NAME = 0x40015,
    ESC_FORM_CANCEL_FLAG = 0x40031,
    ESC_PAGE_SEGMENT = 0x60001,
    ESC_BLANK_DECLINED = 0x60002,
    ESC_DRAW_BEGIN = 0x60003,
    ESC_DRAW_END = 0x60004,
};

inline constexpr DWORD kJobRecordSize = 67824;
inline constexpr DWORD kRecordOemDevAt = 232;
inline constexpr DWORD kRecordDevOptionAt = 20052;
inline constexpr DWORD kRecordJobIdAt = 41272;        // the spooler's job identifier given to DrvStartDoc
inline constexpr DWORD kRecordStartPagesAt = 42856;   // StartPage calls in this document
inline constexpr DWORD kRecordLastJobIdAt = 56304;
inline constexpr DWORD kRecordCancelAt = 56416;
inline constexpr DWORD kRecordPagesAt = 42860;        // pages begun in this document, the current one counted
inline constexpr DWORD kRecordSheetSideAt = 56268;   // sides the renderer has ended: two for a one-sided page
inline constexpr DWORD kRecordPageWidthAt = 55984;    // printable page in device pixels
inline constexpr DWORD kRecordPageHeightAt = 55988;
inline constexpr DWORD kRecordSegmentsAt = 56248;     // recorded page segments
inline constexpr DWORD kRecordTabIndexAt = 56316;     // running tab index
inline constexpr DWORD kRecordTabOpenAt = 56320;      // 16-bit: 1 while a tab group is open
inline constexpr DWORD kRecordTabFollowsAt = 56344;   // the tab flags, 32 bits each
inline constexpr DWORD kRecordGroupClosedAt = 56348;
inline constexpr DWORD kRecordPostClosedAt = 56352;
inline constexpr DWORD kRecordFixedTextAt = 56356;
inline constexpr DWORD kRecordDocNameAt = 40232;      // 260 UTF-16 units
inline constexpr DWORD kRecordFormFileAt = 56424;     // 8-byte handle
inline constexpr DWORD kDevOptionBytes = 15828;
inline constexpr DWORD kUserAuthBytes = 903;
inline constexpr DWORD kMiddleServerBytes = 4472;
inline constexpr DWORD kUserSettingBytes = 2248;
inline constexpr DWORD kJobIdBytes = 27;

// DevOption fields the print-time steps read, offsets inside the block.
inline constexpr DWORD kDoAutoAcquisition = 14840;   // 16-bit
inline constexpr DWORD kDoDestCustomize = 14842;     // 8-bit
inline constexpr DWORD kDoCustomAddress = 14844;     // UTF-16 text
inline constexpr DWORD kDoEmfSpool = 15232;          // 16-bit
inline constexpr DWORD kDoVerifyAuthentic = 15242;   // 16-bit
inline constexpr DWORD kDoPopupAuthenticDlg = 15244; // 16-bit
inline constexpr DWORD kDoPopupUserSettingDlg = 15250;  // 16-bit

// ExtEscape on the printer DC; the escape's result (0 or less: failed).
int PrivateEscape(HDC hdc, int code, const void* pIn, DWORD cbIn, void* pOut, DWORD cbOut);
// A u32 in, nothing out.
int PrivateEscapeValue(HDC hdc, int code, DWORD value);
// Nothing in, a u32 out that is zero before the call; 0 when the escape failed.
DWORD PrivateEscapeQuery(HDC hdc, int code);

// One step's own copy of the renderer's job record, zero-filled before the escape.
class JobRecord {
public:
    // false when the renderer does not answer (no renderer on this DC, or no memory).
    bool Read(HDC hdc);
    bool valid() const { return !bytes_.empty(); }
    OEMDEV* oem() { return reinterpret_cast<OEMDEV*>(bytes_.data() + kRecordOemDevAt); }
    BYTE* devOption() { return bytes_.data() + kRecordDevOptionAt; }
    LONG JobId() const { return Long(kRecordJobIdAt); }
    LONG LastJobId() const { return Long(kRecordLastJobIdAt); }
    LONG StartPages() const { return Long(kRecordStartPagesAt); }
    LONG Cancelled() const { return Long(kRecordCancelAt); }
    LONG Pages() const { return Long(kRecordPagesAt); }
    LONG SheetSides() const { return Long(kRecordSheetSideAt); }
    LONG PageWidth() const { return Long(kRecordPageWidthAt); }
    LONG PageHeight() const { return Long(kRecordPageHeightAt); }
    LONG Segments() const { return Long(kRecordSegmentsAt); }
    LONG TabIndex() const { return Long(kRecordTabIndexAt); }
    bool InTabGroup() const { return (Word(kRecordTabOpenAt) & 1) != 0; }
    LONG TabFollows() const { return Long(kRecordTabFollowsAt); }
    LONG PostClosed() const { return Long(kRecordPostClosedAt); }
    const BYTE* at(DWORD offset) const { return bytes_.data() + offset; }
    void SetLong(DWORD at, LONG v);

private:
    LONG Long(DWORD at) const;
    WORD Word(DWORD at) const;
    std::vector<BYTE> bytes_;
};

WORD DevOptionWord(const BYTE* devOption, DWORD at);
