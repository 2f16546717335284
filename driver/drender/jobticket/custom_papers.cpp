// Custom papers of the job and the user-defined paper and colour questions.
#include "drender/jobticket/custom_papers.h"

#include <cstring>

#include "drender/core/user_values.h"
#include "drender/devmodel/paper_queries.h"
#include "drender/jobticket/tray_media.h"
#include "drender/jobticket/variable_sources.h"
#include "plat/win.h"

using namespace jobvars;

namespace {

// Copied bytewise because the address need not be aligned for a SHORT.
SHORT LoadShort(const BYTE* p) {
    SHORT v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

// `n` counts from 0. The entries start at byte 4, behind two SHORT counts: the user's at byte 0
// and the device's at byte 2.
const CustomPaperEntry* CustomPaperAt(XlPDEV* pdev, LONG n) {
    if (n < 0 || DWORD(n) >= kCustomPaperSlots) return nullptr;
    return reinterpret_cast<const CustomPaperEntry*>(pdev->CustomPaper + 4 + DWORD(n) * sizeof(CustomPaperEntry));
}

// The job's selection counts from 1, so 1 means slot 0; zero or a negative number selects nothing
// and gives null.
const CustomPaperEntry* CustomPaperSelected(XlPDEV* pdev) {
    const SHORT sel = pdev->jobTicket.iCustomPaperSel;
    return sel >= 1 ? CustomPaperAt(pdev, sel - 1) : nullptr;
}

// The stored count is clamped to 0..kCustomPaperSlots, so the result can serve as the index of the
// first slot behind the user's papers.
DWORD CustomPaperUserCount(XlPDEV* pdev) {
    const SHORT n = LoadShort(pdev->CustomPaper);
    return n < 0 ? 0 : DWORD(n) > kCustomPaperSlots ? kCustomPaperSlots : DWORD(n);
}

// Device papers go in behind the user's, whose count and entries stay untouched. The start depends
// on the user count alone, so a second call overwrites the device papers of the first instead of
// adding to them.
void ApplyDeviceCustomPapers(XlPDEV* pdev, const BYTE* data, DWORD cb) {
    if (!data || cb < kDeviceCustomCountAt + 4) return;
    LONG count;
    std::memcpy(&count, data + kDeviceCustomCountAt, sizeof count);
    if (count < 1) return;
    const DWORD first = CustomPaperUserCount(pdev);
    DWORD taken = 0;
    for (DWORD i = 0; i < DWORD(count); ++i) {
        // Computed in 64 bits so that a huge declared count cannot wrap the offset; the loop stops
        // at the first record not wholly inside `cb`, or when the slots are full.
        const ULONGLONG at = kDeviceCustomRecordsAt + ULONGLONG(i) * sizeof(DeviceCustomPaperRecord);
        if (at + sizeof(DeviceCustomPaperRecord) > cb || first + i >= kCustomPaperSlots) break;
        DeviceCustomPaperRecord r;
        std::memcpy(&r, data + at, sizeof r);
        CustomPaperEntry e{};
        // One byte longer than the field, so a name that fills it still ends in a NUL.
        char name[sizeof r.szName + 1] = {};
        std::memcpy(name, r.szName, sizeof r.szName);
        MultiByteToWideChar(CP_ACP, 0, name, int(strnlen(name, sizeof r.szName)), e.szName, 18);
        e.szName[18] = 0;
        // Multiplied in 64 bits to avoid signed overflow: 2100 is stored as 210000.
        e.nWidth = LONG(LONGLONG(r.nWidth) * 100);
        e.nLength = LONG(LONGLONG(r.nLength) * 100);
        e.rc[2] = e.nWidth;
        e.rc[3] = e.nLength;
        e.wPaperCode = r.wPaperCode;
        std::memcpy(pdev->CustomPaper + 4 + (first + i) * sizeof e, &e, sizeof e);
        ++taken;
    }
    // Counts the entries really stored: with 5 declared but room for 2, this is 2.
    const SHORT device = SHORT(taken);
    std::memcpy(pdev->CustomPaper + 2, &device, sizeof device);
}

void LoadDeviceCustomPapers(XlPDEV* pdev) {
    if (!pdev || !pdev->hPrinter) return;
    BYTE* data = static_cast<BYTE*>(GlobalAlloc(GPTR, kDeviceCustomDataMax));
    if (!data) return;
    DWORD type = 0, cb = 0;
    if (GetPrinterDataW(pdev->hPrinter, const_cast<LPWSTR>(u"M-CustomPaperData"), &type, data, kDeviceCustomDataMax,
                        &cb) == ERROR_SUCCESS)
        ApplyDeviceCustomPapers(pdev, data, cb < kDeviceCustomDataMax ? cb : kDeviceCustomDataMax);
    GlobalFree(data);
}

int IsUserPaperId(LONG paperId) {
    const devmodel::PaperEntry* e = devmodel::FindPaperEntry(Model(), paperId);
    return e && std::strcmp(e->szKey, "UserPaper") == 0 ? 1 : 0;
}

// Only paper 0 is replaced, and it stays 0 when no default is stored.
LONG ProfilePaper(XlPDEV* pdev, LONG paper) {
    if (paper != 0 || !MODEL_SWITCH(PaperProfileDontCare)) return paper;
    DWORD v = 0;
    return GetOutPaperSizeDefault(pdev->hPrinter, &v) ? LONG(v) : paper;
}

// Only feed value 3 is replaced; unlike ProfilePaper, a missing default gives 0, not the value
// passed in.
LONG ProfileFeedDirection(XlPDEV* pdev, LONG feed) {
    if (feed != 3 || !MODEL_SWITCH(PaperProfileDontCare)) return feed;
    DWORD v = 0;
    return GetFeedDirectionDefault(pdev->hPrinter, &v) ? LONG(v) : 0;
}

// A selected profile decides alone; the tray's record is consulted only without one.
int IsCoverOnUserPaper(XlPDEV* pdev, const PPFValue& ppf, SHORT tray) {
    if (Selected(ppf)) return IsUserPaperId(ProfilePaper(pdev, ppf.nPPFPaper));
    DevTrayRecord r{};
    if (!FindDevTrayRecord(pdev, tray, &r)) return 0;
    return IsUserPaperId(r.Paper());
}

int IsPIFCoverOnUserPaper(XlPDEV* pdev) {
    const PPFValue& v = Oem(pdev).CoverMFP.PIFCoverPPFValue;
    return Selected(v) ? IsUserPaperId(ProfilePaper(pdev, v.nPPFPaper)) : 0;
}

int IsPIBCoverOnUserPaper(XlPDEV* pdev) {
    const PPFValue& v = Oem(pdev).CoverMFP.PIBCoverPPFValue;
    return Selected(v) ? IsUserPaperId(ProfilePaper(pdev, v.nPPFPaper)) : 0;
}

// Decided by the key of the model's media colour row, not by the number itself; an unlisted colour
// gives 0.
int IsUserDefineColor(LONG color) {
    const devmodel::UiDeviceModel* m = Model();
    const devmodel::OptionItemB* r = m ? RowByValue(m->pMediaColor, color) : nullptr;
    return r && std::strcmp(r->szKey, "UserDefineColor") == 0 ? 1 : 0;
}

int IsTrayColorUserDefined(XlPDEV* pdev) {
    const OEMDEV& o = Oem(pdev);
    const PTInfo* r = FindTrayPaperRecord(o.nDefaultSource, o);
    return r ? IsUserDefineColor(r->nPaperColor) : 0;
}
