// The device block's chunk reader and writer that both libraries use: the seal refuses chunks of two
// writes, and no refused read touches the caller's buffer.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/devblock_chunks.h"
#include "plat/error.h"

namespace {

// Keeps the chunks in a map and hands its static get and set to the chunk reader and writer, with
// the Values object itself as ctx. The tests write a block, look at or change the stored chunks
// through the map, and read the block back. Setting a name again replaces its old bytes, whatever
// their length.
struct Values {
    std::map<std::u16string, std::vector<BYTE>> v;
    static DWORD get(void* ctx, LPCWSTR name, DWORD* type, BYTE* data, DWORD cb, DWORD* needed) {
        auto& m = static_cast<Values*>(ctx)->v;
        auto it = m.find(name);
        if (it == m.end()) return ERROR_FILE_NOT_FOUND;
        if (type) *type = 3;
        *needed = DWORD(it->second.size());
        // needed is already set here, so a caller with too small a buffer still learns the stored
        // length, while data is left alone.
        if (it->second.size() > cb) return ERROR_MORE_DATA;
        std::memcpy(data, it->second.data(), it->second.size());
        return ERROR_SUCCESS;
    }
    static DWORD set(void* ctx, LPCWSTR name, DWORD, const BYTE* data, DWORD cb) {
        static_cast<Values*>(ctx)->v[name].assign(data, data + cb);
        return ERROR_SUCCESS;
    }
};

std::u16string Chunk(UINT i) {
    WCHAR name[18];
    EXPECT_TRUE(DevBlockChunkName(i, name));
    return name;
}

std::vector<BYTE> Block(BYTE salt) {
    std::vector<BYTE> b(kDevBlockSize);
    // 13 is odd, so the pattern runs through all 256 byte values before it repeats; salt only
    // shifts it.
    for (size_t i = 0; i < b.size(); ++i) b[i] = BYTE(i * 13 + salt);
    return b;
}

// The seal is the common CRC-32 of the bytes before it: 0x79F00306 for 16,100 zero bytes, as any CRC-32
// tool computes it.
TEST(DevBlockChunks, TheWriterSealsTheBlockWithTheCommonCrc32) {
    std::vector<BYTE> b(kDevBlockSize, 0);
    Values m;
    ASSERT_EQ(WriteDevBlockChunks(&m, Values::set, b.data()), DWORD(ERROR_SUCCESS));
    const std::vector<BYTE>& last = m.v[Chunk(16)];
    // Fifteen chunks of 1024 bytes come before this one, so its byte 740 is byte 15 * 1024 + 740 =
    // 16,100 of the block, where the 4-byte seal starts.
    ASSERT_EQ(last.size(), 744u);
    DWORD stored;
    std::memcpy(&stored, last.data() + 740, 4);
    EXPECT_EQ(stored, 0x79F00306u);
}

TEST(DevBlockChunks, RefusedReadsLeaveTheCallersBufferAsItWas) {
    struct Case { const char* what; void (*spoil)(Values&); DWORD rc; };
    // A chunk of the wrong size gives ERROR_INVALID_DATA; a missing chunk or a seal that does not
    // match counts as nothing stored. The replaced chunk 9 keeps its size of 1024, so only the
    // seal can tell it apart.
    const Case kCases[] = {
        {"nothing stored", [](Values& m) { m.v.clear(); }, ERROR_FILE_NOT_FOUND},
        {"chunk 16 missing", [](Values& m) { m.v.erase(Chunk(16)); }, ERROR_FILE_NOT_FOUND},
        {"chunk 16 a byte short", [](Values& m) { m.v[Chunk(16)].pop_back(); }, ERROR_INVALID_DATA},
        {"chunk 2 a byte long", [](Values& m) { m.v[Chunk(2)].push_back(0); }, ERROR_INVALID_DATA},
        {"chunk 9 of another write", [](Values& m) { m.v[Chunk(9)] = std::vector<BYTE>(1024, 0x33); }, ERROR_FILE_NOT_FOUND},
        {"seal changed", [](Values& m) { m.v[Chunk(16)][743] ^= 0x80; }, ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Values m;
        const std::vector<BYTE> written = Block(1);
        ASSERT_EQ(WriteDevBlockChunks(&m, Values::set, written.data()), DWORD(ERROR_SUCCESS));
        c.spoil(m);
        std::vector<BYTE> out(kDevBlockSize, 0xAB);
        EXPECT_EQ(ReadDevBlockChunks(&m, Values::get, out.data()), c.rc);
        EXPECT_EQ(out, std::vector<BYTE>(kDevBlockSize, 0xAB));
    }
    Values m;
    const std::vector<BYTE> written = Block(2);
    ASSERT_EQ(WriteDevBlockChunks(&m, Values::set, written.data()), DWORD(ERROR_SUCCESS));
    std::vector<BYTE> out(kDevBlockSize);
    ASSERT_EQ(ReadDevBlockChunks(&m, Values::get, out.data()), DWORD(ERROR_SUCCESS));
    // The comparison stops at the seal, because the writer stores its own CRC where Block put
    // pattern bytes.
    EXPECT_EQ(std::memcmp(out.data(), written.data(), kDevBlockSealAt), 0);
}

}  // namespace
