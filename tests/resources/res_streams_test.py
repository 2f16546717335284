#!/usr/bin/env python3
"""Reads the compiled resource streams of VARNEL_R and VARNEL_S with Python's struct, apart from the
platform's reader, and checks what the libraries promise: the templates' headers and control lists,
the wait template, the string ids, the bitmaps and their depths, the icon groups and the clip.

    res_streams_test.py VARNEL_R.res VARNEL_S.res TABLE_DIR
"""
import os
import struct
import sys
import unittest

R_RES = S_RES = TABLES = None

RT_CURSOR, RT_BITMAP, RT_ICON, RT_MENU, RT_DIALOG, RT_STRING = 1, 2, 3, 4, 5, 6
RT_GROUP_CURSOR, RT_GROUP_ICON, RT_VERSION = 12, 14, 16

WS_POPUP, WS_CHILD, WS_VISIBLE, WS_DISABLED = 0x80000000, 0x40000000, 0x10000000, 0x08000000
WS_CAPTION, WS_SYSMENU = 0x00C00000, 0x00080000
DS_SETFONT, DS_MODALFRAME, DS_CONTROL, DS_CONTEXTHELP = 0x40, 0x80, 0x400, 0x2000
STYLE_BY_KIND = {
    "P": WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    "D": WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CONTEXTHELP | DS_MODALFRAME | DS_SETFONT,
    "d": WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    "C": WS_CHILD | DS_CONTROL | DS_SETFONT,
}
STYLE_EXTRA = {199: WS_VISIBLE, 2171: WS_VISIBLE, 108: WS_VISIBLE, 169: WS_VISIBLE, 802: WS_VISIBLE}
STYLE_FIXED = {
    211: WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
    840: WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT,
}
ENGLISH_TEMPLATES = {800, 802, 820, 840, 861}

STRING_IDS = (
    "1-17 2001-2051 4008-4009 4026-4029 4039-4047 6027-6039 6054-6058 6061 6063-6065 6073-6076 6078-6088 "
    "6101-6111 6201-6215 7227-7231 7237 7245-7247 7301-7308 7501-7505 7507-7523 7900-7901 8001-8013 8021-8029 "
    "8041-8049 8061-8074 8081-8088 8101-8102 8121-8129 8141-8148 8161-8165 8181-8199 8201-8202 8221-8222 "
    "8241-8242 8261-8267 8281-8283 8301-8303 8321-8322 8341-8344 8361-8364 8381-8382 8401-8404 8421-8422 "
    "8441-8442 8461-8462 8481-8487 8501-8504 8521-8528 8541-8545 8563 8581-8583 8601-8603 8621-8623 8641-8643 "
    "8661-8663 8681-8683 8701-8703 8721 8741-8749 8761-8763 8771-8773 8781-8783 8791-8793 8801-8803 8811-8813 "
    "8821-8823 8831-8833 8841-8843 8851-8853 8861-8863 8871-8873 8881-8883 8891-8893 8901-8903 8911-8913 "
    "8951-8963 8971-8975 9001-9002 9004-9062 9950-9953 9955")
LOADED_STRINGS = {9002: "InstalledMemory", 9004: "OptionalDuplexer", 9005: "ManualFeeder", 9006: "HardDisk",
                  9062: "MemoryCard1", 9950: "PaperCassette1", 9951: "PaperCassette2", 9952: "PaperCassette3",
                  9953: "PaperCassette4", 9955: "PaperCassette5", 9015: "None", 9016: "DuplexNoTumble",
                  9017: "DuplexTumble"}


def ids_of(spec):
    out = []
    for part in spec.split():
        a, _, b = part.partition("-")
        out += range(int(a), int(b or a) + 1)
    return out


def read_name(data, off):
    if struct.unpack_from("<H", data, off)[0] == 0xFFFF:
        return struct.unpack_from("<H", data, off + 2)[0], off + 4
    end = off
    while struct.unpack_from("<H", data, end)[0]:
        end += 2
    return data[off:end].decode("utf-16-le"), end + 2


def entries(path):
    """(type, name, language) -> bytes of every entry of a compiled stream."""
    with open(path, "rb") as f:
        data = f.read()
    out, off = {}, 0
    while off + 8 <= len(data):
        size, head = struct.unpack_from("<II", data, off)
        assert head >= 32 and off + head + size <= len(data), f"entry at {off:#x}"
        rtype, p = read_name(data, off + 8)
        name, p = read_name(data, p)
        p = (p + 3) & ~3
        lang = struct.unpack_from("<H", data, p + 6)[0]
        if not (rtype == 0 and name == 0):
            key = (rtype, name, lang)
            assert key not in out, f"{key} repeated"
            out[key] = data[off + head:off + head + size]
        off += head + ((size + 3) & ~3)
    assert off == len(data), "the stream ends inside an entry"
    return out


def sz(data, off):
    """A name-or-ordinal field of a template: (value, next offset)."""
    w = struct.unpack_from("<H", data, off)[0]
    if w == 0xFFFF:
        return struct.unpack_from("<H", data, off + 2)[0], off + 4
    return read_name(data, off)


def template(data):
    ver, sig, _help, exstyle, style, count, x, y, cx, cy = struct.unpack_from("<HHIIIHhhhh", data, 0)
    off = 26
    menu, off = sz(data, off)
    cls, off = sz(data, off)
    caption, off = read_name(data, off)
    font = None
    if style & DS_SETFONT:
        points, weight, italic, charset = struct.unpack_from("<HHBB", data, off)
        face, off = read_name(data, off + 6)
        font = (points, face, charset)
    items = []
    for _ in range(count):
        off = (off + 3) & ~3
        _hid, _ex, istyle, ix, iy, icx, icy, iid = struct.unpack_from("<IIIhhhhI", data, off)
        off += 24
        icls, off = sz(data, off)
        text, off = sz(data, off)
        extra = struct.unpack_from("<H", data, off)[0]
        off += 2 + extra
        items.append(dict(id=iid, style=istyle, cls=icls, text=text, rect=(ix, iy, icx, icy)))
    return dict(ver=ver, sig=sig, style=style, count=count, size=(cx, cy), caption=caption, font=font,
                items=items)


def table(name):
    with open(os.path.join(TABLES, name), encoding="utf-8") as f:
        return [l.rstrip("\n").split("\t") for l in f if l.strip() and not l.startswith("#")]


class Templates(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.s = entries(S_RES)
        cls.dialogs = {name: (lang, template(d)) for (t, name, lang), d in cls.s.items() if t == RT_DIALOG}

    def test_every_catalogue_template_has_its_header(self):
        rows = table("dialogs.tsv")
        self.assertEqual(len(rows), 186)
        self.assertEqual(len(self.dialogs), 186)
        for tid, lang, kind, w, h, count, caption in rows:
            tid = int(tid)
            with self.subTest(template=tid):
                got_lang, t = self.dialogs[tid]
                self.assertEqual((t["ver"], t["sig"]), (1, 0xFFFF))
                style = STYLE_FIXED.get(tid, STYLE_BY_KIND[kind] | STYLE_EXTRA.get(tid, 0))
                self.assertEqual(t["style"], style, hex(t["style"]))
                self.assertEqual(t["size"], (int(w), int(h)))
                self.assertEqual(t["count"], int(count))
                self.assertEqual(t["caption"], "" if caption == "-" else caption)
                self.assertEqual(got_lang, 1033 if tid in ENGLISH_TEMPLATES else 1041)
                face = "ＭＳ Ｐゴシック" if tid == 188 else "MS Shell Dlg"
                self.assertEqual(t["font"][:2], (9, face))
                for it in t["items"]:
                    x, y, cx, cy = it["rect"]
                    self.assertTrue(x >= 0 and y >= 0 and x + cx <= int(w) and y + cy <= int(h), it)

    def test_sheet_pages_carry_their_controls_in_order(self):
        want = {}
        for tid, cid, kind, state, text, *_ in table("controls.tsv"):
            want.setdefault(int(tid), []).append((int(cid), "" if text == "-" else text, state))
        for tid in (200, 201, 202, 203, 204, 205, 206, 207, 208, 800):
            with self.subTest(template=tid):
                items = self.dialogs[tid][1]["items"]
                self.assertEqual([(i["id"], i["text"]) for i in items], [(c, t) for c, t, _ in want[tid]])
                for it, (_, _, state) in zip(items, want[tid]):
                    self.assertEqual(bool(it["style"] & WS_DISABLED), state == "disabled", it["id"])
                    self.assertEqual(not it["style"] & WS_VISIBLE, state == "hidden", it["id"])
        # The preview panel and the summary under it sit where the pages draw them.
        for tid in (200, 201, 202, 203, 204, 205, 206, 800):
            rects = {i["id"]: i["rect"] for i in self.dialogs[tid][1]["items"]}
            self.assertEqual(rects[1236 if tid == 205 else 1235], (7, 9, 159, 134), tid)
            self.assertEqual(rects[1123], (7, 145, 159, 74), tid)
        basics = self.dialogs[200][1]["items"]
        self.assertEqual((basics[0]["id"], basics[-1]["id"], basics[-1]["text"]), (1199, 3010, "EntryNameSelect..."))
        self.assertEqual(self.dialogs[800][1]["items"][-1]["text"], "Entry Name Select...")

    def test_the_wait_template_has_no_system_menu_and_a_disabled_cancel(self):
        t = self.dialogs[211][1]
        self.assertFalse(t["style"] & WS_SYSMENU)
        cancel = [i for i in t["items"] if i["id"] == 2]
        self.assertEqual(len(cancel), 1)
        self.assertEqual(cancel[0]["text"], "Cancel")
        self.assertTrue(cancel[0]["style"] & WS_DISABLED)
        self.assertEqual(cancel[0]["rect"], (78, 59, 50, 14))

    def test_the_version_templates_name_their_picture(self):
        for tid in (106, 186):
            pic = [i for i in self.dialogs[tid][1]["items"] if i["id"] == 1224]
            self.assertEqual(pic[0]["text"], 1166, tid)

    def test_menu_and_icons_are_english(self):
        self.assertIn((RT_MENU, 900, 1033), self.s)
        groups = sorted(n for (t, n, l) in self.s if t == RT_GROUP_ICON and l == 1033)
        self.assertEqual(groups, [920, 921, 922, 923, 925, 926, 927])
        self.assertEqual(sum(1 for (t, _, _) in self.s if t == RT_ICON), 7)
        self.assertIn((RT_VERSION, 1, 1041), self.s)


class Pictures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.r = entries(R_RES)

    def test_everything_is_japanese(self):
        self.assertEqual({l for (_, _, l) in self.r}, {1041})

    def test_strings_are_exactly_the_promised_ids(self):
        have = {}
        for (t, block, _), data in self.r.items():
            if t != RT_STRING:
                continue
            off = 0
            for k in range(16):
                n = struct.unpack_from("<H", data, off)[0]
                if n:
                    have[(block - 1) * 16 + k] = data[off + 2:off + 2 + 2 * n].decode("utf-16-le")
                off += 2 + 2 * n
        want = ids_of(STRING_IDS)
        self.assertEqual(len(want), 512)
        self.assertEqual(sorted(have), want)
        for i, text in LOADED_STRINGS.items():
            self.assertEqual(have[i], text)

    def test_bitmaps_and_their_depths(self):
        depths, shapes = {}, {}
        for (t, n, _), data in self.r.items():
            if t == RT_BITMAP:
                size, w, h, planes, bpp, comp = struct.unpack_from("<IiiHHI", data, 0)
                self.assertEqual((size, planes, comp), (40, 1, 0), n)
                depths[bpp] = depths.get(bpp, 0) + 1
                shapes[n] = (w, h, bpp)
        self.assertEqual(len(shapes), 1330)
        self.assertEqual(depths, {4: 1044, 8: 216, 24: 48, 1: 20, 16: 2})
        for n, shape in {10034: (15, 45, 1), 10035: (15, 45, 1), 480: (16, 1280, 8), 482: (16, 32, 4),
                         1012: (214, 186, 4), 1016: (183, 166, 1), 410: (32, 32, 4)}.items():
            self.assertEqual(shapes[n], shape, n)

    def test_icon_groups_cursors_and_clip(self):
        groups = [n for (t, n, _) in self.r if t == RT_GROUP_ICON]
        self.assertEqual(len(groups), 40)
        self.assertEqual(sum(1 for (t, _, _) in self.r if t == RT_ICON), 52)
        counts = {n: struct.unpack_from("<H", d, 4)[0] for (t, n, _), d in self.r.items() if t == RT_GROUP_ICON}
        self.assertEqual((counts[153], counts[140], counts[142], counts[473], counts[474]), (9, 2, 2, 2, 2))
        cursors = sorted(n for (t, n, _) in self.r if t == RT_GROUP_CURSOR)
        self.assertEqual(cursors, [10032, 10033])
        for (t, n, _), d in self.r.items():
            if t == RT_CURSOR:
                self.assertEqual(struct.unpack_from("<HH", d, 0), (12, 6))
        clip = [d for (t, n, _), d in self.r.items() if t == "AVI" and n == 11141]
        self.assertEqual(len(clip), 1)
        avi = clip[0]
        self.assertEqual((avi[:4], avi[8:12]), (b"RIFF", b"AVI "))
        at = avi.find(b"avih")
        us, _, _, _, total = struct.unpack_from("<5I", avi, at + 8)
        w, h = struct.unpack_from("<II", avi, at + 8 + 32)
        self.assertEqual((us, total, w, h), (100000, 12, 32, 32))
        self.assertEqual(avi.count(b"00db"), 12)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    R_RES, S_RES, TABLES = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:])
