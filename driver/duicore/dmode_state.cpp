// The working settings of one spooler call and the two spooler exports that are nothing but operations on
// them. VARNEL_U fills and merges the blocks; this code decides which of the printer's, the application's or
// the defaults' bytes a caller gets.
#include "duicore/dmode_state.h"

#include <cstring>
#include <vector>

#include "common/devblock_chunks.h"
#include "common/device_option_table.h"
#include "common/oemdev_checksum.h"
#include "duicore/core_model.h"
#include "duicore/ui_proc.h"
#include "duicore/user_settings.h"
#include "plat/version.h"
#include "plat/win.h"

namespace {

// SetPublicHeader writes this value and IsValidDriverDMode demands it, so a changed number makes
// each DEVMODE stored with the old one invalid and sends its printer back to the defaults.
constexpr WORD kSpecVersion = 0x401;
constexpr DWORD kGetUserDevMode = 10;   // VARNEL_U's query code of the user's DEVMODE
constexpr BYTE kSecurePrint = 3;

using GetVersionFn = WORD (*)();
using ResetDocFn = LONG (*)(DEVMODEW*, OEMDEV*, LONG_PTR, LPCWSTR);
using ResetDevFn = LONG (*)(DevDMode*);
using UpdateFn = void (*)(DEVMODEW*, OEMDEV*, DevDMode*, LONG_PTR, LPCWSTR);
using NormalizeFn = void (*)(DEVMODEW*, OEMDEV*, LONG_PTR, LONG);
using MergeFn = void (*)(DEVMODEW*, OEMDEV*, LONG_PTR, const DEVMODEW*, LPCWSTR, const DevOption*);
using PrinterInfoFn = BOOL (*)(HANDLE, LPVOID, BYTE*, DWORD, DWORD);
using CapsFn = LONG (*)(DEVMODEW*, OEMDEV*, DevDMode*, void*, WORD, void*, HANDLE);

WORD DriverVersion() {
    const auto fn = UiProc<GetVersionFn>("Prc_GetDriverVersion");
    return fn ? fn() : 0;
}

// A model that prints one copy at most has its copies collated by the host: it announces collation, off.
bool ModelCollates() { return g_pCoreDeviceModel && g_pCoreDeviceModel->Copies.nMax == 1; }

void ApplyCollateRule(DEVMODEW& dm) {
    if (!ModelCollates()) return;
    dm.dmCollate = 0;
    dm.dmFields |= DM_COLLATE;
}

void ApplySpreadsheetRule(DEVMODEW& dm, HANDLE hPrinter) {
    if (IsSpreadsheetCaller() && GetExcelJobCtrl(hPrinter) == 1) dm.dmFields &= ~DWORD(DM_DUPLEX);
}

// Writes identity, sizes and field mask and leaves the other settings, collation apart, as they
// are. The mask is replaced whole, so the spreadsheet rule has to come after it, or the duplex bit
// would be back.
void SetPublicHeader(DModeState* st, HANDLE hPrinter) {
    DEVMODEW& dm = st->dm.dm;
    dm.dmSpecVersion = kSpecVersion;
    dm.dmDriverVersion = DriverVersion();
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmDriverExtra = WORD(DRIVER_DMODE_EXTRA);
    dm.dmFields = ModelCollates() ? DRIVER_DMODE_FIELDS_COLLATE : DRIVER_DMODE_FIELDS;
    if (ModelCollates()) dm.dmCollate = 0;
    ApplySpreadsheetRule(dm, hPrinter);
}

// The declared length of a DEVMODE, public part and private bytes.
DWORD DeclaredSize(const DEVMODEW* pdm) { return DWORD(pdm->dmSize) + pdm->dmDriverExtra; }

// The terminator is compared too, so a field whose text merely starts with the tag does not match;
// bytes behind the terminator are ignored. The tag and its terminator must fit in 16 bytes.
bool TagIs(const CHAR (&field)[16], const char* tag) {
    const size_t n = std::strlen(tag) + 1;
    return std::memcmp(field, tag, n) == 0;
}

// A closed printer handle on scope exit.
struct Printer {
    HANDLE h = nullptr;
    Printer(LPCWSTR name, DWORD access) {
        PRINTER_DEFAULTSW def{nullptr, nullptr, access};
        if (!name || !OpenPrinterW(const_cast<LPWSTR>(name), &h, access ? &def : nullptr)) h = nullptr;
    }
    ~Printer() { if (h) ClosePrinter(h); }
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
};

// An administrator's first default request uses up the block the installer left for the first reset.
void ConsumeFirstOEMDev(HANDLE hPrinter) {
    std::vector<BYTE> probe(OEMDEV_SIZE);
    DWORD type = 0, needed = 0;
    const DWORD e = GetPrinterDataW(hPrinter, u"EasySetFirstOEMDev", &type, probe.data(), OEMDEV_SIZE, &needed);
    // Only a value of exactly OEMDEV_SIZE bytes is used up. The single zero byte written in its
    // place makes the next read report needed as 1, so a second call stops here.
    if (e != ERROR_SUCCESS || needed != OEMDEV_SIZE) return;
    BYTE zero = 0;
    SetPrinterDataW(hPrinter, u"EasySetFirstOEMDev", REG_BINARY, &zero, 1);
}

bool EasySetPresetDone(HANDLE hPrinter) {
    DWORD type = 0, value = 0, needed = 0;
    return GetPrinterDataW(hPrinter, u"SetEasySetPreset", &type, reinterpret_cast<BYTE*>(&value), sizeof value,
                           &needed) == ERROR_SUCCESS && value != 0;
}

}  // namespace

DWORD ComputeOEMDevChecksum(const OEMDEV* pBlk) { return OEMDevChecksumOf(pBlk); }

BOOL IsValidDriverDMode(const DEVMODEW* pdm) {
    if (!pdm) return FALSE;
    // The order matters: the public header is judged first, and the private bytes are touched only
    // once both sizes match exactly. A DEVMODE with another driver version ends here, with nothing
    // read past its public part.
    if (pdm->dmSpecVersion != kSpecVersion || pdm->dmDriverVersion != DriverVersion()) return FALSE;
    if (pdm->dmSize != sizeof(DEVMODEW) || pdm->dmDriverExtra != DRIVER_DMODE_EXTRA) return FALSE;
    // The sizes say the whole image is there.
    const auto* dm = reinterpret_cast<const DriverDMode*>(pdm);
    if (dm->dwTrailer != DRIVER_DMODE_TRAILER || dm->oem.dwSize2 != OEMDEV_SIZE) return FALSE;
    if (!TagIs(dm->oem.szModel, kOemModelTag) || !TagIs(dm->oem.szPDL, kOemPdlTag)) return FALSE;
    return dm->oem.dwCheckSum == ComputeOEMDevChecksum(&dm->oem);
}

void SealDModeState(DModeState* st) {
    st->dm.dwTrailer = DRIVER_DMODE_TRAILER;
    std::memset(st->dm.reserved_19900, 0, sizeof st->dm.reserved_19900);
    st->dm.oem.dwCheckSum = ComputeOEMDevChecksum(&st->dm.oem);
}

PLAT_EXPORT BOOL _UdcResetSelfDMode(DModeState* st, HANDLE hPrinter, LPCWSTR pszPrinter) {
    if (!st) return FALSE;
    std::memset(&st->dm.dm, 0, sizeof st->dm.dm);
    SetPublicHeader(st, hPrinter);
    // The reset export gets no handle as an argument, only the OEMDEV, so the handle must be in
    // the block before the call.
    st->dm.oem.hPrinter = hPrinter;
    const auto doc = UiProc<ResetDocFn>("Prc_ResetDocDMode");
    const auto dev = UiProc<ResetDevFn>("Prc_ResetDevDMode");
    if (!doc) return FALSE;
    LONG r = doc(&st->dm.dm, &st->dm.oem, 0, pszPrinter);
    // The device block is reset only when the document reset succeeded. If the device export is
    // missing, the document reset alone decides the result and dev keeps its bytes.
    if (r && dev) r = dev(&st->dev);
    return r ? TRUE : FALSE;
}

// Refreshes the header but, unlike the reset, does not zero the public part first, so the settings
// stay for Prc_UpdateCmnDModeArea to work on.
void UpdatePublicDMode(DModeState* st, HANDLE hPrinter, LPCWSTR pszPrinter) {
    SetPublicHeader(st, hPrinter);
    st->dm.oem.hPrinter = hPrinter;
    if (const auto fn = UiProc<UpdateFn>("Prc_UpdateCmnDModeArea")) fn(&st->dm.dm, &st->dm.oem, &st->dev, 0, pszPrinter);
}

void NormalizeDModeState(DModeState* st, HANDLE hPrinter, LPCWSTR, LONG code) {
    if (const auto fn = UiProc<NormalizeFn>("Prc_NormalizeDMode")) {
        st->dm.oem.hPrinter = hPrinter;
        fn(&st->dm.dm, &st->dm.oem, 0, code);
    }
    // Both rules come after the export and run without it too, so they have the last word on
    // collation and on the duplex bit.
    ApplyCollateRule(st->dm.dm);
    ApplySpreadsheetRule(st->dm.dm, hPrinter);
}

int LoadPrinterDModeState(DModeState* st, HANDLE hPrinter, LPCWSTR pszPrinter) {
    // Three steps in a chain, each run only if the one before held: fetch the DEVMODE, validate
    // it, read the device block. A good DEVMODE is thus dropped as well when the device block
    // cannot be read.
    const auto info = UiProc<PrinterInfoFn>("GetPrinterInfoDProc");
    bool whole = info && info(hPrinter, const_cast<LPWSTR>(pszPrinter), reinterpret_cast<BYTE*>(&st->dm),
                              DRIVER_DMODE_SIZE, kGetUserDevMode);
    whole = whole && IsValidDriverDMode(&st->dm.dm);
    // The block is taken only whole and of one write; anything else is a full reset, never a mix.
    whole = whole && ReadPrinterDevBlock(hPrinter, reinterpret_cast<BYTE*>(&st->dev)) == ERROR_SUCCESS;
    if (!whole) {
        _UdcResetSelfDMode(st, hPrinter, pszPrinter);
        SealDModeState(st);
    }
    return 1;
}

namespace {
DWORD SetChunk(void* ctx, LPCWSTR name, DWORD type, const BYTE* data, DWORD cb) {
    return SetPrinterDataW(static_cast<HANDLE>(ctx), name, type, const_cast<BYTE*>(data), cb);
}
}  // namespace

int SaveDevDModeToPrinter(const DModeState* st, HANDLE hPrinter, LPCWSTR) {
    if (!st) return 0;
    return WriteDevBlockChunks(hPrinter, SetChunk, reinterpret_cast<const BYTE*>(&st->dev)) == ERROR_SUCCESS;
}

// The printer's own state is the base. A valid incoming DEVMODE replaces the private block whole,
// an invalid one adds its public fields only, and both pass through normalisation before the
// merge. The result is then copied out as the flags ask and stamped with the calling application.
// 0 means that the working memory could not be had.
int BuildDModeState(void* pOut, const DEVMODEW* pIn, HANDLE hPrinter, LPCWSTR pszPrinter, DWORD flags, LONG code,
                    DWORD cbOut) {
    auto* work = static_cast<DModeState*>(GlobalAlloc(GPTR, sizeof(DModeState)));
    if (!work) return 0;
    LoadPrinterDModeState(work, hPrinter, pszPrinter);

    const bool merging = (flags & BDS_MERGE_INPUT) && pIn;
    bool inValid = false;
    if (merging) {
        inValid = IsValidDriverDMode(pIn);
        if (inValid) {
            const auto* in = reinterpret_cast<const DriverDMode*>(pIn);
            std::memcpy(&work->dm.oem, &in->oem, sizeof in->oem);
            work->dm.dwTrailer = in->dwTrailer;
            std::memcpy(work->dm.reserved_19900, in->reserved_19900, sizeof in->reserved_19900);
        }
        NormalizeDModeState(work, hPrinter, pszPrinter, code);
        // Needed although NormalizeDModeState sets it too: that happens only when its export
        // exists, and without it the block may still hold the handle copied from the application.
        work->dm.oem.hPrinter = hPrinter;
        if (const auto merge = UiProc<MergeFn>("Prc_MergeDMode")) {
            // Only as much of the application's public part as it declares is read.
            DEVMODEW pub{};
            // With a dmSize of 156, bytes 0 to 155 are copied and the rest of pub stays zero; a
            // dmSize beyond the structure is cut to its size.
            std::memcpy(&pub, pIn, pIn->dmSize < sizeof pub ? pIn->dmSize : sizeof pub);
            merge(&work->dm.dm, &work->dm.oem, 0, &pub, pszPrinter, &work->dev.Option);
        }
    } else {
        NormalizeDModeState(work, hPrinter, pszPrinter, code);
    }
    ClearOEMDevPlainSecrets(&work->dm.oem);

    // Whether the private block of the output is its own: then, without a byte count, nothing past the size
    // it declares is written.
    bool ownPrivate = false;
    if (pOut && (flags & BDS_COPY_DMODE)) {
        auto* out = static_cast<DriverDMode*>(pOut);
        // Both declared sizes are read before the copy below overwrites the output's header with
        // the driver's own sizes. Example: an output and an invalid input that each declare 220
        // public bytes and no extra are shorter than DRIVER_DMODE_SIZE, so only the public part is
        // copied.
        ownPrivate = merging && !inValid && DeclaredSize(&out->dm) < DRIVER_DMODE_SIZE &&
                     DeclaredSize(pIn) < DRIVER_DMODE_SIZE;
        std::memcpy(&out->dm, &work->dm.dm, sizeof out->dm);
        if (!ownPrivate) {
            std::memcpy(&out->oem, &work->dm.oem, sizeof out->oem);
            out->dwTrailer = work->dm.dwTrailer;
            std::memcpy(out->reserved_19900, work->dm.reserved_19900, sizeof out->reserved_19900);
        }
    }
    if (pOut && (flags & BDS_COPY_STATE)) {
        std::memcpy(pOut, work, sizeof *work);
        ownPrivate = false;
    }
    const bool writePrivate = pOut && (!ownPrivate || cbOut >= DRIVER_DMODE_SIZE);
    auto* outBlk = pOut ? &static_cast<DriverDMode*>(pOut)->oem : nullptr;
    // Decided from the printer's device options, so it has to run while work still exists, and it
    // sets the output, so it has to follow the copies above, which would overwrite it.
    if (writePrivate &&
        devmodel::MustForceSecurePrintFor(g_pCoreDeviceModel, reinterpret_cast<const BYTE*>(&work->dev.Option),
                                          g_pCoreDeviceOptions, hPrinter))
        outBlk->nOutputMethod = kSecurePrint;
    GlobalFree(work);
    if (writePrivate) {
        WCHAR app[16];
        GetCallerAppName(app);
        std::memcpy(outBlk->szAppName, app, sizeof outBlk->szAppName);
        outBlk->dwAppVersion = GetCallerAppVersion();
        outBlk->byAppReserved = 0;
        // Last on purpose: the output method, application name and version written above lie
        // inside the summed block, and the DEVMODE has to validate when an application hands it
        // back.
        outBlk->dwCheckSum = ComputeOEMDevChecksum(outBlk);
    }
    return 1;
}

// No output means a size query, answered with cbOut. A mode with neither DM_UPDATE nor DM_COPY
// writes nothing and still returns 1.
LONG ApplyDocPropsNoUI(DOCUMENTPROPERTYHEADER* pdph) {
    if (!pdph->pdmOut) return LONG(pdph->cbOut);
    if (pdph->fMode & (DM_UPDATE | DM_COPY))
        BuildDModeState(pdph->pdmOut, pdph->pdmIn, pdph->hPrinter, pdph->pszPrinterName,
                        BDS_MERGE_INPUT | BDS_COPY_DMODE, DMC_DOC_PROPS_NO_UI);
    return 1;
}

void ClearUserDModeCache() {
    if (const auto fn = UiProc<void (*)()>("ClearLevel9Cache")) fn();
}

int SetPrinterDefaultDModeIfNone(HANDLE hPrinter, DriverDMode* pdm) {
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    // Systems before major version 5 get level 2, the full printer record; later ones, and a
    // failed version query, get level 8, the printer's global default DEVMODE alone.
    const bool level2 = GetVersionExW(&v) && v.dwMajorVersion < 5;
    const DWORD level = level2 ? 2 : 8;
    DWORD needed = 0;
    GetPrinterW(hPrinter, level, nullptr, 0, &needed);
    if (needed == 0) return 0;
    auto* buf = static_cast<BYTE*>(GlobalAlloc(GPTR, needed));
    if (!buf) return 0;
    int result = 0;
    if (GetPrinterW(hPrinter, level, buf, needed, &needed)) {
        LPDEVMODEW& current = level2 ? reinterpret_cast<PRINTER_INFO_2W*>(buf)->pDevMode
                                     : reinterpret_cast<PRINTER_INFO_8W*>(buf)->pDevMode;
        if (current) {
            result = 1;
        } else {
            // Only the pointer in the fetched record changes, so at level 2 the other members go
            // back as they were read. pdm stays the caller's; freeing buf does not touch it.
            current = &pdm->dm;
            result = SetPrinterW(hPrinter, level, buf, 0) ? 1 : 0;
            if (result && level2) ClearUserDModeCache();
        }
    }
    GlobalFree(buf);
    return result;
}

BOOL IsSpreadsheetCaller() {
    WCHAR path[520] = {};
    if (!GetModuleFileNameW(nullptr, path, 519)) return FALSE;
    WCHAR name[260] = {}, ext[260] = {};
    _wsplitpath(path, nullptr, nullptr, name, ext);
    return _wcsicmp(name, u"EXCEL") == 0 && _wcsicmp(ext, u".EXE") == 0;
}

void GetCallerAppName(WCHAR (&out)[16]) {
    std::memset(out, 0, sizeof out);
    WCHAR path[520] = {};
    if (!GetModuleFileNameW(nullptr, path, 519)) return;
    WCHAR name[260] = {}, ext[260] = {};
    _wsplitpath(path, nullptr, nullptr, name, ext);
    // At most 15 characters are taken, so the last element stays zero as terminator. "editor.exe"
    // fits whole, while "LongApplication.exe" fills all 15 with its name and loses the extension.
    size_t n = 0;
    for (const WCHAR* p : {name, ext})
        for (; *p && n < 15; ++p) out[n++] = *p;
}

DWORD GetCallerAppVersion() {
    WCHAR path[520] = {};
    if (!GetModuleFileNameW(nullptr, path, 519)) return 0;
    DWORD handle = 0;
    const DWORD cb = GetFileVersionInfoSizeW(path, &handle);
    if (!cb) return 0;
    std::vector<BYTE> block(cb);
    void* fixed = nullptr;
    UINT len = 0;
    if (!GetFileVersionInfoW(path, handle, cb, block.data()) || !VerQueryValueW(block.data(), u"\\", &fixed, &len) ||
        len < sizeof(VS_FIXEDFILEINFO))
        return 0;
    // The high word is the major product version: 0x00100002, version 16.2, gives 16. Each failure
    // above gives 0.
    return HIWORD(static_cast<const VS_FIXEDFILEINFO*>(fixed)->dwProductVersionMS);
}

PLAT_EXPORT BOOL DrvConvertDevMode(LPWSTR pPrinterName, LPDEVMODEW pdmIn, LPDEVMODEW pdmOut, LONG* pcbNeeded,
                                   DWORD fMode) {
    const LONG kSize = LONG(DRIVER_DMODE_SIZE);
    if (fMode == CDM_CONVERT) {
        if (!pdmIn || !pdmOut || !pcbNeeded) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
        // The comparison is signed, so a negative count is refused here, before the cast to DWORD
        // could turn it into a huge cbOut.
        if (*pcbNeeded < kSize) { SetLastError(ERROR_INSUFFICIENT_BUFFER); return FALSE; }
        Printer p(pPrinterName, 0);
        if (!p.h) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
        BuildDModeState(pdmOut, pdmIn, p.h, pPrinterName, BDS_MERGE_INPUT | BDS_COPY_DMODE, DMC_CONVERT,
                        DWORD(*pcbNeeded));
        *pcbNeeded = kSize;
        return TRUE;
    }
    if (fMode == CDM_DRIVER_DEFAULT) {
        if (!pcbNeeded) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
        if (*pcbNeeded < kSize || !pdmOut) {
            *pcbNeeded = kSize;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        Printer p(pPrinterName, 0);
        if (!p.h) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
        if (!EasySetPresetDone(p.h))
            if (const auto preset = UiProc<BOOL (*)(LPCWSTR)>("SetEasySetPreset")) preset(pPrinterName);
        BuildDModeState(pdmOut, nullptr, p.h, pPrinterName, BDS_COPY_DMODE, DMC_DRIVER_DEFAULT, DWORD(*pcbNeeded));
        {
            // A second handle, because the first was opened with default rights. Without
            // administrator access the open fails and the installer's block stays for a later
            // request.
            Printer admin(pPrinterName, PRINTER_ACCESS_ADMINISTER);
            if (admin.h) ConsumeFirstOEMDev(admin.h);
        }
        *pcbNeeded = kSize;
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

PLAT_EXPORT DWORD DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap, void* pvOutput,
                                        LPDEVMODEW pDevMode) {
    auto* st = static_cast<DModeState*>(GlobalAlloc(GPTR, sizeof(DModeState)));
    if (!st) return DWORD(-1);
    LONG result = -1;
    if (BuildDModeState(st, pDevMode, hPrinter, pDeviceName, BDS_MERGE_INPUT | BDS_COPY_STATE, DMC_DEVICE_CAPS)) {
        // A null pDevMode skips the merge branch, where the handle is set unconditionally, so it
        // is set here before the export sees the block.
        st->dm.oem.hPrinter = hPrinter;
        if (const auto caps = UiProc<CapsFn>("Prc_DeviceCapabilities"))
            result = caps(&st->dm.dm, &st->dm.oem, &st->dev, nullptr, iDevCap, pvOutput, hPrinter);
    }
    GlobalFree(st);
    return DWORD(result);
}
