// The controls of the colour setting dialogs and their fields in OEMDEV: how each is filled,
// shows its field and writes it back. The functions take the control id and find its field, list
// and kind in one table; the members pick the variants they use.
#pragma once
#include "ddproc/dialogs/color_member.h"
#include "ddproc/model/ddproc_model.h"

// The ids of the colour setting dialogs' controls.
enum ColorCtrlId : WORD {
    CS_IMG_RGB = 1504, CS_IMG_MATCH = 1354, CS_IMG_GRAY = 1335, CS_IMG_DEST = 1599, CS_IMG_HALFTONE = 1332,
    CS_IMG_EDGE = 2509,
    CS_TEXT_RGB = 1509, CS_TEXT_MATCH = 1353, CS_TEXT_GRAY = 1334, CS_TEXT_DEST = 1592, CS_TEXT_HALFTONE = 1330,
    CS_TEXT_EDGE = 2510,
    CS_GRAPH_RGB = 1513, CS_GRAPH_MATCH = 1516, CS_GRAPH_GRAY = 1519, CS_GRAPH_DEST = 1584, CS_GRAPH_HALFTONE = 1522,
    CS_GRAPH_EDGE = 2511,
    CS_SIMULATION = 1524, CS_MATCH_PAPER = 1526, CS_CMYK_GRAY = 1627, CS_COMMON_RGB = 1634,
    CS_SAME_AS_IMAGE = 1477, CS_SAME_AS_TEXT = 1475, CS_DESTINATION = 1525,
};

// The list a combo offers, for a dialog of this context (null for a control without one).
const DdOptionRow* ColorControlList(WORD wId, DdPageContext ctx);

// Fill: the list alone; the RGB source combos also with the resident profiles.
void FillColorCombo(HWND hDlg, WORD wId, const OEMDEV* pDoc);
void FillRgbSourceWithProfiles(HWND hDlg, WORD wId, const OEMDEV* pDoc);
// Select: by the control's kind (plain, with fallback, destination, simulation, check box, radio).
void SelectColorControl(HWND hDlg, WORD wId, const OEMDEV* pDoc);
// Read: by the control's kind; the RGB source combos without or with their profile records.
void SelectRgbSourceWithProfiles(HWND hDlg, WORD wId, const OEMDEV* pDoc);
void ReadColorControl(HWND hDlg, WORD wId, OEMDEV* pDoc);
void ReadRgbSourceWithProfiles(HWND hDlg, WORD wId, OEMDEV* pDoc);
// The Graphics settings from the radio buttons: A the source and the three bytes, B also the
// source's record, C the three bytes only.
void ReadGraphicsRadiosA(HWND hDlg, WORD wId, OEMDEV* pDoc);
void ReadGraphicsRadiosB(HWND hDlg, WORD wId, OEMDEV* pDoc);
void ReadGraphicsRadiosC(HWND hDlg, WORD wId, OEMDEV* pDoc);

// The owner-draw of any colour combo's item, by its control id.
void DrawColorComboItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);

// The bytes a declined change of the control puts back: its field, and the record or other
// fields its reader writes with it (cbRecord 0: none). FALSE for an unknown control.
BOOL GetColorControlSpans(WORD wId, DWORD* pdwField, DWORD* pcbField, DWORD* pdwRecord, DWORD* pcbRecord);
