// Small page services.
#include <cstring>
#include <vector>

#include "common/user_keys.h"
#include "dproc/services/windows/activation.h"
#include "dproc/model/options/option_names.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/services/sheet/page_services.h"
#include "plat/gdi_draw.h"

// These helpers share no state of their own and mostly answer yes or no for the sheet's pages. The
// stamp checks all end in the per-character width test below, which gives up at the first
// character that fails. The sheet's administrator test goes from context to printer handle to
// printer name, then tries a fresh open by that name. The state image list is cut from two bitmap
// strips, and watermark entries are matched by key before title.
BOOL CheckTextGlyphWidths(HDC hdc, LPCWSTR pszText)
{
    if (!pszText)
        return FALSE;
    for (; *pszText; ++pszText) {
        ABC abc;
        if (!GetCharABCWidthsW(hdc, *pszText, *pszText, &abc))
            return FALSE;
    }
    return TRUE;
}

BOOL CheckTextAtCentre(HDC hdc, int, int, const TEXTMETRICW*, int, BOOL, LPCWSTR pszText, int)
{
    return CheckTextGlyphWidths(hdc, pszText);
}

BOOL CheckTiledStampText(HDC hdc, int, int, const TEXTMETRICW*, int, BOOL, LPCWSTR pszText, int, int, int, int, int,
                         int, int, int)
{
    // Every cell draws the same text with the same font: the first cell's answer is every cell's.
    return CheckTextGlyphWidths(hdc, pszText);
}

PLAT_EXPORT BOOL GetCompanyName(LPWSTR pszOut, DWORD cchOut)
{
    if (!pszOut || cchOut == 0)
        return FALSE;
    // The whole buffer is zeroed first, so nothing of the caller's old content remains behind a
    // short name.
    std::memset(pszOut, 0, size_t(cchOut) * sizeof(WCHAR));
    // lstrcpynW takes an int count, so a larger cchOut is capped at 0x7FFFFFFF instead of turning
    // negative. The copy is cut to fit and stays terminated.
    lstrcpynW(pszOut, g_DescriptionSettings.szVendorName, int(cchOut > 0x7FFFFFFF ? 0x7FFFFFFF : cchOut));
    return TRUE;
}

LPCWSTR GetDriverName(HANDLE hPrinter)
{
    static WCHAR s_szName[260];
    s_szName[0] = 0;
    DWORD cb = 0;
    // This sizing call is expected to fail and only fills cb; if cb stays 0, the result is the
    // empty string.
    GetPrinterDriverW(hPrinter, nullptr, 1, nullptr, 0, &cb);
    if (cb == 0)
        return s_szName;
    auto* buf = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cb));
    if (buf && GetPrinterDriverW(hPrinter, nullptr, 1, buf, cb, &cb)) {
        const auto* di = reinterpret_cast<const DRIVER_INFO_1W*>(buf);
        // pName points into buf, so the text must be copied out before the buffer is freed. Names
        // over 259 characters are cut.
        if (di->pName)
            lstrcpynW(s_szName, di->pName, 260);
    }
    if (buf)
        HeapFree(GetProcessHeap(), 0, buf);
    return s_szName;
}

BOOL HasPrinterAdminAccess(LPCWSTR pszPrinter)
{
    // The open itself is the test: the spooler refuses the handle when the user lacks the
    // requested access. The handle serves no other purpose and is closed at once.
    PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    HANDLE h = nullptr;
    if (!OpenPrinterW(pszPrinter, &h, &d))
        return FALSE;
    ClosePrinter(h);
    return TRUE;
}

BOOL HasSheetAdminAccess(PageContext ctx)
{
    // The sheet's own handle says nothing about administrator rights, so it only supplies the name
    // for a new open. A null context, a bad handle or an empty name answers FALSE.
    const HANDLE h = ctx ? GetSheetPrinter(ctx) : nullptr;
    WCHAR printer[kUserKeyNameCch] = {};
    if (!h || h == INVALID_HANDLE_VALUE || !GetPrinterNameByHandle(h, printer, kUserKeyNameCch) || !printer[0])
        return FALSE;
    return HasPrinterAdminAccess(printer);
}

namespace {

#define STATE_IMAGES      10034
#define STATE_MASKS       10035
#define STATE_PICTURES    3
#define STATE_PICTURE_CX  15

// Picture i of a vertical strip of STATE_PICTURES, as a bitmap of its own.
HBITMAP strip_picture(const BITMAP& bm, const std::vector<BYTE>& bits, int i)
{
    const int cy = bm.bmHeight / STATE_PICTURES;
    const size_t cbRow = size_t(bm.bmWidthBytes) * bm.bmPlanes;
    // Rows are stored one after another, so picture i starts i picture heights down. With 2 bytes
    // per row, one plane and a 45-row strip, cy is 15 and picture 2 starts at byte 60.
    return CreateBitmap(bm.bmWidth, cy, bm.bmPlanes, bm.bmBitsPixel, bits.data() + cbRow * size_t(cy) * size_t(i));
}

bool strip_bits(HBITMAP h, BITMAP* pbm, std::vector<BYTE>* pBits)
{
    // At least STATE_PICTURES rows are needed, or the height of one picture would come out as 0.
    if (!h || GetObjectW(h, sizeof *pbm, pbm) != int(sizeof *pbm) || pbm->bmHeight < STATE_PICTURES)
        return false;
    pBits->assign(size_t(pbm->bmWidthBytes) * pbm->bmPlanes * size_t(pbm->bmHeight), 0);
    return GetBitmapBits(h, LONG(pBits->size()), pBits->data()) == LONG(pBits->size());
}

}  // namespace

HIMAGELIST CreateStateImageList()
{
    HIMAGELIST hList;
    {
        ModuleActivation activation;
        hList = ImageList_Create(STATE_PICTURE_CX, STATE_PICTURE_CX, ILC_MASK, STATE_PICTURES, 0);
    }
    if (!hList)
        return nullptr;
    HBITMAP hImages = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(STATE_IMAGES));
    HBITMAP hMasks = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(STATE_MASKS));
    BITMAP bmImage{}, bmMask{};
    std::vector<BYTE> image, mask;
    if (strip_bits(hImages, &bmImage, &image) && strip_bits(hMasks, &bmMask, &mask)) {
        for (int i = 0; i < STATE_PICTURES; ++i) {
            HBITMAP hImage = strip_picture(bmImage, image, i), hMask = strip_picture(bmMask, mask, i);
            // ImageList_Add copies both bitmaps into the list, so the pieces are deleted on each
            // pass whether or not they were added.
            if (hImage && hMask)
                ImageList_Add(hList, hImage, hMask);
            if (hImage)
                DeleteObject(hImage);
            if (hMask)
                DeleteObject(hMask);
        }
    }
    if (hImages)
        DeleteObject(hImages);
    if (hMasks)
        DeleteObject(hMasks);
    return hList;
}

BOOL IsSameWMarkEntry(const WMOrder* pEntry, const WMInfo* pInfo)
{
    // Two keys decide alone, whatever the titles say; one key against none is a mismatch. Titles
    // count only when neither side has a key.
    const bool keyA = pEntry->szKey[0] != 0, keyB = pInfo->szKey[0] != 0;
    if (keyA && keyB)
        return std::strncmp(pEntry->szKey, pInfo->szKey, sizeof pInfo->szKey) == 0;
    if (keyA || keyB)
        return FALSE;
    // The extra zeroed element ends a title that fills 32 characters without a terminator.
    WCHAR a[33] = {}, b[33] = {};
    std::memcpy(a, pEntry->szName, sizeof pEntry->szName);
    std::memcpy(b, pInfo->szWmkTitle, sizeof pInfo->szWmkTitle);
    return lstrcmpW(a, b) == 0;
}

void SetWMarkOrderEntry(WMOrder* pEntry, const WMInfo* pInfo, BOOL bPublic)
{
    // The sizes are those of the entry's fields, so the source fields must be at least as long.
    pEntry->bPublic = bPublic;
    std::memcpy(pEntry->szKey, pInfo->szKey, sizeof pEntry->szKey);
    std::memcpy(pEntry->szName, pInfo->szWmkTitle, sizeof pEntry->szName);
}

BOOL IsEnterKeyAccepted(PageContext ctx)
{
    SheetWorkArea* pWork = ctx ? GetSheetWorkArea(ctx) : nullptr;
    // GetKeyState is negative while the key is down. If Enter is not down, the action came from
    // something else and is accepted.
    if (!pWork || GetKeyState(VK_RETURN) >= 0)
        return TRUE;
    const auto* pMyTab = static_cast<const MyTabContext*>(pWork->pMyTabContext);
    return pMyTab && pMyTab->bModalDialog ? FALSE : TRUE;
}
