// The page description that `drvhost print` reads: pages of shapes, images and clips
// in millimetres from the printable area's top-left corner, with the pen and brush in force.
#pragma once
#include "plat/types.h"

#include <string>
#include <vector>

namespace drvhost {

struct PenSpec {
    bool none = false;
    double width = 0;            // millimetres; 0 is the one-pixel cosmetic pen
    COLORREF color = 0;
    int style = 0;               // 0 solid, 1 dash, 2 dot, 3 dashdot, 4 dashdotdot
};

struct BrushSpec {
    enum Kind { None, Solid, Hatch, Pattern } kind = Solid;
    COLORREF color = RGB(255, 255, 255);
    COLORREF back = RGB(255, 255, 255);   // hatch background
    ULONG hatch = 0;
    std::string file;                     // pattern image
};

struct ClipSpec {
    enum Kind { None, Rect, Path } kind = None;
    std::vector<double> pts;              // rectangle corners, or polygon points
    bool winding = false;
};

// The font of the text that follows: a face name, its size in points, simulations asked for,
// the baseline's angle in degrees (anticlockwise) and the character set.
struct FontSpec {
    std::string face = "Arial";
    double size = 12;
    bool bold = false;
    bool italic = false;
    double angle = 0;
    int charset = 1;                      // DEFAULT_CHARSET
    bool underline = false;               // a bar under the text, the font's underline (horizontal text)
};

struct Item {
    enum Kind { Line, Rect, Polygon, Polyline, Bezier, Ellipse, Image, Escape, Text, Gradient } kind = Line;
    std::vector<double> pts;              // millimetres, x then y
    PenSpec pen;
    BrushSpec brush;
    bool winding = false;                 // fill mode of closed figures
    int mix = 13;                         // R2_ code of the foreground mix (13 copies the pen)
    bool transparent = false;             // hatch gaps leave the page alone (background mix R2_NOP)
    std::vector<size_t> figures;          // polygons: index in pts where each figure after the first starts
    ClipSpec clip;
    std::string file;                     // image file
    ULONG rop = 0xCC;                     // images: the raster operation (ROP3)
    int depth = 0;                        // images: bits per pixel of the source bitmap; 0 takes the picture's own
    bool bottomUp = false;                // images: the source bitmap's rows run bottom-up
    std::string mask;                     // images: a picture whose non-white pixels select the image
    std::vector<COLORREF> colors;         // gradients: one colour per vertex
    ULONG gradientMode = 0;               // GRADIENT_FILL_RECT_H, _RECT_V or _TRIANGLE
    ULONG escape = 0;
    std::vector<BYTE> data;               // escape input
    long escapeOut = -1;                  // escape: the output size asked with `out N`; -1 without one
    int line = 0;                         // in the document, for messages
    FontSpec font;                        // text: its font
    std::string text;                     // text: UTF-8, drawn in the pen's colour
    bool textBox = false;                 // text: its cell filled first (an opaque background) in textBoxColor
    COLORREF textBoxColor = RGB(255, 255, 255);
    std::vector<double> spacing;          // text: mm from each character to the next (one for all, or one each)
    bool glyphIndices = false;            // text: drawn from glyphUnits, the font's glyph indices (`glyphs`)
    std::u16string glyphUnits;
};

struct Page {
    std::vector<Item> items;
    int paper = 0;                        // set inside the page's section: the DC is reset before it
    int orientation = 0;
};

struct Document {
    std::string name = "drvhost document";
    int paper = 0;                        // DMPAPER_..., 0 keeps the queue's
    int orientation = 0;                  // DMORIENT_..., 0 keeps the queue's
    std::vector<Page> pages;
    std::vector<Item> startEscapes;       // escape lines before the first page: sent after StartDoc
    std::vector<Item> endEscapes;         // escape lines after `end`: sent before EndDoc
    bool ended = false;                   // `end` was read: only escape lines may follow
};

// Reads a document; image paths are taken relative to `baseDir`. On failure *err says which line.
bool parse_document(const std::string& text, const std::string& baseDir, Document& doc, std::string* err);
// The quoted name of a `document` line with its escapes (\", \\, \r, \n, \xHH) turned into bytes; false
// with *why when the quote is missing or an escape is unknown.
bool unquote_name(const std::string& line, std::string* name, std::string* why);
// A paper name (A4, letter...) or number as DMPAPER_...; 0 when unknown.
int paper_number(const std::string& name);

}  // namespace drvhost
