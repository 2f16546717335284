// The sheet's TrueType face names.
#include "dproc/services/windows/sheet_font_list.h"

#include "common/sheet_state.h"
#include "plat/fonts.h"

// Each path answers 1, because 0 would end the enumeration and lose the faces still to come.
int CALLBACK AddTrueTypeFaceProc(const LOGFONTW* pFont, const TEXTMETRICW*, DWORD dwType, LPARAM lParam)
{
    auto* pList = reinterpret_cast<FontNameList*>(lParam);
    if (!pFont || !pList || !(dwType & TRUETYPE_FONTTYPE) || (dwType & DEVICE_FONTTYPE))
        return 1;
    // Vertical and symbol-prefixed faces are aliases of faces listed under their plain names.
    const WCHAR c = pFont->lfFaceName[0];
    if (c == u'@' || c == u'&' || c == u'$' || !c)
        return 1;
    AddFontName(pList, pFont->lfFaceName, pFont);
    return 1;
}

FontNameList* GetSheetFontNameList(PageContext ctx, HWND hWnd)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w)
        return nullptr;
    // A list made earlier is handed back as it is, so hWnd matters only for the first call, and a
    // font installed later stays absent until FreeSheetFontNameList has run.
    if (w->pFontNameList)
        return static_cast<FontNameList*>(w->pFontNameList);
    auto* pList = static_cast<FontNameList*>(LocalAlloc(LPTR, sizeof(FontNameList)));
    if (!pList)
        return nullptr;
    InitFontNameList(pList);
    if (const HDC hdc = GetDC(hWnd)) {
        LOGFONTW lf = {};
        // DEFAULT_CHARSET with an empty face name enumerates the faces of every character set, so
        // one face can arrive several times; AddFontName keeps the first.
        lf.lfCharSet = DEFAULT_CHARSET;
        EnumFontFamiliesExW(hdc, &lf, AddTrueTypeFaceProc,
                            reinterpret_cast<LPARAM>(pList), 0);
        ReleaseDC(hWnd, hdc);
    }
    w->pFontNameList = pList;
    return pList;
}

void FillFontNameCombo(HWND hDlg, int nCombo, const FontNameList* pList)
{
    SendDlgItemMessageW(hDlg, nCombo, CB_RESETCONTENT, 0, 0);
    for (const FontNameNode* n = pList ? pList->pHead : nullptr; n; n = n->pNext)
        SendDlgItemMessageW(hDlg, nCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n->szFaceName));
}

void FreeSheetFontNameList(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w || !w->pFontNameList)
        return;
    // The flag has the list's own block freed along with its nodes. The pointer is cleared next,
    // so that a later GetSheetFontNameList enumerates anew instead of returning freed memory.
    DestroyUiObject(w->pFontNameList, UIOBJ_DELETE_SELF);
    w->pFontNameList = nullptr;
}
