// Consumables on template 152: the rows read from a real SNMP agent through VARNEL_D and compared
// with what the agent's own client reads, each kind and state of a record, the model check's
// warning, and the ordering button.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/devovl_fixture.h"
#include "dproc/dialogs/device/consumables_dlg.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/options/option_names.h"
#include "dproc/services/sheet/setting_tests.h"
#include "plat/commctrl.h"
#include "plat/network.h"
#include "support/snmpd_agent.h"

namespace {

using namespace devovltest;
using namespace consum;

// Each character is cut to its low byte, which is exact for the ASCII texts compared here and
// would garble others.
std::string narrow(const WCHAR* p)
{
    std::string s;
    for (; *p; ++p) s += char(*p);
    return s;
}

// What a script step saw of the twelve rows.
struct Row {
    std::string label, state, percent;
    bool labelShown = false, stateShown = false, barShown = false, percentShown = false;
    // No bar reports -1, so a row that was never read cannot pass for one at 0 percent.
    int pos = -1;
    COLORREF colour = 0;
};
struct Seen {
    std::vector<Row> rows;
    // Both start as true, so the case that expects the button gone passes only if look() ran and
    // saw it.
    bool orderShown = true, orderEnabled = true;
};

// Runs as a script step while the dialog is open; the windows are gone once run() returns, so all
// that the tests compare is copied into the Seen behind pv.
void look(HWND dlg, void* pv)
{
    auto* s = static_cast<Seen*>(pv);
    s->rows.clear();
    for (int k = 0; k < kSupplyCount; ++k) {
        Row r;
        WCHAR t[128] = {};
        // A row is four controls whose ids advance together by 4, so row 2's label is
        // IDC_CONSUM_LABEL + 8.
        GetDlgItemTextW(dlg, IDC_CONSUM_LABEL + 4 * k, t, 128);
        r.label = narrow(t);
        GetDlgItemTextW(dlg, IDC_CONSUM_STATE + 4 * k, t, 128);
        r.state = narrow(t);
        GetDlgItemTextW(dlg, IDC_CONSUM_PERCENT + 4 * k, t, 128);
        r.percent = narrow(t);
        // IsWindowVisible also asks the parents, so these flags are true only while the dialog
        // itself is shown.
        r.labelShown = IsWindowVisible(GetDlgItem(dlg, IDC_CONSUM_LABEL + 4 * k));
        r.stateShown = IsWindowVisible(GetDlgItem(dlg, IDC_CONSUM_STATE + 4 * k));
        r.barShown = IsWindowVisible(GetDlgItem(dlg, IDC_CONSUM_BAR + 4 * k));
        r.percentShown = IsWindowVisible(GetDlgItem(dlg, IDC_CONSUM_PERCENT + 4 * k));
        r.pos = int(SendDlgItemMessageW(dlg, IDC_CONSUM_BAR + 4 * k, PBM_GETPOS, 0, 0));
        r.colour = COLORREF(SendDlgItemMessageW(dlg, IDC_CONSUM_BAR + 4 * k, PBM_GETBARCOLOR, 0, 0));
        s->rows.push_back(r);
    }
    RECT rc{};
    GetWindowRect(GetDlgItem(dlg, IDC_CONSUM_ORDER), &rc);
    // The button counts as shown when its rectangle has a width, so one shrunk to nothing is taken
    // as gone.
    s->orderShown = rc.right > rc.left;
    s->orderEnabled = IsWindowEnabled(GetDlgItem(dlg, IDC_CONSUM_ORDER));
}

class Consumables : public SheetDialogTest {
protected:
    void SetUp() override
    {
        SheetDialogTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be asked for here before its results are used.
        if (HasFatalFailure()) return;
        savedSettings_ = g_DescriptionSettings;
        saved_ = g_DispConsumables[0];
        const char* texts[][2] = {{"Consumable1", "Toner"}, {"Consumable2", "Cyan"}, {"Consumable11", "Waste"},
                                  {"ConsumReady", "Ready"}, {"ConsumFull", "Full"}, {"ConsumEmpty", "Empty"}};
        // The string table is global, so the whole of it is saved before any text is planted, and
        // TearDown copies it back.
        std::memcpy(savedTable_, g_DispConsumables, sizeof savedTable_);
        // Each text is written into the row with the matching key, terminator included, so that
        // what is left of a longer old text is cut off. The search ends at the empty key.
        for (auto& t : texts)
            for (DispString* r = g_DispConsumables; r->key[0]; ++r)
                if (std::strcmp(r->key, t[0]) == 0)
                    for (size_t i = 0; i <= std::strlen(t[1]); ++i) r->text[i] = WCHAR(t[1][i]);
        // The loopback address lets the dialog make its query; the ordering test clears it again
        // to prevent one.
        std::strcpy(work().szDeviceAddress, "127.0.0.1");
    }
    void TearDown() override
    {
        std::memcpy(g_DispConsumables, savedTable_, sizeof savedTable_);
        g_DescriptionSettings = savedSettings_;
        SheetDialogTest::TearDown();
    }
    INT_PTR run() { return SheetDialogTest::run(DLG_CONSUMABLES, ConsumablesDlgProc); }

    DescriptionSettings savedSettings_{};
    DispString saved_{};
    DispString savedTable_[22]{};
};

// Answers of a pretend VARNEL_D for the kinds and states one agent cannot give at once.
ConsumStatus g_answers[kSupplyCount];
BOOL g_requestOk = TRUE;
BOOL fake_model_ok(const char*, const char*) { return TRUE; }
// Answers as the driver would, but writes just kind, value and colour; the record's first member
// stays as the dialog filled it. The loop is bounded by the caller's n and by the answers there
// are.
BOOL fake_request(const char*, DWORD n, ConsumStatus* recs, const char*)
{
    // A refused request returns before touching the records.
    if (!g_requestOk) return FALSE;
    for (DWORD i = 0; i < n && i < DWORD(kSupplyCount); ++i) {
        recs[i].kind = g_answers[i].kind;
        recs[i].value = g_answers[i].value;
        recs[i].colour = g_answers[i].colour;
    }
    return TRUE;
}
BOOL refuse_model(const char*, const char*) { return FALSE; }

TEST_F(Consumables, EachKindAndStateOfARecord)
{
    // Clears the rows after the eighth as well, so they answer with kind 0.
    std::memset(g_answers, 0, sizeof g_answers);
    g_requestOk = TRUE;
    g_answers[0] = {{}, 0, 0, 0};              // nothing read: only the label stays
    g_answers[1] = {{}, 1, 42, 0x00FFFF};      // a level
    g_answers[2] = {{}, 2, 5, 0};              // ready
    g_answers[3] = {{}, 2, 0, 0};              // state 0: no text
    g_answers[4] = {{}, 2, 6, 0};              // state 6: no text
    g_answers[5] = {{}, 3, 0, 0};              // not available: the row goes
    g_answers[6] = {{}, 999, 0, 0};            // unknown kind: the row stays as it was
    g_answers[7] = {{}, 2, 4, 0};              // full
    // The dialog calls through this table, so the entries have to be replaced before run(). The
    // cast hides the signature from the compiler; the fakes must match what the dialog calls.
    g_DDProc.apfn[DDP_MIB_IsModelOK] = reinterpret_cast<FARPROC>(fake_model_ok);
    g_DDProc.apfn[DDP_MIB_MrkSupRequest] = reinterpret_cast<FARPROC>(fake_request);
    Seen seen;
    // The script is queued first, since run() does not return until the dialog closes. Its steps
    // then play in order: wait for the dialog, look, close.
    PlatScriptOnDialog(DLG_CONSUMABLES, nullptr);
    PlatScriptCall(look, &seen);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    ASSERT_EQ(seen.rows.size(), size_t(kSupplyCount));
    const Row* r = seen.rows.data();
    EXPECT_TRUE(r[0].labelShown);
    // Kind 0 hides the three value controls but not the label, which lets such a row serve as a
    // heading.
    EXPECT_FALSE(r[0].stateShown || r[0].barShown || r[0].percentShown);
    EXPECT_TRUE(r[1].barShown && r[1].percentShown && !r[1].stateShown);
    EXPECT_EQ(r[1].pos, 42);
    EXPECT_EQ(r[1].percent, "42%");
    EXPECT_EQ(r[1].colour, COLORREF(0x00FFFF));
    EXPECT_TRUE(r[2].stateShown && !r[2].barShown);
    EXPECT_EQ(r[2].state, "Ready");
    EXPECT_EQ(r[3].state, "");
    // The state control is shown though its text is empty: a state outside the known ones blanks
    // the text and does not hide the row.
    EXPECT_TRUE(r[3].stateShown);
    EXPECT_EQ(r[4].state, "");
    EXPECT_FALSE(r[5].labelShown || r[5].stateShown || r[5].barShown || r[5].percentShown);
    // The template says in the bar's place that nothing was read; the bar and its percentage wait hidden.
    EXPECT_TRUE(r[6].labelShown && r[6].stateShown && !r[6].barShown && !r[6].percentShown) << "left as the template has it";
    EXPECT_EQ(r[6].state, "Not read from the printer");
    EXPECT_EQ(r[7].state, "Full");
}

TEST_F(Consumables, FailedModelCheckWarnsWithThePrintersNameAndFailedRequestShowsNothing)
{
    g_DDProc.apfn[DDP_MIB_IsModelOK] = reinterpret_cast<FARPROC>(refuse_model);
    PlatScriptOnDialog(DLG_CONSUMABLES, nullptr);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    WCHAR name[260] = {};
    ASSERT_TRUE(GetPrinterNameByHandle(h_, name, 260));
    // Comparing the whole list also shows that there was exactly one box, with the printer's name
    // before the slash.
    EXPECT_EQ(boxes(), std::vector<std::string>{narrow(name) + "/Printer is not support."});

    // Boxes and script steps are recorded globally; without these resets the warning above would
    // fail the check for no boxes below.
    PlatResetMessageBoxes();
    PlatResetScript();
    g_DDProc.apfn[DDP_MIB_IsModelOK] = reinterpret_cast<FARPROC>(fake_model_ok);
    g_DDProc.apfn[DDP_MIB_MrkSupRequest] = reinterpret_cast<FARPROC>(fake_request);
    g_requestOk = FALSE;
    Seen seen;
    PlatScriptOnDialog(DLG_CONSUMABLES, nullptr);
    PlatScriptCall(look, &seen);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    // The flag is global and is put back so that a later test using fake_request gets its answers.
    g_requestOk = TRUE;
    EXPECT_TRUE(boxes().empty());
    // A kind of 3 would have hidden this row; a failed request leaves it as the template drew it.
    EXPECT_TRUE(seen.rows[5].stateShown && !seen.rows[5].barShown) << "rows keep the template's controls";
    EXPECT_EQ(seen.rows[5].state, "Not read from the printer");
}

TEST_F(Consumables, OrderOnlineOpensOnlyAWebAddressAndIsGoneWithoutTheSwitch)
{
    const struct {
        const char* what;
        LONG ordering;
        const char* url;
        const char* opened;   // null: nothing opened
        bool shown;
    } cases[] = {
        {"model's address", 1, "https://shop.example/varnel", "https://shop.example/varnel", true},
        {"built-in address", 1, "", "https://consumables.example/order", true},
        {"not a web address", 1, "C:\\Windows\\notepad.exe", nullptr, true},
        {"file scheme", 1, "file:///etc/passwd", nullptr, true},
        {"switch off", 0, "https://shop.example/varnel", nullptr, false},
    };
    std::memset(work().szDeviceAddress, 0, sizeof work().szDeviceAddress);   // no query
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlatResetScript();
        g_DescriptionSettings.bConsumablesOrdering = c.ordering;
        // The whole field is cleared first, so nothing of the previous case's longer address stays
        // behind the new one.
        std::memset(g_DescriptionSettings.szConsumablesUrl, 0, sizeof g_DescriptionSettings.szConsumablesUrl);
        std::strcpy(g_DescriptionSettings.szConsumablesUrl, c.url);
        // The count of shell calls keeps growing over the cases, so each one is judged by the
        // difference. The same number is the index of the first new call.
        const DWORD before = PlatGetShellCallCount();
        Seen seen;
        PlatScriptOnDialog(DLG_CONSUMABLES, nullptr);
        PlatScriptCall(look, &seen);
        // The command is sent straight to the dialog and not clicked, so the handler runs even
        // when the button is disabled.
        PlatScriptCall([](HWND d, void*) { SendMessageW(d, WM_COMMAND, IDC_CONSUM_ORDER, 0); }, nullptr);
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(), IDCANCEL);
        EXPECT_EQ(seen.orderShown, c.shown);
        EXPECT_EQ(seen.orderEnabled, c.shown);
        // Without the switch the button cannot be pressed; the command itself still opens nothing unsafe.
        const DWORD calls = PlatGetShellCallCount() - before;
        if (!c.opened || !c.shown) {
            if (c.shown) {
                EXPECT_EQ(calls, 0u);
            }
            continue;
        }
        // This has to be an ASSERT, as the lines below read the recorded call and there must be
        // one.
        ASSERT_EQ(calls, 1u);
        PlatShellCall call{};
        WCHAR file[260] = {}, op[32] = {};
        ASSERT_TRUE(PlatGetShellCall(before, &call, file, 260, op, 32));
        EXPECT_EQ(call.dwKind, DWORD(PLATSHELL_SHELLEXECUTE));
        // The address must reach the shell unchanged, as the file to open and with the plain
        // "open" verb.
        EXPECT_EQ(narrow(file), c.opened);
        EXPECT_EQ(narrow(op), "open");
        EXPECT_EQ(call.uCommand, UINT(SW_SHOW));
    }
}

// One snmpd on a free loopback port, with the supply objects of the sample model set.
class ConsumablesAgent : public Consumables {
protected:
    void SetUp() override
    {
        Consumables::SetUp();
        if (HasFatalFailure()) return;
        if (!testsupport::SnmpdAgent::Installed()) GTEST_SKIP() << "snmpd and snmpget are not installed";
        // The agent is started with the community stored for this printer, the one the dialog will
        // use; with another it would not answer.
        GetSnmpReadCommunity(h_, community_, sizeof community_);
        ASSERT_TRUE(community_[0]);
        std::string conf = "sysobjectid .1.3.6.1.4.1.40729.1.1.1.1.1.11.1.1\n";
        // Capacity and level of the four toners (one of them by a capacity of -2: "some left") and
        // of the waste toner box (-3: ready).
        const int supplies[][3] = {{1, 400, 100}, {2, 200, 150}, {3, 200, 3}, {4, -2, 30}, {8, 1, -3}};
        // Each triple is supply index, capacity and level. Column 8 of the printer MIB's supplies
        // table holds the capacity and column 9 the level, so {1, 400, 100} stands for 25 percent.
        for (auto& s : supplies)
            conf += "override .1.3.6.1.2.1.43.11.1.1.8.1." + std::to_string(s[0]) + " integer " + std::to_string(s[1]) +
                    "\noverride .1.3.6.1.2.1.43.11.1.1.9.1." + std::to_string(s[0]) + " integer " +
                    std::to_string(s[2]) + "\n";
        ASSERT_TRUE(agent_.Start(community_, conf));
        // The real VARNEL_D answers the three calls this dialog makes.
        d_lib_ = LoadLibraryW(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_D.DLL").c_str());
        ASSERT_TRUE(d_lib_);
        // These replace the table's entries with functions inside the loaded library, which must
        // stay loaded as long as they are there.
        for (DDProcEntry e : {DDP_GET_MrkSupItemList, DDP_MIB_IsModelOK, DDP_MIB_MrkSupRequest})
            g_DDProc.apfn[e] = GetProcAddress(d_lib_, kDDProcNames[e]);
    }
    void TearDown() override
    {
        // The order matters: once the library is unloaded, entries still pointing into it would
        // dangle.
        Consumables::TearDown();   // puts VARNEL_D's entries back first
        // TearDown also runs after a skip or a failed start, when no library was loaded.
        if (d_lib_) FreeLibrary(d_lib_);
        agent_.Stop();
    }
    // The options make snmpget print the bare value. A reply that is no number becomes 0, which
    // the capacity check in the test catches.
    long agent_integer(const std::string& oid) { return std::strtol(agent_.Get(oid, "-On -Oqv").c_str(), nullptr, 10); }

    testsupport::SnmpdAgent agent_;
    char community_[65] = {};
    HMODULE d_lib_ = nullptr;
};

TEST_F(ConsumablesAgent, LevelsAndStatesAsTheAgentHasThem)
{
    Seen seen;
    PlatScriptOnDialog(DLG_CONSUMABLES, nullptr);
    // The look comes before the refresh, so the rows compared are those of the first reading. The
    // refresh makes a second one, which must raise no message box either.
    PlatScriptCall(look, &seen);
    PlatScriptClick(IDC_CONSUM_REFRESH);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_TRUE(boxes().empty());
    ASSERT_EQ(seen.rows.size(), size_t(kSupplyCount));
    const Row* r = seen.rows.data();
    EXPECT_EQ(r[0].label, "Toner") << "the heading stays plain";
    EXPECT_TRUE(r[0].labelShown && !r[0].barShown && !r[0].stateShown && !r[0].percentShown);
    EXPECT_EQ(r[1].label, "   Cyan") << "levels are indented by three blanks";
    // The percentages equal the agent's level over capacity as snmpget reads them.
    for (int k = 1; k <= 3; ++k) {
        // The dialog's rows 1 to 3 match supply indexes 1 to 3, row 0 being the heading.
        const long capacity = agent_integer(".1.3.6.1.2.1.43.11.1.1.8.1." + std::to_string(k));
        const long level = agent_integer(".1.3.6.1.2.1.43.11.1.1.9.1." + std::to_string(k));
        ASSERT_GT(capacity, 0);
        // Half the capacity is added to round to the nearest: level 3 of 200 gives (300 + 100) /
        // 200 = 2, where plain division would give 1.
        const long percent = (level * 100 + capacity / 2) / capacity;
        EXPECT_TRUE(r[k].barShown && r[k].percentShown && !r[k].stateShown) << k;
        EXPECT_EQ(r[k].pos, percent) << k;
        EXPECT_EQ(r[k].percent, std::to_string(percent) + "%") << k;
    }
    // A COLORREF holds blue, green and red from high to low, so 0xFFFF00 is cyan and 0xFF00FF
    // magenta.
    EXPECT_EQ(r[1].colour, COLORREF(0xFFFF00));
    EXPECT_EQ(r[2].colour, COLORREF(0xFF00FF));
    // A negative capacity allows no division, so the level of 30 is shown as full.
    EXPECT_EQ(r[4].percent, "100%") << "capacity -2 with toner left";
    for (int k = 5; k <= 9; ++k) EXPECT_FALSE(r[k].labelShown) << "not available over SNMP: " << k;
    // Supply index 8 appears in row 10, so beyond the toners the row number is not the index. Its
    // level of -3 turns into the text for ready, with no bar.
    EXPECT_EQ(r[10].state, "Ready");
    EXPECT_TRUE(r[10].stateShown && !r[10].barShown);
    EXPECT_FALSE(r[11].labelShown);
}

}  // namespace
