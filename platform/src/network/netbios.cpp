// NetBIOS over the machine's network interfaces, or over the table a test sets.
#include "plat/netbios.h"
#include "plat/error.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One adapter as Netbios reports it. The two failure flags can be set only through a test table;
// adapters read from the machine leave them false.
struct Adapter {
    UCHAR lana;
    UCHAR address[6];
    bool resetFails;
    bool statusFails;
};

// Guards g_haveTable and g_table, which must change together.
std::mutex g_lock;
bool g_haveTable = false;
std::vector<Adapter> g_table;

// Builds the list afresh on each call, so the numbers follow the current order of interfaces and
// may shift when one appears or goes. If the system can't list them, the result is empty.
std::vector<Adapter> machine_adapters() {
    std::vector<Adapter> out;
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    std::vector<std::string> seen;
    // Numbers run from 0 to MAX_LANA inclusive, hence the <=.
    for (struct ifaddrs* a = list; a && out.size() <= MAX_LANA; a = a->ifa_next) {
        // An entry may have no address at all, so null is tested first. Of the rest only the
        // link-layer entries carry a hardware address.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || (a->ifa_flags & IFF_LOOPBACK)) continue;
        const auto* ll = reinterpret_cast<const struct sockaddr_ll*>(a->ifa_addr);
        if (ll->sll_halen != 6) continue;
        Adapter ad{};
        ad.lana = UCHAR(out.size());
        std::memcpy(ad.address, ll->sll_addr, 6);
        out.push_back(ad);
    }
    freeifaddrs(list);
    return out;
}

// Returns a copy made under the lock, so Netbios can walk it without holding the lock while a test
// replaces the table.
std::vector<Adapter> adapters() {
    std::lock_guard<std::mutex> g(g_lock);
    return g_haveTable ? g_table : machine_adapters();
}

// Both result fields of the block get the same code as the return value, so every command ends
// through here once the block is known to exist.
UCHAR done(PNCB p, UCHAR rc) {
    p->ncb_retcode = rc;
    p->ncb_cmd_cplt = rc;
    return rc;
}

}  // namespace

PLAT_EXPORT UCHAR Netbios(PNCB p) {
    if (!p) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NRC_ILLCMD;
    }
    const std::vector<Adapter> list = adapters();
    switch (p->ncb_command) {
    case NCBENUM: {
        // The whole LANA_ENUM must fit; unlike the status command, this one never gives a partial
        // answer.
        if (!p->ncb_buffer || p->ncb_length < sizeof(LANA_ENUM)) return done(p, NRC_BUFLEN);
        LANA_ENUM e{};
        // e.length is both the running count and the next free index.
        for (const Adapter& a : list) e.lana[e.length++] = a.lana;
        std::memcpy(p->ncb_buffer, &e, sizeof e);
        return done(p, NRC_GOODRET);
    }
    case NCBRESET:
        // Nothing is reset; the command only tells whether the adapter number exists and whether
        // its table entry says to fail. An unknown number gives NRC_BRIDGE.
        for (const Adapter& a : list)
            if (a.lana == p->ncb_lana_num) return done(p, a.resetFails ? NRC_ILLCMD : NRC_GOODRET);
        return done(p, NRC_BRIDGE);
    case NCBASTAT:
        for (const Adapter& a : list) {
            if (a.lana != p->ncb_lana_num) continue;
            if (a.statusFails) return done(p, NRC_ILLCMD);
            // Six bytes is the least accepted, enough for the hardware address that begins the
            // status structure.
            if (!p->ncb_buffer || p->ncb_length < 6) return done(p, NRC_BUFLEN);
            ADAPTER_STATUS s{};
            std::memcpy(s.adapter_address, a.address, 6);
            s.adapter_type = 0xFE;   // Ethernet
            s.max_dgram_size = 1472;
            // A buffer shorter than the structure gets just its leading part.
            std::memcpy(p->ncb_buffer, &s, p->ncb_length < sizeof s ? p->ncb_length : sizeof s);
            return done(p, NRC_GOODRET);
        }
        return done(p, NRC_BRIDGE);
    default:
        return done(p, NRC_ILLCMD);
    }
}

// A null table goes back to the machine's interfaces, while a non-null one with a count of 0 means
// a machine with no adapters. The entries are copied, so the caller's array needn't outlive the
// call.
PLAT_EXPORT void PlatSetNetbiosAdapters(const PLAT_NETBIOS_ADAPTER* table, DWORD count) {
    std::lock_guard<std::mutex> g(g_lock);
    g_haveTable = table != nullptr;
    g_table.clear();
    for (DWORD i = 0; table && i < count && i <= MAX_LANA; ++i)
        g_table.push_back({table[i].lana, {table[i].address[0], table[i].address[1], table[i].address[2],
                                           table[i].address[3], table[i].address[4], table[i].address[5]},
                           table[i].bResetFails != 0, table[i].bStatusFails != 0});
}
