// VARNEL_G as the graphics engine sees it: the driver-level calls, its table of 31 entries, and the
// forwarding to whatever renderer lies beside it (none, a recording stand-in).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "plat/win.h"

namespace {

namespace fs = std::filesystem;
const std::string kDriverDir = VARNEL_DRIVER_DIR;

// A copy of the graphics library in a folder of its own, optionally beside the recording renderer.
struct GraphicsLib {
    // The folder decides what the library finds beside it, so a test chooses between no renderer
    // and the recording one by what is copied here.
    std::string dir;
    HMODULE h = nullptr;
    DRVENABLEDATA ded{};
    GraphicsLib(const std::string& name, bool withStub) {
        dir = ::testing::TempDir() + "dexp32_" + name + "_" + std::to_string(getpid()) + "/";
        // A folder left by an earlier run with the same process number would make the copies below
        // fail.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(kDriverDir + "/VARNEL_G.DLL", dir + "VARNEL_G.DLL");
        if (withStub) fs::copy_file(std::string(RENDERER_STUB_DIR) + "/VARNEL_X.DLL", dir + "VARNEL_X.DLL");
        const std::string path = dir + "VARNEL_G.DLL";
        // The handle stays null if loading fails, so tests check it, or the result of Enable,
        // before they go on.
        h = LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
    }
    ~GraphicsLib() {
        // The library is released before its files are deleted.
        if (h) FreeLibrary(h);
        fs::remove_all(dir);
    }
    // The cast is unchecked: Fn has to match the export's real signature, and a missing export
    // gives null.
    template <typename Fn>
    Fn Proc(const char* name) const { return reinterpret_cast<Fn>(GetProcAddress(h, name)); }
    // Fills ded, which Entry searches. Until this has succeeded the table counts no entries and
    // Entry finds nothing.
    bool Enable() {
        auto enable = Proc<PFN_DrvEnableDriver>("DrvEnableDriver");
        return enable && enable(DDI_DRIVER_VERSION_NT5_01, sizeof ded, &ded);
    }
    // Searches by function index, as the table is not sorted by it. An index the table lacks gives
    // null, which one test relies on.
    template <typename Fn>
    Fn Entry(ULONG iFunc) const {
        for (ULONG i = 0; i < ded.c; ++i)
            if (ded.pdrvfn[i].iFunc == iFunc) return reinterpret_cast<Fn>(ded.pdrvfn[i].pfn);
        return nullptr;
    }
};

// The expected indices in table order, which is not ascending. It starts with 8, the library's own
// DrvDisableDriver.
constexpr ULONG kTableOrder[] = {8, 0, 7, 1, 2, 3, 4, 18, 20, 19, 68, 69, 23, 37, 12, 17,
                                 15, 16, 31, 14, 35, 33, 32, 34, 57, 58, 26, 27, 28, 43, 24};

}  // namespace

// The rows sit on both sides of each limit: version 0x1FFFF is one below the lowest accepted and
// 15 bytes is one short of the record. A newer engine and a larger size are accepted.
TEST(GraphicsEntry, EnableDriverRefusesOldEnginesAndShortRecords) {
    GraphicsLib lib("levels", false);
    ASSERT_NE(lib.h, nullptr);
    auto enable = lib.Proc<PFN_DrvEnableDriver>("DrvEnableDriver");
    ASSERT_NE(enable, nullptr);
    struct Case { ULONG version; ULONG cj; bool ok; };
    const Case kCases[] = {{0x1FFFF, 16, false}, {0x20000, 15, false}, {0x20000, 16, true}, {0x30100, 64, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version << " " << std::dec << c.cj);
        // The odd starting values show whether a refused call wrote to the record.
        DRVENABLEDATA ded{0xAAAA, 0xBBBB, nullptr};
        SetLastError(0);
        EXPECT_EQ(enable(c.version, c.cj, &ded) != FALSE, c.ok);
        if (c.ok) {
            // The driver reports its own level, so an engine that asks with 0x30100 still reads
            // 0x20000.
            EXPECT_EQ(ded.iDriverVersion, 0x20000u);
            EXPECT_EQ(ded.c, 31u);
            EXPECT_NE(ded.pdrvfn, nullptr);
        } else {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_DRIVER_LEVEL));
            EXPECT_EQ(ded.iDriverVersion, 0xAAAAu);   // nothing else is done
        }
    }
}

TEST(GraphicsEntry, TableListsTheForwardedIndicesInOrderAndItsOwnDisable) {
    GraphicsLib lib("order", false);
    ASSERT_TRUE(lib.Enable());
    ASSERT_EQ(lib.ded.c, std::size(kTableOrder));
    for (ULONG i = 0; i < lib.ded.c; ++i) {
        EXPECT_EQ(lib.ded.pdrvfn[i].iFunc, kTableOrder[i]) << "entry " << i;
        EXPECT_NE(lib.ded.pdrvfn[i].pfn, nullptr) << "entry " << i;
    }
    // Disabling is the library's own work, so the slot holds its exported function and not a
    // forwarder.
    EXPECT_EQ(lib.ded.pdrvfn[0].pfn, reinterpret_cast<PVOID>(GetProcAddress(lib.h, "DrvDisableDriver")));
}

// With no renderer to forward to, the entries still exist and can be called. Each answers with the
// failure value of its own kind: null for a handle, FALSE for a BOOL, -1 for font data, 0xFFFFFFFF
// for an escape and 0 for the glyph mode.
TEST(GraphicsEntry, WithoutARendererEveryEntryAnswersEmpty) {
    GraphicsLib lib("absent", false);
    ASSERT_TRUE(lib.Enable());   // the driver loads; devices cannot be made
    auto enablePdev = lib.Entry<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
    ASSERT_NE(enablePdev, nullptr);
    DEVINFO di{};
    GDIINFO gi{};
    EXPECT_EQ(enablePdev(nullptr, nullptr, 0, nullptr, sizeof gi, reinterpret_cast<ULONG*>(&gi), sizeof di, &di, nullptr,
                         nullptr, nullptr),
              nullptr);
    EXPECT_EQ(lib.Entry<PFN_DrvEscape>(INDEX_DrvEscape)(nullptr, 1, 0, nullptr, 0, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(lib.Entry<PFN_DrvTextOut>(INDEX_DrvTextOut)(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                         nullptr, nullptr, 13),
              FALSE);
    EXPECT_EQ(lib.Entry<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface)(nullptr), nullptr);
    EXPECT_EQ(lib.Entry<PFN_DrvStartDoc>(INDEX_DrvStartDoc)(nullptr, nullptr, 1), FALSE);
    using QueryFontData = LONG (*)(DHPDEV, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG);
    EXPECT_EQ(lib.Entry<QueryFontData>(INDEX_DrvQueryFontData)(nullptr, nullptr, 1, 0, nullptr, nullptr, 0), -1);
    using GlyphMode = ULONG (*)(DHPDEV, FONTOBJ*);
    EXPECT_EQ(lib.Entry<GlyphMode>(INDEX_DrvGetGlyphMode)(nullptr, nullptr), 0u);
    // These two return nothing that could be compared; the check is that the calls come back.
    lib.Entry<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)(nullptr);     // nothing to reach: returns
    lib.Entry<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV)(nullptr, nullptr);
}

TEST(GraphicsEntry, ForwardsTheRenderersFunctionsWithTheCallersArguments) {
    GraphicsLib lib("stub", true);
    ASSERT_TRUE(lib.Enable());
    using Count = int (*)();
    const std::string stubPath = lib.dir + "VARNEL_X.DLL";
    // Looking up a module by path loads nothing and takes no reference, so a handle here proves
    // that the graphics library loaded the renderer itself, and there is nothing to free.
    HMODULE stub = GetModuleHandleW(std::u16string(stubPath.begin(), stubPath.end()).c_str());
    ASSERT_NE(stub, nullptr) << "the renderer beside the library is loaded and stays loaded";
    auto calls = reinterpret_cast<Count>(GetProcAddress(stub, "StubTextCalls"));
    auto ownDisable = reinterpret_cast<Count>(GetProcAddress(stub, "StubOwnDisableCalls"));
    using Last = const void* (*)();
    auto last = reinterpret_cast<Last>(GetProcAddress(stub, "StubLastText"));
    ASSERT_TRUE(calls && ownDisable && last);

    auto textOut = lib.Entry<PFN_DrvTextOut>(INDEX_DrvTextOut);
    // Empty objects are enough, since only their addresses are compared.
    SURFOBJ so{};
    STROBJ str{};
    FONTOBJ fo{};
    CLIPOBJ co{};
    RECTL extra{}, opaque{};
    BRUSHOBJ fore{}, back{};
    POINTL org{};
    EXPECT_EQ(textOut(&so, &str, &fo, &co, &extra, &opaque, &fore, &back, &org, 13), TRUE);
    // The two calls differ in the last argument alone. Their different answers show that it
    // arrives and that the renderer's result is handed back.
    EXPECT_EQ(textOut(&so, &str, &fo, &co, &extra, &opaque, &fore, &back, &org, 4), FALSE);
    EXPECT_EQ(calls(), 2);
    // The recorder keeps the nine pointers in call order. Comparing them one by one catches
    // arguments that were swapped or dropped on the way.
    const void* const* args = static_cast<const void* const*>(last());
    const void* expected[] = {&so, &str, &fo, &co, &extra, &opaque, &fore, &back, &org};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(args[i], expected[i]) << "argument " << i;

    // The later of two pairs for one index is the one kept.
    EXPECT_EQ(lib.Entry<PFN_DrvEscape>(INDEX_DrvEscape)(&so, 41, 0, nullptr, 0, nullptr), 42u);
    // Pairs for indices the table lacks, and the renderer's own DrvDisableDriver, are not kept.
    lib.Entry<PFN_DrvDisableDriver>(INDEX_DrvDisableDriver)();
    // The disable call went through the table just above, so a count of 0 means that the library's
    // own function stayed in the slot.
    EXPECT_EQ(ownDisable(), 0);
    // The function type is of no account here, since only null is expected.
    EXPECT_EQ(lib.Entry<PFN_DrvEnablePDEV>(INDEX_DrvQueryTrueTypeOutline), nullptr);
    // A function the renderer does not hand out still answers empty.
    EXPECT_EQ(lib.Entry<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface)(nullptr), nullptr);
}

TEST(GraphicsEntry, QueryDriverInfoAnswersUserModeOnly) {
    GraphicsLib lib("info", false);
    using QueryInfo = BOOL (*)(DWORD, PVOID, DWORD, LPDWORD);
    auto query = lib.Proc<QueryInfo>("DrvQueryDriverInfo");
    ASSERT_NE(query, nullptr);
    // A buffer that is too small fails but still learns the 4 bytes it needs, while a wrong mode
    // fails without touching that count. A larger buffer succeeds and still reads 4.
    struct Case { DWORD mode; DWORD cb; bool ok; DWORD error; DWORD needed; };
    const Case kCases[] = {
        {1, 4, true, 0, 4},
        {1, 8, true, 0, 4},
        {1, 2, false, ERROR_INSUFFICIENT_BUFFER, 4},
        {2, 4, false, ERROR_INVALID_PARAMETER, 0xEEEE},   // bytes needed untouched
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " size " << c.cb);
        // Neither starting value is a possible answer, so an untouched buffer or count can be told
        // from a written one.
        DWORD buf[2] = {0xCCCC, 0xCCCC}, needed = 0xEEEE;
        SetLastError(0);
        EXPECT_EQ(query(c.mode, buf, c.cb, &needed) != FALSE, c.ok);
        EXPECT_EQ(needed, c.needed);
        if (c.ok) EXPECT_EQ(buf[0], 1u);
        else EXPECT_EQ(GetLastError(), c.error);
    }
    // A null buffer counts as too small whatever size is claimed, and the place for the needed
    // size may be null too.
    EXPECT_FALSE(query(1, nullptr, 4, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    using Nothing = INT_PTR (*)();
    // Both exports are present and answer 0 when called without arguments.
    EXPECT_EQ(lib.Proc<Nothing>("GetFunctionTable")(), 0);
    EXPECT_EQ(lib.Proc<Nothing>("SetChildInfo")(), 0);
}

// Against the built renderer: every forwarded entry reaches it, which refuses the empty arguments with
// ERROR_INVALID_PARAMETER where an empty slot would answer without a word.
TEST(GraphicsEntry, EveryForwardedEntryReachesTheBuiltRenderer) {
    // Loaded from the build folder and not from a copy, so that the real renderer lies beside it.
    const std::string path = kDriverDir + "/VARNEL_G.DLL";
    HMODULE h = LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
    ASSERT_NE(h, nullptr);
    auto enable = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(h, "DrvEnableDriver"));
    DRVENABLEDATA ded{};
    ASSERT_TRUE(enable(DDI_DRIVER_VERSION_NT5_01, sizeof ded, &ded));
    // Returns a bare pointer because the cases below have different signatures; each casts it to
    // its own.
    auto entry = [&](ULONG iFunc) -> PVOID {
        for (ULONG i = 0; i < ded.c; ++i)
            if (ded.pdrvfn[i].iFunc == iFunc) return ded.pdrvfn[i].pfn;
        return nullptr;
    };
    using Call = std::function<void(PVOID)>;
    // Pairs an index with a call that knows the signature and passes empty arguments. A new
    // forwarded function needs its own row here, with the parameters in the real order.
    struct Case { ULONG iFunc; Call call; };
    // Only the two banding calls get a real object, this point; their surface is still null, and
    // that is what the renderer has to refuse.
    POINTL ptl{};
    const Case kCases[] = {
        {INDEX_DrvResetPDEV, [](PVOID f) { reinterpret_cast<PFN_DrvResetPDEV>(f)(nullptr, nullptr); }},
        {INDEX_DrvCompletePDEV, [](PVOID f) { reinterpret_cast<PFN_DrvCompletePDEV>(f)(nullptr, nullptr); }},
        {INDEX_DrvDisablePDEV, [](PVOID f) { reinterpret_cast<PFN_DrvDisablePDEV>(f)(nullptr); }},
        {INDEX_DrvEnableSurface, [](PVOID f) { reinterpret_cast<PFN_DrvEnableSurface>(f)(nullptr); }},
        {INDEX_DrvDisableSurface, [](PVOID f) { reinterpret_cast<PFN_DrvDisableSurface>(f)(nullptr); }},
        {INDEX_DrvBitBlt, [](PVOID f) { reinterpret_cast<PFN_DrvBitBlt>(f)(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0); }},
        {INDEX_DrvStretchBlt, [](PVOID f) { reinterpret_cast<PFN_DrvStretchBlt>(f)(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0); }},
        {INDEX_DrvCopyBits, [](PVOID f) { reinterpret_cast<PFN_DrvCopyBits>(f)(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }},
        {INDEX_DrvGradientFill, [](PVOID f) { reinterpret_cast<PFN_DrvGradientFill>(f)(nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, 0); }},
        {INDEX_DrvStretchBltROP, [](PVOID f) { reinterpret_cast<PFN_DrvStretchBltROP>(f)(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0); }},
        {INDEX_DrvTextOut, [](PVOID f) { reinterpret_cast<PFN_DrvTextOut>(f)(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0); }},
        {INDEX_DrvGetGlyphMode, [](PVOID f) { reinterpret_cast<ULONG (*)(DHPDEV, FONTOBJ*)>(f)(nullptr, nullptr); }},
        {INDEX_DrvRealizeBrush, [](PVOID f) { reinterpret_cast<PFN_DrvRealizeBrush>(f)(nullptr, nullptr, nullptr, nullptr, nullptr, 0); }},
        {INDEX_DrvPaint, [](PVOID f) { reinterpret_cast<PFN_DrvPaint>(f)(nullptr, nullptr, nullptr, nullptr, 0); }},
        {INDEX_DrvFillPath, [](PVOID f) { reinterpret_cast<PFN_DrvFillPath>(f)(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0); }},
        {INDEX_DrvStrokeAndFillPath, [](PVOID f) { reinterpret_cast<PFN_DrvStrokeAndFillPath>(f)(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0); }},
        {INDEX_DrvLineTo, [](PVOID f) { reinterpret_cast<PFN_DrvLineTo>(f)(nullptr, nullptr, nullptr, 0, 0, 0, 0, nullptr, 0); }},
        {INDEX_DrvStrokePath, [](PVOID f) { reinterpret_cast<PFN_DrvStrokePath>(f)(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0); }},
        {INDEX_DrvStartDoc, [](PVOID f) { reinterpret_cast<PFN_DrvStartDoc>(f)(nullptr, nullptr, 0); }},
        {INDEX_DrvStartPage, [](PVOID f) { reinterpret_cast<PFN_DrvStartPage>(f)(nullptr); }},
        {INDEX_DrvSendPage, [](PVOID f) { reinterpret_cast<PFN_DrvSendPage>(f)(nullptr); }},
        {INDEX_DrvEndDoc, [](PVOID f) { reinterpret_cast<PFN_DrvEndDoc>(f)(nullptr, 0); }},
        {INDEX_DrvStartBanding, [&](PVOID f) { reinterpret_cast<PFN_DrvStartBanding>(f)(nullptr, &ptl); }},
        {INDEX_DrvNextBand, [&](PVOID f) { reinterpret_cast<PFN_DrvNextBand>(f)(nullptr, &ptl); }},
        {INDEX_DrvQueryFont, [](PVOID f) { reinterpret_cast<PVOID (*)(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR*)>(f)(nullptr, 0, 1, nullptr); }},
        {INDEX_DrvQueryFontTree, [](PVOID f) { reinterpret_cast<PVOID (*)(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR*)>(f)(nullptr, 0, 1, 3, nullptr); }},
        {INDEX_DrvQueryFontData, [](PVOID f) { reinterpret_cast<LONG (*)(DHPDEV, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG)>(f)(nullptr, nullptr, 1, 0, nullptr, nullptr, 0); }},
        {INDEX_DrvEscape, [](PVOID f) { reinterpret_cast<PFN_DrvEscape>(f)(nullptr, 1, 0, nullptr, 0, nullptr); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.iFunc);
        PVOID f = entry(c.iFunc);
        ASSERT_NE(f, nullptr);
        // The error is cleared before each call, so one entry's refusal cannot stand in for the
        // next one's.
        SetLastError(0);
        // The result is dropped because it proves nothing: a refusing renderer and an empty slot
        // may return the same value. Only the error code tells them apart.
        c.call(f);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // DrvEnablePDEV reaches the renderer too: without a printer it fails with the spooler's error.
    SetLastError(0);
    EXPECT_EQ(reinterpret_cast<PFN_DrvEnablePDEV>(entry(INDEX_DrvEnablePDEV))(nullptr, nullptr, 0, nullptr, 0, nullptr, 0,
                                                                             nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // No particular code is demanded, since the error comes from the spooler; an empty slot would
    // have left 0.
    EXPECT_NE(GetLastError(), 0u);
    // Freed after the last call, as the table and its functions belong to the library.
    FreeLibrary(h);
}
