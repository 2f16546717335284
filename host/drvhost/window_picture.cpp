// A window's picture goes to the user's file through the platform's one writer of named files: the file is
// replaced only by a whole picture.
#include "window_picture.h"

#include "error_text.h"
#include "file_write.h"
#include "queue_text.h"

#include "plat/picture.h"

namespace drvhost {

bool save_window_picture(HWND window, const std::string& path, std::string* err) {
    if (!check_user_destination(path, err)) return false;
    if (!PlatSaveWindowPicture(window, to_u16(path).c_str())) {
        if (err) *err = path + ": " + error_text(GetLastError());
        return false;
    }
    return true;
}

}  // namespace drvhost
