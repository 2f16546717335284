// What the preset tests share: the sheet's user as a plain user, a preset record with a token text,
// and a preset's name as text.
#pragma once
#include <cstring>
#include <string>

#include "dproc/stores/presets/preset_store.h"
#include "plat/security.h"
#include "plat/spooler.h"

// The user of the sheet: the test's own (who administers the queue) or a plain user.
struct AsPlainUser {
    explicit AsPlainUser(bool on)
    {
        if (!on) return;
        token = PlatCreateUserToken(u"preset-user");
        if (token) ImpersonatePrinterClient(token);
    }
    ~AsPlainUser()
    {
        if (!token) return;
        RevertToPrinterSelf();
        CloseHandle(token);
    }
    AsPlainUser(const AsPlainUser&) = delete;
    AsPlainUser& operator=(const AsPlainUser&) = delete;
    HANDLE token = nullptr;
};

inline EasySetPreset* raw_preset(const std::u16string& name, const std::u16string& comment = u"", WORD icon = 0,
                                 WORD iconNumber = 0)
{
    SettingHeader h;
    InitPresetHeader(&h, name.c_str(), comment.c_str(), u"Varnel Sample");
    h.iconShown = icon;
    h.iconNumber = iconNumber;
    const BYTE text[2] = {};
    return AllocPreset(&h, text, 2);
}

inline std::u16string name_of(const EasySetPreset* p)
{
    WCHAR n[33] = {};
    std::memcpy(n, p->header.kind, sizeof p->header.kind);
    return n;
}
