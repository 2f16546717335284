// Image lists: sized lists of the bitmaps and icons they are given, kept as handles.
#include <mutex>
#include <set>

#include "comctl_internal.h"

// Keeps each image list as a size, creation flags and an ordered vector of bitmap and icon
// handles, where a position in the vector is the image's index. ImageList_Create enters the new
// list in a shared set guarded by g_lists_lock, and ImageList_Destroy takes it out again. The
// functions that take a list handle pass it through checked() before they touch the list, so
// Create has to come first.
struct IMAGELIST_ {
    int cx = 0, cy = 0;
    UINT flags = 0;
    std::vector<HANDLE> images;
};

namespace user {

namespace {

std::mutex g_lists_lock;
// Callers hold g_lists_lock while they use the returned set, because the lock covers its contents
// and not just this lookup.
std::set<HIMAGELIST>& lists()
{
    static std::set<HIMAGELIST> s;
    return s;
}

// The list when the handle is one of ours, else null with ERROR_INVALID_HANDLE.
HIMAGELIST checked(HIMAGELIST h)
{
    std::lock_guard<std::mutex> lock(g_lists_lock);
    // The handle is looked up by value and not dereferenced, so one that was already destroyed can
    // be tested without reading its memory.
    if (h && lists().count(h))
        return h;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

}  // namespace

}  // namespace user

using namespace user;

PLAT_EXPORT HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int)
{
    if (cx <= 0 || cy <= 0 || cInitial < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* l = new (std::nothrow) IMAGELIST_;
    if (!l) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    l->cx = cx;
    l->cy = cy;
    l->flags = flags;
    std::lock_guard<std::mutex> lock(g_lists_lock);
    lists().insert(l);
    return l;
}

PLAT_EXPORT BOOL ImageList_Destroy(HIMAGELIST himl)
{
    if (!checked(himl))
        return FALSE;
    {
        std::lock_guard<std::mutex> lock(g_lists_lock);
        // The handle leaves the set before the memory is freed, so a later checked() refuses it.
        // Deleting the list frees only the vector; the bitmaps and icons in it are not deleted.
        lists().erase(himl);
    }
    delete himl;
    return TRUE;
}

PLAT_EXPORT int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP)
{
    if (!checked(himl) || !hbmImage)
        return -1;
    himl->images.push_back(hbmImage);
    return int(himl->images.size()) - 1;
}

PLAT_EXPORT int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF)
{
    return ImageList_Add(himl, hbmImage, nullptr);
}

PLAT_EXPORT int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon)
{
    // With three images, i may be -1 (append) or 0 to 2 (replace). The size is cast to int because
    // -1 compared with an unsigned size would turn into a huge number and be refused.
    if (!checked(himl) || !hicon || i < -1 || i >= int(himl->images.size()))
        return -1;
    if (i == -1) {
        himl->images.push_back(hicon);
        return int(himl->images.size()) - 1;
    }
    himl->images[i] = hicon;
    return i;
}

PLAT_EXPORT int ImageList_GetImageCount(HIMAGELIST himl)
{
    return checked(himl) ? int(himl->images.size()) : 0;
}

PLAT_EXPORT BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy)
{
    if (!checked(himl) || !cx || !cy)
        return FALSE;
    *cx = himl->cx;
    *cy = himl->cy;
    return TRUE;
}

PLAT_EXPORT BOOL ImageList_Remove(HIMAGELIST himl, int i)
{
    if (!checked(himl) || i < -1 || i >= int(himl->images.size()))
        return FALSE;
    // Erasing one image moves the later ones down: after removing index 0 of three, the image that
    // was at 2 is at 1.
    if (i == -1)
        himl->images.clear();
    else
        himl->images.erase(himl->images.begin() + i);
    return TRUE;
}

PLAT_EXPORT BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int, int, UINT)
{
    return checked(himl) && hdcDst && i >= 0 && i < int(himl->images.size());
}

// Themes are not drawn here: the calls are accepted and change nothing.
PLAT_EXPORT void SetThemeAppProperties(DWORD) {}

PLAT_EXPORT HRESULT EnableThemeDialogTexture(HWND hwnd, DWORD)
{
    return IsWindow(hwnd) ? S_OK : E_INVALIDARG;
}
