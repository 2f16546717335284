// A PDEV of the built driver's sample queue with its surface, driven as the printer-interface library drives
// it: escapes, pages, and the job's bytes kept for the PCL XL checker.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "drender/core/spool.h"
#include "drender/core/xl_encoder.h"
#include "plat/gdi.h"
#include "pxl_check.h"

namespace escape_test {

using Bytes = std::vector<BYTE>;

inline std::string g_out;
inline BOOL Keep(HANDLE, LPVOID pv, DWORD cb, LPDWORD done) {
    g_out.append(static_cast<const char*>(pv), cb);
    *done = cb;
    return TRUE;
}

template <typename T> Bytes Le(T v) {
    Bytes b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}
inline Bytes Wide(const std::u16string& s, size_t units) {
    Bytes b(units * 2, 0);
    std::memcpy(b.data(), s.data(), std::min(s.size(), units) * 2);
    return b;
}
inline std::u16string Units(const void* p, size_t units) {
    std::u16string s(units, u'\0');
    std::memcpy(s.data(), p, units * 2);
    return s;
}

// An enabled PDEV on a queue of the built driver with its surface, its spool bytes kept in g_out.
class EscapeTest : public core_test::QueueTest {
protected:
    void SetUp() override {
        QueueTest::SetUp();
        DRVENABLEDATA ded{};
        hdev_ = EngHostCreateDevice(&ded);
        pdev_ = Enable();
        ASSERT_NE(pdev_, nullptr);
        EngHostSetDevicePdev(hdev_, core_test::Dh(pdev_));
        XlDrvCompletePDEV(core_test::Dh(pdev_), hdev_);
        ASSERT_NE(XlDrvEnableSurface(core_test::Dh(pdev_)), nullptr);
        so_.dhpdev = core_test::Dh(pdev_);
        g_out.clear();
        SetSpoolWriterForTest(Keep);
    }
    void TearDown() override {
        if (savedTabMode_ >= 0) Model()->PPS_TabPaperSetting = savedTabMode_;
        SetSpoolWriterForTest(nullptr);
        if (pdev_) {
            XlDrvDisableSurface(core_test::Dh(pdev_));
            XlDrvDisablePDEV(core_test::Dh(pdev_));
        }
        if (hdev_) EngHostDeleteDevice(hdev_);
        QueueTest::TearDown();
    }
    ULONG Esc(ULONG code, Bytes in, ULONG cjOut = 0, Bytes* out = nullptr) {
        Bytes local;
        Bytes& o = out ? *out : local;
        o.assign(cjOut, 0xEE);
        return XlDrvEscape(&so_, code, ULONG(in.size()), in.empty() ? nullptr : in.data(), cjOut,
                           cjOut ? o.data() : nullptr);
    }
    OEMDEV& Job() { return JobOem(pdev_); }
    void StartDoc() {
        DOC_INFO_1W di{const_cast<LPWSTR>(u"Job"), nullptr, const_cast<LPWSTR>(u"RAW")};
        const DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&di));
        ASSERT_TRUE(XlDrvStartDoc(&so_, const_cast<LPWSTR>(u"Job"), job));
    }
    BOOL EndDoc() {
        const BOOL ended = XlDrvEndDoc(&so_, 0);
        EndDocPrinter(printer_);
        return ended;
    }
    static void Mark(XlPDEV* pdev, int page) {
        XlSeq(pdev).UInt16(WORD(page)).Attr(xl::Attr::PenWidth).Op(xl::Op::SetPenWidth);
        pdev->fPageMarks |= 1;
    }
    pclxl::Report Check() { return pclxl::check_job(reinterpret_cast<const uint8_t*>(g_out.data()), g_out.size()); }
    std::vector<std::string> Ops() {
        const pclxl::Report report = Check();
        EXPECT_TRUE(report.ok) << report.text();
        std::vector<std::string> ops;
        for (const pclxl::Operator& op : report.ops) ops.push_back(op.row ? op.row->name : "?");
        return ops;
    }
    // The library's tab drawing between its brackets: origin, a mark, origin back, the tab's position.
    void TabDrawing(int mark) {
        EXPECT_EQ(Esc(0x30002, {}), 1u);
        EXPECT_EQ(Esc(0x30003, {}), 1u);
        EXPECT_EQ(Esc(0x20009, Bytes{100, 0, 50, 0}), 1u);
        Mark(pdev_, mark);
        EXPECT_EQ(Esc(0x20009, Bytes{0, 0, 0, 0}), 1u);
        EXPECT_EQ(Esc(0x20004, Le<LONG>(1)), 1u);
    }
    static Bytes Name(const char* name) { return Bytes(name, name + std::strlen(name) + 1); }
    // The operators of the job outside user streams, and those of the stream defined by the n-th ReadStream.
    std::vector<std::string> StreamOps(size_t n) {
        const pclxl::Report report = Check();
        std::vector<std::string> ops;
        size_t seen = 0;
        for (const pclxl::Operator& op : report.ops) {
            if (!op.row || std::string(op.row->name) != "ReadStream" || seen++ != n) continue;
            const pclxl::Report inner = pclxl::check_stream(reinterpret_cast<const uint8_t*>(g_out.data()) + op.dataOffset,
                                                            op.dataLength, true);
            EXPECT_TRUE(inner.ok) << inner.text();
            for (const pclxl::Operator& o : inner.ops) ops.push_back(o.row ? o.row->name : "?");
        }
        return ops;
    }
    static std::vector<std::string> Only(const std::vector<std::string>& ops, std::initializer_list<const char*> names) {
        std::vector<std::string> kept;
        for (const std::string& op : ops)
            for (const char* n : names)
                if (op == n) kept.push_back(op);
        return kept;
    }
    static devmodel::UiDeviceModel* Model() { return const_cast<devmodel::UiDeviceModel*>(devmodel::DeviceModel()); }
    // The model's tab-paper mode for one test (the sample model prints tab texts from the per-page list).
    void UseTabPaperMode(LONG mode) {
        if (savedTabMode_ < 0) savedTabMode_ = Model()->PPS_TabPaperSetting;
        Model()->PPS_TabPaperSetting = mode;
    }
    LONG savedTabMode_ = -1;
    XlPDEV* pdev_ = nullptr;
    HDEV hdev_ = nullptr;
    SURFOBJ so_{};
};

}  // namespace escape_test
