// A GDI path as PCL XL path operators, and a complex clip sent once while it stays the same.
#include "drender/vector/path_send.h"

#include <algorithm>
#include <cstring>

#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/vector/clip_page.h"
#include "drender/vector/path_ops.h"
#include "drender/vector/vector_state.h"

namespace {

struct SubPath {
    FLONG flags = 0;
    DWORD count = 0;
    POINTFIX* points = nullptr;     // GlobalAlloc copy; handed to the clip-path cache when kept
};

// The records of one enumeration; whatever the clip-path cache did not take is freed with it.
class SubPaths {
public:
    ~SubPaths() {
        for (DWORD i = 0; i < n_; ++i)
            if (rec_[i].points) GlobalFree(rec_[i].points);
        if (rec_) GlobalFree(rec_);
    }
    bool Add(const PATHDATA& pd) {
        if (n_ == cap_) {
            const DWORD cap = cap_ ? cap_ * 2 : 8;
            auto* grown = static_cast<SubPath*>(GlobalAlloc(GMEM_FIXED, cap * sizeof(SubPath)));
            if (!grown) return false;
            if (rec_) {
                std::memcpy(grown, rec_, n_ * sizeof(SubPath));
                GlobalFree(rec_);
            }
            rec_ = grown, cap_ = cap;
        }
        SubPath r;
        r.flags = pd.flags;
        r.count = pd.pptfx ? pd.count : 0;
        // A record whose copy cannot be had is dropped from the output.
        if (r.count) {
            if (r.count > 0x7FFFFFFF / sizeof(POINTFIX)) return true;
            r.points = static_cast<POINTFIX*>(GlobalAlloc(GMEM_FIXED, r.count * sizeof(POINTFIX)));
            if (!r.points) return true;
            std::memcpy(r.points, pd.pptfx, r.count * sizeof(POINTFIX));
        }
        rec_[n_++] = r;
        return true;
    }
    DWORD size() const { return n_; }
    SubPath& operator[](DWORD i) { return rec_[i]; }

private:
    SubPath* rec_ = nullptr;
    DWORD n_ = 0, cap_ = 0;
};

bool SameAsCached(XlPDEV* pdev, SubPaths& recs) {
    const XlClipPathCacheRec c = LoadClipPathCache(pdev);
    if (!c.ppPoints || !c.pcbPoints || c.nPaths != recs.size()) return false;
    for (DWORD i = 0; i < recs.size(); ++i) {
        const DWORD cb = recs[i].count * sizeof(POINTFIX);
        if (c.pcbPoints[i] != cb) return false;
        if (cb && (!c.ppPoints[i] || std::memcmp(c.ppPoints[i], recs[i].points, cb) != 0)) return false;
    }
    return true;
}

// The cache takes the records' copies; when its arrays cannot be had it stays empty, so the next clip goes out.
void KeepInCache(XlPDEV* pdev, SubPaths& recs) {
    EmptyClipPathCache(pdev);
    const DWORD n = recs.size();
    auto** pts = static_cast<BYTE**>(GlobalAlloc(GPTR, std::max<DWORD>(n, 1) * sizeof(BYTE*)));
    auto* cbs = static_cast<DWORD*>(GlobalAlloc(GPTR, std::max<DWORD>(n, 1) * sizeof(DWORD)));
    if (!pts || !cbs) {
        if (pts) GlobalFree(pts);
        if (cbs) GlobalFree(cbs);
        return;
    }
    for (DWORD i = 0; i < n; ++i) {
        pts[i] = reinterpret_cast<BYTE*>(recs[i].points);
        cbs[i] = recs[i].count * sizeof(POINTFIX);
        recs[i].points = nullptr;
    }
    StoreClipPathCache(pdev, XlClipPathCacheRec{n, pts, cbs});
}

// Points of one record in device pixels, and the output of points relative to a current point.
class Emitter {
public:
    explicit Emitter(XlPDEV* pdev) : pdev_(pdev), absolute_(pdev->bPageEndDrawing != 0) {}

    void Record(const SubPath& r) {
        if (!r.points || !r.count) return;
        POINTS* pts = static_cast<POINTS*>(GlobalAlloc(GMEM_FIXED, r.count * sizeof(POINTS)));
        if (!pts) return;   // dropped, as an unconvertible record is
        for (DWORD i = 0; i < r.count; ++i)
            pts[i] = POINTS{XlFixToDevice(pdev_, r.points[i].x), XlFixToDevice(pdev_, r.points[i].y)};
        const bool curves = (r.flags & PD_BEZIERS) != 0;
        bool emitted = false;
        if (r.flags & PD_BEGINSUBPATH) {
            XlSetCursor(pdev_, pts[0].x, pts[0].y);
            cur_ = pts[0];
            if (r.count > 1) Emit(pts + 1, r.count - 1, curves);
            emitted = true;
        } else if (!(r.flags & PD_ENDSUBPATH)) {
            // A continuation; a style reset on it does not change what it draws.
            Emit(pts, r.count, curves);
        }
        if (r.flags & PD_ENDSUBPATH) {
            if (!emitted) Emit(pts, r.count, curves);
            if (r.flags & PD_CLOSEFIGURE) XlCloseSubPath(pdev_);
        }
        GlobalFree(pts);
    }

private:
    void Emit(const POINTS* p, DWORD n, bool curves) {
        if (!n) return;
        const POINTS last = p[n - 1];
        if (absolute_ || !Relative(p, n, curves)) {
            if (curves) XlBezierPath(pdev_, n, p);
            else XlLinePath(pdev_, n, p);
        }
        cur_ = last;
    }

    // Deltas against the current point (lines) or each curve's start (Béziers). A delta beyond 16 bits
    // cannot be said relatively: the record then goes out in absolute points.
    bool Relative(const POINTS* p, DWORD n, bool curves) {
        POINTS* d = static_cast<POINTS*>(GlobalAlloc(GMEM_FIXED, n * sizeof(POINTS)));
        if (!d) return false;
        bool bytes = true, fits = true;
        POINTS from = cur_;
        for (DWORD i = 0; i < n; ++i) {
            const LONG dx = LONG(p[i].x) - from.x, dy = LONG(p[i].y) - from.y;
            fits = fits && dx == SHORT(dx) && dy == SHORT(dy);
            bytes = bytes && dx >= -128 && dx <= 127 && dy >= -128 && dy <= 127;
            d[i] = POINTS{SHORT(dx), SHORT(dy)};
            if (!curves || i % 3 == 2) from = p[i];
        }
        if (fits) {
            const BYTE type = bytes ? kPointSByte : kPointSInt16;
            if (curves) XlBezierRelPath(pdev_, n, d, type);
            else XlLineRelPath(pdev_, n, d, type);
        }
        GlobalFree(d);
        return fits;
    }

    XlPDEV* pdev_;
    bool absolute_;
    POINTS cur_{0, 0};
};

}  // namespace

SHORT XlFixToDevice(const XlPDEV* pdev, FIX v) {
    const LONG px = v >> 4;   // arithmetic: rounds toward minus infinity
    // Beyond 16 bits a coordinate is held at the range's end rather than wrapped to its low bits.
    if (pdev->bPageEndDrawing) return SHORT(std::clamp<LONG>(px, -32767, 32767));
    return XlClamp16(px);
}

LONG XlSendPath(XlPDEV* pdev, PATHOBJ* ppo, LONG clipFlag) {
    if (!ppo) return 1;
    SubPaths recs;
    PATHOBJ_vEnumStart(ppo);
    PATHDATA pd{};
    BOOL more;
    DWORD points = 0;
    do {
        pd = PATHDATA{};
        more = PATHOBJ_bEnum(ppo, &pd);
        if (pd.count && pd.pptfx) {
            if (!recs.Add(pd)) break;
            points += pd.count;
        }
    } while (more);
    if (recs.size() == 0 || points == 0) return 1;

    if (clipFlag == 1) {
        if (SameAsCached(pdev, recs)) return 1;
        XlResetClip(pdev);
        XlSetClipMode(pdev, 1);
        XlNewPath(pdev);
    }
    Emitter e(pdev);
    for (DWORD i = 0; i < recs.size(); ++i) e.Record(recs[i]);
    if (clipFlag == 1) {
        XlSetClipReplace(pdev);
        KeepInCache(pdev, recs);
    }
    return 1;
}
