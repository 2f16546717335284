/*
 * Builds and hands out the default settings of VARNEL_D, resets a sheet to them, and offers small
 * dialog and help functions. The built-in block and the default device options are made once from
 * the description file and the model and kept in statics, each behind a flag that must be set
 * before its getter returns it. A reset prefers the printer's stored default, then the built-in
 * block adjusted to the user's country and to mono drivers. SetDDProcDefaultsModule has to come
 * first, since the module handle locates the description and help files.
 */
#include "ddproc/model/dd_defaults.h"

#include <cstring>
#include <vector>

#include "common/default_dmode.h"
#include "common/locale_numbers.h"
#include "common/module_path.h"
#include "common/paper_limits.h"
#include "common/wrx_reader.h"
#include "plat/win.h"
#include "plat/files.h"
#include "plat/sysinfo.h"
#include "plat/window.h"

namespace {

HMODULE g_hModule = nullptr;
bool g_haveBuiltIn = false;
OEMDEV g_builtIn;
PerPageRowImage g_builtInRow;
bool g_haveDevOption = false;
DevOption g_devOption;
static_assert(sizeof(OEMDEV) == SHEET_OEMDEV_SIZE);

bool driver_is_mono(HANDLE hPrinter)
{
    if (!hPrinter) return false;
    DWORD need = 0;
    // The first call only asks for the size; it is expected to fail, so its result is ignored and
    // need is judged instead.
    GetPrinterDriverW(hPrinter, nullptr, 1, nullptr, 0, &need);
    // Less than the structure would make the copy below read past the buffer, and the upper limit
    // keeps an absurd size from being allocated.
    if (need < sizeof(DRIVER_INFO_1W) || need > 64 * 1024) return false;
    std::vector<BYTE> buf(need, 0);
    if (!GetPrinterDriverW(hPrinter, nullptr, 1, buf.data(), need, &need)) return false;
    DRIVER_INFO_1W info;
    std::memcpy(&info, buf.data(), sizeof info);
    // pName points into buf, so the name has to be tested while buf is still alive.
    return info.pName && DdIsMonoDriverName(info.pName);
}

// The paper value of the description's "PaperSize" default record; -1 without one.
LONG default_paper_value(WrxFile* f)
{
    const DWORD at = f ? FindWrxSection(f, "PaperSize") : 0;
    WrxList list{};
    DWORD id = 0;
    // Each step needs the one before it: the section, its list header, and a default record whose
    // value can be read. Any failure ends as -1, which country_paper takes as no default.
    if (!at || !ReadWrxListHeader(f, at + sizeof(WrxSection), &list) || !list.dwDefault ||
        !ReadWrxDword(f, list.dwDefault + 16, &id))
        return -1;
    return LONG(id);
}

// Picks the first paper row that lists the user's country and otherwise the row of the
// description's default paper. Null is possible, when neither is found or there is no model.
const devmodel::PaperEntry* country_paper(const devmodel::UiDeviceModel* m, WrxFile* f)
{
    if (!m) return nullptr;
    const LONG country = UserCountryCode();
    const devmodel::PaperEntry* found = nullptr;
    if (country)
        devmodel::ForEachRow(m->pPaperSize, [&](const devmodel::PaperEntry& r) {
            // The rows are packed: the list is copied out rather than read in place.
            LONG countries[sizeof r.anCountry / sizeof(LONG)];
            std::memcpy(countries, r.anCountry, sizeof countries);
            for (const LONG c : countries) {
                // A zero ends a row's country list early.
                if (!c) break;
                if (c == country) {
                    found = &r;
                    return false;
                }
            }
            return true;
        });
    if (found) return found;
    const LONG value = default_paper_value(f);
    if (value == -1) return nullptr;
    devmodel::ForEachRow(m->pPaperSize, [&](const devmodel::PaperEntry& r) {
        if (r.nId != value) return true;
        found = &r;
        return false;
    });
    return found;
}

}  // namespace

// Sets the paper and everything derived from it, then the measuring units. It needs neither model
// nor file: without a matching row the block's own paper stays and the values below are still
// worked out from it.
void DdApplyCountryPaper(const devmodel::UiDeviceModel* m, WrxFile* f, OEMDEV* b)
{
    if (!b) return;
    if (const devmodel::PaperEntry* r = country_paper(m, f)) {
        b->nPaperSize = SHORT(r->nId);
        b->sizPaper = {SHORT(r->nWidth), SHORT(r->nLength)};
        LONG margin[4];
        std::memcpy(margin, r->nMargin, sizeof margin);
        b->rcMargin = {SHORT(margin[0]), SHORT(margin[1]), SHORT(margin[2]), SHORT(margin[3])};
    }
    // These follow the paper chosen above, so the order matters; moved up, they would keep the
    // size of the previous paper.
    b->sizInUserDefPaperMM = b->sizOutUserDefPaperMM = b->sizPaper;
    const bool thousandths = m && m->bPaperSizeFigureMFP;
    // The model decides whether inch sizes are kept in thousandths or hundredths, so one paper
    // gives figures ten times larger on the first kind.
    const auto inch = [thousandths](LONG v) { return thousandths ? MmToThousandthInch(v) : MmToHundredthInch(v); };
    b->sizInUserDefPaperIN = {inch(b->sizPaper.cx), inch(b->sizPaper.cy)};
    b->sizOutUserDefPaperIN = b->sizInUserDefPaperIN;
    // An output size that means "same as input" has no size of its own and must be brought along
    // with the new paper.
    if (b->nOutPaperSize == kOutSameAsInputA || b->nOutPaperSize == kOutSameAsInput)
        b->sizOutPaper = b->sizPaper;
    const BYTE unit = IsUSMeasureLocale();
    b->byUnitInUserDefPaper = b->byUnitOutUserDefPaper = b->byBindingUnit = unit;
    // Type 3 models ignore the locale for image shift: unit 0 and a shift of 1 across and 0 down
    // on both sides.
    if (m && m->ImageShiftType == 3) {
        b->byImageShiftUnit = 0;
        b->ImgShiftFronSide.byHShift = b->ImgShiftBackSide.byHShift = 1;
        b->ImgShiftFronSide.byVShift = b->ImgShiftBackSide.byVShift = 0;
    } else {
        b->byImageShiftUnit = unit;
    }
}

const OEMDEV* GetDDProcDefaultBlock() { return g_haveBuiltIn ? &g_builtIn : nullptr; }

void DdBuildDefaultBlock(WrxFile* f, devmodel::UiDeviceModel* m)
{
    // The flag drops first, so after a call without file or model the getter gives null and not
    // the block of an earlier model.
    g_haveBuiltIn = false;
    if (!f || !m) return;
    // The compiled values are the base on which BuildDefaultsInto works, so they have to be in
    // place before it runs.
    g_builtIn = CompiledDefaultOEMDev();
    g_builtInRow = CompiledDefaultPerPageRow();
    // One byte longer than the row's key and zeroed, so the key stays terminated even when it
    // fills its field.
    char countryKey[sizeof devmodel::PaperEntry{}.szKey + 1] = {};
    if (const devmodel::PaperEntry* country = country_paper(m, f))
        std::memcpy(countryKey, country->szKey, sizeof country->szKey);
    dmode::BuildDefaultsInto({f, dmode::DefaultModelViewOf(m), countryKey, g_hModule,
                              g_hModule ? u"VARNEL_F.DLL" : nullptr, nullptr},
                             &g_builtIn, &g_builtInRow);
    g_haveBuiltIn = true;
}

// Only the flags are cleared. The statics keep their contents, but the getters return null until
// the next build.
void DdFreeDefaultBlock() { g_haveBuiltIn = g_haveDevOption = false; }

const DevOption* GetDDProcDefaultDevOption() { return g_haveDevOption ? &g_devOption : nullptr; }

void InitDDProcDefaultDevOption(WrxFile* f, const devmodel::UiDeviceModel* m)
{
    // As with the block, the flag is set again only after the options have been filled completely.
    g_haveDevOption = false;
    if (!f || !m) return;
    g_devOption = MakeCompiledDevOption();
    const DevOptionModelView view = {m->UsePITrayDeviceInfo, m->FixSecurePrint, dmode::ListHead(m->pInTray)};
    FillDefaultDevOption(f, nullptr, view, &g_devOption);
    g_haveDevOption = true;
}

void SetDDProcDefaultsModule(HMODULE hModule) { g_hModule = hModule; }

bool DdIsMonoDriverName(LPCWSTR p)
{
    if (!p) return false;
    size_t n = 0;
    while (p[n] && n < 4096) ++n;
    // Compares the last four characters with case: "X Mono" matches, "X MONO" and "Mon" do not.
    // The length test keeps p + n - 4 from pointing before the name.
    return n >= 4 && std::memcmp(p + n - 4, u"Mono", 4 * sizeof(WCHAR)) == 0;
}

// Expects a non-null block and changes only the colour fields; ResetToModelDefaults calls it last
// so that nothing copied later undoes it.
void DdApplyMonoValues(OEMDEV* b)
{
    b->nColorMode = 1;
    b->nCPE_CP_Color = b->nCPE_SS_Color = 1;
    b->DateTimePageNo.nDT_Color = b->DateTimePageNo.nPN_PrintNumColor = 1;
    b->nHFE_TextColor = 1;
    b->DevOvlInfo.DevOvlSurface.nDevOvlColor = b->DevOvlInfo.DevOvlBack.nDevOvlColor = 2;
}

// Writes into the sheet's own default block and returns that same block, or null when the context
// is not a sheet.
OEMDEV* ResetToModelDefaults(const devmodel::UiDeviceModel* pModel, DdPageContext ctx, WrxFile* pFile)
{
    OEMDEV* blk = DdGetDefaultDMode(ctx);
    if (!blk) return nullptr;
    const HANDLE hPrinter = DdGetPrinter(ctx);
    if (hPrinter) {
        // The administrator's default wins, but only a whole block of exactly the right size.
        std::vector<BYTE> stored(SHEET_OEMDEV_SIZE + 1, 0);
        DWORD type = 0, need = 0;
        // The buffer has one spare byte, so a block one byte too long is read whole and reported
        // as SHEET_OEMDEV_SIZE + 1, then refused. Longer ones fail the call itself.
        if (GetPrinterDataW(hPrinter, u"DefaultOEMDEV", &type, stored.data(), DWORD(stored.size()), &need) ==
                ERROR_SUCCESS && need == SHEET_OEMDEV_SIZE) {
            // A stored default is taken as it is: neither the country's paper nor the mono values
            // are applied to it.
            std::memcpy(blk, stored.data(), SHEET_OEMDEV_SIZE);
            return blk;
        }
    }
    // Without a model VARNEL_D has no block of its own: the sheet's block keeps the default the
    // settings library put there. The paper is the user's country's either way.
    if (const OEMDEV* builtIn = GetDDProcDefaultBlock()) *blk = *builtIn;
    // Has to follow the copy of the built-in block, which would otherwise overwrite the paper.
    // That block may have been built under another country setting.
    DdApplyCountryPaper(pModel, pFile, blk);
    if (driver_is_mono(hPrinter)) DdApplyMonoValues(blk);
    return blk;
}

PLAT_EXPORT OEMDEV* ReloadModelDefaults(DdPageContext ctx)
{
    WCHAR szPath[MAX_PATH];
    // Without the module or the file f is null and the reset still goes ahead; only the
    // description's default paper is then unavailable.
    WrxFile* f = g_hModule && BuildSiblingPath(g_hModule, u"VARNEL_D.WRX", szPath, MAX_PATH) ? OpenWrxFile(szPath)
                                                                                               : nullptr;
    OEMDEV* blk = ResetToModelDefaults(GetDDProcModel(), ctx, f);
    if (f) CloseWrxFile(f);
    return blk;
}

PLAT_EXPORT void* DDProc_FeatureNameItemTable() { return nullptr; }
PLAT_EXPORT void* DDProc_FeatureNameValuePtr() { return nullptr; }

void FocusDefaultButton(HWND hDlg)
{
    HWND hButton = GetDlgItem(hDlg, DD_DEFAULT_BUTTON);
    // WM_NEXTDLGCTL lets the dialog manager move the focus and update the default button's frame,
    // which SetFocus alone would not do. TRUE says that wParam is a window handle.
    if (hButton && GetFocus() != hButton) SendMessageW(hDlg, WM_NEXTDLGCTL, WPARAM(hButton), TRUE);
}

void EnableDlgItemIfShown(HWND hDlg, int id, BOOL bFlag)
{
    HWND h = GetDlgItem(hDlg, id);
    if (!h) return;
    // A hidden control is disabled even when bFlag is TRUE. IsWindowVisible also looks at the
    // parents, so a call before the dialog is shown disables the control.
    EnableWindow(h, bFlag && IsWindowVisible(h) ? TRUE : FALSE);
}

namespace {
constexpr LRESULT kHitCaption = 2;   // WM_NCHITTEST's answer for a window's caption
}

LRESULT ShowContextHelp(HWND hWnd, UINT uCommand, ULONG_PTR dwData)
{
    WCHAR szHlp[MAX_PATH], szChm[MAX_PATH];
    const bool haveHlp = g_hModule && BuildSiblingPath(g_hModule, u"VARNEL__.HLP", szHlp, MAX_PATH);
    const bool haveChm = g_hModule && BuildSiblingPath(g_hModule, u"VARNEL__.CHM", szChm, MAX_PATH);
    OSVERSIONINFOW vi = {};
    vi.dwOSVersionInfoSize = sizeof vi;
    // Version 5.1 counts as before Vista, 6.0 does not; if the version cannot be read, the HTML
    // help path is taken.
    const bool beforeVista = GetVersionExW(&vi) && (vi.dwPlatformId != VER_PLATFORM_WIN32_NT || vi.dwMajorVersion < 6);
    if (beforeVista && haveHlp && GetFileAttributesW(szHlp) != INVALID_FILE_ATTRIBUTES) {
        // The position of the last message tells where the user clicked. On the caption the hit
        // code is returned and no help opens.
        const LRESULT hit = SendMessageW(hWnd, WM_NCHITTEST, 0, LPARAM(GetMessagePos()));
        if (hit == kHitCaption) return hit;
        WinHelpW(hWnd, szHlp, uCommand, dwData);
        return 0;
    }
    // HTML help is opened only for HELP_CONTEXT, with dwData as the topic number; other commands
    // do nothing here and also return 0.
    if (uCommand == HELP_CONTEXT && haveChm) HtmlHelpW(hWnd, szChm, HH_HELP_CONTEXT, dwData);
    return 0;
}
