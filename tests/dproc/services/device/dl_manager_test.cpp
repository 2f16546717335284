// The profile download tool: the App Paths key of the configured (or built-in) name, the folder
// joined with one backslash, a missing file, a name that is not a plain file name, and the start.
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "dproc/services/device/dl_manager.h"
#include "dproc/model/options/option_names.h"
#include "plat/uiscript.h"
#include "plat/win.h"
#include "support/fresh_state.h"

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Tests work with the registry and files under the state directory of StateTest. The configured
// tool name is a global, so TearDown clears all 256 bytes of it; otherwise the built-in name would
// not apply in the next test.
class DLManagerTest : public testsupport::StateTest {
protected:
    void TearDown() override { std::memset(g_DescriptionSettings.szDLManagerFile, 0, 256); }
    void register_tool(const char16_t* file, const std::u16string& folder)
    {
        std::u16string key = u"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
        key += file;
        HKEY h;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(h, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       DWORD((folder.size() + 1) * 2));
        RegCloseKey(h);
    }
    // The buffer starts zeroed, so a lookup that writes nothing reads as an empty string, which is
    // how these tests recognise a failure.
    std::u16string path()
    {
        WCHAR sz[DLMANAGER_PATH_CCH] = {};
        GetDLManagerPath(sz);
        return sz;
    }
};

TEST_F(DLManagerTest, BuiltInNameAndOneBackslash)
{
    const std::u16string dir = wide(state_.dir());
    EXPECT_EQ(path(), u"");
    register_tool(u"ZTPROFDL.EXE", dir);
    EXPECT_EQ(path(), dir + u"\\ZTPROFDL.EXE");
    // Registering again overwrites the same Path value, this time with a trailing backslash; the
    // joined path must come out the same as before.
    register_tool(u"ZTPROFDL.EXE", dir + u"\\");
    EXPECT_EQ(path(), dir + u"\\ZTPROFDL.EXE");
    EXPECT_FALSE(IsInstalledDLManager()) << "the folder lacks the file";
    // Shell calls are counted from here and not from 0, so earlier starts don't matter. The old
    // count is also the index of the next call, which is used below to read its record.
    const DWORD calls = PlatGetShellCallCount();
    EXPECT_FALSE(RunDLManager());
    EXPECT_EQ(PlatGetShellCallCount(), calls) << "nothing is started";

    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // next check.
    std::ofstream(state_.dir() + "/ZTPROFDL.EXE") << "tool";
    EXPECT_TRUE(IsInstalledDLManager());
    RunDLManager();
    ASSERT_EQ(PlatGetShellCallCount(), calls + 1);
    PlatShellCall call{};
    WCHAR file[600] = {}, cmd[600] = {};
    ASSERT_TRUE(PlatGetShellCall(calls, &call, file, 600, cmd, 600));
    EXPECT_EQ(call.dwKind, DWORD(PLATSHELL_CREATEPROCESS));
    EXPECT_EQ(std::u16string(file), dir + u"\\ZTPROFDL.EXE");
    EXPECT_EQ(std::u16string(cmd), u"");
}

TEST_F(DLManagerTest, ConfiguredNameMustBeAPlainFileName)
{
    const std::u16string dir = wide(state_.dir());
    std::strcpy(g_DescriptionSettings.szDLManagerFile, "PROFTOOL.EXE");
    register_tool(u"PROFTOOL.EXE", dir);
    EXPECT_EQ(path(), dir + u"\\PROFTOOL.EXE");
    // Joined to the folder, each of these would name something other than a file directly inside
    // it, by a separator, a dot name or a drive letter, so an empty path is expected.
    for (const char* bad : {"..\\evil.exe", "sub/tool.exe", "..", ".", "C:tool.exe"}) {
        std::strcpy(g_DescriptionSettings.szDLManagerFile, bad);
        EXPECT_EQ(path(), u"") << bad;
    }
}

TEST_F(DLManagerTest, UnterminatedPathValueStillEnds)
{
    const std::u16string dir = wide(state_.dir());
    HKEY h;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                              u"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\ZTPROFDL.EXE", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    // The value's bytes without a terminator.
    RegSetValueExW(h, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(dir.c_str()), DWORD(dir.size() * 2));
    RegCloseKey(h);
    EXPECT_EQ(path(), dir + u"\\ZTPROFDL.EXE");
}

}  // namespace
