// Pictures of windows: a window and its children painted into a bitmap from the controls' kept
// state (texts, checks, selections, enabled and focus), owner-drawn items through their parent,
// and saved as a PNG file for a person to look at.
#pragma once
#include "plat/types.h"
#include "plat/error.h"

// Paints hWnd (frame included) and its visible children into the DC at its origin.
PLAT_EXPORT BOOL PlatPaintWindowPicture(HWND hWnd, HDC hdc);
// Writes the window's picture as an 8-bit RGB PNG at the path; FALSE with the error set on failure.
PLAT_EXPORT BOOL PlatSaveWindowPicture(HWND hWnd, LPCWSTR pszPath);
