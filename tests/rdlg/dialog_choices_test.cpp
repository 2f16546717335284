// The choices of the sheets' pages and of the dialogs as a user meets them: each list that holds choices
// shows one, whole, and each radio button, clicked, changes the radios of its own setting only. An automatic
// radio unchecks the others of its group, which runs to the next WS_GROUP mark whatever lies between, so
// a missing mark loses another setting's choice.
#include "common/driver_dmode.h"
#include "plat/prsht.h"
#include "plat/uiscript.h"
#include "plat/win.h"
#include "plat/winddiui.h"
#include "named_dialogs.h"
#include "support/dialog_templates.h"
#include "support/fresh_state.h"
#include "support/layout_check.h"
#include "support/varnel_queue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kDriverDir = VARNEL_DRIVER_DIR;
constexpr const WCHAR* kQueue = u"Radios";

using Settings = std::vector<std::set<int>>;

// The radios of each template, by the setting each chooses.
const std::map<int, Settings> kSettings = {
    {100, {{1020, 1023}, {1227, 1228}}}, {200, {{1020, 1023}, {1227, 1228}}},   // orientation; zoom
    {117, {{1242, 1243}, {1240, 1241}}},                                          // margin kind; unit
    // where graphics take their colour settings from
    {122, {{1477, 1475}}}, {123, {{1477, 1475}}}, {124, {{1477, 1475}}}, {125, {{1477, 1475}}},
    {2507, {{1477, 1475}}}, {2508, {{1477, 1475}}},
    // whose values; unit; the front side's and the back side's two directions
    {136, {{1244, 1245}, {1240, 1241}, {1246, 1247}, {1248, 1249}, {1250, 1251}, {1252, 1253}}},
    {151, {{1240, 1241}}}, {210, {{1240, 1241}}}, {226, {{3336, 3337}}}, {3312, {{3322, 3323}}},
    {3366, {{1240, 1241}}}, {3650, {{3671, 3672}}}, {3700, {{3705, 3706}}},
    {163, {{1892, 1893, 1894}}},                                  // print position
    {154, {{1852, 1855}}},                                        // acquisition destination
    {3490, {{3492, 3493}}},                                       // secure print mode
    {2171, {{1871, 1872}}}, {158, {{1871, 1872}}},                // public or recorded user
    {217, {{3233, 3236}}},                                        // offset by copies or by sheets
    {232, {{3483, 3484}, {3488, 3487}}},                          // front and back faces
    {3356, {{3359, 3360}}},                                       // where the box is saved
    {2145, {{2147, 2148}}},                                       // copy protect or stamp
    {183, {{2167, 2168}}},                                        // share number digits
};

// What a shown page or dialog holds besides its own template: My Tab the Basics groups added to it, the
// copy protect editor its tab page.
const std::map<int, std::vector<int>> kHeld = {{800, {200}}, {2124, {2145}}};

const std::set<int>* setting_of(int templateId, int id) {
    std::vector<int> where{templateId};
    if (auto h = kHeld.find(templateId); h != kHeld.end()) where.insert(where.end(), h->second.begin(), h->second.end());
    for (int t : where)
        if (auto it = kSettings.find(t); it != kSettings.end())
            for (const auto& s : it->second)
                if (s.count(id)) return &s;
    return nullptr;
}

bool is_radio(HWND h) {
    WCHAR cls[16] = {};
    GetClassNameW(h, cls, 16);
    const DWORD type = DWORD(GetWindowLongPtrW(h, GWL_STYLE)) & BS_TYPEMASK;
    return std::u16string(cls) == u"Button" && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

void collect_radios(HWND parent, std::vector<HWND>* out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (is_radio(c)) out->push_back(c);
        collect_radios(c, out);
    }
}

struct Check {
    int templateId;
    std::string name;
    std::string* faults;
    size_t* clicked;
};

bool usable(HWND h) { return IsWindow(h) && IsWindowVisible(h) && IsWindowEnabled(h); }

// What a closed drop-down list shows of its choice: its width less the drop button, as high as a text
// line and its frame, and the text's inset.
LONG shown_room(HWND combo, HDC measure) {
    TEXTMETRICW tm{};
    GetTextMetricsW(measure, &tm);
    RECT r{};
    GetWindowRect(combo, &r);
    return (r.right - r.left) - (tm.tmHeight + 6) - 3;
}

// A drop-down list that holds choices and shows none (its setting holds a value the list lacks, or the list
// was chosen in before it was filled), or shows its choice cut.
void look_at_combos(HWND parent, const Check& c) {
    static const LOGFONTW lf = testsupport::dialog_logfont(u"MS Shell Dlg", 9);
    static const HFONT font = CreateFontIndirectW(&lf);
    static const HDC dc = [] {
        HDC d = CreateCompatibleDC(nullptr);
        SelectObject(d, font);
        return d;
    }();
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        WCHAR cls[16] = {};
        GetClassNameW(h, cls, 16);
        if (std::u16string(cls) == u"ComboBox" && IsWindowVisible(h) && SendMessageW(h, CB_GETCOUNT, 0, 0) > 0) {
            const std::string name = c.name + ": list " + std::to_string(GetDlgCtrlID(h));
            const LRESULT sel = SendMessageW(h, CB_GETCURSEL, 0, 0);
            WCHAR text[256] = {};
            if (sel < 0)
                *c.faults += name + " shows no choice\n";
            else if (SendMessageW(h, CB_GETLBTEXTLEN, WPARAM(sel), 0) < 256 &&
                     SendMessageW(h, CB_GETLBTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(text)) > 0) {
                SIZE size{};
                GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
                if (size.cx > shown_room(h, dc))
                    *c.faults += name + " cuts its choice: " + std::to_string(size.cx) + " px in " +
                                 std::to_string(shown_room(h, dc)) + "\n";
            }
        }
        look_at_combos(h, c);
    }
}

// Looks at the lists as the page or dialog opened, then clicks each radio a user can reach and compares
// every radio's check before and after. The radios are
// taken from the last, and again while a click turned more of them on, so that a choice that switches
// the others off (the printer's values) is clicked after them.
void look_and_click(HWND dlg, void* pv) {
    const Check& c = *static_cast<const Check*>(pv);
    look_at_combos(dlg, c);
    std::vector<HWND> radios;
    collect_radios(dlg, &radios);
    for (HWND r : radios)
        if (!setting_of(c.templateId, GetDlgCtrlID(r)))
            *c.faults += c.name + ": radio " + std::to_string(GetDlgCtrlID(r)) + " chooses no setting the test knows\n";
    std::set<HWND> done;
    for (bool more = true; more;) {
        more = false;
        for (auto it = radios.rbegin(); it != radios.rend(); ++it) {
            const HWND r = *it;
            if (done.count(r) || !usable(r)) continue;
            const int id = GetDlgCtrlID(r);
            const std::set<int>* own = setting_of(c.templateId, id);
            std::vector<LRESULT> before;
            for (HWND o : radios) before.push_back(IsWindow(o) ? SendMessageW(o, BM_GETCHECK, 0, 0) : -1);
            SendMessageW(r, BM_CLICK, 0, 0);
            done.insert(r);
            more = true;
            ++*c.clicked;
            for (size_t k = 0; k < radios.size(); ++k) {
                if (!IsWindow(radios[k])) continue;
                const int other = GetDlgCtrlID(radios[k]);
                if (SendMessageW(radios[k], BM_GETCHECK, 0, 0) != before[k] && !(own && own->count(other)))
                    *c.faults += c.name + ": clicking " + std::to_string(id) + " changed radio " + std::to_string(other) + "\n";
            }
        }
    }
}

class DialogChoices : public testsupport::NamedDialogs {
protected:
    DialogChoices() : NamedDialogs(kQueue) {}
};

void show_page(HWND sheet, void* pv) {
    SendMessageW(sheet, PSM_SETCURSELID, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(*static_cast<const DWORD*>(pv))));
}

// A step after the one that shows the page: My Tab builds its groups once the page is shown.
void check_page(HWND sheet, void* pv) {
    Check& c = *static_cast<Check*>(pv);
    if (HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)))
        look_and_click(page, &c);
    else
        *c.faults += c.name + ": not shown\n";
}

// Adds the group of a Basics page control to My Tab as its context menu does.
void add_to_my_tab(HWND sheet, void* pv) {
    const int id = *static_cast<const int*>(pv);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    HWND ctrl = page ? GetDlgItem(page, id) : nullptr;
    if (!ctrl) return;
    RECT rc{};
    GetWindowRect(ctrl, &rc);
    SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(ctrl),
                 MAKELPARAM(WORD((rc.left + rc.right) / 2), WORD((rc.top + rc.bottom) / 2)));
}

TEST_F(DialogChoices, PagesShowTheirChoicesAndAClickChangesOnlyItsSetting) {
    std::string faults;
    size_t clicked = 0;
    const DWORD basics = 200;
    const int orientation = 1020, zoom = 1227;
    std::vector<DWORD> pages = {200, 201, 202, 203, 204, 205, 206, 800};
    std::vector<Check> checks;
    for (DWORD id : pages) checks.push_back(Check{int(id), "page " + std::to_string(id), &faults, &clicked});
    PlatScriptOnDialog(0, u"Properties");
    PlatScriptCall(show_page, const_cast<DWORD*>(&basics));
    for (const int* id : {&orientation, &zoom}) {
        PlatScriptCall(add_to_my_tab, const_cast<int*>(id));
        PlatScriptAnswerMenu(902);
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        PlatScriptCall(show_page, &pages[i]);
        PlatScriptCall(check_page, &checks[i]);
    }
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(DocumentPropertiesW(nullptr, h_, const_cast<LPWSTR>(kQueue), nullptr, nullptr, DM_PROMPT), IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    // Basics and My Tab have two settings of two radios each.
    EXPECT_EQ(clicked, 8u);
    EXPECT_EQ(faults, "");
}

TEST_F(DialogChoices, DialogsShowTheirChoicesAndAClickChangesOnlyItsSetting) {
    // A procedure that serves several templates is opened on each by its template.
    std::vector<std::pair<std::string, DWORD>> entries;
    std::map<std::string, int> uses;
    char name[128];
    DWORD id = 0;
    for (DWORD i = 0; names_(i, name, sizeof name, &id); ++i) {
        entries.emplace_back(name, id);
        ++uses[name];
    }
    ASSERT_GT(entries.size(), 90u);
    std::string faults;
    size_t clicked = 0, opened = 0;
    for (const auto& [proc, templateId] : entries) {
        const std::string label = proc + " (template " + std::to_string(templateId) + ")";
        Check check{int(templateId), label, &faults, &clicked};
        // The image shift's directions are used, on both sides, only with the driver's values on a 2-sided job.
        const INT_PTR r = open(proc, uses[proc] > 1 ? std::to_string(templateId) : "", look_and_click, &check, [](OEMDEV& oem) {
            oem.nImgShiftSetting = 0;
            oem.nDuplex = 2;
            oem.bImgShiftBackAuto = 0;
        });
        if (r == -1) continue;   // a dialog the sample model does not show
        ++opened;
        EXPECT_EQ(PlatScriptPendingSteps(), 0u) << label;
    }
    EXPECT_GT(opened, 80u);
    EXPECT_GE(clicked, 57u);
    EXPECT_EQ(faults, "");
}

HWND find_item(HWND parent, int id) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(c) == id) return c;
        if (HWND in = find_item(c, id)) return in;
    }
    return nullptr;
}

struct Count {
    int list;
    LRESULT items = -1;
    std::u16string text;
};

void count_items(HWND dlg, void* pv) {
    auto* c = static_cast<Count*>(pv);
    HWND l = find_item(dlg, c->list);
    if (!l) return;
    WCHAR cls[16] = {}, text[64] = {};
    GetClassNameW(l, cls, 16);
    if (std::u16string(cls) == u"ListBox") c->items = SendMessageW(l, LB_GETCOUNT, 0, 0);
    GetWindowTextW(l, text, 64);
    c->text = text;
}

// Dialogs a page or dialog opens on what it loaded as it started hold, opened alone, what the opener gives
// them: the presets, My Tab's groups with the default layout's two columns, a per-page entry's size.
TEST_F(DialogChoices, DialogsOpenedAloneHoldWhatTheirOpenerGivesThem) {
    const struct {
        const char* proc;
        int list;
        LRESULT items;
    } cases[] = {
        {"EditEasySetDlgProc", 1907, 3},    // the sample's three factory presets
        {"MyTabArrangeDlgProc", 822, 14},   // the Basics groups the sample offers, postcards to the edge among them
        {"MyTabArrangeDlgProc", 824, 2},    // the default layout: copies and output size on the left,
        {"MyTabArrangeDlgProc", 826, 2},    // print type and pages per sheet on the right
    };
    for (const auto& c : cases) {
        Count n{c.list, -1, {}};
        EXPECT_EQ(open(c.proc, "", count_items, &n), IDCANCEL) << c.proc;
        EXPECT_EQ(n.items, c.items) << c.proc << " list " << c.list;
    }
    // The page size of a per-page entry starts, as a new entry does, from the default size.
    for (int edit : {3314, 3318}) {
        Count n{edit, -1, {}};
        EXPECT_EQ(open("PerPageUserPaperDlgProc", "", count_items, &n), IDCANCEL);
        EXPECT_FALSE(n.text.empty() || n.text == u"0.0" || n.text == u"0.000" || n.text == u"0") << edit;
    }
}

std::set<int> child_ids(HWND dlg) {
    std::set<int> ids;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ids.insert(GetDlgCtrlID(c));
    return ids;
}

void take_ids(HWND dlg, void* pv) { *static_cast<std::set<int>*>(pv) = child_ids(dlg); }

// A procedure that serves several templates opens the one its argument names, as the template has it, or
// refuses it and says how a user reaches it: never another template in its place.
TEST_F(DialogChoices, TheTemplateArgumentPicksTheTemplate) {
    typedef BOOL (*ReachFn)(LPCSTR, LPCWSTR, LPSTR, DWORD);
    const auto reach = reinterpret_cast<ReachFn>(GetProcAddress(ui_, "HostDialogReach"));
    ASSERT_TRUE(reach);
    const std::string path = kDriverDir + "/VARNEL_S.DLL";
    HMODULE res = LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
    ASSERT_NE(res, nullptr);
    HWND host = CreateWindowExW(0, u"Static", u"host", WS_POPUP, 0, 0, 1200, 900, nullptr, nullptr, nullptr, nullptr);
    std::map<std::string, std::vector<DWORD>> templates;
    char name[128];
    DWORD id = 0;
    for (DWORD i = 0; names_(i, name, sizeof name, &id); ++i) templates[name].push_back(id);
    size_t opened = 0, refused = 0;
    for (const auto& [proc, ids] : templates) {
        if (ids.size() < 2) continue;
        for (DWORD t : ids) {
            const std::string label = proc + ":" + std::to_string(t);
            HWND plain = CreateDialogParamW(res, MAKEINTRESOURCEW(t), host, testsupport::plain_dialog_proc, 0);
            ASSERT_NE(plain, nullptr) << label;
            const std::set<int> want = child_ids(plain);
            DestroyWindow(plain);
            std::set<int> got;
            if (open(proc, std::to_string(t), take_ids, &got) == -1) {
                ++refused;
                EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED)) << label;
                char how[256] = {};
                const std::string number = std::to_string(t);
                const std::u16string arg(number.begin(), number.end());
                EXPECT_TRUE(reach(proc.c_str(), arg.c_str(), how, sizeof how)) << label;
                continue;
            }
            ++opened;
            for (int c : want) EXPECT_TRUE(got.count(c)) << label << ": control " << c << " of the template is missing";
        }
    }
    DestroyWindow(host);
    FreeLibrary(res);
    EXPECT_GT(opened, 10u);
    EXPECT_GT(refused, 4u);
}

// Radios a model hides or a setting turns off are not clicked above: every template's groups, as its
// WS_GROUP marks make them, must each hold the radios of one setting.
TEST(RadioGroupMarks, EachGroupOfEveryTemplateHoldsOneSetting) {
    const std::string path = kDriverDir + "/VARNEL_S.DLL";
    HMODULE s = LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
    ASSERT_NE(s, nullptr);
    const std::vector<int> ids = testsupport::dialog_template_ids(s);
    HWND host = CreateWindowExW(0, u"Static", u"host", WS_POPUP, 0, 0, 1200, 900, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    std::string faults;
    size_t radios = 0;
    for (int t : ids) {
        HWND dlg = CreateDialogParamW(s, MAKEINTRESOURCEW(t), host, testsupport::plain_dialog_proc, 0);
        if (!dlg) {
            faults += "template " + std::to_string(t) + ": not made\n";
            continue;
        }
        const std::set<int>* group = nullptr;   // the setting of the current group's first radio
        for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (GetWindowLongPtrW(c, GWL_STYLE) & WS_GROUP) group = nullptr;
            if (!is_radio(c)) continue;
            ++radios;
            const int id = GetDlgCtrlID(c);
            const std::set<int>* own = setting_of(t, id);
            if (!own)
                faults += "template " + std::to_string(t) + ": radio " + std::to_string(id) + " chooses no setting the test knows\n";
            else if (group && group != own)
                faults += "template " + std::to_string(t) + ": radio " + std::to_string(id) + " shares a group with another setting\n";
            else
                group = own;
        }
        DestroyWindow(dlg);
    }
    DestroyWindow(host);
    FreeLibrary(s);
    EXPECT_EQ(radios, 73u);
    EXPECT_EQ(faults, "");
}

}  // namespace
