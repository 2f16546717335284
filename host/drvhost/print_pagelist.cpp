/*
 * Turns a text file describing inserted sheets into one binary block: an InterSheetList header
 * followed directly by its ISPageListData rows. Lines are taken in order, and order matters: a
 * `style` line sets the text settings that later `row` lines copy, while `tabpaper` lines fill the
 * header. The first bad line ends the reading with its number in the message. The caller's block
 * is written only after the last line was accepted, so a failure leaves it alone.
 */
#include "print_pagelist.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "common/registry_lists.h"
#include "file_read.h"
#include "queue_text.h"

namespace drvhost {
namespace {

constexpr size_t kMaxPageList = 1u << 20;

// The whole text must be a number: `12x` stops at the x and is refused. Empty text needs its own
// test, because strtol ends at the terminator there too. The lower bound leaves out -2147483648,
// and *v is set only on success.
bool whole_number(const std::string& s, LONG* v) {
    char* end = nullptr;
    const long n = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || !end || *end || n < -2147483647L || n > 2147483647L) return false;
    *v = LONG(n);
    return true;
}

// UTF-16 of the text into a field of `units`, the last one kept for the terminator.
template <size_t N> bool put_text(WCHAR (&field)[N], const std::u16string& text) {
    if (text.size() >= N) return false;
    // No terminator is written and the rest of the field is not cleared, so the field must be zero
    // beforehand.
    std::memcpy(field, text.data(), text.size() * sizeof(WCHAR));
    return true;
}

}  // namespace

bool read_page_list(const std::string& path, std::vector<BYTE>* block, std::string* err) {
    std::vector<uint8_t> bytes;
    if (!read_user_file(path, kMaxPageList, bytes, err)) return false;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    InterSheetList header{};
    std::vector<ISPageListData> rows;
    int lineNo = 0;
    // Starts as zeros, which is what rows ahead of the first `style` line get.
    ISPageListData style{};   // the text settings the next rows take
    // Writes through `err` without a test, so read_page_list needs a real string there.
    auto bad = [&](const std::string& why) {
        *err = path + ": line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    for (std::string raw; std::getline(in, raw);) {
        ++lineNo;
        std::istringstream ls(raw);
        std::vector<std::string> w;
        for (std::string t; ls >> t;) w.push_back(t);
        // Blank lines and comments are skipped but already counted, so messages give the line an
        // editor shows.
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "tabpaper") {
            LONG v[11];
            if (w.size() != 12) return bad("tabpaper 1|2 PAPER WIDTH HEIGHT OFFSET TABS ABOVE BELOW GAP TEXTPOS EDGE");
            for (size_t i = 0; i < 11; ++i)
                if (!whole_number(w[i + 1], &v[i])) return bad("tabpaper takes whole numbers");
            if (v[0] != 1 && v[0] != 2) return bad("tabpaper 1 or 2");
            // The first number picks the slot and the other ten are copied in file order, so both
            // arrays must keep that order. A second line for the same slot replaces the first.
            std::memcpy(v[0] == 1 ? header.TabSettingData1 : header.TabSettingData2, v + 1, 10 * sizeof(LONG));
        } else if (w[0] == "style") {
            LONG v[5];
            if (w.size() < 7) return bad("style SIZE ORIENT POSITIONV POSITIONH STYLE FACE");
            for (size_t i = 0; i < 5; ++i)
                if (!whole_number(w[i + 1], &v[i])) return bad("style takes whole numbers before the face");
            style.TabText_dwSize = v[0];
            style.TabText_nOrient = v[1];
            style.TabText_nPositionV = v[2];
            style.TabText_nPositionH = v[3];
            style.TabText_nStyle = v[4];
            std::string face = w[6];
            // A face name may have several words; they are joined by single spaces, whatever stood
            // between them.
            for (size_t i = 7; i < w.size(); ++i) face += " " + w[i];
            // Clears the earlier face: `Arial` put over `Courier New` would otherwise read
            // `Arialer New`.
            std::memset(style.TabText_szFontName, 0, sizeof style.TabText_szFontName);
            if (!put_text(style.TabText_szFontName, to_u16(face))) return bad("a face name holds 31 characters");
        } else if (w[0] == "row") {
            LONG type = 0, paper = 0, position = 0;
            if (w.size() < 5 || !whole_number(w[2], &type) || !whole_number(w[3], &paper) ||
                !whole_number(w[4], &position))
                return bad("row PAGES PRINTTYPE TABPAPER POSITION [TEXT...]");
            if (rows.size() == INTERSHEET_MAX_ROWS) return bad("a list holds " + std::to_string(INTERSHEET_MAX_ROWS) + " rows");
            // The text is the rest of the line after the position, as written.
            std::string text;
            size_t at = 0;
            // Steps over five words in the raw line, since joining the split words would lose the
            // spacing: `row 1-3 2 1 4 Part  One` keeps both spaces. A line that ends at the
            // position leaves npos and an empty text.
            for (int k = 0; k < 5; ++k) {
                at = raw.find_first_not_of(" \t", at);
                at = raw.find_first_of(" \t", at);
            }
            if (at != std::string::npos) {
                at = raw.find_first_not_of(" \t", at);
                if (at != std::string::npos) text = raw.substr(at);
            }
            // The two characters `\n` become a line break, which takes two units of the text's
            // limit. The replacement holds no backslash, so the loop ends.
            for (size_t nl; (nl = text.find("\\n")) != std::string::npos;) text.replace(nl, 2, "\r\n");
            // A copy, so a later `style` line does not alter rows already read.
            ISPageListData r = style;
            r.nPrintType = type;
            r.fgUseTabPaper = paper;
            r.TabText_nTabPos = position;
            if (!put_text(r.szPageNumber, to_u16(w[1]))) return bad("the page ranges are too long");
            if (!put_text(r.TabText_szText, to_u16(text))) return bad("a tab text holds 300 characters");
            rows.push_back(r);
        } else {
            return bad("a line is 'tabpaper ...' or 'row ...'");
        }
    }
    put_text(header.InterSheetListName, u"pagelist");
    header.ISPageListNum = DWORD(rows.size());
    // Replaces whatever the block held. A file without rows still succeeds and gives the header
    // alone, with a count of 0.
    block->assign(sizeof header + rows.size() * sizeof(ISPageListData), 0);
    std::memcpy(block->data(), &header, sizeof header);
    if (!rows.empty()) std::memcpy(block->data() + sizeof header, rows.data(), rows.size() * sizeof(ISPageListData));
    return true;
}

}  // namespace drvhost
