// Version strings of VARNEL_D.WRX, VARNEL_M.WRX and VARNEL__.WRX.
#include "dproc/model/devicemodel/model_versions.h"

#include <cstring>
#include <initializer_list>

#include "common/ui_device_model.h"
#include "common/model_file_damage.h"
#include "common/module_path.h"
#include "plat/win.h"

// Fills five global version buffers from three data files. Two file layouts are handled:
// read_sectioned finds the "Version" section by name, while LoadCommandVersionFromPath walks a
// chain of command sections itself. Both end in read_chain, which compares entry keys with a small
// target table and copies matching texts into the buffers. A file or section that cannot be read
// leaves the buffers as they were, so earlier or built-in values stay visible.
WCHAR VersionBasic[32], VersionUISetup[32], VersionLocalize[32];
WCHAR VersionCommand[32];
WCHAR VersionDriver[32] = u"1.2.6";

namespace {

// The buffer must have room for 32 characters, because read_chain clears and fills that many
// whatever it points to.
struct Target {
    const char* key;
    WCHAR* buffer;
};

// Walks count entries of a chain from dwFirst; each key that names a target fills its buffer.
void read_chain(WrxFile* f, DWORD dwFirst, DWORD count, const Target* targets, size_t cTargets)
{
    DWORD at = dwFirst;
    // A damaged count cannot make the walk longer than the entries the file holds.
    const DWORD limit = f->pbImage ? f->cbImage / sizeof(WrxEntry) : count;
    // An offset of 0 ends the chain early, even if the count promises more entries.
    for (DWORD n = 0; n < count && n < limit && at; ++n) {
        WrxEntry e = {};
        if (!ReadWrxEntry(f, at, &e))
            return;
        char key[260] = {};
        ReadWrxStringA(f, e.dwKey, key, sizeof key);
        for (size_t t = 0; t < cTargets; ++t)
            if (WrxTextEqual(key, targets[t].key)) {
                // Clearing first removes the old text, such as the built-in "1.2.6". If a key
                // occurs twice, the later entry wins.
                std::memset(targets[t].buffer, 0, 32 * sizeof(WCHAR));
                ReadWrxStringW(f, e.dwTextW, targets[t].buffer, 32);
            }
        at = e.dwNext;
    }
}

void read_sectioned(WrxFile* f, const Target* targets, size_t cTargets)
{
    const DWORD s = FindWrxSection(f, "Version");
    WrxSection sec = {};
    WrxList list = {};
    // The list header lies directly behind the section header. The section gives the first entry
    // and the list gives the count, so both must be read before the walk.
    if (!s || !ReadWrxSectionHeader(f, s, &sec) || !ReadWrxListHeader(f, s + sizeof(WrxSection), &list))
        return;
    read_chain(f, sec.dwFirstEntry, list.dwCount, targets, cTargets);
}

void load_sibling(HMODULE h, LPCWSTR name, void (*load)(LPCWSTR))
{
    WCHAR path[MAX_PATH];
    if (BuildSiblingPath(h, name, path, MAX_PATH))
        load(path);
}

}  // namespace

void ResetVersionStrings()
{
    for (WCHAR* b : {VersionBasic, VersionUISetup, VersionLocalize, VersionCommand})
        std::memset(b, 0, 32 * sizeof(WCHAR));
    std::memset(VersionDriver, 0, sizeof VersionDriver);
    // The size includes the end zero, six characters in all.
    std::memcpy(VersionDriver, u"1.2.6", sizeof u"1.2.6");
}

// The file stays open and belongs to the caller, unlike in the two FromPath loads, which open and
// close their own.
void LoadVersionStrings(WrxFile* f)
{
    if (!f)
        return;
    const Target t[] = {{"Ver_Basic", VersionBasic}, {"Ver_UISetup", VersionUISetup}, {"Ver_Localize", VersionLocalize}};
    read_sectioned(f, t, 3);
}

void LoadDriverVersionFromPath(LPCWSTR pszPath)
{
    WrxFile* f = OpenWrxFile(pszPath);
    if (!f)
        return;
    NameModelFileDamage(f);
    const Target t[] = {{"Ver_driver", VersionDriver}};
    read_sectioned(f, t, 1);
    CloseWrxFile(f);
}

void LoadCommandVersionFromPath(LPCWSTR pszPath)
{
    WrxFile* f = OpenWrxFile(pszPath);
    if (!f)
        return;
    NameModelFileDamage(f);
    // The zeroed header matters: if the read leaves it untouched, dwChainLimit is 0 and the walk
    // below does not start.
    WrxFileHeader h = {};
    ReadWrxBlock(f, 0, sizeof h, &h);
    DWORD at = 8;
    // Each record must lie whole in the file and the chain must move below its limit.
    for (DWORD guard = 0; at && at < h.dwChainLimit && guard < 0x10000; ++guard) {
        WrxCmdSection sec = {};
        if (ReadWrxFile(f, &sec, sizeof sec, at) != sizeof sec)
            break;
        // The stored name may fill all 32 bytes, so the extra byte supplies the end zero for the
        // comparison.
        char name[33] = {};
        std::memcpy(name, sec.szName, 32);
        if (WrxTextEqual(name, "Version")) {
            WrxCmdList list = {};
            if (ReadWrxBlock(f, at + sizeof sec, sizeof list, &list)) {
                const Target t[] = {{"Ver_Command", VersionCommand}};
                read_chain(f, sec.dwFirstEntry, list.dwCount, t, 1);
            }
            // The first "Version" section ends the search, even when its list header could not be
            // read.
            break;
        }
        if (sec.dwNext <= at)
            break;   // a chain that does not advance would never end
        at = sec.dwNext;
    }
    CloseWrxFile(f);
}

void LoadCommandVersion(HMODULE hModule) { load_sibling(hModule, u"VARNEL_M.WRX", LoadCommandVersionFromPath); }
void LoadDriverVersion(HMODULE hModule) { load_sibling(hModule, u"VARNEL__.WRX", LoadDriverVersionFromPath); }
