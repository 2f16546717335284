// Random sequences of object and drawing calls on a memory DC: any arguments, stale and foreign
// handles included, either fail cleanly or draw inside the bitmap.
#include "plat/win.h"
#include "plat/gdi_draw.h"
#include "plat/gdi_icon.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Feeds the input out as call arguments. Once it is used up every read yields 0, so an operation
// that starts on the last bytes still gets all its arguments.
struct Reader {
    const uint8_t* p;
    size_t n;
    uint8_t byte() { if (!n) return 0; --n; return *p++; }
    // A signed 16-bit value divided by 64 lies between -512 and 511, so points fall both inside
    // the 64 by 48 bitmap and well outside it. A raw 3200 becomes 50, and raw values from -63 to
    // 63 become 0.
    int coord() { return int(int16_t(uint16_t(byte()) | uint16_t(byte()) << 8)) / 64; }
    int small() { return int(int8_t(byte())); }
};

}  // namespace

// Plays the input as a list of operations on one DC, with a second DC as blit source. No call's
// result is tested, so a failure shows only as a crash or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader r{data, size};
    HDC dc = CreateCompatibleDC(nullptr);
    HDC other = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    // The positive height makes this a bottom-up bitmap of 64 * 48 * 4 = 12,288 bytes.
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 64, 48, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBm = SelectObject(dc, target);
    // This spends the first input byte before any operation is read, so a seed's operations begin
    // at its second byte.
    PlatRecordDcCalls(dc, r.byte() & 1);
    std::vector<HGDIOBJ> made;   // handles the sequence made, deleted ones kept to be used again
    // Runs parallel to made: index i means the same handle in both. An entry turns false on
    // deletion, while pick() can still hand that handle out.
    std::vector<bool> live;
    // Spends one byte on a handle, live or not: with three made, byte 7 gives made[1]. Byte 0xFF,
    // or any byte while nothing is made, gives the byte times 8 instead, from 0 to 2040, so null
    // is tried too.
    auto pick = [&]() -> HGDIOBJ {
        const uint8_t b = r.byte();
        if (made.empty() || b == 0xFF) return HGDIOBJ(uintptr_t(b) * 8);   // a handle that was never made
        return made[b % made.size()];
    };
    // A refused creation returns null and is not recorded, so both vectors grow together and the
    // cleanup meets no null.
    auto keep = [&](HGDIOBJ h) { if (h) { made.push_back(h); live.push_back(true); } };
    // Each pass takes an opcode byte and eight coordinate bytes, even for operations that ignore a
    // to d, and then the operation's own extras. At least one byte goes per pass, so the loop
    // ends.
    while (r.n) {
        const uint8_t op = r.byte() % 34;
        const int a = r.coord(), b = r.coord(), c = r.coord(), d = r.coord();
        switch (op) {
        case 0: keep(CreatePen(r.small(), r.byte(), RGB(r.byte(), r.byte(), r.byte()))); break;
        // Two bytes fill the low 16 bits of the pen style, which hold dash style, end cap and
        // join; a third decides the geometric flag, 0x10000.
        case 1: { LOGBRUSH lb{UINT(r.byte() % 4), RGB(r.byte(), 0, 0), r.byte()}; keep(ExtCreatePen(DWORD(r.byte()) << 8 | r.byte() | DWORD(r.byte() & 1) << 16, r.byte(), &lb, 0, nullptr)); break; }
        case 2: keep(CreateSolidBrush(RGB(r.byte(), r.byte(), r.byte()))); break;
        case 3: keep(CreateHatchBrush(r.small(), RGB(r.byte(), 0, 0))); break;
        case 4: keep(CreateBitmap(r.byte() % 40, r.byte() % 40, 1, r.byte() % 33, nullptr)); break;
        case 5: keep(CreateRectRgn(a, b, c, d)); break;
        // A picked bitmap may take the target's place here, so later drawing can land in a bitmap
        // the sequence made.
        case 6: SelectObject(dc, pick()); break;
        case 7: {
            const uint8_t i = r.byte();
            // The live test keeps a handle from being deleted twice. Nothing is deselected first,
            // so the object may still be selected in either DC.
            if (!made.empty() && live[i % made.size()]) { DeleteObject(made[i % made.size()]); live[i % made.size()] = false; }
            break;
        }
        case 8: MoveToEx(dc, a, b, nullptr); LineTo(dc, c, d); break;
        case 9: Rectangle(dc, a, b, c, d); break;
        case 10: Ellipse(dc, a, b, c, d); break;
        case 11: { const POINT p[] = {{a, b}, {c, d}, {b, c}, {d, a}}; Polygon(dc, p, 2 + r.byte() % 3); break; }
        case 12: { RECT rc{a, b, c, d}; FillRect(dc, &rc, HBRUSH(pick())); FrameRect(dc, &rc, HBRUSH(pick())); InvertRect(dc, &rc); DrawFocusRect(dc, &rc); break; }
        // The byte lands in the operation index of the raster code and the low word stays zero:
        // 0xF0 gives 0x00F00000, where PATCOPY is 0x00F00021.
        case 13: PatBlt(dc, a, b, c, d, DWORD(r.byte()) << 16); break;
        case 14: SelectObject(other, pick()); StretchBlt(dc, a, b, c, d, r.byte() & 1 ? dc : other, r.coord(), r.coord(), r.coord(), r.coord(), DWORD(r.byte()) << 16); break;
        case 15: SetROP2(dc, r.small()); SetBkMode(dc, r.small()); SetStretchBltMode(dc, r.small()); SetPolyFillMode(dc, r.small()); break;
        case 16: SetMapMode(dc, r.small()); SetWindowExtEx(dc, a, b, nullptr); SetViewportExtEx(dc, c, d, nullptr); break;
        case 17: IntersectClipRect(dc, a, b, c, d); ExcludeClipRect(dc, b, a, d, c); break;
        case 18: SelectClipRgn(dc, HRGN(pick())); break;
        case 19: if (r.byte() & 1) SaveDC(dc); else RestoreDC(dc, r.small()); break;
        case 24: BeginPath(dc); break;
        case 25: EndPath(dc); if (r.byte() & 1) StrokeAndFillPath(dc); else StrokePath(dc); break;
        // The text has 21 characters, so a count of 0 to 21 stays within it.
        case 20: { const char16_t t[] = u"Fuzz text\r\nwith words"; SetTextAlign(dc, r.byte()); TextOutW(dc, a, b, t, r.byte() % 22); break; }
        // The count is capped at the text's 28 characters, while negative ones pass through, -1
        // meaning up to the terminator. The flags have 16 bits, so DT_MODIFYSTRING, 0x10000, is
        // never set and the const text is not to be written.
        case 21: { const char16_t t[] = u"A &prefix and words to break"; RECT rc{a, b, c, d}; DrawTextW(dc, t, std::min(r.small(), int(std::size(t)) - 1), &rc, UINT(r.byte()) << 8 | r.byte()); break; }
        case 22: { BITMAPINFO q{}; q.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), r.small(), r.small(), 1, WORD(r.byte() % 33), BI_RGB, 0, 0, 0, 0, 0};
                   std::vector<uint8_t> buf(64 * 48 * 4); GetDIBits(dc, HBITMAP(pick()), r.byte(), r.byte(), buf.data(), &q, 0); break; }
        case 23: { const POINT p[] = {{a, b}, {c, d}, {b, a}}; Polyline(dc, p, r.byte() % 4); RoundRect(dc, a, b, c, d, r.small(), r.small()); break; }
        case 26: {
            // Any matrix, large factors included; refused ones leave the last.
            auto f = [&]() { return FLOAT(r.small()) * (r.byte() & 0x80 ? 4096.0f : 0.125f); };
            const XFORM x{f(), f(), f(), f(), FLOAT(a), FLOAT(b)};
            // Win32 accepts world transforms only in advanced mode, so this has to come before
            // either call.
            SetGraphicsMode(dc, GM_ADVANCED);
            if (r.byte() & 1) SetWorldTransform(dc, &x); else ModifyWorldTransform(dc, &x, r.byte() % 4);
            break;
        }
        case 27: {
            // CreateIconIndirect copies the bitmaps, so the picked handles still belong to made
            // after DestroyIcon. If it refuses them, null goes on to both later calls.
            const ICONINFO ii{TRUE, 0, 0, HBITMAP(pick()), r.byte() & 1 ? HBITMAP(pick()) : nullptr};
            HICON icon = CreateIconIndirect(&ii);
            DrawIconEx(dc, a, b, icon, c, d, 0, r.byte() & 1 ? HBRUSH(pick()) : nullptr, r.byte() % 32);
            DestroyIcon(icon);
            break;
        }
        case 28: {
            // Seven points cover counts 0 to 7. PolyBezier wants 4 or 7 and PolyBezierTo 3 or 6;
            // the other counts try the refusals.
            const POINT p[] = {{a, b}, {c, d}, {b, c}, {d, a}, {a, c}, {b, d}, {c, a}};
            if (r.byte() & 1) PolyBezier(dc, p, r.byte() % 8); else PolyBezierTo(dc, p, r.byte() % 8);
            if (r.byte() & 1) { EndPath(dc); SelectClipPath(dc, r.byte() % 7); }
            break;
        }
        case 29: {
            const char16_t t[] = u"Spaced";
            const INT dx[] = {a, b, c, d, r.small(), r.small()};
            // The mask leaves ETO_OPAQUE, ETO_CLIPPED and ETO_GLYPH_INDEX. ETO_PDY cannot occur,
            // so one distance for each of the six letters is enough.
            ExtTextOutW(dc, a, b, r.byte() & 0x16, nullptr, t, r.byte() % 7, dx);
            break;
        }
        case 30: {
            TRIVERTEX v[3] = {{a, b, COLOR16(r.byte() << 8), 0, 0, 0}, {c, d, 0, COLOR16(r.byte() << 8), 0, 0}, {b, c, 0, 0, 0xFF00, 0}};
            // An index of 3 lies past v whatever vertex count is passed, and lower ones may exceed
            // that count too.
            const ULONG mesh[3] = {ULONG(r.byte() % 4), ULONG(r.byte() % 4), ULONG(r.byte() % 4)};
            GradientFill(dc, v, 1 + r.byte() % 3, const_cast<ULONG*>(mesh), 1, r.byte() % 4);
            break;
        }
        case 31: case 32: {
            // A small DIB of any depth with a colour table that may be too long, drawn or kept as a section.
            static const WORD kBits[] = {1, 4, 8, 16, 24, 32};
            std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 4 * 256);
            for (size_t i = sizeof(BITMAPINFOHEADER); i < info.size(); ++i) info[i] = r.byte();
            const LONG w = 1 + r.byte() % 16, h = (1 + r.byte() % 16) * (r.byte() & 1 ? -1 : 1);
            *reinterpret_cast<BITMAPINFOHEADER*>(info.data()) =
                BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, kBits[r.byte() % 6], BI_RGB, 0, 0, 0, DWORD(r.byte() % 20), 0};
            const auto* q = reinterpret_cast<const BITMAPINFO*>(info.data());
            // The largest image, 16 by 16 at 32 bits, needs exactly these 1,024 bytes; smaller
            // ones fit with their rows padded to 4 bytes.
            std::vector<BYTE> px(16 * 16 * 4);
            for (BYTE& v : px) v = r.byte();
            if (op == 31) keep(CreateDIBSection(dc, q, DIB_RGB_COLORS, nullptr, nullptr, 0));
            else if (r.byte() & 1) StretchDIBits(dc, a, b, c, d, r.small(), r.small(), r.small(), r.small(), px.data(), q, DIB_RGB_COLORS, DWORD(r.byte()) << 16);
            else SetDIBitsToDevice(dc, a, b, DWORD(r.small()), DWORD(r.small()), r.small(), r.small(), r.byte() % 20, r.byte() % 20, px.data(), q, DIB_RGB_COLORS);
            break;
        }
        case 33: {
            SelectObject(other, pick());
            if (r.byte() & 1) {
                // A four-way raster code holds the background operation in its top byte and the
                // foreground one in the byte below.
                MaskBlt(dc, a, b, c, d, other, r.small(), r.small(), HBITMAP(pick()), r.small(), r.small(), DWORD(r.byte()) << 24 | DWORD(r.byte()) << 16);
            } else {
                const POINT p[3] = {{a, b}, {r.byte() & 1 ? c : a, b}, {a, r.byte() & 1 ? d : b}};
                PlgBlt(dc, p, other, r.small(), r.small(), r.small(), r.small(), HBITMAP(pick()), r.small(), r.small());
            }
            break;
        }
        default: { BYTE buf[256]; GetBitmapBits(HBITMAP(pick()), r.byte(), buf); GetObjectW(pick(), r.byte(), buf); break; }
        }
    }
    // GDI does not delete an object that is selected in a DC, so the old bitmap and the stock pen
    // and brush go in before the deletions below.
    SelectObject(dc, oldBm);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    for (size_t i = 0; i < made.size(); ++i) if (live[i]) DeleteObject(made[i]);
    DeleteObject(target);
    DeleteDC(other);
    DeleteDC(dc);
    return 0;
}
