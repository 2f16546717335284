// CollectStopIconRuleTexts and EvaluateStopIcons: what each stop icon of a page says after a check.
#include <cstdlib>
#include <cstring>
#include <string>

#include "dproc/rules/conflicts/finishing_limits.h"
#include "dproc/rules/conflicts/option_marks.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/item_reasons.h"
#include "dproc/rules/constraint/perpage_fields.h"
#include "common/device_options.h"
#include "dproc/services/device/dl_manager.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "common/wm_order.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/services/sheet/perpage_state.h"
#include "dproc/rules/perpage/perpage_conflicts.h"
#include "dproc/stores/presets/preset_store.h"
#include "dproc/services/webservice/device_api_version.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/rules/stopicons/stop_icon_conditions.h"
#include "dproc/stores/watermarks/watermark_counts.h"
#include "plat/win.h"

namespace {

DWORD header_bit(int entry)
{
    switch (entry) {
    case 1: return ICON_HDR_1;
    case 2: return ICON_HDR_2;
    case 3: return ICON_HDR_3;
    case 6: return ICON_HDR_6;
    case 7: return ICON_HDR_7;
    case 8: return ICON_HDR_8;
    case 9: return ICON_HDR_9;
    // Entries without a header bit give 0, which makes AddStopIconHeader do nothing.
    default: return 0;
    }
}

void tip_entry(int n, WCHAR out[MSG_ENTRY_CCH])
{
    // Terminated beforehand, so an entry that the copy leaves unwritten reads as empty text.
    out[0] = 0;
    CopyMsgTableEntry(MSGTBL_TOOLCHIP, n, out, MSG_ENTRY_CCH);
}

bool entry_empty(int n)
{
    WCHAR t[MSG_ENTRY_CCH];
    tip_entry(n, t);
    return t[0] == 0;
}

void append(StopIconRow* row, LPCWSTR text)
{
    // For text that is already complete. The row is shown even when the text is empty.
    AppendHintText(row->szText, kStopIconTextCch, text);
    row->bShown = 1;
}

// Entry n used as a format with the given arguments.
void add_formatted(StopIconRow* row, int n, const PlatFmtArg* args, size_t cArgs)
{
    WCHAR fmt[MSG_ENTRY_CCH], out[kIconFormatCch] = {};
    tip_entry(n, fmt);
    // An empty format leaves the row untouched. A failed format still shows the row, with empty
    // text appended.
    if (!fmt[0]) return;
    if (FAILED(PlatFormatMessageText(out, kIconFormatCch, fmt, args, cArgs))) out[0] = 0;
    append(row, out);
}

// Looks for the two characters backslash and n as they stand in the message tables, not for a real
// line break.
bool has_sequence_end(LPCWSTR s, size_t len) { return len >= 2 && s[len - 2] == u'\\' && s[len - 1] == u'n'; }

// What the conditions read, gathered once per call.
struct IconInputs {
    HWND hPage = nullptr;
    const UiDeviceModel* m = nullptr;
    // Not const, because the condition of icon 1154 clears bOHP through it.
    OEMDEV* d = nullptr;
    const DevOption* dev = nullptr;
    SheetWorkArea* work = nullptr;
    LONG pageId = 0;
    bool sheet = false, host = false, vista = false, remote = false, admin = false, mono = false;

    bool emf_model() const { return m && m->bEMFSpool; }
    bool emf_dev() const { return dev && dev->nEMFSpool; }
    bool booklet_unmarked() const
    {
        const OptionItem* o = FindFeatureOption(u"DoubleSides", "Booklet");
        // A missing Booklet option counts as unmarked, so conditions that need an unmarked booklet
        // can still hold.
        return !o || o->mark == 0;
    }
    bool duplex_booklet() const { return d && (d->nDuplex == 3 || d->nDuplex == 4); }
    bool dev_value(LPCSTR key, LPCSTR value) const
    {
        return dev && IsDevOptionValue(dev->dwDeviceOptionIndex, key, value);
    }
    const SheetRoleStates* roles() const { return work ? &work->roles : nullptr; }
    // Built anew on each call from the state of the running check, so only the icons that need the
    // limits pay for it.
    LimitContext limits() const { return CheckLimitContext(); }
};

// The list box of a page: number of entries, selection (-1 none) and item data.
struct PageList {
    HWND h = nullptr;
    LRESULT count = 0, sel = -1;
    PageList(HWND page, int id)
    {
        // A page without the control leaves count 0 and sel -1, so loops over the list do nothing.
        // The negative answers of the list box are brought to the same values.
        h = GetDlgItem(page, id);
        if (!h) return;
        count = SendMessageW(h, LB_GETCOUNT, 0, 0);
        sel = SendMessageW(h, LB_GETCURSEL, 0, 0);
        if (count < 0) count = 0;
        if (sel < 0 || sel >= count) sel = -1;
    }
    LRESULT data(LRESULT i) const { return h ? SendMessageW(h, LB_GETITEMDATA, WPARAM(i), 0) : 0; }
};

// The preset an Edit Easy Set entry holds: its item data starts with the preset's pointer.
const EasySetPreset* list_preset(const PageList& l, LRESULT i)
{
    const LRESULT d = l.data(i);
    // Both 0 and LB_ERR are ruled out before the item data is used as an address.
    return d && d != LB_ERR ? *reinterpret_cast<EasySetPreset* const*>(d) : nullptr;
}

// A profile index has been chosen but the profile carries no paper.
bool profile_unset(const PPFValue& v) { return v.nPPFIndex != 0 && v.nPPFPaper == 0; }

bool is_server_2003_sp2()
{
    if (GetWinVersionKind() != 3) return false;
    OSVERSIONINFOEXW vi = {};
    // GetVersionExW fills in the service pack numbers only when the size names the extended
    // structure. The answer is true for service pack 2.0 exactly.
    vi.dwOSVersionInfoSize = sizeof vi;
    return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&vi)) && vi.wServicePackMajor == 2 &&
           vi.wServicePackMinor == 0;
}

bool tray_is_ohp(const IconInputs& in)
{
    // Reads the document without a null test; evaluate_icon has already returned when there is
    // none. A transparency type the model does not offer is passed over.
    const SHORT media = pages::GetTrayMediaType(dmode::ProcessPaperCatalog(), in.d->nDefaultSource, *in.d);
    for (LPCSTR key : {"OHP", "OHP2"})
        if (const OptionItem* o = FindFeatureOption(u"MediaType", key); o && o->value == media) return true;
    return false;
}

// Icon 1219's overlay part and icon 3105's: the device overlay information.
bool dev_overlays_missing(const IconInputs& in, bool both)
{
    const SheetRoleStates* r = in.roles();
    const DevOverlayListInfo* info = r ? r->pDevOverlayInfo : nullptr;
    // No overlay information at all counts as missing.
    if (!info) return true;
    // For icon 3105 both counts must be 0 and bForms is ignored. For icon 1219 one count is chosen
    // by the dialog type, and bForms alone is enough to count as present.
    if (both) return info->nPrinterOverlays == 0 && info->nOtherOverlays == 0;
    const DWORD n = in.m && in.m->nOverlay_DlgType == 0 ? info->nPrinterOverlays : info->nOtherOverlays;
    return n == 0 && !info->bForms;
}

// Icons 3473 and 3474: the fixed user name or password of the authentication kind in use.
bool fixed_auth(const IconInputs& in, SHORT flag)
{
    if (!in.m || !in.d || in.d->nUserAuthKind != 1 || !in.m->bFixUserNamePassword) return false;
    LONG kind = 0;
    if (in.dev_value("DevUserAuthentication", "DevUserAuthentic_Engin")) kind = 1;
    else if (in.dev_value("DevUserAuthentication", "DevUserAuthentic_GeneralSV")) kind = 2;
    // The kind is a bit tested against the model's mask. With the mask 2, device authentication
    // gives 1 & 2 = 0 and no message, while server authentication gives 2 & 2 and goes on to the
    // flag.
    return (kind & in.m->nFixUserNamePasswordTargetAuth) != 0 && flag != 0;
}

// Goes through the machines the device options offer and names those that ChkDeviceApiVersion
// reports. A machine with several API versions is tested once per phase and named with it; any
// other is named alone. Nothing happens unless the model has bTRLSDriverUserPassword and
// nDevPasswordState is 0.
void icon_3283(const IconInputs& in, StopIconRow* row)
{
    if (!in.m || !in.m->bTRLSDriverUserPassword || !in.roles() || in.roles()->nDevPasswordState != 0) return;
    const DeviceOptionDef* machine = nullptr;
    const DeviceOptionDef* phase = nullptr;
    for (const DeviceOptionDef* p = g_pDeviceOptionDef; p && p->key[0]; ++p) {
        if (std::strcmp(p->key, "OpMachine") == 0) machine = p;
        if (std::strcmp(p->key, "OpMachinePhase") == 0) phase = p;
    }
    if (!machine || !machine->pValues) return;
    for (LONG i = 0;; ++i) {
        const OptionItem* mo = OptionAt(machine->pValues, i);
        if (!mo || !mo->key[0]) break;
        const char* list = FindDeviceApiVersionList(in.m, mo->key);
        DeviceApiVersionEntry* versions = list ? ParseDeviceApiVersionList(list) : nullptr;
        LONG nVersions = 0;
        for (const DeviceApiVersionEntry* v = versions; v; v = v->pNext) ++nVersions;
        // Only the number of versions is needed, so the parsed list is released right after
        // counting.
        FreeDeviceApiVersionList(versions);
        const PlatFmtArg machineText = PlatFmtWStr(mo->name);
        // A machine with several versions but no phase option to tell them apart falls through to
        // the single test below.
        if (nVersions > 1 && phase && phase->pValues) {
            for (LONG k = 0;; ++k) {
                const OptionItem* po = OptionAt(phase->pValues, k);
                if (!po || !po->key[0]) break;
                if (!ChkDeviceApiVersion(GetMachineDeviceApiVersion(in.m, g_pDeviceOptionDef, mo->key, po->key))) continue;
                row->bShown = 1;
                // Runs for each machine and phase found, but the row's header flags let the header
                // in only once.
                AddStopIconHeader(row, 1);
                const PlatFmtArg args[] = {machineText, PlatFmtWStr(po->name)};
                add_formatted(row, 331, args, 2);
            }
        } else if (!entry_empty(330) &&
                   ChkDeviceApiVersion(GetMachineDeviceApiVersion(in.m, g_pDeviceOptionDef, mo->key, nullptr))) {
            row->bShown = 1;
            AddStopIconHeader(row, 1);
            add_formatted(row, 330, &machineText, 1);
        }
    }
}

// The condition of one icon; controls without one are left as the rules left them.
void evaluate_icon(const IconInputs& in, StopIconRow* row)
{
    const UiDeviceModel* m = in.m;
    const OEMDEV* d = in.d;
    // Without a model or a document the rows keep what the rules gave them.
    if (!m || !d) return;
    const DevOption* dev = in.dev;
    // show and add end the same way, since AddStopIconEntry sets bShown itself. It does so even
    // for an empty entry, which is why many cases test nonempty first. hdr alone does not make the
    // row visible.
    auto show = [&](int n) {
        row->bShown = 1;
        AddStopIconEntry(row, n);
    };
    auto add = [&](int n) { AddStopIconEntry(row, n); };
    auto hdr = [&](int n) { AddStopIconHeader(row, n); };
    auto nonempty = [](int n) { return !entry_empty(n); };
    const bool notVista = !in.vista;
    const SheetRoleStates* roles = in.roles();

    switch (row->nCtrlId) {
    case 1108:
        if (m->bPaperSourceTraySetting && d->nDefaultSource != 7) show(42);
        break;
    case 1113:
        if (in.host && m->bBookletPrint && in.duplex_booklet()) show(154);
        break;
    case 1119:
        // A sheet page accepts only the value 8, a host page 7 or 8. With 7 the sheet page shows
        // entry 252 and the host page shows nothing.
        if (in.sheet && d->nColorMatch != 8) show(252);
        if (in.host && d->nColorMatch != 7 && d->nColorMatch != 8) show(251);
        break;
    case 1140:
        if (dev && dev->nOutputMethodPreserve && in.sheet && in.emf_model() && notVista && in.remote && in.emf_dev() &&
            nonempty(315)) {
            // The empty text is appended only when the row already holds rule texts, to set this
            // block apart from them.
            if (row->szText[0]) AppendHintText(row->szText, kStopIconTextCch, u"");
            hdr(8);
            add(315);
        }
        break;
    case 1153:
        if (m->bBCoverPrintByDriver && in.booklet_unmarked() && in.duplex_booklet() && d->bFrontCover && d->bBackCover)
            show(131);
        break;
    case 1154: {
        if (!m->bOHP_Interleave) break;
        // On a sheet page transparencies count only if the driver prints them itself; the tray's
        // media type is not even looked up otherwise.
        const bool ohp = !(in.sheet && !m->bOHPPrintByDriver) && tray_is_ohp(in);
        if (ohp && !d->bCollate && d->nCopies >= 2) {
            show(132);
            // Evaluating this icon also changes settings: with two or more uncollated copies the
            // interleave option is switched off and the row of control 1214 is disabled. 0xFFFF
            // means that the page has no such row.
            in.d->bOHP = 0;
            const WORD r = FindFeatureRowForControl(in.pageId, 1214);
            if (r != 0xFFFF) g_pFeatureTable[r].Disabled = 1;
        }
        break;
    }
    case 1192:
        if (m->bPrinterOverlay_DLMgr && m->nOverlay_DlgType != 1 && m->nOverlay_DlgType != 2 && !IsInstalledDLManager())
            show(205);
        break;
    case 1530:
        if (!IsInstalledDLManager()) show(205);
        break;
    case 1219: {
        if (in.remote && in.sheet) {
            if (in.emf_model() && in.emf_dev() && nonempty(304)) {
                hdr(1);
                add(304);
            }
            const bool tab = d->CoverMFP.bUsePerPageSet && IsCoverPerPageTabPaper(*d);
            // Copy protection opens this block on any model but adds its text only where
            // nCopyProtect is 256, so the block can end without adding anything.
            if (in.vista && (d->bWmk || tab || d->bCopyProtect)) {
                if (d->bWmk && nonempty(312)) { hdr(1); add(312); }
                if (tab && nonempty(313)) { hdr(1); add(313); }
                if (d->bCopyProtect && m->nCopyProtect == 256 && nonempty(332)) { hdr(1); add(332); }
            }
        }
        // Missing overlays come before the booklet message, so a booklet without overlays is told
        // about the overlays only.
        if (dev_overlays_missing(in, false)) show(158);
        else if (m->bBookletPrint && in.duplex_booklet()) show(157);
        if (m->nOverlay_DlgType != 0 && m->nOverlay_DlgType != 1 && m->nOverlay_DlgType != 2) show(158);
        break;
    }
    case 1297: {
        const WORD r = FindFeatureRowByKeyword(u"ExcelJobCtrl");
        // The message is left out when the rules have already disabled the Excel job control row.
        // A missing row counts as enabled.
        const bool disabled = r != 0xFFFF && g_pFeatureTable[r].Disabled;
        if (!disabled && dmode::IsExcelHost() && in.work && in.work->nExcelJobCtrl == 1) show(253);
        break;
    }
    case 1399:
        // One-sided printing is the stronger reason and hides the second one. Icon 1425 below
        // follows the same order.
        if (d->nDuplex == 1) show(91);
        else if (d->bBindingSame) show(90);
        break;
    case 1425:
        if (d->nDuplex == 1) show(101);
        else if (d->bImgShiftBackAuto) show(100);
        break;
    case 1548: {
        const PageList l(in.hPage, IDC_CUSTOM_PAPER_LIST);
        LONG n = 0;
        for (LRESULT i = 0; i < l.count; ++i) {
            if (!m->bSetCustomPaper_Device) { ++n; continue; }
            const auto* e = reinterpret_cast<const dmode::CustomPaperEntry*>(l.data(i));
            const LONG code = e && LRESULT(e) != LB_ERR ? LONG(e->nId) : 0;
            // Where the device stores custom papers, ids 521 to 541 are not counted. Twelve
            // entries of which three have such ids leave 9, and the message appears. An entry
            // without item data has code 0 and is counted.
            if (code < 521 || code > 541) ++n;
        }
        if (n == 9) show(292);
        break;
    }
    case 1927:
    case 1929: {
        // The Edit Easy Set list: each entry's item data starts with its preset. The entries that
        // the Sharing and Import limits count are the per-user presets (at most 20) and the shared
        // ones (at most 30, the built-in Default among them).
        const PageList l(in.hPage, 1907);
        if (l.sel < 0) break;
        LONG shared = 0, user = 0;
        for (LRESULT i = 0; i < l.count; ++i) (IsUserPreset(list_preset(l, i)) ? user : shared) += 1;
        const EasySetPreset* sel = list_preset(l, l.sel);
        if (row->nCtrlId == 1929) {
            if (user >= LONG(kMaxUserPresets)) show(4);
        } else if (in.admin) {
            // Switching a preset's sharing moves it to the other kind, so the limit tested is that
            // of the kind it would join. A personal preset needs fewer than 30 shared ones, a
            // shared preset fewer than 20 personal ones. A shared preset with a nonzero reserved
            // field gets no message.
            if (IsUserPreset(sel) && shared >= LONG(kMaxSharedPresets)) add(22);
            else if (sel && !IsUserPreset(sel) && sel->header.reserved == 0 && user >= LONG(kMaxUserPresets)) add(21);
        } else if (IsUserPreset(sel)) {
            show(20);
        }
        break;
    }
    case 1995: {
        // The Save Easy Set dialog's Sharing box: only an administrator shares, and only while the
        // shared store has room; a full per-user store leaves sharing as the only choice.
        if (!in.admin) {
            show(20);
            break;
        }
        LONG shared = 0, user = 0;
        CountPresetKinds(in.work ? static_cast<const EasySetList*>(in.work->pEasySetList) : nullptr, &shared, &user);
        // With both stores full only the shared limit is named, since sharing is what this box
        // offers.
        if (shared >= LONG(kMaxSharedPresets)) show(22);
        else if (user >= LONG(kMaxUserPresets)) show(21);
        break;
    }
    case 2191:
        // The four stamp flags belong to entries 160 to 163 in order, here and in the three groups
        // of cases below.
        if (roles && roles->abStampFlags[0]) show(160);
        if (m->nCopyProtect == 256 && in.sheet && in.remote && nonempty(311)) show(311);
        break;
    case 2192:
    case 2195:
        if (roles && roles->abStampFlags[1]) show(161);
        break;
    case 2193:
    case 2196:
        if (roles && roles->abStampFlags[2]) show(162);
        break;
    case 2194:
        if (roles && roles->abStampFlags[3]) show(163);
        break;
    case 2198:
    case 2200: {
        LONG first = 0, second = 0;
        if (m->bFeedDirection && GetOutSizeFinishingLimits(d, &first, &second)) {
            // The limits come back as message numbers that are used directly as entry numbers; 0
            // means no limit applies to that control.
            const LONG msg = row->nCtrlId == 2198 ? second : first;
            if (msg) {
                hdr(1);
                show(int(msg));
            }
        }
        break;
    }
    case 2214:
        if (in.sheet && in.emf_model() && notVista && in.remote && in.emf_dev()) {
            hdr(1);
            add(304);
        }
        break;
    case 2216:
        // The two watermark limits: how many shared and how many personal watermarks the printer keeps.
        if (nonempty(164)) {
            const PlatFmtArg limits[] = {PlatFmtInt(LONG(kMaxPublicWatermarks)), PlatFmtInt(LONG(kMaxPrivateWatermarks))};
            add_formatted(row, 164, limits, 2);
        } else if (m->bBookletPrint && in.host && in.duplex_booklet()) {
            show(154);
        }
        break;
    case 2217: {
        const LONG pub = CountPublicWatermarks(in.hPage), priv = CountPrivateWatermarks(in.hPage);
        if (in.admin) {
            // An administrator can store both kinds, so the message waits until both are full: 30
            // public and 20 private. Other users are stopped by the private limit alone.
            if (pub >= 30 && priv >= 20) show(182);
        } else if (priv >= 20) {
            show(183);
        }
        break;
    }
    case 2218: {
        if (in.admin) break;
        const PageList l(in.hPage, IDC_WATERMARK_LIST);
        if (l.sel < 0) break;
        const bool isPublic = WatermarkEntryKind(in.hPage, l.sel) != 0;
        // Only the two mode bits are compared. Flags of 0x35 give 0x35 & 0x60 = 0x20, which is the
        // mode tested below.
        const BYTE mode = roles ? BYTE(roles->bWatermarkFlags & 0x60) : 0;
        if (mode == 0x20 && !isPublic) show(184);
        else if (isPublic) show(185);
        break;
    }
    case 2219: {
        if (!in.admin) {
            show(20);
            break;
        }
        const PageList l(in.hPage, IDC_WATERMARK_LIST);
        if (l.sel < 0) break;
        // The kind is read at the list position stored in the document, not at the selection,
        // which only has to exist. A position past the end gives kind 0 and is then handled like a
        // private watermark.
        const LRESULT pos = d->wWmkListPos;
        const LRESULT kind = pos < l.count ? WatermarkEntryKind(in.hPage, pos) : 0;
        const BYTE mode = roles ? BYTE(roles->bWatermarkFlags & 0x60) : 0;
        if (mode == 0x20) {
            if (kind == 1) show(186);
            else if (kind == 0 && CountPrivateWatermarks(in.hPage) >= 20) show(21);
        } else if (CountPublicWatermarks(in.hPage) >= 30) {
            show(22);
        }
        break;
    }
    case 2220:
        if (m->bTwoColorMode && d->nColorMode != 2) show(250);
        break;
    case 2221:
        if (d->ColorAdjustMFP.nMatchSettings == 1 && d->ColorAdjustMFP.nMatchType == 0) show(270);
        break;
    case 2222:
        // The address stays empty until a query has resolved it; QueryPostcardUnit is one place
        // that fills it in.
        if (dev && dev->nViewmark == 0 && in.work && in.work->szDeviceAddress[0] == 0) show(282);
        break;
    case 2223:
    case 2224:
        if (in.booklet_unmarked() && in.duplex_booklet() && m->bBookletPrint) show(row->nCtrlId == 2223 ? 73 : 74);
        break;
    case 2260:
        if (dmode::IsExcelHost() && in.work && in.work->nExcelJobCtrl == 1) show(41);
        break;
    case 2262:
        // No condition of its own: the icon is shown on each page that has the control. Icon 2264
        // works the same way.
        show(303);
        break;
    case 2264:
        show(302);
        break;
    case 2303:
    case 3502: {
        const LimitContext c = in.limits();
        if (row->nCtrlId == 2303) {
            if (IsPerfectBindOffSmallPaper(c)) { hdr(1); show(78); }
            if (IsPerfectBindOffSRA3(c)) { hdr(1); show(78); }
        }
        LONG first = 0, second = 0;
        if (m->bFeedDirection && GetOutSizeFinishingLimits(d, &first, &second)) {
            // The header goes in even when first is 0, but by itself it does not make the row
            // visible. Only the first limit is used here; icon 2198 reports the second.
            hdr(1);
            if (first) show(int(first));
        }
        break;
    }
    case 2501: {
        HWND h = GetDlgItem(in.hPage, 1218);
        // The message depends on control 1218 being present and enabled at this moment, so the
        // rules must have set its state before this runs.
        if (m->bEmailNotify && h && IsWindowEnabled(h)) show(301);
        break;
    }
    case 2502:
        if (in.sheet && in.emf_model() && IsAuthOptionSelected(in.hPage) && nonempty(315) && notVista) {
            hdr(in.remote ? 2 : 3);
            show(315);
        }
        break;
    case 2503: {
        if (!in.emf_model() || !in.sheet) break;
        // Gathers the entries that apply to the model, at most four, which is the size of the
        // array. They are checked for text before the header is added, so a header is not left
        // standing over nothing.
        int texts[4], n = 0;
        for (int e : {316, 317}) texts[n++] = e;
        if (m->bUserAuthentication) texts[n++] = 318;
        if (m->bAccountTrackSetting) texts[n++] = 319;
        bool any = false;
        for (int k = 0; k < n; ++k) any = any || nonempty(texts[k]);
        if (any && notVista) {
            hdr(in.remote ? 6 : 7);
            for (int k = 0; k < n; ++k)
                if (nonempty(texts[k])) add(texts[k]);
        }
        // Independent of the block above: it does not need those entries to have text, and it
        // brings its own header.
        if (dev && dev->nOutputMethodPreserve && in.remote && notVista && nonempty(329)) {
            if (row->szText[0]) AppendHintText(row->szText, kStopIconTextCch, u"");
            hdr(9);
            show(329);
        }
        if (m->nFixSecurePrint == 1 && dev && dev->nFixSecurePrint && nonempty(326)) { hdr(1); add(326); }
        if (m->nFixSecurePrint == 2 && in.dev_value("OpFixSecurePrint", "EnaOpFixSecurePrint") && nonempty(327)) {
            hdr(1);
            add(327);
        }
        break;
    }
    case 2504: {
        const bool auth = in.dev_value("DevUserAuthentication", "DevUserAuthentic_Engin") ||
                          in.dev_value("DevUserAuthentication", "DevUserAuthentic_GeneralSV") ||
                          in.dev_value("DevUserAuthentication", "DevUserAuthentic_InterSV") ||
                          in.dev_value("DevAccountTrack", "DevAccountTrack_Ena");
        // Any one of the three authentication kinds or account tracking is enough, but the page
        // must be a sheet on a remote queue with EMF spooling on in both model and device.
        if (in.sheet && notVista && in.remote && in.emf_model() && in.emf_dev() && auth && nonempty(315)) {
            hdr(2);
            show(315);
        }
        break;
    }
    case 2523:
        if (!nonempty(311)) break;
        // A host page needs only a remote queue; a sheet page also needs a system older than the
        // one bVista marks.
        if (in.remote && in.host) show(311);
        else if (in.sheet && in.remote && notVista) show(311);
        break;
    case 2532:
        if (!m->bPerPageSetting || !m->bPPS_TabPaper) break;
        if (in.vista && in.remote && in.host && nonempty(311)) show(311);
        if (is_server_2003_sp2() && in.sheet && in.emf_model() && !in.emf_dev()) {
            // Set by hand because both entries may be empty and the icon should appear all the
            // same. The header and entry 315 are added for local queues only.
            row->bShown = 1;
            if (nonempty(311)) add(311);
            if (!in.remote) {
                hdr(1);
                if (nonempty(315)) add(315);
            }
        }
        break;
    case 2533:
        if (notVista && in.remote && in.sheet && m->bOverlay && in.emf_model() && in.emf_dev() && nonempty(304)) {
            hdr(1);
            add(304);
        }
        break;
    case 2534:
        if (!m->bVerifyAuthentic || !in.sheet) break;
        // Header 3 goes with a local queue and header 2 with a remote one, as in the group of
        // cases below. The local branch asks for text in entry 315; when it is empty, the else
        // branch still requires a remote queue and adds nothing.
        if (!in.remote && in.emf_model() && notVista && nonempty(315)) { hdr(3); add(315); }
        else if (notVista && in.remote && in.emf_model()) { hdr(2); show(315); }
        break;
    case 2535:
    case 3470:
    case 2586:
        if (!in.sheet || !in.emf_model() || !notVista) break;
        if (!in.remote) { hdr(3); add(315); }
        else { hdr(2); show(315); }
        break;
    case 2544:
        if (in.sheet && m->bImageCompression && d->nColorMode == 1) {
            hdr(2);
            show(254);
        }
        break;
    case 2547: {
        if (in.admin) break;
        const PageList l(in.hPage, IDC_WATERMARK_LIST);
        const BYTE mode = roles ? BYTE(roles->bWatermarkFlags & 0x60) : 0;
        if (mode == 0x20 && l.sel >= 0 && l.data(l.sel) == 0) show(151);
        break;
    }
    case 2563:
        // The icon is always shown; the disable flag only chooses between the two texts.
        show(GetFeatureDisableFlag(2555, 2551, g_pFeatureTable) ? 170 : 171);
        break;
    case 2587:
        if (m->bPopupUserSettingDlg && dev && dev->nPopupUserSettingDlg) show(55);
        break;
    case 2596:
        if (!in.sheet) break;
        // On a sheet page the icon and its header appear whatever the conditions below add. On a
        // host page the row stays as the rules left it.
        row->bShown = 1;
        hdr(1);
        if (in.emf_model() && in.emf_dev()) add(304);
        if (in.vista && d->bWmk) add(312);
        if (in.vista && d->CoverMFP.bUsePerPageSet && IsCoverPerPageTabPaper(*d)) add(313);
        break;
    case 2600:
        if (m->bFullBleedDepend && IsFullBleedOffForOutPaper(in.limits())) {
            hdr(1);
            show(60);
        }
        break;
    case 2665:
        if (d->nCM_WithImposition == 1) {
            // This entry is longer than the buffer tip_entry works with, so it is copied into one
            // of its own size.
            WCHAR t[MSG_LONG_TEXT_BYTES / sizeof(WCHAR)] = {};
            CopyMsgTableEntry(MSGTBL_TOOLCHIP, MSG_TOOLCHIP_LONG_ENTRY, t, MSG_LONG_TEXT_BYTES / sizeof(WCHAR));
            append(row, t);
        } else {
            // Hides the icon even if a rule had shown it. Icons 3289 and 3300 do the same when
            // their condition fails.
            row->bShown = 0;
        }
        break;
    case 3070:
    case 3071:
    case 3072:
    case 3073: {
        if (!m->bEntryPaperName) break;
        // For the cover control, trays 21 to 25 and 31 give their own message and end the case
        // before the names are looked at.
        if (row->nCtrlId == 3073 && ((d->nCoverTray >= 21 && d->nCoverTray <= 25) || d->nCoverTray == 31)) {
            hdr(1);
            show(668);
            break;
        }
        BYTE names[32];
        // The 32 bytes are taken at a fixed offset of the document block, so a change to the
        // layout of OEMDEV before them must be followed here. When all are 0, entry 669 is shown.
        std::memcpy(names, reinterpret_cast<const BYTE*>(d) + 19542, sizeof names);
        bool zero = true;
        for (BYTE b : names) zero = zero && b == 0;
        if (zero) show(669);
        break;
    }
    case 3105: {
        // Tests bit 0 of the shared folder's state, while icon 3286 wants the whole value to be
        // 17. A state of 1 is therefore silent here but shows entry 334 there; a state of 0 shows
        // both.
        if (m->bOverlay_Shared && dev && dev->nOverlayShared && !(dev->dwSharedOverlayState & 1)) {
            const PlatFmtArg folder = PlatFmtWStr(dev->szSharedOverlayFolder);
            add_formatted(row, 336, &folder, 1);
        }
        if (m->nOverlay_DlgType == 2 && d->nOverlay_Switch_op == 2) {
            if (m->bColorDevice && !m->bBookletPrint && !in.mono && d->nColorMode == 1) show(155);
            if (dev_overlays_missing(in, true)) show(323);
        }
        break;
    }
    case 3145:
        if (IsPrintPositionOff(in.limits())) {
            hdr(1);
            show(165);
        }
        break;
    case 3162:
    case 3383:
        if (d->ImgShiftFronSide.bImgShiftPOD_Precision) show(102);
        break;
    case 3179:
        if (m->nCopyProtect == 2 && d->nCSE_CopyProtectOp != 2) {
            hdr(1);
            show(230);
        }
        break;
    case 3205:
    case 3208:
    case 3221:
        if (m->nCopyProtect == 2 && d->nCSE_CopyProtectOp == 4) {
            hdr(2);
            show(231);
        }
        break;
    case 3259:
    case 3260: {
        // The front and back controls share one condition and differ only in which half of the
        // overlay settings they read.
        const bool surface = row->nCtrlId == 3259;
        const BYTE on = surface ? d->DevOvlInfo.bDevOvlSurfacePrint : d->DevOvlInfo.bDevOvlBackPrint;
        const BYTE place = surface ? d->DevOvlInfo.DevOvlSurface.nDevOvlPlacement : d->DevOvlInfo.DevOvlBack.nDevOvlPlacement;
        if (m->nOverlay_DlgType == 2 && d->nOverlay_Switch_op == 3 && in.sheet && on && place == 2 && nonempty(328)) {
            hdr(2);
            add(328);
        }
        break;
    }
    case 3283:
        icon_3283(in, row);
        break;
    case 3286:
        if (m->bOverlay_Shared && dev && dev->nOverlayShared && dev->dwSharedOverlayState != 17) {
            const PlatFmtArg folder = PlatFmtWStr(dev->szSharedOverlayFolder);
            add_formatted(row, 334, &folder, 1);
        }
        break;
    case 3289: {
        // A form entry's item data: not 0 for a form of the shared folder.
        const PageList l(in.hPage, 1326);
        // The shared folder is named only when a selected form lies in it; an empty list or no
        // selection hides the icon.
        if (m->bOverlay_Shared && dev && dev->nOverlayShared && l.count > 0 && l.sel >= 0 && l.data(l.sel) != 0) {
            const PlatFmtArg folder = PlatFmtWStr(dev->szSharedOverlayFolder);
            add_formatted(row, 335, &folder, 1);
        } else {
            row->bShown = 0;
        }
        break;
    }
    case 3300:
        // Reads what the postcard check left behind. A refusal sets state 0 and a message from 341
        // to 347, which is used here directly as the entry number. After a pass the state is 1 and
        // the icon is hidden.
        if (m->bFullBleed_PostCard && roles && roles->nPostCardState == 0 && roles->nPostCardMessage > 0) {
            hdr(1);
            show(int(roles->nPostCardMessage));
        } else {
            row->bShown = 0;
        }
        break;
    case 3340:
        if (m->bEntryPaperName && m->nEntryPaperType == 2 && d->nOutPaperSize == 359 && d->InTrayPPFValue.nPPFIndex == 0)
            show(337);
        break;
    case 3351:
        if (m->bFeedDirection && d->InTrayPPFValue.nPPFIndex != 0) {
            hdr(2);
            show(299);
        }
        break;
    case 3390:
    case 3391:
        if (d->nDuplex != 1 && d->bImgShiftBackAuto) show(100);
        break;
    case 3463: {
        // The row being edited is kept as raw bytes and viewed here as a list entry. It is current
        // only while the per-page edit is under way, which the action numbers below stand for.
        const auto& e = *reinterpret_cast<const ISPageListData*>(paperdlg::PerPageEditRow.row.ab);
        if (paperdlg::PerPageAction == 14 && e.nOutPaperSize == 0) add(767);
        else if (paperdlg::PerPageAction == 15 && IsCurrentPerPageEntryInConflict()) show(550);
        break;
    }
    case 3473:
        if (dev && fixed_auth(in, dev->nChkFixUserName)) show(349);
        break;
    case 3474:
        if (dev && fixed_auth(in, dev->nChkFixPassword)) show(338);
        break;
    case 3503: {
        const LimitContext c = in.limits();
        // The tests are independent, so several reasons can be listed in one row while the header
        // flag keeps their common header to one.
        if (IsSlitOffSmallPaper(c)) { hdr(1); show(75); }
        if (IsSlitOffLargePaperShort(c)) { hdr(1); show(77); }
        if (IsSlitOffLargePaperLong(c)) { hdr(1); show(77); }
        if (IsSlitOffB5Paper(c)) { hdr(1); show(79); }
        break;
    }
    case 3673:
        if (d->bPerfectBinding == 1) {
            hdr(1);
            show(76);
        }
        break;
    case 3823:
    case 3824:
    case 3825:
    case 3826:
    case 3827:
    case 3828: {
        if (!m->bPaperProfileDontCare) break;
        // The six controls differ only in where their profile is stored, so each copies its own
        // into v and a single test follows.
        PPFValue v;
        switch (row->nCtrlId) {
        case 3823: v = d->InTrayPPFValue; break;
        case 3824: v = d->FCoverPPFValue; break;
        case 3825: v = d->BCoverPPFValue; break;
        case 3826: v = d->CoverMFP.PIFCoverPPFValue; break;
        case 3827: v = d->CoverMFP.PIBCoverPPFValue; break;
        default: {
            const auto& e = *reinterpret_cast<const ISPageListData*>(paperdlg::PerPageEditRow.row.ab);
            // An edited per-page entry keeps its profile in separate fields. Only the two that
            // profile_unset reads are filled in; the rest of v stays zero.
            v = PPFValue{};
            v.nPPFIndex = e.PPF_nPPFIndex;
            v.nPPFPaper = e.PPF_nPPFPaper;
        }
        }
        if (profile_unset(v)) show(99);
        break;
    }
    default:
        break;
    }
}

// A per-page rule whose first conditions name per-page list columns.
bool has_perpage_condition(LONG r, LONG nConds)
{
    for (LONG c = 0; c < nConds; ++c) {
        // A negative row means that the condition names no feature row, and it must not be used as
        // an index. The caller has already made sure that the feature table exists.
        const LONG row = GetConditionRow(r, c);
        if (row >= 0 && g_pFeatureTable[row].Kind == UIK_PERPAGE_COLUMN) return true;
    }
    return false;
}

// Evaluates one rule and leaves in holds whether it applies. Most rules are evaluated once. A
// per-page rule reads its columns through bound fields, so it is evaluated for the row being
// edited when the page has the per-page list, and otherwise for each entry of the list the cover
// settings use.
LONG evaluate_for_icon(HWND hPage, LONG ctrl, LONG r, const ConstraintRule& rule, LONG nConds, LONG* holds)
{
    *holds = 0;
    if (rule.nType != CST_RULE_1025 || !has_perpage_condition(r, nConds))
        return EvaluateRule(ctrl, r, nConds, FALSE, nullptr, holds);
    if (PageHasControl(hPage, IDC_PERPAGE_LIST)) {
        BindPerPageFields(ctrl, &paperdlg::PerPageEditRow.row);
        return EvaluateRule(ctrl, r, nConds, FALSE, nullptr, holds);
    }
    const OEMDEV* d = g_pCheckState ? g_pCheckState->pDoc : nullptr;
    SheetWorkArea* w = g_pPageCheck ? g_pPageCheck->pWork : nullptr;
    const LONG l = d ? PerPageListInUse(d->CoverMFP.nPerPageList) : -1;
    auto* list = w && l >= 0 ? static_cast<InterSheetList*>(w->apInterSheetList[l]) : nullptr;
    LONG result = EVAL_DONE;
    // No list in use means EVAL_DONE with holds 0, so the caller adds no text.
    if (!list || !list->pRows) return result;
    // The stored count is capped at the size of the row array.
    const DWORD n = list->ISPageListNum < DWORD(INTERSHEET_MAX_ROWS) ? list->ISPageListNum : DWORD(INTERSHEET_MAX_ROWS);
    for (DWORD e = 0; e < n; ++e) {
        // Must come before each evaluation, because the rule's columns otherwise still refer to
        // the previous entry.
        BindPerPageFields(ctrl, reinterpret_cast<PerPageRowImage*>(&list->pRows[e]));
        LONG h = 0;
        const LONG code = EvaluateRule(ctrl, r, nConds, FALSE, nullptr, &h);
        // A code other than EVAL_DONE from one entry is kept although later entries finish
        // normally. The caller then drops the rule, even if it holds for another entry.
        if (code != EVAL_DONE) result = code;
        *holds |= h;
    }
    return result;
}

}  // namespace

void AddStopIconHeader(StopIconRow* row, int entry)
{
    const DWORD bit = header_bit(entry);
    // Each header goes into a row at most once; the bit stays set across the rule texts and the
    // icon's own condition. The row is not made visible here, so callers set bShown or add an
    // entry as well.
    if (!row || !bit || (row->dwHeaderFlags & bit)) return;
    WCHAR t[MSG_ENTRY_CCH];
    tip_entry(entry, t);
    AppendHintText(row->szText, kStopIconTextCch, t);
    // The header entries end in the line-break escape that the line after them supplies itself.
    const size_t len = std::char_traits<char16_t>::length(row->szText);
    // A header stored as "Reason:\n", with the escape spelled out, is cut to "Reason:" so that the
    // next line does not follow an empty one.
    if (has_sequence_end(row->szText, len)) row->szText[len - 2] = 0;
    row->dwHeaderFlags |= bit;
}

void AddStopIconEntry(StopIconRow* row, int n)
{
    if (!row) return;
    WCHAR t[MSG_ENTRY_CCH];
    tip_entry(n, t);
    // Set before the text is tested, so an empty entry still shows the icon, only without words.
    row->bShown = 1;
    if (t[0]) AppendHintText(row->szText, kStopIconTextCch, t);
}

// Adds the texts of the rules that hold to the icons they concern, then lets EvaluateStopIcons add
// each icon's own conditions. The table ends at the first row with control id 0, and the feature
// table and the state of the running check must already be in place.
LONG CollectStopIconRuleTexts(HWND hPage, LONG ctrl, BOOL bFilter, StopIconRow* table)
{
    if (!table) return 1;
    size_t rows = 0;
    while (table[rows].nCtrlId) ++rows;
    // At least one element is requested, because calloc may return null for a size of 0. That
    // would skip the whole pass, including the item reasons, which do not depend on the table
    // having rows.
    auto* lists = static_cast<LONG*>(std::calloc(rows ? rows * kIconRuleMessages : 1, sizeof(LONG)));
    auto* counts = static_cast<LONG*>(std::calloc(rows ? rows : 1, sizeof(LONG)));
    if (lists && counts && g_pFeatureTable) {
        for (int g : {0, 1, 3}) {
            for (LONG i = 0; i < g_RuleGroups[g].count; ++i) {
                const LONG r = g_RuleGroups[g].first + i;
                const ConstraintRule* rule = IndexedRule(r);
                if (!rule || !rule->pActions) continue;
                for (int p = 0; p < rule->byActionCount; ++p) {
                    if (rule->pActions[p].nAction != CST_ACT_STOPICON) continue;
                    const LONG msg = rule->pActions[p].nArg;
                    const LONG T = GetTargetRow(g_pFeatureTable, bFilter, r);
                    // Rules whose target is not on this page are skipped before the more costly
                    // evaluation.
                    if (T < 0 || !PageHasControl(hPage, g_pFeatureTable[T].ControlId)) continue;
                    LONG nConds = rule->byCondCount;
                    if ((rule->nType == CST_RULE_1022 || rule->nType == CST_RULE_1025) && rule->Target.szOption[0] &&
                        nConds > 0)
                        --nConds;
                    // Rules of these two types that name a target option are evaluated without
                    // their last condition: three conditions leave the first two. The shorter
                    // count is also what has_perpage_condition sees.
                    LONG holds = 0;
                    if (evaluate_for_icon(hPage, ctrl, r, *rule, nConds, &holds) != EVAL_DONE || !holds) continue;
                    const FeatureRow& target = g_pFeatureTable[T];
                    WCHAR text[MSG_ENTRY_CCH];
                    tip_entry(int(msg), text);
                    // Rules of these types concern single options of a control, so their text goes
                    // to the reasons kept for each item and not to the icon's row.
                    if (rule->nType == CST_RULE_1023 || rule->nType == CST_RULE_1024) {
                        for (LONG n = 0;; ++n) {
                            const OptionItem* o = OptionAt(target.Options, n);
                            if (!o || !o->key[0]) break;
                            // Zero-filled because the comparison below covers all 32 characters;
                            // anything left after the terminator would make equal keys differ.
                            WCHAR key[33] = {};
                            MultiByteToWideChar(CP_ACP, 0, o->key, -1, key, 32);
                            if (!o->mark || std::memcmp(key, rule->Target.szOption, 32 * sizeof(WCHAR)) != 0) continue;
                            // The reason is added without text first and then looked up, so that
                            // the rule's text can be appended to the one kept for this control and
                            // value.
                            if (!AddItemReason(DWORD(target.ControlId), o->value, nullptr)) continue;
                            if (auto* node = const_cast<ItemReasonNode*>(FindItemReason(DWORD(target.ControlId), o->value)))
                                AppendHintText(node->pszText, ITEM_REASON_CCH, text);
                        }
                        continue;
                    }
                    for (size_t k = 0; k < rows; ++k) {
                        StopIconRow& s = table[k];
                        // Only rows that are already shown take rule texts; this pass never makes
                        // an icon visible.
                        if (s.nCtrlId != target.IconId || !s.bShown) continue;
                        LONG* list = lists + k * kIconRuleMessages;
                        bool seen = false;
                        // Two rules often carry the same message. The numbers already placed in
                        // this row are remembered, up to kIconRuleMessages of them, so that the
                        // text is not repeated.
                        for (LONG c = 0; c < counts[k] && counts[k] < kIconRuleMessages; ++c) seen = seen || list[c] == msg;
                        if (seen) continue;
                        if (counts[k] == 0) {
                            WCHAR head[MSG_ENTRY_CCH * 2] = {};
                            tip_entry(1, head);
                            ExpandNewlineEscapes(head);
                            // The first message is joined to the header and appended as one text,
                            // with the header's line-break escape already expanded. This bypasses
                            // AddStopIconHeader, so the flag is set by hand below; without it the
                            // icon's own condition would add header 1 again.
                            const size_t len = std::char_traits<char16_t>::length(head);
                            std::memcpy(head + len, text, (std::char_traits<char16_t>::length(text) + 1) * sizeof(WCHAR));
                            AppendHintText(s.szText, kStopIconTextCch, head);
                            s.dwHeaderFlags |= ICON_HDR_1;
                        } else {
                            AppendHintText(s.szText, kStopIconTextCch, text);
                        }
                        if (counts[k] < kIconRuleMessages) list[counts[k]++] = msg;
                    }
                }
            }
        }
    }
    std::free(lists);
    std::free(counts);
    // Runs even when the lists could not be allocated, so the icons lose their rule texts but not
    // their own conditions.
    return EvaluateStopIcons(hPage, table);
}

// Collects the state of the running check into one IconInputs and evaluates each row whose control
// is on the page. It can be called without the rule pass, and it appends to whatever text the rows
// already hold.
LONG EvaluateStopIcons(HWND hPage, StopIconRow* table)
{
    if (!table) return 1;
    IconInputs in;
    in.hPage = hPage;
    in.m = pUiDeviceModel;
    // These pointers may be null when no check is active; evaluate_icon and its helpers test them
    // before use.
    in.d = g_pCheckState ? g_pCheckState->pDoc : nullptr;
    in.dev = g_pCheckState ? reinterpret_cast<const DevOption*>(g_pCheckState->pDevOption) : nullptr;
    in.work = g_pPageCheck ? g_pPageCheck->pWork : nullptr;
    in.pageId = g_pCheckState ? g_pCheckState->pageId : 0;
    in.sheet = g_CheckRun.bSheetPage != 0;
    in.host = !in.sheet;
    in.vista = g_CheckRun.bVista != 0;
    in.remote = g_CheckRun.bRemote != 0;
    in.admin = g_CheckRun.bAdmin != 0;
    in.mono = g_CheckRun.bMono != 0;
    const HGLOBAL h = g_MsgTables.ahTable[MSGTBL_TOOLCHIP];
    // Holds the message table in place for the whole loop, in which nearly every icon reads
    // entries. The lock is counted, so it must be matched by the unlock after the loop.
    if (h) GlobalLock(h);
    for (StopIconRow* s = table; s->nCtrlId; ++s)
        if (PageHasControl(hPage, s->nCtrlId)) evaluate_icon(in, s);
    if (h) GlobalUnlock(h);
    return 1;
}
