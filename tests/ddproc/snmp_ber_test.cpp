// The client's wire format: requests byte for byte, and replies decoded only when every element
// lies inside the datagram.
#include "ddproc/device/snmp_api.h"
#include "ddproc/device/snmp_ber.h"
#include "ddproc/snmp_replies.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace snmp_replies;

// A binding for one object with a null value, as a GET needs it. It owns the name and whatever
// value a decoded reply puts into it, and frees both when it goes out of scope.
struct Bind {
    SnmpVarBind b{};
    explicit Bind(const char* oid) {
        EXPECT_TRUE(FbSnmpStrToOid(oid, &b.name));
        b.value.asnType = ASN_NULL;
    }
    ~Bind() { FbSnmpVarBindFree(&b); }
};

Bytes request_for(const char* oid, LONG id) {
    Bind bind(oid);
    SnmpVarBindList list{&bind.b, 1};
    return SnmpBuildRequest(kCommunity, sizeof(kCommunity), id, SNMP_PDU_GET, list);
}

struct Decoded {
    SnmpReply result;
    DWORD error;
    // -7 is a status that no test reply carries, so finding it afterwards means the decoder did
    // not write one.
    LONG status = -7;
    AsnAny value{};
};
// Decodes as the client would when waiting for request 257 about sysObjectID under kCommunity; a
// reply that differs in any of these has to be refused.
Decoded decode(const Bytes& datagram) {
    Bind bind("1.3.6.1.2.1.1.2.0");
    Decoded d{};
    d.result = SnmpDecodeReply(datagram.data(), datagram.size(), kCommunity, sizeof(kCommunity), 257, &bind.b,
                               &d.status, nullptr, &d.error);
    // A shallow copy whose heap pointers are cleared below, because the binding frees them on
    // return. Tests can therefore check type, number and length, but not string contents or arcs.
    d.value = bind.b.value;
    if (d.value.asnType == ASN_OCTETSTRING) d.value.asnValue.string.stream = nullptr;  // freed with the bind
    if (d.value.asnType == ASN_OBJECTIDENTIFIER) d.value.asnValue.object.ids = nullptr;
    return d;
}

TEST(SnmpRequestEncoding, FirstRequestForSysObjectIdMatchesGoldenBytes) {
    // The message has 41 octets, so the outer length is 39, or 0x27. The id 257 takes two octets,
    // 01 01, and the first two arcs, 1.3, share one: 40 * 1 + 3 = 43, or 0x2B.
    const Bytes golden = {0x30, 0x27, 0x02, 0x01, 0x00, 0x04, 0x06, 'p',  'u',  'b',  'l',  'i',  'c',  0xA0,
                          0x1A, 0x02, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x0E, 0x30,
                          0x0C, 0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x02, 0x00, 0x05, 0x00};
    const Bytes got = request_for(".1.3.6.1.2.1.1.2.0", 257);
    EXPECT_EQ(got, golden);

    // An outside decoder reads the same message.
    if (system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl missing";
    // Has to be a writable array, as mkstemp replaces the X characters with the name it chose.
    char path[] = "/tmp/snmp-golden-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, got.data(), got.size()), static_cast<ssize_t>(got.size()));
    close(fd);
    std::string cmd = std::string("openssl asn1parse -inform DER -in ") + path + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof(buf), p)) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << out;
    // Removed only after pclose has waited for openssl to finish reading it.
    unlink(path);
    EXPECT_NE(out.find(":public"), std::string::npos) << out;
    EXPECT_NE(out.find("OBJECT            :1.3.6.1.2.1.1.2.0"), std::string::npos) << out;
    // openssl prints integers in hexadecimal, so the request id 257 appears as 0101.
    EXPECT_NE(out.find("INTEGER           :0101"), std::string::npos) << out;
}

// Integers take the fewest octets that keep the sign: 128 needs a leading zero, since 0x80 alone
// would read as -128.
TEST(SnmpRequestEncoding, IntegersAndLengths) {
    struct Case {
        LONG value;
        Bytes bytes;
    } cases[] = {{0, {0x02, 0x01, 0x00}},
                 {127, {0x02, 0x01, 0x7F}},
                 {128, {0x02, 0x02, 0x00, 0x80}},
                 {32768, {0x02, 0x03, 0x00, 0x80, 0x00}},
                 {-1, {0x02, 0x01, 0xFF}},
                 {-129, {0x02, 0x02, 0xFF, 0x7F}},
                 {INT32_MIN, {0x02, 0x04, 0x80, 0x00, 0x00, 0x00}}};
    for (const Case& c : cases) {
        BerBuffer seq = BerEncode(ASN_SEQUENCE, 0, nullptr);
        BerAppendInteger(seq, c.value);
        // Skips the tag and length of the surrounding sequence, which are two octets for contents
        // this short.
        EXPECT_EQ(Bytes(seq.bytes.begin() + 2, seq.bytes.end()), c.bytes) << c.value;
        LONG back = 0;
        ASSERT_TRUE(BerDecodeInteger(c.bytes.data() + 2, c.bytes.size() - 2, &back));
        EXPECT_EQ(back, c.value);
    }
    Bytes e200 = BerEncode(ASN_OCTETSTRING, 200, nullptr).bytes;
    // 200 does not fit the one-octet form, which ends at 127. The encoder then writes two length
    // octets, 00 C8, although one would hold the value, giving a header of four octets.
    EXPECT_EQ(Bytes(e200.begin(), e200.begin() + 4), (Bytes{0x04, 0x82, 0x00, 0xC8}));
    EXPECT_EQ(e200.size(), 204u);
    // 70000 is above 65535, so three length octets are needed.
    EXPECT_EQ(BerEncode(ASN_OCTETSTRING, 70000, nullptr).bytes[1], 0x83);
    // An empty community is still a community.
    SnmpVarBindList none{nullptr, 0};
    Bytes msg = SnmpBuildRequest(nullptr, 0, 257, SNMP_PDU_GET, none);
    // The outer header takes two octets and the version three, so the community begins at offset
    // 5.
    EXPECT_EQ(Bytes(msg.begin() + 5, msg.begin() + 7), (Bytes{0x04, 0x00}));
}

// One leading dot is optional, and a missing number counts as zero: "1.3..6." becomes 1, 3, 0, 6,
// 0. The first arc may be at most 2, and below 1 the second at most 39.
TEST(SnmpTextToOid, DottedDecimal) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<UINT> arcs;
    } cases[] = {{"1.3.6.1", true, {1, 3, 6, 1}},
                 {".1.3.6.1", true, {1, 3, 6, 1}},
                 {"1.3..6.", true, {1, 3, 0, 6, 0}},
                 {"3.1", false, {}},
                 {"1.40", false, {}},
                 {"1.3.x", false, {}},
                 {"1.3.1234567890123456", false, {}}};
    for (const Case& c : cases) {
        AsnObjectIdentifier oid{};
        ASSERT_EQ(FbSnmpStrToOid(c.text, &oid) != FALSE, c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(std::vector<UINT>(oid.ids, oid.ids + oid.idLength), c.arcs) << c.text;
        FbSnmpOidFree(&oid);
        EXPECT_EQ(static_cast<UINT*>(oid.ids), nullptr);
    }
    std::string many = "1.3";
    // Two arcs plus 127 make 129, one more than the 128 that SNMP allows in a name.
    for (int i = 0; i < 127; ++i) many += ".1";
    AsnObjectIdentifier oid{};
    EXPECT_FALSE(FbSnmpStrToOid(many.c_str(), &oid));
}

TEST(SnmpReplyDecoding, ValuesOfEachType) {
    // An unsigned value with its top bit set needs a leading zero, so five octets are valid for a
    // 32-bit gauge.
    Decoded d = decode(response({0x42, 0x05, 0x00, 0x80, 0x00, 0x00, 0x01}));
    ASSERT_EQ(d.result, SnmpReply::Ok);
    EXPECT_EQ(d.value.asnType, ASN_GAUGE32);
    EXPECT_EQ(static_cast<UINT>(d.value.asnValue.number), 0x80000001u);
    EXPECT_EQ(d.status, 0);

    d = decode(response({0x02, 0x01, 0xFE}));
    ASSERT_EQ(d.result, SnmpReply::Ok);
    EXPECT_EQ(d.value.asnValue.number, -2);

    d = decode(response({0x04, 0x03, 'a', 'b', 'c'}));
    ASSERT_EQ(d.result, SnmpReply::Ok);
    EXPECT_EQ(d.value.asnType, ASN_OCTETSTRING);
    EXPECT_EQ(d.value.asnValue.string.length, 3u);

    // 0x2B holds the arcs 1 and 3, and 86 01 is one arc of two octets, 6 * 128 + 1 = 769, so three
    // octets give three arcs.
    d = decode(response({0x06, 0x03, 0x2B, 0x86, 0x01}));
    ASSERT_EQ(d.result, SnmpReply::Ok);
    EXPECT_EQ(d.value.asnType, ASN_OBJECTIDENTIFIER);
    EXPECT_EQ(+d.value.asnValue.object.idLength, 3u);

    // An error reported by the agent is still a well-formed reply: the result is Ok and the error
    // is found in the status.
    d = decode(response({0x05, 0x00}, 257, kSysObjectIdName, 2));
    ASSERT_EQ(d.result, SnmpReply::Ok);
    EXPECT_EQ(d.status, 2);
    EXPECT_EQ(d.value.asnType, ASN_NULL);
}

TEST(SnmpReplyDecoding, RefusedReplies) {
    Bytes otherName = kSysObjectIdName;
    otherName.back() = 0x01;
    Bytes longOid = {0x06, 33, 0x2B};
    for (int i = 0; i < 31; ++i) longOid.push_back(0x01);
    // The last arc spans five octets of seven bits each; its leading 0x10 shifted left by 28 gives
    // 4294967296, one more than 32 bits can hold.
    Bytes bigArc = {0x06, 0x06, 0x2B, 0x90, 0x80, 0x80, 0x80, 0x00};
    Bytes good = response({0x02, 0x01, 0x05});
    Bytes indefinite = good;
    // 0x80 in the outer length octet is BER's indefinite form, which SNMP does not use.
    indefinite[1] = 0x80;
    struct Case {
        const char* what;
        Bytes datagram;
        // A foreign request id has a result of its own, since it need not end the wait: a client
        // can pass over a stray reply and still take the right one.
        SnmpReply result;
        DWORD error;
    } cases[] = {
        {"Counter64", response({0x46, 0x01, 0x05}), SnmpReply::Failed, ERROR_BAD_FORMAT},
        {"other community", response({0x05, 0x00}, 257, kSysObjectIdName, 0, {'p', 'r', 'i', 'v'}), SnmpReply::Failed,
         ERROR_ACCESS_DENIED},
        {"other request id", response({0x05, 0x00}, 258), SnmpReply::OtherRequestId, ERROR_BAD_FORMAT},
        {"other object", response({0x05, 0x00}, 257, otherName), SnmpReply::Failed, ERROR_BAD_FORMAT},
        {"33 arcs", response({0x05, 0x00}, 257, longOid), SnmpReply::Failed, ERROR_BAD_FORMAT},
        {"arc above 32 bits", response({0x05, 0x00}, 257, bigArc), SnmpReply::Failed, ERROR_BAD_FORMAT},
        {"indefinite length", indefinite, SnmpReply::Failed, ERROR_BAD_FORMAT},
        {"integer of six octets", response({0x02, 0x06, 0, 0, 0, 0, 0, 1}), SnmpReply::Failed, ERROR_BAD_FORMAT},
        {"empty integer", response({0x02, 0x00}), SnmpReply::Failed, ERROR_BAD_FORMAT},
        {"unfinished arc", response({0x06, 0x02, 0x2B, 0x86}), SnmpReply::Failed, ERROR_BAD_FORMAT},
        {"not a response", cat({{0x30, 0x03}, {0x02, 0x01, 0x00}}), SnmpReply::Failed, ERROR_BAD_FORMAT},
        {"empty", {}, SnmpReply::Failed, ERROR_BAD_FORMAT},
    };
    for (const Case& c : cases) {
        Decoded d = decode(c.datagram);
        EXPECT_EQ(d.result, c.result) << c.what;
        if (c.result == SnmpReply::Failed) {
            EXPECT_EQ(d.error, c.error) << c.what;
        }
        // A refused reply leaves the binding and the status as they were, so the caller does not
        // see half a result.
        EXPECT_EQ(d.value.asnType, ASN_NULL) << c.what;
        EXPECT_EQ(d.status, -7) << c.what;
    }
    // Every cut of a good reply is refused without reading past its end.
    for (size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(decode(cut).result, SnmpReply::Failed) << n;
    }
    // The uncut reply is accepted, so the refusals above are due to the cuts and not to the
    // message.
    EXPECT_EQ(decode(good).result, SnmpReply::Ok);
}

}  // namespace
