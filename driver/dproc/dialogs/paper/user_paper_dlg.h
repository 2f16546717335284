// The User Defined Paper dialogs: one program over three templates. Template 151 edits the input
// paper, the output paper or the per-user default size of the paper profiles (by the target bits of
// UserPaperFlags), 226 the perfect-binding cover, 3312 the per-page entry being edited.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "dproc/dialogs/paper/user_paper_units.h"
#include "plat/win.h"

#define DLG_USER_PAPER    151
#define DLG_PB_USER_PAPER 226
#define DLG_PPS_USER_PAPER 3312

// The controls of one template, in the roles they share.
struct UserPaperCtrls {
    int label[2], edit[2], spin[2], range[2];
    int group, mm, inch;
};
inline constexpr UserPaperCtrls kUserPaperCtrls = {{1379, 1380}, {1336, 1337}, {1338, 1339}, {1273, 1411}, 1409, 1240, 1241};
inline constexpr UserPaperCtrls kPBUserPaperCtrls = {{3327, 3331}, {3328, 3332}, {3329, 3333}, {3330, 3334}, 3335, 3336, 3337};
inline constexpr UserPaperCtrls kPPSUserPaperCtrls = {{3313, 3317}, {3314, 3318}, {3315, 3319}, {3316, 3320}, 3321, 3322, 3323};
#define IDC_UP_DEFAULT 1032
#define IDC_UP_ICON    1015
#define IDC_UP_HINT    1016

INT_PTR CALLBACK UserPaperDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PBUserPaperDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PerPageUserPaperDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Sets the target bits of the sheet's UserPaperFlags before template 151 opens.
void SetUserPaperTarget(PageContext ctx, DWORD dwTarget);
DWORD GetUserPaperTarget(PageContext ctx);
