// BER encoding of the client's requests and checked decoding of the agent's replies.
#pragma once
#include "ddproc/device/snmp_api.h"

#include <cstddef>
#include <vector>

// One encoded element: tag, length octets, contents.
struct BerBuffer {
    std::vector<BYTE> bytes;
};

BerBuffer BerEncode(BYTE tag, size_t contentLength, const BYTE* contents);
void BerAppend(BerBuffer& parent, const BerBuffer& child);
void BerAppendInteger(BerBuffer& parent, LONG value);
// Encodes a name and, for a NULL value, the NULL; a name the rules refuse adds no identifier.
BerBuffer BerEncodeVarBind(const SnmpVarBind& bind);

// Reads the header of the element at data, of which avail bytes were received. Fails on an
// indefinite or over-long length form and on contents that run past avail.
bool BerDecodeHeader(const BYTE* data, size_t avail, BYTE* tag, size_t* contentLength, const BYTE** contents);
// Up to four octets sign-extended, or five whose first is 0 read as 32 bits; else fails.
bool BerDecodeInteger(const BYTE* contents, size_t length, LONG* value);
// At most 32 arcs, each within 32 bits, the last one complete; the arcs go into a new block.
bool BerDecodeOid(const BYTE* contents, size_t length, AsnObjectIdentifier* oid);

// The whole GetRequest-style message of one request.
std::vector<BYTE> SnmpBuildRequest(const BYTE* community, size_t communityLength, LONG requestId, BYTE pduType,
                                   const SnmpVarBindList& list);

// Outcome of decoding one datagram against the request it should answer.
enum class SnmpReply { Ok, OtherRequestId, Failed };
// On Ok the first binding's value is replaced (the old one freed) and status and index stored;
// on Failed *error holds the last error to report and nothing of the caller's is changed.
SnmpReply SnmpDecodeReply(const BYTE* data, size_t size, const BYTE* community, size_t communityLength,
                          LONG requestId, SnmpVarBind* firstBind, LONG* errorStatus, LONG* errorIndex,
                          DWORD* error);
