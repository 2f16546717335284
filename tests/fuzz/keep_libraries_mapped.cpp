// Linked into every fuzz target of the build the suite shares: the libraries a target loads carry the
// fuzzer's coverage counters, which the fuzzer clears before each input even after the library is freed.
#include "plat/modules.h"

namespace {

[[maybe_unused]] const bool kKept = (PlatKeepLibrariesMapped(), true);

}  // namespace
