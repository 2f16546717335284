// Socket start-up and errors over BSD sockets. Errors keep the C library's errno values, except
// the few start-up and lookup codes of their own.
#include "plat/network.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// Successful start-ups not yet matched by a clean-up, shared by all threads.
std::atomic<int> g_startups{0};
// Holds only the codes errno can't express. While it is nonzero it hides errno, so the socket
// calls below clear it on entry.
thread_local int t_wsaError = 0;

// Returns 0 for no override. The whole value must be a number from 1 to 65535, so "1161x" is
// refused because parsing stops before the end.
int loopback_port_override() {
    const char* v = std::getenv(PLAT_SNMP_PORT_ENV);
    if (!v || !*v) return 0;
    char* end = nullptr;
    long port = std::strtol(v, &end, 10);
    if (*end != '\0' || port <= 0 || port > 65535) return 0;
    return static_cast<int>(port);
}
}  // namespace

PLAT_EXPORT int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
    if (!lpWSAData) return WSAVERNOTSUPPORTED;
    std::memset(lpWSAData, 0, sizeof(*lpWSAData));
    // The low byte holds the major version and the high byte the minor one.
    const BYTE major = static_cast<BYTE>(wVersionRequested & 0xFF);
    if (major < 1) return WSAVERNOTSUPPORTED;
    // Granted: the version asked for, up to 2.2.
    lpWSAData->wVersion = major >= 2 ? MAKEWORD(2, 2) : wVersionRequested;
    lpWSAData->wHighVersion = MAKEWORD(2, 2);
    std::strcpy(lpWSAData->szDescription, "BSD sockets");
    std::strcpy(lpWSAData->szSystemStatus, "Running");
    // Counted only on success, so a refused start-up needs no clean-up.
    ++g_startups;
    return 0;
}

PLAT_EXPORT int WSACleanup() {
    int n = g_startups.load();
    // The decrement happens only if the count is still n; otherwise n is reloaded and tested
    // again. Threads racing here can't take it below zero. After success n keeps the old, positive
    // value, so the test below catches only a call with nothing to undo.
    while (n > 0 && !g_startups.compare_exchange_weak(n, n - 1)) {}
    if (n <= 0) {
        t_wsaError = WSANOTINITIALISED;
        return SOCKET_ERROR;
    }
    return 0;
}

PLAT_EXPORT int WSAGetLastError() { return t_wsaError ? t_wsaError : errno; }
PLAT_EXPORT void WSASetLastError(int iError) {
    t_wsaError = iError;
    // Clearing t_wsaError alone would let an old errno show through WSAGetLastError.
    if (iError == 0) errno = 0;
}

PLAT_EXPORT int closesocket(SOCKET s) {
    t_wsaError = 0;
    return close(s) == 0 ? 0 : SOCKET_ERROR;
}

// Supports only the query for the number of bytes waiting to be read.
PLAT_EXPORT int ioctlsocket(SOCKET s, long cmd, ULONG* argp) {
    t_wsaError = 0;
    if (!argp || cmd != FIONREAD) {
        errno = EINVAL;
        return SOCKET_ERROR;
    }
    // The system writes an int, so it goes to a local first and is widened for the caller.
    int pending = 0;
    if (ioctl(s, FIONREAD, &pending) != 0) return SOCKET_ERROR;
    *argp = static_cast<ULONG>(pending < 0 ? 0 : pending);
    return 0;
}

PLAT_EXPORT int WSAConnect(SOCKET s, const sockaddr* name, int namelen, void* lpCallerData,
                           void* lpCalleeData, void* lpSQOS, void* lpGQOS) {
    t_wsaError = 0;
    // Only a plain connect is possible here, so connect data or quality-of-service arguments are
    // refused, not ignored.
    if (!name || lpCallerData || lpCalleeData || lpSQOS || lpGQOS) {
        errno = EINVAL;
        return SOCKET_ERROR;
    }
    if (name->sa_family == AF_INET && namelen >= static_cast<int>(sizeof(sockaddr_in))) {
        // Working on a copy leaves the caller's address untouched when the port is replaced.
        sockaddr_in to;
        std::memcpy(&to, name, sizeof(to));
        const bool loopback = (ntohl(to.sin_addr.s_addr) >> 24) == 127;
        if (loopback && ntohs(to.sin_port) == 161) {
            // Only loopback traffic to port 161 is redirected, and only when the environment gives
            // a valid port.
            if (int port = loopback_port_override()) to.sin_port = htons(static_cast<uint16_t>(port));
        }
        return connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) == 0 ? 0 : SOCKET_ERROR;
    }
    // Other families, and addresses too short for sockaddr_in, go to the system as given, which
    // decides whether to accept them.
    return connect(s, name, static_cast<socklen_t>(namelen)) == 0 ? 0 : SOCKET_ERROR;
}
