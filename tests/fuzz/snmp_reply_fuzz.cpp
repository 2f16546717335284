// Any datagram through the SNMP reply decoder, answering a known GetRequest for sysObjectID.0:
// it either decodes or is refused, never read past its end.
#include "ddproc/device/snmp_api.h"
#include "ddproc/device/snmp_ber.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const BYTE community[] = {'p', 'u', 'b', 'l', 'i', 'c'};
    // A copy of exactly the datagram's size, so that the sanitizer sees any read beyond it.
    BYTE* datagram = static_cast<BYTE*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(datagram, data, size);
    SnmpVarBind bind{};
    if (!FbSnmpStrToOid("1.3.6.1.2.1.1.2.0", &bind.name)) std::abort();
    bind.value.asnType = ASN_NULL;
    LONG status = 0, index = 0;
    DWORD error = 0;
    SnmpReply r = SnmpDecodeReply(datagram, size, community, sizeof(community), 257, &bind, &status, &index, &error);
    if (r == SnmpReply::Failed && error == ERROR_SUCCESS) std::abort();
    if (r == SnmpReply::Ok && (bind.value.asnType == ASN_OCTETSTRING) && bind.value.asnValue.string.length &&
        !bind.value.asnValue.string.stream) {
        std::abort();
    }
    FbSnmpVarBindFree(&bind);
    std::free(datagram);
    return 0;
}
