// The copy protect editors tried as a user tries them: the sample's driver-type editor, the variants whose
// device keeps the stamps, with the device web service's stand-in answering Reflect, and each editor
// refused on the models that do not show it; and the pattern the sample's driver lays on the pages, drawn by
// the job renderer.
#include "drvhost_run.h"
#include "job_file.h"
#include "pxl_render.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;
namespace fs = std::filesystem;

class DrvhostCopyProtect : public testsupport::StateTest {
protected:
    void TearDown() override { unsetenv("VARNEL_O_SCRIPT"); }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = state_.dir() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    // A driver folder of the stand-ins whose description is the variant's.
    std::string VariantWithStandins(const std::string& variant)
    {
        const fs::path dir = fs::path(state_.dir()) / ("drv-" + variant);
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(BIDI_STANDINS_DIR))
            if (e.is_regular_file())
                fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(VARNEL_DRIVER_DIR) / ".." / "driver-variants" / variant / "VARNEL_D.WRX",
                      dir / "VARNEL_D.WRX", fs::copy_options::overwrite_existing);
        return dir.string();
    }
    static bool Has(const Result& r, const std::string& text) { return r.out.find(text) != std::string::npos; }
    static long Size(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        return in ? long(in.tellg()) : 0;
    }
};

TEST_F(DrvhostCopyProtect, DriverTypeEditorSetsTextFontAndPattern)
{
    ASSERT_EQ(drvhost("install --name P --driver-dir '" VARNEL_DRIVER_DIR "' --port file:/dev/null").rc, 0);
    const std::string steps = Write("cp.txt", "select 2129 2\ntype 1678 MINE\nselect 2155 1\nselect 1350 0\nok\n");
    const std::string png = state_.dir() + "/cp.png";
    const Result r = drvhost("properties P --dialog CopyProtectDrvEditDlgProc --script '" + steps + "' --picture '" +
                             png + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    for (const char* says : {"setting: nFixedStamp: 1 -> 100\n", "setting: szCPText: \"\" -> \"MINE\"\n",
                             "setting: nBackPattern: 1 -> 2\n", "setting: szCPFontName: \"Arial\" -> \""})
        EXPECT_TRUE(Has(r, says)) << says << "\n" << r.out;
    EXPECT_GT(Size(png), 1000);
}

// The device keeps an unnamed stamp in slot 1 and "Approved" in slot 3: the unnamed one is left out,
// so the ninth string is slot 2; a device that keeps none lists slot 1 there.
TEST_F(DrvhostCopyProtect, ReflectListsTheStampsTheDeviceKeeps)
{
    const std::string base = testsupport::read_whole_file(BIDI_STANDINS_DIR "/VARNEL_O.SCRIPT");
    ASSERT_FALSE(base.empty());
    const std::string dir = VariantWithStandins("copyprotect1");
    const struct {
        const char* queue;
        const char* stamps;
        bool slot2;
    } cases[] = {{"R", "cp.count=2\ncp.1.slot=1\ncp.1.name=\ncp.2.slot=3\ncp.2.name=Approved\n", true},
                 {"N", "cp.count=0\n", false}};
    for (const auto& c : cases) {
        setenv("VARNEL_O_SCRIPT", Write(std::string("device-") + c.queue + ".web", base + "\n" + c.stamps).c_str(), 1);
        ASSERT_EQ(drvhost(std::string("install --name ") + c.queue + " --driver-dir '" + dir +
                          "' --port file:/dev/null --ip 192.0.2.7").rc,
                  0);
        const std::string png = state_.dir() + "/reflect-" + c.queue + ".png";
        const Result r = drvhost(std::string("properties ") + c.queue + " --dialog CopyProtectEditDlgProc --script '" +
                                 Write("s.txt", "click 2581\nselect 2129 8\nok\n") + "' --picture '" + png + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_TRUE(Has(r, "setting: nStampType: 0 -> 1\n")) << r.out;
        EXPECT_EQ(Has(r, "setting: nRecordStamp: 1 -> 2\n"), c.slot2) << c.queue << "\n" << r.out;
        EXPECT_GT(Size(png), 1000);
    }
}

// A model of dialog type 3 opens the simple editor with the strings its section keeps, in that order:
// CONFIDENTIAL (5), COPY (2), DRAFT (6); it starts on the section's default, CONFIDENTIAL, one of them.
TEST_F(DrvhostCopyProtect, TypeThreeListsItsOwnStringsInTheirOrder)
{
    const std::string dir = VariantWithStandins("copyprotect3");
    ASSERT_EQ(drvhost("install --name T3 --driver-dir '" + dir + "' --port file:/dev/null").rc, 0);
    const struct {
        int item;
        const char* says;
    } cases[] = {{1, "setting: nFixedStamp: 5 -> 2\n"}, {2, "setting: nFixedStamp: 2 -> 6\n"}, {0, "setting: nFixedStamp: 6 -> 5\n"}};
    for (const auto& c : cases) {
        const Result r = drvhost("properties T3 --dialog CopyProtectSimpleDlgProc --script '" +
                                 Write("s.txt", "select 2129 " + std::to_string(c.item) + "\nok\n") + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_TRUE(Has(r, c.says)) << r.out;
    }
    const Result beyond = drvhost("properties T3 --dialog CopyProtectSimpleDlgProc --script '" +
                                  Write("s.txt", "select 2129 3\nok\n") + "'");
    EXPECT_FALSE(Has(beyond, "setting: nFixedStamp")) << "three strings only\n" << beyond.out;
}

// The copy guard editor of the TYPE2 variant: password copy with a password, then the detail page's
// colour adjustment; and the share number dialog on the sample.
TEST_F(DrvhostCopyProtect, CopyGuardEditorStoresKindPasswordAndDensity)
{
    const std::string dir = (fs::path(VARNEL_DRIVER_DIR) / ".." / "driver-variants" / "copyprotect2").string();
    ASSERT_EQ(drvhost("install --name G --driver-dir '" + dir + "' --port file:/dev/null").rc, 0);
    const std::string guard = state_.dir() + "/guard.png", adjust = state_.dir() + "/adjust.png";
    const std::string steps = Write("g.txt", "select 3175 1\ntype 3174 secret\nselect 3177 1\nclick 3201\nok\n"
                                             "dialog Copy Guard Colour Adjustment\nselect 3215 1\npicture " +
                                                 adjust + "\nok\n");
    const Result r = drvhost("properties G --dialog CopyGuardEditDlgProc --script '" + steps + "' --picture '" + guard +
                             "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    for (const char* says : {"setting: nCSE_CopyProtectOp: 1 -> 2\n", "setting: nCPE_CP_Density: "})
        EXPECT_TRUE(Has(r, says)) << says << "\n" << r.out;
    EXPECT_FALSE(Has(r, "secret")) << "the password is stored enciphered\n" << r.out;
    // The cipher fields are per-job, outside the settings the dialog reports: the stored block shows them.
    const Result stored = drvhost("devmode G");
    EXPECT_TRUE(Has(stored, "szCopyGuardPass=<withheld>")) << stored.out;
    EXPECT_FALSE(Has(stored, "nCopyGuardPassLen=0\n")) << stored.out;
    EXPECT_FALSE(Has(stored, "secret")) << stored.out;
    EXPECT_GT(Size(guard), 1000);
    EXPECT_GT(Size(adjust), 1000);

    ASSERT_EQ(drvhost("install --name S --driver-dir '" VARNEL_DRIVER_DIR "' --port file:/dev/null").rc, 0);
    const Result s = drvhost("properties S --dialog ShareNumberDlgProc --script '" +
                             Write("s.txt", "click 2168\ntype 2109 12\nok\n") + "'");
    EXPECT_EQ(s.rc, 0) << s.out;
    EXPECT_TRUE(Has(s, "setting: dwStartNumber: 1 -> 12\n")) << s.out;
}

// Each copy protect editor, and the dialogs it opens, belongs to the models that show it: elsewhere the model
// has none of its texts, and the host refuses it with the way a user reaches it.
TEST_F(DrvhostCopyProtect, EditorsOpenOnlyOnTheirModels)
{
    const std::string cancel = Write("c.txt", "cancel\n");
    const struct {
        const char* driver;   // the sample's folder, or a variant's
        std::vector<const char*> open, refused;
    } models[] = {
        {"", {"CopyProtectDrvEditDlgProc"},
         {"CopyProtectSimpleDlgProc", "CopyProtectEditDlgProc", "CopyGuardEditDlgProc", "CopyGuardColorDlgProc",
          "UnauthCopyColorDlgProc", "PatternStringColorDlgProc"}},
        {"copyprotect1", {"CopyProtectEditDlgProc", "UnauthCopyColorDlgProc", "PatternStringColorDlgProc"},
         {"CopyProtectDrvEditDlgProc", "CopyProtectSimpleDlgProc", "CopyGuardColorDlgProc"}},
        {"copyprotect2", {"CopyGuardEditDlgProc", "CopyGuardColorDlgProc"}, {"CopyProtectEditDlgProc"}},
        {"copyprotect3", {"CopyProtectSimpleDlgProc"}, {"CopyProtectDrvEditDlgProc", "UnauthCopyColorDlgProc"}},
    };
    // A queue's driver is replaced by the next install of the same driver name: each model is tried right
    // after its own.
    int n = 0;
    for (const auto& m : models) {
        const std::string queue = "M" + std::to_string(n++);
        const std::string dir = *m.driver ? (fs::path(VARNEL_DRIVER_DIR) / ".." / "driver-variants" / m.driver).string()
                                          : std::string(VARNEL_DRIVER_DIR);
        ASSERT_EQ(drvhost("install --name " + queue + " --driver-dir '" + dir + "' --port file:/dev/null").rc, 0) << m.driver;
        for (const char* proc : m.open) {
            const Result r = drvhost("properties " + queue + " --dialog " + proc + " --script '" + cancel + "'");
            EXPECT_EQ(r.rc, 0) << m.driver << " " << proc << "\n" << r.out;
            EXPECT_TRUE(Has(r, "result: Cancel\n")) << m.driver << " " << proc << "\n" << r.out;
        }
        for (const char* proc : m.refused) {
            const Result r = drvhost("properties " + queue + " --dialog " + proc + " --script '" + cancel + "'");
            EXPECT_EQ(r.rc, 2) << m.driver << " " << proc << "\n" << r.out;
            EXPECT_TRUE(Has(r, std::string(proc) + " opens only from")) << m.driver << " " << proc << "\n" << r.out;
        }
    }
}

// What one tile of the pattern holds, read from the first tile of a rendered page: the pixels of the text,
// told from the tile's own background by the background's repeat (white for the simple method, the dot
// patterns for the composite one), and whether a white box the page draws hides the pattern.
struct ProtectTile {
    int width = 0, height = 0;                 // the tile, from the image its stream draws
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;      // the text's box in the tile
    long area = 0;                             // the text's pixels
    double leftY = 0, rightY = 0;              // mean row of the text's left and right halves
    bool coverInked = false;                   // pattern showing inside the white box
    std::string err;
};

// The printable area starts 4.2 mm (99 pixels at 600 dpi) in from the sheet's edges in both orientations;
// the white box is drawn from (10, 60) to (120, 120) mm of it, below the first row of tiles.
constexpr int kCorner = 99;
int Px(double mm) { return int(mm * 600 / 25.4 + 0.5) + kCorner; }

ProtectTile ReadProtectTile(const std::string& job) {
    ProtectTile t;
    std::vector<uint8_t> bytes;
    if (!pclxl::read_job_file(job, bytes, &t.err)) return t;
    pclxl::RenderOptions opt;
    opt.onImage = [&](const pclxl::Bitmap& image, int number) {
        if (number == 1) t.width = int(image.width), t.height = int(image.height);
        return true;
    };
    opt.onPage = [&](const pclxl::Bitmap& page, int) {
        if (t.width <= 0 || kCorner + t.width > int(page.width) || kCorner + t.height > int(page.height)) {
            t.err = "no whole tile on the page";
            return false;
        }
        // The repeat of every background and latent pattern divides 96 pixels; the tile's left margin, as wide as
        // the text is high, holds no text.
        constexpr int kRepeat = 96;
        auto pixel = [&](int x, int y) {
            const uint8_t* p = page.at(unsigned(kCorner + x), unsigned(kCorner + y));
            return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        };
        long long leftRows = 0, rightRows = 0;
        long left = 0, right = 0;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                if (pixel(x, y) == pixel(x % kRepeat, y % kRepeat)) continue;
                ++t.area;
                t.x0 = t.area == 1 ? x : std::min(t.x0, x), t.x1 = std::max(t.x1, x);
                t.y0 = t.area == 1 ? y : std::min(t.y0, y), t.y1 = std::max(t.y1, y);
                (x < t.width / 2 ? leftRows : rightRows) += y;
                ++(x < t.width / 2 ? left : right);
            }
        t.leftY = left ? double(leftRows) / left : 0;
        t.rightY = right ? double(rightRows) / right : 0;
        for (int y = Px(60) + 4; y <= Px(120) - 4 && !t.coverInked; ++y)
            for (int x = Px(10) + 4; x <= Px(120) - 4 && !t.coverInked; ++x) {
                const uint8_t* p = page.at(unsigned(x), unsigned(y));
                t.coverInked = p[0] != 255 || p[1] != 255 || p[2] != 255;
            }
        return false;
    };
    pclxl::RenderStats stats;
    std::string err;
    if (!pclxl::render_job(bytes.data(), bytes.size(), opt, &stats, &err) && t.err.empty() && t.width == 0) t.err = err;
    return t;
}

// The protect text turned by 45 degrees either way prints whole in every tile, as the level text does: the
// tile holds all of it, with as many pixels as the level text has, rising or falling as its angle says; under
// the page's drawing a white box hides the pattern, over it the pattern shows. For both methods, both
// placements and both orientations.
TEST_F(DrvhostCopyProtect, TurnedTextPrintsWholeInEveryTile)
{
    const std::string job = state_.dir() + "/cp.prn";
    ASSERT_EQ(drvhost("install --name P --driver-dir '" VARNEL_DRIVER_DIR "' --port file:" + job).rc, 0);
    const struct {
        const char* what;
        bool composite;
        int placement;                  // 1 under the page's drawing, 0 over it
        const char* orientation;
    } kGroups[] = {
        {"simple, under the page, portrait", false, 1, "portrait"},
        {"simple, over the page, landscape", false, 0, "landscape"},
        {"composite, under the page, landscape", true, 1, "landscape"},
        {"composite, over the page, portrait", true, 0, "portrait"},
    };
    const struct {
        const char* what;
        int angle;                      // nAngle: 0 rises at 45 degrees, 2 falls at 45 degrees, 1 is level
    } kAngles[] = {{"level", 1}, {"rising", 0}, {"falling", 2}};
    for (const auto& g : kGroups) {
        SCOPED_TRACE(g.what);
        const std::string doc = Write("cp.txt", std::string("document \"Protect\"\npaper A5\norientation ") + g.orientation +
                                                    "\npage\npen none\nbrush white\nrect 10 60 120 120\n");
        ProtectTile level;
        for (const auto& a : kAngles) {
            SCOPED_TRACE(a.what);
            const std::string placement = g.composite ? "nCPE_CP_Placement" : "nCPE_SS_Placement";
            const Result r = drvhost("print P '" + doc + "' --set oem.bCopyProtect=1 --set oem.nPatternSize=0 --set oem.nAngle=" +
                                     std::to_string(a.angle) + " --set oem.bCompositeMethod=" + (g.composite ? "1" : "0") +
                                     " --set oem." + placement + "=" + std::to_string(g.placement));
            ASSERT_EQ(r.rc, 0) << r.out;
            const ProtectTile t = ReadProtectTile(job);
            ASSERT_TRUE(t.err.empty()) << t.err;
            ASSERT_GT(t.area, 1000) << "no text in the tile";
            EXPECT_TRUE(t.x0 > 0 && t.y0 > 0 && t.x1 < t.width - 1 && t.y1 < t.height - 1)
                << "the text reaches the tile's edge: (" << t.x0 << ", " << t.y0 << ")-(" << t.x1 << ", " << t.y1 << ") in "
                << t.width << " x " << t.height;
            EXPECT_EQ(t.coverInked, g.placement == 0) << "the pattern over the page's drawing, or under it";
            if (a.angle == 1) {
                EXPECT_GT(t.x1 - t.x0, 3 * (t.y1 - t.y0)) << "a level line";
                level = t;
                continue;
            }
            // Turning keeps a text's pixels but for its edges; a letter cut or drawn over another loses a tenth or more.
            EXPECT_NEAR(double(t.area) / double(level.area), 1.0, 0.03) << "the turned text's pixels against the level text's";
            const double w = t.x1 - t.x0, h = t.y1 - t.y0;
            EXPECT_TRUE(h > w / 2 && h < w * 2) << "a line at 45 degrees: " << w << " x " << h;
            if (a.angle == 0) EXPECT_GT(t.leftY, t.rightY) << "the text rises to the right";
            else EXPECT_LT(t.leftY, t.rightY) << "the text falls to the right";
        }
    }
}

}  // namespace
