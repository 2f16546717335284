#!/usr/bin/env python3
"""What a whole process costs: each command a user runs, side by side with its peer in one run.

Each row runs `drvhost` (and, where there is one, Ghostscript writing the same pages to its pxlcolor
device at 600 dpi) as whole processes, in turn, after a warm-up; it prints the medians of CPU time
(user + system, from the kernel's accounting of each finished run) and wall time, the median of the
pairwise wall ratios, and whether each goal holds. Ghostscript's inputs are PostScript that this
script writes from the same page descriptions (samples/print), so that both draw the same content.

    taskset -c 2-7 python3 bench/process_cost.py --build build-rel [--runs 7] [--only NAME ...]

Two further rows tell what the writer of users' files costs a command: the system calls of a one-page print,
counted by `strace -c -f` (where strace is there), and a settings import in a state folder that holds 1,000 or
10,000 journals of files that are gone, timed as the command that finds them and as the one after it.

Not run by CI or the test suite: it measures, it does not check.
"""
import argparse
import math
import os
import re
import shlex
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLES = os.path.join(ROOT, "samples", "print")
PRINTER = "Varnel Sample"
TEMPLATE_TEST = "CropMarkDlgs.CropMarkCenterDisablesTheCornerControlsAndOkStoresSignedOffsets"

# ---- pictures: the few PNG and PPM forms the samples use, decoded for the PostScript side ----------


def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        m = re.compile(rb"\s*(#[^\n]*\n\s*)*(\S+)").match(data, pos)
        fields.append(m.group(2))
        pos = m.end()
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: only binary 8-bit PPM is read")
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + w * h * 3]


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, palette = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    if depth != 8 or interlace:
        raise ValueError(f"{path}: only 8-bit, non-interlaced PNG is read")
    raw, stride, bpp = zlib.decompress(idat), w * channels, channels
    rows, prev, pos = [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    rgb = bytearray()
    for line in rows:
        for x in range(w):
            px = line[x * channels:(x + 1) * channels]
            if ctype == 3:
                rgb += palette[px[0] * 3:px[0] * 3 + 3]
            elif ctype in (0, 4):
                rgb += bytes([px[0]] * 3)
            else:
                rgb += px[:3]
    return w, h, bytes(rgb)


def read_picture(path):
    return read_ppm(path) if path.lower().endswith(".ppm") else read_png(path)


# ---- page descriptions to PostScript ---------------------------------------------------------------

COLOURS = {"black": (0, 0, 0), "white": (255, 255, 255), "red": (255, 0, 0), "green": (0, 128, 0),
           "blue": (0, 0, 255), "yellow": (255, 255, 0), "cyan": (0, 255, 255), "magenta": (255, 0, 255),
           "gray": (128, 128, 128)}
FACES = {"arial": "Helvetica", "times new roman": "Times", "courier new": "Courier"}
DASHES = {"solid": [], "dash": [18, 6], "dot": [3, 3], "dashdot": [9, 6, 3, 6], "dashdotdot": [9, 3, 3, 3, 3, 3]}
HATCH_STEP_MM = 8 * 25.4 / 600        # the hatches' 8-pixel cell at 600 dpi


def colour(word):
    if word.lower() in COLOURS:
        r, g, b = COLOURS[word.lower()]
    else:
        v = int(word[1:], 16)
        r, g, b = v >> 16, (v >> 8) & 255, v & 255
    return f"{r / 255:.4g} {g / 255:.4g} {b / 255:.4g}"


def words_of(line):
    line = re.sub(r"(^|\s)#(\s.*)?$", "", line) if not line.lstrip().startswith("#") else ""
    return shlex.split(line, posix=True) if line.strip() else []


def pairs(nums):
    return [(float(nums[i]), float(nums[i + 1])) for i in range(0, len(nums) - 1, 2)]


class PostScript:
    """The drawing of one page description as PostScript on A4, millimetres from the top-left corner."""

    def __init__(self, folder):
        self.folder, self.out, self.pictures = folder, [], {}
        self.out.append("%!PS-Adobe-3.0\n<< /PageSize [595 842] >> setpagedevice\n"
                        "/mm { 72 mul 25.4 div } def\n")
        self.hatches = {}
        self.reset()

    def reset(self):
        self.pen = ("0", "black", "solid")
        self.brush = ("solid", "white")
        self.winding = False
        self.clip = None
        self.font = ("Helvetica", 12.0, False)

    def emit(self, s):
        self.out.append(s + "\n")

    def begin_page(self):
        self.reset()
        self.emit("gsave 0 842 translate 72 25.4 div dup neg scale")

    def end_page(self):
        self.emit("grestore showpage")

    def path_of(self, figures, closed=True):
        ps = []
        for fig in figures:
            (x0, y0), rest = fig[0], fig[1:]
            ps.append(f"{x0:.3f} {y0:.3f} moveto " + " ".join(f"{x:.3f} {y:.3f} lineto" for x, y in rest))
            if closed:
                ps.append("closepath")
        return " ".join(ps)

    def hatch(self, style, fore, back):
        key = (style, fore, back)
        if key not in self.hatches:
            s = HATCH_STEP_MM
            lines = {"horizontal": [(0, s / 2, s, s / 2)], "vertical": [(s / 2, 0, s / 2, s)],
                     "fdiagonal": [(0, 0, s, s)], "bdiagonal": [(0, s, s, 0)],
                     "cross": [(0, s / 2, s, s / 2), (s / 2, 0, s / 2, s)],
                     "diagcross": [(0, 0, s, s), (0, s, s, 0)]}[style]
            name = f"/Hatch{len(self.hatches)}"
            draw = " ".join(f"{a:.4f} {b:.4f} moveto {c:.4f} {d:.4f} lineto" for a, b, c, d in lines)
            bg = f"{colour(back)} setrgbcolor 0 0 {s:.4f} {s:.4f} rectfill " if back else ""
            self.emit(f"{name} << /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 {s:.4f} {s:.4f}] "
                      f"/XStep {s:.4f} /YStep {s:.4f} /PaintProc {{ pop {bg}{colour(fore)} setrgbcolor "
                      f"0 setlinewidth {draw} stroke }} >> matrix makepattern def")
            self.hatches[key] = name[1:]
        return self.hatches[key]

    def fill_and_stroke(self, path, closed=True):
        kind = self.brush[0]
        if closed and kind != "none":
            if kind == "solid":
                paint = f"{colour(self.brush[1])} setrgbcolor"
            elif kind == "hatch":
                paint = f"/Pattern setcolorspace {self.hatch(*self.brush[1:])} setcolor"
            else:
                paint = "0.5 setgray"    # a picture brush: its tile stands in as grey
            self.emit(f"gsave {paint} newpath {path} {'fill' if self.winding else 'eofill'} grestore")
        if self.pen[0] != "none":
            width, col, style = self.pen
            w = float(width)
            dash = " ".join(f"{d * max(w, 25.4 / 600):.3f}" for d in DASHES.get(style, []))
            self.emit(f"gsave {colour(col)} setrgbcolor {w:.3f} setlinewidth [{dash}] 0 setdash 1 setlinejoin "
                      f"1 setlinecap newpath {path} stroke grestore")

    def ellipse(self, x1, y1, x2, y2):
        cx, cy, rx, ry = (x1 + x2) / 2, (y1 + y2) / 2, abs(x2 - x1) / 2, abs(y2 - y1) / 2
        return f"matrix currentmatrix {cx:.3f} {cy:.3f} translate {rx:.3f} {ry:.3f} scale 0 0 1 0 360 arc closepath setmatrix"

    def picture(self, name, x, y, w, h):
        path = os.path.join(self.folder, name)
        pw, ph, rgb = self.pictures.setdefault(path, read_picture(path))
        # Mirrored pictures take a negative width or height, as the page description gives them.
        self.emit(f"gsave {x:.3f} {y:.3f} translate {w:.3f} {h:.3f} scale {pw} {ph} 8 [{pw} 0 0 {ph} 0 0] "
                  f"currentfile /ASCIIHexDecode filter false 3 colorimage")
        hexdata = rgb.hex()
        self.emit("\n".join(hexdata[i:i + 120] for i in range(0, len(hexdata), 120)) + ">")
        self.emit("grestore")

    def gradient(self, w):
        if w[1] == "rect":
            x1, y1, c1, x2, y2, c2 = float(w[2]), float(w[3]), w[4], float(w[5]), float(w[6]), w[7]
            vertical = len(w) > 8 and w[8] == "vertical"
            coords = f"{x1} {y1} {x1} {y2}" if vertical else f"{x1} {y1} {x2} {y1}"
            self.emit(f"gsave {x1} {y1} {x2 - x1} {y2 - y1} rectclip << /ShadingType 2 /ColorSpace /DeviceRGB "
                      f"/Coords [{coords}] /Function << /FunctionType 2 /Domain [0 1] /C0 [{colour(c1)}] "
                      f"/C1 [{colour(c2)}] /N 1 >> /Extend [true true] >> shfill grestore")
        else:
            v = w[2:]
            data = " ".join(f"0 {v[i]} {v[i + 1]} {colour(v[i + 2])}" for i in range(0, 9, 3))
            self.emit(f"<< /ShadingType 4 /ColorSpace /DeviceRGB /DataSource [{data}] >> shfill")

    def text(self, w):
        x, y, s = float(w[1]), float(w[2]), w[3]
        face, size, underline = self.font
        pts = size * 25.4 / 72
        box = w[w.index("box") + 1] if "box" in w else None
        col = colour(self.pen[1]) if self.pen[0] != "none" else "0 0 0"
        esc = s.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
        self.emit(f"gsave /{face} findfont [{pts:.3f} 0 0 {-pts:.3f} 0 0] makefont setfont")
        if box:
            self.emit(f"{colour(box)} setrgbcolor {x:.3f} {y:.3f} ({esc}) stringwidth pop {pts * 1.15:.3f} rectfill")
        self.emit(f"{col} setrgbcolor {x:.3f} {y + pts * 0.9:.3f} moveto ({esc}) show")
        if underline:
            self.emit(f"{x:.3f} {y + pts:.3f} moveto ({esc}) stringwidth rlineto {pts / 14:.3f} setlinewidth stroke")
        self.emit("grestore")

    def line(self, raw):
        w = words_of(raw)
        if not w:
            return
        cmd = w[0].lower()
        if cmd == "page":
            if self.in_page:
                self.end_page()
            self.begin_page()
            self.in_page = True
        elif cmd == "end":
            pass
        elif cmd == "pen":
            self.pen = ("none", "black", "solid") if w[1] == "none" else (w[1], w[2], w[3] if len(w) > 3 else "solid")
        elif cmd == "brush":
            if w[1] == "none":
                self.brush = ("none",)
            elif w[1] == "hatch":
                self.brush = ("hatch", w[2], w[3], w[4] if len(w) > 4 else None)
            elif w[1] == "pattern":
                self.brush = ("pattern", w[2])
            else:
                self.brush = ("solid", w[1])
        elif cmd == "fill":
            self.winding = w[1] == "winding"
        elif cmd == "clip":
            # The clip of what follows, on the page's own coordinates: state is kept outside it.
            self.emit("grestore gsave 0 842 translate 72 25.4 div dup neg scale")
            if w[1] == "rect":
                x1, y1, x2, y2 = map(float, w[2:6])
                self.emit(f"{min(x1, x2)} {min(y1, y2)} {abs(x2 - x1)} {abs(y2 - y1)} rectclip")
            elif w[1] == "polygon":
                path = self.path_of([pairs(w[2:])])
                self.emit(f"newpath {path} {'clip' if self.winding else 'eoclip'} newpath")
        elif cmd == "line":
            x1, y1, x2, y2 = map(float, w[1:5])
            self.fill_and_stroke(f"{x1} {y1} moveto {x2} {y2} lineto", closed=False)
        elif cmd == "rect":
            x1, y1, x2, y2 = map(float, w[1:5])
            self.fill_and_stroke(self.path_of([[(x1, y1), (x2, y1), (x2, y2), (x1, y2)]]))
        elif cmd == "polygon":
            figures, cur = [], []
            for t in w[1:]:
                if t == "/":
                    figures.append(cur)
                    cur = []
                else:
                    cur.append(t)
            figures.append(cur)
            self.fill_and_stroke(self.path_of([pairs(f) for f in figures]))
        elif cmd == "polyline":
            self.fill_and_stroke(self.path_of([pairs(w[1:])], closed=False), closed=False)
        elif cmd == "bezier":
            p = pairs(w[1:])
            path = f"{p[0][0]} {p[0][1]} moveto " + " ".join(
                f"{a[0]} {a[1]} {b[0]} {b[1]} {c[0]} {c[1]} curveto" for a, b, c in zip(p[1::3], p[2::3], p[3::3]))
            self.fill_and_stroke(path, closed=False)
        elif cmd == "ellipse":
            self.fill_and_stroke(self.ellipse(*map(float, w[1:5])))
        elif cmd == "image":
            self.picture(w[1], *map(float, w[2:6]))
        elif cmd == "gradient":
            self.gradient(w)
        elif cmd == "font":
            size = float(w[2])
            face = FACES.get(w[1].lower(), "Helvetica")
            bold, italic = "bold" in w[3:], "italic" in w[3:]
            style = {"Times": ("Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic")}.get(
                face, (face, face + "-Bold", face + "-Oblique", face + "-BoldOblique"))
            self.font = (style[int(bold) + 2 * int(italic)], size, "underline" in w[3:])
        elif cmd == "text":
            self.text(w)
        # document, paper, orientation, escape, mix and background change nothing that costs here.

    def convert(self, text):
        self.in_page = False
        for raw in text.splitlines():
            self.line(raw)
        if self.in_page:
            self.end_page()
        return "".join(self.out)


# ---- documents --------------------------------------------------------------------------------------


def split_pages(text):
    """The lines before the first page, and each page's lines."""
    head, pages = [], []
    for raw in text.splitlines():
        w = words_of(raw)
        if w and w[0].lower() == "page":
            pages.append([raw])
        elif pages:
            pages[-1].append(raw)
        else:
            head.append(raw)
    return head, pages


def repeated(sample, count):
    head, pages = split_pages(open(os.path.join(SAMPLES, sample)).read())
    body = [line for i in range(count) for line in pages[i % len(pages)]]
    return "\n".join(head + body) + "\n"


def comb(points):
    """A comb-shaped clip polygon of `points` corners: every row through its teeth crosses them all."""
    teeth = points // 4 - 1
    x0, x1, top, base, bottom = 10.0, 200.0, 20.0, 250.0, 270.0
    w = (x1 - x0) / (2 * teeth)
    pts = [(x0, bottom)]
    for i in range(teeth):
        xa = x0 + 2 * i * w
        pts += [(xa, top + i % 7), (xa + w, top + i % 7), (xa + w, base), (xa + 2 * w, base)]
    pts = (pts + [(x1, bottom)])[:points]
    coords = " ".join(f"{x:.3f} {y:.3f}" for x, y in pts)
    return f'document "Clip"\npage\nclip polygon {coords}\npen none\nbrush blue\nrect 5 5 205 290\n'


def documents():
    blank = 'document "Blank"\n' + "page\n" * 100
    return [
        ("one page (minimal.txt)", open(os.path.join(SAMPLES, "minimal.txt")).read()),
        ("100 blank pages", blank),
        ("3 pages of shapes", repeated("shapes.txt", 3)),
        ("1 page of pictures", repeated("images.txt", 1)),
        ("1 letter page", repeated("letter.txt", 1)),
        ("100 pages of shapes", repeated("shapes.txt", 100)),
        ("100 pages of pictures", repeated("images.txt", 100)),
        ("100 letter pages", repeated("letter.txt", 100)),
        ("clip polygon of 2,000 points", comb(2000)),
        ("clip polygon of 8,000 points", comb(8000)),
    ]


# ---- measuring --------------------------------------------------------------------------------------


def run_once(argv, env, cwd):
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        proc = subprocess.Popen(argv, env=env, cwd=cwd, stdout=null, stderr=null)
        _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError(f"{shlex.join(argv)} exited with {proc.returncode}")
    return usage.ru_utime + usage.ru_stime, wall


def measure(a, b, runs, env, cwd):
    """Runs A (and B) in turn after one warm-up each; per command the CPU and wall times of each run."""
    res = {"a": ([], []), "b": ([], [])}
    for i in range(runs + 1):
        for key, argv in (("a", a), ("b", b)):
            if argv is None:
                continue
            cpu, wall = run_once(argv, env, cwd)
            if i:
                res[key][0].append(cpu)
                res[key][1].append(wall)
    return res


def ms(v):
    return f"{v * 1000:8.1f}"


def syscalls(argv, env, cwd):
    """The system calls of one run of ARGV and its children: the total and the count of each, from strace -c -f."""
    with tempfile.NamedTemporaryFile(prefix="strace-", suffix=".txt", delete=False) as out:
        report = out.name
    try:
        subprocess.run(["strace", "-f", "-c", "-o", report] + argv, env=env, cwd=cwd, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        counts = {}
        for line in open(report):
            cells = line.split()
            # "% time seconds usecs/call calls [errors] syscall"; the total's line has no usecs/call.
            if len(cells) >= 5 and cells[0][0].isdigit() and not cells[-1].startswith("total"):
                counts[cells[-1]] = int(cells[3])
            elif cells and cells[-1] == "total":
                counts["total"] = int(cells[2] if len(cells) == 4 else cells[3])
        return counts
    finally:
        os.unlink(report)


def stale_journal(drvhost, env, work):
    """A journal of a file that is gone, as a killed export of a settings file of two names leaves one after the
    user removes the file: made by the drvhost measured, kept aside in WORK, its path returned."""
    folder = os.path.join(work, "stale")
    os.makedirs(folder)
    target = os.path.join(folder, "X.ini")
    subprocess.run([drvhost, "settings", "export", PRINTER, target], env=env, check=True, stdout=subprocess.DEVNULL)
    os.link(target, target + ".link")
    killed = dict(env, PLAT_FILE_FAULT_FILE="X.ini", PLAT_FILE_FAULT_STEP="written")
    subprocess.run([drvhost, "settings", "export", PRINTER, target], env=killed, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    shutil.rmtree(folder)
    journals = os.path.join(env["PLAT_STATE_DIR"], "replacing")
    left = [n for n in os.listdir(journals) if n.endswith(".journal")]
    if len(left) != 1:
        raise RuntimeError(f"the killed export left {len(left)} journals, not one")
    kept = os.path.join(work, "stale.journal")
    os.rename(os.path.join(journals, left[0]), kept)
    return kept


def stale_journal_rows(drvhost, env, work, runs, counts=(1000, 10000)):
    """A settings import in a state folder holding COUNT journals of files that are gone: the command that finds
    them, and the one after it (its folder once held them). Medians of CPU and wall seconds."""
    journal = stale_journal(drvhost, env, work)
    settings = os.path.join(work, "settings.ini")
    subprocess.run([drvhost, "settings", "export", PRINTER, settings], env=env, check=True, stdout=subprocess.DEVNULL)
    argv = [drvhost, "settings", "import", PRINTER, settings]
    folder = os.path.join(env["PLAT_STATE_DIR"], "replacing")
    rows = []
    for count in counts:
        first, after = ([], []), ([], [])
        for i in range(runs + 1):
            for n in os.listdir(folder):
                if n.endswith(".journal"):
                    os.unlink(os.path.join(folder, n))
            for k in range(count):
                os.link(journal, os.path.join(folder, f"{k:x}-stale.journal"))
            for res in (first, after):
                cpu, wall = run_once(argv, env, work)
                if i:
                    res[0].append(cpu)
                    res[1].append(wall)
        rows.append((f"settings import, {count:,} stale journals", first))
        rows.append((f"settings import after that one", after))
    for n in os.listdir(folder):
        if n.endswith(".journal"):
            os.unlink(os.path.join(folder, n))
    base = []
    for i in range(runs + 1):
        cpu, wall = run_once(argv, env, work)
        if i:
            base.append((cpu, wall))
    rows.insert(0, ("settings import, no journal", ([c for c, _ in base], [w for _, w in base])))
    return [(name, statistics.median(r[0]), statistics.median(r[1])) for name, r in rows]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build-rel"), help="the build folder (RelWithDebInfo)")
    ap.add_argument("--runs", type=int, default=7, help="counted runs of each command")
    ap.add_argument("--gs", default=shutil.which("gs") or "gs", help="Ghostscript")
    ap.add_argument("--only", nargs="*", help="rows whose names contain one of these words")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    drvhost = os.path.join(build, "bin", "drvhost")
    dproc_tests = os.path.join(build, "bin", "dproc_tests")
    if not os.access(drvhost, os.X_OK):
        sys.exit(f"no {drvhost}: build drvhost and varnel_model in {build} first")

    work = tempfile.mkdtemp(prefix="process-cost-")
    try:
        env = dict(os.environ, PLAT_STATE_DIR=os.path.join(work, "state"))
        docs = os.path.join(work, "docs")
        os.makedirs(docs)
        for name in os.listdir(SAMPLES):
            if name.endswith((".png", ".ppm")):
                os.symlink(os.path.join(SAMPLES, name), os.path.join(docs, name))
        subprocess.run([drvhost, "install", "--name", PRINTER], env=env, check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(work, "ok.txt"), "w") as f:
            f.write("ok\n")

        rows = []
        for i, (name, text) in enumerate(documents()):
            doc = os.path.join(docs, f"doc{i}.txt")
            ps = os.path.join(docs, f"doc{i}.ps")
            open(doc, "w").write(text)
            open(ps, "w").write(PostScript(docs).convert(text))
            gs = [args.gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pxlcolor", "-r600",
                  f"-sOutputFile={os.path.join(work, 'gs.pxl')}", ps]
            rows.append((f"print: {name}", [drvhost, "print", PRINTER, doc], gs))
        rows += [
            ("properties --page basics", [drvhost, "properties", PRINTER, "--page", "basics", "--script",
                                          os.path.join(work, "ok.txt")], None),
            ("options", [drvhost, "options", PRINTER], None),
            ("check", [drvhost, "check", PRINTER], None),
            ("list", [drvhost, "list"], None),
        ]
        if os.access(dproc_tests, os.X_OK):
            rows.append(("a test that opens a template", [dproc_tests, f"--gtest_filter={TEMPLATE_TEST}"], None))
        else:
            print(f"(no {dproc_tests}: the template test's row is left out)")
        if args.only:
            rows = [r for r in rows if any(w in r[0] for w in args.only)]

        print(f"medians of {args.runs} runs after a warm-up; CPU = user + system of the process; ratio = median of "
              "the pairwise wall-time ratios drvhost / Ghostscript (below 1: drvhost is faster)")
        print(f"{'work':40} {'drvhost CPU ms':>14} {'wall ms':>9} {'gs CPU ms':>10} {'wall ms':>9} {'ratio':>7}")
        results = {}
        for name, a, b in rows:
            r = measure(a, b, args.runs, env, work)
            acpu, awall = statistics.median(r["a"][0]), statistics.median(r["a"][1])
            line = f"{name:40} {ms(acpu):>14} {ms(awall):>9}"
            ratio = None
            if b:
                bcpu, bwall = statistics.median(r["b"][0]), statistics.median(r["b"][1])
                ratio = statistics.median(x / y for x, y in zip(r["a"][1], r["b"][1]))
                line += f" {ms(bcpu):>10} {ms(bwall):>9} {ratio:7.2f}"
            print(line, flush=True)
            results[name] = (acpu, awall, ratio)

        if not args.only or any("journal" in w for w in args.only):
            for name, cpu, wall in stale_journal_rows(drvhost, env, work, args.runs):
                print(f"{name:40} {ms(cpu):>14} {ms(wall):>9}", flush=True)
        one_page = [r for r in rows if r[0] == "print: one page (minimal.txt)"]
        if one_page and shutil.which("strace"):
            counts = syscalls(one_page[0][1], env, work)
            named = ", ".join(f"{n} {counts[n]}" for n in ("newfstatat", "statx", "readlink", "mkdir", "unlink",
                                                          "listxattr", "flistxattr", "geteuid", "access", "flock")
                              if n in counts)
            print(f"system calls of a one-page print: {counts.get('total', 0):,} ({named})")

        print("goals:")
        def goal(text, ok):
            print(f"  {'met    ' if ok else 'NOT met'}  {text}")
        one = results.get("print: one page (minimal.txt)")
        if one:
            goal(f"a one-page job under 30 ms of CPU ({one[0] * 1000:.1f} ms)", one[0] < 0.030)
        for name, (_, _, ratio) in results.items():
            if ratio is not None and "one page" not in name and "clip" not in name:
                goal(f"{name[7:]} at or under Ghostscript's time (ratio {ratio:.2f})", ratio <= 1.0)
        basics = results.get("properties --page basics")
        if basics:
            goal(f"--page basics under 150 ms ({basics[1] * 1000:.1f} ms wall, {basics[0] * 1000:.1f} ms CPU)",
                 basics[1] < 0.150)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
