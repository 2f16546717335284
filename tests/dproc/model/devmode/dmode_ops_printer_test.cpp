// DEVMODE operations against installed queues: the mono driver by its driver name, and the
// administrator's first-use block over the defaults.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

namespace {

using namespace dmode;

class DModeOpsPrinter : public testsupport::StateTest {
protected:
    // Installs a queue on a null port under the given driver name, which is what IsMonoDriver has
    // to judge. A failed ASSERT leaves this helper but not the test that called it.
    void Install(const char16_t* printer, const char16_t* driver)
    {
        ASSERT_TRUE(testsupport::InstallVarnelQueue(printer, driver, dir_.c_str(), u"file:/dev/null", u"VARNEL__.CHM"));
    }
    void SetData(const char16_t* printer, const std::vector<BYTE>& data)
    {
        HANDLE h = nullptr;
        // Writing printer data needs administrative access, so the default rights of OpenPrinterW
        // would not do.
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer), &h, &def));
        EXPECT_EQ(SetPrinterDataW(h, u"EasySetFirstOEMDev", REG_BINARY, const_cast<BYTE*>(data.data()), DWORD(data.size())),
                  DWORD(ERROR_SUCCESS));
        ClosePrinter(h);
    }
    // Widens the path unit by unit, which holds for an ASCII directory name.
    std::u16string dir_ = [] { std::string d = VARNEL_DRIVER_DIR; return std::u16string(d.begin(), d.end()); }();
};

// Driver names are one name whatever their case, so each spelling is installed on its own.
TEST_F(DModeOpsPrinter, LowerCaseMonoIsNotAMonoDriver)
{
    // The match on "Mono" is case-sensitive: the lower-case spelling counts as an ordinary driver.
    // A queue that was not installed also gives FALSE rather than an error.
    Install(u"Lower", u"Varnel PCL XL mono");
    Install(u"Colour", u"Varnel PCL XL");
    EXPECT_FALSE(IsMonoDriver(nullptr, u"Lower"));
    EXPECT_FALSE(IsMonoDriver(nullptr, u"Colour"));
    EXPECT_FALSE(IsMonoDriver(nullptr, u"Nobody"));
}

TEST_F(DModeOpsPrinter, MonoDriverGetsTheGreyScaleDefaults)
{
    Install(u"Grey", u"Varnel PCL XL Mono");
    EXPECT_TRUE(IsMonoDriver(nullptr, u"Grey"));
    // The block starts zeroed, so the non-zero values below must come from the reset.
    OEMDEV blk{};
    EXPECT_EQ(Prc_ResetDocDMode(nullptr, &blk, 0, u"Grey"), 1);
    EXPECT_EQ(+blk.nColorMode, 1);
    EXPECT_EQ(+blk.nHFE_TextColor, 1);
    EXPECT_EQ(+blk.DevOvlInfo.DevOvlBack.nDevOvlColor, 2);
}

// A stored block of 19672 bytes is taken and gives 7 copies. At 19671 bytes it is ignored as a
// whole, and the copies fall back to the built-in default although the stored nCopies lies within
// the shorter data.
TEST_F(DModeOpsPrinter, FirstUseBlockOnlyAtItsExactLength)
{
    Install(u"Office", u"Varnel PCL XL");
    OEMDEV stored = BuiltInDefaultOEMDev;
    stored.nCopies = 7;
    stored.nOrientation = 2;
    std::vector<BYTE> bytes(sizeof stored);
    std::memcpy(bytes.data(), &stored, sizeof stored);

    struct Case { size_t size; WORD copies; };
    const Case cases[] = {{sizeof(OEMDEV), 7}, {sizeof(OEMDEV) - 1, WORD(BuiltInDefaultOEMDev.nCopies)}};
    for (const Case& c : cases) {
        // Overwrites the value left by the previous round, so the short block is tried on a queue
        // that had a good one before.
        SetData(u"Office", std::vector<BYTE>(bytes.begin(), bytes.begin() + std::ptrdiff_t(c.size)));
        DEVMODEW dm{};
        OEMDEV blk{};
        EXPECT_EQ(Prc_ResetDocDMode(&dm, &blk, 0, u"Office"), 1);
        EXPECT_EQ(+blk.nCopies, c.copies) << c.size;
        // The public copies must match whichever block was chosen, which shows that they are
        // written after the choice.
        EXPECT_EQ(dm.dmCopies, SHORT(c.copies)) << "the public fields follow the block";
        EXPECT_EQ(std::u16string(dm.dmDeviceName), u"Office");
    }
}

}  // namespace
