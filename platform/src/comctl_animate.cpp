// The animation control: it opens an uncompressed clip of a module's resources, and steps through
// its frames on a timer while it plays; a headless session draws nothing, the record is what a
// test looks at.
#include "comctl_internal.h"
#include "internal/res_parse.h"
#include "internal/resources.h"

#include <algorithm>

namespace user {

namespace {

struct AnimateState : CtrlState {
    LPCWSTR clip = nullptr;  // resource id, or null when closed
    std::u16string clipName;
    bool playing = false;
    int from = 0, to = -1;
    UINT repeat = 0;
    int frames = 0;          // of the open clip
    UINT msPerFrame = 0;
    int frame = 0;           // shown now
    DWORD shown = 0;         // frames shown since the last ACM_PLAY
    // nSelected: 1 while playing, 0 when stopped, -1 with no clip; nItems: the clip's frames;
    // dwSelStart: the frame shown; dwSelEnd: frames shown since play began.
    void describe(PlatWindowState& s) const override {
        s.nSelected = (clip || !clipName.empty()) ? int(playing) : -1;
        s.nItems = frames;
        s.dwSelStart = DWORD(frame);
        s.dwSelEnd = shown;
    }
};

constexpr UINT_PTR kFrameTimer = 1;

// Opens the clip `name` of `inst`; false (nothing kept) when it is absent or not a clip drawn here.
bool open_clip(AnimateState& st, HINSTANCE inst, LPCWSTR name) {
    DWORD cb = 0;
    const BYTE* p = plat::res::find_bytes(inst, name, u"AVI", &cb);
    plat::res::Clip clip;
    if (!p || !plat::res::read_clip(p, cb, clip) || clip.frames.empty())
        return false;
    st.frames = int(clip.frames.size());
    st.msPerFrame = std::max<UINT>(1, UINT(clip.usPerFrame / 1000));
    st.frame = 0;
    return true;
}

// The parent learns when a clip starts and stops playing.
void notify(HWND h, WORD code) {
    if (const HWND parent = GetParent(h))
        SendMessageW(parent, WM_COMMAND, WPARAM(MAKELONG(WORD(GetDlgCtrlID(h)), code)), LPARAM(h));
}

void start(HWND h, AnimateState& st, UINT repeat, int from, int to) {
    st.repeat = repeat;
    st.from = std::clamp(from, 0, st.frames - 1);
    st.to = to < 0 || to >= st.frames ? st.frames - 1 : to;
    st.frame = st.from;
    st.shown = 1;
    st.playing = true;
    SetTimer(h, kFrameTimer, st.msPerFrame, nullptr);
    notify(h, ACN_START);
}

void stop(HWND h, AnimateState& st) {
    KillTimer(h, kFrameTimer);
    if (st.playing) {
        st.playing = false;
        notify(h, ACN_STOP);
    }
}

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
        stop(h, *st);
        st->clip = nullptr;
        st->clipName.clear();
        st->frames = 0;
        if (!name)
            return TRUE;  // closes the clip
        HINSTANCE inst = wp ? reinterpret_cast<HINSTANCE>(wp) : w->inst;
        if (!open_clip(*st, inst, name))
            return FALSE;
        if (IS_INTRESOURCE(name))
            st->clip = name;
        else
            st->clipName = text_of(name);
        if (w->style & ACS_AUTOPLAY)
            start(h, *st, UINT(-1), 0, -1);
        return TRUE;
    }
    case ACM_PLAY:
        if (!st->clip && st->clipName.empty())
            return FALSE;
        start(h, *st, UINT(wp), SHORT(LOWORD(lp)), SHORT(HIWORD(lp)));
        return TRUE;
    case ACM_STOP:
        stop(h, *st);
        return TRUE;
    case ACM_ISPLAYING:
        return st->playing;
    case WM_TIMER:
        if (wp != kFrameTimer || !st->playing)
            return 0;
        if (st->frame < st->to) {
            ++st->frame;
        } else {
            // The end of a pass: another one unless the count is used up (-1 repeats forever).
            if (st->repeat != UINT(-1) && --st->repeat == 0) {
                stop(h, *st);
                return 0;
            }
            st->frame = st->from;
        }
        ++st->shown;
        return 0;
    case WM_PAINT:
        paint_plain(h, WM_CTLCOLORSTATIC);
        return 0;
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace user
