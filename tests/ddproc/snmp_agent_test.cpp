// The client and the printer queries against a real SNMP agent on a loopback port, cross-checked
// with the agent's own command-line client, and against a responder that sends the replies a
// well-behaved agent never sends.
#include "ddproc/device/mib_queries.h"
#include "ddproc/device/snmp_api.h"
#include "ddproc/snmp_replies.h"
#include "plat/network.h"
#include "plat/sysinfo.h"
#include "support/snmpd_agent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace snmp_replies;

// The drvhost test searches the tool's output for this text and expects not to find it, so it must
// not be a word that the tool prints for another reason.
constexpr char kTestCommunity[] = "t3st-ro";
// Served as 3000000000, which is above the largest signed 32-bit integer, so the value shows how
// an unsigned reading passes through the signed result field.
constexpr char kGaugeOid[] = ".1.3.6.1.4.1.40729.9.1.0";
// k is the column (2 type, 3 name, 4 description) and i the row counted from 1. The # operator
// pastes the arguments as written, so they must be literal numbers: OVERLAY(3, 1) ends in
// ".1.1.3.1.1".
#define OVERLAY(k, i) ".1.3.6.1.4.1.40729.1.1.1.1.6.12.1.1." #k ".1." #i
// The columns are ordered differently from the overlay table: 2 location, 3 description, 4 name, 5
// type, 6 colour space.
#define PROFILE(k, i) ".1.3.6.1.4.1.40729.1.1.1.1.6.13.1.1." #k ".1." #i

// A UDP socket bound to a free loopback port.
int loopback_udp(int* port) {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, which makes the kernel pick a free one.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    // Reads the address back, since the chosen port is known only after the bind. The caller owns
    // the returned descriptor and has to close it.
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return s;
}

// One snmpd for the suite, unprivileged, on a free loopback port that port 161 is sent to.
class SnmpAgent : public ::testing::Test {
protected:
    // Runs once before the first test. Without an installed agent it returns with agent_ still
    // null, and SetUp then skips the tests one by one.
    static void SetUpTestSuite() {
        if (!testsupport::SnmpdAgent::Installed()) return;
        agent_ = new testsupport::SnmpdAgent;
        // Values that stay fixed for the whole suite. Supply row 1 holds 50 of 200, the 25 percent
        // that Consumables expects; row 2 has a negative capacity, from which no percentage can be
        // made; row 3 holds 250 of 200, more than full. Row 8 has only its capacity here.
        const std::string conf =
            "sysobjectid .1.3.6.1.4.1.40729.1.1.1.1.1.11.1.1\n"
            // Options: no removable storage, trays 2 and 3, output tray 1.
            "override .1.3.6.1.2.1.25.2.3.1.2.2 object_id .1.3.6.1.2.1.25.2.1.2\n"
            "override .1.3.6.1.2.1.25.2.3.1.2.3 object_id .1.3.6.1.2.1.25.2.1.3\n"
            "override .1.3.6.1.2.1.25.2.3.1.2.4 object_id .1.3.6.1.2.1.25.2.1.3\n"
            "override .1.3.6.1.2.1.25.2.3.1.2.5 object_id .1.3.6.1.2.1.25.2.1.3\n"
            "override .1.3.6.1.2.1.43.8.2.1.2.1.2 integer 4\n"
            "override .1.3.6.1.2.1.43.8.2.1.2.1.3 integer 4\n"
            "override .1.3.6.1.4.1.40729.1.1.1.5.6.3.1.5.1 integer 11\n"
            // Consumables: capacity and level per row.
            "override .1.3.6.1.2.1.43.11.1.1.8.1.1 integer 200\n"
            "override .1.3.6.1.2.1.43.11.1.1.9.1.1 integer 50\n"
            "override .1.3.6.1.2.1.43.11.1.1.8.1.2 integer -2\n"
            "override .1.3.6.1.2.1.43.11.1.1.9.1.2 integer 30\n"
            "override .1.3.6.1.2.1.43.11.1.1.8.1.3 integer 200\n"
            "override .1.3.6.1.2.1.43.11.1.1.9.1.3 integer 250\n"
            "override .1.3.6.1.2.1.43.11.1.1.8.1.8 integer 1\n"
            "override " + std::string(kGaugeOid) + " uinteger 3000000000\n";
        // The memory size and the supply level come from the pass script too, so tests can change them.
        ASSERT_TRUE(agent_->Start(kTestCommunity, conf,
                                  {".1.3.6.1.2.1.43.11.1.1.9.1.8", ".1.3.6.1.2.1.25.2.3.1.5.1", ".1.3.6.1.4.1.40729.1.1.1.1.6"}));
        // Memory size (changed by a test). Overlays: 1 and 3 of type 1, 2 of type 2. Profiles: 1 of type 3, 2 a device link, 3 of
        // type 1, 4 at an unknown location.
        const char* values[][2] = {
            {".1.3.6.1.2.1.25.2.3.1.5.1", "integer\n640"},
            {OVERLAY(3, 1), "string\nForm1"}, {OVERLAY(2, 1), "integer\n1"}, {OVERLAY(4, 1), "string\nFirst"},
            {OVERLAY(3, 2), "string\nForm2"}, {OVERLAY(2, 2), "integer\n2"}, {OVERLAY(4, 2), "string\nSecond"},
            {OVERLAY(3, 3), "string\nForm3"}, {OVERLAY(2, 3), "integer\n1"}, {OVERLAY(4, 3), "string\nThird"},
            {PROFILE(4, 1), "string\nP1"},    {PROFILE(5, 1), "integer\n3"}, {PROFILE(3, 1), "string\nProfile one"},
            {PROFILE(2, 1), "integer\n4"},    {PROFILE(6, 1), "integer\n6"}, {PROFILE(4, 2), "string\nP2"},
            {PROFILE(5, 2), "integer\n4"},    {PROFILE(3, 2), "string\nLink"}, {PROFILE(2, 2), "integer\n1"},
            {PROFILE(6, 2), "integer\n10"},   {PROFILE(4, 3), "string\nP3"}, {PROFILE(5, 3), "integer\n1"},
            {PROFILE(3, 3), "string\nProfile three"}, {PROFILE(2, 3), "integer\n3"}, {PROFILE(6, 3), "integer\n10"},
            {PROFILE(4, 4), "string\nP4"},    {PROFILE(5, 4), "integer\n3"}, {PROFILE(3, 4), "string\nNowhere"},
            {PROFILE(2, 4), "integer\n9"},    {PROFILE(6, 4), "integer\n6"},
        };
        // The oids set here lie under the subtrees handed to Start: both tables, 6.12 and 6.13,
        // fall under the one ending in .1.6. The supply level of row 8 gets no value here;
        // Consumables sets it before reading that row.
        for (auto& v : values) set_value(v[0], v[1]);
        // Kept for the drvhost test, which passes the port on a command line to another process.
        port_ = agent_->port();
        BindSnmpApi();
    }

    static void TearDownTestSuite() {
        UnbindSnmpApi();
        delete agent_;
        // When the suite is repeated in one process and its setup returns early, a pointer left
        // here would make SetUp call into the deleted agent.
        agent_ = nullptr;
        port_ = 0;
    }

    // A skip in SetUp keeps the test body from running. Testing running() as well covers an agent
    // object whose start did not succeed.
    void SetUp() override {
        if (!agent_ || !agent_->running()) GTEST_SKIP() << "snmpd and snmpget are not installed";
    }

    // The value is the type word, a newline and the text, as in "integer\n640". The agent is
    // shared by the suite, so a test that changes a value other tests read has to put it back
    // before it ends.
    static void set_value(const std::string& oid, const std::string& typeAndValue) { agent_->SetValue(oid, typeAndValue); }
    static void remove_value(const std::string& oid) { agent_->RemoveValue(oid); }

    // Reads the object with the command-line tool, a second opinion that does not go through the
    // client under test. The result is the tool's printed text, so callers search it for a part.
    static std::string snmpget(const std::string& oid) { return agent_->Get(oid); }

    static inline testsupport::SnmpdAgent* agent_ = nullptr;
    static inline int port_ = 0;
};

TEST_F(SnmpAgent, ClientReadsWhatSnmpgetReads) {
    // A session of its own for the low-level calls; the MIB_ tests below pass the host and
    // community to each query instead.
    SnmpSessionHandle s = FbSnmpOpen("127.0.0.1", kTestCommunity, 1000, 1);
    ASSERT_NE(s, nullptr);
    struct Case {
        const char* oid;
        BYTE type;
        // The result field is signed, so the gauge is compared by its bit pattern: 3000000000 in
        // 32 bits reads as -1294967296. The cast in the table makes the same conversion.
        LONG value;
        const char* snmpget;
    } cases[] = {
        {kGaugeOid, ASN_GAUGE32, static_cast<LONG>(3000000000u), "Gauge32: 3000000000"},
        {".1.3.6.1.2.1.25.2.3.1.5.1", ASN_INTEGER, 640, "INTEGER: 640"},
        {".1.3.6.1.2.1.43.11.1.1.8.1.2", ASN_INTEGER, -2, "INTEGER: -2"},
    };
    for (const Case& c : cases) {
        SnmpVarBind bind{};
        ASSERT_TRUE(FbSnmpStrToOid(c.oid, &bind.name));
        // A GET carries null in place of a value; the reply's type and value are written into the
        // same binding.
        bind.value.asnType = ASN_NULL;
        SnmpVarBindList list{&bind, 1};
        // Starting from -1 makes the zero expected below proof that the call wrote the status.
        LONG status = -1, index = -1;
        ASSERT_TRUE(FbSnmpRequest(s, SNMP_PDU_GET, &list, &status, &index)) << c.oid << " " << GetLastError();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(bind.value.asnType, c.type) << c.oid;
        EXPECT_EQ(bind.value.asnValue.number, c.value) << c.oid;
        // Guards against a client and an expectation that agree on a wrong value: the outside tool
        // must print the same reading.
        EXPECT_NE(snmpget(c.oid).find(c.snmpget), std::string::npos) << snmpget(c.oid);
        // Releases the name allocated by FbSnmpStrToOid, which the request leaves in the binding.
        FbSnmpVarBindFree(&bind);
    }
    // An object the agent lacks: noSuchName in the status, still a successful request.
    SnmpVarBind bind{};
    ASSERT_TRUE(FbSnmpStrToOid(".1.3.6.1.4.1.40729.9.9.0", &bind.name));
    bind.value.asnType = ASN_NULL;
    SnmpVarBindList list{&bind, 1};
    LONG status = 0;
    // The error index may be left out by passing null, here even though the agent reports an
    // error.
    EXPECT_TRUE(FbSnmpRequest(s, SNMP_PDU_GET, &list, &status, nullptr));
    EXPECT_EQ(status, 2);
    FbSnmpVarBindFree(&bind);
    EXPECT_TRUE(FbSnmpClose(s));
}

TEST_F(SnmpAgent, AccessCheck) {
    EXPECT_TRUE(MIB_IsAccessOK("127.0.0.1", kTestCommunity));
    // Clears the code left by earlier calls, so the next check can only see what the failed access
    // check set.
    SetLastError(0);
    EXPECT_FALSE(MIB_IsAccessOK("127.0.0.1", "wrong"));  // the agent stays silent
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(SNMP_ERROR_NO_ANSWER));
    // An empty host is told apart from a silent one: the code is ERROR_INVALID_PARAMETER, not
    // SNMP_ERROR_NO_ANSWER.
    EXPECT_FALSE(MIB_IsAccessOK("", kTestCommunity));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The model check accepts a null community, but a null host makes it fail.
    EXPECT_TRUE(MIB_IsModelOK("127.0.0.1", nullptr));
    EXPECT_FALSE(MIB_IsModelOK(nullptr, nullptr));
}

// An answer is the option name with a prefix, "Ena" when fitted and "Dis" when not, or a value
// such as "640MB". "opmemory" shows that case is ignored in option names. OpStapler gets an empty
// answer without making the call fail.
TEST_F(SnmpAgent, Options) {
    struct Case {
        const char* option;
        const char* answer;
    } cases[] = {
        {"OpMachine", "OpMachine2"},       {"opmemory", "640MB"},         {"OpMemoryCard1", "DisOpMemoryCard1"},
        {"OpHDD", "DisOpHDD"},             {"OpInTray2", "EnaOpInTray2"}, {"OpInTray3", "EnaOpInTray3"},
        {"OpInTray4", "DisOpInTray4"},     {"OpDuplex", "DisOpDuplex"},   {"OpOutTray1", "EnaOpOutTray1"},
        {"OpOutTray3", "DisOpOutTray3"},   {"OpStapler", ""},
    };
    // All options go in one call, so this also checks that the answers land in the records they
    // belong to.
    std::vector<OptionAnswer> records(std::size(cases));
    for (size_t i = 0; i < records.size(); ++i) {
        std::strcpy(records[i].option, cases[i].option);
        // Old text in the answer must be replaced even when there is nothing to report; for
        // OpStapler an untouched record would still read "stale".
        std::strcpy(records[i].answer, "stale");
    }
    ASSERT_TRUE(MIB_OptionRequest("127.0.0.1", static_cast<DWORD>(records.size()), records.data(), kTestCommunity));
    for (size_t i = 0; i < records.size(); ++i) EXPECT_STREQ(records[i].answer, cases[i].answer) << cases[i].option;
    // Confirms that the agent really serves the overridden storage type, so the answers above rest
    // on the configuration and not on a missing row.
    EXPECT_NE(snmpget(".1.3.6.1.2.1.25.2.3.1.2.2").find("OID: .1.3.6.1.2.1.25.2.1.2"), std::string::npos);

    // 600 MB is none of the sizes.
    set_value(".1.3.6.1.2.1.25.2.3.1.5.1", "integer\n600");
    // Record 0 still holds "OpMachine2" from the first call, so the empty answer expected below
    // has to be written by this one.
    std::strcpy(records[0].option, "OpMemory");
    EXPECT_TRUE(MIB_OptionRequest("127.0.0.1", 1, records.data(), kTestCommunity));
    EXPECT_STREQ(records[0].answer, "");
    // Shows that the agent did serve 600, so the empty answer comes from the unlisted size and not
    // from a missing object.
    EXPECT_NE(snmpget(".1.3.6.1.2.1.25.2.3.1.5.1").find("INTEGER: 600"), std::string::npos);
    // Put back for the tests that expect 640 from this object, the client test and the drvhost
    // test.
    set_value(".1.3.6.1.2.1.25.2.3.1.5.1", "integer\n640");
}

// Kind 1 is a percentage, kind 0 comes without a reading, and Consumable11 has kind 2, where the
// raw level selects a code: 0 gives 4, 1 gives 3, -3 gives 5 and -2 gives 0.
TEST_F(SnmpAgent, Consumables) {
    struct Case {
        const char* name;
        const char* level;  // of Consumable11, through the pass script
        DWORD kind;
        LONG value;
        // COLORREF keeps red in its lowest byte, so 0xFFFF00 is blue plus green, which is cyan,
        // and not the yellow that a web colour would be.
        COLORREF colour;
    } cases[] = {
        {"Consumable2", nullptr, 1, 25, 0xFFFF00}, {"consumable3", nullptr, 1, 100, 0xFF00FF},
        {"Consumable4", nullptr, 0, 0, 0},         {"Consumable5", nullptr, 0, 0, 0},
        {"Consumable1", nullptr, 0, 0, 0},         {"Consumable7", nullptr, 3, 0, 0},
        {"Consumable11", "0", 2, 4, 0},            {"Consumable11", "1", 2, 3, 0},
        {"Consumable11", "-3", 2, 5, 0},           {"Consumable11", "-2", 2, 0, 0},
    };
    for (const Case& c : cases) {
        // A null level leaves the script's value alone. The changed level has to be in place
        // before the request, since the query reads it from the agent.
        if (c.level) set_value(".1.3.6.1.2.1.43.11.1.1.9.1.8", std::string("integer\n") + c.level);
        SupplyStatus rec{};
        std::strcpy(rec.name, c.name);
        // 77 is no kind in the table, so an expected kind of 0 can only pass if the call wrote it.
        rec.kind = 77;
        ASSERT_TRUE(MIB_MrkSupRequest("127.0.0.1", 1, &rec, kTestCommunity)) << c.name;
        EXPECT_EQ(rec.kind, c.kind) << c.name << " " << (c.level ? c.level : "");
        EXPECT_EQ(rec.value, c.value) << c.name << " " << (c.level ? c.level : "");
        EXPECT_EQ(rec.colour, c.colour) << c.name;
    }
    // The last case leaves -2 in the script, and the outside tool must read the same.
    EXPECT_NE(snmpget(".1.3.6.1.2.1.43.11.1.1.9.1.8").find("INTEGER: -2"), std::string::npos);
    // An unknown name ends the call; the records behind it stay as they were.
    SupplyStatus recs[2] = {};
    std::strcpy(recs[0].name, "Toner");
    std::strcpy(recs[1].name, "Consumable2");
    // Consumable2 gives kind 1 when it is queried, so a surviving 77 shows that the loop did not
    // get to this record.
    recs[1].kind = 77;
    EXPECT_FALSE(MIB_MrkSupRequest("127.0.0.1", 2, recs, kTestCommunity));
    EXPECT_EQ(recs[1].kind, 77u);
}

TEST_F(SnmpAgent, OverlaysAndProfiles) {
    // The second argument chooses the overlay type: 0 selects the rows of type 1, and 1 the rows
    // of type 2.
    MibOverlayList* list = MIB_OverlayRequest("127.0.0.1", 0, kTestCommunity);
    ASSERT_NE(list, nullptr);
    // Rows 1 and 3 match and row 2 is passed over, so the entries are packed: entries[1] is Form3
    // from row 3.
    ASSERT_EQ(list->count, 2u);
    EXPECT_STREQ(list->entries[0].name, "Form1");
    EXPECT_STREQ(list->entries[0].description, "First");
    EXPECT_STREQ(list->entries[0].storage, "OvlForm_HDD");
    EXPECT_STREQ(list->entries[1].name, "Form3");
    // The caller owns the returned list and gives it back through this function.
    MIB_FreeOverlayInfo(list);
    list = MIB_OverlayRequest("127.0.0.1", 1, kTestCommunity);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1u);
    EXPECT_STREQ(list->entries[0].description, "Second");
    MIB_FreeOverlayInfo(list);
    // A selector beyond the two known types gives null and an error code, unlike a table without
    // rows, which gives an empty list.
    EXPECT_EQ(MIB_OverlayRequest("127.0.0.1", 2, kTestCommunity), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    MibProfileList* profiles = MIB_ProfileRequest("127.0.0.1", kTestCommunity);
    ASSERT_NE(profiles, nullptr);
    // Of the four rows, P3 with type 1 goes into the first group. P2, a device link, and P4, whose
    // location number is 9, appear in no group.
    ASSERT_EQ(profiles->groups[0].count, 1u);
    EXPECT_STREQ(profiles->groups[0].entries[0].name, "P3");
    // The location number becomes a name: 3 is Prof_Memory here, and P1's 4 is Prof_HDD below.
    EXPECT_STREQ(profiles->groups[0].entries[0].location, "Prof_Memory");
    EXPECT_EQ(profiles->groups[0].entries[0].colourSpace, 10u);
    // P1 has type 3, which belongs to both remaining groups, so one table row yields two entries.
    for (int g = 1; g < 3; ++g) {
        ASSERT_EQ(profiles->groups[g].count, 1u) << g;
        EXPECT_STREQ(profiles->groups[g].entries[0].name, "P1");
        EXPECT_STREQ(profiles->groups[g].entries[0].description, "Profile one");
        EXPECT_STREQ(profiles->groups[g].entries[0].location, "Prof_HDD");
        EXPECT_EQ(profiles->groups[g].entries[0].colourSpace, 6u);
    }
    MIB_FreeProfileInfo(profiles);

    // An empty first name (the agent answers noSuchName) is an empty list, not a failure.
    remove_value(OVERLAY(3, 1));
    list = MIB_OverlayRequest("127.0.0.1", 0, kTestCommunity);
    ASSERT_NE(list, nullptr);
    // The walk ends at the first row without a name: Form3 in row 3 still exists and has the
    // wanted type, yet it is not listed.
    EXPECT_EQ(list->count, 0u);
    MIB_FreeOverlayInfo(list);
    // Put back because the drvhost test looks for Form1 in the output.
    set_value(OVERLAY(3, 1), "string\nForm1");
}

TEST_F(SnmpAgent, DrvhostPrintsTheAnswersButNotTheCommunity) {
    const std::string drvhost = std::string(VARNEL_BIN_DIR) + "/drvhost";
    // Ends in "--community " so that the right and the wrong community can be appended to the same
    // command.
    const std::string base = drvhost + " device snmp 127.0.0.1 --driver-dir " VARNEL_DRIVER_DIR " --port " +
                             std::to_string(port_) + " --community ";
    // Standard error is merged in, so the check for the community covers both output streams.
    std::string out = testsupport::SnmpdAgent::Shell(base + kTestCommunity + " 2>&1");
    EXPECT_NE(out.find("answers"), std::string::npos) << out;
    EXPECT_NE(out.find("OpMemory         640MB"), std::string::npos) << out;
    EXPECT_NE(out.find("Consumable2      percent        25%  colour FFFF00"), std::string::npos) << out;
    EXPECT_NE(out.find("Form1  \"First\"  OvlForm_HDD"), std::string::npos) << out;
    EXPECT_EQ(out.find(kTestCommunity), std::string::npos) << out;
    // Silence from a wrong community is told in words, and the community still not shown.
    out = testsupport::SnmpdAgent::Shell(base + "n0t-this-one 2>&1");
    EXPECT_NE(out.find("no reply"), std::string::npos) << out;
    EXPECT_EQ(out.find("n0t-this-one"), std::string::npos) << out;
}

// Plays the agent on a loopback port: counts requests and answers each with the datagrams that the answer
// makes of it, in order; by default the same given datagrams for every request.
class Responder {
public:
    using Answer = std::function<std::vector<Bytes>(const BYTE* request, size_t size)>;
    // The lambda keeps its own copy of the datagrams, so the caller's vector need not outlive the
    // responder.
    explicit Responder(std::vector<Bytes> replies)
        : Responder(Answer([replies](const BYTE*, size_t) { return replies; })) {}
    explicit Responder(Answer answer) : answer_(std::move(answer)) {
        fd_ = loopback_udp(&port_);
        // Started last, when the socket is open and its port known, because serve() uses fd_ at
        // once.
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: the flag ends the loop, the join waits for it, and only then is the
    // socket closed. Closing earlier would pull the descriptor from under a running poll.
    ~Responder() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    int port() const { return port_; }
    int requests() const { return requests_; }

private:
    void serve() {
        BYTE buf[4096];
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit is what lets the loop notice stop_ when no request comes, and so
            // bounds the wait in the destructor.
            if (poll(&p, 1, 20) <= 0) continue;
            sockaddr_in from{};
            socklen_t len = sizeof(from);
            const ssize_t got = recvfrom(fd_, buf, sizeof(buf), 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (got <= 0) continue;
            // Counted before the replies go out, so a client that already has its answer finds its
            // request in the count.
            ++requests_;
            // The answer function runs on this thread, not on the test's. An empty result sends
            // nothing, which is how silence is played.
            for (const Bytes& r : answer_(buf, size_t(got))) {
                sendto(fd_, r.data(), r.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
            }
        }
    }
    Answer answer_;
    int fd_ = -1;
    int port_ = 0;
    // Written by the serving thread and read by the test while that thread runs, hence atomic.
    std::atomic<int> requests_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(SnmpResponder, RepliesNoAgentSends) {
    // Built with an explicit length because kCommunity is an array of octets whose size is the
    // community's length, with no terminator to stop at.
    const std::string community(reinterpret_cast<const char*>(kCommunity), sizeof(kCommunity));
    std::vector<Bytes> wrongIds;
    // Ids 1000 to 1004 all differ from the 257 that the session's first request carries.
    for (LONG id = 1000; id < 1005; ++id) wrongIds.push_back(response({0x05, 0x00}, id));
    Bytes truncated = response({0x02, 0x01, 0x07});
    // Dropping the last two octets leaves the encoded lengths pointing beyond the end of the
    // datagram.
    truncated.resize(truncated.size() - 2);
    struct Case {
        const char* what;
        std::vector<Bytes> replies;
        BOOL result;
        DWORD error;
        // The number of times the client should send. A reply that is refused ends the request
        // after one send; only silence leads to repeats, one send plus two retries making 3.
        int requests;
    } cases[] = {
        {"five other ids", wrongIds, FALSE, ERROR_PATH_NOT_FOUND, 1},
        {"other community", {response({0x05, 0x00}, 257, kSysObjectIdName, 0, {'o', 't', 'h', 'e', 'r'})}, FALSE,
         ERROR_ACCESS_DENIED, 1},
        {"Counter64", {response({0x46, 0x01, 0x07})}, FALSE, ERROR_BAD_FORMAT, 1},
        {"truncated", {truncated}, FALSE, ERROR_BAD_FORMAT, 1},
        {"error status 2", {response({0x05, 0x00}, 257, kSysObjectIdName, 2)}, TRUE, 0, 1},
        {"a stray id then the answer", {response({0x05, 0x00}, 9), response({0x02, 0x01, 0x07})}, TRUE, 0, 1},
        {"silence", {}, FALSE, SNMP_ERROR_NO_ANSWER, 3},
    };
    for (const Case& c : cases) {
        Responder responder(c.replies);
        SnmpSessionHandle s = FbSnmpOpen("127.0.0.1", community.c_str(), 100, 2);
        ASSERT_NE(s, nullptr);
        // The session connected to port 161 is moved to the responder by the platform's setting.
        setenv(PLAT_SNMP_PORT_ENV, std::to_string(responder.port()).c_str(), 1);
        FbSnmpClose(s);
        // Opened once the setting is in place. A new session starts numbering at 257 again, which
        // the prepared replies depend on.
        s = FbSnmpOpen("127.0.0.1", community.c_str(), 100, 2);
        ASSERT_NE(s, nullptr);
        SnmpVarBind bind{};
        ASSERT_TRUE(FbSnmpStrToOid(".1.3.6.1.2.1.1.2.0", &bind.name));
        bind.value.asnType = ASN_NULL;
        SnmpVarBindList list{&bind, 1};
        // A failed request must leave this at -1; it is checked below together with the error
        // code.
        LONG status = -1;
        SetLastError(0);
        BOOL ok = FbSnmpRequest(s, SNMP_PDU_GET, &list, &status, nullptr);
        EXPECT_EQ(ok, c.result) << c.what;
        if (!ok) {
            EXPECT_EQ(GetLastError(), c.error) << c.what;
            EXPECT_EQ(status, -1) << c.what;
        } else if (std::string(c.what) == "error status 2") {
            EXPECT_EQ(status, 2);
        } else {
            // Only the stray-id case gets here. The stray reply carries null and the matching one
            // 7, so 7 shows which of the two was used.
            EXPECT_EQ(bind.value.asnValue.number, 7) << c.what;
        }
        FbSnmpClose(s);
        usleep(30 * 1000);  // let the responder count a late request
        EXPECT_EQ(responder.requests(), c.requests) << c.what;
        FbSnmpVarBindFree(&bind);
        // Withdrawn so that the setting does not outlive this case's responder.
        unsetenv(PLAT_SNMP_PORT_ENV);
    }
}

// The element at *at, of which end - *at bytes are left; *at moves behind it.
bool next_element(const BYTE** at, const BYTE* end, BYTE* tag, const BYTE** contents, size_t* length) {
    // On failure *at stays where it was, and the callers give up on the whole message.
    if (!BerDecodeHeader(*at, size_t(end - *at), tag, length, contents)) return false;
    *at = *contents + *length;
    return true;
}

// A GetRequest's id and its one binding's name, as encoded and as arcs.
bool parse_get(const BYTE* data, size_t size, LONG* id, Bytes* name, AsnObjectIdentifier* oid) {
    const BYTE *at = data, *c = nullptr;
    size_t n = 0;
    BYTE tag = 0;
    if (!next_element(&at, data + size, &tag, &c, &n)) return false;
    // Entering an element means moving the cursor to its contents and narrowing the end to them,
    // so later steps cannot run into what follows it.
    const BYTE* end = c + n;
    at = c;
    if (!next_element(&at, end, &tag, &c, &n) || !next_element(&at, end, &tag, &c, &n)) return false;  // version, community
    // The third element of the message is the request itself; requests other than a GET are
    // refused.
    if (!next_element(&at, end, &tag, &c, &n) || tag != SNMP_PDU_GET) return false;
    end = c + n;
    at = c;
    if (!next_element(&at, end, &tag, &c, &n) || !BerDecodeInteger(c, n, id)) return false;
    if (!next_element(&at, end, &tag, &c, &n) || !next_element(&at, end, &tag, &c, &n)) return false;  // status, index
    for (int level = 0; level < 2; ++level) {  // into the list, then into its binding
        if (!next_element(&at, end, &tag, &c, &n)) return false;
        at = c;
        end = c + n;
    }
    if (!next_element(&at, end, &tag, &c, &n) || tag != ASN_OBJECTIDENTIFIER) return false;
    *name = element(ASN_OBJECTIDENTIFIER, Bytes(c, c + n));
    // The arcs are allocated for the caller, who has to release them with FbSnmpOidFree.
    return BerDecodeOid(c, n, oid);
}

// An agent whose overlay and profile tables have a row at every index: a GET of a column of either table
// (.1.3.6.1.4.1.40729.1.1.1.1.6.t.1.1.k.1.i, t 12 for overlays and 13 for profiles) is answered, a text
// column with a name and the others with a value that a walk accepts. Each request moves the test's tick
// clock on by msPerRequest, as a slow agent would.
Responder::Answer every_index_answer(DWORD msPerRequest) {
    return [msPerRequest](const BYTE* request, size_t size) -> std::vector<Bytes> {
        // Moved before the reply is sent, so the client sees the later time once it has its
        // answer. Zero leaves the clock alone.
        if (msPerRequest) PlatAdvanceTestTicks(msPerRequest);
        LONG id = 0;
        Bytes name;
        AsnObjectIdentifier oid{};
        // A request that cannot be parsed is met with silence.
        if (!parse_get(request, size, &id, &name, &oid)) return {};
        const UINT n = oid.idLength;
        // Counted from the end of the name: in 6.t.1.1.k.1.i the index is the last arc, k the
        // third from last and t the sixth from last. Shorter names give 0 instead of reading
        // before the array.
        const UINT table = n >= 6 ? oid.ids[n - 6] : 0, column = n >= 3 ? oid.ids[n - 3] : 0;
        const LONG index = n ? LONG(oid.ids[n - 1]) : 0;
        FbSnmpOidFree(&oid);
        // Both tables hold text in these two columns but swap their meaning: column 3 is an
        // overlay's name and a profile's description, so a profile is called "Text1" and an
        // overlay "Row1".
        if (column == 3 || column == 4) {
            const std::string text = (column == 3 ? "Row" : "Text") + std::to_string(index);
            return {response(element(ASN_OCTETSTRING, Bytes(text.begin(), text.end())), id, name)};
        }
        // Type 1, location 1, and colour space RGB.
        return {response({0x02, 0x01, BYTE(table == 13 && column == 6 ? 6 : 1)}, id, name)};
    };
}

// The agent's port for the test's time, with the client bound.
struct AgentPort {
    // Sets the port before binding the client, and the destructor undoes both in reverse. Declared
    // after its Responder, it is destroyed first, so the client is unbound while the agent still
    // serves.
    explicit AgentPort(int port) {
        setenv(PLAT_SNMP_PORT_ENV, std::to_string(port).c_str(), 1);
        BindSnmpApi();
    }
    ~AgentPort() {
        UnbindSnmpApi();
        unsetenv(PLAT_SNMP_PORT_ENV);
    }
};

TEST(SnmpTableWalks, AnAgentAnsweringEveryIndexGivesTheListsMostRows) {
    const std::string community(reinterpret_cast<const char*>(kCommunity), sizeof(kCommunity));
    Responder agent(every_index_answer(0));
    AgentPort bound(agent.port());
    MibOverlayList* overlays = MIB_OverlayRequest("127.0.0.1", 0, community.c_str());
    ASSERT_NE(overlays, nullptr) << GetLastError();
    // The agent would answer for row 101 too, so the limit of 100 has to come from the walk
    // itself.
    EXPECT_EQ(overlays->count, 100u);
    EXPECT_STREQ(overlays->entries[99].name, "Row100");
    EXPECT_STREQ(overlays->entries[99].description, "Text100");
    MIB_FreeOverlayInfo(overlays);
    // 100 rows at three requests make 300, so not even the name of row 101 is asked for.
    EXPECT_EQ(agent.requests(), 300) << "name, type and description of each row";

    MibProfileList* profiles = MIB_ProfileRequest("127.0.0.1", community.c_str());
    ASSERT_NE(profiles, nullptr) << GetLastError();
    EXPECT_EQ(profiles->groups[0].count, 100u) << "type 1 belongs to the first group only";
    EXPECT_EQ(profiles->groups[1].count, 0u);
    EXPECT_STREQ(profiles->groups[0].entries[99].location, "internalROM");
    MIB_FreeProfileInfo(profiles);
    // The count runs on from the overlay walk, hence the 300; the profile walk may spend up to
    // nine requests a row.
    EXPECT_LE(agent.requests(), 300 + 100 * 9);
}

TEST(SnmpTableWalks, ASlowAgentEndsTheWalkAtItsDeadline) {
    const std::string community(reinterpret_cast<const char*>(kCommunity), sizeof(kCommunity));
    // Puts the tick clock under the test's control, so half a minute passes without any real
    // waiting.
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_TICKS, u"100000"));
    {
        Responder agent(every_index_answer(1000));   // each answer takes a second of the test's clock
        AgentPort bound(agent.port());
        SetLastError(0);
        // The rows read before the deadline are dropped: the caller gets null and ERROR_TIMEOUT,
        // not a shortened list.
        EXPECT_EQ(MIB_OverlayRequest("127.0.0.1", 0, community.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_TIMEOUT));
        // At a second an answer, thirty requests use up the thirty seconds, and one more is
        // allowed for the step that notices it.
        EXPECT_LE(agent.requests(), 31) << "half a minute of requests";
        // The second walk is counted from here, because it gets a deadline of its own and not the
        // rest of the first one.
        const int before = agent.requests();
        EXPECT_EQ(MIB_ProfileRequest("127.0.0.1", community.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_TIMEOUT));
        EXPECT_LE(agent.requests() - before, 31);
    }
    // Done after the block has joined the responder's thread, so no late request can move the
    // clock once the setting is gone.
    PlatSetSystemFact(PLATFACT_TICKS, nullptr);
}

}  // namespace
