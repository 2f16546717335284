// The process's one device model: loading on first attach, a count of holders, and the tables loading fills.
#include "drender/devmodel/model_state.h"

#include <mutex>
#include <string>

#include "common/cipher_setting.h"
#include "common/feature_sections.h"
#include "common/model_file_damage.h"
#include "common/wrx_reader.h"
#include "common/wrx_vendor_name.h"
#include "drender/devmodel/job_paper.h"
#include "plat/win.h"

namespace devmodel {
namespace {

// model and options are owned here and live together: a finished attach sets both, and the last
// detach frees both. The tables further down are plain values that outlast the model.
struct State {
    UiDeviceModel* model = nullptr;
    LONG refs = 0;
    DeviceOptionTable* options = nullptr;
    HMODULE module = nullptr;
    // When not empty, it replaces the library's folder. File names are added to it directly, so it
    // has to end with a separator.
    std::u16string testFolder;
    DefaultPaper paper{};
    WCHAR vendor[kWrxVendorWordChars + 1] = {};   // roots the per-user keys
    CopyProtectString copyProtect[kCopyProtectRows + 1] = {};
    WatermarkFaceTable faces{};
    SeparatorPageSlot separators[kSeparatorSlots] = {};
};
State g;

// PDEVs of different threads attach and detach; the count and the pointers change under this lock.
std::mutex g_lock;

void CopyW(WCHAR* dst, size_t cch, const char16_t* src) { CopyCutW(dst, cch, src); }

// Leaves the known keys with empty texts and a closing row. LoadCopyProtectStrings finds its rows
// by these keys, so they have to be in place before it runs.
void ResetBuiltInCopyProtect() {
    static const char* const kKeys[kCopyProtectRows] = {
        "CPDE_String1", "CPDE_String2", "CPDE_String3", "CPDE_String4", "CPDE_String5",
        "CPDE_String6", "CPDE_String7", "CPDE_String8", "CPDE_Custom"};
    for (auto& r : g.copyProtect) r = CopyProtectString{};
    for (int i = 0; i < kCopyProtectRows; ++i) {
        g.copyProtect[i].cbRow = sizeof(CopyProtectString);
        CopyCut(g.copyProtect[i].szKey, sizeof g.copyProtect[i].szKey, kKeys[i]);
    }
    g.copyProtect[kCopyProtectRows].cbRow = sizeof(CopyProtectString);
}

void ResetBuiltInFaces() {
    g.faces = WatermarkFaceTable{};
    const char16_t* kFaces[] = {u"Arial", u"Courier", u"Times New Roman", u"Symbol", u"Wingdings"};
    for (size_t i = 0; i < std::size(kFaces); ++i) CopyW(g.faces.aszFace[i], 32, kFaces[i]);
    CopyW(g.faces.szDefault, 32, u"Arial");
}

void ResetBuiltInSeparators() {
    static const struct { const char16_t* text; const char* key; LONG points; } kSlots[] = {
        {u"SeparatorPage(Start)", "SeparatorPage(Start)", 48}, {u"SeparatorPage(End)", "SeparatorPage(End)", 48},
        {u"User Name", "User Name", 10}, {u"Host Name", "Host Name", 10},
        {u"Access Number", "Access Number", 10}, {u"Sheet Number", "Sheet Number", 10},
    };
    for (auto& s : g.separators) s = SeparatorPageSlot{};
    for (size_t i = 0; i < std::size(kSlots); ++i) {
        CopyW(g.separators[i].szText, 32, kSlots[i].text);
        CopyCut(g.separators[i].szKey, 32, kSlots[i].key);
        CopyCut(g.separators[i].szFont, 32, "Times New Roman");
        g.separators[i].nPoints = kSlots[i].points;
    }
}

// Runs at start-up and again for each load, so that nothing from an earlier load shows through.
// The output paper id -1 stands for no default read yet.
void ResetBuiltInTables() {
    g.paper = DefaultPaper{};
    g.paper.nOutPaperSize = -1;
    CopyW(g.vendor, std::size(g.vendor), u"Halvane");
    ResetBuiltInCopyProtect();
    ResetBuiltInFaces();
    ResetBuiltInSeparators();
}

// Defined after g in the same file, hence constructed after it; the tables hold their built-in
// values before the first attach.
struct BuiltIns { BuiltIns() { ResetBuiltInTables(); } };
const BuiltIns g_builtIns;

// The folder of the library, with its trailing separator.
std::u16string LibraryFolder() {
    if (!g.testFolder.empty()) return g.testFolder;
    HMODULE self = g.module;
    // Before the entry point has handed its handle over, the library finds itself by an address of its own.
    if (!self)
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&AttachDeviceModel), &self);
    if (!self) return {};
    WCHAR path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    // A result as long as the buffer means the path was cut, and a cut path could name the wrong
    // folder.
    if (n == 0 || n >= MAX_PATH) return {};
    std::u16string p(path, n);
    const size_t cut = p.find_last_of(u"\\/");
    return cut == std::u16string::npos ? std::u16string() : p.substr(0, cut + 1);
}

WrxFile* OpenDescription() {
    const std::u16string folder = LibraryFolder();
    if (folder.empty()) return nullptr;
    const std::u16string path = folder + u"VARNEL_D.WRX";
    return OpenWrxFile(path.c_str());
}

// VARNEL_U knows the user's country and picks the default input paper for it.
void DefaultPaperKeyFromUiLibrary(WrxFile* file, char key[32]) {
    // The key stays empty on each way out that finds nothing, and the caller then falls back to
    // the list's own default.
    key[0] = 0;
    const std::u16string path = LibraryFolder() + u"VARNEL_U.DLL";
    HMODULE ui = LoadLibraryW(path.c_str());
    if (!ui) return;
    using GetKeyFn = int (*)(char*, UINT, WrxFile*);
    if (auto fn = reinterpret_cast<GetKeyFn>(GetProcAddress(ui, "Prc_GetDefaultInPaperKey"))) {
        char buf[32] = {};
        if (fn(buf, sizeof buf, file) != 0) {
            buf[31] = 0;
            CopyCut(key, 32, buf);
        }
    }
    FreeLibrary(ui);
}

// Called with g_lock held. Setting the pointers to null matters: AttachDeviceModel takes a
// non-null model as loaded and would otherwise count holders on freed memory.
void DropModel() {
    FreeDeviceModel(g.model);
    g.model = nullptr;
    FreeDeviceOptionTable(g.options);
    g.options = nullptr;
}

}  // namespace

void SetDeviceModelModule(HMODULE module) { g.module = module; }
void SetDeviceModelFolderForTest(const WCHAR* folder) { g.testFolder = folder ? folder : u""; }

// The pointer is borrowed and good only while the caller holds an attach; the last detach frees
// the model.
const UiDeviceModel* DeviceModel() { return g.model; }
const DeviceOptionTable* DeviceOptions() { return g.options; }
LONG DeviceModelRefCount() { return g.refs; }
const DefaultPaper& DefaultInputPaper() { return g.paper; }
void SetDefaultOutPaperForTest(SHORT id, SHORT cx, SHORT cy) {
    g.paper.nOutPaperSize = id;
    g.paper.cxOut = cx;
    g.paper.cyOut = cy;
}
const WCHAR* VendorWord() { return g.vendor; }
const CopyProtectString* CopyProtectStringTable() { return g.copyProtect; }
const WatermarkFaceTable& WatermarkFaces() { return g.faces; }
const SeparatorPageSlot* SeparatorPageTable() { return g.separators; }

// The default row of the output-paper list; "same as the input paper" rows take the input paper's size.
static void ReadDefaultOutPaper(const DescFile& file) {
    // Uses cx and cy of g.paper for same-size rows, so FindDefaultPaperId has to run first.
    // Without a readable default record the output paper stays as it was.
    Section s;
    if (!file.OpenSection("OutPaperSize", &s) || !s.list.dwDefault) return;
    WrxOutPaperRecord rec{};
    if (!file.Read(s.list.dwDefault, &rec, sizeof rec)) return;
    g.paper.nOutPaperSize = SHORT(rec.lValue);
    const bool sameAsInput = rec.lValue == kOutSameAsDoc2;
    g.paper.cxOut = sameAsInput ? g.paper.cx : SHORT(rec.lWidth);
    g.paper.cyOut = sameAsInput ? g.paper.cy : SHORT(rec.lLength);
}

// The first call loads the file, later ones just add to the count. Returns 1 with one more holder,
// or 0 with the count unchanged and no model left behind. Each 1 is to be matched by one
// DetachDeviceModel.
int AttachDeviceModel() {
    // Held through the whole load, so a second thread waits for a complete model. The mutex is not
    // recursive: nothing called below may attach or detach on this thread.
    const std::lock_guard<std::mutex> hold(g_lock);
    if (g.model) {
        ++g.refs;
        return 1;
    }
    WrxFile* wrx = OpenDescription();
    if (!wrx) return 0;
    NameModelFileDamage(wrx);
    const DescFile file(wrx);
    ResetBuiltInTables();
    g.model = ParseDeviceModel(file);
    if (!g.model) {
        CloseWrxFile(wrx);
        return 0;
    }
    char key[32];
    DefaultPaperKeyFromUiLibrary(wrx, key);
    SHORT id;
    FindDefaultPaperId(file, g.model, key[0] ? key : nullptr, &id);
    ReadDefaultOutPaper(file);
    g.options = BuildDeviceOptionTable(file, g.model);
    if (!g.options) {
        // Without its option table the model is of no use: it goes, so that no later attach
        // reports success with a model that has no device options.
        DropModel();
        CloseWrxFile(wrx);
        return 0;
    }
    // Counted only now, when model and option table both exist, so the failure paths above have no
    // count to undo.
    ++g.refs;
    // Has to follow ResetBuiltInTables, which would put the built-in vendor word back.
    ReadRegistryKeySetting(wrx);
    ResetUIEncryptionSetting();
    LoadUIEncryptionSetting(wrx);
    // For other values the built-in tables stay, including the watermark faces, which the same
    // function loads.
    if (g.model->CopyProtect == 256) LoadCopyProtectStrings(file);
    CloseWrxFile(wrx);
    return 1;
}

void DetachDeviceModel() {
    const std::lock_guard<std::mutex> hold(g_lock);
    if (g.refs <= 0) return;        // more detaches than attaches never drive the count below zero
    if (--g.refs == 0) DropModel();
}

// Writes the id to *id and to g.paper, along with the size and margins of the model's row for it.
// A record with defaultKey wins over the list's default. Returns 0 only when there is no PaperSize
// section; an id missing from the model still gives 1 and leaves the size as it was.
int FindDefaultPaperId(const DescFile& file, const UiDeviceModel* model, const char* defaultKey, SHORT* id) {
    *id = 0;
    Section s;
    if (!file.OpenSection("PaperSize", &s)) return 0;
    DWORD chosen = 0;
    if (defaultKey && defaultKey[0]) {
        // Offset 0 doubles as "nothing chosen", so the loop ends at the first match.
        for (DWORD i = 0; i < s.cRecords && !chosen; ++i) {
            DWORD off, keyOff;
            char key[32];
            if (!file.RecordOffset(s, i, &off) || !file.Read(off, &keyOff, 4)) continue;
            file.ReadKey(keyOff, key, sizeof key);
            if (EqualNoCase(key, defaultKey)) chosen = off;
        }
    }
    if (!chosen) chosen = s.list.dwDefault;
    LONG value = 0;                  // without a default record the id stays 0, as for any record not read
    if (chosen) file.Read(chosen + 16, &value, 4);
    *id = SHORT(value);
    g.paper.nPaperSize = *id;
    if (model) ForEachRow(model->pPaperSize, [&](const PaperEntry& e) {
        if (e.nId != *id) return true;
        g.paper.cx = SHORT(e.nWidth);
        g.paper.cy = SHORT(e.nLength);
        for (int k = 0; k < 4; ++k) g.paper.rcMargin[k] = SHORT(e.nMargin[k]);
        return false;
    });
    return 1;
}

int LoadCopyProtectStrings(const DescFile& file) {
    Section s;
    if (file.OpenSection("CPDE_String", &s)) {
        // Built apart because g.copyProtect is still searched for each record. Known rows move up
        // in file order: records for CPDE_String3 and CPDE_Custom fill rows 0 and 1, and row 2
        // closes the table.
        CopyProtectString fresh[kCopyProtectRows + 1] = {};
        const DWORD n = std::min<DWORD>(kCopyProtectRows, s.cRecords);
        int out = 0;
        for (DWORD i = 0; i < n; ++i) {
            DWORD off;
            if (!file.RecordOffset(s, i, &off)) break;
            EntryRec e;
            file.Read(off, &e, sizeof e);
            char key[44];
            file.ReadKey(e.dwKey, key, sizeof key);
            for (int r = 0; r < kCopyProtectRows; ++r) {
                if (!g.copyProtect[r].szKey[0] || !EqualNoCase(g.copyProtect[r].szKey, key)) continue;
                fresh[out] = g.copyProtect[r];
                file.ReadText(e.dwText, fresh[out].szText, 49);
                ++out;
                break;
            }
        }
        // out is at most kCopyProtectRows, so the closing row fits in the extra slot. Keys the
        // file did not list are gone until the next reset.
        fresh[out].cbRow = sizeof(CopyProtectString);
        std::memcpy(g.copyProtect, fresh, sizeof fresh);
    }
    if (file.OpenSection("WM_Font", &s)) {
        char defKey[32];
        file.DefaultKey(s, defKey, sizeof defKey);
        std::memset(g.faces.aszFace, 0, sizeof g.faces.aszFace);
        const DWORD n = std::min<DWORD>(kWatermarkFaces, s.cRecords);
        for (DWORD i = 0; i < n; ++i) {
            DWORD off;
            if (!file.RecordOffset(s, i, &off)) break;
            EntryRec e;
            file.Read(off, &e, sizeof e);
            char key[32];
            file.ReadKey(e.dwKey, key, sizeof key);
            file.ReadText(e.dwText, g.faces.aszFace[i], 32);
            // The default is matched by key, but the face name is what gets stored. Without a
            // match szDefault keeps its earlier value.
            if (defKey[0] && EqualNoCase(key, defKey)) CopyCutW(g.faces.szDefault, 32, g.faces.aszFace[i]);
        }
    }
    return 1;
}

// cbOut is in bytes, the result in characters without the NUL. A failed conversion, too small a
// buffer included, gives an empty string and 0.
int AnsiToWide(const char* text, int cb, WCHAR* out, int cbOut) {
    const int cch = cbOut / int(sizeof(WCHAR));
    if (!out || cch <= 0) return 0;
    out[0] = 0;
    if (!text) return 0;
    int n = MultiByteToWideChar(CP_ACP, 0, text, cb, out, cch);
    if (n <= 0) {
        out[cch - 1] = 0;
        n = 0;
    }
    // With an explicit cb the text can fill the buffer to the end: four characters in a buffer of
    // four are cut to three to make room for the NUL.
    if (n >= cch) n = cch - 1;
    out[n] = 0;
    out[cch - 1] = 0;
    // Counted afresh because with cb = -1 the API's count includes the NUL, and a NUL inside the
    // text ends the string early.
    int len = 0;
    while (out[len]) ++len;
    return len;
}

void ReadRegistryKeySetting(WrxFile* wrx) {
    ReadWrxVendorWord(wrx, g.vendor);
}

// Needs no attached model, as it opens the file itself. *lists is null on failure; otherwise the
// caller frees it with FreeColorSettingCommands. The separator-page table is refilled on the way.
void LoadColorSettingCommands(ColorCommandList** lists) {
    *lists = nullptr;
    WrxFile* wrx = OpenDescription();
    if (!wrx) return;
    const DescFile file(wrx);
    Section s;
    if (file.OpenSection("ColorSettingCommand", &s)) {
        // One row more than there are records: the closing row has an empty name, which relies on
        // ModelAlloc giving zeroed memory.
        auto* rows = static_cast<ColorCommandList*>(ModelAlloc(size_t(s.cRecords) + 1, sizeof(ColorCommandList)));
        DWORD n = 0;
        for (DWORD i = 0; rows && i < s.cRecords; ++i) {
            DWORD off;
            if (!file.RecordOffset(s, i, &off)) break;
            BYTE rec[40];
            file.Read(off, rec, sizeof rec);
            std::memcpy(rows[n].szName, rec, 31);
            if (!rows[n].szName[0]) continue;        // a nameless list would end the table early
            DWORD m, at;
            std::memcpy(&m, rec + 32, 4);
            std::memcpy(&at, rec + 36, 4);
            // Only the commands that lie inside the file are taken; the count alone sizes nothing.
            DWORD kept = 0;
            // The first pass just counts readable commands, and the second copies them. The end
            // offset is computed in 64 bits, so a large offset cannot wrap round to the start of
            // the file.
            BYTE raw[64];
            while (kept < m && at + 64ull * (kept + 1) <= 0xFFFFFFFFull && file.Read(at + 64 * kept, raw, 64)) ++kept;
            ColorCommandList& row = rows[n++];
            auto* cmds = static_cast<ColorCommand*>(ModelAlloc(size_t(kept) + 1, sizeof(ColorCommand)));
            if (!cmds) continue;            // this list stays null; the next record is read
            for (DWORD k = 0; k < kept; ++k) {
                file.Read(at + 64 * k, raw, 64);
                std::memcpy(cmds[k].szKey, raw, 31);
                std::memcpy(cmds[k].szValue, raw + 32, 31);
            }
            row.pCommands = cmds;
        }
        *lists = rows;
    }
    if (file.OpenSection("SeparatorPage", &s)) {
        for (auto& slot : g.separators) slot = SeparatorPageSlot{};
        // 8 leading bytes and six items of 20 make 128; the last item starts at 108, and its
        // points are the final four bytes.
        BYTE rec[128];
        file.Read(s.list.dwDefault, rec, sizeof rec);
        for (int i = 0; i < 6; ++i) {
            const BYTE* item = rec + 8 + 20 * i;
            DWORD keyOff, textOff, fontOff;
            std::memcpy(&keyOff, item + 4, 4);
            std::memcpy(&textOff, item + 8, 4);
            std::memcpy(&fontOff, item + 12, 4);
            file.ReadText(textOff, g.separators[i].szText, 32);
            file.ReadKey(keyOff, g.separators[i].szKey, 32);
            file.ReadKey(fontOff, g.separators[i].szFont, 32);
            std::memcpy(&g.separators[i].nPoints, item + 16, 4);
        }
    }
    CloseWrxFile(wrx);
}

// Walks to the empty name that closes the table, so callers must not blank a name. The command
// arrays go before the table that points to them.
void FreeColorSettingCommands(ColorCommandList* lists) {
    if (!lists) return;
    for (ColorCommandList* r = lists; r->szName[0]; ++r) ModelFree(r->pCommands);
    ModelFree(lists);
}

}  // namespace devmodel
