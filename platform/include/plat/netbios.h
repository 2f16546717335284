// NetBIOS as the job identifier asks it: the adapters (NCBENUM), a reset of one (NCBRESET) and its status
// (NCBASTAT), whose first six bytes are the adapter's hardware address. The adapters are the machine's
// network interfaces with a hardware address, loopback left out, numbered from 0 in the order the system
// lists them; a test may put a table of its own in their place.
#pragma once
#include "plat/types.h"

#define NCBNAMSZ 16
#define MAX_LANA 254

#define NCBRESET 0x32
#define NCBASTAT 0x33
#define NCBENUM 0x37

#define NRC_GOODRET 0x00
#define NRC_BUFLEN 0x01
#define NRC_ILLCMD 0x03
#define NRC_BRIDGE 0x23   // no adapter of that number

typedef struct _NCB {
    UCHAR ncb_command;
    UCHAR ncb_retcode;
    UCHAR ncb_lsn;
    UCHAR ncb_num;
    UCHAR* ncb_buffer;
    WORD ncb_length;
    UCHAR ncb_callname[NCBNAMSZ];
    UCHAR ncb_name[NCBNAMSZ];
    UCHAR ncb_rto;
    UCHAR ncb_sto;
    void (*ncb_post)(struct _NCB*);
    UCHAR ncb_lana_num;
    UCHAR ncb_cmd_cplt;
    UCHAR ncb_reserve[18];
    HANDLE ncb_event;
} NCB, *PNCB;

typedef struct _LANA_ENUM {
    UCHAR length;
    UCHAR lana[MAX_LANA + 1];
} LANA_ENUM;

// The start of an adapter's status; NCBASTAT fills as much of it as the buffer holds.
typedef struct _ADAPTER_STATUS {
    UCHAR adapter_address[6];
    UCHAR rev_major;
    UCHAR reserved0;
    UCHAR adapter_type;
    UCHAR rev_minor;
    WORD duration;
    WORD frmr_recv;
    WORD frmr_xmit;
    WORD iframe_recv_err;
    WORD xmit_aborts;
    DWORD xmit_success;
    DWORD recv_success;
    WORD iframe_xmit_err;
    WORD recv_buff_unavail;
    WORD t1_timeouts;
    WORD ti_timeouts;
    DWORD reserved1;
    WORD free_ncbs;
    WORD max_cfg_ncbs;
    WORD max_ncbs;
    WORD xmit_buf_unavail;
    WORD max_dgram_size;
    WORD pending_sess;
    WORD max_cfg_sess;
    WORD max_sess;
    WORD max_sess_pkt_size;
    WORD name_count;
} ADAPTER_STATUS;

// The command's return code, also left in ncb_retcode.
PLAT_EXPORT UCHAR Netbios(PNCB pncb);

// One adapter of a test's table: its number, its address, and whether its reset fails.
typedef struct _PLAT_NETBIOS_ADAPTER {
    UCHAR lana;
    UCHAR address[6];
    BOOL bResetFails;
    BOOL bStatusFails;
} PLAT_NETBIOS_ADAPTER;

// Replaces the machine's interfaces by the table (copied; count 0 is a machine without adapters); a null
// table puts the machine's interfaces back.
PLAT_EXPORT void PlatSetNetbiosAdapters(const PLAT_NETBIOS_ADAPTER* table, DWORD count);
