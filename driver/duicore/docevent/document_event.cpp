/*
 * Runs the driver's share of a print job inside the printing application: each document event is
 * routed to a step that shows pop-ups, passes data to the renderer by private escapes or tidies
 * up. The steps share no job object; they reread the job record from the device context and leave
 * what must outlast one event with the renderer or in the job hand-over. STARTDOC can only mark a
 * job as cancelled, and STARTDOCPOST, which receives the spooler's job id, turns that mark into a
 * real cancel. The first STARTPAGE picks up the hand-over again.
 */
#include "duicore/docevent/document_event.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/user_keys.h"
#include "duicore/core_model.h"
#include "duicore/docevent/job_identifier.h"
#include "duicore/docevent/print_auth.h"
#include "duicore/docevent/private_escape.h"
#include "duicore/docevent/user_handover.h"
#include "common/net_address.h"
#include "duicore/forms/print_forms.h"
#include "duicore/tabpaper/tab_steps.h"
#include "duicore/ui_library.h"
#include "duicore/os_version.h"
#include "duicore/watermark/watermark_refresh.h"
#include "duicore/watermark/watermark_step.h"
#include "plat/printdc.h"

namespace {

constexpr int kOsNT4 = 102;

// Windows NT before version 6, where a job from a remote client must not carry authentication.
bool old_nt() {
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    return GetVersionExW(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion < 6;
}

bool remote_job_on_old_nt(HANDLE hPrinter, HDC hdc) {
    // The version test comes first, so newer systems are spared the registry and spooler queries
    // behind it.
    return old_nt() && (IsPrinterNotInstalledLocally(hPrinter) || IsJobFromOtherMachine(hPrinter, hdc));
}

void start_doc(HANDLE hPrinter, HDC hdc) {
    // 1. A missing form cancels the job in the renderer; a job that makes a form shows no pop-up either.
    bool skipPopups;
    if (!CheckSelectedForms(hPrinter, hdc)) {
        PrivateEscape(hdc, ESC_CANCEL_FORM, nullptr, 0, nullptr, 0);
        skipPopups = true;
    } else {
        skipPopups = IsFormCreationJob(hdc) != 0;
    }
    // 2. A remote client's job on an older system loses authentication and copy protection.
    if (remote_job_on_old_nt(hPrinter, hdc)) {
        PrivateEscape(hdc, ESC_REMOTE_AUTH_OFF, nullptr, 0, nullptr, 0);
        const devmodel::UiDeviceModel* m = g_pCoreDeviceModel;
        if (m && m->CopyProtect == 2 && m->EMFSpool) {
            JobRecord rec;
            if (rec.Read(hdc)) {
                OEMDEV* oem = rec.oem();
                if (DevOptionWord(rec.devOption(), kDoEmfSpool) && oem->bCopyProtect && oem->nCSE_CopyProtectOp == 2) {
                    // The change is made in the record held by rec; the escape that follows hands
                    // the whole OEMDEV to the renderer.
                    oem->bCopyProtect = 0;
                    PrivateEscape(hdc, ESC_REMOTE_COPY_PROTECT, oem, sizeof(OEMDEV), nullptr, 0);
                }
            }
        }
    }
    // 3. Identifier, notification, date.
    MakeJobIdentifier(hPrinter, hdc);
    NotifyPrintStart(hPrinter);
    SendJobDate(hPrinter, hdc);
    // 4. The job's web-service block; none means no device web service.
    TRLSCom* com = g_UiExports.TRLSCom_Create ? g_UiExports.TRLSCom_Create() : nullptr;
    char address[64] = {};
    // Clears the pointer as well, so a second call does nothing. Each way out of the function past
    // this point has to call it.
    const auto release = [&]() {
        if (com && g_UiExports.TRLSCom_Delete) g_UiExports.TRLSCom_Delete(com);
        com = nullptr;
    };
    // 5, 6.
    CopyInterimUI(hPrinter);
    SendUserSettingRecord(hPrinter, hdc);
    // 7. The pop-ups, unless the job makes a form.
    if (!skipPopups) {
        // Here and below, 2 is the answer that cancels. Each cancel ends the chain: after a
        // cancelled authentication neither the envelope check nor a later pop-up is run.
        if (RunPrintAuthentication(hPrinter, hdc, com, address) == 2) {
            PrivateEscape(hdc, ESC_CANCEL_AUTH, nullptr, 0, nullptr, 0);
        } else {
            JobRecord rec;
            // Leaves before the hand-over is saved and the page list sent; start_page sends the
            // list itself when the renderer reports none.
            if (!rec.Read(hdc)) {
                release();
                return;
            }
            auto envelope = reinterpret_cast<CheckEnvelopeFn>(g_UiExports.CheckEnvelopeFusingUnitDepend);
            if (envelope && envelope(rec.devOption(), rec.oem(), 0) == 2) {
                PrivateEscape(hdc, ESC_CANCEL_AUTH, nullptr, 0, nullptr, 0);
            } else {
                RunUserSettingPopup(hPrinter, hdc);
                if (RunSecureSettingPopup(hPrinter, hdc) == 2) PrivateEscape(hdc, ESC_CANCEL_SECURE, nullptr, 0, nullptr, 0);
            }
        }
    }
    // 8 to 10.
    release();
    // Reached after a cancel too, since the escapes only mark the job; it is removed at
    // STARTDOCPOST, when its id is known.
    SaveJobHandOver(hPrinter, hdc);
    SendPerPageList(hPrinter, hdc);
}

// The model's tab-paper mode: 0 and 1 draw the tab texts here, any other leaves them to the renderer.
bool tab_steps_here() {
    return g_pCoreDeviceModel && (g_pCoreDeviceModel->PPS_TabPaperSetting == 0 || g_pCoreDeviceModel->PPS_TabPaperSetting == 1);
}

void start_doc_post(HANDLE hPrinter, HDC hdc, ULONG cbIn, PVOID pvIn) {
    // Only a whole job identifier from the spooler counts.
    DWORD jobId = 0;
    // A shorter buffer leaves jobId at 0, and the job can then be neither claimed nor cancelled
    // here.
    const bool haveJob = pvIn && cbIn >= 4;
    if (haveJob) std::memcpy(&jobId, pvIn, 4);
    // Before anything that waits for the user: a process that dies from here on leaves a job the spooler drops.
    if (haveJob) ClaimJobHandOver(hPrinter, hdc, jobId);
    const DWORD cancel1 = PrivateEscapeQuery(hdc, ESC_CANCEL_FLAG);
    const DWORD cancel2 = PrivateEscapeQuery(hdc, ESC_CANCEL_FLAG2);
    bool cancel = cancel1 || cancel2;
    // A job already marked as cancelled is not asked for a file name.
    if (!cancel && RunFileNamePopup(hPrinter, hdc) == 2) {
        PrivateEscape(hdc, ESC_CANCEL_FILE_NAME, nullptr, 0, nullptr, 0);
        cancel = true;
    }
    if (cancel && haveJob) CancelSpoolJob(hPrinter, jobId);
    if (IsFormCreationJob(hdc)) RegisterFormFile(hPrinter, hdc, jobId);
}

void start_page(HANDLE hPrinter, HDC hdc) {
    JobRecord rec;
    // A count of 0 marks the first page, so the hand-over is restored at the job's start and not
    // at each page.
    if (rec.Read(hdc) && rec.StartPages() == 0) {
        RestoreJobHandOver(hPrinter, hdc);
        if (GetOsVersionCode() == kOsNT4) RefreshWatermarkNT4(hPrinter, hdc);
    }
    if (remote_job_on_old_nt(hPrinter, hdc)) PrivateEscape(hdc, ESC_REMOTE_AUTH_OFF, nullptr, 0, nullptr, 0);
    if (!PrivateEscapeQuery(hdc, ESC_HAS_PAGE_LIST)) SendPerPageList(hPrinter, hdc);
    if (IsFormCreationJob(hdc)) CaptureFormFile(hPrinter, hdc);
    if (tab_steps_here()) RunTabPaperStep(hPrinter, hdc, DOCUMENTEVENT_STARTPAGE);
}

void end_page(HANDLE hPrinter, HDC hdc) {
    JobRecord rec;
    if (!rec.Read(hdc)) return;
    // A false result ends the step, so the tab texts are handled only after the watermark step has
    // let the page through.
    if (!RunPageEndWatermark(hdc, rec)) return;
    if (tab_steps_here()) RunTabPaperStep(hPrinter, hdc, DOCUMENTEVENT_ENDPAGE);
}

}  // namespace

void CancelSpoolJob(HANDLE hPrinter, DWORD nJobId) {
    const std::vector<BYTE> info = PrinterInfo(hPrinter, 4);
    if (info.empty()) return;
    // name points into info, which therefore has to outlive the OpenPrinterW call. A failure up to
    // there leaves the job in the queue without notice.
    LPWSTR name = reinterpret_cast<const PRINTER_INFO_4W*>(info.data())->pPrinterName;
    HANDLE h = nullptr;
    if (!name || !OpenPrinterW(name, &h, nullptr)) return;
    SetJobW(h, nJobId, 0, nullptr, JOB_CONTROL_CANCEL);
    ClosePrinter(h);
}

BOOL IsPrinterNotInstalledLocally(HANDLE hPrinter) {
    WCHAR name[kUserKeyNameCch];
    if (!GetPrinterNameByHandle(hPrinter, name, kUserKeyNameCch)) return FALSE;
    const WCHAR* p = name;
    while (*p == u'\\') ++p;
    std::u16string key = u"System\\CurrentControlSet\\Control\\Print\\Printers\\";
    // "\\srv\prn" loses its leading backslashes and becomes "srv,prn", as a backslash would
    // separate registry keys.
    for (; *p; ++p) key += *p == u'\\' ? u',' : *p;
    HKEY h = nullptr;
    const LSTATUS st = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h);
    if (st == ERROR_SUCCESS) RegCloseKey(h);
    // Only a key reported as absent counts; another error, such as denied access, answers FALSE.
    return st == ERROR_FILE_NOT_FOUND;
}

BOOL IsJobFromOtherMachine(HANDLE hPrinter, HDC hdc) {
    JobRecord rec;
    if (!rec.Read(hdc)) return FALSE;
    DWORD cb = 0;
    // This first call only asks for the size. A job that cannot be looked up is not treated as
    // foreign.
    GetJobW(hPrinter, DWORD(rec.JobId()), 1, nullptr, 0, &cb);
    if (!cb) return FALSE;
    std::vector<BYTE> job(cb);
    if (!GetJobW(hPrinter, DWORD(rec.JobId()), 1, job.data(), cb, &cb)) return FALSE;
    const WCHAR* machine = reinterpret_cast<const JOB_INFO_1W*>(job.data())->pMachineName;
    if (!machine) return FALSE;
    while (*machine == u'\\') ++machine;
    const std::vector<BYTE> info = PrinterInfo(hPrinter, 4);
    if (info.empty()) return FALSE;
    std::u16string server;
    if (LPCWSTR s = reinterpret_cast<const PRINTER_INFO_4W*>(info.data())->pServerName) {
        server = s;
    } else {
        // A null pServerName means a local printer, so this computer is the server. n comes back
        // without the terminator, so assign takes the name alone.
        WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1];
        DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
        if (!GetComputerNameW(computer, &n)) return FALSE;
        server.assign(computer, n);
    }
    return server != std::u16string(machine);
}

BOOL IsFormCreationJob(HDC hdc) {
    JobRecord rec;
    if (!rec.Read(hdc) || !g_pCoreDeviceModel) return FALSE;
    const OEMDEV* oem = rec.oem();
    const LONG type = g_pCoreDeviceModel->Overlay_DlgType;
    // The model's dialog type decides which field of the OEMDEV speaks: type 1 a plain flag, type
    // 2 the overlay switch with value 1 or 4. With another type no job counts as creating a form.
    if (type == 1) return oem->bCreateForm != 0;
    if (type == 2) return oem->nOverlay_Switch_op == 1 || oem->nOverlay_Switch_op == 4;
    return FALSE;
}

int HandleDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG /*cbOut*/, PVOID /*pvOut*/) {
    // Only the low word selects the event: 0x00020005 is handled as event 5.
    switch (iEsc & 0xFFFF) {
    case DOCUMENTEVENT_STARTDOC:
        start_doc(hPrinter, hdc);
        break;
    case DOCUMENTEVENT_STARTDOCPOST:
        start_doc_post(hPrinter, hdc, cbIn, pvIn);
        break;
    case DOCUMENTEVENT_STARTPAGE:
        start_page(hPrinter, hdc);
        break;
    case DOCUMENTEVENT_DELETEDC:
        // Also done at ENDDOC; repeated here for a device context deleted before its document
        // ended.
        DropPendingForm(hdc);
        PrivateEscape(hdc, ESC_RELEASE_PAGE_LIST, nullptr, 0, nullptr, 0);
        ForgetJobHandOver(hPrinter, hdc);
        break;
    case DOCUMENTEVENT_ENDPAGE:
        end_page(hPrinter, hdc);
        break;
    case DOCUMENTEVENT_ENDDOC:
        // A form never handed to the renderer has nothing to become.
        DropPendingForm(hdc);
        CheckBlankPages(hPrinter, hdc);
        break;
    case DOCUMENTEVENT_RESETDCPOST:
        if (GetOsVersionCode() == kOsNT4) RefreshWatermarkNT4(hPrinter, hdc);
        break;
    default:
        break;
    }
    return 1;
}

// GDI's call at every event of a job on this printer; always DOCUMENTEVENT_SUCCESS.
PLAT_EXPORT int DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut) {
    HandleDocumentEvent(hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut);
    return DOCUMENTEVENT_SUCCESS;
}
