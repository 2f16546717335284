// The engine that runs VARNEL_D's colour setting dialogs. Each dialog (a member) describes its
// controls, fields, lists and help once; the engine gives every member the same behaviour: VARNEL_U's
// texts, constraint passes and hints when VARNEL_U is beside VARNEL_D, the Cancel copy taken at open,
// the change of one control checked and declined changes put back, OK, Default and help.
// Its state is kept per dialog window, so two colour dialogs open at once do not disturb each other.
#pragma once
#include <cstddef>

#include "ddproc/model/dd_context.h"
#include "plat/win.h"

enum ColorControlKind : WORD {
    CC_COMBO = 1,    // a change is CBN_SELENDOK
    CC_BUTTON = 2,   // a check box or radio button: a change is BN_CLICKED
};

struct ColorMemberControl {
    WORD wId;
    WORD wKind;                // ColorControlKind
    DWORD dwFieldOffset;       // the bytes of OEMDEV a declined change puts back
    DWORD cbField;
    BOOL bOwnerDrawn;          // combos: items 16 high, drawn by the member's item painter
    void (*pfnFill)(HWND hDlg, WORD wId, const OEMDEV* pDoc);    // combos: the list (may be null)
    void (*pfnSelect)(HWND hDlg, WORD wId, const OEMDEV* pDoc);  // field to control
    void (*pfnRead)(HWND hDlg, WORD wId, OEMDEV* pDoc);          // control to field
    // A second span a declined change puts back: the record a reader fills with the field (none: 0).
    DWORD dwRecordOffset = 0;
    DWORD cbRecord = 0;
};

struct ColorFieldSpan {        // what Default copies from the default block
    DWORD dwOffset;
    DWORD cb;
};

enum ColorMemberFlags : DWORD {
    CMF_TYPE3 = 0x01,           // the member of its template for "Dlg_ColorSetting" type 3
    CMF_DLMANAGER = 0x02,       // has the download manager button 1393
    CMF_MANAGE_PROFILES = 0x04, // hides 1528 and 1529 unless the model allows managing profiles
    CMF_ACTIVATE = 0x08,        // reruns the checks and reselects when activated
    CMF_ACTIVATE_REFILL = 0x10, // and refills its combos first
    CMF_REFRESH = 0x20,         // answers message 1124 (refill and reselect)
};

struct ColorMemberDesc {
    int nTemplateId;
    DWORD dwFlags;                          // ColorMemberFlags
    WORD wHintId;
    DWORD dwHelpContext;                    // the Help button's context
    const DWORD* pHelpTable;                // {control, context} pairs ended by 0
    const ColorMemberControl* pControls;    // in the order OK reads them
    size_t nControls;
    const int* pLockIds;                    // disabled without permission, ended by 0
    const int* pIconIds;                    // the stop-icon buttons, ended by 0
    const ColorFieldSpan* pDefaultFields;
    size_t nDefaultFields;
    // Combos drawn by the member (may be null); after message 1124 (may be null).
    void (*pfnDrawItem)(HWND hDlg, const DRAWITEMSTRUCT* pItem);
    void (*pfnAfterRefresh)(HWND hDlg, OEMDEV* pDoc);
};

#define WM_COLOR_REFRESH       (WM_USER + 100)
#define CM_DLMANAGER_BUTTON    1393
#define CM_MANAGE_PROFILES     1528
#define CM_MANAGE_PROFILES_ICON 1529

// The members the entry serves. Empty until the colour setting dialogs land; a caller may put its own
// table in (the previous one is returned).
const ColorMemberDesc* const* GetColorMembers(size_t* pnCount);
const ColorMemberDesc* const* SetColorMembers(const ColorMemberDesc* const* ppMembers, size_t nCount, size_t* pnPrevious);

// The member for a template id: template 123 takes its TYPE3 member only when the model's
// "Dlg_ColorSetting" type is 3. Null when no member serves the id.
const ColorMemberDesc* FindColorMember(DWORD dwId);

// One message of a member's dialog.
INT_PTR RunColorMember(const ColorMemberDesc& d, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL* pHandled);
