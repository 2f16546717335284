// The device block printed by field name, for the dumper and for failing tests.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "common/devdmode.h"

namespace {

// Collects the dump as one "name=value" line per field. It keeps only a pointer to the block, so
// the block must outlive it; unnamed() reads its bytes through that pointer.
class Out {
public:
    explicit Out(const BYTE* base) : base_(base) {}
    void num(const char* name, int64_t v) {
        // A 64-bit number takes up to 20 characters, so with "=", the newline and the NUL a name
        // of up to 73 characters fits. Longer output would be cut and lose its newline; the
        // callers build names in 64-byte buffers.
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s=%" PRId64 "\n", name, v);
        s_ += buf;
    }
    void text(const char* name, const WCHAR* p, size_t units) {
        s_ += name;
        s_ += "=\"";
        for (size_t i = 0; i < units && p[i]; ++i) {
            const WCHAR u = p[i];
            if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\') {
                s_ += char(u);
            } else {
                char buf[12];
                std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(u));
                s_ += buf;
            }
        }
        s_ += "\"\n";
    }
    // An 8-bit keyword that may fill its field without a NUL.
    void key(const char* name, const char* p, size_t cb) {
        WCHAR w[64] = {};
        for (size_t i = 0; i < cb && i < 63 && p[i]; ++i) w[i] = WCHAR(BYTE(p[i]));
        text(name, w, 64);
    }
    // Bytes [off, off + cb) of the block that have no name.
    void unnamed(size_t off, size_t cb) {
        // An all-zero range prints nothing, so a "reserved@" line in a dump means that at least
        // one byte there is set. The offset shown counts from the start of the whole block.
        bool any = false;
        for (size_t i = 0; i < cb; ++i) any |= base_[off + i] != 0;
        if (!any) return;
        char buf[32];
        std::snprintf(buf, sizeof buf, "reserved@%zu=", off);
        s_ += buf;
        for (size_t i = 0; i < cb; ++i) {
            std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", base_[off + i]);
            s_ += buf;
        }
        s_ += '\n';
    }
    // Moves the text out, so it is meant as the last call on the object.
    std::string take() { return std::move(s_); }
private:
    const BYTE* base_;
    std::string s_;
};

}  // namespace

std::string DumpDevDMode(const DevDMode& dd) {
    // Named fields and raw offsets are both read from this one copy, so they describe the same
    // bytes.
    DevDMode d;
    std::memcpy(&d, &dd, sizeof d);
    const BYTE* base = reinterpret_cast<const BYTE*>(&d);
    Out o(base);
    o.num("nHeader0", d.nHeader0);
    o.num("nHeader1", d.nHeader1);
    o.num("nHeader2", d.nHeader2);
    // The table below holds references into ci, which must therefore stay alive and unchanged
    // until the loop over it has ended.
    COLORINFO ci;
    std::memcpy(&ci, &d.ColorInfo, sizeof ci);
    const struct { const char* name; const CIECHROMA& c; } kChroma[] = {
        {"Red", ci.Red}, {"Green", ci.Green}, {"Blue", ci.Blue}, {"Cyan", ci.Cyan}, {"Magenta", ci.Magenta},
        {"Yellow", ci.Yellow}, {"AlignmentWhite", ci.AlignmentWhite},
    };
    // One buffer serves all the composed names. Each name must be passed on before the next
    // snprintf overwrites it, which works because the text is appended at once.
    char key[64];
    for (const auto& c : kChroma) {
        std::snprintf(key, sizeof key, "ColorInfo.%s.x", c.name); o.num(key, c.c.x);
        std::snprintf(key, sizeof key, "ColorInfo.%s.y", c.name); o.num(key, c.c.y);
        std::snprintf(key, sizeof key, "ColorInfo.%s.Y", c.name); o.num(key, c.c.Y);
    }
    const struct { const char* name; LONG v; } kRest[] = {
        {"RedGamma", ci.RedGamma}, {"GreenGamma", ci.GreenGamma}, {"BlueGamma", ci.BlueGamma},
        {"MagentaInCyanDye", ci.MagentaInCyanDye}, {"YellowInCyanDye", ci.YellowInCyanDye},
        {"CyanInMagentaDye", ci.CyanInMagentaDye}, {"YellowInMagentaDye", ci.YellowInMagentaDye},
        {"CyanInYellowDye", ci.CyanInYellowDye}, {"MagentaInYellowDye", ci.MagentaInYellowDye},
    };
    for (const auto& r : kRest) {
        std::snprintf(key, sizeof key, "ColorInfo.%s", r.name);
        o.num(key, r.v);
    }
    const DevOption& op = d.Option;
    const size_t opt = offsetof(DevDMode, Option);
    for (UINT t = 0; t < DEVDMODE_TRAYS; ++t) {
        const TraySettingRecord& r = op.TraySetting[t];
        // Offset of this tray's record from the start of the block. The sum is right only while
        // TraySetting is the first member of DevOption. Names count trays from 1, so t = 0 prints
        // as TrayKey1.
        const size_t at = opt + sizeof(TraySettingRecord) * t;
        std::snprintf(key, sizeof key, "TrayKey%u", t + 1); o.key(key, r.szTrayKey, sizeof r.szTrayKey);
        std::snprintf(key, sizeof key, "TrayValue%u", t + 1); o.num(key, r.nTrayValue);
        std::snprintf(key, sizeof key, "PaperSize%u", t + 1); o.num(key, r.nPaperSize);
        std::snprintf(key, sizeof key, "PaperDir%u", t + 1); o.num(key, r.nPaperDir);
        std::snprintf(key, sizeof key, "PaperType%u", t + 1); o.num(key, r.nPaperType);
        std::snprintf(key, sizeof key, "PaperWeight%u", t + 1); o.num(key, r.nPaperWeight);
        std::snprintf(key, sizeof key, "PaperColor%u", t + 1); o.num(key, r.nPaperColor);
        std::snprintf(key, sizeof key, "PaperPrePunched%u", t + 1); o.num(key, r.nPaperPrePunched);
        // Literal offsets within the record: this covers bytes 47 to 303, and the call below
        // covers byte 305. They have to be changed by hand when the record's layout changes.
        o.unnamed(at + 47, 257);
        std::snprintf(key, sizeof key, "WeightUnit%u", t + 1); o.num(key, r.nWeightUnit);
        o.unnamed(at + 305, 1);
        std::snprintf(key, sizeof key, "PaperProfileNo%u", t + 1); o.num(key, r.nPaperProfileNo);
        std::snprintf(key, sizeof key, "PaperProfileName%u", t + 1); o.text(key, r.szPaperProfileName, 128);
        std::snprintf(key, sizeof key, "MediaColorName%u", t + 1); o.text(key, r.szMediaColorName, 128);
    }
    o.num("nEncryptionKey", op.nEncryptionKey);
    o.num("nDevPasswordLen", op.nDevPasswordLen);  // the cipher bytes themselves are not shown
    // offsetof counts from DevOption here, while unnamed() counts from the whole block, so opt has
    // to be added. The reserved bytes at the end belong to DevDMode itself and need no such
    // addition.
    o.unnamed(opt + offsetof(DevOption, reserved_14835), 1);
    o.num("nViewmark", op.nViewmark);
    o.unnamed(opt + offsetof(DevOption, reserved_14839), 1);
    o.num("nAutoAcquisition", op.nAutoAcquisition);
    o.num("nDestCustomize", op.nDestCustomize);
    o.unnamed(opt + offsetof(DevOption, reserved_14843), 1);
    o.text("szIPAddress", op.szIPAddress, 64);
    o.num("dwDeviceOptionCount", op.dwDeviceOptionCount);
    // Every slot is printed, whatever dwDeviceOptionCount says, so values beyond the count show up
    // as well.
    for (UINT i = 0; i < DEVDMODE_DEVICE_OPTIONS; ++i) {
        std::snprintf(key, sizeof key, "dwDeviceOptionIndex[%u]", i);
        o.num(key, op.dwDeviceOptionIndex[i]);
    }
    const struct { const char* name; SHORT v; } kShorts[] = {
        {"nEMFSpool", op.nEMFSpool}, {"nDisplayConstMsg", op.nDisplayConstMsg}, {"nUseServerForm", op.nUseServerForm},
        {"nFirstSheetAll", op.nFirstSheetAll}, {"nHardSecurityMode", op.nHardSecurityMode},
        {"nVerifyAuthentic", op.nVerifyAuthentic}, {"nPopupAuthenticDlg", op.nPopupAuthenticDlg},
        {"nConfirmFaxNumber", op.nConfirmFaxNumber}, {"nFixSecurePrint", op.nFixSecurePrint},
        {"nPopupUserSettingDlg", op.nPopupUserSettingDlg}, {"nOutputMethodPreserve", op.nOutputMethodPreserve},
        {"nSecurePrintModeChoice", op.nSecurePrintModeChoice}, {"nChkFixUserName", op.nChkFixUserName},
        {"nChkFixPassword", op.nChkFixPassword},
    };
    for (const auto& f : kShorts) o.num(f.name, f.v);
    // The bound is a size in bytes; it equals the number of elements only while each element is
    // one byte wide.
    for (UINT i = 0; i < sizeof op.abPageValues; ++i) {
        std::snprintf(key, sizeof key, "abPageValues[%u]", i);
        o.num(key, op.abPageValues[i]);
    }
    o.num("nDevWeightUnit", op.nDevWeightUnit);
    o.unnamed(opt + offsetof(DevOption, reserved_15301), 1);
    o.num("nOverlayShared", op.nOverlayShared);
    o.text("szSharedOverlayFolder", op.szSharedOverlayFolder, 260);
    o.num("dwSharedOverlayState", op.dwSharedOverlayState);
    o.unnamed(offsetof(DevDMode, reserved_15960), sizeof d.reserved_15960);
    // The seal is printed as stored. Whether it fits the contents has to be checked separately,
    // with DevDModeSealOf.
    o.num("dwChunkSeal", d.dwChunkSeal);
    return o.take();
}
