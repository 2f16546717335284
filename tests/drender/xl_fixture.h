// Fixture of the PCL XL writer tests: a bare PDEV whose spooler records the bytes, hex helpers, and a
// job envelope so the checker can judge what the writer produced.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "drender/core/spool.h"
#include "drender/core/xl_state.h"
#include "pxl_check.h"

namespace xl_test {

using Bytes = std::vector<uint8_t>;

// Hex bytes; anything after "//" on a line is a comment.
inline Bytes Hex(const std::string& h) {
    Bytes out;
    std::istringstream lines(h);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line.substr(0, line.find("//")));
        std::string b;
        while (in >> b) out.push_back(uint8_t(std::stoul(b, nullptr, 16)));
    }
    return out;
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline std::string* g_wire = nullptr;
inline BOOL RecordWire(HANDLE, LPVOID p, DWORD cb, LPDWORD written) {
    g_wire->append(static_cast<const char*>(p), cb);
    *written = cb;
    return TRUE;
}

inline const Bytes kUel = Text("\x1B%-12345X");
inline const Bytes kEnvelope = Cat({kUel, Text("@PJL ENTER LANGUAGE=PCLXL\r\n) HP-PCL XL;2;1;\n")});
// 600 dpi session, data source low byte first, an A4 portrait simplex page.
inline const Bytes kOpen = Hex("D1 58 02 58 02 F8 89 C0 00 F8 86 C0 02 F8 8F 41  C0 00 F8 88 C0 01 F8 82 48  "
                               "C0 00 F8 28 C0 02 F8 25 C0 00 F8 34 43");
inline const Bytes kClose = Hex("C1 01 00 F8 31 44 49 42");
inline Bytes Job(const Bytes& body) { return Cat({kEnvelope, kOpen, body, kClose, kUel}); }

class XlTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_wire = &wire_;
        SetSpoolWriterForTest(RecordWire);
        pdev_.p->nResoX = pdev_.p->nResoY = 600;
    }
    void TearDown() override {
        InvalidateStateCache(pdev_.p);
        SetSpoolWriterForTest(nullptr);
        g_wire = nullptr;
    }
    XlPDEV* P() { return pdev_.p; }
    // Everything written since the last call.
    Bytes Take() {
        FlushSpool(pdev_.p);
        Bytes out(wire_.begin(), wire_.end());
        wire_.clear();
        return out;
    }
    void Raw(const Bytes& b) { XlWriteBytes(pdev_.p, b.data(), DWORD(b.size())); }
    std::string wire_;
    core_test::BarePdev pdev_;
};

}  // namespace xl_test
