// The family enumeration without a name reports each family once (a Japanese face has two character
// sets under the newer call); with a name it reports only that family; a stop from the callback ends it.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "plat/font_families.h"
#include "plat/win.h"

namespace {

int CALLBACK count_face(const LOGFONTW* f, const TEXTMETRICW*, DWORD, LPARAM lp)
{
    ++(*reinterpret_cast<std::map<std::u16string, int>*>(lp))[f->lfFaceName];
    return 1;
}

TEST(FontFamilies, OneFaceAFamilyOrTheNamedFamily)
{
    HDC dc = GetDC(nullptr);
    ASSERT_TRUE(dc);
    std::map<std::u16string, int> all, named;
    EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, count_face, LPARAM(&all)), 1);
    ASSERT_TRUE(all.count(u"Arial"));
    ASSERT_TRUE(all.count(u"MS Gothic"));
    for (const auto& [name, n] : all) EXPECT_EQ(n, 1) << std::string(name.begin(), name.end());

    EnumFontFamiliesW(dc, u"Arial", count_face, LPARAM(&named));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_TRUE(named.count(u"Arial"));

    int calls = 0;
    const int r = EnumFontFamiliesW(dc, nullptr, [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lp) {
        ++*reinterpret_cast<int*>(lp);
        return 0;
    }, LPARAM(&calls));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, nullptr, 0), 0);
    ReleaseDC(nullptr, dc);
}

}  // namespace
