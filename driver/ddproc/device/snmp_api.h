// The table of SNMP operations every printer query goes through, bound once per process to the
// system's SNMP manager libraries or, when they are absent, to the driver's own SNMPv1 client.
#pragma once
#include "plat/win.h"

#pragma pack(push, 4)
struct AsnObjectIdentifier {
    UINT idLength;
    UINT* ids;
};
struct AsnOctetString {
    BYTE* stream;
    UINT length;
    BOOL dynamic;
};
struct AsnAny {
    BYTE asnType;
    union {
        LONG number;
        UINT unsigned32;
        AsnOctetString string;
        AsnObjectIdentifier object;
    } asnValue;
};
struct SnmpVarBind {
    AsnObjectIdentifier name;
    AsnAny value;
};
struct SnmpVarBindList {
    SnmpVarBind* list;
    UINT len;
};
#pragma pack(pop)

// Value types and PDU tags as they appear on the wire.
enum : BYTE {
    ASN_INTEGER = 0x02,
    ASN_BITS = 0x03,
    ASN_OCTETSTRING = 0x04,
    ASN_NULL = 0x05,
    ASN_OBJECTIDENTIFIER = 0x06,
    ASN_SEQUENCE = 0x30,
    ASN_IPADDRESS = 0x40,
    ASN_COUNTER32 = 0x41,
    ASN_GAUGE32 = 0x42,
    ASN_TIMETICKS = 0x43,
    ASN_OPAQUE = 0x44,
    ASN_COUNTER64 = 0x46,
    ASN_UNSIGNED32 = 0x47,
    SNMP_PDU_GET = 0xA0,
    SNMP_PDU_RESPONSE = 0xA2,
};

// Last error when no reply came after every send.
#define SNMP_ERROR_NO_ANSWER 4102L

typedef void* SnmpSessionHandle;

struct SnmpApiTable {
    void* (*MemAlloc)(UINT size);
    void (*MemFree)(void* block);
    BOOL (*StrToOid)(const char* text, AsnObjectIdentifier* oid);
    void (*OidFree)(AsnObjectIdentifier* oid);
    void (*VarBindFree)(SnmpVarBind* bind);
    void (*VarBindListFree)(SnmpVarBindList* list);
    SnmpSessionHandle (*Open)(const char* agent, const char* community, INT timeoutMs, INT retries);
    BOOL (*Close)(SnmpSessionHandle session);
    BOOL (*Request)(SnmpSessionHandle session, BYTE pduType, SnmpVarBindList* list, LONG* errorStatus,
                    LONG* errorIndex);
    BOOL bound;
};

// The process's table; written only at attach and detach.
SnmpApiTable& SnmpApi();
int BindSnmpApi();
void UnbindSnmpApi();
BOOL IsSnmpBound();

// The driver's own client, with the contracts of the table's entries.
void* FbSnmpMemAlloc(UINT size);
void FbSnmpMemFree(void* block);
BOOL FbSnmpStrToOid(const char* text, AsnObjectIdentifier* oid);
void FbSnmpOidFree(AsnObjectIdentifier* oid);
void FbSnmpVarBindFree(SnmpVarBind* bind);
// Frees what a value owns and leaves it NULL.
void FbSnmpValueFree(AsnAny* value);
void FbSnmpVarBindListFree(SnmpVarBindList* list);
SnmpSessionHandle FbSnmpOpen(const char* agent, const char* community, INT timeoutMs, INT retries);
BOOL FbSnmpClose(SnmpSessionHandle session);
BOOL FbSnmpRequest(SnmpSessionHandle session, BYTE pduType, SnmpVarBindList* list, LONG* errorStatus,
                   LONG* errorIndex);
