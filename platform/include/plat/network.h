// The socket start-up, clean-up and error calls the driver makes around BSD sockets, IPv4 only.
// Plain BSD calls (socket, send, recv, select, inet_addr, gethostbyname) are used as they are;
// connecting goes through WSAConnect so that the loopback port setting below applies.
#pragma once
#include "plat/types.h"
#include "plat/error.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>

typedef int SOCKET;
#define INVALID_SOCKET (-1)
#define SOCKET_ERROR (-1)
#ifndef FIONREAD
#define FIONREAD 0x541B
#endif

#define WSASYSNOTREADY 10091L
#define WSAVERNOTSUPPORTED 10092L
#define WSANOTINITIALISED 10093L
#define WSAHOST_NOT_FOUND 11001L

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
};
typedef WSADATA* LPWSADATA;

// Environment setting: a decimal port that a connection to UDP port 161 of a loopback address
// (127.0.0.0/8) goes to instead, so that the driver keeps its fixed port against a local agent.
#define PLAT_SNMP_PORT_ENV "PLAT_SNMP_LOOPBACK_PORT"

PLAT_EXPORT int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);  // 0 or an error code
PLAT_EXPORT int WSACleanup();
PLAT_EXPORT int WSAGetLastError();
PLAT_EXPORT void WSASetLastError(int iError);
PLAT_EXPORT int closesocket(SOCKET s);
PLAT_EXPORT int ioctlsocket(SOCKET s, long cmd, ULONG* argp);
// connect() with the loopback port setting applied; the four quality-of-service arguments must be null.
PLAT_EXPORT int WSAConnect(SOCKET s, const sockaddr* name, int namelen, void* lpCallerData,
                           void* lpCalleeData, void* lpSQOS, void* lpGQOS);
