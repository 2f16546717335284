// Tab tips: captions and tip texts read once at attach; the tool-tip window made by a sheet's first page.
#include <cstring>

#include "dproc/services/windows/tab_tips.h"

#include "common/entry_walk.h"

// Each row ties a tab to its tip: section and key give the caption, which AddTabTips later
// compares with the text on the tab, and the tip section gives the description. Loops stop at the
// row with the empty caption section, so new rows go before it and the array size grows here and
// in the header.
TabTipRow g_TabTipRows[10] = {
    {"Property_MT1", "Prop_MyTab1", {}, "Tab_Prop_MyTab", {}},
    {"Property_1", "Prop_Basic", {}, "Tab_Prop_Basic", {}},
    {"Property_2", "Prop_Layout", {}, "Tab_Prop_Layout", {}},
    {"Property_12", "Prop_Finisher", {}, "Tab_Prop_FinishingPage", {}},
    {"Property_3", "Prop_CoverPage", {}, "Tab_Prop_CoverPage", {}},
    {"Property_4", "Prop_WatermarksForms", {}, "Tab_Prop_WatermarksForms", {}},
    {"Property_6", "Prop_Quality", {}, "Tab_Prop_Quality", {}},
    {"Property_Other", "Prop_Other", {}, "Tab_Prop_Other", {}},
    {"Property_13", "Prop_Initialize", {}, "Tab_Prop_Initialize", {}},
    {"", "", {}, "", {}},
};

namespace {

// Adds as much of pszText as fits and cuts the rest without notice. The tip must already be
// terminated, as its present length is where writing starts.
void append(LPWSTR pszTip, LPCWSTR pszText)
{
    int n = lstrlenW(pszTip);
    for (; *pszText && n < TAB_TIP_CCH - 1; ++pszText)
        pszTip[n++] = *pszText;
    pszTip[n] = 0;
}

}  // namespace

void LoadTabTipTexts(WrxFile* pFile)
{
    for (TabTipRow* r = g_TabTipRows; r->szCaptionSection[0]; ++r) {
        WalkSectionEntries(pFile, r->szCaptionSection, [&](const char* key, DWORD textW) {
            if (lstrcmpiA(key, r->szCaptionKey) != 0)
                return true;
            // Has the same size as szCaption, so the whole buffer can be copied. It is copied only
            // after a successful read; otherwise the row keeps its caption.
            WCHAR text[TAB_TIP_CAPTION_CCH] = {};
            if (ReadWrxStringW(pFile, textW, text, TAB_TIP_CAPTION_CCH))
                std::memcpy(r->szCaption, text, sizeof text);
            return false;
        });
    }
    for (TabTipRow* r = g_TabTipRows; r->szCaptionSection[0]; ++r) {
        if (!FindWrxSection(pFile, r->szTipSection))
            continue;
        // Emptied before the entries are joined, so loading again does not append to the old tip.
        // A row whose section is missing keeps its tip.
        r->szTip[0] = 0;
        WalkSectionEntries(pFile, r->szTipSection, [&](const char*, DWORD textW) {
            WCHAR text[256] = {};
            if (!ReadWrxStringW(pFile, textW, text, 256))
                return true;
            // Each backslash-n pair of the description is a line break of the tip.
            WCHAR lines[512] = {};
            int n = 0;
            for (const WCHAR* p = text; *p; ++p) {
                // Two characters are replaced by two, so lines never outgrows the at most 255
                // characters of text.
                if (p[0] == u'\\' && p[1] == u'n') {
                    lines[n++] = u'\r';
                    lines[n++] = u'\n';
                    ++p;
                } else {
                    lines[n++] = *p;
                }
            }
            // An empty entry is passed over before the separator is added, so it leaves no blank
            // line. Entries "A", "" and "B" give "A", a line break and "B".
            if (!lines[0])
                return true;
            if (r->szTip[0])
                append(r->szTip, u"\r\n");
            append(r->szTip, lines);
            return true;
        });
    }
}

void AddTabTips(HWND hTab)
{
    // The tool-tip window is fetched from the tab control, so TCM_SETTOOLTIPS must come before
    // this function.
    HWND hTip = reinterpret_cast<HWND>(SendMessageW(hTab, TCM_GETTOOLTIPS, 0, 0));
    const int n = int(SendMessageW(hTab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        RECT rc{};
        WCHAR text[257] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 256;
        if (!SendMessageW(hTab, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&rc)) ||
            !SendMessageW(hTab, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item)))
            continue;
        // The first row with exactly the tab's text supplies the tip; a tab that matches no row
        // gets none.
        for (TabTipRow* r = g_TabTipRows; r->szCaptionSection[0]; ++r) {
            if (lstrcmpW(r->szCaption, text) != 0)
                continue;
            TOOLINFOW ti{};
            ti.cbSize = sizeof ti;
            ti.hwnd = hTab;
            ti.uId = UINT_PTR(i);
            // The rectangle is in the tab control's client coordinates and is taken once, so it
            // does not follow tabs that move or are added later.
            ti.rect = rc;
            ti.lpszText = r->szTip;
            SendMessageW(hTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
            break;
        }
    }
}

void SetPropertyTabTooltips(HWND hPage)
{
    HWND hSheet = GetParent(hPage);
    HWND hTab = hSheet ? reinterpret_cast<HWND>(SendMessageW(hSheet, PSM_GETTABCONTROL, 0, 0)) : nullptr;
    if (!hTab)
        return;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    // Every page of the sheet calls this function. A tool-tip window already set on the tab
    // control means that an earlier page did the work.
    if (SendMessageW(hTab, TCM_GETTOOLTIPS, 0, 0))
        return;
    // The sheet owns the window, so Windows destroys the tip together with the sheet.
    HWND hTip = CreateWindowExW(0, u"tooltips_class32", nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hSheet, nullptr, nullptr, nullptr);
    if (!hTip)
        return;
    SendMessageW(hTip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    // In milliseconds: the tip stays for up to 30 seconds, while the initial delay of 0 above
    // brings it up at once.
    SendMessageW(hTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
    // Without a maximum width a tool tip stays on one line, and the line breaks made by
    // LoadTabTipTexts would have no effect.
    SendMessageW(hTip, TTM_SETMAXTIPWIDTH, 0, 1024);
    SendMessageW(hTab, TCM_SETTOOLTIPS, reinterpret_cast<WPARAM>(hTip), 0);
    AddTabTips(hTab);
}
