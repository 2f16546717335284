// Escapes that hand the job its authentication, secure-print, box and device-option values, and the whole
// private or device block after the print-time dialogs. A replaced private block must be one of ours; the
// stored lengths of the secrets are held to their fields, since the job header reads that many bytes.
#include <cstddef>
#include <cstring>

#include "common/dev_option.h"
#include "common/user_auth_record.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"
#include "drender/escapes/escape_call.h"
#include "drender/escapes/escape_text.h"
#include "drender/escapes/output_method.h"

namespace {

// 16-bit words of the device-option array bound to features of the same name.
constexpr DWORD kVerifyAuthenticWord = 15242, kPopupAuthenticDlgWord = 15244, kPopupUserSettingDlgWord = 15250;

BYTE* OemBytes(XlPDEV* pdev) { return reinterpret_cast<BYTE*>(&JobOem(pdev)); }

void HoldLength(SHORT& len, size_t cbField) {
    if (len < 0) len = 0;
    if (size_t(len) > cbField) len = SHORT(cbField);
}

void HoldPasswordLengths(OEMDEV& o) {
    HoldLength(o.nAuthUserPassLen, sizeof o.szAuthUserPass);
    HoldLength(o.nAccountPassLen, sizeof o.szAccountPass);
    HoldLength(o.nServerPassLen, sizeof o.szServerPass);
    HoldLength(o.nSecurePrintPassLen, sizeof o.szSecurePrintPass);
    HoldLength(o.nCopyGuardPassLen, sizeof o.szCopyGuardPass);
    HoldLength(o.nFolderPassLen, sizeof o.szFolderPass);
}

// The user's stored authentication: texts up to a zero unit or their limit, secrets as the cipher gave them.
ULONG UserAuth(const EscapeCall& c) {
    BYTE* o = OemBytes(c.pdev);
    struct Text { DWORD in, at, cch; };
    constexpr Text kTexts[] = {{1, 17422, 81}, {246, 17668, 13}, {349, 8304, 81}, {511, 8466, 9}};
    struct Bytes { DWORD in, at, cb; };
    constexpr Bytes kBytes[] = {{0, 17420, 1},   {163, 17584, 81}, {244, 17666, 2}, {272, 17694, 73},
                                {345, 17768, 2}, {347, 8302, 2},   {529, 8484, 73}, {602, 8558, 2}};
    static_assert(offsetof(OEMDEV, szAuthUserName) == 17422 && offsetof(OEMDEV, szExpenseCode) == 8466);
    static_assert(offsetof(OEMDEV, nServerPassLen) == 8558 && offsetof(OEMDEV, nAccountPassLen) == 17768);
    for (const Text& t : kTexts) CopyWideText(o + t.at, t.cch, c.in + t.in, t.cch, t.cch - 1);
    for (const Bytes& b : kBytes) std::memcpy(o + b.at, c.in + b.in, b.cb);
    HoldPasswordLengths(JobOem(c.pdev));
    return 1;
}

ULONG UserAuthSettings(const EscapeCall& c) {
    UserAuthSetting rec;
    std::memcpy(&rec, c.in, sizeof rec);
    OEMDEV& o = JobOem(c.pdev);
    ApplyUserAuthSetting(&o, &rec);
    // The user's own output method, unless the administrator fixed the printer's: the job keeps the fixed one.
    SetOutputMethodIfFree(&o.nOutputMethod, &rec.nOutputMethod, 1, c.pdev->hPrinter);
    std::memcpy(o.szBoxFileName, rec.szBoxFileName, sizeof o.szBoxFileName);
    std::memcpy(o.szBoxNumber, rec.szBoxNumber, sizeof o.szBoxNumber);
    HoldPasswordLengths(o);
    return 1;
}

ULONG DeviceAuthType(const EscapeCall& c) {
    const devmodel::DeviceOptionTable* table = devmodel::DeviceOptions();
    if (!table || !table->pRows) return 1;
    BYTE* dev = JobDevOption(c.pdev);
    for (DWORD row = 0; row < table->cOptions && row < devmodel::kMaxDeviceOptions; ++row)
        if (std::strncmp(table->pRows[row].szKey, "DevUserAuthentication", sizeof table->pRows[row].szKey) == 0)
            std::memcpy(dev + devmodel::kDevOptionChoiceAt + 4 * row, c.in, 4);
    return 1;
}

void ClearWord(BYTE* dev, DWORD at) { std::memset(dev + at, 0, sizeof(WORD)); }

// Spooled as EMF the job is rendered without the user at hand, so nothing may wait for an authentication.
ULONG AuthenticationOffUnderEmf(const EscapeCall& c) {
    const devmodel::UiDeviceModel* m = devmodel::DeviceModel();
    BYTE* dev = JobDevOption(c.pdev);
    if (!m || !m->EMFSpool || !EscapeValue<WORD>(dev + kDevOptionEmfSpoolWord)) return 1;
    if (m->UserAuthentication) devmodel::SelectDeviceOption(dev, "DevUserAuthentication", "DevUserAuthentic_Dis");
    if (m->AccountTrackSetting) devmodel::SelectDeviceOption(dev, "DevAccountTrack", "DevAccountTrack_Dis");
    if (m->VerifyAuthentic) ClearWord(dev, kVerifyAuthenticWord);
    ClearWord(dev, kPopupAuthenticDlgWord);
    if (m->PopupUserSettingDlg) ClearWord(dev, kPopupUserSettingDlgWord);
    return 1;
}

ULONG CopyProtect(const EscapeCall& c) {
    JobOem(c.pdev).bCopyProtect = c.in[offsetof(OEMDEV, bCopyProtect)];
    return 1;
}

// The job's watermark record is refreshed from the stored list; the caller may first take the one in force.
ULONG JobWatermark(const EscapeCall& c) {
    constexpr ULONG kRecord = sizeof(WORD) + sizeof(WMInfo);
    static_assert(kRecord == 451);
    if (c.cjOut && c.cjOut < kRecord) return 0;
    OEMDEV& o = JobOem(c.pdev);
    if (c.cjOut) {
        EscapePut<WORD>(c.out, o.wWmkListPos);
        std::memcpy(c.out + sizeof(WORD), &o.WmkInfo, sizeof o.WmkInfo);
    }
    o.wWmkListPos = EscapeValue<WORD>(c.in);
    std::memcpy(&o.WmkInfo, c.in + sizeof(WORD), sizeof o.WmkInfo);
    return 1;
}

}  // namespace

// A setting the printer holds fixed is not the user's to change.
BOOL SetOutputMethodIfFree(BYTE* target, const BYTE* value, DWORD length, HANDLE printer) {
    if (!target || !value) return FALSE;
    BYTE list[devmodel::kFixSettingSize];
    if (devmodel::ReadFixSettingList(printer, list) && devmodel::HasFixSetting(list, "OutputMethod")) return FALSE;
    std::memcpy(target, value, length);
    return TRUE;
}

namespace {

ULONG FixedSecurePrint(const EscapeCall& c) {
    const BYTE securePrint = 3;
    if (EscapeValue<DWORD>(c.in)) SetOutputMethodIfFree(&JobOem(c.pdev).nOutputMethod, &securePrint, 1, c.pdev->hPrinter);
    return 1;
}

bool TagIs(const CHAR (&field)[16], const char* tag) {
    char text[17] = {};
    std::memcpy(text, field, 16);
    return std::strcmp(text, tag) == 0;
}

// The block the dialogs return replaces the job's; one that is not a private block of this driver is refused
// rather than let its sizes and tags reach every later reader.
ULONG ReplaceOem(const EscapeCall& c) {
    OEMDEV block;
    std::memcpy(&block, c.in, sizeof block);
    if (block.dwSize2 != OEMDEV_SIZE || !TagIs(block.szModel, kOemModelTag) || !TagIs(block.szPDL, kOemPdlTag))
        return 0;
    HoldPasswordLengths(block);
    JobOem(c.pdev) = block;
    return 1;
}

// The 16-bit switches of the device settings, each 0 or 1: EMFSpool at 15,232 to ChkFixPassword at 15,258.
constexpr size_t kFirstSwitchWord = offsetof(DevOption, nEMFSpool), kLastSwitchWord = offsetof(DevOption, nChkFixPassword);

// Every field of a device-settings block that the renderer reads is within its range: the option count, each
// installed option's choice among its model's values, the tray keys within their fields, the key cipher's
// length and the switches. Anything else would turn an odd block into odd jobs (a secure job without an id).
bool DevOptionInRange(const DevOption& d) {
    if (d.dwDeviceOptionCount > devmodel::kMaxDeviceOptions) return false;
    if (d.nEncryptionKey != 0 && d.nEncryptionKey != 1) return false;
    if (d.nDevPasswordLen < 0 || size_t(d.nDevPasswordLen) > sizeof d.szDevPassword) return false;
    for (const TraySettingRecord& t : d.TraySetting)
        if (std::memchr(t.szTrayKey, 0, sizeof t.szTrayKey) == nullptr) return false;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&d);
    for (size_t at = kFirstSwitchWord; at <= kLastSwitchWord; at += sizeof(SHORT)) {
        const SHORT w = EscapeValue<SHORT>(bytes + at);
        if (w != 0 && w != 1) return false;
    }
    const devmodel::DeviceOptionTable* table = devmodel::DeviceOptions();
    if (!table || !table->pRows) return true;
    for (const devmodel::DeviceOptionDef* r = table->pRows; r->szKey[0]; ++r) {
        LONG pos = 0, values = 0;
        if (!devmodel::DeviceOptionChoice(bytes, r->nIndex, &pos)) continue;
        for (const devmodel::OptionItemA* v = r->pValues; v && v->szKey[0]; ++v) ++values;
        if (values > 0 && (pos < 0 || pos >= values)) return false;
    }
    return true;
}

// As a private block, a device block from the dialogs is refused whole rather than taken in part.
ULONG ReplaceDevOption(const EscapeCall& c) {
    DevOption block;
    std::memcpy(&block, c.in, sizeof block);
    if (!DevOptionInRange(block)) return 0;
    std::memcpy(JobDevOption(c.pdev), &block, sizeof block);
    return 1;
}

constexpr EscapeRow kRows[] = {
    {0x2000F, sizeof(UserAuthSetting), 0, UserAuthSettings},
    {0x20015, 903, 0, UserAuth},
    {0x20016, 4, 0, DeviceAuthType},
    {0x30014, 0, 0, AuthenticationOffUnderEmf},
    {0x30015, OEMDEV_SIZE, 0, CopyProtect},
    {0x30018, 451, 0, JobWatermark},
    {0x30019, 4, 0, FixedSecurePrint},
    {0x40004, OEMDEV_SIZE, 0, ReplaceOem},
    {0x40010, OEMDEV_SIZE, 0, ReplaceOem},
    {0x40020, devmodel::kDevOptionSize, 0, ReplaceDevOption},
};

}  // namespace

std::span<const EscapeRow> AuthEscapes() { return kRows; }
