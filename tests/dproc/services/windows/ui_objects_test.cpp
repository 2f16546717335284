// The face-name list and the wait cursor, and the exports that answer without doing anything.
#include <string>

#include <gtest/gtest.h>

#include "dproc/services/windows/ui_objects.h"

namespace {

// Each byte becomes one UTF-16 unit, which is right for ASCII paths only.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string faces(const FontNameList& l)
{
    std::u16string s;
    for (const FontNameNode* n = l.pHead; n; n = n->pNext)
        s += (s.empty() ? u"" : u",") + std::u16string(n->szFaceName);
    return s;
}

TEST(FontNameList, EachFaceOnceWithCaseCounting)
{
    FontNameList list;
    InitFontNameList(&list);
    LOGFONTW lf = {};
    lf.lfHeight = 12;
    // The steps build on one another: each second column is the whole list after that call.
    // Repeating "Arial" adds nothing, while "arial" gets a node of its own.
    struct { const char16_t* face; const char16_t* after; } kSteps[] = {
        {u"Arial", u"Arial"}, {u"Arial", u"Arial"}, {u"arial", u"Arial,arial"}, {u"Courier", u"Arial,arial,Courier"},
    };
    for (auto& s : kSteps) {
        AddFontName(&list, s.face, &lf);
        EXPECT_EQ(faces(list), s.after);
    }
    EXPECT_EQ(list.pHead->lf.lfHeight, 12);
    // A name of 70 characters is kept as its first 64. The second call must recognise the cut
    // name, or the list would show it twice.
    const std::u16string seventy(70, u'f');
    AddFontName(&list, seventy.c_str(), &lf);
    AddFontName(&list, seventy.c_str(), &lf);
    EXPECT_EQ(faces(list), u"Arial,arial,Courier," + seventy.substr(0, 64));
    DestroyUiObject(&list, 0);   // on the stack: emptied, not freed
    EXPECT_EQ(list.pHead, nullptr);
}

TEST(WaitCursor, NestingAndRestore)
{
    const HCURSOR hArrow = LoadCursorW(nullptr, IDC_ARROW);
    // A known cursor is set first, because the last End has to bring back the one that was current
    // at the outermost Begin.
    SetCursor(hArrow);
    WaitCursor w;
    InitWaitCursor(&w);
    ASSERT_TRUE(w.hWait);
    ASSERT_NE(w.hWait, hArrow);
    // Traced by depth: two Begins give 2, the first End gives 1 and keeps the wait cursor, the
    // second gives 0 and restores the arrow.
    BeginWaitCursor(&w);
    BeginWaitCursor(&w);
    EndWaitCursor(&w);
    EXPECT_EQ(GetCursor(), w.hWait) << "Begin, Begin, End leaves the wait cursor";
    EndWaitCursor(&w);
    EXPECT_EQ(GetCursor(), hArrow);
    const HCURSOR hOther = LoadCursorW(nullptr, IDC_IBEAM);
    SetCursor(hOther);
    TermWaitCursor(&w);
    EXPECT_EQ(GetCursor(), hOther) << "balanced calls: Term changes nothing";
    BeginWaitCursor(&w);
    DestroyUiObject(&w, 0);   // a missing End
    // The restored cursor is the one current at the latest Begin, not the arrow of the earlier
    // round.
    EXPECT_EQ(GetCursor(), hOther);
}

TEST(EmptyExports, AnswerWithoutWork)
{
    const HMODULE h = LoadLibraryW(wide(VARNEL_DRIVER_DIR "/VARNEL_U.DLL").c_str());
    ASSERT_TRUE(h);
    for (const char* name : {"Prc_DocQualityProc", "Prc_DocQualityPrnMonoProc", "Prc_DocCoverPageProc",
                             "Prc_DocCoverPageProc_T2", "Prc_DocFinishingProc_T1", "Prc_DocFaxProc",
                             "FPB_Request_Abbr"}) {
        // The exports are looked up by name and called as dialog procedures. A result of 0 for
        // WM_INITDIALOG is FALSE, and the null window shows that they need no dialog.
        auto fn = reinterpret_cast<INT_PTR (*)(HWND, UINT, WPARAM, LPARAM)>(GetProcAddress(h, name));
        ASSERT_TRUE(fn) << name;
        EXPECT_EQ(fn(nullptr, WM_INITDIALOG, 0, 0), 0) << name;
    }
    auto fax = reinterpret_cast<INT_PTR (*)()>(GetProcAddress(h, "FaxCoverSheet_PopupDialog"));
    ASSERT_TRUE(fax);
    EXPECT_EQ(fax(), -1);
    FreeLibrary(h);
}

}  // namespace
