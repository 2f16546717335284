#!/usr/bin/env python3
"""Writes the resource scripts of VARNEL_R and VARNEL_S from the tables beside this file.

    resgen.py R|S OUTDIR

VARNEL_R's script pulls in pictures (bitmaps, icons, cursors, the wait clip) that are drawn here
as simple shapes showing their id and written under OUTDIR/art; nothing drawn is kept in the
source tree. Each table is checked before anything is written: ranges in order without overlap,
the counts the libraries promise (bitmaps and their depths, strings, icons, templates and their
controls), no repeated key.
"""
import os
import struct
import sys

import paper_art

HERE = os.path.dirname(os.path.abspath(__file__))

LANG_JA, LANG_EN = 1041, 1033

# What the libraries promise; the tables must add up to it.
BITMAP_COUNT = 1330
BITMAP_DEPTHS = {4: 1044, 8: 216, 24: 48, 1: 20, 16: 2}
STRING_COUNT = 512
LOADED_STRINGS = {9002: "InstalledMemory", 9004: "OptionalDuplexer", 9005: "ManualFeeder", 9006: "HardDisk",
                  9062: "MemoryCard1", 9950: "PaperCassette1", 9951: "PaperCassette2", 9952: "PaperCassette3",
                  9953: "PaperCassette4", 9955: "PaperCassette5", 9015: "None", 9016: "DuplexNoTumble",
                  9017: "DuplexTumble"}
ICON_GROUPS = {"R": (40, 52), "S": (7, 7)}
TEMPLATE_COUNT = 186

# Window and dialog styles by kind: P property page, D dialog with the help button, d without it,
# C child page placed inside another dialog.
WS_POPUP, WS_CHILD, WS_VISIBLE, WS_DISABLED = 0x80000000, 0x40000000, 0x10000000, 0x08000000
WS_CAPTION, WS_SYSMENU, WS_VSCROLL, WS_BORDER, WS_TABSTOP = 0x00C00000, 0x00080000, 0x00200000, 0x00800000, 0x00010000
DS_SETFONT, DS_MODALFRAME, DS_CONTROL, DS_CONTEXTHELP = 0x40, 0x80, 0x400, 0x2000
KIND_STYLE = {
    "P": WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    "D": WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CONTEXTHELP | DS_MODALFRAME | DS_SETFONT,
    "d": WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    "C": WS_CHILD | DS_CONTROL | DS_SETFONT,
}
# Templates whose style differs from their kind's: (added, removed).
STYLE_EXCEPTIONS = {
    199: (WS_VISIBLE, 0), 2171: (WS_VISIBLE, 0),
    211: (0, WS_SYSMENU),
    840: (WS_VISIBLE, WS_CAPTION | WS_SYSMENU),
    108: (WS_VISIBLE, 0), 169: (WS_VISIBLE, 0), 802: (WS_VISIBLE, 0),
}
DIALOG_FONT = {188: ("ＭＳ Ｐゴシック", 128)}
DEFAULT_FONT = ("MS Shell Dlg", 1)

# Control kinds: class and style (WS_CHILD and WS_VISIBLE added unless hidden).
CONTROL_KINDS = {
    "static": ("Static", 0x0000),
    "label": ("Static", 0x0000),
    "centred text": ("Static", 0x0001),
    "picture": ("Static", 0x020E),                               # SS_BITMAP | SS_CENTERIMAGE
    "frame": ("Static", 0x0012),                                 # SS_ETCHEDFRAME: holds the controls inside it
    "horizontal line": ("Static", 0x0010),                       # SS_ETCHEDHORZ
    "vertical line": ("Static", 0x0011),                         # SS_ETCHEDVERT
    "owner-drawn button": ("Button", WS_TABSTOP | 0x000B),
    "button": ("Button", WS_TABSTOP | 0x0000),
    "default button": ("Button", WS_TABSTOP | 0x0001),
    "group box": ("Button", 0x0007),
    "radio": ("Button", WS_TABSTOP | 0x0009),
    "first radio of a group": ("Button", WS_TABSTOP | 0x00020000 | 0x0009),   # WS_GROUP
    "check box": ("Button", WS_TABSTOP | 0x0003),
    "combo box": ("ComboBox", WS_TABSTOP | WS_VSCROLL | 0x0003),  # CBS_DROPDOWNLIST
    "owner-drawn combo": ("ComboBox", WS_TABSTOP | WS_VSCROLL | 0x0213),  # DROPDOWNLIST | OWNERDRAWFIXED | HASSTRINGS
    "trackbar": ("msctls_trackbar32", WS_TABSTOP | 0x0001),      # TBS_AUTOTICKS
    # Items of their own heights: CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS.
    "owner-drawn combo, variable items": ("ComboBox", WS_TABSTOP | WS_VSCROLL | 0x0223),
    "edit": ("Edit", WS_TABSTOP | WS_BORDER | 0x0080),            # ES_AUTOHSCROLL
    "password edit": ("Edit", WS_TABSTOP | WS_BORDER | 0x00A0),   # ES_PASSWORD | ES_AUTOHSCROLL
    "read-only edit": ("Edit", WS_BORDER | 0x0880),               # ES_READONLY | ES_AUTOHSCROLL
    "hint text": ("Edit", WS_VSCROLL | 0x0844),                   # ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL
    "multi-line read-only edit": ("Edit", WS_BORDER | 0x0844),   # ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL
    "up-down": ("msctls_updown32", 0x0036),                       # UDS_SETBUDDYINT | ALIGNRIGHT | AUTOBUDDY | ARROWKEYS
    "up-down, plain number": ("msctls_updown32", 0x00B6),         # as "up-down", without thousands separators
    "up-down, own text": ("msctls_updown32", 0x0034),             # ALIGNRIGHT | AUTOBUDDY | ARROWKEYS: the dialog writes the buddy
    "list box": ("ListBox", WS_TABSTOP | WS_VSCROLL | WS_BORDER | 0x0001),
    # LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS
    "owner-drawn list box": ("ListBox", WS_TABSTOP | WS_VSCROLL | WS_BORDER | 0x0051),
    "list box with tab stops": ("ListBox", WS_TABSTOP | WS_VSCROLL | WS_BORDER | 0x0081),   # LBS_NOTIFY | LBS_USETABSTOPS
    "multi-line edit": ("Edit", WS_TABSTOP | WS_BORDER | WS_VSCROLL | 0x1044),   # ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN
    "list view": ("SysListView32", WS_TABSTOP | WS_BORDER | 0x0001),  # LVS_REPORT
    # LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED
    "owner-drawn list view": ("SysListView32", WS_TABSTOP | WS_BORDER | 0x040D),
    "owner-drawn report list": ("SysListView32", WS_TABSTOP | WS_BORDER | 0x0401),  # LVS_REPORT | LVS_OWNERDRAWFIXED
    "progress bar": ("msctls_progress32", WS_BORDER),
    "scroll bar": ("ScrollBar", 0x0001),                          # SBS_VERT
    "tab control": ("SysTabControl32", WS_TABSTOP),
    "vertical trackbar": ("msctls_trackbar32", WS_TABSTOP | 0x0003),   # TBS_AUTOTICKS | TBS_VERT
    "sorted combo box": ("ComboBox", WS_TABSTOP | WS_VSCROLL | 0x0103),  # CBS_DROPDOWNLIST | CBS_SORT
    # LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS
    "sorted owner-drawn list box": ("ListBox", WS_TABSTOP | WS_VSCROLL | WS_BORDER | 0x0053),
}


def fail(msg):
    sys.exit("resgen: " + msg)


def rows_of(name, fields):
    """The rows of a table file: tab-separated, '#' lines are comments."""
    out = []
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != fields:
                fail(f"{name}:{n}: {len(cols)} fields, {fields} expected")
            out.append((n, cols))
    return out


def rc_text(s):
    return '"' + s.replace('"', '""') + '"'


def lang_stmt(lang):
    return "LANGUAGE 0x%02X, 0x%02X" % (lang & 0x3FF, lang >> 10)


def size_of(text):
    dims, bpp = text.split("/")
    w, h = dims.split("x")
    return int(w), int(h), int(bpp)


# ---- pictures -------------------------------------------------------------------------------


# Logical colours: 0 black, 255 white, the others from a small ring of hues.
HUES = [(0xC0, 0x40, 0x40), (0x40, 0xA0, 0x40), (0x40, 0x60, 0xC0), (0xC0, 0xA0, 0x30), (0x90, 0x40, 0xB0),
        (0x30, 0xA0, 0xB0), (0xE0, 0x80, 0x40)]
# Two greys after white in the palettes: 254 grey, 253 light grey (the paper view's shadows and text).
SHADES = {254: (0x80, 0x80, 0x80), 253: (0xD0, 0xD0, 0xD0)}


def rgb_of(c):
    if c == 0:
        return (0, 0, 0)
    if c == 255:
        return (255, 255, 255)
    if c in SHADES:
        return SHADES[c]
    return HUES[(c - 1) % len(HUES)]


def canvas(w, h, ident, cells=0, mask=False):
    """Rows (top down) of logical colours: a filled rectangle one pixel inside the edge on black,
    the id in white digits where it fits, and the cell borders of a strip. A mask is white where
    the background shows and black under the shape."""
    fill = 1 + ident % len(HUES)
    out_c, in_c = (255, 0) if mask else (0, fill)
    inset = 1 if w > 4 and h > 4 else 0
    rows = []
    for y in range(h):
        if y < inset or y >= h - inset:
            rows.append(bytearray([out_c]) * w)
        else:
            rows.append(bytearray([out_c]) * inset + bytearray([in_c]) * (w - 2 * inset) + bytearray([out_c]) * inset)
    if cells and not mask:
        cell = h // cells
        for k in range(1, cells):
            rows[k * cell][:] = bytearray([0]) * w
    if not mask:
        text = str(ident)
        if 4 * len(text) + 1 <= w - 2 * inset and 7 <= h - 2 * inset:
            paper_art.draw_digits(rows, inset + 1, inset + 1, text, 255)
    return rows


def palette(bpp):
    if bpp == 1:
        return [(0, 0, 0), (255, 255, 255)]
    n = 1 << bpp
    pal = [(0, 0, 0)] + HUES + [(255, 255, 255)] + [SHADES[254], SHADES[253]]
    return pal + [(0x80, 0x80, 0x80)] * (n - len(pal))


def index_of(c, bpp):
    if bpp == 1:
        return 1 if c == 255 else 0
    if c == 0:
        return 0
    if c == 255:
        return len(HUES) + 1
    if c == 254:
        return len(HUES) + 2
    if c == 253:
        return len(HUES) + 3
    return 1 + (c - 1) % len(HUES)


def dib(rows, bpp, extra_mask=None, pal=None):
    """A packed bottom-up picture: 40-byte header, colour table (pal in place of the common one), rows;
    an icon's AND mask after."""
    h, w = len(rows), len(rows[0])
    stride = (w * bpp + 31) // 32 * 4
    data = bytearray()
    index = bytes(index_of(c, bpp) for c in range(256)) if bpp <= 8 else None
    high = bytes((index_of(c, bpp) << 4) & 0xFF for c in range(256)) if bpp == 4 else None
    for row in reversed(rows):
        if bpp == 8:
            line = bytes(row).translate(index)
        elif bpp == 4:
            # Two pixels a byte: the even pixels' high nibbles or'ed with the odd pixels' low ones.
            r = bytes(row) + (b"\0" if w % 2 else b"")
            hi, lo = r[0::2].translate(high), r[1::2].translate(index)
            line = (int.from_bytes(hi, "big") | int.from_bytes(lo, "big")).to_bytes(len(hi), "big")
        elif bpp == 1:
            line = bytearray((w + 7) // 8)
            for x, v in enumerate(bytes(row).translate(index)):
                if v:
                    line[x >> 3] |= 0x80 >> (x & 7)
        elif bpp == 16:
            line = b"".join(struct.pack("<H", ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
                            for r, g, b in map(rgb_of, row))
        else:
            px = b"".join(bytes((b, g, r)) for r, g, b in map(rgb_of, row))
            line = px if bpp == 24 else b"".join(px[i:i + 3] + b"\xff" for i in range(0, len(px), 3))
        data += line + b"\0" * (stride - len(line))
    colors = b"".join(bytes((b, g, r, 0)) for r, g, b in (pal or palette(bpp))) if bpp <= 8 else b""
    height = h * 2 if extra_mask is not None else h
    head = struct.pack("<IiiHHIIiiII", 40, w, height, 1, bpp, 0, 0, 0, 0, (1 << bpp) if bpp <= 8 else 0, 0)
    if extra_mask is not None:
        mstride = (w + 31) // 32 * 4
        for row in reversed(extra_mask):
            line = bytearray(mstride)
            for x, c in enumerate(row):
                if c == 255:
                    line[x >> 3] |= 0x80 >> (x & 7)
            data += line
    return head + colors + bytes(data)


def bmp_file(packed):
    return b"BM" + struct.pack("<IHHI", 14 + len(packed), 0, 0, 14 + 40 + (packed_colors(packed))) + packed


def packed_colors(packed):
    bpp, used = struct.unpack_from("<H", packed, 14)[0], struct.unpack_from("<I", packed, 32)[0]
    return 4 * (used or ((1 << bpp) if bpp <= 8 else 0))


def icon_image(w, h, bpp, ident):
    shape = canvas(w, h, ident)
    return dib(shape, bpp, extra_mask=canvas(w, h, ident, mask=True))


def ico_file(images, cursor=False, hot=(0, 0)):
    """An icon or cursor file: directory, then the images."""
    head = struct.pack("<HHH", 0, 2 if cursor else 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for w, h, bpp, blob in images:
        if cursor:
            entries += struct.pack("<BBBBHHII", w & 0xFF, h & 0xFF, 0, 0, hot[0], hot[1], len(blob), offset)
        else:
            colours = (1 << bpp) if bpp < 8 else 0
            entries += struct.pack("<BBBBHHII", w & 0xFF, h & 0xFF, colours, 0, 1, bpp, len(blob), offset)
        blobs += blob
        offset += len(blob)
    return head + entries + blobs


def avi_file(frames, w, h, us_per_frame):
    """An uncompressed clip of one video stream at 24 bits per pixel."""
    def chunk(tag, data):
        return tag + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")

    def lst(kind, data):
        return chunk(b"LIST", kind + data)

    frame_bytes = (w * 3 + 3) // 4 * 4 * h
    avih = struct.pack("<10I4I", us_per_frame, frame_bytes * 10, 0, 0x10, len(frames), 0, 1, frame_bytes, w, h,
                       0, 0, 0, 0)
    strh = b"vids" + b"DIB " + struct.pack("<IHHIIIIIIIII", 0, 0, 0, 0, us_per_frame, 1000000, 0, len(frames),
                                           frame_bytes, 0xFFFFFFFF, 0, 0) + struct.pack("<4h", 0, 0, w, h)
    strf = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, frame_bytes, 0, 0, 0, 0)
    hdrl = lst(b"hdrl", chunk(b"avih", avih) + lst(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    movi = lst(b"movi", b"".join(chunk(b"00db", f) for f in frames))
    body = b"AVI " + hdrl + movi
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wait_frames(w, h, n):
    """A dot running round a ring, one step per frame."""
    import math
    frames = []
    for k in range(n):
        a = 2 * math.pi * k / n
        cx, cy = w / 2 + (w / 3) * math.cos(a), h / 2 + (h / 3) * math.sin(a)
        rows = []
        for y in range(h):
            row = bytearray()
            for x in range(w):
                inside = (x - cx) ** 2 + (y - cy) ** 2 <= 16
                row += b"\x20\x80\xe0" if inside else b"\xf0\xf0\xf0"
            rows.append(bytes(row))
        stride = (w * 3 + 3) // 4 * 4
        frames.append(b"".join(r + b"\0" * (stride - len(r)) for r in reversed(rows)))
    return frames


# ---- tables ---------------------------------------------------------------------------------

def bitmap_table():
    out, last = [], -1
    for n, (first, lastid, sizes) in rows_of("bitmaps.tsv", 3):
        a, b = int(first), int(lastid)
        if a <= last or b < a:
            fail(f"bitmaps.tsv:{n}: range {a}-{b} out of order")
        last = b
        cycle = [size_of(s) for s in sizes.split()]
        for i in range(a, b + 1):
            w, h, bpp = cycle[(i - a) % len(cycle)]
            # The paper view's pictures take the sizes its layout needs, at the table's depth.
            w, h = paper_art.SIZES.get(i, (w, h))
            out.append((i, w, h, bpp))
    depths = {}
    for _, _, _, bpp in out:
        depths[bpp] = depths.get(bpp, 0) + 1
    if len(out) != BITMAP_COUNT or depths != BITMAP_DEPTHS:
        fail(f"bitmaps.tsv: {len(out)} bitmaps with depths {depths}, {BITMAP_COUNT} with {BITMAP_DEPTHS} expected")
    return out


def string_table():
    out, last = [], -1
    for n, (first, lastid, text) in rows_of("strings.tsv", 3):
        a, b = int(first), int(lastid)
        if a <= last or b < a:
            fail(f"strings.tsv:{n}: range {a}-{b} out of order")
        last = b
        for i in range(a, b + 1):
            if text == "font":
                # The font-name mapping comes in triples: face name, printer font name, flag.
                k = (i - a) % 3
                out.append((i, [f"Face {a}", f"PrinterFont{a}", "TRUE" if a % 20 == 1 else "FALSE"][k]))
            else:
                out.append((i, text.replace("{id}", str(i))))
    if len(out) != STRING_COUNT:
        fail(f"strings.tsv: {len(out)} strings, {STRING_COUNT} expected")
    have = dict(out)
    for i, text in LOADED_STRINGS.items():
        if have.get(i) != text:
            fail(f"strings.tsv: string {i} is {have.get(i)!r}, {text!r} expected")
    return out


def icon_table(lib):
    out, seen = [], set()
    for n, (l, group, lang, images) in rows_of("icons.tsv", 4):
        if l != lib:
            continue
        if group in seen:
            fail(f"icons.tsv:{n}: group {group} repeated")
        seen.add(group)
        out.append((int(group), int(lang), [size_of(s) for s in images.split()]))
    groups, images = ICON_GROUPS[lib]
    if len(out) != groups or sum(len(i) for _, _, i in out) != images:
        fail(f"icons.tsv: library {lib} has {len(out)} groups, {groups} expected with {images} images")
    return out


def dialog_table():
    out = {}
    for n, (tid, lang, kind, w, h, count, caption) in rows_of("dialogs.tsv", 7):
        if int(tid) in out:
            fail(f"dialogs.tsv:{n}: template {tid} repeated")
        if kind not in KIND_STYLE:
            fail(f"dialogs.tsv:{n}: kind {kind}")
        out[int(tid)] = dict(lang=int(lang), kind=kind, w=int(w), h=int(h), count=int(count),
                             caption=None if caption == "-" else caption, controls=[])
    if len(out) != TEMPLATE_COUNT:
        fail(f"dialogs.tsv: {len(out)} templates, {TEMPLATE_COUNT} expected")
    for n, (tid, cid, kind, state, text, x, y, w, h) in rows_of("controls.tsv", 9):
        t = out.get(int(tid))
        if t is None or kind not in CONTROL_KINDS or state not in ("-", "disabled", "hidden"):
            fail(f"controls.tsv:{n}: template {tid}, kind {kind!r}, state {state!r}")
        place = None if x == "-" else (int(x), int(y), int(w), int(h))
        t["controls"].append(dict(id=int(cid), kind=kind, state=state, text="" if text == "-" else text, place=place))
    for tid, t in out.items():
        if len(t["controls"]) > t["count"]:
            fail(f"controls.tsv: template {tid} has {len(t['controls'])} controls, at most {t['count']}")
        check_radio_groups(tid, t["controls"])
    return out


def check_radio_groups(tid, controls):
    """An automatic radio unchecks every other one up to the next WS_GROUP, whatever lies between: a
    template's first radio, and a radio that follows a group box, must open a group of their own, or a
    click there clears the choice of another setting. Two settings under one box are told apart only
    by the table."""
    seen_radio, after_box = False, False
    for c in controls:
        if "radio" in c["kind"]:
            if (not seen_radio or after_box) and c["kind"] != "first radio of a group":
                fail(f"controls.tsv: template {tid}, radio {c['id']} must be a first radio of a group")
            seen_radio, after_box = True, False
        elif c["kind"] == "group box":
            after_box = True


# ---- scripts --------------------------------------------------------------------------------

def version_block(name, description, lang):
    return "\n".join([
        "1 VERSIONINFO", "FILEVERSION 1,0,0,1", "PRODUCTVERSION 1,0,0,1", "FILEFLAGSMASK 0x3F", "FILEOS 0x40004",
        "FILETYPE 0x2", "{", '  BLOCK "StringFileInfo"', "  {", '    BLOCK "%04X04B0"' % lang, "    {",
        '      VALUE "FileDescription", %s' % rc_text(description), '      VALUE "FileVersion", "1.0.0.1"',
        '      VALUE "InternalName", %s' % rc_text(name.split(".")[0]),
        '      VALUE "OriginalFilename", %s' % rc_text(name), "    }", "  }", '  BLOCK "VarFileInfo"', "  {",
        '    VALUE "Translation", 0x%04X, 1200' % lang, "  }", "}"])


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def icons_script(lib, art):
    lines, lang = [], None
    for group, glang, images in icon_table(lib):
        blobs = [(w, h, bpp, icon_image(w, h, bpp, group)) for w, h, bpp in images]
        write(os.path.join(art, f"icon{group}.ico"), ico_file(blobs))
        if glang != lang:
            lines.append(lang_stmt(glang))
            lang = glang
        lines.append(f'{group} ICON "art/icon{group}.ico"')
    return lines



# ---- the crop mark picture's parts -----------------------------------------------------------

# Corner marks by id: (kind, shape, is the mask). Kinds TL, BL, TR, BR; shapes: 0 length 0, 1 the
# first shape, 2 double lines, 3 thick lines.
CROP_CORNERS = {}
for _kind, _ids in enumerate(((11207, 11191, 11199, 11183), (11205, 11189, 11197, 11181),
                               (11211, 11195, 11203, 11187), (11209, 11193, 11201, 11185))):
    for _shape, _image in zip((0, 2, 3, 1), _ids):
        CROP_CORNERS[_image] = (_kind, _shape, False)
        CROP_CORNERS[_image + 1] = (_kind, _shape, True)
CROP_CENTRES = {11177: (True, False), 11178: (True, True), 11179: (False, False), 11180: (False, True)}
# Backgrounds: (portrait, kind) with kind 0 plain, 1 two pages, 2 poster grid.
CROP_BACKS = {11173: (True, 0), 11174: (False, 0), 11175: (False, 1), 11176: (True, 1), 11505: (True, 2),
              11506: (False, 2)}


def crop_art(ident, w, h):
    """Rows of the crop mark picture's bitmaps, None for any other id. The marks are black: the
    image is black throughout and the mask black under the mark, so the two blits leave black."""
    if ident in CROP_CORNERS:
        kind, shape, mask = CROP_CORNERS[ident]
        ink = set()
        arm = 3 if shape == 0 else w - 4
        lines = [(h - 1, w - 1)] + ([(h - 4, w - 4)] if shape == 2 else []) + ([(h - 2, w - 2)] if shape == 3 else [])
        for row, col in lines:
            for i in range(arm):
                ink.add((i, row))      # the arm along the page's top edge, running out to the left
                ink.add((col, i))      # the arm along its side, running out upwards
        right, bottom = kind in (2, 3), kind in (1, 3)
        ink = {((w - 1 - x) if right else x, (h - 1 - y) if bottom else y) for x, y in ink}
        return [bytearray((0 if (x, y) in ink else 255) if mask else 0 for x in range(w)) for y in range(h)]
    if ident in CROP_CENTRES:
        portrait, mask = CROP_CENTRES[ident]
        ink = {(x, h // 2) for x in range(w)} | {(w // 2, y) for y in range(h // 2 - 3, h // 2 + 4)}
        if not portrait:
            ink = {(y, x) for x, y in ink}
        return [bytearray((0 if (x, y) in ink else 255) if mask else 0 for x in range(w)) for y in range(h)]
    if ident in CROP_BACKS:
        portrait, kind = CROP_BACKS[ident]
        rows = [bytearray([255]) * w for _ in range(h)]
        # The page cell between the first set's corner marks, with the pages or poster parts in it.
        x0, y0, x1, y1 = (64, 38, 138, 164) if portrait else (38, 64, 164, 138)
        for x in range(x0, x1 + 1):
            rows[y0][x] = rows[y1][x] = 3
        for y in range(y0, y1 + 1):
            rows[y][x0] = rows[y][x1] = 3
        if kind:
            mx, my = (x0 + x1) // 2, (y0 + y1) // 2
            if kind == 2 or portrait:
                for x in range(x0, x1 + 1):
                    rows[my][x] = 3
            if kind == 2 or not portrait:
                for y in range(y0, y1 + 1):
                    rows[y][mx] = 3
        return rows
    return None

# ---- the colour swatches ------------------------------------------------------------------------

# The stamp and copy-protect colour combos draw these over the mask 1063 (white rim, black inside): a
# user picks a colour by its tile, so each is its own colour where the mask is black and black on the rim.
SWATCHES = {1067: (0, 0, 255), 1068: (0, 0, 0), 1069: (0, 255, 255), 1070: (0, 255, 0), 1071: (255, 0, 255),
            1072: (255, 0, 0), 1073: (255, 255, 0)}


def swatch_art(ident, w, h, bpp):
    """Rows and colour table of a swatch, None for any other id: logical colour 1 inside the rim, with
    the swatch's colour in that place of the table."""
    if ident not in SWATCHES:
        return None
    if (w, h, bpp) != (16, 16, 4):
        fail(f"bitmaps.tsv: swatch {ident} is {w}x{h}/{bpp}, 16x16/4 expected")
    rows = [bytearray([0]) * w] + [bytearray([0]) + bytearray([1]) * (w - 2) + bytearray([0]) for _ in range(h - 2)]
    pal = palette(bpp)
    pal[index_of(1, bpp)] = SWATCHES[ident]
    return rows + [bytearray([0]) * w], pal


# ---- the Index Paper Setting dialog's sheet pictures ----------------------------------------------

# The sheet's tab edge by tab count (6: more than five), every picture under the one mask 465. The dialog
# writes the tab labels into the tabs (x 55, from y 35 a row step apart) and the spacing names beside the
# measures (x 120: above at y 20, the gap, below at y 116; the text position at 75, 150).
TAB_SHEETS = {11140: 1, 463: 2, 466: 3, 467: 4, 468: 5, 464: 6}
TAB_SHEET_MASK = 465


def tab_sheet_art(ident, w, h):
    """Rows of the tab paper pictures, None for any other id: the right part of a sheet with its tabs standing
    out, measures of the space above the first tab, the gap and the space below the last tab, and of the text's
    place in a tab. The mask is black throughout: the picture is opaque."""
    if ident == TAB_SHEET_MASK:
        return [bytearray(w) for _ in range(h)]
    if ident not in TAB_SHEETS:
        return None
    n = TAB_SHEETS[ident]
    rows = [bytearray([255]) * w for _ in range(h)]

    def put(x, y, c):
        if 0 <= x < w and 0 <= y < h:
            rows[y][x] = c

    def hline(y, x0, x1, c):
        for x in range(x0, x1 + 1):
            put(x, y, c)

    def vline(x, y0, y1, c):
        for y in range(y0, y1 + 1):
            put(x, y, c)

    def box(x0, y0, x1, y1, fill):
        for y in range(y0, y1 + 1):
            hline(y, x0, x1, fill)
        hline(y0, x0, x1, 0), hline(y1, x0, x1, 0), vline(x0, y0, y1, 0), vline(x1, y0, y1, 0)

    def measure(x, y0, y1):
        """A vertical measure from y0 to y1 with its two end ticks."""
        vline(x, y0, y1, 254)
        hline(y0, x - 3, x + 3, 254), hline(y1, x - 3, x + 3, 254)

    top, bottom, sheet_left, edge, tab_right, mark = 10, 135, 6, 50, 100, 112
    # A tab holds its label's line (from 2 pixels above the label's top); its height leaves the gap between
    # tabs under the gap's name.
    shown = min(n, 5)
    step = {2: 50, 3: 30, 4: 22}.get(n, 18)
    height = {1: 80, 2: 30, 3: 22, 4: 17}.get(n, 15)
    first = 33
    last_end = first + (shown - 1) * step + height
    box(sheet_left, top, edge, bottom, 255)
    for r in range(shown):
        y0 = first + r * step
        if n > 5 and r == 2:
            # The tabs between the second and the last two are left out.
            for k in range(3):
                box(73 + 4 * k, y0 + height // 2 - 1, 74 + 4 * k, y0 + height // 2, 0)
            continue
        box(edge, y0, tab_right, y0 + height - 1, 253)
    # Extension lines out to the measures, then the measures: above, the gap (two tabs or more), below.
    for y in (top, bottom):
        hline(y, edge + 1, mark + 3, 253)
    for y in {first, last_end - 1} | ({first + height - 1, first + step} if n > 1 else set()):
        hline(y, tab_right + 1, mark + 3, 253)
    measure(mark, top, first)
    if n > 1:
        measure(mark, first + height - 1, first + step)
    measure(mark, last_end - 1, bottom)
    # The text's place in a tab: from the sheet's edge to where the label starts.
    vline(edge, bottom + 1, 146, 253), vline(55, last_end, 146, 253)
    hline(143, edge, 55, 254), vline(edge, 140, 146, 254), vline(55, 140, 146, 254)
    return rows


# ---- the list views' state pictures ---------------------------------------------------------------


def state_art(ident, w, h):
    """Rows of the list views' three state pictures (10034, its mask 10035), None for any other id: a
    strip of three cells, no picture (the mask lets the row show through), an empty check box and a ticked
    one. The image is black ink on white; the mask is black under the box."""
    if ident not in (10034, 10035):
        return None
    mask = ident == 10035
    rows = [bytearray([255]) * w for _ in range(h)]
    cell = h // 3
    tick = [(3, 7), (4, 8), (5, 9), (6, 10), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5)]
    for k in (1, 2):
        top = k * cell
        for y in range(1, cell - 1):
            for x in range(1, w - 1):
                edge = y in (1, cell - 2) or x in (1, w - 2)
                ticked = k == 2 and any((x, y) in ((tx, ty), (tx, ty + 1)) for tx, ty in tick)
                rows[top + y][x] = 0 if mask or edge or ticked else 255
    return rows


# The masks of pairs whose image is not monochrome: the constraint mark's (411, over its image 410), the
# information icon's (199), the stop icons' (203, 404, 406, 201), the watermark list's icons (483), the
# layout dialogs' pictures and strips, the colour swatches' (1063).
MASK_IDS = ({411, 199, 203, 404, 406, 201, 483, 10035, 470, 472, 1021, 1023, 6051, 5190, 1007, 1063} | set(range(1036, 1048))
            | {1075, 1077, 1079, 1081})


def script_r(out):
    art = os.path.join(out, "art")
    os.makedirs(art, exist_ok=True)
    lines = ["// VARNEL_R: pictures, strings, the wait clip and the cursors. Written by resgen.py.",
             lang_stmt(LANG_JA), ""]
    for ident, w, h, bpp in bitmap_table():
        # Monochrome pictures other than the list views' state strip are masks of their pairs.
        mask = ident in MASK_IDS or (bpp == 1 and ident != 10034)
        cells = h // w if h >= 2 * w and h % w == 0 else (3 if ident == 10034 else 0)
        pal = None
        rows = crop_art(ident, w, h)
        if rows is None and ident in SWATCHES:
            rows, pal = swatch_art(ident, w, h, bpp)
        if rows is None:
            rows = tab_sheet_art(ident, w, h)
        if rows is None:
            rows = state_art(ident, w, h)
        if rows is None and ident in paper_art.ROLES:
            rows = paper_art.render(ident, w, h)
        if rows is None:
            rows = canvas(w, h, ident, cells, mask)
        write(os.path.join(art, f"b{ident}.bmp"), bmp_file(dib(rows, bpp, pal=pal)))
        lines.append(f'{ident} BITMAP "art/b{ident}.bmp"')
    lines.append("")
    lines += icons_script("R", art)
    lines.append(lang_stmt(LANG_JA))
    lines += ["", "STRINGTABLE", "{"]
    lines += [f"  {i}, {rc_text(t)}" for i, t in string_table()]
    lines += ["}", ""]
    write(os.path.join(art, "wait.avi"), avi_file(wait_frames(32, 32, 12), 32, 32, 100000))
    lines.append('11141 AVI "art/wait.avi"')
    for ident in (10032, 10033):
        shape = canvas(32, 32, ident)
        blob = dib([bytearray(255 if c else 0 for c in r) for r in shape], 1, extra_mask=canvas(32, 32, ident, mask=True))
        write(os.path.join(art, f"c{ident}.cur"), ico_file([(32, 32, 1, blob)], cursor=True, hot=(12, 6)))
        lines.append(f'{ident} CURSOR "art/c{ident}.cur"')
    lines += ["", version_block("VARNEL_R.DLL", "Image and string resources", LANG_JA), ""]
    with open(os.path.join(out, "VARNEL_R.rc"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def layout(t):
    """Positions for the controls a template does not place: columns of rows, 16 units a row, right
    of the controls that are placed (the preview panel of the pages) when room is left there."""
    free = [c for c in t["controls"] if c["place"] is None]
    placed = [c["place"] for c in t["controls"] if c["place"] is not None]
    left = 7
    if placed and free:
        right = max(x + w for x, _, w, _ in placed) + 6
        if t["w"] - right >= 100:
            left = right
    rows = max(1, (t["h"] - 14) // 16)
    cols = max(1, -(-len(free) // rows))
    width = max(8, (t["w"] - left - 7) // cols - 4)
    for k, c in enumerate(free):
        x, y = left + (k // rows) * (width + 4), 7 + (k % rows) * 16
        # A drop-down list's height includes its list.
        h = min(100, t["h"] - y) if c["kind"] in ("combo box", "owner-drawn combo") else 12
        c["place"] = (x, y, width, h)


def dialog_script(tid, t):
    style = KIND_STYLE[t["kind"]]
    add, remove = STYLE_EXCEPTIONS.get(tid, (0, 0))
    style = (style | add) & ~remove
    face, charset = DIALOG_FONT.get(tid, DEFAULT_FONT)
    # The templates whose procedures are not built yet reach their count with placeholder statics, hidden so
    # that they stand over nothing a reader sees.
    used = {c["id"] for c in t["controls"]}
    nxt = 4000
    while len(t["controls"]) < t["count"]:
        while nxt in used:
            nxt += 1
        t["controls"].append(dict(id=nxt, kind="static", state="hidden", text="", place=None))
        used.add(nxt)
    layout(t)
    lines = [f'{tid} DIALOGEX 0, 0, {t["w"]}, {t["h"]}', "STYLE 0x%08X" % style]
    if t["caption"] is not None:
        lines.append("CAPTION " + rc_text(t["caption"]))
    lines += [f"FONT 9, {rc_text(face)}, 400, 0, {charset}", "{"]
    for c in t["controls"]:
        cls, cstyle = CONTROL_KINDS[c["kind"]]
        cstyle |= WS_CHILD
        if c["state"] != "hidden":
            cstyle |= WS_VISIBLE
        if c["state"] == "disabled":
            cstyle |= WS_DISABLED
        text = c["text"]
        title = text[1:] if text.startswith("#") else rc_text(text)   # "#1166": the picture's bitmap id
        x, y, w, h = c["place"]
        # The compiler adds WS_VISIBLE to every control unless told not to.
        hide = " | NOT 0x10000000" if c["state"] == "hidden" else ""
        lines.append(f'  CONTROL {title}, {c["id"]}, {rc_text(cls)}, 0x{cstyle:08X}{hide}, {x}, {y}, {w}, {h}')
    lines.append("}")
    return lines


def script_s(out):
    art = os.path.join(out, "art")
    os.makedirs(art, exist_ok=True)
    lines = ["// VARNEL_S: the dialog templates, the My Tab menu and its icons. Written by resgen.py.", ""]
    lang = None
    for tid, t in sorted(dialog_table().items()):
        if t["lang"] != lang:
            lines += [lang_stmt(t["lang"]), ""]
            lang = t["lang"]
        lines += dialog_script(tid, t) + [""]
    lines += [lang_stmt(LANG_EN), "", "900 MENU", "{", '  POPUP "MyTAB"', "  {", '    MENUITEM "Help", 901',
              "    MENUITEM SEPARATOR", '    POPUP "MyTAB"', "    {", '      MENUITEM "to &left", 902',
              '      MENUITEM "to &right", 903', '      MENUITEM "&up", 904', '      MENUITEM "&down", 905',
              '      MENUITEM "dele&te", 906', "    }", "  }", "}", ""]
    lines += icons_script("S", art)
    lines += ["", lang_stmt(LANG_JA), version_block("VARNEL_S.DLL", "Dialog templates", LANG_JA), ""]
    with open(os.path.join(out, "VARNEL_S.rc"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("R", "S"):
        sys.exit(__doc__)
    os.makedirs(sys.argv[2], exist_ok=True)
    (script_r if sys.argv[1] == "R" else script_s)(sys.argv[2])


if __name__ == "__main__":
    main()
