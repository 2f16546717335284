// The animation control: it opens a silent AVI clip (a module's resource named by id, or a file named
// by path), plays frames from..to on a timer at the clip's frame rate, a number of times or until
// stopped, telling the parent ACN_START and ACN_STOP, and paints the current frame of an uncompressed
// clip.
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "comctl_internal.h"
#include "kernel/paths.h"
#include "resources/res_parse.h"
#include "resources/resources.h"
#include "plat/gdi.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

namespace user {

namespace {

constexpr UINT_PTR kFrameTimer = 1;
constexpr size_t kMaxClip = 64u << 20;  // a clip larger than this is not an animation

struct Clip {
    std::vector<BYTE> data;                       // the whole file
    std::vector<std::pair<size_t, size_t>> frames;  // offset and size of each frame's bits
    std::vector<BYTE> format;                     // BITMAPINFOHEADER and colour table
    DWORD usPerFrame = 0;
    LONG cx = 0, cy = 0;
    DWORD compression = BI_RGB;
};

struct AnimateState : CtrlState {
    LPCWSTR clip = nullptr;  // resource id, or null when closed
    std::u16string clipName;
    bool opened = false;
    Clip avi;                // the open clip's bytes and frames
    std::vector<BYTE> canvas;  // an RLE8 clip's picture as decoded up to frame `decoded`
    int decoded = -1;
    bool playing = false;
    int from = 0, to = -1, frame = 0;
    UINT repeat = 0;
    DWORD shown = 0;         // frames shown since the last ACM_PLAY
    // nSelected: 1 while playing, 0 when stopped, -1 with no clip; nItems: the clip's frames;
    // dwSelStart: the frame shown; dwSelEnd: frames shown since play began.
    void describe(PlatWindowState& s) const override
    {
        s.nSelected = opened ? int(playing) : -1;
        s.nItems = int(avi.frames.size());
        s.dwSelStart = DWORD(frame);
        s.dwSelEnd = shown;
    }
};

DWORD le32(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}
bool is(const BYTE* p, const char* fourcc) { return std::memcmp(p, fourcc, 4) == 0; }

// Walks the chunks of [at, end); every size is checked against the bytes that hold it.
bool parse_list(Clip& c, size_t at, size_t end, bool* sawVideo)
{
    const BYTE* d = c.data.data();
    while (at + 8 <= end) {
        const DWORD size = le32(d + at + 4);
        const size_t body = at + 8;
        if (size > end - body)
            return false;
        if (is(d + at, "LIST")) {
            if (size < 4 || !parse_list(c, body + 4, body + size, sawVideo))
                return false;
        } else if (is(d + at, "avih")) {
            if (size < 40)
                return false;
            c.usPerFrame = le32(d + body);
        } else if (is(d + at, "strh")) {
            if (size < 8)
                return false;
            // Only a silent clip plays here: one video stream and nothing else.
            if (!is(d + body, "vids") || *sawVideo)
                return false;
            *sawVideo = true;
        } else if (is(d + at, "strf")) {
            if (size < sizeof(BITMAPINFOHEADER))
                return false;
            c.format.assign(d + body, d + body + size);
            BITMAPINFOHEADER bi;
            std::memcpy(&bi, d + body, sizeof bi);
            if (bi.biWidth <= 0 || bi.biWidth > 4096 || bi.biHeight == 0 || bi.biHeight > 4096 || bi.biHeight < -4096 ||
                (bi.biCompression != BI_RGB && bi.biCompression != BI_RLE8))
                return false;
            c.cx = bi.biWidth;
            c.cy = bi.biHeight < 0 ? -bi.biHeight : bi.biHeight;
            c.compression = bi.biCompression;
        } else if (d[at] >= '0' && d[at] <= '9' && d[at + 1] >= '0' && d[at + 1] <= '9' && d[at + 2] == 'd' &&
                   (d[at + 3] == 'b' || d[at + 3] == 'c')) {
            c.frames.emplace_back(body, size_t(size));
        }
        at = body + size + (size & 1);
    }
    return true;
}

bool parse_avi(Clip& c)
{
    const BYTE* d = c.data.data();
    if (c.data.size() < 12 || !is(d, "RIFF") || !is(d + 8, "AVI "))
        return false;
    const size_t end = std::min(c.data.size(), size_t(le32(d + 4)) + 8);
    bool video = false;
    if (!parse_list(c, 12, end, &video) || !video || c.format.empty() || c.frames.empty())
        return false;
    // Uncompressed frames must hold the whole picture.
    BITMAPINFOHEADER bi;
    std::memcpy(&bi, c.format.data(), sizeof bi);
    if (c.compression == BI_RGB) {
        if (bi.biBitCount != 8 && bi.biBitCount != 24 && bi.biBitCount != 32)
            return false;
        const size_t need = (size_t(c.cx) * bi.biBitCount + 31) / 32 * 4 * size_t(c.cy);
        for (const auto& f : c.frames)
            if (f.second < need)
                return false;
    }
    return true;
}

bool read_file(const std::string& path, std::vector<BYTE>& out)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    out.clear();
    BYTE buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0 && out.size() <= kMaxClip)
        out.insert(out.end(), buf, buf + n);
    close(fd);
    return n == 0 && out.size() <= kMaxClip;
}

// The clip `name` of `inst`'s resources, checked by the resource reader (header and frames agree) and
// then walked as a file's bytes are, so that it paints the same way.
bool read_resource_clip(HINSTANCE inst, LPCWSTR name, Clip& c)
{
    DWORD cb = 0;
    const BYTE* p = plat::res::find_bytes(inst, name, u"AVI", &cb);
    plat::res::Clip checked;
    if (!p || !plat::res::read_clip(p, cb, checked) || checked.frames.empty())
        return false;
    c.data.assign(p, p + cb);
    if (parse_avi(c))
        return true;
    // A clip the painter does not take still plays: its frames are counted, none is drawn.
    c = Clip{};
    c.usPerFrame = checked.usPerFrame;
    c.compression = DWORD(-1);
    c.frames.assign(checked.frames.size(), {0, 0});
    return true;
}

void stop(HWND h, AnimateState* st)
{
    KillTimer(h, kFrameTimer);
    if (!st->playing)
        return;
    st->playing = false;
    notify_parent(h, ACN_STOP);
}

void close_clip(HWND h, AnimateState* st)
{
    stop(h, st);
    if (!(st = state<AnimateState>(h)))
        return;
    st->clip = nullptr;
    st->clipName.clear();
    st->opened = false;
    st->avi = Clip{};
    st->canvas.clear();
    st->decoded = -1;
    InvalidateRect(h, nullptr, TRUE);
}

// Starts frames from..to (-1: the last) a number of times (-1: until stopped).
bool play(HWND h, AnimateState* st, UINT repeat, int from, int to)
{
    if (!st->opened)
        return false;
    const int last = st->avi.frames.empty() ? -1 : int(st->avi.frames.size()) - 1;
    if (to < 0)
        to = last;
    if (last >= 0 && (from < 0 || from > last || to > last || from > to))
        return false;
    if (repeat == 0)
        return true;
    const bool was = st->playing;
    st->repeat = repeat;
    st->from = from;
    st->to = to;
    st->frame = from;
    st->shown = 1;
    st->playing = true;
    InvalidateRect(h, nullptr, TRUE);
    if (!was)
        notify_parent(h, ACN_START);
    if (state<AnimateState>(h) && last >= 0)
        SetTimer(h, kFrameTimer, std::max<UINT>(1, UINT(st->avi.usPerFrame / 1000)), nullptr);
    return true;
}

void next_frame(HWND h, AnimateState* st)
{
    if (!st->playing)
        return;
    if (st->frame < st->to) {
        ++st->frame;
    } else {
        if (st->repeat != UINT(-1) && --st->repeat == 0) {
            stop(h, st);
            return;
        }
        st->frame = st->from;
    }
    ++st->shown;
    InvalidateRect(h, nullptr, TRUE);
}

// Applies one RLE8 frame to an 8-bit bottom-up picture: runs, literal runs, line ends, moves and
// the end of the picture. A frame changes only the pixels it names, so frames build on the ones
// before them. Codes past the frame's bytes or outside the picture are cut off there.
void decode_rle8(const BYTE* src, size_t n, LONG cx, LONG cy, std::vector<BYTE>& dst)
{
    const size_t stride = (size_t(cx) + 3) & ~size_t(3);
    LONG x = 0, y = 0;
    const auto put = [&](BYTE v) {
        if (x >= 0 && x < cx && y >= 0 && y < cy)
            dst[size_t(y) * stride + size_t(x)] = v;
        ++x;
    };
    for (size_t i = 0; i + 1 < n && y < cy;) {
        const BYTE count = src[i], value = src[i + 1];
        i += 2;
        if (count) {
            for (int k = 0; k < count && x < cx; ++k)
                put(value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (i + 1 >= n)
                return;
            x += src[i];
            y += src[i + 1];
            i += 2;
        } else {
            if (i + value > n)
                return;
            for (int k = 0; k < value; ++k)
                put(src[i + k]);
            i += value + (value & 1);
        }
    }
}

// The picture of an RLE8 clip at frame f: decoded on from the last frame shown, or from the start
// when going back.
bool rle8_picture(AnimateState& st, int f)
{
    const Clip& c = st.avi;
    BITMAPINFOHEADER bi;
    if (c.format.size() < sizeof bi || c.cx <= 0 || c.cy <= 0)
        return false;
    std::memcpy(&bi, c.format.data(), sizeof bi);
    if (bi.biBitCount != 8)
        return false;
    const size_t bytes = ((size_t(c.cx) + 3) & ~size_t(3)) * size_t(c.cy);
    if (st.decoded > f || st.canvas.size() != bytes) {
        st.canvas.assign(bytes, 0);
        st.decoded = -1;
    }
    for (int k = st.decoded + 1; k <= f; ++k)
        decode_rle8(c.data.data() + c.frames[k].first, c.frames[k].second, c.cx, c.cy, st.canvas);
    st.decoded = f;
    return true;
}

void paint(HWND h, const Window* w, AnimateState& st)
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(h, &ps);
    if (const HWND parent = notify_target(h))
        SendMessageW(parent, WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(h));
    const Clip& c = st.avi;
    const bool rle = c.compression == BI_RLE8;
    if (dc && st.opened && (c.compression == BI_RGB || rle) && st.frame >= 0 && st.frame < int(c.frames.size()) &&
        (!rle || rle8_picture(st, st.frame))) {
        int x = 0, y = 0;
        if (w->style & ACS_CENTER) {
            x = (client_width(w) - c.cx) / 2;
            y = (client_height(w) - c.cy) / 2;
        }
        // The decoded picture goes out in 32-bit colour through the clip's colour table; an index
        // past the table's end is black.
        std::vector<BYTE> format = c.format;
        std::vector<DWORD> px;
        if (rle) {
            const auto* head = reinterpret_cast<const BITMAPINFOHEADER*>(c.format.data());
            const size_t offset = std::min<size_t>(head->biSize, c.format.size());
            const size_t entries = (c.format.size() - offset) / sizeof(RGBQUAD);
            const size_t stride = (size_t(c.cx) + 3) & ~size_t(3);
            px.resize(size_t(c.cx) * size_t(c.cy));
            for (LONG y = 0; y < c.cy; ++y)
                for (LONG x = 0; x < c.cx; ++x) {
                    const BYTE k = st.canvas[size_t(y) * stride + size_t(x)];
                    RGBQUAD q{};
                    if (k < entries)
                        std::memcpy(&q, c.format.data() + offset + k * sizeof(RGBQUAD), sizeof q);
                    px[size_t(y) * size_t(c.cx) + size_t(x)] = DWORD(q.rgbRed) << 16 | DWORD(q.rgbGreen) << 8 | q.rgbBlue;
                }
            format.assign(sizeof(BITMAPINFOHEADER), 0);
            auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(format.data());
            *bi = *head;
            bi->biSize = sizeof(BITMAPINFOHEADER);
            bi->biBitCount = 32;
            bi->biCompression = BI_RGB;
            bi->biSizeImage = 0;
            bi->biClrUsed = 0;
        } else {
            // A colour table shorter than the depth asks for is read as black past its end.
            format.resize(std::max(format.size(), sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)), 0);
            auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(format.data());
            if (bi->biClrUsed > 256 || bi->biSize != sizeof(BITMAPINFOHEADER))
                bi->biClrUsed = 0;
            bi->biSize = sizeof(BITMAPINFOHEADER);
        }
        StretchDIBits(dc, x, y, c.cx, c.cy, 0, 0, c.cx, c.cy,
                      rle ? static_cast<const void*>(px.data()) : c.data.data() + c.frames[st.frame].first,
                      reinterpret_cast<const BITMAPINFO*>(format.data()), DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(h, &ps);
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
        close_clip(h, st);
        if (!name || !(st = state<AnimateState>(h)))
            return TRUE;  // closes the clip
        if (IS_INTRESOURCE(name)) {
            Clip c;
            if (!read_resource_clip(wp ? reinterpret_cast<HINSTANCE>(wp) : w->inst, name, c))
                return FALSE;
            st->clip = name;
            st->avi = std::move(c);
        } else {
            Clip c;
            if (!read_file(plat::native_path(name), c.data) || !parse_avi(c))
                return FALSE;
            st->clipName = text_of(name);
            st->avi = std::move(c);
        }
        st->opened = true;
        InvalidateRect(h, nullptr, TRUE);
        if (w->style & ACS_AUTOPLAY)
            play(h, st, UINT(-1), 0, -1);
        return TRUE;
    }
    case ACM_PLAY:
        return play(h, st, UINT(wp), SHORT(LOWORD(lp)), SHORT(HIWORD(lp)));
    case ACM_STOP:
        stop(h, st);
        return TRUE;
    case ACM_ISPLAYING:
        return st->playing;
    case WM_TIMER:
        if (wp == kFrameTimer)
            next_frame(h, st);
        return 0;
    case WM_DESTROY:
        KillTimer(h, kFrameTimer);
        return DefWindowProcW(h, msg, wp, lp);
    case WM_PAINT:
        paint(h, w, *st);
        return 0;
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace user
