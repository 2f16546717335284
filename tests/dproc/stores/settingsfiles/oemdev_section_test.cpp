// The DriverInfo, EasySetName and OEMDEV sections: the key list against the block's fields, key
// counts by model, a full round trip of a block whose fields all differ, and the reading gates.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "dproc/model/devicemodel/media_types.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/oemdev_fields.h"
#include "dproc/stores/settingsfiles/oemdev_keys.h"
#include "dproc/stores/settingsfiles/oemdev_section.h"
#include "dproc/setting_doc_fixture.h"
#include "support/fresh_state.h"

namespace {

using settingsfile::OemKey;
using settingsfile::OemKeyKind;

// Installs a model with the switches a case needs and puts the process's model back afterwards.
class ModelScope {
public:
    // The global pointer is saved in the initializer list, before the body replaces it. Further
    // switches can be set through operator-> once the object exists, since the global points at
    // the same model. Scopes have to nest, because each one puts back just what it found.
    explicit ModelScope(LONG imageShift = 1, bool colorType2 = false, LONG copyProtect = 0)
        : model_(std::make_unique<UiDeviceModel>()), saved_(pUiDeviceModel)
    {
        model_->nImageShiftType = imageShift;
        model_->bDlg_ColorAdjust = colorType2;
        model_->nDlg_ColorAdjustType = colorType2 ? 2 : 1;
        model_->nCopyProtect = copyProtect;
        pUiDeviceModel = model_.get();
    }
    // The destructor body runs before model_ is destroyed, so the global never points at a freed
    // model.
    ~ModelScope() { pUiDeviceModel = saved_; }
    UiDeviceModel* operator->() { return model_.get(); }
private:
    std::unique_ptr<UiDeviceModel> model_;
    UiDeviceModel* saved_;
};

// Counts key lines alone, so blank lines and other kinds of line do not disturb the totals. A
// document without an OEMDEV section gives 0.
int OemdevKeyCount(const SettingDoc* d)
{
    int n = 0;
    const SettingSection* sec = FindSettingSection(d, u"OEMDEV");
    for (const SettingLine* l = sec ? sec->first : nullptr; l; l = l->next) n += l->kind == SETTING_LINE_KEY;
    return n;
}

bool IsIntKind(dmode::OemKind k)
{
    return k == dmode::OemKind::U8 || k == dmode::OemKind::I8 || k == dmode::OemKind::U16 ||
           k == dmode::OemKind::I16 || k == dmode::OemKind::U32 || k == dmode::OemKind::I32;
}

// Two tables describe the same block: the list of text keys and the table of fields with offsets
// and sizes. They must agree, since a key wider than its field would spill into the next one when
// a value is stored.
TEST(OemdevKeys, EveryKeyNamesAFieldOfItsWidth)
{
    std::set<std::string> seen;
    for (const OemKey& k : settingsfile::OemKeyList()) {
        SCOPED_TRACE(k.key);
        const dmode::OemField* f = dmode::FindOemField(k.key.c_str());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->cb, settingsfile::OemKeyWidth(k));
        // Fields flagged kOemNoKey must stay out of the text, so the key list may not name one.
        EXPECT_FALSE(f->flags & dmode::kOemNoKey);
        if (k.kind == OemKeyKind::Text) {
            EXPECT_EQ(f->kind, dmode::OemKind::Text);
        } else if (k.kind == OemKeyKind::Ansi) {
            EXPECT_EQ(f->kind, dmode::OemKind::Ansi);
        } else {
            EXPECT_TRUE(IsIntKind(f->kind));
            // The sign has to match as well as the width: the byte 0xFD is -3 in a signed field
            // and 253 in an unsigned one, so a mismatch would change the number in the text.
            const bool keySigned = k.kind == OemKeyKind::I8 || k.kind == OemKeyKind::I16 || k.kind == OemKeyKind::I32;
            const bool fieldSigned =
                f->kind == dmode::OemKind::I8 || f->kind == dmode::OemKind::I16 || f->kind == dmode::OemKind::I32;
            EXPECT_EQ(keySigned, fieldSigned);
        }
        // Image-shift keys appear once in each group; nothing else repeats.
        if (!(k.when & (settingsfile::kGroupA | settingsfile::kGroupB))) {
            // insert reports false for a name already in the set, which turns the set into a check
            // for duplicates. A grouped key may repeat because a model uses one of the two groups.
            EXPECT_TRUE(seen.insert(k.key).second);
        }
    }
    const auto& list = settingsfile::OemKeyList();
    EXPECT_EQ(list.front().key, "bPassthruOff");
    EXPECT_EQ(list.back().key, "sizServerPaper.cy");
}

TEST(OemdevSection, KeyCountsFollowTheModel)
{
    // Form 1 writes nOutputMethod and form 0 writes bPassthruOff in its place, so the first two
    // rows both have 842 keys. The image shift type swaps one group of keys for the other, which
    // gives 840 for type 2. The last row adds the type 3 keys and the second colour adjustment
    // together.
    const struct {
        LONG imageShift;
        bool colorType2;
        DWORD form;
        int keys;
        bool hasOutputMethod;
    } cases[] = {
        {1, false, 1, 842, true}, {1, false, 0, 842, false}, {2, false, 1, 840, true}, {3, true, 1, 852, true},
    };
    for (const auto& c : cases) {
        ModelScope model(c.imageShift, c.colorType2);
        auto blk = std::make_unique<OEMDEV>();
        Doc d(CreateSettingDoc());
        ASSERT_TRUE(SerializeOEMDev(TRUE, d.get(), c.form, blk.get(), nullptr, nullptr));
        EXPECT_EQ(OemdevKeyCount(d.get()), c.keys) << "image shift type " << c.imageShift;
        EXPECT_EQ(HasSettingValue(d.get(), u"OEMDEV", u"nOutputMethod"), BOOL(c.hasOutputMethod));
        EXPECT_EQ(HasSettingValue(d.get(), u"OEMDEV", u"bPassthruOff"), BOOL(!c.hasOutputMethod));
        EXPECT_EQ(HasSettingValue(d.get(), u"OEMDEV", u"nImgShiftSetting"), BOOL(c.imageShift == 1));
        EXPECT_EQ(HasSettingValue(d.get(), u"OEMDEV", u"ImgShiftFronSide.nInterval2"), BOOL(c.imageShift != 1));
        // Array elements have keys of their own with the index in the name. These two probe high
        // indexes, where a loop that ended too early would leave keys out.
        EXPECT_EQ(HasSettingValue(d.get(), u"OEMDEV", u"PTInfoEach[16].nPaperPrePunched"), TRUE);
        EXPECT_EQ(HasSettingValue(d.get(), u"OEMDEV", u"SubPrnFontName[26]"), TRUE);
    }
}

// Every carried field gets a value of its own: signed integers negative, texts with quotes,
// backslashes and characters beyond ASCII.
void FillDistinct(OEMDEV* blk)
{
    BYTE* base = reinterpret_cast<BYTE*>(blk);
    // The number is raised before use, so the first key gets 1. An image-shift key is met once in
    // each group, and its second visit overwrites the first value; source and result are compared
    // afterwards, so that does no harm.
    int i = 0;
    for (const OemKey& k : settingsfile::OemKeyList()) {
        const dmode::OemField* f = dmode::FindOemField(k.key.c_str());
        ++i;
        switch (k.kind) {
        case OemKeyKind::Text: {
            std::u16string t = u"t\"\\'\u00e9\u4e2d" + U16(std::to_string(i));
            // Cut to leave room for the terminator. With a cch of 4, three characters remain: the
            // t, the quote and the backslash, so even short fields test the escaping.
            t.resize(std::min<size_t>(t.size(), k.cch - 1));
            std::memcpy(base + f->off, t.c_str(), (t.size() + 1) * 2);
            break;
        }
        case OemKeyKind::Ansi: {
            // The byte 0xE9 lies beyond ASCII and is a single char here, unlike the UTF-16 text
            // above, so the conversion to the document's wide text and back is tested too.
            std::string t = "a\"\\'\xe9" + std::to_string(i);
            t.resize(std::min<size_t>(t.size(), k.cch - 1));
            std::memcpy(base + f->off, t.c_str(), t.size() + 1);
            break;
        }
        // The result runs from -1 to -100, which fits a signed byte: key 250 gives -51. No value
        // is 0, because a 0 could not be told from a field that was never read.
        case OemKeyKind::I8: base[f->off] = BYTE(-(i % 100) - 1); break;
        case OemKeyKind::U8: base[f->off] = BYTE(i % 200 + 1); break;
        case OemKeyKind::I16: { SHORT v = SHORT(-i); std::memcpy(base + f->off, &v, 2); break; }
        // Values above 32767 would come back negative or be refused if the field were treated as
        // signed.
        case OemKeyKind::U16: { WORD v = WORD(40000 + i); std::memcpy(base + f->off, &v, 2); break; }
        // The remaining kinds are four bytes wide. A value below -100000 needs more than 16 bits,
        // so a read or write of the wrong width would show.
        default: { LONG v = -100000 - i; std::memcpy(base + f->off, &v, 4); break; }
        }
    }
    // With a size that follows the paper, reading would replace sizOutPaper by sizPaper, and the
    // distinct values stored there would not survive the round trip.
    blk->nOutPaperSize = 9;  // not an output size that follows the paper
}

TEST(OemdevSection, BlockRoundTripsThroughTheText)
{
    const struct {
        LONG imageShift;
        bool colorType2;
    } models[] = {{1, false}, {2, false}, {3, true}};
    for (const auto& m : models) {
        SCOPED_TRACE(m.imageShift);
        ModelScope model(m.imageShift, m.colorType2, 2);
        auto src = std::make_unique<OEMDEV>();
        FillDistinct(src.get());
        src->bCopyProtect = 1;
        src->nCSE_CopyProtectOp = 2;
        std::memset(&src->dwCheckSum, 0x5A, sizeof src->dwCheckSum);
        std::memcpy(src->szModel, "MODEL", 6);
        // The copy is there for the memcmp after writing. The writer puts 0 in the text for
        // bCopyProtect although the block holds 1, and it must do so without touching the caller's
        // block.
        const auto before = std::make_unique<OEMDEV>(*src);

        Doc d(CreateSettingDoc());
        ASSERT_TRUE(SerializeOEMDev(TRUE, d.get(), 1, src.get(), nullptr, nullptr));
        EXPECT_EQ(std::memcmp(src.get(), before.get(), sizeof(OEMDEV)), 0) << "the caller's block is unchanged";
        // Starts at 9 so that the 0 checked below can only have come from the document.
        LONG cp = 9;
        ASSERT_TRUE(GetSettingInt(d.get(), u"OEMDEV", u"bCopyProtect", &cp));
        EXPECT_EQ(cp, 0);

        // Through the rendered text, as a file would carry it.
        DWORD cb = 0;
        // The size comes back in bytes while the parser takes UTF-16 units, hence the division by
        // 2. The text is freed before the parsed document is read, so that document must not point
        // into it.
        WCHAR* text = SettingDocToText(d.get(), &cb);
        Doc back(ParseSettingDoc(text, cb / 2));
        GlobalFree(text);
        ASSERT_TRUE(back);
        auto dst = std::make_unique<OEMDEV>();
        ASSERT_TRUE(SerializeOEMDev(FALSE, back.get(), 1, dst.get(), nullptr, nullptr));

        UINT rows = 0;
        const dmode::OemField* fields = dmode::OemFields(&rows);
        std::set<std::string> carried;
        // Works out which keys this model should carry. Group A goes with image shift type 1 and
        // group B with the others, where keys marked kType3 need type 3. Form 1 is written here,
        // so the kForm0 keys are left out.
        for (const OemKey& k : settingsfile::OemKeyList()) {
            const bool inGroup = (k.when & settingsfile::kGroupA) ? m.imageShift == 1
                               : (k.when & settingsfile::kGroupB) ? m.imageShift != 1 &&
                                                                         (!(k.when & settingsfile::kType3) ||
                                                                          m.imageShift == 3)
                                                                  : true;
            const bool inColor = !(k.when & settingsfile::kColorType2) || m.colorType2;
            if (inGroup && inColor && !(k.when & settingsfile::kForm0)) carried.insert(k.key);
        }
        const BYTE* a = reinterpret_cast<const BYTE*>(src.get());
        const BYTE* b = reinterpret_cast<const BYTE*>(dst.get());
        for (UINT r = 0; r < rows; ++r) {
            const dmode::OemField& f = fields[r];
            // Some table rows have no key at all, so f.key is tested before it is used. Secret
            // fields are left out because the text holds them empty.
            const bool isCarried = f.key && carried.count(f.key) && !(f.flags & dmode::kOemSecret);
            SCOPED_TRACE(f.key ? f.key : "reserved");
            if (f.key && std::string(f.key) == "bCopyProtect") {
                EXPECT_EQ(dst->bCopyProtect, 0);
            } else if (isCarried) {
                EXPECT_EQ(std::memcmp(a + f.off, b + f.off, f.cb), 0);
            } else {
                // The target block started out zeroed, so a field that is not carried must still
                // be all zero. The temporary string supplies as many zero bytes as the field is
                // wide and lives until the comparison ends.
                EXPECT_EQ(std::memcmp(b + f.off, std::string(f.cb, '\0').data(), f.cb), 0) << "untouched";
            }
        }
        // The password fields are written as empty texts whatever the block holds.
        char key[80] = {};
        // The call has to succeed as well as give an empty text: the key is present in the
        // section, and just its value is withheld.
        ASSERT_TRUE(GetSettingAnsiString(d.get(), u"OEMDEV", u"szQXUserKey", key, sizeof key));
        EXPECT_STREQ(key, "");
    }
}

std::u16string OemdevText(const std::string& body) { return u"[OEMDEV]\r\n" + U16(body); }

TEST(OemdevSection, ReadingGates)
{
    // The array is zeroed first, so the 11 letters copied without their terminator are still
    // followed by one. In the fixed colour case this block keeps nColorMode from being read, while
    // nColorMatch is still taken from the text.
    BYTE fix[FIX_SETTING_SIZE] = {};
    fix[0] = 1;
    std::memcpy(fix + 4, "selectcolor", 11);

    const struct {
        const char* what;
        // The first flag gates orientation, paper size and margins, the second the number of
        // copies, and the third the paper type records such as PTInfoAuto. A flag of 0 leaves the
        // block's own values in place, as the kept rows show.
        BYTE restore[3];
        bool mediaFromTray;
        bool fixed;
        const char* text;
        // The tray the block holds before reading. The rows that take the media from a tray start
        // at 0 and name the tray in their text, so the value just read has to be the one that is
        // used.
        SHORT defaultSource;
        // expected
        BYTE orientation;
        SHORT paperSize, marginBottom;
        WORD copies;
        SHORT mediaType;
        LONG auto0Value;
        BYTE colorMode, colorMatch;
    } cases[] = {
        {"all restored", {1, 1, 1}, false, false,
         "nOrientation=2\r\nnPaperSize=9\r\nrcMargin.bottom=5\r\nnCopies=3\r\nnMediaType=4\r\nPTInfoAuto.nValue=8\r\n"
         "nColorMode=1\r\nnColorMatch=2",
         0, 2, 9, 5, 3, 4, 8, 1, 2},
        {"paper size kept", {0, 1, 1}, false, false,
         "nOrientation=2\r\nnPaperSize=9\r\nrcMargin.bottom=5\r\nnCopies=3", 0, 7, 70, 77, 3, 0, 0, 0, 0},
        {"copies kept", {1, 0, 1}, false, false, "nCopies=3\r\nnPaperSize=9", 0, 7, 9, 77, 1, 0, 0, 0, 0},
        {"paper types kept, media from text", {1, 1, 0}, false, false, "PTInfoAuto.nValue=8\r\nnMediaType=4", 2, 7,
         70, 77, 1, 4, 0, 0, 0},
        {"media from tray 2's record", {1, 1, 0}, true, false, "nDefaultSource=2\r\nnMediaType=4", 0, 7, 70, 77, 1, 5,
         0, 0, 0},
        {"Auto tray takes the text", {1, 1, 0}, true, false, "nDefaultSource=7\r\nnMediaType=4", 0, 7, 70, 77, 1, 4,
         0, 0, 0},
        {"tray without record keeps media", {1, 1, 0}, true, false, "nDefaultSource=3\r\nnMediaType=4", 0, 7, 70,
         77, 1, 0, 0, 0, 0},
        {"fixed colour", {1, 1, 1}, false, true, "nColorMode=1\r\nnColorMatch=2", 0, 7, 70, 77, 1, 0, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelScope model;
        model->bPaperSourceTraySetting = c.mediaFromTray;
        auto blk = std::make_unique<OEMDEV>();
        // These starting values differ from the ones in the texts, so a result of 7, 70, 77 or 1
        // means that the field was kept.
        blk->nOrientation = 7;
        blk->nPaperSize = 70;
        blk->rcMargin.bottom = 77;
        blk->nCopies = 1;
        blk->nDefaultSource = c.defaultSource;
        // The record sits at index 4 but carries tray value 2, so it has to be found by its nValue
        // and not by its position. With nDefaultSource=2 the media type becomes 5, this record's
        // nPaperType2, and not the 4 in the text.
        blk->PTInfoEach[4].nValue = 2;
        blk->PTInfoEach[4].nPaperType2 = 5;
        Doc d = Parse(OemdevText(c.text));
        // The initializer leaves the other five flags at 0.
        const BYTE restore[8] = {c.restore[0], c.restore[1], c.restore[2]};
        ASSERT_TRUE(SerializeOEMDev(FALSE, d.get(), 1, blk.get(), restore, c.fixed ? fix : nullptr));
        // The unary plus turns a field into a plain value. EXPECT_EQ takes its arguments by
        // reference, and a BYTE promoted to int is printed as a number and not as a character.
        EXPECT_EQ(+blk->nOrientation, c.orientation);
        EXPECT_EQ(+blk->nPaperSize, c.paperSize);
        EXPECT_EQ(+blk->rcMargin.bottom, c.marginBottom);
        EXPECT_EQ(+blk->nCopies, c.copies);
        EXPECT_EQ(+blk->nMediaType, c.mediaType);
        EXPECT_EQ(+blk->PTInfoAuto.nValue, c.auto0Value);
        EXPECT_EQ(+blk->nColorMode, c.colorMode);
        EXPECT_EQ(+blk->nColorMatch, c.colorMatch);
    }
}

TEST(OemdevSection, ReadingTransformsAndForeignKeys)
{
    ModelScope model(1);
    auto blk = std::make_unique<OEMDEV>();
    Doc d = Parse(OemdevText(
        "ColorAdjustMFP.MatchAll.nBrightness=200\r\nColorAdjustMFP.MatchAll.nContrast=-3\r\nnScale=70000\r\n"
        "nOutPaperSize=357\r\nsizPaper.cx=2100\r\nsizPaper.cy=2970\r\nsizOutPaper.cx=1\r\nsizOutPaper.cy=1\r\n"
        "ImgShiftFronSide.nInterval2=44\r\nImgShiftFronSide.nX=12\r\nnotAKey=5\r\nsizServerPaper.cx=1.5\r\n"
        "szQXUserKey=\"secret\"\r\nPTInfoAuto.szKey=\"" + std::string(40, 'x') + "\"\r\n[Other]\r\nnCopies=9"));
    // Something has to be in the field beforehand, or a refused text could not be told from one
    // that was stored as empty.
    std::memcpy(blk->PTInfoAuto.szKey, "old", 4);
    // Clears the error first so that the code checked below must have been set by this call.
    SetLastError(0);
    // A refused value does not stop the reading: the call returns FALSE, yet the good keys before
    // and after it, such as nContrast and the paper sizes, are stored.
    EXPECT_FALSE(SerializeOEMDev(FALSE, d.get(), 1, blk.get(), nullptr, nullptr))
        << "the over-long ansi text and the numbers beyond their fields";
    // The input has two sorts of fault, a text too long and numbers out of range, so either code
    // is accepted and the test does not fix which of them is reported.
    EXPECT_TRUE(GetLastError() == ERROR_INSUFFICIENT_BUFFER || GetLastError() == ERROR_INVALID_DATA) << GetLastError();
    EXPECT_EQ(+blk->ColorAdjustMFP.MatchAll.nBrightness, 0) << "200 is no int8: refused, not stored as -56";
    EXPECT_EQ(+blk->ColorAdjustMFP.MatchAll.nContrast, -3);
    EXPECT_EQ(+blk->nScale, 0) << "70000 is no int16: refused, not stored as 4464";
    // Output size 357 follows the paper, so the text's own sizOutPaper of 1 by 1 gives way to
    // sizPaper, 2100 by 2970.
    EXPECT_EQ(+blk->sizOutPaper.cx, 2100);
    EXPECT_EQ(+blk->sizOutPaper.cy, 2970);
    EXPECT_EQ(+blk->ImgShiftFronSide.nX, 12) << "group A read on a type-1 model";
    EXPECT_EQ(+blk->ImgShiftFronSide.nInterval2, 0) << "group B ignored on a type-1 model";
    EXPECT_EQ(+blk->sizServerPaper.cx, 0) << "1.5 is not wholly a number";
    // The text does hold nCopies=9, but under [Other], so it must not reach the block.
    EXPECT_EQ(+blk->nCopies, 0);
    EXPECT_EQ(+blk->szQXUserKey[0], 0) << "a password is never taken from text";
    EXPECT_STREQ(blk->PTInfoAuto.szKey, "old") << "a text too long for its field leaves it alone";

    // Without an OEMDEV section only the output size follows the paper.
    auto other = std::make_unique<OEMDEV>();
    // 356 is another output size that follows the paper. The size is copied even though no key was
    // read, so this step does not depend on the section being there.
    other->nOutPaperSize = 356;
    other->sizPaper.cx = 5;
    Doc empty = Parse(u"[Else]\r\nx=1");
    ASSERT_TRUE(SerializeOEMDev(FALSE, empty.get(), 1, other.get(), nullptr, nullptr));
    EXPECT_EQ(+other->sizOutPaper.cx, 5);
}

TEST(DriverInfoSection, RoundTripAndFactoryFill)
{
    SettingHeader h{};
    std::memcpy(h.signature, "QXES", 4);
    h.version = 1;
    const std::u16string name = u"My \"preset\"", model = u"Model \u00e9 9000";
    // The copied length includes the terminator. The quotes in the name are there to be escaped in
    // the text below.
    std::memcpy(h.kind, name.c_str(), (name.size() + 1) * 2);
    std::memcpy(h.model, model.c_str(), (model.size() + 1) * 2);
    std::memcpy(h.system, u"Windows NT x64", 30);
    Doc d(CreateSettingDoc());
    ASSERT_TRUE(SerializeDriverInfo(TRUE, d.get(), nullptr, &h, nullptr));
    DWORD cb = 0;
    WCHAR* t = SettingDocToText(d.get(), &cb);
    // The whole text is compared so that the order of the keys, the CR LF line ends, the blank
    // line between sections and the escaped quotes are all pinned. Empty fields are still written,
    // as empty quoted texts.
    EXPECT_EQ(std::u16string(t, cb / 2),
              u"[DriverInfo]\r\nmodel=\"Model \u00e9 9000\"\r\nversion=\"\"\r\nversionnum=1\r\nsystem=\"Windows NT x64\""
              u"\r\nlanguage=\"\"\r\n\r\n[EasySetName]\r\nname=\"My \\\"preset\\\"\"\r\ncomment=\"\"\r\n");
    GlobalFree(t);

    SettingHeader r{};
    // Starts at 7, so that FALSE afterwards shows that the call itself wrote the flag.
    BOOL filled = 7;
    ASSERT_TRUE(SerializeDriverInfo(FALSE, d.get(), nullptr, &r, &filled));
    EXPECT_FALSE(filled);
    // The comparison starts at version and so skips the four signature bytes, which the text does
    // not carry.
    EXPECT_EQ(std::memcmp(&r.version, &h.version, sizeof h - 4), 0);

    FactoryPresetNames factory{};
    const std::u16string longName(40, u'N');
    // Thirty-one N and a final M fill all 32 units and leave no terminator. The reader must stop
    // at the end of the array and keep 31 characters, so the M is dropped to make room for one.
    std::memcpy(factory.name, longName.c_str(), 31 * 2);
    factory.name[31] = u'M';  // a name that fills its array without a terminator
    std::memcpy(factory.comment, u"from factory", 26);
    // The name is missing here and is taken from the factory names, which sets the filled flag.
    // The comment is present, so the factory's comment must not replace it.
    Doc odd = Parse(u"[DriverInfo]\r\nversionnum=1.5\r\n[EasySetName]\r\ncomment=\"kept\"");
    SettingHeader f{};
    ASSERT_TRUE(SerializeDriverInfo(FALSE, odd.get(), &factory, &f, &filled));
    EXPECT_EQ(f.version, 1u);
    EXPECT_TRUE(filled);
    EXPECT_EQ(std::u16string(f.kind), longName.substr(0, 31));
    EXPECT_EQ(std::u16string(f.comment), u"kept");

    Doc longDoc = Parse(u"[EasySetName]\r\nname=\"" + longName + u"\"");
    SettingHeader g{};
    // A name of 40 characters is cut to 31 and the call still succeeds, whereas an over-long text
    // in the OEMDEV section is refused and makes the call fail. The last argument may be null when
    // the caller does not need the flag.
    ASSERT_TRUE(SerializeDriverInfo(FALSE, longDoc.get(), nullptr, &g, nullptr));
    EXPECT_EQ(std::u16string(g.kind), longName.substr(0, 31));
}

// The file as an outside reader sees it: python3 reads it as utf-8-sig, finds CR LF only and
// counts the keys of the OEMDEV section.
TEST(OemdevSection, SavedFileReadsInPython)
{
    testsupport::FreshState state;
    if (testsupport::run_command("command -v python3 >/dev/null") != 0) GTEST_SKIP() << "no python3";
    ModelScope model(1);
    auto blk = std::make_unique<OEMDEV>();
    // The filled block puts quotes, backslashes and characters beyond ASCII into the file, so the
    // peer's UTF-8 decoding is tested on more than plain text.
    FillDistinct(blk.get());
    Doc d(CreateSettingDoc());
    SettingHeader h{};
    h.version = 1;
    ASSERT_TRUE(SerializeDriverInfo(TRUE, d.get(), nullptr, &h, nullptr));
    ASSERT_TRUE(SerializeOEMDev(TRUE, d.get(), 1, blk.get(), nullptr, nullptr));
    const std::string path = state.dir() + "/peer.txt";
    ASSERT_TRUE(SaveSettingDoc(d.get(), U16(path).c_str()));
    const std::string script = state.dir() + "/peer.py";
    // Opening with newline='' keeps Python from translating line ends. Once every CR LF pair is
    // removed, any CR or LF that remains was a stray one and fails the assertion. The script then
    // counts the lines with '=' between [OEMDEV] and the next section.
    std::ofstream(script) << "import sys\n"
                             "t = open(sys.argv[1], encoding='utf-8-sig', newline='').read()\n"
                             "rest = t.replace('\\r\\n', '')\n"
                             "assert t.endswith('\\r\\n') and '\\r' not in rest and '\\n' not in rest\n"
                             "sec = None\n"
                             "n = 0\n"
                             "for line in t.split('\\r\\n'):\n"
                             "    if line.startswith('['):\n"
                             "        sec = line[1:line.index(']')]\n"
                             "    elif sec == 'OEMDEV' and '=' in line:\n"
                             "        n += 1\n"
                             "print(n)\n";
    std::string out;
    ASSERT_EQ(testsupport::run_command("python3 '" + script + "' '" + path + "' 2>&1", &out), 0) << out;
    // The same 842 that KeyCountsFollowTheModel finds for type 1 with form 1, this time counted
    // from the file by a separate reader.
    EXPECT_EQ(out, "842\n");
}

}  // namespace
