// The unit is asked for once per sheet; the paper check runs after every paper change and only
// ever switches the option off, never on.
#include "dproc/rules/postcard/postcard_check.h"

#include <cstring>

#include "dproc/services/device/device_acquire.h"
#include "dproc/services/device/device_answers.h"
#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/stores/papers/catalogue_common.h"
#include "dproc/services/webservice/security_steps.h"
#include "dproc/services/sheet/setting_tests.h"

namespace {

constexpr SHORT kUserPaper = 256;
constexpr SHORT kDocumentSize = 357;     // the output follows the document size
constexpr SHORT kPaperProfile = 359;
constexpr DWORD kMibAllGroups = 887;
// Width of the key field and of the value field in a USB status row. A row is one of each, so row
// i starts at byte i * 512.
constexpr size_t kUsbField = 256;

struct UsbRow {
    const char* key;
    const char* value;
};
constexpr UsbRow kUnitRows[] = {{"POSTCARDUNIT", "ENABLE"}, {"POSTCARDUNIT", "DISABLE"}};

// A fixed-size field equals a text when the text and its terminator fit and match.
BOOL field_is(const char* pField, const char* pszText)
{
    const size_t n = std::strlen(pszText);
    // Comparing n + 1 bytes takes in the terminator, so "ENABLE" does not match a field that holds
    // "ENABLED". The length test keeps the comparison inside the field.
    return n < kUsbField && std::memcmp(pField, pszText, n + 1) == 0;
}

// Returns nothing, which lets the callers write "return refuse(...)" and leave with the reason
// recorded.
void refuse(SheetWorkArea* w, OEMDEV* pBlk, LONG nMessage)
{
    w->roles.nPostCardMessage = nMessage;
    w->roles.nPostCardState = 0;
    if (pBlk)
        pBlk->bFullBleed_PostCard = 0;
}

BOOL is_model_paper(LONG nValue)
{
    // Without a device model no paper counts as standard, so the later size tests decide alone.
    if (!pUiDeviceModel)
        return FALSE;
    for (const OptionItem* it = pUiDeviceModel->pPaperSize; it && it->cb && it->key[0]; it = NextOptionItem(it))
        if (it->value == nValue)
            return TRUE;
    return FALSE;
}

const dmode::PaperListEntry* find_entry(const std::vector<dmode::PaperListEntry>& list, LONG nValue)
{
    for (const dmode::PaperListEntry& e : list) {
        // An entry with cb 0 ends the list even if the vector is longer. The pointer returned
        // points into the vector and lasts only as long as its storage.
        if (!e.cb)
            break;
        if (e.nValue == nValue)
            return &e;
    }
    return nullptr;
}

// Counts up to the same end mark as find_entry, because GetPostcardOutSize goes by the count and
// does not look at cb.
int list_count(const std::vector<dmode::PaperListEntry>& list)
{
    int n = 0;
    for (const dmode::PaperListEntry& e : list) {
        if (!e.cb)
            break;
        ++n;
    }
    return n;
}

BOOL in_range(LONG v, LONG lo, LONG hi) { return v >= lo && v <= hi; }

}  // namespace

BOOL IsPostcardUnitInUsbList(const void* pList)
{
    if (!pList)
        return FALSE;
    const BYTE* pHead = static_cast<const BYTE*>(pList);
    const BYTE* pRows;
    ULONGLONG cRows;
    // The list head is a pointer to the rows followed by a 64-bit row count at offset 8. A null
    // row pointer is answered before the count is used.
    std::memcpy(&pRows, pHead, sizeof pRows);
    std::memcpy(&cRows, pHead + 8, sizeof cRows);
    if (!pRows)
        return FALSE;
    BOOL bSeen = FALSE, bEnabled = FALSE;
    for (ULONGLONG i = 0; i < cRows; ++i) {
        const char* key = reinterpret_cast<const char*>(pRows + i * 2 * kUsbField);
        const char* value = key + kUsbField;
        for (const UsbRow& r : kUnitRows)
            if (field_is(key, r.key) && field_is(value, r.value)) {
                bSeen = TRUE;
                // The last matching row decides: ENABLE followed by DISABLE gives FALSE. Rows with
                // other keys or values change nothing.
                bEnabled = std::strcmp(r.value, "ENABLE") == 0;
            }
    }
    return bSeen && bEnabled;
}

void GetPostcardOutSize(const OEMDEV* pBlk, const dmode::PaperListEntry* pList, int nCount, LONG nOutPaper,
                        LONG* pWidth, LONG* pLength)
{
    LONG w = 0, l = 0;
    if (pBlk && nOutPaper == kPaperProfile) {
        // Rounds the profile's size, held in units a hundred times finer, to 0.1 mm: 100049
        // becomes 1000 and 100050 becomes 1001. The 64-bit sum cannot overflow when 50 is added.
        w = LONG((LONGLONG(pBlk->InTrayPPFValue.szPPFPaperSize.cx) + 50) / 100);
        l = LONG((LONGLONG(pBlk->InTrayPPFValue.szPPFPaperSize.cy) + 50) / 100);
    } else if (pBlk && nOutPaper == kUserPaper) {
        w = pBlk->sizOutUserDefPaperMM.cx;
        l = pBlk->sizOutUserDefPaperMM.cy;
    } else {
        for (int i = 0; pList && i < nCount; ++i)
            if (pList[i].nValue == nOutPaper) {
                w = pList[i].nWidth;
                l = pList[i].nLength;
                break;
            }
    }
    if (pWidth) *pWidth = w;
    if (pLength) *pLength = l;
}

// Tests run from the paper kinds to the sizes, and the first that fails sets the message. Sizes
// are compared in 0.1 mm.
void CheckPostcardUnitPaper(PageContext ctx, SheetWorkArea* w)
{
    OEMDEV* d = ctx ? GetSheetDocDMode(ctx) : nullptr;
    if (!w || !d)
        return;
    // Without the unit only the option is cleared; the message stays as QueryPostcardUnit left it.
    if (!w->bPostcardUnit) {
        d->bFullBleed_PostCard = 0;
        return;
    }
    // Static, so the references below stay valid when the sheet has no paper lists bound.
    static const std::vector<dmode::PaperListEntry> kNone;
    const auto* pLists = w->bPaperListsBound ? static_cast<const dmode::SheetPaperLists*>(w->pPaperLists) : nullptr;
    const std::vector<dmode::PaperListEntry>& in = pLists ? pLists->in : kNone;
    const std::vector<dmode::PaperListEntry>& out = pLists ? pLists->out : kNone;
    const SHORT nOut = d->nOutPaperSize, nPaper = d->nPaperSize;

    // The custom paper is exempt here because its size comes from the user's fields and is judged
    // by the range tests further down.
    if (nOut != kUserPaper && is_model_paper(nOut))
        return refuse(w, d, POSTCARD_STANDARD_PAPER);
    // When the output follows the document, the document's own paper is held to the same rule.
    if (nOut == kDocumentSize && nPaper != kUserPaper && is_model_paper(nPaper))
        return refuse(w, d, POSTCARD_STANDARD_PAPER);
    if (nOut == kPaperProfile) {
        WCHAR szNoSet[64] = {};
        paperdlg::StaticOptionText("PaperProFileNoSet", "PaperProfileNoSet", szNoSet, 64);
        WCHAR szName[65] = {};
        std::memcpy(szName, d->InTrayPPFValue.szPPFName, sizeof d->InTrayPPFValue.szPPFName);
        const LONG pw = LONG((LONGLONG(d->InTrayPPFValue.szPPFPaperSize.cx) + 50) / 100);
        const LONG pl = LONG((LONGLONG(d->InTrayPPFValue.szPPFPaperSize.cy) + 50) / 100);
        BOOL bListed = FALSE;
        for (const dmode::PaperListEntry& e : out) {
            if (!e.cb)
                break;
            if (e.nWidth == pw && e.nLength == pl)
                bListed = TRUE;
        }
        // A profile is refused when its name is the "not set" text, when its paper is not the
        // custom one, or when its rounded size equals that of a listed output paper.
        if (lstrcmpW(szName, szNoSet) == 0 || d->InTrayPPFValue.nPPFPaper != kUserPaper || bListed)
            return refuse(w, d, POSTCARD_BAD_PROFILE);
    }
    LONG dw = 0, dl = 0;
    if (nPaper == kUserPaper) {
        dw = d->sizInUserDefPaperMM.cx;
        dl = d->sizInUserDefPaperMM.cy;
    } else if (const dmode::PaperListEntry* e = find_entry(in, nPaper)) {
        dw = e->nWidth;
        dl = e->nLength;
    } else {
        // A paper that is neither custom nor in the input list has no known size to test.
        return refuse(w, d, POSTCARD_DOC_SIZE);
    }
    // The document must measure 100.0 to 117.0 mm by 148.0 to 164.0 mm, limits included.
    if (!in_range(dw, 1000, 1170) || !in_range(dl, 1480, 1640))
        return refuse(w, d, POSTCARD_DOC_SIZE);
    LONG ow = 0, ol = 0;
    GetPostcardOutSize(d, out.empty() ? nullptr : out.data(), list_count(out), nOut, &ow, &ol);
    // Output that follows the document has the document's size, so it could never be the smaller
    // one that the last test requires.
    if (nOut == kDocumentSize)
        return refuse(w, d, POSTCARD_PROPORTIONS);
    // The output must measure 100.0 to 107.0 mm by 148.0 to 154.0 mm. An unlisted paper comes back
    // as 0 x 0 and fails here.
    if (!in_range(ow, 1000, 1070) || !in_range(ol, 1480, 1540))
        return refuse(w, d, POSTCARD_OUT_SIZE);
    // The document has to exceed the output on both sides. 1060 x 1540 on 1000 x 1480 passes,
    // while 1000 x 1540 on the same output is refused.
    if (!(dw > ow && dl > ol))
        return refuse(w, d, POSTCARD_PROPORTIONS);
    w->roles.nPostCardState = 1;
    w->roles.nPostCardMessage = POSTCARD_OK;
}

// Resolves the device address, asks over USB or SNMP for the unit, and hands over to
// CheckPostcardUnitPaper once the unit is found.
void QueryPostcardUnit(HWND, PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    OEMDEV* d = ctx ? GetSheetDocDMode(ctx) : nullptr;
    if (!w || !d)
        return;
    const HANDLE hPrinter = GetSheetPrinter(ctx);
    BOOL bUsb = FALSE;
    char szAddress[DEV_ADDRESS_CB] = {};
    const DWORD rc = ResolveDeviceAddress(TRUE, hPrinter, nullptr, GetSheetDevOption(ctx), &bUsb, szAddress);
    // The queue's own state does not matter here: a USB printer that is paused still tells.
    const BOOL bUsbState = rc >= ADDR_USB_NO_BIDI && rc <= ADDR_USB_BUSY;
    if (rc != ADDR_OK && !bUsbState)
        return refuse(w, d, POSTCARD_UNREACHABLE);
    if (bUsbState)
        bUsb = TRUE;
    // Kept for the rest of the sheet; stop icon 2222, for example, tests whether this address is
    // empty.
    std::memcpy(w->szDeviceAddress, szAddress, sizeof w->szDeviceAddress);
    w->bOnUsb = bUsb;
    const HMODULE hD = DDProcModule();
    const auto proc = [&](const char* name) { return hD ? GetProcAddress(hD, name) : nullptr; };

    if (bUsb) {
        auto get = reinterpret_cast<PFN_DDProc_GetPrinterStatus_USB>(proc("DDProc_GetPrinterStatus_USB"));
        auto del = reinterpret_cast<PFN_DDProc_DeletePrinterStatus_USB>(proc("DDProc_DeletePrinterStatus_USB"));
        // Hands back the list of an earlier query before its pointer is overwritten.
        if (w->pUsbStatusList && del)
            del(w->pUsbStatusList);
        w->pUsbStatusList = get ? get(hPrinter) : nullptr;
        // A null list, as when the export is not found, counts as a printer without the unit.
        if (!IsPostcardUnitInUsbList(w->pUsbStatusList)) {
            w->bPostcardUnit = 0;
            return refuse(w, d, POSTCARD_NO_UNIT);
        }
    } else {
        char szCommunity[SNMP_COMMUNITY_CB] = {};
        GetSnmpReadCommunity(hPrinter, szCommunity, sizeof szCommunity);
        auto mib = reinterpret_cast<PFN_DDProc_GetPrinterInfo_MIB2>(proc("DDProc_GetPrinterInfo_MIB2"));
        using PFN_Postcard = BOOL (*)(const char*, const char*);
        auto unit = reinterpret_cast<PFN_Postcard>(proc("DDProc_FBPostCardStatus"));
        int bDone = 0;
        // A printer that does not answer this first request is reported as unreachable. One that
        // answers but does not confirm the unit gets the no-unit message below.
        if (!mib || !mib(kMibAllGroups, FALSE, szAddress, &bDone, 0, nullptr, 0, nullptr, szCommunity, nullptr)) {
            w->bPostcardUnit = 0;
            return refuse(w, d, POSTCARD_UNREACHABLE);
        }
        if (!bDone || !unit || !unit(szAddress, szCommunity)) {
            w->bPostcardUnit = 0;
            return refuse(w, d, POSTCARD_NO_UNIT);
        }
    }
    // Must be set before the paper check, which otherwise clears the option and returns at once.
    w->bPostcardUnit = 1;
    w->roles.nPostCardState = 1;
    w->roles.nPostCardMessage = POSTCARD_OK;
    CheckPostcardUnitPaper(ctx, w);
}
