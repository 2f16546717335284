// The animation control: it keeps which clip was opened and whether and how it plays. No frame is
// decoded in a headless session; the record is what a test looks at.
#include "comctl_internal.h"

namespace user {

namespace {

struct AnimateState : CtrlState {
    LPCWSTR clip = nullptr;  // resource id, or null when closed
    std::u16string clipName;
    bool playing = false;
    int from = 0, to = -1;
    UINT repeat = 0;
    // nSelected: 1 while playing, 0 when stopped, -1 with no clip.
    void describe(PlatWindowState& s) const override { s.nSelected = (clip || !clipName.empty()) ? int(playing) : -1; }
};

}  // namespace

LRESULT animate_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    AnimateState* st = control_state<AnimateState>(h, &w);
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    switch (msg) {
    case ACM_OPENW: {
        const auto* name = reinterpret_cast<LPCWSTR>(lp);
        st->playing = false;
        st->clip = nullptr;
        st->clipName.clear();
        if (!name)
            return TRUE;  // closes the clip
        if (IS_INTRESOURCE(name))
            st->clip = name;
        else
            st->clipName = text_of(name);
        if (w->style & ACS_AUTOPLAY) {
            st->playing = true;
            st->from = 0;
            st->to = -1;
            st->repeat = UINT(-1);
        }
        return TRUE;
    }
    case ACM_PLAY:
        if (!st->clip && st->clipName.empty())
            return FALSE;
        st->repeat = UINT(wp);
        st->from = SHORT(LOWORD(lp));
        st->to = SHORT(HIWORD(lp));
        st->playing = true;
        return TRUE;
    case ACM_STOP:
        st->playing = false;
        return TRUE;
    case ACM_ISPLAYING:
        return st->playing;
    case WM_PAINT:
        paint_plain(h, WM_CTLCOLORSTATIC);
        return 0;
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace user
