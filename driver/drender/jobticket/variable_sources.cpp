// The sources the job variables share: tray rows and records, the per-page entry and the common words.
#include "drender/jobticket/variable_sources.h"

#include "drender/devmodel/paper_queries.h"

namespace jobvars {

const devmodel::InTrayRow* TrayRow(LONG code) {
    const devmodel::InTrayRow* t = devmodel::InTrayTable();
    for (int i = 0; i < devmodel::kInTrayRows && t[i].szTrayKey[0]; ++i)
        if (LONG(t[i].wSourceId) == code) return &t[i];
    return nullptr;
}

bool FindDevTrayRecord(XlPDEV* pdev, LONG code, DevTrayRecord* rec) {
    const BYTE* base = JobDevOption(pdev) + kDevTrayRecordAt;
    for (DWORD i = 0; i < kDevTrayRecords; ++i) {
        const DevTrayRecord r{base + i * kDevTrayRecordSize};
        if (r.Code() == code) {
            *rec = r;
            return true;
        }
    }
    return false;
}

const InterSheetList* PerPageList(XlPDEV* pdev) { return pdev->jobTicket.pPerPageList; }

const ISPageListData* CurrentEntry(XlPDEV* pdev) {
    const InterSheetList* list = PerPageList(pdev);
    const SHORT i = pdev->jobTicket.iPerPageEntry;
    // The entry index is the handlers' counter; an index outside the rows reads nothing.
    if (!list || !list->pRows || i < 0 || DWORD(i) >= list->ISPageListNum) return nullptr;
    return &list->pRows[i];
}

const char* DateWord(LONG code) {
    switch (code) {
    case 1: return "DATE2";
    case 2: return "DATE3";
    case 3: return "DATE4";
    case 4: return "DATE5";
    default: return "DATE1";
    }
}

const char* TimeWord(LONG code) { return code == 1 ? "TIME1" : code == 2 ? "TIME2" : "OFF"; }

const char* PunchWord(LONG count) {
    if (count >= 4 && count <= 6) return "2";
    if (count >= 7 && count <= 9) return "3";
    if (count >= 10 && count <= 12) return "4";
    if (count >= 13 && count <= 15) return "10";
    if (count >= 16 && count <= 19) return "11";
    return "OFF";
}

// The staple word of a job staple mode, with the pitch the model may add to two-point stapling; null when
// the model asks for a pitch the width does not name.
const char* StapleWord(LONG mode, LONG width, bool pitch) {
    if (mode == 3) return "LEFT1POINT";
    if (mode == 4) return "RIGHT1POINT";
    if (mode < 5 || mode > 7) return "OFF";
    if (!pitch) return "ANY2POINT";
    return width == 0 ? "ANY2POINTPITCH3" : width == 1 ? "ANY2POINTPITCH2" : width == 2 ? "ANY2POINTPITCH1" : nullptr;
}

const char* BindingWord(XlPDEV* pdev) {
    const OEMDEV& o = Oem(pdev);
    LONG e = o.nBinding;
    if (e == 14) {
        const devmodel::JobPaper jp = devmodel::JobPaperFromOemdev(o);
        e = devmodel::GetLayoutBindingEdge(devmodel::GetEffectivePaperId(Model(), jp), o.nOrientation, jp);
    }
    if (e == 1 || e == 5 || e == 16) return "RIGHT";
    if (e == 2 || e == 6 || e == 17) return "TOP";
    return "LEFT";
}

int PutMediaText(MediaList list, LONG value, int utf8, char* out, DWORD limit) {
    const devmodel::UiDeviceModel* m = Model();
    const char* text = list == MediaList::PrePunched ? "OFF" : "NOSET";
    auto pick = [&](const auto* rows, bool eightBits) {
        devmodel::ForEachRow(rows, [&](const auto& r) {
            const bool same = eightBits ? BYTE(r.nValue) == BYTE(value) : SHORT(r.nValue) == SHORT(value);
            if (!same) return true;
            text = r.szExtra;
            return false;
        });
    };
    if (m) switch (list) {
        case MediaList::Type: pick(m->pMediaType, false); break;
        case MediaList::Weight: pick(m->pMediaWeight, false); break;
        case MediaList::Color: pick(m->pMediaColor, false); break;
        case MediaList::PrePunched: pick(m->pMediaPrePunched, true); break;
        }
    return PutText(text, utf8, out, limit);
}

const BYTE* CurrentInterimControl(XlPDEV* pdev) {
    const WORD i = pdev->iInterimControl;
    // The header's counter: a control past the ten stored reads nothing.
    if (i >= kInterimControls) return nullptr;
    return pdev->AuthMiddleServer + kInterimControlsAt + DWORD(i) * kInterimControlSize;
}

}  // namespace jobvars
