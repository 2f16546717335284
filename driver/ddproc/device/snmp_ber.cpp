// BER in the definite-length form with single-octet tags: what an SNMPv1 GetRequest needs, and
// a reader for the reply that checks every element against the received bytes.
#include "ddproc/device/snmp_ber.h"

#include <cstdlib>
#include <cstring>

namespace {

// Turns SNMP bindings into request datagrams and takes reply datagrams apart again. Encoding works
// from the inside out: SnmpBuildRequest makes containers with BerEncode and grows them with
// BerAppend, which re-encodes the parent so that its length stays right. Decoding works from the
// outside in: SnmpDecodeReply narrows a position and an end to one nested element after another,
// and BerDecodeHeader checks lengths against that end. No state is kept between calls; memory that
// a decoded value owns comes from calloc and passes to the caller's binding.
constexpr UINT kMaxReplyArcs = 32;
// Limit on an encoded name; BerEncodeVarBind leaves out a longer one.
constexpr size_t kMaxOidContents = 128;

// Reads the next element of the given tag from [*pos, end) and moves *pos past it.
bool take(const BYTE** pos, const BYTE* end, BYTE wantTag, const BYTE** contents, size_t* length) {
    BYTE tag = 0;
    // On failure *pos stays where it was, though contents and length may already be overwritten
    // when just the tag differs.
    if (!BerDecodeHeader(*pos, static_cast<size_t>(end - *pos), &tag, length, contents)) return false;
    if (tag != wantTag) return false;
    *pos = *contents + *length;
    return true;
}

// Moves *pos past the element even when its contents are then refused as an integer, so callers
// give up on false.
bool take_integer(const BYTE** pos, const BYTE* end, LONG* value) {
    const BYTE* c = nullptr;
    size_t n = 0;
    return take(pos, end, ASN_INTEGER, &c, &n) && BerDecodeInteger(c, n, value);
}

}  // namespace

BerBuffer BerEncode(BYTE tag, size_t contentLength, const BYTE* contents) {
    BerBuffer b;
    // Six octets cover the largest header: the tag, the length prefix and four length octets.
    b.bytes.reserve(contentLength + 6);
    b.bytes.push_back(tag);
    if (contentLength < 128) {
        b.bytes.push_back(static_cast<BYTE>(contentLength));
    } else {
        // Lengths of 128 to 255 take two length octets as well; receivers read either form.
        int octets = contentLength <= 0xFFFF ? 2 : contentLength <= 0xFFFFFF ? 3 : 4;
        // The prefix carries the number of length octets, high octet first after it: 300 bytes of
        // contents give 82 01 2C.
        b.bytes.push_back(static_cast<BYTE>(0x80 | octets));
        for (int i = octets - 1; i >= 0; --i) b.bytes.push_back(static_cast<BYTE>(contentLength >> (8 * i)));
    }
    if (contents) {
        b.bytes.insert(b.bytes.end(), contents, contents + contentLength);
    } else {
        // Without contents the space is zero-filled; with length 0 this makes the empty containers
        // that BerAppend fills.
        b.bytes.resize(b.bytes.size() + contentLength, 0);
    }
    return b;
}

// Adds a finished element at the end of the parent's contents. The parent is encoded anew because
// its header can grow: 120 bytes plus a child of 10 changes the length from one octet to 82 00 82.
// A parent without a valid header is left as it is. Later changes to the child do not reach the
// parent, which holds a copy.
void BerAppend(BerBuffer& parent, const BerBuffer& child) {
    BYTE tag = 0;
    size_t len = 0;
    const BYTE* contents = nullptr;
    if (parent.bytes.empty() || !BerDecodeHeader(parent.bytes.data(), parent.bytes.size(), &tag, &len, &contents)) return;
    // Contents points into the parent's own bytes, so they are copied out before the parent is
    // replaced.
    std::vector<BYTE> joined(contents, contents + len);
    joined.insert(joined.end(), child.bytes.begin(), child.bytes.end());
    parent = BerEncode(tag, joined.size(), joined.data());
}

void BerAppendInteger(BerBuffer& parent, LONG value) {
    const UINT u = static_cast<UINT>(value);
    BYTE octets[4] = {BYTE(u >> 24), BYTE(u >> 16), BYTE(u >> 8), BYTE(u)};
    int first = 0;
    // Drops leading octets that merely repeat the sign, keeping at least one. 256 becomes 01 00,
    // while 128 stays 00 80, since 80 alone would read as -128; -1 shrinks to FF.
    while (first < 3 && ((octets[first] == 0x00 && !(octets[first + 1] & 0x80)) ||
                         (octets[first] == 0xFF && (octets[first + 1] & 0x80)))) {
        ++first;
    }
    BerAppend(parent, BerEncode(ASN_INTEGER, static_cast<size_t>(4 - first), octets + first));
}

BerBuffer BerEncodeVarBind(const SnmpVarBind& bind) {
    BerBuffer seq = BerEncode(ASN_SEQUENCE, 0, nullptr);
    const AsnObjectIdentifier& name = bind.name;
    // These ranges keep the combined first octet at 119 or less, so it fits the single-octet form
    // that BerDecodeOid accepts.
    if (name.idLength >= 2 && name.ids && name.ids[0] <= 2 && name.ids[1] <= 39) {
        std::vector<BYTE> c;
        // The first two arcs share one octet: 1.3 becomes 40 * 1 + 3 = 43.
        c.push_back(static_cast<BYTE>(40 * name.ids[0] + name.ids[1]));
        for (UINT i = 2; i < name.idLength; ++i) {
            UINT arc = name.ids[i];
            // 32 bits in groups of seven need at most five groups. They are collected lowest first
            // and written highest first, with the top bit set on all but the last: 311 gives 82
            // 37. Arc 0 still yields one octet.
            BYTE groups[5];
            int n = 0;
            do {
                groups[n++] = static_cast<BYTE>(arc & 0x7F);
                arc >>= 7;
            } while (arc);
            while (n > 1) c.push_back(static_cast<BYTE>(groups[--n] | 0x80));
            c.push_back(groups[0]);
        }
        if (c.size() <= kMaxOidContents) BerAppend(seq, BerEncode(ASN_OBJECTIDENTIFIER, c.size(), c.data()));
    }
    if (bind.value.asnType == ASN_NULL) BerAppend(seq, BerEncode(ASN_NULL, 0, nullptr));
    return seq;
}

bool BerDecodeHeader(const BYTE* data, size_t avail, BYTE* tag, size_t* contentLength, const BYTE** contents) {
    // The outputs are written just before success, so a failed call leaves them untouched.
    if (!data || avail < 2) return false;
    const BYTE first = data[1];
    size_t header = 2;
    size_t len = 0;
    if (first < 0x80) {
        len = first;
    } else {
        const size_t n = first & 0x7F;
        // 0x80 alone is the indefinite form, which SNMP never uses.
        if (n == 0 || n > 4 || avail < 2 + n) return false;
        // With at most four octets the length stays within 32 bits and cannot overflow.
        for (size_t i = 0; i < n; ++i) len = (len << 8) | data[2 + i];
        header += n;
    }
    // Header is at most avail here, so the subtraction cannot wrap, whereas adding len to header
    // could.
    if (len > avail - header) return false;
    *tag = data[0];
    *contentLength = len;
    *contents = data + header;
    return true;
}

bool BerDecodeInteger(const BYTE* contents, size_t length, LONG* value) {
    if (!contents || length == 0) return false;
    // Unsigned values from 0x80000000 up need a leading zero octet. 00 FF FF FF FF is accepted and
    // comes out as -1 in the LONG, with the bits intact.
    if (length == 5) {
        if (contents[0] != 0) return false;
        ++contents;
        length = 4;
    } else if (length > 5) {
        return false;
    }
    // Starting from all ones extends a negative sign: the single octet FE gives FFFFFFFE, which is
    // -2.
    UINT v = (contents[0] & 0x80) ? 0xFFFFFFFFu : 0;
    for (size_t i = 0; i < length; ++i) v = (v << 8) | contents[i];
    *value = static_cast<LONG>(v);
    return true;
}

// Collects the arcs on the stack first, so *oid changes only on success. It then owns the calloc
// block, to be released with FbSnmpOidFree; an earlier block in *oid is not freed here.
bool BerDecodeOid(const BYTE* contents, size_t length, AsnObjectIdentifier* oid) {
    if (!contents || length == 0 || !oid) return false;
    UINT arcs[kMaxReplyArcs];
    UINT count = 0;
    // The first octet holds two arcs; a first octet above 127 is a multi-octet form we do not send.
    if (contents[0] & 0x80) return false;
    arcs[count++] = contents[0] / 40;
    arcs[count++] = contents[0] % 40;
    ULONGLONG arc = 0;
    bool open = false;
    for (size_t i = 1; i < length; ++i) {
        arc = (arc << 7) | (contents[i] & 0x7F);
        // Checked after every seven bits, so the 64-bit accumulator never gets near overflow.
        if (arc > 0xFFFFFFFFull) return false;
        open = (contents[i] & 0x80) != 0;
        if (!open) {
            if (count == kMaxReplyArcs) return false;
            arcs[count++] = static_cast<UINT>(arc);
            arc = 0;
        }
    }
    // The last octet still announced a continuation, so the final arc is cut off.
    if (open) return false;
    UINT* block = static_cast<UINT*>(std::calloc(count, sizeof(UINT)));
    if (!block) return false;
    std::memcpy(block, arcs, count * sizeof(UINT));
    oid->idLength = count;
    oid->ids = block;
    return true;
}

std::vector<BYTE> SnmpBuildRequest(const BYTE* community, size_t communityLength, LONG requestId, BYTE pduType,
                                   const SnmpVarBindList& list) {
    // Version 0 stands for SNMPv1. Since BerAppend copies, an inner element has to be complete
    // before it is added: bindings into the PDU, then the PDU into the message.
    BerBuffer message = BerEncode(ASN_SEQUENCE, 0, nullptr);
    BerAppendInteger(message, 0);
    // An empty community is still sent, as 04 00: agents refuse a message without one.
    BerAppend(message, BerEncode(ASN_OCTETSTRING, communityLength, communityLength ? community : nullptr));
    BerBuffer pdu = BerEncode(pduType, 0, nullptr);
    BerAppendInteger(pdu, requestId);
    // The error status and error index fields, which are zero in a request.
    BerAppendInteger(pdu, 0);
    BerAppendInteger(pdu, 0);
    BerBuffer binds = BerEncode(ASN_SEQUENCE, 0, nullptr);
    for (UINT i = 0; i < list.len && list.list; ++i) BerAppend(binds, BerEncodeVarBind(list.list[i]));
    BerAppend(pdu, binds);
    BerAppend(message, pdu);
    return std::move(message.bytes);
}

// Walks message, version, community, PDU and first binding in wire order. Ok means that the reply
// was well formed and matched; the agent may still have refused, so the caller has to look at the
// error status.
SnmpReply SnmpDecodeReply(const BYTE* data, size_t size, const BYTE* community, size_t communityLength,
                          LONG requestId, SnmpVarBind* firstBind, LONG* errorStatus, LONG* errorIndex,
                          DWORD* error) {
    *error = ERROR_BAD_FORMAT;
    const BYTE* pos = data;
    const BYTE* end = data + size;
    const BYTE* c = nullptr;
    size_t n = 0;
    LONG version = 0;
    if (!data || !take(&pos, end, ASN_SEQUENCE, &c, &n)) return SnmpReply::Failed;
    end = c + n;
    pos = c;
    if (!take_integer(&pos, end, &version)) return SnmpReply::Failed;
    if (!take(&pos, end, ASN_OCTETSTRING, &c, &n)) return SnmpReply::Failed;
    if (n != communityLength || (n && std::memcmp(c, community, n) != 0)) {
        *error = ERROR_ACCESS_DENIED;
        return SnmpReply::Failed;
    }
    if (!take(&pos, end, SNMP_PDU_RESPONSE, &c, &n)) return SnmpReply::Failed;
    pos = c;
    end = c + n;
    LONG id = 0;
    if (!take_integer(&pos, end, &id)) return SnmpReply::Failed;
    // Tested before the rest is parsed, so a reply to another request is skipped rather than
    // counted as malformed.
    if (id != requestId) return SnmpReply::OtherRequestId;
    LONG status = 0, index = 0;
    if (!take_integer(&pos, end, &status) || !take_integer(&pos, end, &index)) return SnmpReply::Failed;
    if (!take(&pos, end, ASN_SEQUENCE, &c, &n)) return SnmpReply::Failed;
    pos = c;
    end = c + n;
    // The first binding is the one read; further ones in the reply are ignored.
    if (!take(&pos, end, ASN_SEQUENCE, &c, &n)) return SnmpReply::Failed;
    pos = c;
    end = c + n;
    if (!take(&pos, end, ASN_OBJECTIDENTIFIER, &c, &n)) return SnmpReply::Failed;
    // The reply must name the object that was asked for.
    AsnObjectIdentifier name{};
    if (!BerDecodeOid(c, n, &name)) return SnmpReply::Failed;
    // The lengths are compared first, so memcmp stays within both arrays.
    const bool sameName = firstBind && name.idLength == firstBind->name.idLength &&
                          std::memcmp(name.ids, firstBind->name.ids, name.idLength * sizeof(UINT)) == 0;
    FbSnmpOidFree(&name);
    if (!sameName) return SnmpReply::Failed;
    BYTE tag = 0;
    // The tag is not known in advance, so the header is read directly instead of through take.
    if (!BerDecodeHeader(pos, static_cast<size_t>(end - pos), &tag, &n, &c)) return SnmpReply::Failed;
    AsnAny value{};
    value.asnType = tag;
    switch (tag) {
    case ASN_INTEGER:
    case ASN_COUNTER32:
    case ASN_GAUGE32:
    case ASN_TIMETICKS:
        if (!BerDecodeInteger(c, n, &value.asnValue.number)) return SnmpReply::Failed;
        break;
    case ASN_OCTETSTRING:
    case ASN_NULL:
    case ASN_SEQUENCE:
    case ASN_IPADDRESS:
    case ASN_OPAQUE: {
        // At least one byte is requested, so a null result means lack of memory and not an empty
        // value.
        BYTE* copy = static_cast<BYTE*>(std::calloc(n ? n : 1, 1));
        if (!copy) {
            *error = ERROR_NOT_ENOUGH_MEMORY;
            return SnmpReply::Failed;
        }
        if (n) std::memcpy(copy, c, n);
        // TRUE marks the copy as owned by the value, which makes FbSnmpValueFree release it.
        value.asnValue.string = {copy, static_cast<UINT>(n), TRUE};
        break;
    }
    case ASN_OBJECTIDENTIFIER:
        if (!BerDecodeOid(c, n, &value.asnValue.object)) return SnmpReply::Failed;
        break;
    default:
        return SnmpReply::Failed;
    }
    if (tag == ASN_NULL) {
        // NULL has no contents to keep; the record still says which type came.
        std::free(value.asnValue.string.stream);
        value.asnValue.string = {};
    }
    // Reached once nothing can fail any more, so the old value survives any failed reply.
    // firstBind is not null here, because sameName required it.
    FbSnmpValueFree(&firstBind->value);
    firstBind->value = value;
    if (errorStatus) *errorStatus = status;
    if (errorIndex) *errorIndex = index;
    *error = ERROR_SUCCESS;
    return SnmpReply::Ok;
}
