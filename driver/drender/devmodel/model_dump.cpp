// The renderer's model as text for people: switches, ranges and lists, one item a line.
#include "drender/devmodel/model_dump.h"

#include <cstdarg>
#include <cstdio>

#include "common/feature_switches.h"
#include "common/feature_trays.h"

namespace devmodel {
namespace {

// Converts UTF-16 up to the first NUL or cch units, whichever comes first, so an array filled to
// its last element without a NUL is not overrun.
std::string Utf8(const WCHAR* w, size_t cch) {
    std::string s;
    for (size_t i = 0; i < cch && w[i]; ++i) {
        unsigned c = w[i];
        // A high surrogate joins with the low one after it, and ++i consumes that second unit.
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80. Testing i +
        // 1 against cch first keeps w[i + 1] inside the array.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < cch && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (w[++i] - 0xDC00);
        // The lead byte carries the length and the top bits, each following byte six more bits:
        // 0xE9 becomes C3 A9.
        if (c < 0x80) s += char(c);
        else if (c < 0x800) { s += char(0xC0 | (c >> 6)); s += char(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) { s += char(0xE0 | (c >> 12)); s += char(0x80 | ((c >> 6) & 0x3F)); s += char(0x80 | (c & 0x3F)); }
        else { s += char(0xF0 | (c >> 18)); s += char(0x80 | ((c >> 12) & 0x3F)); s += char(0x80 | ((c >> 6) & 0x3F)); s += char(0x80 | (c & 0x3F)); }
    }
    return s;
}

// Adds formatted lines to a string it does not own; the string has to outlive it.
class Out {
public:
    explicit Out(std::string* s) : s_(s) {}
    // The object itself counts as argument 1 for the attribute, so fmt is 2 and the values start
    // at 3.
    void Line(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        // A longer line is cut to 1023 characters; the newline is added separately, so a cut line
        // still ends with one.
        char buf[1024];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        *s_ += buf;
        *s_ += '\n';
    }
private:
    std::string* s_;
};

// Row needs szKey and nValue; szName and szExtra are printed for the row types that have them. A
// null list is reported as "none", which keeps it apart from a list that exists but has no rows,
// shown as 0.
template <typename Row>
void List(Out& o, const char* name, const Row* rows) {
    if (!rows) {
        o.Line("list %s: none", name);
        return;
    }
    // The count stands ahead of the rows in the output, so the rows are walked twice. Returning
    // true from the callback asks for the next row.
    int n = 0;
    ForEachRow(rows, [&](const Row&) { ++n; return true; });
    o.Line("list %s: %d", name, n);
    ForEachRow(rows, [&](const Row& r) {
        std::string line = "  " + std::string(r.szKey) + " = " + std::to_string(r.nValue);
        // Decided at compile time, so row types without a szName still build. The field has to be
        // an array, since sizeof gives its capacity.
        if constexpr (requires { r.szName; }) {
            const std::string text = Utf8(r.szName, sizeof r.szName / sizeof(WCHAR));
            if (!text.empty()) line += " \"" + text + "\"";
        }
        if constexpr (requires { r.szExtra; }) {
            if (r.szExtra[0]) line += " extra=\"" + std::string(r.szExtra) + "\"";
        }
        // The text goes through "%s" because a percent sign in a name would otherwise be taken as
        // a format.
        o.Line("%s", line.c_str());
        return true;
    });
}

// Takes the maximum before the minimum but prints the minimum first. Both are LONG, so swapped
// arguments would compile unnoticed.
void Range(Out& o, const char* name, LONG max, LONG min) { o.Line("range %s: %d..%d", name, int(min), int(max)); }

}  // namespace

// Builds the whole text in one string and changes neither argument. A null model gives the single
// line "no model"; null options leave out just the option section at the end.
std::string DumpDeviceModel(const UiDeviceModel* m, const DeviceOptionTable* options) {
    std::string text;
    Out o(&text);
    if (!m) {
        o.Line("no model");
        return text;
    }
    size_t count;
    const SwitchField* fields = SwitchFields(&count);
    for (size_t i = 0; i < count; ++i) {
        LONG v;
        // Each table entry gives a key and a byte offset into the model. Copying the four bytes
        // avoids reading a LONG through a pointer that may be misaligned in the packed record.
        std::memcpy(&v, reinterpret_cast<const BYTE*>(m) + fields[i].offset, 4);
        o.Line("switch %s = %d", fields[i].key, int(v));
    }
    o.Line("switch FixUserNamePasswordTargetAuth = %u", unsigned(m->FixUserNamePasswordTargetAuth));
    o.Line("mytab open=%u user=%u client=%u edit=%u user=%u client=%u initial=%u,%u,%u", m->MyTab_Open,
           m->MyTab_Open_User, m->MyTab_Open_Client, m->MyTab_Edit, m->MyTab_Edit_User, m->MyTab_Edit_Client,
           m->MyTab_OpenInitial, m->MyTab_Open_UserInitial, m->MyTab_Open_ClientInitial);
    o.Line("two-colour %d", int(m->bTwoColor));

    Range(o, "Copies", m->Copies.nMax, m->Copies.nMin);
    Range(o, "FCover_InsertPage", m->FCoverInsertPage.nMax, m->FCoverInsertPage.nMin);
    Range(o, "BCover_InsertPage", m->BCoverInsertPage.nMax, m->BCoverInsertPage.nMin);
    Range(o, "UserPaper_Width", m->UserPaperWidth.nMax, m->UserPaperWidth.nMin);
    Range(o, "UserPaper_Length", m->UserPaperLength.nMax, m->UserPaperLength.nMin);
    Range(o, "PB_UserPaper_Width", m->PBUserPaperWidth.nMax, m->PBUserPaperWidth.nMin);
    Range(o, "PB_UserPaper_Length", m->PBUserPaperLength.nMax, m->PBUserPaperLength.nMin);
    Range(o, "UserLongLengthPaper_Width", m->LongPaperWidth.nMax, m->LongPaperWidth.nMin);
    Range(o, "UserLongLengthPaper_Length", m->LongPaperLength.nMax, m->LongPaperLength.nMin);
    Range(o, "UserLargePaper_Width", m->LargePaperWidth.nMax, m->LargePaperWidth.nMin);
    Range(o, "UserLargePaper_Length", m->LargePaperLength.nMax, m->LargePaperLength.nMin);
    Range(o, "NME_StartNumber", m->NMEStartNumber.nMax, m->NMEStartNumber.nMin);
    // These fields share the type Range32, so one loop prints them through pointers. A new range
    // of that type needs just a row here.
    const struct { const char* name; const Range32* r; } ranges[] = {
        {"Dnst_Density", &m->DnstDensity}, {"ColAdj_Brightness", &m->ColAdjBrightness},
        {"ColAdj_Contrast", &m->ColAdjContrast}, {"Zoom", &m->Zoom},
        {"DPE_PageNumStartPage", &m->DPEPageNumStartPage}, {"DPE_PageNumStartNum", &m->DPEPageNumStartNum},
        {"CM_CornerLength", &m->CMCornerLength}, {"CM_OffsetX", &m->CMOffsetX}, {"CM_OffsetY", &m->CMOffsetY},
        {"CPE_StartNumber", &m->CPEStartNumber}, {"PIFInsertPage", &m->PIFInsertPage},
        {"PIBInsertPage", &m->PIBInsertPage}, {"PerPageNumber", &m->PerPageNumber},
        {"PerPageListPIInsert", &m->PerPageListPIInsert}, {"PerPageListCaptionSize", &m->PerPageListCaptionSize},
        {"PPSRepeatIntervalNum", &m->PPSRepeatIntervalNum},
    };
    for (const auto& r : ranges) Range(o, r.name, r.r->nMax, r.r->nMin);

    o.Line("devinfo PrintRatePPM=%d PrintRate=%d PrintRateUnit=%u PrintableWidth=%d Staple=%d ColorDevice=%d",
           int(m->PrintRatePPM), int(m->PrintRate), m->PrintRateUnit, int(m->PrintableWidth), int(m->DevInfoStaple),
           int(m->ColorDevice));
    o.Line("devinfo PDLType=%d.%d MachineEncryption=%u dmColor=%u FigureMFP=%d Country=%d Chapter=%d",
           m->PDLType[0], m->PDLType[1], m->MachineEncryption, m->dmColor, int(m->bPaperSizeFigureMFP),
           int(m->nCountry), int(m->nChapter));
    if (m->pMachineInfo) {
        // The last row counted is the closing one and is not printed. Adding 1 to i, rather than
        // taking 1 from the unsigned count, makes a count of 0 print nothing.
        for (DWORD i = 0; i + 1 < m->cMachineInfo; ++i) {
            const MachineInfoRow& r = m->pMachineInfo[i];
            o.Line("machine %s", r.szName);
            // Entries are counted the same way, closing entry included. A row without entries
            // still shows its machine line.
            for (DWORD k = 0; r.pEntries && k + 1 < r.cEntries; ++k)
                o.Line("  %s = %s", r.pEntries[k].szKey, r.pEntries[k].szText);
        }
    }
    o.Line("custom bounds width %d..%d length %d..%d margins %d,%d,%d,%d", int(m->nCustomMinWidth),
           int(m->nCustomMaxWidth), int(m->nCustomMinLength), int(m->nCustomMaxLength), int(m->nCustomMargin[0]),
           int(m->nCustomMargin[1]), int(m->nCustomMargin[2]), int(m->nCustomMargin[3]));
    // Each temporary string from Utf8 lives until the end of the Line call, so passing its c_str()
    // is valid.
    ForEachRow(m->pPaperSize, [&](const PaperEntry& p) {
        o.Line("paper %s id=%d %dx%d \"%s\" short=\"%s\" comma=\"%s\" margins=%d,%d,%d,%d feed2=%d feed1=%d tray=%d",
               p.szKey, int(p.nId), int(p.nWidth), int(p.nLength), Utf8(p.szName, 48).c_str(), p.szShortName,
               p.szCommaName, int(p.nMargin[0]), int(p.nMargin[1]), int(p.nMargin[2]), int(p.nMargin[3]),
               int(p.bFeed2), int(p.bFeed1), int(p.bTraySelect));
        // The sheet line appears for rows whose sheet is marked valid; its display name is kept in
        // the paper row, not in the sheet.
        if (p.sheet.bValid)
            o.Line("  sheet %s id=%d %dx%d \"%s\"", p.sheet.szKey, int(p.sheet.nId), int(p.sheet.nWidth),
                   int(p.sheet.nLength), p.szSheetName);
        return true;
    });
    // The calls fix the order of the output, and a null list still gets its line. The label is
    // typed by hand, so it has to be kept in step with the field beside it.
    List(o, "OutPaperSize", m->pOutPaperSize);
    List(o, "MediaType", m->pMediaType);
    List(o, "InTray", m->pInTray);
    List(o, "OutputTray", m->pOutputTray);
    List(o, "MediaType_WeightUnitDev", m->pWeightUnitDev);
    List(o, "MediaType_WeightUnitDoc", m->pWeightUnitDoc);
    List(o, "MediaWeight", m->pMediaWeight);
    List(o, "MediaColor", m->pMediaColor);
    List(o, "Resolution", m->pResolution);
    // List does not print awReso and wBitDepth, so a second walk does, repeating the key to match
    // the lines up.
    ForEachRow(m->pResolution, [&](const ResolutionItem& r) {
        o.Line("  %s reso=%u,%u,%u depth=%u", r.szKey, r.awReso[0], r.awReso[1], r.awReso[2], r.wBitDepth);
        return true;
    });
    List(o, "StapleWidth", m->pStapleWidth);
    List(o, "PerPageListStapleWidth", m->pPerPageListStapleWidth);
    List(o, "Combination", m->pCombination);
    List(o, "Folding", m->pFolding);
    List(o, "HolePunch", m->pHolePunch);
    List(o, "OutputOrder", m->pOutputOrder);
    List(o, "PerPageListPrintType", m->pPerPageListPrintType);
    List(o, "PerPageListOutPaperSize", m->pPerPageListOutPaperSize);
    List(o, "MediaPrePunched", m->pMediaPrePunched);
    List(o, "Staple", m->pStaple);
    List(o, "PerPageListStaple", m->pPerPageListStaple);
    List(o, "PBCoverSize", m->pPBCoverSize);
    List(o, "OutputMethod", m->pOutputMethod);
    List(o, "JobRetention", m->pJobRetention);
    List(o, "OvlForm_Location", m->pOvlFormLocation);
    List(o, "Prof_Location", m->pProfLocation);
    List(o, "FCoverTray", m->pFCoverTray);
    List(o, "BCoverTray", m->pBCoverTray);
    List(o, "SeparatePageTray", m->pSeparatePageTray);
    List(o, "OHPIntTray", m->pOHPIntTray);
    List(o, "PIFrontCover", m->pPIFrontCover);
    List(o, "PIBackCover", m->pPIBackCover);
    List(o, "PerPageListPaperSrc", m->pPerPageListPaperSrc);
    List(o, "BannerPageTray", m->pBannerPageTray);
    List(o, "TabPaperPaperSize", m->pTabPaperPaperSize);
    // A second walk again, for the two fields that List leaves out.
    ForEachRow(m->pTabPaperPaperSize, [&](const TabPaperItem& r) {
        o.Line("  %s paper=%s short-edge=%d", r.szKey, r.szPaperKey, int(r.bShortEdge));
        return true;
    });
    List(o, "Collate", m->pCollate);
    List(o, "OHP_Interleave", m->pOHPInterleave);
    List(o, "PaperArrangement", m->pPaperArrangement);
    List(o, "MediaTypeList_Tray", m->pMediaTypeListTray);
    List(o, "NME_Density", m->pNMEDensity);
    List(o, "Smoothing_op", m->pSmoothingOp);
    List(o, "Thinning_op", m->pThinningOp);
    List(o, "BindingEdge_MFP", m->pBindingEdgeMFP);
    List(o, "DoubleSides", m->pDoubleSides);
    List(o, "SelectColor", m->pSelectColor);
    List(o, "ThinningArea", m->pThinningArea);
    List(o, "PBCoverTray", m->pPBCoverTray);
    List(o, "FeedDirection", m->pFeedDirection);
    List(o, "PerPageListFeedDirection", m->pPerPageListFeedDirection);
    List(o, "OutlineArea", m->pOutlineArea);
    List(o, "PrintPosition", m->pPrintPosition);
    List(o, "PerPageListGlossyMode", m->pPerPageListGlossyMode);
    List(o, "FCover", m->pFCover);
    List(o, "BCover", m->pBCover);
    List(o, "HDDSave", m->pHDDSave);
    List(o, "RGBConversion", m->pRGBConversion);
    List(o, "RGBRender_Image", m->pRGBRenderImage);
    List(o, "RGBRender_Graph", m->pRGBRenderGraph);
    List(o, "RGBRender_Text", m->pRGBRenderText);
    List(o, "ColAdj_ScrImage", m->pColAdjScrImage);
    List(o, "ColAdj_ScrTextGraph", m->pColAdjScrTextGraph);
    List(o, "MonoScrImg", m->pMonoScrImg);
    List(o, "MonoScrTxt", m->pMonoScrTxt);
    List(o, "UseICCU", m->pUseICCU);
    List(o, "MonoToneCrvImg", m->pMonoToneCrvImg);
    List(o, "MonoToneCrvTxt", m->pMonoToneCrvTxt);
    List(o, "MonoKeepTxtDensity", m->pMonoKeepTxtDensity);
    List(o, "ZoomAuto", m->pZoomAuto);
    List(o, "ColAdj_ColConf", m->pColAdjColConf);
    List(o, "ImageShiftPOD_PageSet", m->pImageShiftPODPageSet);
    List(o, "TabIndexInfo", m->pTabIndexInfo);
    List(o, "CM_CornerType", m->pCMCornerType);
    List(o, "CM_WithImposition", m->pCMWithImposition);

    // The trays come from InTrayTable(), not from m. A row with an empty key ends the table; a row
    // without text is left out.
    for (const InTrayRow* t = InTrayTable(); t->szTrayKey[0]; ++t)
        if (t->szTrayText[0]) o.Line("tray %s source=%u no=%u text=\"%s\"", t->szTrayKey, t->wSourceId, t->wTrayNo, t->szTrayText);

    if (options && options->pRows) {
        o.Line("device options: %u", unsigned(options->cOptions));
        for (const DeviceOptionDef* r = options->pRows; r->szKey[0]; ++r) {
            // The cast turns a negative index into a large number, so one comparison covers both
            // ends: -1 becomes 0xFFFFFFFF, and -1 is shown as the default instead of reading
            // outside anDefault.
            const LONG def = DWORD(r->nIndex) < kMaxDeviceOptions ? options->anDefault[r->nIndex] : -1;
            o.Line("option %s #%d \"%s\" default=%d", r->szKey, int(r->nIndex), Utf8(r->szName, 48).c_str(), int(def));
            ForEachRow(r->pValues, [&](const OptionItemA& v) {
                o.Line("  %s = %d \"%s\"", v.szKey, int(v.nValue), Utf8(v.szName, 48).c_str());
                return true;
            });
        }
    }
    return text;
}

}  // namespace devmodel
