// Finding a TrueType font by its face name, as the watermark, stamp, caption and tab-text code of
// every library needs it before it creates the font.
#pragma once
#include "plat/win.h"

// The first TrueType font of exactly that face (at most 31 characters are compared), preferring
// one whose italic byte matches the flag; its LOGFONTW with width and weight 0 and the italic
// byte set as asked. 0 when the device context has no TrueType font of that face.
BOOL FindFontByFaceName(HDC hdc, const WCHAR* face, BOOL italic, LOGFONTW* out);
// The libraries' exported form carries a second argument that nothing reads.
inline BOOL FindFontByFaceName(HDC hdc, HINSTANCE /*unused*/, const WCHAR* face, BOOL italic, LOGFONTW* out)
{
    return FindFontByFaceName(hdc, face, italic, out);
}
