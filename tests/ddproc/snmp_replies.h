// GetResponse datagrams for sysObjectID.0 built piece by piece, for the decoder's tests and the
// test responder that plays an agent.
#pragma once
#include "ddproc/device/snmp_ber.h"

#include <initializer_list>
#include <vector>

namespace snmp_replies {

using Bytes = std::vector<BYTE>;

inline const BYTE kCommunity[] = {'p', 'u', 'b', 'l', 'i', 'c'};

// A GetResponse for sysObjectID.0 made of the given pieces, each already encoded.
inline Bytes element(BYTE tag, const Bytes& contents) { return BerEncode(tag, contents.size(), contents.data()).bytes; }
inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
inline const Bytes kSysObjectIdName = {0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x02, 0x00};
inline Bytes response(const Bytes& value, LONG id = 257, const Bytes& name = kSysObjectIdName, BYTE status = 0,
               const Bytes& community = Bytes(kCommunity, kCommunity + 6)) {
    BerBuffer idb = BerEncode(ASN_SEQUENCE, 0, nullptr);
    BerAppendInteger(idb, id);
    Bytes idBytes(idb.bytes.begin() + 2, idb.bytes.end());
    Bytes pdu = cat({idBytes, {0x02, 0x01, status, 0x02, 0x01, 0x00},
                     element(ASN_SEQUENCE, element(ASN_SEQUENCE, cat({name, value})))});
    return element(ASN_SEQUENCE, cat({{0x02, 0x01, 0x00}, element(ASN_OCTETSTRING, community),
                                      element(SNMP_PDU_RESPONSE, pdu)}));
}

}  // namespace snmp_replies
