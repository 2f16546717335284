// A VARNEL_U of VARNEL_C's folder loaded for one print-time pop-up and freed again, as each step does.
#pragma once
#include "plat/win.h"

class UiInstance {
public:
    UiInstance();
    ~UiInstance();
    UiInstance(const UiInstance&) = delete;
    UiInstance& operator=(const UiInstance&) = delete;
    explicit operator bool() const { return h_ != nullptr; }
    HMODULE Handle() const { return h_; }
    // The export of that name, looked up at the moment of use; null when missing.
    template <class F> F Find(const char* name) const {
        return h_ ? reinterpret_cast<F>(GetProcAddress(h_, name)) : nullptr;
    }

private:
    HMODULE h_ = nullptr;
};
