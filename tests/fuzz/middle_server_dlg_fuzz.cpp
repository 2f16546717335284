// The middle server's login dialog over forms and answers from anywhere: any form builds a template
// inside its block that the window system's reader takes back whole, and any form with any entry block
// lays out, fills, checks and collects without reading or writing outside its records.
#include "user/user_dlgtemplate.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dproc/dialogs/security/middle_server_dlg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static std::vector<BYTE> form(kMssBytes);
    static std::vector<BYTE> entries(kEntBytes), saved(kEntBytes);
    static OEMDEV blk, blkSaved;
    static DevOption dev;
    std::fill(form.begin(), form.end(), 0);
    // The count, the mode bits (0x10 print time, 0x20 make the dialog, 0x80 public user) and each item's
    // type from the first bytes, the rest repeated over the items' bytes and
    // over the entry block.
    const SHORT count = SHORT(data[0] % 12);
    std::memcpy(form.data() + kMssCount, &count, 2);
    const uint8_t* body = data + 1;
    const size_t n = size - 1;
    for (DWORD i = 0; i < kMssMaxItems; ++i) {
        BYTE* item = form.data() + kMssItems + i * kMssItemBytes;
        for (DWORD k = 0; k < kMssItemBytes; k += 1 + (k % 7))
            item[k] = body[(k * 31 + i) % n];
        item[kItType] = BYTE(body[i % n] % 12);
    }
    for (DWORD k = 0; k < kEntBytes; ++k)
        entries[k] = body[(k + 5) % n];
    saved = entries;

    MiddleServerItemNode* list = nullptr;
    if (!BuildMiddleServerItemList(form.data(), &list))
        return 0;
    DWORD used = 0;
    BYTE* tmpl = BuildMiddleServerDlgTemplate(list, &used);
    if (!tmpl) {
        FreeMiddleServerItemList(list);
        return 0;
    }
    const SIZE_T block = MiddleServerTemplateBytes(CountMiddleServerControls(list));
    if (GlobalSize(tmpl) != block || used > block)
        std::abort();
    user::DlgTemplate t;
    if (!user::parse_dialog_template(tmpl, block, t) || t.size > used)
        std::abort();

    // Making the window is the slow part: one input in two goes only through the template.
    if (!(data[0] & 0x20)) {
        GlobalFree(tmpl);
        FreeMiddleServerItemList(list);
        return 0;
    }
    MiddleServerDlgContext c{};
    c.pBlk = &blk;
    c.pBlkSaved = &blkSaved;
    c.pSetting = form.data();
    c.pEntries = entries.data();
    c.pEntriesSaved = saved.data();
    c.pDevOption = &dev;
    c.pItems = list;
    c.bPrintTime = data[0] & 0x10;
    blk.nUserAuthKind = data[0] >> 7;
    if (HWND h = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(tmpl), nullptr,
                                            MiddleServerAuthDlgProc, reinterpret_cast<LPARAM>(&c))) {
        CheckTextEntries(h);
        CheckListEntries(h);
        CollectMiddleServerEntries(h, FALSE);
        CollectMiddleServerEntries(h, TRUE);
        DestroyWindow(h);
    }
    GlobalFree(tmpl);
    FreeMiddleServerItemList(list);
    return 0;
}
