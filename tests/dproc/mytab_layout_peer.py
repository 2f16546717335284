#!/usr/bin/env python3
"""Computes where My Tab puts the clones of a layout, from the page templates of the compiled VARNEL_S
stream and the group table's source, apart from the driver's builder:

    mytab_layout_peer.py VARNEL_S.res mytab_tables.cpp GUIDE LAYOUT MISSING

GUIDE is 0 or 1; LAYOUT the layout values (comma separated, -1 between the columns); MISSING the
control ids the model does not offer. Prints one line per clone, in clone order: id left top right
bottom, in dialog units.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources"))
from res_streams_test import RT_DIALOG, entries, template  # noqa: E402

GROUP_OFFSETS = {1036: (12, 0), 1014: (46, 5), 1018: (46, 5), 1298: (0, 5), 2213: (0, 5), 1310: (0, 5),
                 1168: (0, 5), 2256: (0, 5), 2257: (0, 5), 2258: (0, 5), 2259: (0, 5), 1834: (-1, 0),
                 2355: (-1, 0)}
FIRST_IN_COLUMN = {1298, 2213, 1310, 1167, 1168, 2256, 2257, 2258, 2259}
CTRL_OFFSETS = {2264: (5, 1), 2262: (5, 1), 2501: (5, 1), 2528: (5, 1), 2596: (5, 1), 2354: (0, 5)}
COLUMNS = [(17, 132), (149, 264)]
CLONED_CLASSES = {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, "msctls_updown32", "msctls_trackbar32", "msctls_progress32"}
CBS_OWNERDRAWVARIABLE = 0x20
NAMED = {"button": 0x80, "edit": 0x81, "static": 0x82, "listbox": 0x83, "scrollbar": 0x84, "combobox": 0x85}


def groups_of(source):
    """[(page, [ids])] from the group table's initializer."""
    text = open(source, encoding="utf-8").read()
    body = text[text.index("MyTabGroupTable[MYTAB_GROUP_VALUES] = {"):]
    body = body[body.index("{") + 1:body.index("};")]
    values = [int(v) for v in re.findall(r"-?\d+", re.sub(r"//[^\n]*", "", body))]
    out, page, cur = [], None, []
    for v in values:
        if page is None:
            page = v
        elif v == -2:
            page = None
        elif v == -1:
            out.append((page, cur))
            cur = []
        elif v == 0:
            break
        else:
            cur.append(v)
    return out


def main():
    res, tables, guide, layout, missing = sys.argv[1:6]
    guide = guide == "1"
    layout = [int(v) for v in layout.split(",") if v]
    missing = {int(v) for v in missing.split(",") if v}
    groups = groups_of(tables)
    heads = {ids[0]: (page, ids) for page, ids in groups if (ids[0] not in missing)}
    streams = entries(res)
    dialogs = {}
    for (rtype, name, _lang), data in streams.items():
        if rtype == RT_DIALOG and isinstance(name, int) and 200 <= name <= 206:
            items = template(data)["items"]
            for it in items:
                if isinstance(it["cls"], str):
                    it["cls"] = NAMED.get(it["cls"].lower(), it["cls"])
            dialogs[name] = {it["id"]: it for it in items}

    order, col, seen = [], 0, set()
    for v in layout:
        if v == -1:
            col = 1
        elif v in heads and v not in seen:
            seen.add(v)
            order.append((v, col))
    clones, taken = [], set()
    for head, column in order:
        page, ids = heads[head]
        for cid in ids:
            item = dialogs.get(page, {}).get(cid)
            if item is None or cid in taken or item["cls"] not in CLONED_CLASSES:
                continue
            taken.add(cid)
            clones.append((cid, column, item, cid == head))

    start = 69 if guide else 1
    bottom = [start, start]
    collapse, col, origin_y, head_x, head_y, gdx, gdy = 0, 0, 0, 0, 0, 0, 0
    for cid, column, item, is_head in clones:
        x, y, cx, cy = item["rect"]
        if is_head:
            if collapse > 0:
                bottom[col] -= collapse
                collapse = 0
            col = column
            origin_y = bottom[col] + 4
            head_x, head_y = x, y
            gdx, gdy = GROUP_OFFSETS.get(cid, (0, 0))
            if cid in FIRST_IN_COLUMN and bottom[col] != start:
                gdx, gdy = 0, 0
            rx, ry = 0, 0
        else:
            rx, ry = x - head_x, y - head_y
        cdx, cdy = CTRL_OFFSETS.get(cid, (0, 0))
        left0, right0 = COLUMNS[col]
        if gdx < 0:
            gdx = right0 - cdx - left0 - cx
        left = rx + cdx + left0 + gdx
        top = ry + cdy + origin_y + gdy
        height = cy
        if item["cls"] == 0x85:
            height = 27 if cid == 1053 or item["style"] & CBS_OWNERDRAWVARIABLE else 16
        if cid in missing:
            collapse += max(top + height - bottom[col], 0)
        if cid == 3107:
            collapse = 0
        bottom[col] = max(bottom[col], top + height)
        print(cid, left, top - collapse, min(left + cx, right0), top + cy - collapse)


if __name__ == "__main__":
    main()
