// Per-tray paper records of the job settings and the list positions of the job's media and resolution.
#include "drender/jobticket/tray_media.h"

#include "common/feature_trays.h"

namespace {

// The position of the first row whose value is `value`; 0 when no row has it (the index stays 0).
template <typename Row>
int IndexOfValue(const Row* list, LONG value, WORD* index) {
    // Counts the rows passed before the match: a value in the third row gives 2. Returning false
    // from the callback ends the walk.
    WORD i = 0;
    int found = 0;
    devmodel::ForEachRow(list, [&](const Row& row) {
        if (row.nValue == value) {
            found = 1;
            return false;
        }
        ++i;
        return true;
    });
    // Both callers clear the index first, so only the return value tells a match in row 0 from no
    // match.
    if (found && index) *index = i;
    return found;
}

}  // namespace

// The first row of the tray table is taken as the automatic tray, so that row must keep its place.
SHORT AutoTrayCode() { return SHORT(devmodel::InTrayTable()[0].wSourceId); }

const PTInfo* FindTrayPaperRecord(SHORT tray, const OEMDEV& oem) {
    // Resolved first, because the job's default source may itself be the automatic tray.
    if (tray == kSameAsJobTray) tray = oem.nDefaultSource;
    if (tray == AutoTrayCode()) return &oem.PTInfoAuto;
    for (const PTInfo& r : oem.PTInfoEach)
        if (r.nValue == LONG(tray)) return &r;
    return nullptr;
}

SHORT GetTrayMediaType(const devmodel::UiDeviceModel* model, SHORT tray, const OEMDEV& oem) {
    const SHORT t = tray == kSameAsJobTray ? oem.nDefaultSource : tray;
    // Without per-tray detail the automatic tray uses the job's media type; otherwise the tray's
    // record decides.
    if (t == AutoTrayCode() && !(model && model->MediaTypeDetail)) return oem.nMediaType;
    const PTInfo* r = FindTrayPaperRecord(t, oem);
    return r ? r->nPaperType2 : 0;
}

SHORT GetTrayMediaWeight(const devmodel::UiDeviceModel*, SHORT tray, const OEMDEV& oem) {
    // Weight, color and punching have no job-wide fallback: a tray without a record gives 0.
    const PTInfo* r = FindTrayPaperRecord(tray, oem);
    return r ? r->nPaperWeight : 0;
}

SHORT GetTrayMediaColor(const devmodel::UiDeviceModel*, SHORT tray, const OEMDEV& oem) {
    const PTInfo* r = FindTrayPaperRecord(tray, oem);
    return r ? r->nPaperColor : 0;
}

BYTE GetTrayPrePunched(const devmodel::UiDeviceModel*, SHORT tray, const OEMDEV& oem) {
    const PTInfo* r = FindTrayPaperRecord(tray, oem);
    return r ? r->nPaperPrePunched : 0;
}

int GetMediaTypeIndex(const devmodel::UiDeviceModel* model, const OEMDEV& oem, WORD* index) {
    if (index) *index = 0;
    if (!model) return 0;
    SHORT type = oem.nMediaType;
    if (model->MediaTypeDetail) {
        // The default source's record replaces the job's media type here; without a record the
        // lookup fails with index 0.
        const PTInfo* r = FindTrayPaperRecord(oem.nDefaultSource, oem);
        if (!r) return 0;
        type = r->nPaperType2;
    }
    return IndexOfValue(model->pMediaType, LONG(type), index);
}

int GetResolutionIndex(const devmodel::UiDeviceModel* model, const OEMDEV& oem, WORD* index) {
    if (index) *index = 0;
    if (!model) return 0;
    return IndexOfValue(model->pResolution, LONG(oem.byResolution), index);
}
