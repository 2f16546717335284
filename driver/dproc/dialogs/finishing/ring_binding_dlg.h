// The Ring Binding Setting dialog: whether the front and the back face of the ring-bound set face
// out or in.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_RING_BINDING 232

INT_PTR CALLBACK RingBindingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

enum RingBindingFace : int { RB_FRONT_FACE = 0, RB_BACK_FACE = 1 };
// The face's pair of radios from its field: 0 out, 1 in; any other value leaves them as they are.
void ShowRingBindingFaces(HWND hDlg, PageContext ctx, int nFace);
// The checked radio into the face's field; neither checked leaves the field as it is.
void ReadRingBindingFaces(HWND hDlg, PageContext ctx, int nFace);
