// The SNMP operation table and the driver's own SNMPv1 client over UDP.
#include "ddproc/device/snmp_api.h"
#include "ddproc/device/snmp_ber.h"
#include "plat/modules.h"
#include "plat/network.h"
#include "plat/sysinfo.h"

#include <poll.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Fills one table of function pointers, either from two system DLLs or, when one of them cannot be
// loaded, from the UDP client below. Callers bind first, then use the table to parse an object
// identifier, open a session, send requests and close it, and unbind last. The own client builds a
// datagram with SnmpBuildRequest, waits with poll, and lets SnmpDecodeReply store the result in
// the list's first binding. Table and module handles are process-wide and take no lock here; Open
// and Request report failures through the last error.
SnmpApiTable g_api{};
// Both modules stay loaded while the table holds pointers into them.
HMODULE g_mgmtApi = nullptr;
HMODULE g_snmpApi = nullptr;

// A longer datagram is cut off by recv and then fails the length check in BerDecodeHeader.
constexpr size_t kReceiveBuffer = 4096;
// Counted over a whole request, not per send.
constexpr int kMaxOtherIds = 5;
constexpr size_t kMaxTextArcs = 128;
// Fifteen decimal digits fit easily in 64 bits, so the sum in FbSnmpStrToOid cannot overflow.
// Leading zeros count too.
constexpr size_t kMaxArcDigits = 15;

// What the opaque session handle points to. It owns the socket and one WSAStartup call, both given
// back by FbSnmpClose. Requests share its buffer and id counter, so two of them must not run on
// one session at once.
struct SnmpSession {
    SOCKET socket = INVALID_SOCKET;
    sockaddr_in agent{};
    // The client's own copy: the caller's text need not outlive Open.
    std::string community;
    INT timeoutMs = 0;
    INT retries = 0;
    LONG requestId = 0;
    BYTE buffer[kReceiveBuffer];
};

HMODULE load_system_library(const char16_t* name) {
    WCHAR path[MAX_PATH];
    // A full path keeps the loader from searching other directories. GetSystemDirectoryW returns
    // the needed size when the buffer is too small, so a result of MAX_PATH or more is not a path.
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    std::u16string full = n && n < MAX_PATH ? std::u16string(path, n) : std::u16string();
    full += u"\\";
    full += name;
    return LoadLibraryW(full.c_str());
}

// The cast takes its type from the slot. A missing export leaves the slot NULL, which IsSnmpBound
// then sees.
template <class F>
bool lookup(HMODULE module, const char* name, F& slot) {
    slot = reinterpret_cast<F>(GetProcAddress(module, name));
    return slot != nullptr;
}

// Sets the same nine entries that IsSnmpBound tests; bound is left to the caller.
void set_own_client() {
    g_api.MemAlloc = FbSnmpMemAlloc;
    g_api.MemFree = FbSnmpMemFree;
    g_api.StrToOid = FbSnmpStrToOid;
    g_api.OidFree = FbSnmpOidFree;
    g_api.VarBindFree = FbSnmpVarBindFree;
    g_api.VarBindListFree = FbSnmpVarBindListFree;
    g_api.Open = FbSnmpOpen;
    g_api.Close = FbSnmpClose;
    g_api.Request = FbSnmpRequest;
}

void free_system_libraries() {
    if (g_mgmtApi) FreeLibrary(g_mgmtApi);
    if (g_snmpApi) FreeLibrary(g_snmpApi);
    // Cleared so that a second call frees nothing twice.
    g_mgmtApi = g_snmpApi = nullptr;
}

// Milliseconds left until the deadline, at least 0.
int remaining_ms(std::chrono::steady_clock::time_point deadline) {
    // The result must not go negative, because poll takes a negative timeout as waiting forever; 0
    // makes it return at once.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

SnmpApiTable& SnmpApi() { return g_api; }

// Returns 1 when the table is usable and 0 when both libraries loaded but lack an export. A
// repeated call after success changes nothing.
int BindSnmpApi() {
    if (g_api.bound) return 1;
    g_mgmtApi = load_system_library(u"MGMTAPI.DLL");
    g_snmpApi = g_mgmtApi ? load_system_library(u"SNMPAPI.DLL") : nullptr;
    if (g_mgmtApi && g_snmpApi) {
        // Memory helpers come from one library and session calls from the other; the chain stops
        // at the first name not found.
        bool ok = lookup(g_snmpApi, "SnmpUtilMemAlloc", g_api.MemAlloc) &&
                  lookup(g_snmpApi, "SnmpUtilMemFree", g_api.MemFree) &&
                  lookup(g_snmpApi, "SnmpUtilOidFree", g_api.OidFree) &&
                  lookup(g_snmpApi, "SnmpUtilVarBindFree", g_api.VarBindFree) &&
                  lookup(g_snmpApi, "SnmpUtilVarBindListFree", g_api.VarBindListFree) &&
                  lookup(g_mgmtApi, "SnmpMgrOpen", g_api.Open) && lookup(g_mgmtApi, "SnmpMgrClose", g_api.Close) &&
                  lookup(g_mgmtApi, "SnmpMgrRequest", g_api.Request) &&
                  lookup(g_mgmtApi, "SnmpMgrStrToOid", g_api.StrToOid);
        if (ok) {
            g_api.bound = TRUE;
            return 1;
        }
        // The own client is not used in this case. The slot that failed is NULL and bound stays
        // FALSE, so IsSnmpBound answers FALSE.
        free_system_libraries();
        return 0;
    }
    // The first library may have loaded without the second, so it is released before the own
    // client takes over.
    free_system_libraries();
    set_own_client();
    g_api.bound = TRUE;
    return 1;
}

// Pointers into the libraries are dead once these are freed, so the table is emptied with them.
// Sessions must be closed before this, while the Close entry still exists. Clearing bound lets
// BindSnmpApi run again.
void UnbindSnmpApi() {
    free_system_libraries();
    g_api = SnmpApiTable{};
}

BOOL IsSnmpBound() {
    return g_api.MemAlloc && g_api.MemFree && g_api.StrToOid && g_api.OidFree && g_api.VarBindFree &&
           g_api.VarBindListFree && g_api.Open && g_api.Close && g_api.Request;
}

// Zeroed memory; size 0 still gives a block, so NULL means that memory ran out.
void* FbSnmpMemAlloc(UINT size) { return std::calloc(size ? size : 1, 1); }
void FbSnmpMemFree(void* block) {
    if (block) std::free(block);
}

// Reads dotted decimal text, with or without a leading dot: ".1.3.6" gives the arcs 1, 3 and 6.
// Parsing goes to a stack array, so *oid is written only on success. The caller then owns the
// block and releases it with FbSnmpOidFree.
BOOL FbSnmpStrToOid(const char* text, AsnObjectIdentifier* oid) {
    if (!text || !oid) return FALSE;
    if (*text == '.') ++text;
    UINT arcs[kMaxTextArcs];
    size_t count = 0;
    const char* p = text;
    for (;;) {
        size_t digits = 0;
        ULONGLONG arc = 0;
        while (*p >= '0' && *p <= '9') {
            if (++digits > kMaxArcDigits) return FALSE;
            arc = arc * 10 + static_cast<ULONGLONG>(*p - '0');
            ++p;
        }
        if (*p != '.' && *p != '\0') return FALSE;
        if (count == kMaxTextArcs) return FALSE;
        // An arc keeps the low 32 bits of its number, as the C library's conversion gives.
        arcs[count++] = static_cast<UINT>(arc);
        if (*p == '\0') break;
        ++p;
    }
    // The same ranges that BerEncodeVarBind needs to pack the first two arcs into one octet.
    if (count < 1 || arcs[0] >= 3 || (count >= 2 && arcs[1] >= 40)) return FALSE;
    UINT* block = static_cast<UINT*>(std::calloc(count, sizeof(UINT)));
    if (!block) return FALSE;
    std::memcpy(block, arcs, count * sizeof(UINT));
    oid->ids = block;
    oid->idLength = static_cast<UINT>(count);
    return TRUE;
}

// Frees the arcs, not the structure itself, and clears it so that a repeated call does no harm.
void FbSnmpOidFree(AsnObjectIdentifier* oid) {
    if (!oid) return;
    std::free(oid->ids);
    oid->ids = nullptr;
    oid->idLength = 0;
}

void FbSnmpValueFree(AsnAny* value) {
    if (!value) return;
    switch (value->asnType) {
    case ASN_OCTETSTRING:
    case ASN_SEQUENCE:
    case ASN_IPADDRESS:
    case ASN_OPAQUE:
        // A value without the dynamic flag points to memory that belongs to someone else; it is
        // dropped, not freed.
        if (value->asnValue.string.dynamic) std::free(value->asnValue.string.stream);
        value->asnValue.string = {};
        break;
    case ASN_OBJECTIDENTIFIER:
        FbSnmpOidFree(&value->asnValue.object);
        break;
    default:
        break;
    }
    // As a NULL, the value owns nothing on a second call, and BerEncodeVarBind can send the
    // binding again as a query.
    value->asnType = ASN_NULL;
}

void FbSnmpVarBindFree(SnmpVarBind* bind) {
    if (!bind) return;
    FbSnmpOidFree(&bind->name);
    FbSnmpValueFree(&bind->value);
}

// Frees the bindings before the array that holds them. The array must come from FbSnmpMemAlloc or
// another calloc-family call, since std::free releases it.
void FbSnmpVarBindListFree(SnmpVarBindList* list) {
    if (!list) return;
    for (UINT i = 0; i < list->len && list->list; ++i) FbSnmpVarBindFree(&list->list[i]);
    std::free(list->list);
    list->list = nullptr;
    list->len = 0;
}

SnmpSessionHandle FbSnmpOpen(const char* agent, const char* community, INT timeoutMs, INT retries) {
    auto* s = new (std::nothrow) SnmpSession;
    if (!s) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
    WSADATA data;
    if (int rc = WSAStartup(MAKEWORD(1, 1), &data)) {
        SetLastError(static_cast<DWORD>(rc));
        delete s;
        return nullptr;
    }
    if (data.wVersion != MAKEWORD(1, 1)) {
        WSACleanup();
        SetLastError(ERROR_READ_FAULT);
        delete s;
        return nullptr;
    }
    // Shared exit once WSAStartup has succeeded. The error is passed in before the cleanup and set
    // after it, so closing the socket cannot replace it.
    auto fail = [&](int err) -> SnmpSessionHandle {
        if (s->socket != INVALID_SOCKET) closesocket(s->socket);
        WSACleanup();
        SetLastError(static_cast<DWORD>(err));
        delete s;
        return nullptr;
    };
    if (!agent) return fail(WSAHOST_NOT_FOUND);
    s->socket = socket(AF_INET, SOCK_DGRAM, 0);
    if (s->socket == INVALID_SOCKET) return fail(WSAGetLastError());
    s->agent.sin_family = AF_INET;
    // Port 161 is the standard port of SNMP agents.
    s->agent.sin_port = htons(161);
    // Dotted addresses are taken directly; other text goes to name lookup. Both give the address
    // in network byte order, so no conversion follows.
    in_addr_t addr = inet_addr(agent);
    if (addr == INADDR_NONE) {
        hostent* h = gethostbyname(agent);
        if (!h || h->h_addrtype != AF_INET || !h->h_addr_list || !h->h_addr_list[0]) return fail(WSAHOST_NOT_FOUND);
        std::memcpy(&addr, h->h_addr_list[0], sizeof(addr));
    }
    s->agent.sin_addr.s_addr = addr;
    // Connecting a UDP socket sends nothing. It fixes the peer, so send and recv need no address,
    // datagrams from other senders are dropped, and a refused port is reported back as an error.
    if (WSAConnect(s->socket, reinterpret_cast<sockaddr*>(&s->agent), sizeof(s->agent), nullptr, nullptr, nullptr,
                   nullptr) == SOCKET_ERROR) {
        return fail(WSAGetLastError());
    }
    if (community) s->community = community;
    // Negative settings count as 0: no waiting beyond what has already arrived, and a single send.
    s->timeoutMs = timeoutMs > 0 ? timeoutMs : 0;
    s->retries = retries > 0 ? retries : 0;
    // Incremented before use, so the first request carries 257.
    s->requestId = 256;
    return s;
}

BOOL FbSnmpClose(SnmpSessionHandle session) {
    if (!session) return TRUE;
    auto* s = static_cast<SnmpSession*>(session);
    if (s->socket != INVALID_SOCKET) closesocket(s->socket);
    WSACleanup();
    delete s;
    return TRUE;
}

// TRUE means that a matching reply was decoded; the agent's own verdict is in *errorStatus. The
// reply's value replaces that of list[0], and later bindings keep theirs.
BOOL FbSnmpRequest(SnmpSessionHandle session, BYTE pduType, SnmpVarBindList* list, LONG* errorStatus,
                   LONG* errorIndex) {
    auto* s = static_cast<SnmpSession*>(session);
    if (!s || !list || !list->list || list->len == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // All sends of one request share this id, so a late answer to an earlier send still counts.
    const LONG id = ++s->requestId;
    const auto* community = reinterpret_cast<const BYTE*>(s->community.data());
    const std::vector<BYTE> message = SnmpBuildRequest(community, s->community.size(), id, pduType, *list);
    int otherIds = 0;
    // With retries at 2 the message goes out up to three times.
    for (INT attempt = 0; attempt <= s->retries; ++attempt) {
        if (send(s->socket, message.data(), message.size(), 0) < 0) {
            SetLastError(static_cast<DWORD>(WSAGetLastError()));
            return FALSE;
        }
        // Every receive after this send shares one deadline, so stray replies cannot stretch it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(s->timeoutMs);
        for (;;) {
            pollfd pfd{s->socket, POLLIN, 0};
            int ready = poll(&pfd, 1, remaining_ms(deadline));
            // After an interrupting signal the wait resumes with the time that is left, not with a
            // full timeout.
            if (ready < 0 && errno == EINTR) continue;
            // Time is up or poll failed; either way this attempt ends and the next send follows,
            // if one remains.
            if (ready <= 0) break;
            ssize_t got = recv(s->socket, s->buffer, sizeof(s->buffer), 0);
            if (got < 0) {
                // An agent that is not listening shows as a refused port on a connected socket;
                // that is silence, like a lost datagram.
                if (errno == ECONNREFUSED) continue;
                SetLastError(0xFFFFFFFFu);
                return FALSE;
            }
            DWORD error = 0;
            switch (SnmpDecodeReply(s->buffer, static_cast<size_t>(got), community, s->community.size(), id,
                                    &list->list[0], errorStatus, errorIndex, &error)) {
            case SnmpReply::Ok:
                return TRUE;
            // A malformed or mismatched reply ends the request at once, without using the
            // remaining retries.
            case SnmpReply::Failed:
                SetLastError(error);
                return FALSE;
            case SnmpReply::OtherRequestId:
                // The fifth reply with a foreign id gives up, even when these came after different
                // sends.
                if (++otherIds >= kMaxOtherIds) {
                    SetLastError(ERROR_PATH_NOT_FOUND);
                    return FALSE;
                }
                // Leaves the switch, not the receive loop, so waiting goes on until the same
                // deadline.
                break;
            }
        }
    }
    SetLastError(SNMP_ERROR_NO_ANSWER);
    return FALSE;
}
