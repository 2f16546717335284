// Size comparisons of paper-profile selections against the document's output paper, on a model of
// the paper-profile kind and on others.
#include <gtest/gtest.h>

#include <memory>

#include "dproc/stores/papers/paper_profiles.h"

namespace {

// Checks two size comparisons between a selected paper profile and the document's output paper.
// The functions under test find the device model through a global pointer, so SetUp points it at a
// model of the profile kind and TearDown restores it before the fixture's own model is destroyed.
// Tests fill in the selection, set the output paper and then ask for the result.
class ProfileSizes : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = pUiDeviceModel;
        model = std::make_unique<UiDeviceModel>();
        model->bEntryPaperName = 1;
        model->nEntryPaperType = 2;
        pUiDeviceModel = model.get();
        doc = std::make_unique<OEMDEV>();
    }
    void TearDown() override { pUiDeviceModel = saved; }
    void profile(SHORT index, SHORT paper, LONG cx, LONG cy)
    {
        doc->InTrayPPFValue.nPPFIndex = index;
        doc->InTrayPPFValue.nPPFPaper = paper;
        doc->InTrayPPFValue.szPPFPaperSize = {cx, cy};
    }
    UiDeviceModel* saved = nullptr;
    std::unique_ptr<UiDeviceModel> model;
    std::unique_ptr<OEMDEV> doc;
};

TEST_F(ProfileSizes, ByTheOutputPaperCode)
{
    // Profile sizes are in thousandths of a millimetre and user-defined output sizes in tenths, so
    // the comparison rounds to the nearest 100: 210049 becomes 2100 and matches, 210050 becomes
    // 2101 and differs.
    struct Case {
        const char* what;
        SHORT index, paper;
        LONG cx, cy;
        SHORT out, userCx, userCy;
        // The two answers part only for output code 357, where the size is not different yet still
        // counts as a mismatch.
        BOOL different, mismatch;
    } const cases[] = {
        {"same standard size", 3, 9, 210000, 297000, 9, 0, 0, FALSE, FALSE},
        {"other standard size", 3, 9, 210000, 297000, 8, 0, 0, TRUE, TRUE},
        {"no profile selected", 0, 9, 210000, 297000, 8, 0, 0, FALSE, FALSE},
        {"user size equal", 3, 256, 210000, 297000, 256, 2100, 2970, FALSE, FALSE},
        {"user size rounds down to equal", 3, 256, 210049, 297000, 256, 2100, 2970, FALSE, FALSE},
        {"user size rounds up to differ", 3, 256, 210050, 297000, 256, 2100, 2970, TRUE, TRUE},
        {"user length differs", 3, 256, 210000, 297100, 256, 2100, 2970, TRUE, TRUE},
        {"from the input paper", 3, 9, 210000, 297000, 357, 0, 0, FALSE, TRUE},
        {"double size", 3, 9, 210000, 297000, 358, 0, 0, FALSE, FALSE},
        {"the profile's paper", 3, 9, 210000, 297000, 359, 0, 0, FALSE, FALSE},
        {"damaged width does not overflow", 3, 256, 0x7FFFFFFF, 297000, 256, 2100, 2970, TRUE, TRUE},
    };
    // All rows share one document, so each pass sets every field that the table varies.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        profile(c.index, c.paper, c.cx, c.cy);
        doc->nOutPaperSize = c.out;
        doc->sizOutUserDefPaperMM = {c.userCx, c.userCy};
        EXPECT_EQ(paperdlg::IsProfileSizeDifferent(doc.get(), &doc->InTrayPPFValue), c.different);
        EXPECT_EQ(paperdlg::IsPaperProfileSizeMismatch(doc.get()), c.mismatch);
    }
}

TEST_F(ProfileSizes, OnlyModelsOfTheProfileKind)
{
    // With output 357 this selection is a mismatch on a profile model, so FALSE below comes from
    // the model alone.
    profile(3, 9, 210000, 297000);
    doc->nOutPaperSize = 357;
    // Each pair breaks one half of the condition: enabled with the wrong type, then the right type
    // but disabled.
    for (const auto& [enabled, type] : {std::pair{1, 1}, std::pair{0, 2}}) {
        model->bEntryPaperName = enabled;
        model->nEntryPaperType = type;
        EXPECT_FALSE(paperdlg::IsPaperProfileModel(model.get()));
        EXPECT_FALSE(paperdlg::IsPaperProfileSizeMismatch(doc.get()));
        // Code 357 gives FALSE here even on a profile model; 8 would give TRUE, so it shows the
        // model's effect.
        doc->nOutPaperSize = 8;
        EXPECT_FALSE(paperdlg::IsProfileSizeDifferent(doc.get(), &doc->InTrayPPFValue));
        doc->nOutPaperSize = 357;
    }
    // Having no model at all counts as not being of the profile kind.
    pUiDeviceModel = nullptr;
    EXPECT_FALSE(paperdlg::IsPaperProfileSizeMismatch(doc.get()));
}

}  // namespace
