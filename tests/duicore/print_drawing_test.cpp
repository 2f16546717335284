// VARNEL_C's own drawing at print time on a recording DC (which draws nothing and keeps each call with its
// logical arguments): the watermark's placement, frames, bold and colour; and the per-page list's row search,
// tab geometry and reading, and the overlay form registration in the user's key.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/feature_model.h"
#include "common/user_keys.h"
#include "duicore/forms/print_forms.h"
#include "duicore/tabpaper/tab_texts.h"
#include "duicore/watermark/page_watermark.h"
#include "plat/win.h"
#include "support/fresh_state.h"

namespace {

// A newline at the end of the text adds no empty last line, so an empty recording gives an empty
// vector.
std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// rfind with position 0 can match at the start alone, which makes this a prefix test. The order of
// the calls is kept, so front and back of the result are the first and last matching call.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// "Polyline 5: x,y x,y ..." as points.
std::vector<POINT> Points(const std::string& line) {
    std::vector<POINT> pts;
    // Reading starts after the first colon, so the point count in the prefix is not taken for a
    // coordinate: "Polyline 5: 10,20 30,40" gives (10,20) and (30,40).
    std::istringstream in(line.substr(line.find(':') + 1));
    for (std::string p; in >> p;) {
        const size_t comma = p.find(',');
        pts.push_back(POINT{std::stoi(p.substr(0, comma)), std::stoi(p.substr(comma + 1))});
    }
    return pts;
}

// Clears the whole field first and copies at most cch - 1 units, so the text is terminated even
// when cut. cch must be at least 1, because cch - 1 would wrap round at zero.
void SetWide(WCHAR* to, size_t cch, const std::u16string& s) {
    std::memset(to, 0, cch * sizeof(WCHAR));
    std::memcpy(to, s.data(), std::min(cch - 1, s.size()) * sizeof(WCHAR));
}

constexpr LONG kW = 4960, kH = 7016;   // A4 at 600 dpi

class WatermarkDrawTest : public testsupport::StateTest {
protected:
    void SetUp() override {
        dc_ = GetDC(nullptr);
        ASSERT_TRUE(dc_);
        ASSERT_TRUE(PlatRecordDcCalls(dc_, TRUE));
        // Zeroed memory, so whatever a test does not set is 0: no frame, angle 0, no tiling,
        // colour mode 0. It comes from calloc and therefore goes back through free in TearDown.
        oem_ = static_cast<OEMDEV*>(std::calloc(1, sizeof(OEMDEV)));
        oem_->bWmk = 1;
        SetText(u"DRAFT", u"DejaVu Sans");
        oem_->WmkInfo.wSize = 36;
        oem_->WmkInfo.crColor = 0x000000FF;
        oem_->nResoH = 600;
        oem_->nResoV = 600;
    }
    void TearDown() override {
        std::free(oem_);
        PlatRecordDcCalls(dc_, FALSE);
        ReleaseDC(nullptr, dc_);
    }
    // Copies both arrays whole, 129 and 32 units, so a shorter text leaves nothing of the one
    // before. The sizes here have to match the fields of WmkInfo, as the copy is made by byte
    // offset and the compiler checks neither.
    void SetText(const std::u16string& text, const std::u16string& face) {
        WCHAR t[129], f[32];
        SetWide(t, 129, text);
        SetWide(f, 32, face);
        std::memcpy(reinterpret_cast<BYTE*>(oem_) + offsetof(OEMDEV, WmkInfo.szWmkStr), t, sizeof t);
        std::memcpy(reinterpret_cast<BYTE*>(oem_) + offsetof(OEMDEV, WmkInfo.szFontName), f, sizeof f);
    }
    std::vector<std::string> Draw(int expected = 1) {
        // Switching the recording off and on again empties it, so the lines returned belong to
        // this drawing alone and a test may call Draw several times.
        PlatRecordDcCalls(dc_, FALSE);
        PlatRecordDcCalls(dc_, TRUE);
        EXPECT_EQ(DrawPageEndWatermark(dc_, nullptr, oem_, kW, kH), expected);
        std::string calls(1 << 20, '\0');
        // The buffer is cut to the count the call returns; without that the unused zero bytes
        // would become part of the last line.
        calls.resize(PlatGetDcCalls(dc_, calls.data(), DWORD(calls.size())));
        return Lines(calls);
    }
    // The text's own metrics at the size the watermark asks for.
    void Metrics(const char16_t* face, TEXTMETRICW* tm, SIZE* size) {
        LOGFONTW lf{};
        // 36 points at 600 dpi are 36 * 600 / 72 = 300 units. The negative sign asks for that
        // character height without the internal leading. Size and resolution repeat the values of
        // SetUp and must change with them.
        lf.lfHeight = -MulDiv(36, 600, 72);
        SetWide(lf.lfFaceName, 32, face);
        HFONT f = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc_, f);
        GetTextMetricsW(dc_, tm);
        GetTextExtentPoint32W(dc_, u"DRAFT", 5, size);
        // The old font goes back in before the delete, since a font must not be deleted while it
        // is selected into a DC.
        SelectObject(dc_, old);
        DeleteObject(f);
    }

    HDC dc_ = nullptr;
    OEMDEV* oem_ = nullptr;
};

TEST_F(WatermarkDrawTest, PositionPlacesTheFramedStampOnThePageOrItsCorner) {
    struct Case { LONG x, y; LONG cx, cy; };
    // The position runs from the page centre, with 100 reaching the edge: 0,0 is the centre,
    // 100,100 the top right corner and -100,-100 the bottom left. A positive y therefore moves up,
    // against the page's own y.
    const Case kCases[] = {{0, 0, kW / 2, kH / 2}, {100, 100, kW, 0}, {-100, -100, 0, kH}};
    oem_->WmkInfo.wFrame = 3;
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        oem_->WmkInfo.ptWmkPos.x = c.x;
        oem_->WmkInfo.ptWmkPos.y = c.y;
        const auto calls = Draw();
        const auto frames = Starting(calls, "Polyline 5:");
        ASSERT_EQ(frames.size(), 1u);
        const auto p = Points(frames[0]);
        // Points 0 and 2 are opposite corners of the frame, so their mean is its centre, whatever
        // the size of the text.
        EXPECT_EQ((p[0].x + p[2].x) / 2, c.cx);
        EXPECT_EQ((p[0].y + p[2].y) / 2, c.cy);
        EXPECT_EQ(Starting(calls, "ExtTextOutW").size(), 2u);   // the stamp and the closing space
    }
}

TEST_F(WatermarkDrawTest, RectangleFrameIsOneAndAHalfTimesTheText) {
    TEXTMETRICW tm{};
    SIZE ext{};
    Metrics(u"DejaVu Sans", &tm, &ext);
    oem_->WmkInfo.wFrame = 3;
    const auto calls = Draw();
    const auto frames = Starting(calls, "Polyline 5:");
    ASSERT_EQ(frames.size(), 1u);
    const auto p = Points(frames[0]);
    // Five points for four corners: the last repeats the first and closes the frame.
    EXPECT_EQ(p[0].x, p[4].x);
    EXPECT_EQ(p[0].y, p[4].y);
    // Each half is cut to a whole number before it is doubled, and the order shows: an extent of
    // 101 gives 75 and then 150, where 1.5 * 101 would give 151. The larger of the two halves is
    // taken, so a short text does not get a frame narrower than it is high.
    EXPECT_EQ(p[1].x - p[0].x, 2 * std::max(LONG(0.75 * ext.cx), LONG(0.75 * tm.tmHeight)));
    EXPECT_EQ(p[0].y - p[2].y, 2 * LONG(0.75 * tm.tmHeight));
    // The text's baseline start centres it on the same point.
    const auto text = Starting(calls, "ExtTextOutW");
    ASSERT_FALSE(text.empty());
    // The text's box is centred on the page, and its baseline lies one descent above the bottom of
    // the box. With a height of 350 and a descent of 70 that is 3508 + 175 - 70 = 3613.
    EXPECT_EQ(text[0], "ExtTextOutW " + std::to_string(kW / 2 - ext.cx / 2) + "," +
                           std::to_string(kH / 2 + tm.tmHeight / 2 - tm.tmDescent) + ",0 \"DRAFT\"");
    // The ellipse is one line of 361 points.
    oem_->WmkInfo.wFrame = 2;
    EXPECT_EQ(Starting(Draw(), "Polyline 361:").size(), 1u);
}

TEST_F(WatermarkDrawTest, BoldIsRealWhereTheFaceHasOneAndOutlinedWhereNot) {
    oem_->WmkInfo.nStyle = 3;
    oem_->WmkInfo.bBkGrnd = 1;
    auto calls = Draw();
    EXPECT_EQ(Starting(calls, "BeginPath").size(), 0u);
    // The minus sign belongs to the prefix and keeps just the font lines that start with a
    // negative number, such as the heights used here. The last of them carries the weight looked
    // for: 700 for a real bold, 400 where the outline replaces it.
    auto fonts = Starting(calls, "SelectObject font -");
    ASSERT_FALSE(fonts.empty());
    EXPECT_NE(fonts.back().find(",700,"), std::string::npos) << fonts.back();

    SetText(u"DRAFT", u"DejaVu Math TeX Gyre");
    calls = Draw();
    EXPECT_EQ(Starting(calls, "BeginPath").size(), 1u);
    EXPECT_EQ(Starting(calls, "StrokeAndFillPath").size(), 1u);
    fonts = Starting(calls, "SelectObject font -");
    ASSERT_FALSE(fonts.empty());
    EXPECT_NE(fonts.back().find(",400,"), std::string::npos) << fonts.back();
    // White fill with the background switch.
    EXPECT_FALSE(Starting(calls, "SelectObject brush 0,16777215").empty());
}

TEST_F(WatermarkDrawTest, GreyModeAndFaceNamesMatchedWithCase) {
    // A COLORREF holds red in its low byte, so 0x000000FF is pure red; the usual red weight of
    // 0.299 makes 76 of 255. The next line shows that the top byte is dropped.
    EXPECT_EQ(WatermarkColour(0x000000FF, TRUE), RGB(76, 76, 76));
    EXPECT_EQ(WatermarkColour(0xFF0000FF, FALSE), RGB(255, 0, 0));
    oem_->nColorMode = 1;
    oem_->WmkInfo.wFrame = 3;
    const auto pens = Starting(Draw(), "SelectObject pen");
    ASSERT_FALSE(pens.empty());
    EXPECT_NE(pens[0].find("," + std::to_string(RGB(76, 76, 76))), std::string::npos) << pens[0];

    SetText(u"DRAFT", u"dejavu sans");
    // The same face in lower case is not accepted: the drawing returns 0 and puts out no text.
    EXPECT_TRUE(Starting(Draw(0), "ExtTextOutW").empty());
}

TEST_F(WatermarkDrawTest, AnglesOfAnyValueTurnByTheirModulo) {
    struct Case { LONG angle; LONG cos, sin; };
    // Sine and cosine are whole numbers scaled by 10000. The last two rows are the ends of a
    // signed 16-bit angle: 32767 = 91 * 360 + 7 turns by 7, and -32768 leaves -8, which is 352.
    const Case kCases[] = {{0, 10000, 0}, {90, 0, 10000}, {-90, 0, -10000}, {450, 0, 10000}, {-32768, WatermarkCos(352), WatermarkSin(352)}, {32767, WatermarkCos(7), WatermarkSin(7)}};
    for (const Case& c : kCases) {
        EXPECT_EQ(WatermarkCos(c.angle), c.cos) << c.angle;
        EXPECT_EQ(WatermarkSin(c.angle), c.sin) << c.angle;
    }
    // Counter-clockwise on a y-down page: a point to the right goes up.
    const POINT p = TurnPoint(100, 0, 90, 1000, 1000);
    // The point lies 100 to the right of the centre 1000,1000. Turned by 90 degrees it stands
    // above it, and up means a smaller y: 1000 - 100 = 900.
    EXPECT_EQ(p.x, 1000);
    EXPECT_EQ(p.y, 900);
    oem_->WmkInfo.nAngle = -32768;
    EXPECT_FALSE(Starting(Draw(), "ExtTextOutW").empty());
}

TEST_F(WatermarkDrawTest, TilesFormAGridAndAPitchOfNothingDrawsNone) {
    oem_->WmkInfo.bMultiStamp = 1;
    const auto texts = Starting(Draw(), "ExtTextOutW");
    // A single stamp records two text calls, itself and the closing space, so more than four
    // cannot come from one stamp.
    EXPECT_GT(texts.size(), 4u);
    const TEXTMETRICW none{};
    // The tiles drawn above are still in the recording; it is emptied so that the zero expected
    // below speaks for DrawStampTiled alone. With zero metrics and extents the grid has no pitch,
    // and the call must still return 1.
    PlatRecordDcCalls(dc_, FALSE);
    PlatRecordDcCalls(dc_, TRUE);
    EXPECT_EQ(DrawStampTiled(dc_, 0, 0, none, 0, FALSE, 0, FALSE, u"X", 0, 0, 0, 0, 0, 0, kW, kH), 1);
    char buf[64];
    EXPECT_EQ(PlatGetDcCalls(dc_, buf, sizeof buf), 0u);
}

// ---- per-page list rows and tabs ----

InterSheetList* ListOf(const std::vector<std::u16string>& ranges) {
    // The list and its rows are two separate zeroed global blocks, as both are handed over to
    // FreeJobInterSheetList. The extra byte keeps the second request above zero when there are no
    // ranges.
    auto* list = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
    auto* rows = static_cast<ISPageListData*>(GlobalAlloc(GPTR, ranges.size() * sizeof(ISPageListData) + 1));
    for (size_t i = 0; i < ranges.size(); ++i) SetWide(rows[i].szPageNumber, 257, ranges[i]);
    list->ISPageListNum = DWORD(ranges.size());
    list->pRows = rows;
    return list;
}

TEST(PageListRows, RangesOfTheRowSearch) {
    struct Case { std::vector<std::u16string> rows; LONG page; LONG found; };
    // The first row that holds the page wins, so page 3 is found in row 1 of "5" and "1-10". A
    // malformed row ends the search for the rows after it, but a match before it still counts. An
    // empty range reads as page 0.
    const Case kCases[] = {
        {{u"1,3-5"}, 1, 0}, {{u"1,3-5"}, 2, -1}, {{u"1,3-5"}, 4, 0}, {{u"1,3-5"}, 5, 0}, {{u"1,3-5"}, 6, -1},
        {{u"7"}, 7, 0}, {{u"7"}, 8, -1},
        {{u"2-4-6", u"3"}, 3, -1},          // three numbers end the whole search
        {{u"9", u"2-4-6", u"3"}, 9, 0},
        {{u""}, 0, 0}, {{u""}, 1, -1},
        {{u"5", u"1-10"}, 3, 1},
    };
    for (const Case& c : kCases) {
        InterSheetList* list = ListOf(c.rows);
        LONG index = 99;
        const ISPageListData* row = FindPageListRow(list, 0, c.page, &index);
        EXPECT_EQ(row ? index : -1, c.found) << c.page;
        FreeJobInterSheetList(list);
    }
}

// Paper size and offset are ten times finer than the spaces and the gap, which the expected values
// below multiply by 10.
TabSettingData TenTabs() {
    TabSettingData t{};
    t.sizPaper_cx = 2230;
    t.sizPaper_cy = 2970;
    t.ofsHorzTab = 2100;
    t.nNumberOfTab = 10;
    t.nSpaceAbove = 5;
    t.nSpaceBelow = 5;
    t.nGap = 2;
    return t;
}

TEST(TabGeometry, TabsPastTheLastStopAtItAndEmptySettingsPlaceNothing) {
    const TabSettingData t = TenTabs();
    LONG d = 0, L = 0;
    ASSERT_TRUE(TabSize(t, &d, &L));
    EXPECT_EQ(d, 130);
    // Ten tabs have nine gaps: 10 * (9 * 2 + 5 + 5) = 280 is taken from 2970, and the remaining
    // 2690 gives 269 for each tab. The depth above is what lies past the offset, 2230 - 2100 =
    // 130. Two neighbours are then 269 + 20 = 289 apart.
    EXPECT_EQ(L, (2970 - 10 * (9 * 2 + 5 + 5)) / 10);
    for (BOOL yEdge : {TRUE, FALSE})
        for (BOOL reverse : {TRUE, FALSE}) {
            const POINT a = GetTabCorner(t, d, L, 12, yEdge, reverse, FALSE);
            const POINT b = GetTabCorner(t, d, L, 11, yEdge, reverse, FALSE);
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
        }
    const POINT first = GetTabCorner(t, d, L, 1, TRUE, FALSE, FALSE);
    const POINT second = GetTabCorner(t, d, L, 2, TRUE, FALSE, FALSE);
    EXPECT_EQ(second.y - first.y, L + 10 * 2);
    for (LONG n : {0, -3, 256}) {
        TabSettingData bad = t;
        bad.nNumberOfTab = n;
        EXPECT_FALSE(TabSize(bad, &d, &L)) << n;
    }
    TabSettingData shortPaper = t;
    // The spaces and gaps need 280 but the paper has 10, so no length is left for the tabs and the
    // size is refused.
    shortPaper.sizPaper_cy = 10;
    EXPECT_FALSE(TabSize(shortPaper, &d, &L));
}

class PageListStoreTest : public testsupport::StateTest {
protected:
    // Opens the list with the same names and number that Read passes; if the two differed, the
    // rows would be written to one list and read from another. The caller closes the key.
    HKEY Key() {
        HKEY h = OpenInterSheetListKey(nullptr, u"Halvane", u"Core", u"Varnel PCL XL", 3);
        EXPECT_TRUE(h);
        return h;
    }
    // Rows are numbered from 1 in their value names. The state word is written at byte 1936 of the
    // row, and a row with 1 there is left out by the reader.
    void Row(HKEY h, DWORD n, const std::u16string& range, WORD state = 0) {
        ISPageListData row{};
        SetWide(row.szPageNumber, 257, range);
        std::memcpy(reinterpret_cast<BYTE*>(&row) + 1936, &state, 2);
        char name[32];
        std::snprintf(name, sizeof name, "ISPageListData%u", n);
        const std::u16string w(name, name + std::strlen(name));
        RegSetValueExW(h, w.c_str(), 0, REG_BINARY, reinterpret_cast<BYTE*>(&row), sizeof row);
    }
    void Count(HKEY h, DWORD n) { RegSetValueExW(h, u"ISPageListNum", 0, REG_DWORD, reinterpret_cast<BYTE*>(&n), 4); }
    std::vector<std::u16string> Read() {
        InterSheetList* list = ReadInterSheetList(nullptr, u"Halvane", u"Core", u"Varnel PCL XL", 3);
        std::vector<std::u16string> out;
        EXPECT_TRUE(list);
        if (!list) return out;
        for (DWORD i = 0; i < list->ISPageListNum; ++i) out.push_back(list->pRows[i].szPageNumber);
        FreeJobInterSheetList(list);
        return out;
    }
};

TEST_F(PageListStoreTest, RowsStopAtTheFirstMissingAndSkipMarkedOnes) {
    HKEY h = Key();
    Count(h, 5);
    Row(h, 1, u"1");
    Row(h, 2, u"2");
    Row(h, 4, u"4");
    // Row 3 is missing, so reading stops there and row 4 is not reached, although the count says
    // 5. Below, row 2 is marked and row 3 added: a marked row is skipped without ending the list,
    // so 3 and 4 follow.
    EXPECT_EQ(Read(), (std::vector<std::u16string>{u"1", u"2"}));
    Row(h, 2, u"2", 1);
    Row(h, 3, u"3");
    EXPECT_EQ(Read(), (std::vector<std::u16string>{u"1", u"3", u"4"}));
    // A damaged count reads only the rows a list can hold.
    Count(h, 0xFFFFFFFF);
    EXPECT_EQ(Read(), (std::vector<std::u16string>{u"1", u"3", u"4"}));
    RegCloseKey(h);
}

// ---- overlay forms ----

class FormListTest : public testsupport::StateTest {
protected:
    void SetUp() override { ASSERT_EQ(OpenUserRegistryKey(u"Software\\Halvane\\Forms", &key_), ERROR_SUCCESS); }
    void TearDown() override { RegCloseKey(key_); }
    // The name takes a single digit, so n must be from 1 to 9. The path is stored without its
    // terminator, which the code that reads it has to allow for.
    void Put(DWORD n, const std::u16string& path) {
        const std::u16string name = u"Form" + std::u16string(1, char16_t(u'0' + n));
        RegSetValueExW(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       DWORD(path.size() * 2));
    }
    void Dword(LPCWSTR name, DWORD v) { RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4); }
    DWORD Dword(LPCWSTR name) {
        // Starts from a value no test expects, so a missing or wrongly sized entry does not pass
        // for a count of 0.
        DWORD v = 0xFFFFFFFF;
        ReadExactValue(key_, name, &v, 4);
        return v;
    }
    std::u16string Path(DWORD n) {
        WCHAR buf[300] = {};
        // One unit of the zeroed buffer is held back, so a path stored without a terminator still
        // ends. A missing value leaves the buffer empty and gives an empty string.
        DWORD cb = sizeof buf - 2, type;
        const std::u16string name = u"Form" + std::u16string(1, char16_t(u'0' + n));
        RegQueryValueExW(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb);
        return buf;
    }
    HKEY key_ = nullptr;
};

TEST_F(FormListTest, AKnownPathKeepsTheCountAndANewSharedOneMovesTheRest) {
    for (DWORD i = 1; i <= 5; ++i) Put(i, u"C:\\forms\\f" + std::u16string(1, char16_t(u'0' + i)) + u".frm");
    Dword(u"FormCount", 5);
    Dword(u"SharedFormCount", 2);
    // The path is compared without regard to case, and the number of the entry already there comes
    // back.
    EXPECT_EQ(RegisterFormPath(key_, u"c:\\FORMS\\f3.frm", FALSE, nullptr, nullptr), 3u);
    EXPECT_EQ(Dword(u"FormCount"), 5u);
    EXPECT_EQ(Dword(u"FormLastAccessed"), 3u);

    std::vector<BYTE> devOption(15828, 0);
    const WORD on = 1;
    // The switch is a word at 15302 and the folder follows at 15304 as UTF-16. Its terminator
    // comes from the zeroed vector.
    std::memcpy(devOption.data() + 15302, &on, 2);
    const std::u16string folder = u"\\\\server\\shared";
    std::memcpy(devOption.data() + 15304, folder.c_str(), folder.size() * 2);
    // Case and the text before the folder do not matter, but the file must lie directly in the
    // folder: the path through sub is refused.
    EXPECT_TRUE(IsInSharedFormFolder(devOption.data(), u"X:\\\\server\\SHARED\\new.frm"));
    EXPECT_FALSE(IsInSharedFormFolder(devOption.data(), u"\\\\server\\shared\\sub\\new.frm"));
    // A new shared form goes in after the two shared ones, at number 3. The old entries 3 to 5
    // move up to 4 to 6, so f3 is found at 4 and f5 at 6, and both counts grow by one.
    EXPECT_EQ(RegisterFormPath(key_, u"\\\\server\\shared\\new.frm", TRUE, devOption.data(), nullptr), 3u);
    EXPECT_EQ(Dword(u"FormCount"), 6u);
    EXPECT_EQ(Dword(u"SharedFormCount"), 3u);
    EXPECT_EQ(Path(3), u"\\\\server\\shared\\new.frm");
    EXPECT_EQ(Path(4), u"C:\\forms\\f3.frm");
    EXPECT_EQ(Path(6), u"C:\\forms\\f5.frm");
}

TEST_F(FormListTest, ADamagedCountOnlyCountsTheEntriesPresent) {
    Put(1, u"C:\\a.frm");
    Put(2, u"C:\\b.frm");
    Dword(u"FormCount", 0xFFFFFFF0);
    // The count is far above the two entries present, so it is not used as the next number: the
    // new form gets 3, and the count is put right to 3.
    EXPECT_EQ(RegisterFormPath(key_, u"C:\\c.frm", FALSE, nullptr, nullptr), 3u);
    EXPECT_EQ(Dword(u"FormCount"), 3u);
    EXPECT_EQ(Path(3), u"C:\\c.frm");
}

// A user's first form makes the list; a count of the wrong kind leaves the list alone.
TEST_F(FormListTest, AFirstFormStartsTheListAndAForeignCountStops) {
    RegDeleteValueW(key_, u"FormCount");
    EXPECT_EQ(RegisterFormPath(key_, u"C:\\first.frm", FALSE, nullptr, nullptr), 1u);
    EXPECT_EQ(Dword(u"FormCount"), 1u);
    EXPECT_EQ(Dword(u"FormLastAccessed"), 1u);
    EXPECT_EQ(Path(1), u"C:\\first.frm");

    const std::u16string text = u"2";
    RegSetValueExW(key_, u"FormCount", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() * 2));
    // The count is now text instead of a DWORD. The call returns 0 and adds no entry, where
    // treating the count as missing would have started again at 1 and overwritten the first form.
    EXPECT_EQ(RegisterFormPath(key_, u"C:\\second.frm", FALSE, nullptr, nullptr), 0u);
    EXPECT_EQ(Path(1), u"C:\\first.frm");
    EXPECT_EQ(Path(2), u"");
    RegDeleteValueW(key_, u"FormCount");
}

TEST(FormHeader, AnAnsiNameAtSixteenAnotherAtNinetySix) {
    OEMDEV* oem = static_cast<OEMDEV*>(std::calloc(1, sizeof(OEMDEV)));
    oem->sizOutPaper.cx = 2100;
    oem->sizOutPaper.cy = 2970;
    oem->nOrientation = 2;
    oem->nColorMode = 1;
    oem->nResoH = 600;
    FormFileHeader h;
    BuildFormFileHeader(*oem, nullptr, u"Letterhead", &h);
    EXPECT_EQ(std::memcmp(h.magic, "WFV1", 4), 0);
    EXPECT_EQ(+h.wVersion, 2);
    EXPECT_EQ(+h.wHeaderSize, 224);
    EXPECT_STREQ(h.szFormName, "Letterhead");
    EXPECT_EQ(h.szFormNameW[0], 0);
    EXPECT_EQ(+h.nPaperWidth, 2100);
    EXPECT_EQ(+h.nPaperLength, 2970);
    EXPECT_EQ(+h.wColor, 1);
    EXPECT_EQ(+h.wOrientation, 2);
    EXPECT_EQ(+h.wResolution, 600);
    // The name goes into just one of the two fields: the narrow one if the ANSI code page can hold
    // it, else the wide one. This case needs a code page without U+4E00, which 932 does have. The
    // header is reused, so the narrow name of the first call must be cleared.
    BuildFormFileHeader(*oem, nullptr, u"\u4e00 form", &h);
    EXPECT_EQ(h.szFormName[0], 0);
    EXPECT_EQ(h.szFormNameW[0], u'\u4e00');
    std::free(oem);
}

TEST(BlankPages, TheRatioCountsTheUncoveredShare) {
    // The first argument is the covered share and the second the least uncovered percentage: 0.25
    // leaves 75, which is enough, and 0.26 leaves 74, which is not. Equality counts as blank.
    EXPECT_TRUE(IsBlankPage(0.25f, 75));
    EXPECT_FALSE(IsBlankPage(0.26f, 75));
    EXPECT_TRUE(IsBlankPage(0.5f, 50));
}

}  // namespace
