#!/usr/bin/env python3
"""Reads the generated login dialog's templates with Python's struct, written from the public layout of a
standard dialog template (header, menu, class, caption, font, then items on 4-byte boundaries), apart
from the platform's reader.

    middle_server_template_test.py MSDLGTEMPLATE_EXE
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

EXE = None
OUT = None

WS_POPUP, WS_CHILD, WS_VISIBLE = 0x80000000, 0x40000000, 0x10000000
WS_CAPTION, WS_SYSMENU, WS_BORDER = 0x00C00000, 0x00080000, 0x00800000
WS_VSCROLL, WS_GROUP, WS_TABSTOP = 0x00200000, 0x00020000, 0x00010000
WS_EX_TOPMOST = 0x8
DS_SETFONT, DS_MODALFRAME = 0x40, 0x80
ES_PASSWORD, ES_AUTOHSCROLL = 0x20, 0x80
BS_DEFPUSHBUTTON, BS_AUTOCHECKBOX, BS_GROUPBOX, BS_AUTORADIOBUTTON = 1, 3, 7, 9
SS_CENTER, SS_ETCHEDHORZ, SS_CENTERIMAGE = 1, 0x10, 0x200
CBS_DROPDOWNLIST = 3
BUTTON, EDIT, STATIC, COMBO = 0x80, 0x81, 0x82, 0x85


def sz(data, off):
    """A text field: (text, next offset)."""
    end = off
    while struct.unpack_from("<H", data, end)[0]:
        end += 2
    return data[off:end].decode("utf-16-le"), end + 2


def name_or_ord(data, off):
    w = struct.unpack_from("<H", data, off)[0]
    if w == 0xFFFF:
        return struct.unpack_from("<H", data, off + 2)[0], off + 4
    return sz(data, off)


def template(data):
    style, exstyle, count, x, y, cx, cy = struct.unpack_from("<IIHhhhh", data, 0)
    off = 18
    menu, off = name_or_ord(data, off)
    cls, off = name_or_ord(data, off)
    caption, off = sz(data, off)
    font = None
    if style & DS_SETFONT:
        points = struct.unpack_from("<H", data, off)[0]
        face, off = sz(data, off + 2)
        font = (points, face)
    items = []
    for _ in range(count):
        off = (off + 3) & ~3
        istyle, iex, ix, iy, icx, icy, iid = struct.unpack_from("<IIhhhhH", data, off)
        off += 18
        icls, off = name_or_ord(data, off)
        text, off = name_or_ord(data, off)
        extra = struct.unpack_from("<H", data, off)[0]
        off += 2 + extra
        items.append(dict(id=iid, style=istyle, ex=iex, cls=icls, text=text, rect=(ix, iy, icx, icy)))
    return dict(style=style, ex=exstyle, count=count, rect=(x, y, cx, cy), menu=menu, cls=cls, caption=caption,
                font=font, items=items, end=off)


def load(name):
    with open(os.path.join(OUT, name + ".bin"), "rb") as f:
        data = f.read()
    return data, template(data)


def budget(n_controls):
    return n_controls * 242 + 94


class Header(unittest.TestCase):
    def test_every_form_has_the_same_header(self):
        for name in ("empty", "mixed", "dates", "wide"):
            with self.subTest(name=name):
                data, t = load(name)
                self.assertEqual(t["style"], 0x90C800C0)
                self.assertEqual(t["style"], DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU)
                self.assertEqual(t["ex"], WS_EX_TOPMOST)
                self.assertEqual(t["rect"][:3], (22, 17, 180))
                self.assertEqual((t["menu"], t["cls"], t["caption"]), ("", "", "???"))
                self.assertEqual(t["font"], (9, "MS Shell Dlg"))
                self.assertLessEqual(t["end"], len(data), "the template runs past its block")

    def test_a_form_without_items_has_the_six_fixed_controls(self):
        data, t = load("empty")
        self.assertEqual(len(data), budget(6))
        ids = [i["id"] for i in t["items"]]
        self.assertEqual(ids, [999, 2172, 2177, 1069, 1, 2])
        public, group, verify, sep, ok, cancel = t["items"]
        self.assertEqual(public["cls"], "Button")
        self.assertEqual(public["style"], WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX)
        self.assertEqual(public["rect"], (9, 13, 168, 10))
        self.assertEqual(group["cls"], BUTTON)
        self.assertEqual(group["style"], WS_CHILD | BS_GROUPBOX, "the group box starts hidden")
        self.assertEqual(group["rect"], (5, 17, 500, 17))
        self.assertEqual(verify["style"] & 0xF, BS_DEFPUSHBUTTON)
        self.assertEqual((sep["cls"], sep["style"] & 0xFF), (STATIC, SS_ETCHEDHORZ))
        self.assertEqual((ok["text"], cancel["text"]), ("OK", "CANCEL"))
        rows = {i["rect"][1] for i in (verify, sep, ok, cancel)}
        self.assertEqual(len(rows), 1, "the buttons share the last row")
        self.assertTrue(all(i["rect"][2:] == (42, 10) for i in (verify, sep, ok, cancel)))
        self.assertEqual(t["rect"][3], rows.pop() + 27)
        for i in t["items"]:
            self.assertEqual(i["ex"], 0)
            self.assertTrue(i["style"] & WS_CHILD)


class Items(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data, cls.t = load("mixed")
        cls.by_id = {i["id"]: i for i in cls.t["items"]}

    def test_block_size_counts_every_item_even_those_that_show_nothing(self):
        # 6 fixed, 2 for each text, number, fixed text, list and extended text, 3 per choice, 16 per date-time
        self.assertEqual(len(self.data), budget(6 + 2 * 7 + 3 * 2 + 16))
        self.assertEqual(self.t["count"], 6 + 2 * 6 + 3 * 2 + 16)

    def test_ids_come_from_running_counters(self):
        ids = [i["id"] for i in self.t["items"]]
        expected = [999, 2172,
                    1000, 1500,            # user (required)
                                           # hidden: input style 0 takes 1001 and 1501, shows nothing
                    1002, 2000,            # pin
                    1003, 2500, 2501,      # colour
                    1004, 2502, 2503,      # duplex
                    *range(1005, 1015), *range(3000, 3006),   # date-time
                    1015, 1016,            # fixed text
                    1017, 3500,            # list
                    1018, 4500, 1019, 5000,   # extended texts
                    2177, 1069, 1, 2]
        self.assertEqual(ids, expected)

    def test_controls_per_type(self):
        edit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
        cases = [
            # id, class, style, text
            (1000, STATIC, WS_CHILD | WS_VISIBLE, "User name *"),
            (1500, EDIT, edit, ""),
            (2000, EDIT, edit | ES_PASSWORD, ""),
            (1003, BUTTON, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, "Colour"),
            (2500, BUTTON, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "Yes"),
            (2501, BUTTON, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP, "No"),
            (1005, STATIC, WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, "Year"),
            (1010, STATIC, WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, "Timezone"),
            (1011, STATIC, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, "/"),
            (1012, STATIC, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, "/"),
            (1013, STATIC, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, ":"),
            (1014, BUTTON, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, "Valid until"),
            (3004, EDIT, edit, ""),
            (3005, COMBO, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""),
            (1015, STATIC, WS_CHILD | WS_VISIBLE, "Note"),
            (1016, STATIC, WS_CHILD | WS_VISIBLE, ""),
            (3500, COMBO, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ""),
            (4500, EDIT, edit, ""),
            (5000, EDIT, edit, ""),
        ]
        for cid, cls, style, text in cases:
            with self.subTest(id=cid):
                item = self.by_id[cid]
                self.assertEqual((item["cls"], item["style"], item["text"]), (cls, style, text))

    def test_helper_sizes(self):
        self.assertEqual(self.by_id[1500]["rect"][3], 10, "edits are 10 high")
        self.assertEqual(self.by_id[1000]["rect"][3], 8, "statics are 8 high")
        self.assertEqual(self.by_id[1005]["rect"][2:], (5, 10), "captions are 5 x 10")
        self.assertEqual(self.by_id[1011]["rect"][2:], (5, 10))

    def test_only_lists_advance_the_template_rows(self):
        before = self.by_id[3500]["rect"][1]
        self.assertEqual(self.by_id[2177]["rect"][1], before + 12)


class Bounds(unittest.TestCase):
    def test_long_titles_stay_inside_the_block(self):
        for name, controls in (("dates", 6 + 16 * 10), ("wide", 6 + 2 + 2 + 3)):
            with self.subTest(name=name):
                data, t = load(name)
                self.assertEqual(len(data), budget(controls))
                self.assertEqual(t["count"], controls)
                self.assertLessEqual(t["end"], len(data))

    def test_titles_are_cut_to_their_fields(self):
        _, t = load("wide")
        by_id = {i["id"]: i for i in t["items"]}
        self.assertEqual(by_id[1001]["text"], "L" * 64 + " *")
        self.assertEqual(by_id[2500]["text"], "A" * 32)
        self.assertEqual(by_id[2501]["text"], "B" * 32)
        self.assertEqual(by_id[1500]["style"] & ES_PASSWORD, 0)
        self.assertEqual(by_id[1501]["style"] & ES_PASSWORD, ES_PASSWORD)


if __name__ == "__main__":
    EXE = sys.argv.pop(1)
    with tempfile.TemporaryDirectory() as d:
        OUT = d
        subprocess.run([EXE, d], check=True)
        unittest.main()
