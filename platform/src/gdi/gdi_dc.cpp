// Screen and memory device contexts: saved states, device capabilities, mapping modes and the
// selection of font objects.
#include "gdi_internal.h"
#include "gdi_objects.h"
#include "engine/eng_internal.h"

#include "plat/gdi_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdi {

namespace {
// Both registries are function-local statics, built on first use, so they work whatever order the
// program's other statics start in.
eng::Registry<Dc>& dcs() { static eng::Registry<Dc> r; return r; }
// Each entry is itself a shared pointer: removing a handle drops one share, and a DC or a saved
// state that holds the font keeps it alive.
eng::Registry<std::shared_ptr<FontObj>>& fonts() { static eng::Registry<std::shared_ptr<FontObj>> r; return r; }

// The FALSE lets BOOL functions end with "return bad_param();". Those that return a number or a
// handle call it and then return 0 or null themselves.
BOOL bad_param() { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
BOOL bad_handle() { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }

// The fixed modes map their unit to the screen's 96 pixels an inch, y growing up the page.
bool fixed_extents(int mode, SIZE& w, SIZE& v) {
    // Logical units in one inch: 25.4 mm is 254 tenths or 2540 hundredths of a millimetre.
    int units;
    switch (mode) {
    case MM_LOMETRIC: units = 254; break;
    case MM_HIMETRIC: units = 2540; break;
    case MM_LOENGLISH: units = 100; break;
    case MM_HIENGLISH: units = 1000; break;
    case MM_TWIPS: units = 1440; break;
    default: return false;
    }
    w = SIZE{units, units};
    // The negative height turns the y axis: in MM_LOMETRIC a logical y of 254 lands 96 pixels
    // above the viewport origin.
    v = SIZE{kScreenDpi, -kScreenDpi};
    return true;
}

// Isotropic mode keeps one unit square: the larger of the two scales gives way.
void fit_isotropic(DcState& s) {
    // A zero window extent would divide by zero below.
    if (s.mapMode != MM_ISOTROPIC || !s.wext.cx || !s.wext.cy) return;
    // Only the viewport is altered, and its signs survive because the factor is positive. Window
    // 100x100 with viewport 200x-100 gives scales 2 and 1, so the viewport width becomes 200 * 1 /
    // 2 = 100.
    const double ax = std::fabs(double(s.vext.cx) / s.wext.cx), ay = std::fabs(double(s.vext.cy) / s.wext.cy);
    if (ax > ay) s.vext.cx = LONG(std::lround(s.vext.cx * ay / ax));
    else if (ay > ax) s.vext.cy = LONG(std::lround(s.vext.cy * ax / ay));
}
}  // namespace

// A DC bound to another thread is not there for this one.
Dc* dc_of(HDC h) {
    Dc* d = dcs().find(h);
    // A default thread id names no thread, so a DC carrying it can be used from any thread. An
    // unknown handle falls through to the last operand, which is then null.
    return d && d->owner != std::thread::id() && d->owner != std::this_thread::get_id() ? nullptr : d;
}
HDC add_dc(std::unique_ptr<Dc> d) { return reinterpret_cast<HDC>(dcs().add(std::move(d))); }
double scale_x(const Dc* dc) {
    const XFORM& w = dc->st.world;
    // The world part is the length of the image of the unit x vector, so a rotation leaves the
    // scale alone: a quarter turn has eM11 = 0 and eM12 = 1, and the length is still 1. The
    // absolute value keeps mirrored mappings positive.
    return std::fabs(double(dc->st.vext.cx) / dc->st.wext.cx) * std::hypot(double(w.eM11), double(w.eM12));
}
double scale_y(const Dc* dc) {
    const XFORM& w = dc->st.world;
    return std::fabs(double(dc->st.vext.cy) / dc->st.wext.cy) * std::hypot(double(w.eM21), double(w.eM22));
}

// The order is fixed: world transform, window origin, extent ratio, viewport origin. Results stay
// fractional, so that each caller rounds once and to its own precision. The window extents must
// not be zero, which SetMapMode and set_ext see to.
void lp_to_dp(const DcState& s, double& x, double& y) {
    const XFORM& w = s.world;
    const double wx = x * w.eM11 + y * w.eM21 + w.eDx, wy = x * w.eM12 + y * w.eM22 + w.eDy;
    x = (wx - s.worg.x) * s.vext.cx / s.wext.cx + s.vorg.x;
    y = (wy - s.worg.y) * s.vext.cy / s.wext.cy + s.vorg.y;
}

// Undoes lp_to_dp step by step in reverse: first the viewport and window mapping, then the world
// transform. On failure x and y are left as they came.
bool dp_to_lp(const DcState& s, double& x, double& y) {
    const double wx = (x - s.vorg.x) * s.wext.cx / s.vext.cx + s.worg.x, wy = (y - s.vorg.y) * s.wext.cy / s.vext.cy + s.worg.y;
    const XFORM& w = s.world;
    const double det = double(w.eM11) * w.eM22 - double(w.eM12) * w.eM21;
    if (det == 0) return false;
    const double ux = wx - w.eDx, uy = wy - w.eDy;
    // The inverse of the 2x2 part, after the shift has been taken off: with eM11 = 2, eM22 = 4 and
    // no cross terms the determinant is 8, and ux = 6 gives 6 * 4 / 8 = 3.
    x = (ux * w.eM22 - uy * w.eM21) / det;
    y = (uy * w.eM11 - ux * w.eM12) / det;
    return true;
}

// Scaling and mirroring alone use eM11 and eM22 and keep rectangles upright. With a cross term the
// drawing code has to carry shapes over point by point.
bool world_turns(const DcState& s) { return s.world.eM12 != 0 || s.world.eM21 != 0; }

// Returns a share of its own, so the font outlives a later DeleteObject. Null means the handle is
// no font, which SelectObject and GetObjectW take as the cue to try the drawing objects.
std::shared_ptr<FontObj> font_of(HGDIOBJ h) {
    auto* p = fonts().find(h);
    return p ? *p : nullptr;
}

// The font a DC starts with: a bold 16-pixel cell of a proportional sans face. It has a handle of
// its own, so that selecting back what SelectObject returned restores it; deleting it does nothing.
std::shared_ptr<FontObj> stock_font() {
    // One object serves every DC without a selected font, so the pointer comparison in dc_font
    // holds between calls.
    static const std::shared_ptr<FontObj> f = [] {
        auto o = std::make_shared<FontObj>();
        o->lf.lfHeight = 16;
        o->lf.lfWeight = FW_BOLD;
        o->lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        return o;
    }();
    return f;
}

HGDIOBJ stock_font_handle() {
    // The registry entry shares the object stock_font returns, so selecting this handle gives the
    // very font the DC began with.
    static HGDIOBJ h = fonts().add(std::make_unique<std::shared_ptr<FontObj>>(stock_font()));
    return h;
}

}  // namespace gdi

using namespace gdi;

HDC gdi::screen_dc() {
    auto d = std::make_unique<Dc>();
    // Binds the DC to the calling thread: from another thread dc_of finds nothing, and
    // release_screen_dc returns 0.
    d->owner = std::this_thread::get_id();
    return reinterpret_cast<HDC>(dcs().add(std::move(d)));
}

int gdi::release_screen_dc(HDC hDC) {
    Dc* d = dc_of(hDC);
    // Only screen DCs end here; DeleteDC refuses them and takes the others.
    if (!d || !d->screen) return 0;
    dcs().remove(d);
    return 1;
}

PLAT_EXPORT HDC CreateCompatibleDC(HDC hdc) {
    // A null handle is accepted. A given one is only checked: no state is copied from it to the
    // new DC.
    if (hdc && !dc_of(hdc)) { bad_handle(); return nullptr; }
    auto d = std::make_unique<Dc>();
    // This flag is what lets DeleteDC accept the DC and draw_target give it a bitmap to draw on.
    d->screen = false;
    return reinterpret_cast<HDC>(dcs().add(std::move(d)));
}

PLAT_EXPORT BOOL DeleteDC(HDC hdc) {
    Dc* d = dc_of(hdc);
    if (!d || d->screen) return bad_handle();
    // Must come before the removal, while the handle still leads to the DC.
    if (d->printer) printer_dc_delete(hdc);
    dcs().remove(d);
    return TRUE;
}

PLAT_EXPORT int SaveDC(HDC hdc) {
    const Recorded rec(hdc, "SaveDC", {});
    Dc* d = dc_of(hdc);
    if (!d) { bad_handle(); return 0; }
    // Copies the whole drawing state, including a share of the selected font. The size after the
    // push is the level number RestoreDC accepts.
    d->saved.push_back(d->st);
    return int(d->saved.size());
}

PLAT_EXPORT BOOL RestoreDC(HDC hdc, int n) {
    const Recorded rec(hdc, "RestoreDC", {n});
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    const int levels = int(d->saved.size());
    // With three levels saved, -1 gives 3 (the latest), -3 gives 1, and -4 gives 0, which is
    // refused below.
    const int target = n < 0 ? levels + n + 1 : n;   // the level to return to, 1-based
    if (n == 0 || target < 1 || target > levels) return bad_param();
    // Copied before the list is cut, since the cut drops this level and all above it: returning to
    // level 2 of 3 leaves one saved. The realized font needs no reset, because dc_font compares
    // the font and scales it was made for.
    d->st = d->saved[size_t(target - 1)];
    d->saved.resize(size_t(target - 1));
    return TRUE;
}

PLAT_EXPORT int GetDeviceCaps(HDC hdc, int index) {
    const Dc* d = dc_of(hdc);
    if (!d) { bad_handle(); return 0; }
    if (d->printer) return printer_dc_caps(d, index);
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Pixels to millimetres: at 96 pixels an inch, 960 pixels would give 254.
    case HORZSIZE: return int(std::lround(kScreenCx * 25.4 / kScreenDpi));
    case VERTSIZE: return int(std::lround(kScreenCy * 25.4 / kScreenDpi));
    case HORZRES: case PHYSICALWIDTH: return kScreenCx;
    case VERTRES: case PHYSICALHEIGHT: return kScreenCy;
    case BITSPIXEL: return display_bits();
    case RASTERCAPS: return display_bits() == 8 ? RC_PALETTE : 0;
    case SIZEPALETTE: return display_bits() == 8 ? 256 : 0;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX: case LOGPIXELSY: return kScreenDpi;
    case ASPECTX: case ASPECTY: return 36;
    // The diagonal of the two aspects above: the root of 36² + 36² is about 50.9, rounded to 51.
    case ASPECTXY: return 51;
    case TEXTCAPS: return TC_CR_ANY | TC_SA_CONTIN | TC_EA_DOUBLE | TC_IA_ABLE | TC_UA_ABLE | TC_SO_ABLE | TC_RA_ABLE | TC_VA_ABLE;
    case PHYSICALOFFSETX: case PHYSICALOFFSETY: return 0;
    default: return 0;
    }
}

PLAT_EXPORT int SetMapMode(HDC hdc, int iMode) {
    const Recorded rec(hdc, "SetMapMode", {iMode});
    Dc* d = dc_of(hdc);
    if (!d) { bad_handle(); return 0; }
    // Valid modes start at 1, so a return of 0 can only mean failure.
    if (iMode < MM_TEXT || iMode > MM_ANISOTROPIC) { bad_param(); return 0; }
    const int old = d->st.mapMode;
    DcState& s = d->st;
    s.mapMode = iMode;
    if (iMode == MM_TEXT) { s.wext = s.vext = SIZE{1, 1}; }
    else if (!fixed_extents(iMode, s.wext, s.vext)) {
        // Entering a free mode from a fixed one keeps the fixed mode's extents as a start.
        if (old == MM_TEXT) { s.wext = s.vext = SIZE{1, 1}; }
        // Does nothing for MM_ANISOTROPIC. Coming from it to MM_ISOTROPIC, unequal scales are
        // evened out here. The origins stay as they were in every case.
        fit_isotropic(s);
    }
    return old;
}

PLAT_EXPORT int GetMapMode(HDC hdc) {
    Dc* d = dc_of(hdc);
    if (!d) { bad_handle(); return 0; }
    return d->st.mapMode;
}

namespace {
BOOL set_ext(HDC hdc, int x, int y, SIZE* old, bool window) {
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    SIZE& e = window ? d->st.wext : d->st.vext;
    // Handed out before any test of the mode or the values, so the caller gets the old extent even
    // when the call then changes nothing.
    if (old) *old = e;
    // Only the free modes take extents; the others ignore them and succeed.
    if (d->st.mapMode != MM_ISOTROPIC && d->st.mapMode != MM_ANISOTROPIC) return TRUE;
    // An extent of zero would become a divisor in lp_to_dp or dp_to_lp. Negative ones are allowed
    // and mirror the axis.
    if (!x || !y) return bad_param();
    e = SIZE{x, y};
    // In isotropic mode, setting the window can alter the viewport too: window 100x50 against
    // viewport 200x200 gives scales 2 and 4, so the viewport height drops to 200 * 2 / 4 = 100.
    fit_isotropic(d->st);
    return TRUE;
}
BOOL set_org(HDC hdc, int x, int y, POINT* old, bool window) {
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    POINT& o = window ? d->st.worg : d->st.vorg;
    if (old) *old = o;
    // Unlike extents, origins are taken in every mapping mode, and any value will do.
    o = POINT{x, y};
    return TRUE;
}
}  // namespace

PLAT_EXPORT BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* lpsz) {
    const Recorded rec(hdc, "SetWindowExtEx", {x, y});
    return set_ext(hdc, x, y, lpsz, true);
}
PLAT_EXPORT BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* lpsz) {
    const Recorded rec(hdc, "SetViewportExtEx", {x, y});
    return set_ext(hdc, x, y, lpsz, false);
}
PLAT_EXPORT BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* lppt) {
    const Recorded rec(hdc, "SetWindowOrgEx", {x, y});
    return set_org(hdc, x, y, lppt, true);
}
PLAT_EXPORT BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* lppt) {
    const Recorded rec(hdc, "SetViewportOrgEx", {x, y});
    return set_org(hdc, x, y, lppt, false);
}

PLAT_EXPORT BOOL GetWindowExtEx(HDC hdc, SIZE* p) {
    Dc* d = dc_of(hdc);
    // Here and in the three getters below, a bad handle is reported as a bad parameter, not as a
    // bad handle as the setters do.
    if (!d || !p) return bad_param();
    *p = d->st.wext;
    return TRUE;
}
PLAT_EXPORT BOOL GetViewportExtEx(HDC hdc, SIZE* p) {
    Dc* d = dc_of(hdc);
    if (!d || !p) return bad_param();
    *p = d->st.vext;
    return TRUE;
}
PLAT_EXPORT BOOL GetWindowOrgEx(HDC hdc, POINT* p) {
    Dc* d = dc_of(hdc);
    if (!d || !p) return bad_param();
    *p = d->st.worg;
    return TRUE;
}
PLAT_EXPORT BOOL GetViewportOrgEx(HDC hdc, POINT* p) {
    Dc* d = dc_of(hdc);
    if (!d || !p) return bad_param();
    *p = d->st.vorg;
    return TRUE;
}

PLAT_EXPORT BOOL LPtoDP(HDC hdc, POINT* lppt, int c) {
    Dc* d = dc_of(hdc);
    // A count of zero succeeds even with a null array, as long as the DC is valid.
    if (!d || (c > 0 && !lppt) || c < 0) return bad_param();
    for (int i = 0; i < c; ++i) {
        double x = lppt[i].x, y = lppt[i].y;
        lp_to_dp(d->st, x, y);
        // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        lppt[i] = POINT{LONG(std::lround(x)), LONG(std::lround(y))};
    }
    return TRUE;
}

PLAT_EXPORT BOOL DPtoLP(HDC hdc, POINT* lppt, int c) {
    Dc* d = dc_of(hdc);
    if (!d || (c > 0 && !lppt) || c < 0) return bad_param();
    for (int i = 0; i < c; ++i) {
        double x = lppt[i].x, y = lppt[i].y;
        // Failure depends on the world transform alone, not on the point, so it strikes at the
        // first one and no array is left half converted.
        if (!dp_to_lp(d->st, x, y)) return bad_param();
        lppt[i] = POINT{LONG(std::lround(x)), LONG(std::lround(y))};
    }
    return TRUE;
}

// ---- world transform -----------------------------------------------------------------------

PLAT_EXPORT int SetGraphicsMode(HDC hdc, int iMode) {
    const Recorded rec(hdc, "SetGraphicsMode", {iMode});
    Dc* d = dc_of(hdc);
    if (!d) { bad_handle(); return 0; }
    if (iMode != GM_COMPATIBLE && iMode != GM_ADVANCED) { bad_param(); return 0; }
    // Back to the compatible mode only once the world is the identity again.
    const XFORM& w = d->st.world;
    // Together with the GM_ADVANCED test in the world transform setters, this keeps a
    // compatible-mode DC from gaining a world transform. A caller resets with MWT_IDENTITY first.
    if (iMode == GM_COMPATIBLE && (w.eM11 != 1 || w.eM12 != 0 || w.eM21 != 0 || w.eM22 != 1 || w.eDx != 0 || w.eDy != 0)) {
        bad_param();
        return 0;
    }
    const int old = d->st.graphicsMode;
    d->st.graphicsMode = iMode;
    return old;
}

PLAT_EXPORT int GetGraphicsMode(HDC hdc) {
    Dc* d = dc_of(hdc);
    if (!d) { bad_handle(); return 0; }
    return d->st.graphicsMode;
}

namespace {
// A transform every point of which stays a point: finite, and not flattening the plane.
bool usable(const XFORM& x) {
    // Needed besides the determinant test: a determinant that is not a number compares unequal to
    // zero and would pass.
    for (FLOAT f : {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy})
        if (!std::isfinite(f)) return false;
    // The same expression as in dp_to_lp, so a transform accepted here can be inverted there.
    return double(x.eM11) * x.eM22 - double(x.eM12) * x.eM21 != 0;
}
}  // namespace

PLAT_EXPORT BOOL CombineTransform(XFORM* lpxfOut, const XFORM* lpxf1, const XFORM* lpxf2) {
    if (!lpxfOut || !lpxf1 || !lpxf2) return bad_param();
    const XFORM a = *lpxf1, b = *lpxf2;   // the output may be either input
    XFORM o;
    // The result applies lpxf1 first, then lpxf2. Doubling and then moving by 10 takes 3 to 16;
    // moving first and then doubling gives a shift of 20 and takes 3 to 26.
    o.eM11 = a.eM11 * b.eM11 + a.eM12 * b.eM21;
    o.eM12 = a.eM11 * b.eM12 + a.eM12 * b.eM22;
    o.eM21 = a.eM21 * b.eM11 + a.eM22 * b.eM21;
    o.eM22 = a.eM21 * b.eM12 + a.eM22 * b.eM22;
    o.eDx = a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx;
    o.eDy = a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy;
    *lpxfOut = o;
    return TRUE;
}

PLAT_EXPORT BOOL SetWorldTransform(HDC hdc, const XFORM* lpxf) {
    // The arguments are gathered before lpxf is checked, hence the empty list for null.
    const Recorded rec(hdc, "SetWorldTransform", lpxf ? thousandths(*lpxf) : std::vector<long long>{});
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    if (!lpxf || d->st.graphicsMode != GM_ADVANCED || !usable(*lpxf)) return bad_param();
    d->st.world = *lpxf;
    d->realized.reset();   // text is drawn at the new scale
    return TRUE;
}

PLAT_EXPORT BOOL GetWorldTransform(HDC hdc, XFORM* lpxf) {
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    if (!lpxf) return bad_param();
    *lpxf = d->st.world;
    return TRUE;
}

PLAT_EXPORT BOOL ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode) {
    std::vector<long long> args{mode};
    if (lpxf) for (long long v : thousandths(*lpxf)) args.push_back(v);
    const Recorded rec(hdc, "ModifyWorldTransform", args);
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    if (d->st.graphicsMode != GM_ADVANCED) return bad_param();
    // Worked out on a copy, so a refused mode or an unusable product leaves the DC's transform as
    // it was.
    XFORM w = d->st.world;
    switch (mode) {
    case MWT_IDENTITY: w = XFORM{1, 0, 0, 1, 0, 0}; break;
    // Left multiplication puts the new transform before the current one, right multiplication
    // after it. Passing w as both input and output works because CombineTransform copies its
    // inputs.
    case MWT_LEFTMULTIPLY: if (!lpxf) return bad_param(); CombineTransform(&w, lpxf, &w); break;
    case MWT_RIGHTMULTIPLY: if (!lpxf) return bad_param(); CombineTransform(&w, &w, lpxf); break;
    default: return bad_param();
    }
    // Two usable transforms can still multiply to one that overflows or flattens the plane.
    if (!usable(w)) return bad_param();
    d->st.world = w;
    d->realized.reset();
    return TRUE;
}

// ---- objects -------------------------------------------------------------------------------

PLAT_EXPORT HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
    if (!lplf) { bad_param(); return nullptr; }
    auto f = std::make_shared<FontObj>();
    f->lf = *lplf;
    // Only the description is stored; a face is matched when dc_font first needs it.
    return reinterpret_cast<HFONT>(fonts().add(std::make_unique<std::shared_ptr<FontObj>>(std::move(f))));
}

PLAT_EXPORT HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    note_selection(hdc, h);
    Dc* d = dc_of(hdc);
    auto f = font_of(h);
    if (d && !f) return select_drawing_object(d, h);
    if (!d || !f) { SetLastError(ERROR_INVALID_HANDLE); return nullptr; }
    // A null hfont means no font was ever selected, so the stock handle stands in and can be
    // selected back later.
    HGDIOBJ old = d->st.hfont ? d->st.hfont : stock_font_handle();
    // The font and its handle change together. The realized font is left for dc_font, which sees
    // that the object differs.
    d->st.font = f;
    d->st.hfont = h;
    return old;
}

PLAT_EXPORT BOOL DeleteObject(HGDIOBJ ho) {
    // A DC that still holds the font keeps its own reference to it.
    if (ho && ho == stock_font_handle()) return TRUE;
    if (delete_drawing_object(ho)) return TRUE;
    // Fonts come last, so a handle known to neither store is the one reported as bad.
    if (!fonts().remove(ho)) return bad_handle();
    return TRUE;
}

PLAT_EXPORT int GetObjectW(HANDLE h, int c, LPVOID pv) {
    auto f = font_of(h);
    if (!f) return get_drawing_object(h, c, pv);
    // A null buffer asks for the size needed.
    if (!pv) return int(sizeof(LOGFONTW));
    // A short buffer gets the leading bytes only: 4 bytes hold just lfHeight.
    const int n = std::min<int>(c, int(sizeof(LOGFONTW)));
    if (n <= 0) return 0;
    std::memcpy(pv, &f->lf, size_t(n));
    return n;
}

namespace gdi {

std::shared_ptr<fnt::Realized> realize(const LOGFONTW& lf, double sx, double sy) {
    fnt::Match m;
    if (!fnt::match(lf, m)) return nullptr;
    const fnt::FaceMetrics& fm = m.face.fm;
    const double cell = double(fm.win_ascent + fm.win_descent);
    // A negative height sets the em itself, a positive one the whole cell. With 2048 units an em,
    // a cell of 2560 and sy = 1, a height of -16 gives an em of 16 pixels, while 16 gives 16 *
    // 2048 / 2560 = 12.8.
    double em;
    if (lf.lfHeight < 0) em = -double(lf.lfHeight) * sy;
    else if (lf.lfHeight > 0) em = lf.lfHeight * sy * fm.upem / (cell > 0 ? cell : fm.upem);
    else em = 16.0 * fm.upem / (cell > 0 ? cell : fm.upem);   // the default: a 16-pixel cell
    double xscale = sx / sy;
    // A requested width is compared with the face's natural average at this em: an average of 1024
    // in 2048 units at 12 pixels is 6, so lfWidth 9 at sx = 1 stretches by 1.5.
    if (lf.lfWidth && fm.avg_width > 0) xscale = std::fabs(double(lf.lfWidth)) * sx / (fm.avg_width * em / fm.upem);
    // A glyph larger than any page at any resolution is refused rather than made (a huge scale would
    // otherwise render glyphs of millions of pixels).
    constexpr double kMaxEmPx = 16384;
    // Written as negated comparisons so that a size that is not a number is refused too.
    if (!(em <= kMaxEmPx) || !(em * xscale <= kMaxEmPx)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return fnt::Realized::create(m, em, xscale, lf.lfEscapement);
}

std::shared_ptr<fnt::Realized> dc_font(Dc* dc) {
    const auto font = dc->st.font ? dc->st.font : stock_font();
    const double sx = scale_x(dc), sy = scale_y(dc);
    // The cache key is the font object and both scales, so a new selection, mapping mode or
    // restored state is noticed without a reset. A failed attempt leaves null, which is tried
    // again on the next call.
    if (dc->realized && dc->realizedFont == font && dc->realizedSx == sx && dc->realizedSy == sy) return dc->realized;
    dc->realized = realize(font->lf, sx, sy);
    // Holding the font here keeps its address from being reused by a new font that would wrongly
    // match the key.
    dc->realizedFont = font;
    dc->realizedSx = sx;
    dc->realizedSy = sy;
    return dc->realized;
}

}  // namespace gdi
