// The dialog template reader: any bytes either fail cleanly or give a template whose items'
// creation data lie inside the bytes read.
#include "user/user_dlgtemplate.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    user::DlgTemplate t;
    if (!user::parse_dialog_template(data, size, t))
        return 0;
    for (const user::DlgItem& it : t.items) {
        if (it.cbData && (it.data < data || it.data + it.cbData > data + size))
            std::abort();
    }
    return 0;
}
