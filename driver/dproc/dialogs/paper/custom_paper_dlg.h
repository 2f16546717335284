// The Custom Paper Setting dialog (template 210): the printer's named custom papers, kept in
// printer data and as spooler forms. One program serves the device-list form and the paper-profile
// form; the latter takes its second kind of entries from the profile picker (template 3002).
#pragma once
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_CUSTOM_PAPER 210

enum CustomPaperCtrl : int {
    IDC_CP_LABEL = 1546, IDC_CP_LIST = 1547, IDC_CP_REFRESH = 3147, IDC_CP_STOP = 1548, IDC_CP_ADD = 1549,
    IDC_CP_DELETE = 1550, IDC_CP_GROUP = 1551, IDC_CP_NAME_LABEL = 1552, IDC_CP_NAME = 1553,
    IDC_CP_WIDTH_LABEL = 1554, IDC_CP_WIDTH = 1555, IDC_CP_WIDTH_SPIN = 1556, IDC_CP_WIDTH_RANGE = 1557,
    IDC_CP_LENGTH_LABEL = 1558, IDC_CP_LENGTH = 1559, IDC_CP_LENGTH_SPIN = 1560, IDC_CP_LENGTH_RANGE = 1561,
    IDC_CP_UNIT = 1409, IDC_CP_MM = 1240, IDC_CP_INCH = 1241, IDC_CP_ICON = 1015, IDC_CP_HINT = 1016,
};

// MessageStr entries of the dialog and its picker.
enum : int {
    CPM_CAPTION = 1, CPM_DELETE_CAPTION = 5, CPM_DELETE_TEXT = 6, CPM_WARN_CAPTION = 7, CPM_PICK_CAPTION = 8,
    CPM_NOT_READY = 153, CPM_NO_ANSWER = 154, CPM_NAME_TAKEN = 240, CPM_DELETE_FORM = 330,
    CPM_PROFILE_SAME_NAME = 449, CPM_PROFILE_FORM_NAME = 450,
    // 451-454 are the envelope check's texts.
    CPM_PROFILES_LEFT_OUT = 472, CPM_SAVE_FAILED = 473, CPM_FORM_REFUSED = 474,
};

INT_PTR CALLBACK CustomPaperDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CustomPaperT2DlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The procedure the model opens template 210 with ("DeviceCustomPaperDlgOpen").
DLGPROC CustomPaperDlgProcOfModel();

// The device's custom papers fetched again under the wait dialog into the process's device list,
// with the trays that hold them. 0 on success, else the MessageStr entry shown (154, 153 not ready).
int RefreshDeviceCustomPapers(HWND hDlg, PageContext ctx);

// The working record of an open Custom Paper Setting dialog, in the sheet's work area.
dmode::CustomPaperData* CustomPaperWorkRecord(PageContext ctx);

// The custom paper profile picker on template 3002: adds the chosen profiles with a user size to the
// working record.
INT_PTR CALLBACK CustomPaperProfileDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
