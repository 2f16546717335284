// The preset stores: chunking and its clean-up, damaged stores, the two kinds, the order and who may
// write the shared store.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/watermark_store.h"
#include "plat/registry.h"
#include "plat/security.h"
#include "dproc/preset_fixture.h"

namespace {

// These helpers work on the raw printer data and registry values beneath the store functions,
// through the printer handle h_. A test can thus check the exact chunks that a save left behind,
// or plant damaged ones before a load.
class PresetStore : public PresetSheetTest {
protected:
    std::vector<BYTE> Data(LPCWSTR name) { return PrinterDataBytes(h_, name); }
    // Gives 0xFFFFFFFF when the value is not exactly four bytes long, so that a missing or
    // odd-sized count cannot pass for a stored count of 0.
    DWORD Count()
    {
        std::vector<BYTE> v = Data(u"EasySetDataCnt");
        DWORD c = 0;
        if (v.size() == 4) std::memcpy(&c, v.data(), 4);
        return v.size() == 4 ? c : 0xFFFFFFFFu;
    }
    // The value goes through a copy because SetPrinterDataW takes a pointer to non-const bytes. A
    // failed ASSERT_EQ in a helper ends the helper and not the test, which then runs on with the
    // old value in place.
    void Put(LPCWSTR name, const std::vector<BYTE>& v)
    {
        std::vector<BYTE> copy = v;
        ASSERT_EQ(SetPrinterDataW(h_, name, REG_BINARY, copy.data(), DWORD(copy.size())), DWORD(ERROR_SUCCESS));
    }
    void PutCount(DWORD n)
    {
        ASSERT_EQ(SetPrinterDataW(h_, u"EasySetDataCnt", REG_DWORD, reinterpret_cast<BYTE*>(&n), 4),
                  DWORD(ERROR_SUCCESS));
    }
    // Copies the serialized record into a vector so that its LocalAlloc buffer can be freed here.
    // The preset itself still belongs to the caller, who frees it.
    static std::vector<BYTE> Record(const EasySetPreset* p)
    {
        DWORD cb = 0;
        BYTE* r = PresetRecordBytes(p, &cb);
        std::vector<BYTE> v(r, r + cb);
        LocalFree(r);
        return v;
    }
    // Creates the key when it is absent, so a test can plant values before anything was saved. The
    // caller closes the handle with RegCloseKey.
    HKEY UserKey()
    {
        HKEY k = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Halvane\\D\\Preset Printer", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  0);
        return k;
    }
};

TEST_F(PresetStore, ChunkSizesAndShrinking)
{
    // A record is a 792-byte header followed by its text, and a chunk holds 16384 bytes. A text of
    // 15592 bytes fills one chunk exactly, and one byte more spills a single byte into a second. A
    // text of 40000 bytes makes 40792, which leaves 8024 for the third chunk. The order of the
    // rows matters: the last one shrinks a store of three chunks to one.
    struct Case {
        DWORD cbText;
        DWORD chunks;
        DWORD lastChunk;
    } cases[] = {
        {16384 - 792, 1, 16384},
        {16385 - 792, 2, 1},
        {40000, 3, 40792 - 2 * 16384},
        {0, 1, 792},
    };
    for (const Case& c : cases) {
        ListPtr list = NewList();
        ASSERT_TRUE(AppendPreset(list.get(), RawPreset(u"P", c.cbText), PRESET_SHARED));
        ASSERT_TRUE(SaveSharedPresets(list.get(), h_));
        EXPECT_EQ(Count(), c.chunks) << c.cbText;
        char name[32];
        // Chunk numbers start at 1 and are padded to four digits, so the count is also the number
        // of the last chunk: 3 gives EasySetData0003. The name is plain ASCII, so widening it char
        // by char yields valid UTF-16.
        std::snprintf(name, sizeof name, "EasySetData%04u", unsigned(c.chunks));
        const std::u16string last(name, name + std::strlen(name));
        EXPECT_EQ(Data(last.c_str()).size(), c.lastChunk) << c.cbText;
        // Shrinking leaves no chunk of a longer store behind.
        EXPECT_TRUE(Data(u"EasySetData0004").empty());
        if (c.chunks == 1) {
            EXPECT_TRUE(Data(u"EasySetData0002").empty() && Data(u"EasySetData0003").empty());
        }

        // Loading into a new list shows that the chunks alone are enough to rebuild the preset.
        // The null pNext rules out a second record read from leftover bytes.
        ListPtr back = NewList();
        LoadSharedPresets(h_, back.get());
        ASSERT_TRUE(back->pFirst) << c.cbText;
        EXPECT_EQ(back->pFirst->header.textLength, c.cbText);
        EXPECT_EQ(back->pFirst->pNext, nullptr);
        EXPECT_EQ(std::memcmp(back->pFirst->pText, list->pFirst->pText, c.cbText), 0);
    }
    // An empty store writes count 0 and removes every chunk.
    ListPtr empty = NewList();
    ASSERT_TRUE(SaveSharedPresets(empty.get(), h_));
    EXPECT_EQ(Count(), 0u);
    EXPECT_TRUE(Data(u"EasySetData0001").empty());
}

TEST_F(PresetStore, DamagedStoresLoadWhatComesBeforeTheDamage)
{
    EasySetPreset* a = RawPreset(u"A", 10);
    EasySetPreset* b = RawPreset(u"B", 12);
    // The records are taken before the presets are freed. With texts of 10 and 12 bytes they are
    // 802 and 804 bytes long, and the damaged variants below are all made from the second one.
    const std::vector<BYTE> ra = Record(a), rb = Record(b);
    FreePreset(a);
    FreePreset(b);
    // The offsets patched here follow the record header: the signature at 0, the version at 4 and
    // the text length at 788, the last four of the 792 header bytes.
    std::vector<BYTE> badSig = rb;
    badSig[0] = 'X';
    std::vector<BYTE> badVersion = rb;
    badVersion[4] = 2;
    std::vector<BYTE> huge = rb;   // a text length near 2^32
    // Added to the header size in 32 bits this length would wrap: 0xFFFFFFF0 + 792 gives 776, less
    // than the 804 bytes that are there. A bounds check done that way would accept the record.
    const DWORD len = 0xFFFFFFF0u;
    std::memcpy(huge.data() + 788, &len, 4);
    std::vector<BYTE> cut(rb.begin(), rb.end() - 1);

    // Two of the damaged rows have a whole record B after the bad one, and B is still expected to
    // be missing. The reader stops at the first bad record and does not search for the next
    // signature.
    struct Case {
        const char* what;
        std::vector<std::vector<BYTE>> records;
        std::vector<std::u16string> names;
    } cases[] = {
        {"whole", {ra, rb}, {u"s:A", u"s:B"}},
        {"wrong signature", {ra, badSig, rb}, {u"s:A"}},
        {"wrong version", {ra, badVersion, rb}, {u"s:A"}},
        {"length past the end", {ra, huge}, {u"s:A"}},
        {"last record cut", {ra, cut}, {u"s:A"}},
        {"short header", {ra, std::vector<BYTE>(100, 0)}, {u"s:A"}},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bytes;
        for (const auto& r : c.records) bytes.insert(bytes.end(), r.begin(), r.end());
        ListPtr list = NewList();
        // The parser is first run on the joined bytes alone, so a failure here points at the
        // record parsing and not at the chunk handling tested below.
        AppendStoredPresets(bytes.data(), bytes.size(), PRESET_SHARED, list.get());
        EXPECT_EQ(Names(list.get()), c.names) << c.what;

        // The same through the printer data, cut into two chunks.
        const size_t half = bytes.size() / 2;
        // The cut takes no notice of record borders. For the whole store, 1606 bytes split at 803,
        // one byte into record B, so the loader has to join the chunks before it parses them.
        Put(u"EasySetData0001", std::vector<BYTE>(bytes.begin(), bytes.begin() + half));
        Put(u"EasySetData0002", std::vector<BYTE>(bytes.begin() + half, bytes.end()));
        PutCount(2);
        ListPtr stored = NewList();
        LoadSharedPresets(h_, stored.get());
        EXPECT_EQ(Names(stored.get()), c.names) << c.what;
    }
}

TEST_F(PresetStore, ChunkCountsThatLoadNothingOrPart)
{
    EasySetPreset* a = RawPreset(u"A", 10);
    const std::vector<BYTE> ra = Record(a);
    FreePreset(a);
    Put(u"EasySetData0001", ra);
    // One chunk is stored for all rows and the count alone changes. The limit is inclusive:
    // kMaxPresetChunks still loads the preset, while one more refuses the whole store although its
    // first chunk is good.
    struct Case {
        DWORD count;
        size_t presets;
    } cases[] = {
        {1, 1},
        {5, 1},                       // chunks 2-5 are missing: what was read loads
        {kMaxPresetChunks, 1},
        {kMaxPresetChunks + 1, 0},    // more than fifty presets could fill: nothing is trusted
        {0xFFFFFFFFu, 0},
        {0, 0},
    };
    for (const Case& c : cases) {
        // A count of 0 loads nothing even though EasySetData0001 is still there, so the count
        // decides whether the chunks are looked at.
        PutCount(c.count);
        ListPtr list = NewList();
        LoadSharedPresets(h_, list.get());
        EXPECT_EQ(Names(list.get()).size(), c.presets) << c.count;
    }
    // A count of another size is no count.
    Put(u"EasySetDataCnt", {1, 0});
    // The two bytes 1, 0 would read as a count of 1 if the size were ignored, and the first chunk
    // still holds preset A. The empty list therefore proves that the size is checked.
    ListPtr list = NewList();
    LoadSharedPresets(h_, list.get());
    EXPECT_EQ(list->pFirst, nullptr);
}

TEST_F(PresetStore, KindsKeepTheirStoresAndNames)
{
    ListPtr list = NewList();
    EasySetPreset* def = RawPreset(u"Default", 4);
    def->bBuiltIn = 1;
    ASSERT_TRUE(AppendPreset(list.get(), def, PRESET_SHARED));
    // A name has to be unique only within its kind, so both presets called Same are accepted.
    // Their text lengths of 6 and 8 bytes and their fill characters tell them apart in the checks
    // below.
    ASSERT_TRUE(AppendPreset(list.get(), RawPreset(u"Same", 6, 's'), PRESET_SHARED));
    ASSERT_TRUE(AppendPreset(list.get(), RawPreset(u"Same", 8, 'u'), PRESET_USER));
    EXPECT_FALSE(AppendPreset(list.get(), nullptr, PRESET_USER));
    EasySetPreset* bad = RawPreset(u"Bad", 2);
    bad->header.version = 2;
    // A refused preset does not pass to the list, so the test must free it. An accepted one
    // belongs to the list and must not be freed separately.
    EXPECT_FALSE(AppendPreset(list.get(), bad, PRESET_USER));
    FreePreset(bad);

    EXPECT_EQ(FindPreset(list.get(), u"Same", PRESET_SHARED)->header.textLength, 6u);
    EXPECT_EQ(FindPreset(list.get(), u"Same", PRESET_USER)->header.textLength, 8u);
    EXPECT_EQ(FindPreset(list.get(), u"same", PRESET_USER), nullptr) << "names compare case-sensitively";

    // Both stores are written from the same mixed list, and each save picks out its own kind. The
    // loads below append to one list, shared first, so the user's preset ends up as pLast.
    ASSERT_TRUE(SaveSharedPresets(list.get(), h_));
    ASSERT_TRUE(SaveUserPresets(list.get(), nullptr, kPrinter, kDriver));
    ListPtr back = NewList();
    LoadSharedPresets(h_, back.get());
    LoadUserPresets(nullptr, kPrinter, kDriver, back.get());
    // Neither store holds the built-in Default.
    EXPECT_EQ(Names(back.get()), (std::vector<std::u16string>{u"s:Same", u"u:Same"}));
    // The raw text is bytes of 'u', so its first UTF-16 unit is two of them side by side, 0x7575.
    // An 's' here would mean that the shared preset of the same name had been loaded.
    EXPECT_EQ(back->pLast->pText[0], u'u' | u'u' << 8);

    // The clone has to own its text, because it is freed here while the list still holds and later
    // frees the original. That is why the texts are compared by content.
    EasySetPreset* copy = ClonePreset(back->pLast);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->nKind, PRESET_USER);
    EXPECT_EQ(copy->pNext, nullptr);
    EXPECT_EQ(std::memcmp(copy->pText, back->pLast->pText, 8), 0);
    FreePreset(copy);
}

TEST_F(PresetStore, OrderValuesAndTheirApplication)
{
    HKEY k = UserKey();
    // The value is stored with its terminating null, as REG_SZ expects, hence the one extra
    // character in the byte count. Each text is a kind, a comma and a preset name.
    auto put = [&](const char16_t* name, const std::u16string& text) {
        RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), DWORD((text.size() + 1) * 2));
    };
    const DWORD count = 8;
    RegSetValueExW(k, u"EasySetOrderCnt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4);
    put(u"EasySetOrder01", u"1,Mine");
    put(u"EasySetOrder02", u"0,Gone");                        // names no preset: dropped
    put(u"EasySetOrder03", u"0" + std::u16string(97, u'x'));   // over 96 characters: skipped
    put(u"EasySetOrder04", u"no comma");                       // skipped
    put(u"EasySetOrder05", u"x,Shared");                       // a kind that is no number reads as shared
    put(u"EasySetOrder06", u"7,Same");                         // any non-zero kind is the user's
    // 07 is missing and skipped; 08 is read.
    put(u"EasySetOrder08", u"0,Same");
    put(u"EasySetOrder09", u"0,Late");                         // past the count
    RegCloseKey(k);

    PresetOrderList order;
    LoadPresetOrder(nullptr, kPrinter, kDriver, &order);
    // The five entries are 01, 02, 05, 06 and 08. Gone is among them, because loading checks the
    // form of a value and not whether such a preset exists; it drops out when the order is
    // applied.
    ASSERT_EQ(order.nCount, 5u);

    ListPtr list = NewList();
    for (auto [name, kind] : std::vector<std::pair<std::u16string, LONG>>{
             {u"Default", PRESET_SHARED}, {u"Same", PRESET_SHARED}, {u"Shared", PRESET_SHARED}, {u"Late", PRESET_SHARED},
             {u"Same", PRESET_USER}, {u"Mine", PRESET_USER}, {u"Free", PRESET_USER}})
        ASSERT_TRUE(AppendPreset(list.get(), RawPreset(name, 2), kind));
    ApplyPresetOrder(&order, list.get());
    // Mine, Shared and the two presets called Same come first, as the order values say. Default,
    // Late and Free have no entry and follow in the sequence they had in the list, so no preset is
    // lost for want of one.
    EXPECT_EQ(Names(list.get()), (std::vector<std::u16string>{u"u:Mine", u"s:Shared", u"u:Same", u"s:Same",
                                                               u"s:Default", u"s:Late", u"u:Free"}));
    // Reordering relinks the nodes, so both ends of the doubly linked list are checked for stale
    // pointers.
    EXPECT_EQ(list->pLast->pNext, nullptr);
    EXPECT_EQ(list->pFirst->pPrev, nullptr);

    // Written back from the whole list; stale values of a longer order go.
    ASSERT_TRUE(SavePresetOrder(list.get(), nullptr, kPrinter, kDriver));
    LoadPresetOrder(nullptr, kPrinter, kDriver, &order);
    // The same order object is loaded again without being cleared. A count of 7, not 5 + 7 = 12,
    // shows that a load starts afresh.
    ASSERT_EQ(order.nCount, 7u);
    EXPECT_EQ(std::u16string(order.aEntry[0].szName), u"Mine");
    EXPECT_EQ(order.aEntry[0].nKind, PRESET_USER);
    k = UserKey();
    WCHAR buf[100];
    // RegQueryValueExW takes the buffer size in cb and writes the data size back, so cb has to be
    // set again before the second query.
    DWORD cb = sizeof buf;
    EXPECT_NE(RegQueryValueExW(k, u"EasySetOrder08", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &cb), 0);
    cb = sizeof buf;
    ASSERT_EQ(RegQueryValueExW(k, u"EasySetOrder05", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &cb), 0);
    EXPECT_EQ(std::u16string(buf), u"0,Default");
    RegCloseKey(k);
}

TEST_F(PresetStore, SharedStoreNeedsAdministerAccess)
{
    ListPtr list = NewList();
    ASSERT_TRUE(AppendPreset(list.get(), RawPreset(u"S", 20), PRESET_SHARED));
    ASSERT_TRUE(SaveSharedPresetsByName(list.get(), kPrinter));
    EXPECT_EQ(Count(), 1u);

    ListPtr other = NewList();
    // This text would need three chunks where the stored one needs one, so even a partly done
    // write would show in the count or in the names read back.
    ASSERT_TRUE(AppendPreset(other.get(), RawPreset(u"T", 40000), PRESET_SHARED));
    HANDLE token = PlatCreateUserToken(u"preset-user");
    ASSERT_TRUE(token);
    ASSERT_TRUE(ImpersonatePrinterClient(token));
    // The result is kept and checked only after RevertToPrinterSelf. A check that left the test
    // while still impersonating would run whatever comes next under the wrong user.
    const BOOL written = SaveSharedPresetsByName(other.get(), kPrinter);
    RevertToPrinterSelf();
    CloseHandle(token);
    EXPECT_FALSE(written);
    EXPECT_EQ(Count(), 1u) << "the store of the administrator stays";
    ListPtr back = NewList();
    LoadSharedPresets(h_, back.get());
    EXPECT_EQ(Names(back.get()), (std::vector<std::u16string>{u"s:S"}));
}

TEST_F(PresetStore, RebuiltTextCarriesTheNewName)
{
    const BYTE restore[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    EasySetPreset* p = BuildPresetFromSettings(u"Old", u"Comment", restore, 0, 1, 3, h_, kPrinter, blk(), nullptr);
    ASSERT_TRUE(p);
    // Only the header is renamed; the text of p still says Old. Finding New in the text of q thus
    // shows that the text was rebuilt from the header, while the comment survives from before.
    lstrcpynW(p->header.kind, u"New", 32);
    EasySetPreset* q = RebuildPresetText(p);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->header.restore[0], 1);
    EXPECT_EQ(q->header.iconNumber, 3);
    EXPECT_EQ(TextValue(q, u"EasySetName", u"name"), u"New");
    EXPECT_EQ(TextValue(q, u"EasySetName", u"comment"), u"Comment");

    // Its text saved as a file reads back as a header of that name; a file that is no settings document does not.
    SettingDoc* doc = ParseSettingDoc(q->pText, q->header.textLength / 2);
    ASSERT_TRUE(doc);
    const std::string path = state_.dir() + "/preset.rzp";
    const std::u16string wpath(path.begin(), path.end());
    ASSERT_TRUE(SaveSettingDoc(doc, wpath.c_str()));
    FreeSettingDoc(doc);
    SettingHeader h{};
    ASSERT_TRUE(ReadSettingFileHeader(wpath.c_str(), &h));
    EXPECT_EQ(std::u16string(h.kind), u"New");
    EXPECT_EQ(std::memcmp(h.signature, "QXES", 4), 0);
    EXPECT_FALSE(ReadSettingFileHeader(u"/nonexistent/preset.rzp", &h));
    // Declared outside the block so that the document can be freed before the preset is examined.
    // The preset must therefore not point into the document it was made from.
    EasySetPreset* fromDoc = nullptr;
    if (SettingDoc* d2 = LoadSettingDoc(wpath.c_str())) {
        fromDoc = PresetFromSettingDoc(d2);
        FreeSettingDoc(d2);
    }
    ASSERT_TRUE(fromDoc);
    EXPECT_EQ(std::u16string(fromDoc->header.kind), u"New");
    // The preset that was saved had restore[0] set to 1 and icon number 3. Neither comes back from
    // the file, so they belong to the stored header and not to the settings text.
    EXPECT_EQ(fromDoc->header.restore[0], 0) << "a preset from a file starts with the default restore flags";
    EXPECT_EQ(fromDoc->header.iconNumber, 0);
    FreePreset(fromDoc);
    FreePreset(q);
}

}  // namespace

namespace {

// An outside reader of the shared store: the chunks as `drvhost data get` writes them out, joined,
// each record's header read with struct and its text with configparser.
TEST_F(PresetStore, PeerReadsTheChunksDrvhostWritesOut)
{
    if (testsupport::run_command("command -v python3 >/dev/null") != 0) GTEST_SKIP() << "no python3";
    LoadSheetLists(ctx());
    ListPtr list = NewList();
    // The flags follow an irregular pattern so that a shifted or reversed field would show. In hex
    // they read 0100010100010100, the string expected from the peer below.
    const BYTE restore[8] = {1, 0, 1, 1, 0, 1, 1, 0};
    for (const char16_t* name : {u"First", u"Second", u"Third"}) {
        EasySetPreset* p = BuildPresetFromSettings(name, u"A comment", restore, 0, 1, 4, h_, kPrinter, blk(), ctx());
        ASSERT_TRUE(p);
        ASSERT_TRUE(AppendPreset(list.get(), p, PRESET_SHARED));
    }
    ASSERT_TRUE(SaveSharedPresets(list.get(), h_));
    const DWORD chunks = Count();
    // With a single chunk the peer would never have to join anything, and the test would pass
    // without covering its subject.
    ASSERT_GE(chunks, 2u) << "the presets are meant to span chunks";
    for (DWORD n = 1; n <= chunks; ++n) {
        char cmd[512];
        // The printer data name has its number padded to four digits, while the output file has it
        // unpadded, as the script's chunk%d expects.
        std::snprintf(cmd, sizeof cmd, "'%s/drvhost' data get 'Preset Printer' EasySetData%04u --file '%s/chunk%u'",
                      VARNEL_BIN_DIR, unsigned(n), state_.dir().c_str(), unsigned(n));
        std::string out;
        ASSERT_EQ(testsupport::run_command(std::string(cmd) + " 2>&1", &out), 0) << out;
    }
    const std::string script = state_.dir() + "/peer.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before python3 starts. In the script, '<' turns off padding, so HHHII covers 14 bytes from
    // 778 and ends at 792, where the text begins. The final line prints True only if the records
    // use up the data exactly.
    std::ofstream(script) << "import sys, struct, configparser\n"
                             "d, n = sys.argv[1], int(sys.argv[2])\n"
                             "data = b''.join(open('%s/chunk%d' % (d, i), 'rb').read() for i in range(1, n + 1))\n"
                             "at = 0\n"
                             "while at < len(data):\n"
                             "    sig, ver = struct.unpack_from('<4sI', data, at)\n"
                             "    name = data[at + 8:at + 72].decode('utf-16-le').split('\\0')[0]\n"
                             "    model = data[at + 584:at + 658].decode('utf-16-le').split('\\0')[0]\n"
                             "    restore = data[at + 770:at + 778].hex()\n"
                             "    fixed, shown, icon, reserved, length = struct.unpack_from('<HHHII', data, at + 778)\n"
                             "    text = data[at + 792:at + 792 + length].decode('utf-16-le')\n"
                             "    cp = configparser.ConfigParser(interpolation=None, strict=False, delimiters=('=',))\n"
                             "    cp.optionxform = str\n"
                             "    cp.read_string(text)\n"
                             "    print(sig.decode(), ver, name, model, restore, fixed, shown, icon, reserved, length)\n"
                             "    print(','.join(cp.sections()))\n"
                             "    print(cp['EasySetName']['name'].strip('\"'), cp['OEMDEV']['nCopies'])\n"
                             "    at += 792 + length\n"
                             "print(at == len(data))\n";
    std::string out;
    ASSERT_EQ(testsupport::run_command("python3 '" + script + "' '" + state_.dir() + "' " + std::to_string(chunks) +
                                       " 2>&1", &out), 0) << out;
    std::string want;
    for (const EasySetPreset* p = list->pFirst; p; p = p->pNext) {
        // The array has one unit more than the 32 of the header field, so a name that fills the
        // field is still terminated.
        WCHAR n[33] = {};
        std::memcpy(n, p->header.kind, sizeof p->header.kind);
        const std::string name(n, n + std::char_traits<char16_t>::length(n));
        want += "QXES 1 " + name + " D 0100010100010100 0 1 4 0 " + std::to_string(p->header.textLength) + "\n";
        SettingDoc* doc = ParseSettingDoc(p->pText, p->header.textLength / 2);
        ASSERT_TRUE(doc);
        std::string sections;
        // A section without a name is skipped, because the section list that configparser prints
        // holds named sections only.
        for (const SettingSection* s = doc->first; s; s = s->next)
            if (s->name && s->name[0])
                sections += (sections.empty() ? "" : ",") + std::string(s->name, s->name + std::char_traits<char16_t>::length(s->name));
        FreeSettingDoc(doc);
        want += sections + "\n" + name + " " + std::to_string(blk()->nCopies) + "\n";
    }
    EXPECT_EQ(out, want + "True\n");
    // This looks at the expected text, not the output, but the two were just found equal. It pins
    // the order of the first sections, which the loop above would otherwise take from the document
    // unchecked.
    EXPECT_NE(want.find("DriverInfo,EasySetName,OEMDEV,InterSheet1,"), std::string::npos) << want;
}

}  // namespace
