// Overlay forms: a form-creation job leaves its first page behind the form file's header, and later jobs lay
// the form from the user's list on the sheets their settings pick; damaged form files are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/user_keys.h"
#include "drender/devmodel/model_state.h"
#include "drender/forms/form_files.h"
#include "drender/pagestore/page_store.h"
#include "escape_fixture.h"
#include "plat/files.h"
#include "plat/registry.h"

namespace {

using namespace escape_test;

class FormTest : public EscapeTest {
protected:
    std::string Path(const std::string& name) const { return state_.dir() + "/" + name; }
    // A file of a header (magic, version, size word, zeros up to `headerBytes`) and the data behind it.
    std::string WriteForm(const std::string& name, DWORD magic, WORD version, WORD size, size_t headerBytes,
                          const std::string& data) const {
        std::string bytes(headerBytes, '\0');
        std::memcpy(bytes.data(), &magic, std::min<size_t>(4, headerBytes));
        if (headerBytes >= 6) std::memcpy(bytes.data() + 4, &version, 2);
        if (headerBytes >= 8) std::memcpy(bytes.data() + 6, &size, 2);
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << bytes << data;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The user's list entry "Form<number>" of the queue, where the settings pages put it.
    // `printer` is the key's tail: driver name and printer name.
    static void List(LONG number, const std::string& path, const std::u16string& printer = u"Varnel PCL XL\\Core") {
        const std::u16string key = std::u16string(u"Software\\") + devmodel::VendorWord() + u"\\" + printer;
        HKEY h = nullptr;
        ASSERT_EQ(OpenUserRegistryKey(key.c_str(), &h), ERROR_SUCCESS);
        const std::u16string value = u"Form" + core_test::Widen(std::to_string(number));
        const std::u16string text = core_test::Widen(path);
        ASSERT_EQ(RegSetValueExW(h, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 DWORD((text.size() + 1) * 2)),
                  ERROR_SUCCESS);
        RegCloseKey(h);
    }
    // Hands the form file over as the printer-interface library does: open, behind its header.
    void HandOver(const std::string& path) {
        HANDLE h = CreateFileW(core_test::Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        ASSERT_NE(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
        Bytes in(8);
        std::memcpy(in.data(), &h, sizeof h);
        ASSERT_EQ(Esc(0x40001, in), 1u);
    }
    void PrintPages(int n) {
        StartDoc();
        for (int k = 1; k <= n; ++k) {
            ASSERT_TRUE(XlDrvStartPage(&so_));
            Mark(pdev_, k);
            XlDrvSendPage(&so_);
        }
        EXPECT_TRUE(EndDoc());
    }
    size_t Count(const char* name) {
        size_t n = 0;
        for (const std::string& op : Ops()) n += op == name;
        return n;
    }
};

TEST_F(FormTest, OnlyWholeFormHeadersLoad) {
    const std::string data64k(65536, 'x');
    struct Case {
        const char* what;
        DWORD magic;
        WORD version, size;
        size_t headerBytes;
        std::string data;
        BOOL loads;
    };
    const Case kCases[] = {
        {"version 1", kFormMagic, 1, 96, 96, "ABC", TRUE},
        {"version 2", kFormMagic, 2, 224, 224, "ABCD", TRUE},
        {"version 1 with the size of 2", kFormMagic, 1, 224, 224, "A", FALSE},
        {"version 2 with the size of 1", kFormMagic, 2, 96, 96, "A", FALSE},
        {"version 3", kFormMagic, 3, 224, 224, "A", FALSE},
        {"another magic", 0x31564658, 2, 224, 224, "A", FALSE},
        {"shorter than the first eight bytes", kFormMagic, 2, 224, 6, "", FALSE},
        {"a header cut short", kFormMagic, 2, 224, 100, "", FALSE},
        {"exactly 64 KB of data", kFormMagic, 2, 224, 224, data64k, TRUE},
        {"no data", kFormMagic, 2, 224, 224, "", TRUE},
    };
    PageStore* store = PageStoreCreate(1, kPageStoreMemory);
    ASSERT_NE(store, nullptr);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        List(1, WriteForm("form.wfv", c.magic, c.version, c.size, c.headerBytes, c.data));
        ASSERT_TRUE(PageStoreWrite(store, 0, "old", 3));
        EXPECT_EQ(LoadFormForReplay(pdev_, store, 0), c.loads);
        if (!c.loads) continue;
        std::string got(store->cbLength, '\0');
        DWORD n = 0;
        ASSERT_TRUE(got.empty() || PageStoreRead(store, 0, got.data(), DWORD(got.size()), &n));
        EXPECT_EQ(got, c.data);
    }
    EXPECT_EQ(LoadFormForReplay(pdev_, store, 5), FALSE) << "a position the list does not hold";
    // An entry naming a whole form by the device namespace is no form: that name opens pipes and devices.
    const std::string whole = WriteForm("named.wfv", kFormMagic, 2, 224, 224, "ABCD");
    for (const std::string& entry : {"\\\\.\\" + whole, "//./" + whole}) {
        List(1, entry);
        EXPECT_EQ(LoadFormForReplay(pdev_, store, 0), FALSE) << entry;
    }
    List(1, whole);
    EXPECT_EQ(LoadFormForReplay(pdev_, store, 0), TRUE);
    PageStoreRelease(store);
}

// A printer named with its server keeps its list under the server and printer names, the driver's name asked
// of the server's queue; a server this computer cannot reach gives no driver name, no key and no form.
TEST_F(FormTest, APrinterOfAnotherComputerIsLookedUpUnderItsServerQualifiedName) {
    WCHAR host[64] = {};
    DWORD cch = 64;
    ASSERT_TRUE(GetComputerNameW(host, &cch));
    const std::u16string server(host, cch);
    List(1, "/forms/local.wfv");
    List(1, "/forms/remote.wfv", u"Varnel PCL XL\\" + server + u"\\Core");
    struct Case { std::u16string printer; const char* path; };
    const Case kCases[] = {
        {u"Core", "/forms/local.wfv"},
        {u"\\\\Core", "/forms/local.wfv"},
        {u"\\\\" + server + u"\\Core", "/forms/remote.wfv"},
        {u"\\\\elsewhere\\Core", nullptr},
        {u"Other", nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.printer.begin(), c.printer.end()));
        WCHAR path[kFormPathBytes / sizeof(WCHAR)] = {};
        EXPECT_EQ(GetFormFilePath(c.printer.c_str(), 1, path), c.path ? TRUE : FALSE);
        if (c.path) {
            EXPECT_EQ(std::u16string(path), core_test::Widen(c.path));
        }
    }
}

// A form made from one job's first page prints under a later job on the sheets nOverlay picks.
TEST_F(FormTest, AFormMadeByOneJobPrintsOnTheSheetsALaterJobPicks) {
    const std::string path = WriteForm("made.wfv", kFormMagic, 2, 224, 224, "");
    Job().nOverlay_Switch_op = 1;   // the sample model's overlay kind makes a form by this switch
    HandOver(path);
    PrintPages(2);
    const std::string form = Read(path);
    ASSERT_GT(form.size(), 224u) << "the first page behind the header";
    // The form's data is the page's operators; the stream the replay defines puts the header in front.
    const std::string stream = ") HP-PCL XL;2;1\n" + form.substr(224);
    const pclxl::Report page = pclxl::check_stream(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(), true);
    EXPECT_TRUE(page.ok) << page.text();
    size_t marks = 0;
    for (const pclxl::Operator& op : page.ops) marks += op.row && std::string(op.row->name) == "SetPenWidth";
    EXPECT_EQ(marks, 1u) << "only the first page";
    EXPECT_EQ(Count("BeginPage"), 0u) << "a form-creation job prints nothing";

    List(1, path);
    Job().nOverlay_Switch_op = 2;   // and prints one by it
    Job().nFormListPos = 0;
    struct Case { BYTE nOverlay; size_t runs; };
    for (const Case& c : {Case{2, 3}, Case{3, 1}, Case{4, 1}, Case{5, 2}, Case{1, 0}}) {
        SCOPED_TRACE(int(c.nOverlay));
        Job().nOverlay = c.nOverlay;
        g_out.clear();
        PrintPages(3);
        EXPECT_EQ(Count("BeginStream"), 1u);
        EXPECT_EQ(Count("ExecStream"), c.runs);
        EXPECT_EQ(Count("BeginPage"), 3u);
    }
}

TEST_F(FormTest, ACancelledCreationLeavesTheHeaderOnly) {
    const std::string path = WriteForm("cancelled.wfv", kFormMagic, 2, 224, 224, "");
    Job().nOverlay_Switch_op = 4;
    HandOver(path);
    EXPECT_EQ(Esc(0x40030, {}), 1u);
    PrintPages(1);
    EXPECT_EQ(Read(path).size(), 224u);
}

}  // namespace
