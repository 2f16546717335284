// Overlay Form file Management: moving overlays between the printer's and the driver's lists, New and
// the name checks, Cancel, and the printer's unlisted overlays dropped when the dialog ends.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/devmodel/section_readers.h"
#include "dproc/dmode/builtin_defaults.h"
#include "dproc/overlaydialogs/form_manage_dlg.h"
#include "dproc/presets/sheet_lists.h"
#include "plat/commctrl.h"
#include "queue_dialog_fixture.h"

namespace {

// Plays the dialog through a script and compares what its two lists show with the entries left in
// memory afterwards. The fixture starts with REG1 registered and with DEV1 and DEV2 reported by
// the device. The dialog is modal, so a test queues its clicks, its typing and the checks given to
// look() first, and open_manage then runs them in that order. in_list() reads the driver's list
// once the dialog has closed.
constexpr const WCHAR* kQueue = u"Overlay Forms";
// The model's caption of both templates.
constexpr const WCHAR* kCaption = u"Overlay Form File Management";
enum : int { IDC_AVAILABLE = 1563, IDC_ADD_SEL = 1564, IDC_ADD_ALL = 1565, IDC_REMOVE = 1566, IDC_DRIVER = 1568,
             IDC_NEW = 1569, IDC_NAME = 1572, IDC_FORM = 1574, IDC_LOCATION = 1619 };

// The row travels in the message and the column in iSubItem. The buffer starts out zeroed, so a
// cell that cannot be read gives an empty string, and longer text is cut at 127 characters.
std::u16string cell(HWND d, int id, int row, int col)
{
    WCHAR t[128] = {};
    LVITEMW it{};
    it.pszText = t;
    it.cchTextMax = 128;
    it.iSubItem = col;
    SendDlgItemMessageW(d, id, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&it));
    return t;
}

// The first column in display order, so the comparisons check the order of the entries as well as
// which ones are there.
std::vector<std::u16string> names(HWND d, int id)
{
    std::vector<std::u16string> v;
    const int n = int(SendDlgItemMessageW(d, id, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) v.push_back(cell(d, id, i, 0));
    return v;
}

// Only the bits in stateMask change, so other items keep their selection. The list tells the
// dialog about the change, which lets it update its buttons.
void select(HWND d, int id, int i)
{
    LVITEMW st{};
    st.stateMask = LVIS_SELECTED;
    st.state = LVIS_SELECTED;
    SendDlgItemMessageW(d, id, LVM_SETITEMSTATE, WPARAM(i), reinterpret_cast<LPARAM>(&st));
}

bool enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }

class FormManage : public QueueDialogFixture {
protected:
    FormManage() : QueueDialogFixture(kQueue, 106) {}
    void SetUp() override
    {
        QueueDialogFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // looked for here.
        if (HasFatalFailure()) return;
        // This block is global, so the old value is kept and TearDown puts it back for later
        // tests.
        savedSrc_ = BuiltInDefaultOEMDev.dwOvlSrcType;
        BuiltInDefaultOEMDev.dwOvlSrcType = 1;
        // Two of the three rows get filled. No row count goes with the pointer stored in the
        // model, and the row left at zero gives the table its end.
        std::memset(rows_, 0, sizeof rows_);
        const char* keys[2] = {"OvlForm_Memory", "OvlForm_HDD"};
        const char16_t* shown[2] = {u"Memory", u"Hard disk"};
        for (int i = 0; i < 2; ++i) {
            rows_[i].cb = sizeof(ExtraLongOptionItem);
            std::strcpy(rows_[i].key, keys[i]);
            // Memory gets value 1 and Hard disk value 2. An entry's number refers to these values,
            // which is how DEV1 with number 2 shows "Hard disk".
            rows_[i].value = i + 1;
            // Copied without a terminator; the zeroed row supplies it.
            std::memcpy(rows_[i].name, shown[i], std::char_traits<char16_t>::length(shown[i]) * 2);
            std::strcpy(rows_[i].extra, keys[i]);
        }
        pUiDeviceModel->pOvlForm_Location = reinterpret_cast<OptionItem*>(rows_);
        pUiDeviceModel->nOverlay_DlgType = 0;
        pUiDeviceModel->nPrinterOverlay_FileName = 1;
        LoadSheetLists(&psp);
        // Borrowed from the sheet's work area. ReleaseSheetListsOf gives it up in TearDown, so the
        // fixture does not free it.
        list_ = static_cast<DevFormList*>(GetSheetWorkArea(&psp)->pFormList);
        ASSERT_TRUE(list_);
        add("REG1", "Registered", 1, true, false);
        add("DEV1", "On device", 2, false, true);
        add("DEV2", "Also there", 1, false, true);
        ASSERT_TRUE(SaveDevFormList(list_));
    }
    void TearDown() override
    {
        // The lists hang on psp, so they are released before the base fixture takes down its own
        // part.
        ReleaseSheetListsOf(&psp);
        BuiltInDefaultOEMDev.dwOvlSrcType = savedSrc_;
        QueueDialogFixture::TearDown();
    }
    // The two flags decide where an entry shows: a registered one in the driver's list, one that
    // is just on the device among the offered ones.
    void add(const char* name, const char* form, LONG number, bool registered, bool onDevice)
    {
        DevFormEntry* e = AddDevFormEntry(list_, name, number);
        ASSERT_TRUE(e);
        std::strcpy(e->szFormName, form);
        e->bRegistered = registered;
        e->bOnDevice = onDevice;
    }
    // Writes each entry as its name, "+" if registered, "@" if on the device, then its number.
    // DEV1 starts as "DEV1@:2" and reads "DEV1+@:2" once it has been added.
    std::vector<std::string> in_list()
    {
        std::vector<std::string> v;
        for (const DevFormEntry* e = list_->pHead; e; e = e->pNext)
            v.push_back(std::string(e->szName) + (e->bRegistered ? "+" : "") + (e->bOnDevice ? "@" : "") + ":" +
                        std::to_string(e->nNumber));
        return v;
    }
    // The property page goes in as the creation parameter, and the result is the id the dialog was
    // closed with.
    INT_PTR open_manage(int tid)
    {
        return MyDialogBox(g_Framework.hDlgRes, nullptr, tid, ManageFormFileDlgProc, reinterpret_cast<LPARAM>(&psp));
    }
    ExtraLongOptionItem rows_[3];
    DevFormList* list_ = nullptr;
    LONG savedSrc_ = 0;
};

TEST_F(FormManage, AddAndRemoveMoveEntriesBetweenTheLists)
{
    PlatScriptOnDialog(0, kCaption);
    look([](HWND d) {
        EXPECT_EQ(names(d, IDC_AVAILABLE), (std::vector<std::u16string>{u"DEV1", u"DEV2"}));
        EXPECT_EQ(names(d, IDC_DRIVER), (std::vector<std::u16string>{u"REG1"}));
        EXPECT_EQ(cell(d, IDC_AVAILABLE, 0, 2), u"Hard disk");
        EXPECT_FALSE(enabled(d, IDC_ADD_SEL)) << "nothing selected";
        EXPECT_TRUE(enabled(d, IDC_ADD_ALL));
        select(d, IDC_AVAILABLE, 0);
    });
    PlatScriptClick(IDC_ADD_SEL);
    look([](HWND d) {
        EXPECT_EQ(names(d, IDC_AVAILABLE), (std::vector<std::u16string>{u"DEV2"}));
        EXPECT_EQ(names(d, IDC_DRIVER), (std::vector<std::u16string>{u"REG1", u"DEV1"}));
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_AVAILABLE, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 0)
            << "the item now at the same place is selected";
        select(d, IDC_DRIVER, 1);
        EXPECT_FALSE(enabled(d, IDC_NAME)) << "an overlay on the device keeps its name";
        EXPECT_TRUE(enabled(d, IDC_FORM));
    });
    // A device entry goes back to the offered ones.
    PlatScriptClick(IDC_REMOVE);
    look([](HWND d) {
        // DEV1 comes back at the end and not at its old place, so the order from here on is DEV2,
        // DEV1.
        EXPECT_EQ(names(d, IDC_AVAILABLE), (std::vector<std::u16string>{u"DEV2", u"DEV1"}));
        EXPECT_EQ(names(d, IDC_DRIVER), (std::vector<std::u16string>{u"REG1"}));
        select(d, IDC_DRIVER, 0);
        EXPECT_TRUE(enabled(d, IDC_NAME)) << "a hand-made entry's name can be changed";
    });
    // A hand-made one is gone.
    PlatScriptClick(IDC_REMOVE);
    look([](HWND d) {
        EXPECT_EQ(names(d, IDC_AVAILABLE), (std::vector<std::u16string>{u"DEV2", u"DEV1"}));
        EXPECT_TRUE(names(d, IDC_DRIVER).empty());
    });
    PlatScriptClick(IDC_ADD_ALL);
    look([](HWND d) {
        EXPECT_TRUE(names(d, IDC_AVAILABLE).empty());
        EXPECT_EQ(names(d, IDC_DRIVER), (std::vector<std::u16string>{u"DEV2", u"DEV1"}));
    });
    PlatScriptClose(IDOK);
    // Answers are queued before the dialog runs, like the other steps. Two questions come up, and
    // the count at the end confirms that both were asked.
    PlatScriptMessageBoxAnswer(IDYES);
    PlatScriptMessageBoxAnswer(IDYES);
    EXPECT_EQ(open_manage(DLG_MANAGE_FORM), IDOK);
    // REG1 is gone for good, while the added entries carry both marks and keep their own numbers.
    EXPECT_EQ(in_list(), (std::vector<std::string>{"DEV2+@:1", "DEV1+@:2"}));
    EXPECT_EQ(PlatGetMessageBoxCount(), 2u);
}

TEST_F(FormManage, NewEntryNamesAreCheckedBeforeAnythingElseWorks)
{
    // A name clashes when it matches another in the same place, whatever the case of its letters.
    // REG1 and DEV2 are both in Memory, where a new entry starts, so "reg1" is refused there but
    // accepted once item 1, Hard disk, is chosen. With file name type 2 the part before the dot
    // may have eight characters, so ABCDEFGH.PS passes and ABCDEFGHI.PS does not.
    struct Case {
        const char* name;
        LONG fileNameType;
        const char16_t* typed;
        int location;      // item of the location combo chosen after typing, -1 none
        bool valid;
    } cases[] = {
        {"empty", 1, u"", -1, false},
        {"a new name", 1, u"LETTER", -1, true},
        {"the same name and place in other letters", 1, u"reg1", -1, false},
        {"the same name in another place", 1, u"reg1", 1, true},
        {"a name the device offers, same place", 1, u"dev2", -1, false},
        {"a comma", 1, u"A,B", -1, false},
        {"8.3 names: nine characters", 2, u"ABCDEFGHI.PS", -1, false},
        {"8.3 names: eight", 2, u"ABCDEFGH.PS", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pUiDeviceModel->nPrinterOverlay_FileName = c.fileNameType;
        // The offered overlays leave the list with each dialog; the device would report them again.
        if (!FindDevFormEntry(list_, "DEV2", 1)) add("DEV2", "Also there", 1, false, true);
        // Drops what an earlier case may have left in the script, so its steps cannot run in this
        // one.
        PlatResetScript();
        PlatScriptOnDialog(0, kCaption);
        PlatScriptClick(IDC_NEW);
        look([](HWND d) {
            EXPECT_FALSE(enabled(d, IDOK)) << "a new entry has no name yet";
            EXPECT_FALSE(enabled(d, IDC_NEW));
            EXPECT_FALSE(enabled(d, IDC_AVAILABLE));
            // REG1 holds row 0, so the new entry is row 1.
            EXPECT_EQ(cell(d, IDC_DRIVER, 1, 2), u"Memory");
        });
        if (*c.typed) PlatScriptType(IDC_NAME, reinterpret_cast<LPCWSTR>(c.typed));
        if (c.location >= 0) PlatScriptSelect(IDC_LOCATION, c.location);
        look([&](HWND d) {
            // The three controls follow the name together: while it is not valid the dialog cannot
            // be confirmed, the entry cannot be removed and no other entry can be selected.
            EXPECT_EQ(enabled(d, IDOK), c.valid);
            EXPECT_EQ(enabled(d, IDC_REMOVE), c.valid);
            EXPECT_EQ(enabled(d, IDC_DRIVER), c.valid);
        });
        // Cancelling undoes the new entry, so each case starts with REG1 alone in the driver's
        // list.
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open_manage(DLG_MANAGE_FORM), IDCANCEL);
    }
}

TEST_F(FormManage, CancelKeepsTheListAndTheLocationTemplate194DropsTheOffered)
{
    // A value other than the built-in default of 1, so the check after Cancel can tell whether it
    // was put back.
    doc().dwOvlSrcType = 2;
    PlatScriptOnDialog(0, kCaption);
    look([](HWND d) { select(d, IDC_AVAILABLE, 0); });
    PlatScriptClick(IDC_ADD_SEL);
    // Cancel has two changes to undo here, an overlay taken from the device and a new one typed by
    // hand.
    PlatScriptClick(IDC_NEW);
    PlatScriptType(IDC_NAME, u"HANDMADE");
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open_manage(DLG_MANAGE_FORM), IDCANCEL);
    EXPECT_EQ(doc().dwOvlSrcType, 2) << "the location new entries got is put back";
    EXPECT_EQ(in_list(), (std::vector<std::string>{"REG1+:1"})) << "the offered ones go when the dialog ends";

    // Without the printer's list the offered overlays are not shown and go as well.
    add("DEV3", "Unlisted", 2, false, true);
    PlatResetScript();
    PlatScriptOnDialog(0, kCaption);
    look([](HWND d) {
        EXPECT_EQ(GetDlgItem(d, IDC_AVAILABLE), nullptr);
        EXPECT_EQ(names(d, IDC_DRIVER), (std::vector<std::u16string>{u"REG1"}));
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open_manage(DLG_MANAGE_FORM_2), IDOK);
    EXPECT_EQ(in_list(), (std::vector<std::string>{"REG1+:1"}));
}

TEST_F(FormManage, DeviceNamesAreValidOnlyWithoutCommasAndWithinTheModelsRule)
{
    // IsValidDevFormName looks at the text and the model's rule and is given no list, so
    // duplicates play no part here. LONGNAME9.PS has nine characters before the dot, which type 1
    // accepts and type 2 refuses.
    struct Case {
        const char* name;
        LONG type;
        bool valid;
    } cases[] = {
        {"", 1, false}, {"A", 1, true}, {"A,B", 1, false}, {"LONGNAME9.PS", 1, true},
        {"LONGNAME9.PS", 2, false}, {"SHORT.PS", 2, true},
    };
    for (const Case& c : cases) {
        // Set before each call, because the function gets just the name and the rule comes from
        // the model.
        pUiDeviceModel->nPrinterOverlay_FileName = c.type;
        EXPECT_EQ(IsValidDevFormName(c.name) != FALSE, c.valid) << c.name << " " << c.type;
    }
}

}  // namespace
