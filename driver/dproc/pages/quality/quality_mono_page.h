// The Quality page of monochrome models: resolution, screen, image compression, toner save, draft,
// smoothing and line shaping with their levels, print in black, colour separation, gloss, the colour
// mode where the model shows it, and the font, colour adjustment and outline dialogs.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "plat/win.h"

#define QUALITY_PAGE_ID 196
#define QUALITY_TEMPLATE_TALL 205
#define QUALITY_TEMPLATE_SHORT 196
#define QUALITY_HELP_CONTEXT 6000

extern const DocPageDesc kQualityMonoPageDesc;

PLAT_EXPORT INT_PTR Prc_DocQualityMonoProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

void InitQualityMonoPage(HWND hPage, PageContext ctx);
void OnQualityMonoSetActive(HWND hPage, PageContext ctx);
BOOL ValidateQualityMonoPage(HWND hPage, PageContext ctx);   // always FALSE: the page can be left
INT_PTR OnQualityMonoCommand(HWND hPage, WPARAM wParam, LPARAM lParam);
INT_PTR DrawQualityMonoOwnerItem(HWND hPage, const DRAWITEMSTRUCT* pItem);
void ResetQualityMonoToDefault(HWND hPage, PageContext ctx);
void UpdateQualityMonoControls(HWND hPage, PageContext ctx);
// FALSE when 1013 has no selection; TRUE when the page lacks it.
BOOL ReadResolutionCombo(HWND hPage, PageContext ctx);
