// My Tab's stored layouts and settings-file sections over any bytes. The first byte chooses: even, the
// rest is a stored "MyTabData" value copied into a layout list of a room the byte also picks; odd, the
// rest is a settings file read by the import. Lists stay inside their room and end with 0; the import
// reads columns of bounded length and writes nothing past its own buffer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/ui_device_model.h"
#include "dproc/stores/mytab/mytab_store.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static UiDeviceModel model{};
    model.bMyTab_Management = 1;
    pUiDeviceModel = &model;
    if (data[0] % 2 == 0) {
        const DWORD room = 2 + data[0] / 2;
        std::vector<LONG> list(room + 1, 0x7777);   // one guard value behind the room
        if (CopyMyTabLayout(list.data(), room, data + 1, DWORD(size - 1))) {
            DWORD i = 0;
            while (i < room && list[i] != 0) ++i;
            if (i == room) std::abort();   // no end mark inside the room
        }
        if (list[room] != 0x7777) std::abort();
        return 0;
    }
    const std::u16string path = fuzzsupport::write_input_file("mytab_import", data + 1, size - 1);
    if (path.empty()) return 0;
    DevOption dev{};
    // No printer behind the handle: the stores fail as a refused write does, the reading runs whole.
    ImportMyTabSetting(INVALID_HANDLE_VALUE, u"Fuzz", path.c_str(), &dev);
    std::remove(std::string(path.begin(), path.end()).c_str());
    pUiDeviceModel = nullptr;
    return 0;
}
