// The platform writes a window's picture by a path of its own choosing, with a rename at the end: it gets a
// private folder, and only the finished picture reaches the user's file.
#include "window_picture.h"

#include "error_text.h"
#include "file_write.h"
#include "queue_text.h"

#include "plat/picture.h"

namespace drvhost {

bool save_window_picture(HWND window, const std::string& path, std::string* err) {
    PrivateFolder folder;
    if (!check_user_destination(path, err) || !folder.make(err)) return false;
    const std::string staged = folder.file("picture.png");
    if (!PlatSaveWindowPicture(window, to_u16(staged).c_str())) {
        if (err) *err = path + ": " + error_text(GetLastError());
        return false;
    }
    return copy_to_user_file(staged, path, err);
}

}  // namespace drvhost
