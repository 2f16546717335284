// Overlay Form file Management: moving overlays between the printer's and the driver's lists, New and
// the name checks, Cancel, and the printer's unlisted overlays dropped when the dialog ends.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/section_readers.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/dialogs/overlay/form_manage_dlg.h"
#include "dproc/frame/presets/sheet_lists.h"
#include "plat/commctrl.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/queue_dialog_fixture.h"
#include "support/snmpd_agent.h"

namespace {

// Runs the overlay management dialog from queued clicks, typing and callbacks, and checks both its
// list views and the DevFormList left afterwards. FormManage gives the device model two made-up
// locations and fills the sheet's list with one registered and two device entries. FormManageAgent
// keeps that frame but sends the dialog's printer requests through the driver library to a real
// SNMP agent. Steps run in the order they were queued and must all be queued before open_manage is
// called. The device model and the built-in defaults are shared state, changed in SetUp.
constexpr const WCHAR* kQueue = u"Overlay Forms";
// The model's caption of both templates.
constexpr const WCHAR* kCaption = u"Overlay Form File Management";
enum : int { IDC_AVAILABLE = 1563, IDC_ADD_SEL = 1564, IDC_ADD_ALL = 1565, IDC_REMOVE = 1566, IDC_DRIVER = 1568,
             IDC_NEW = 1569, IDC_NAME = 1572, IDC_FORM = 1574, IDC_LOCATION = 1619 };

// The row goes in wParam and the column in the structure. Column 0 is the overlay's name, 1 its
// form name and 2 its location.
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

std::vector<std::u16string> names(HWND d, int id)
{
    std::vector<std::u16string> v;
    const int n = int(SendDlgItemMessageW(d, id, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) v.push_back(cell(d, id, i, 0));
    return v;
}

void select(HWND d, int id, int i)
{
    LVITEMW st{};
    // The mask limits the change to the selected bit, so the other states of the row stay as they
    // are.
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
        // A fatal failure in the base SetUp returns only from there; going on would use a sheet
        // that was not set up.
        if (HasFatalFailure()) return;
        // Saved before the change, because the default is process-wide and TearDown must put it
        // back.
        savedSrc_ = BuiltInDefaultOEMDev.dwOvlSrcType;
        BuiltInDefaultOEMDev.dwOvlSrcType = 1;
        // The third row stays all zero, and its empty key ends the table.
        std::memset(rows_, 0, sizeof rows_);
        const char* keys[2] = {"OvlForm_Memory", "OvlForm_HDD"};
        const char16_t* shown[2] = {u"Memory", u"Hard disk"};
        for (int i = 0; i < 2; ++i) {
            rows_[i].cb = sizeof(ExtraLongOptionItem);
            std::strcpy(rows_[i].key, keys[i]);
            // The location numbers follow from this: 1 is Memory and 2 is Hard disk, the same
            // numbers add takes.
            rows_[i].value = i + 1;
            // Copies bytes, two per character and no terminator; the zeros from the memset end the
            // text.
            std::memcpy(rows_[i].name, shown[i], std::char_traits<char16_t>::length(shown[i]) * 2);
            std::strcpy(rows_[i].extra, keys[i]);
        }
        // The model now points into this fixture, so the rows must stay in place while a dialog is
        // open.
        pUiDeviceModel->pOvlForm_Location = reinterpret_cast<OptionItem*>(rows_);
        pUiDeviceModel->nOverlay_DlgType = 0;
        pUiDeviceModel->nPrinterOverlay_FileName = 1;
        LoadSheetLists(&psp);
        // The list belongs to the sheet's work area. The fixture only borrows it and releases it
        // together with the sheet's lists, so it must not be freed on its own.
        list_ = static_cast<DevFormList*>(GetSheetWorkArea(&psp)->pFormList);
        ASSERT_TRUE(list_);
        // REG1 is known to the driver only, DEV1 and DEV2 to the device only. The two flags decide
        // in which of the dialog's lists an entry starts.
        add("REG1", "Registered", 1, true, false);
        add("DEV1", "On device", 2, false, true);
        add("DEV2", "Also there", 1, false, true);
        ASSERT_TRUE(SaveDevFormList(list_));
    }
    void TearDown() override
    {
        // The lists hang on the base fixture's page, so they go before the base takes that down.
        ReleaseSheetListsOf(&psp);
        BuiltInDefaultOEMDev.dwOvlSrcType = savedSrc_;
        QueueDialogFixture::TearDown();
    }
    // The number is the location. Texts are copied without a length check, so the form name must
    // fit the entry's field.
    void add(const char* name, const char* form, LONG number, bool registered, bool onDevice)
    {
        DevFormEntry* e = AddDevFormEntry(list_, name, number);
        ASSERT_TRUE(e);
        std::strcpy(e->szFormName, form);
        e->bRegistered = registered;
        e->bOnDevice = onDevice;
    }
    // Writes each entry in list order as name, "+" if registered, "@" if on the device, and the
    // location: "DEV1+@:2" is a registered overlay that the device holds on the hard disk.
    std::vector<std::string> in_list()
    {
        std::vector<std::string> v;
        for (const DevFormEntry* e = list_->pHead; e; e = e->pNext)
            v.push_back(std::string(e->szName) + (e->bRegistered ? "+" : "") + (e->bOnDevice ? "@" : "") + ":" +
                        std::to_string(e->nNumber));
        return v;
    }
    // Returns only when the dialog has ended, so a script without a closing step would leave the
    // test waiting.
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
        // Entries on the device but not registered are offered on the left; registered ones are in
        // the driver's list.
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
        // A moved entry goes to the end of the other list, so DEV1 is now row 1, the row selected
        // below.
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
        // DEV1 started first but comes back behind DEV2. The order is that of the moves, which
        // also sets the order after Add All.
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
    // Both answers are queued before the dialog opens. The count at the end fails the test if more
    // or fewer than two boxes appeared.
    PlatScriptMessageBoxAnswer(IDYES);
    PlatScriptMessageBoxAnswer(IDYES);
    EXPECT_EQ(open_manage(DLG_MANAGE_FORM), IDOK);
    // OK stores the moves: REG1 is gone, and the two device entries are now registered, in the
    // order of the driver's list.
    EXPECT_EQ(in_list(), (std::vector<std::string>{"DEV2+@:1", "DEV1+@:2"}));
    EXPECT_EQ(PlatGetMessageBoxCount(), 2u);
}

TEST_F(FormManage, NewEntryNamesAreCheckedBeforeAnythingElseWorks)
{
    // An entry is told apart by name and location together, ignoring letter case. The new one
    // starts in Memory, so "reg1" clashes with REG1 there and is free once combo item 1, the hard
    // disk, is chosen. "dev2" clashes with an overlay that is merely offered.
    struct Case {
        const char* name;
        // Goes into the model's nPrinterOverlay_FileName. Under 2 the part before the dot may have
        // eight characters; the nine of "ABCDEFGHI.PS" are refused.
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
        PlatResetScript();
        PlatScriptOnDialog(0, kCaption);
        PlatScriptClick(IDC_NEW);
        look([](HWND d) {
            EXPECT_FALSE(enabled(d, IDOK)) << "a new entry has no name yet";
            EXPECT_FALSE(enabled(d, IDC_NEW));
            EXPECT_FALSE(enabled(d, IDC_AVAILABLE));
            // Row 1 is the new entry, placed after REG1, and it takes the default location 1.
            EXPECT_EQ(cell(d, IDC_DRIVER, 1, 2), u"Memory");
        });
        // With nothing to type the step is left out, so the empty case checks the entry just as
        // New left it.
        if (*c.typed) PlatScriptType(IDC_NAME, reinterpret_cast<LPCWSTR>(c.typed));
        if (c.location >= 0) PlatScriptSelect(IDC_LOCATION, c.location);
        look([&](HWND d) {
            EXPECT_EQ(enabled(d, IDOK), c.valid);
            // Remove and the driver's list are locked along with OK, so the user cannot move on to
            // another entry while the name is invalid.
            EXPECT_EQ(enabled(d, IDC_REMOVE), c.valid);
            EXPECT_EQ(enabled(d, IDC_DRIVER), c.valid);
        });
        // Cancel discards the new entry. Each case counts on that, as it expects its own entry in
        // row 1 straight after REG1.
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open_manage(DLG_MANAGE_FORM), IDCANCEL);
    }
}

TEST_F(FormManage, CancelKeepsTheListAndTheLocationTemplate194DropsTheOffered)
{
    // Differs from the default of 1, so the check after Cancel can tell a restored value from one
    // reset to the default.
    doc().dwOvlSrcType = 2;
    PlatScriptOnDialog(0, kCaption);
    look([](HWND d) { select(d, IDC_AVAILABLE, 0); });
    PlatScriptClick(IDC_ADD_SEL);
    PlatScriptClick(IDC_NEW);
    PlatScriptType(IDC_NAME, u"HANDMADE");
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open_manage(DLG_MANAGE_FORM), IDCANCEL);
    EXPECT_EQ(doc().dwOvlSrcType, 2) << "the location new entries got is put back";
    // DEV1 had been added and HANDMADE created, and neither stays. Cancel makes DEV1 an offered
    // entry again, and as such it is dropped.
    EXPECT_EQ(in_list(), (std::vector<std::string>{"REG1+:1"})) << "the offered ones go when the dialog ends";

    // Without the printer's list the offered overlays are not shown and go as well.
    add("DEV3", "Unlisted", 2, false, true);
    PlatResetScript();
    PlatScriptOnDialog(0, kCaption);
    look([](HWND d) {
        // This template has no control for the offered list at all, so a lookup gives null instead
        // of an empty list.
        EXPECT_EQ(GetDlgItem(d, IDC_AVAILABLE), nullptr);
        EXPECT_EQ(names(d, IDC_DRIVER), (std::vector<std::u16string>{u"REG1"}));
    });
    // Closed with OK this time: the offered entries are dropped for either button, not just on
    // Cancel.
    PlatScriptClose(IDOK);
    EXPECT_EQ(open_manage(DLG_MANAGE_FORM_2), IDOK);
    EXPECT_EQ(in_list(), (std::vector<std::string>{"REG1+:1"}));
}

TEST_F(FormManage, DeviceNamesAreValidOnlyWithoutCommasAndWithinTheModelsRule)
{
    // Calls the rule directly, without a dialog. "LONGNAME9" has nine characters before the dot,
    // so it passes under type 1 and fails under type 2, while an empty name or a comma fails even
    // under type 1.
    struct Case {
        const char* name;
        LONG type;
        bool valid;
    } cases[] = {
        {"", 1, false}, {"A", 1, true}, {"A,B", 1, false}, {"LONGNAME9.PS", 1, true},
        {"LONGNAME9.PS", 2, false}, {"SHORT.PS", 2, true},
    };
    for (const Case& c : cases) {
        pUiDeviceModel->nPrinterOverlay_FileName = c.type;
        EXPECT_EQ(IsValidDevFormName(c.name) != FALSE, c.valid) << c.name << " " << c.type;
    }
}

}  // namespace

// The printer's overlays as a real agent reports them, through VARNEL_D, beside the driver's list.
#define OVERLAY_OID(k, i) ".1.3.6.1.4.1.40729.1.1.1.1.6.12.1.1." #k ".1." #i

// Swaps the sheet's printer handle and three driver entry points after the parent has set up its
// list. Tests can thus use the parent's helpers unchanged while the overlays come from the agent.
class FormManageAgent : public FormManage {
protected:
    void SetUp() override
    {
        FormManage::SetUp();
        // The parent's SetUp can stop early without stopping this one, so its result has to be
        // asked for.
        if (HasFatalFailure()) return;
        // Skipping leaves SetUp here, yet TearDown still runs, with the handle, the library and
        // the saved entries not yet set.
        if (!testsupport::SnmpdAgent::Installed()) GTEST_SKIP() << "snmpd and snmpget are not installed";
        // The model's own locations and default place.
        BuiltInDefaultOEMDev.dwOvlSrcType = savedSrc_;
        pUiDeviceModel->pOvlForm_Location = savedModel.pOvlForm_Location;
        ASSERT_TRUE(pUiDeviceModel->pOvlForm_Location);
        ASSERT_TRUE(testsupport::InstallVarnelQueue(u"Overlay Agent", u"Varnel Sample", u"/nonexistent",
                                                    u"tcp:127.0.0.1:9100"));
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Overlay Agent"), &net_, &all));
        // The dialog gets its printer from the sheet, so the new queue's handle has to be put
        // there as well.
        sheet->hPrinter = net_;
        char community[65] = {};
        // The community is read from the queue and handed to the agent, so that both sides use the
        // same one.
        GetSnmpReadCommunity(net_, community, sizeof community);
        ASSERT_TRUE(community[0]);
        ASSERT_TRUE(agent_.Start(community, "sysobjectid .1.3.6.1.4.1.40729.1.1.1.1.1.11.1.1\n",
                                 {".1.3.6.1.4.1.40729.1.1.1.1.6"}));
        // Type 2 is what the dialog asks for; a name with a comma could not be stored.
        const char* rows[][3] = {{"FORMA", "2", "Letterhead"},
                                 {"FORMB", "1", "Another kind"},
                                 {"FORMC", "2", "Reported"},
                                 {"A,B", "2", "Comma"},
                                 {"FORMD", "2", "A description longer than the sixty-three characters an entry keeps"}};
        // One table row per overlay: column 3 holds the name, 2 the type and 4 the description.
        // The last number of the identifier is the row, counted from 1.
        for (int i = 0; i < 5; ++i) {
            const std::string n = std::to_string(i + 1);
            agent_.SetValue(".1.3.6.1.4.1.40729.1.1.1.1.6.12.1.1.3.1." + n, std::string("string\n") + rows[i][0]);
            agent_.SetValue(".1.3.6.1.4.1.40729.1.1.1.1.6.12.1.1.2.1." + n, std::string("integer\n") + rows[i][1]);
            agent_.SetValue(".1.3.6.1.4.1.40729.1.1.1.1.6.12.1.1.4.1." + n, std::string("string\n") + rows[i][2]);
        }
        const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_D.DLL";
        d_lib_ = LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
        ASSERT_TRUE(d_lib_);
        // Each pointer is saved before it is replaced. Only these three calls go to the loaded
        // library; the other entries keep what they had.
        for (DDProcEntry e : {DDP_MIB_IsModelOK, DDP_MIB_OverlayRequest, DDP_MIB_FreeOverlayInfo}) {
            saved_[e] = g_DDProc.apfn[e];
            g_DDProc.apfn[e] = GetProcAddress(d_lib_, kDDProcNames[e]);
        }
    }
    void TearDown() override
    {
        for (DDProcEntry e : {DDP_MIB_IsModelOK, DDP_MIB_OverlayRequest, DDP_MIB_FreeOverlayInfo})
            if (saved_.count(e)) g_DDProc.apfn[e] = saved_[e];
        if (d_lib_) FreeLibrary(d_lib_);
        agent_.Stop();
        if (net_) {
            // The sheet gets its former handle back before the other one is closed, so it does not
            // hold a closed handle while the parent takes the sheet down.
            sheet->hPrinter = h;
            ClosePrinter(net_);
        }
        FormManage::TearDown();
    }
    // The model's locations with the storage keyword of one row replaced.
    void rename_keyword(const char* row, const char* keyword)
    {
        const auto* r = reinterpret_cast<const BYTE*>(pUiDeviceModel->pOvlForm_Location);
        size_t n = 0;
        while (reinterpret_cast<const OptionItem*>(r + n)->key[0]) n += reinterpret_cast<const OptionItem*>(r + n)->cb;
        rows_copy_.assign(r, r + n);
        rows_copy_.resize(n + sizeof(ExtraLongOptionItem));   // an empty row ends the copy
        // Rows give their own size in bytes, so the walk adds that size instead of counting array
        // elements.
        for (size_t at = 0; at < n; at += reinterpret_cast<ExtraLongOptionItem*>(&rows_copy_[at])->cb) {
            auto* item = reinterpret_cast<ExtraLongOptionItem*>(&rows_copy_[at]);
            // Looks a row up by its key but changes only the keyword beside it, so the row keeps
            // its key, value and shown name. The new keyword must fit the field.
            if (std::strcmp(item->key, row) == 0) std::strcpy(item->extra, keyword);
        }
        pUiDeviceModel->pOvlForm_Location = reinterpret_cast<OptionItem*>(rows_copy_.data());
    }
    // One list row in the order name, form name, location, ready to compare with the lists in the
    // cases.
    std::vector<std::u16string> row(HWND d, int id, int i) { return {cell(d, id, i, 0), cell(d, id, i, 1), cell(d, id, i, 2)}; }

    testsupport::SnmpdAgent agent_;
    HANDLE net_ = nullptr;
    HMODULE d_lib_ = nullptr;
    std::map<DDProcEntry, FARPROC> saved_;
    std::vector<BYTE> rows_copy_;
};

TEST_F(FormManageAgent, ThePrintersOverlaysAreOfferedAtTheirLocationOrTheDefault)
{
    // The agent's own client reads the rows the dialog shows.
    ASSERT_NE(agent_.Get(OVERLAY_OID(3, 1)).find("\"FORMA\""), std::string::npos) << agent_.Get(OVERLAY_OID(3, 1));
    EXPECT_NE(agent_.Get(OVERLAY_OID(2, 2)).find("INTEGER: 1"), std::string::npos);
    EXPECT_EQ(BuiltInDefaultOEMDev.dwOvlSrcType, 1) << "the model's default place is the memory";
    // The driver's list holds one form that the printer also holds, on the hard disk.
    const std::u16string cut = u"A description longer than the sixty-three characters an entry k";
    // A keyword must match in exact letters to give a location; otherwise the default, Memory, is
    // used. In the first case the reported FORMC is on the hard disk like the listed one, so it is
    // the same overlay and only marked. In the second it counts as being in Memory, so it is
    // another overlay and is offered beside the listed one.
    struct Case {
        const char* name;
        const char* keyword;   // of the hard disk row; the printer reports "OvlForm_HDD"
        std::vector<std::vector<std::u16string>> available, driver;
        const char* after;
    } cases[] = {
        {"a known keyword", "OvlForm_HDD",
         {{u"FORMA", u"Letterhead", u"Hard disk"}, {u"FORMD", cut, u"Hard disk"}},
         {{u"FORMC", u"Kept name", u"Hard disk"}}, "FORMC+@:2"},
        {"the keyword in other letters is unknown", "ovlform_hdd",
         {{u"FORMA", u"Letterhead", u"Memory"}, {u"FORMC", u"Reported", u"Memory"}, {u"FORMD", cut, u"Memory"}},
         {{u"FORMC", u"Kept name", u"Hard disk"}}, "FORMC+:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rename_keyword("OvlForm_HDD", c.keyword);
        while (list_->pHead) RemoveDevFormEntry(list_, list_->pHead);
        // The list is emptied and filled anew for each case, so the "@" mark from the first case
        // cannot carry over into the second.
        add("FORMC", "Kept name", 2, true, false);
        PlatResetScript();
        PlatScriptOnDialog(0, kCaption);
        look([&](HWND d) {
            std::vector<std::vector<std::u16string>> a, r;
            for (int i = 0, n = int(SendDlgItemMessageW(d, IDC_AVAILABLE, LVM_GETITEMCOUNT, 0, 0)); i < n; ++i)
                a.push_back(row(d, IDC_AVAILABLE, i));
            for (int i = 0, n = int(SendDlgItemMessageW(d, IDC_DRIVER, LVM_GETITEMCOUNT, 0, 0)); i < n; ++i)
                r.push_back(row(d, IDC_DRIVER, i));
            EXPECT_EQ(a, c.available);
            EXPECT_EQ(r, c.driver);
        });
        // The mark on a listed entry is expected although the dialog is cancelled: it records what
        // the printer holds and is not one of the user's changes.
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open_manage(DLG_MANAGE_FORM), IDCANCEL);
        EXPECT_EQ(in_list(), std::vector<std::string>{c.after})
            << "the offered ones leave with the dialog; a listed one the printer holds is marked so";
    }
}
