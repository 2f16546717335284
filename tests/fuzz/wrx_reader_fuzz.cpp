// Fuzz target: any bytes as a WRX file, opened and read with every operation of the reader, once
// from the image and once from the file; both modes must give the same answers. Then dumped.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/wrx_reader.h"
#include "wrx_dump.h"

namespace {

// Sections the driver looks up, and a few that no file has.
const char* const kNames[] = {
    "FeatureSetting", "DevInfo", "PaperSize", "OutPaperSize", "InTray", "MediaType", "Resolution",
    "Copies", "Zoom", "ZoomAuto", "Version", "MessageStr", "Staple", "PJL_StartCommand", "", "Missing",
};

// A running hash of everything a sequence of reads returned, so the two modes can be compared.
struct Trace {
    uint64_t hash = 14695981039346656037ull;
    void add(const void* p, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            hash = (hash ^ static_cast<const BYTE*>(p)[i]) * 1099511628211ull;
    }
    void add32(DWORD v) { add(&v, sizeof v); }
};

void read_strings(WrxFile* f, DWORD offset, Trace& t)
{
    char a[WRX_MAX_STRINGA + 1] = {};
    t.add32(ReadWrxStringA(f, offset, a, sizeof a));
    t.add(a, sizeof a);
    char small[8] = {};
    t.add32(ReadWrxStringA(f, offset, small, sizeof small));
    t.add(small, sizeof small);
    WCHAR w[WRX_MAX_STRINGW + 1] = {};
    t.add32(ReadWrxStringW(f, offset, w, WRX_MAX_STRINGW + 1));
    t.add(w, sizeof w);
    WCHAR slot[48] = {};
    t.add32(ReadWrxStringW(f, offset, slot, 48));
    t.add(slot, sizeof slot);
    WCHAR lw[WRX_MAX_LONGSTRINGW + 1] = {};
    t.add32(ReadWrxLongStringW(f, offset, lw, WRX_MAX_LONGSTRINGW + 1));
    t.add(lw, sizeof lw);
}

void exercise(WrxFile* f, Trace& t)
{
    for (const char* name : kNames) {
        const DWORD sec = FindWrxSection(f, name);
        t.add32(sec);
        char key[32] = {};
        t.add32(GetWrxDefaultKey(f, name, key, sizeof key));
        t.add(key, sizeof key);
        if (!sec)
            continue;
        WrxSection s = {};
        WrxList l = {};
        LONG range[3] = {};
        t.add32(ReadWrxSectionHeader(f, sec, &s));
        t.add32(ReadWrxListHeader(f, sec + 52, &l));
        t.add32(ReadWrxRange(f, sec + 64, range));
        t.add(&s, sizeof s);
        t.add(&l, sizeof l);
        t.add(range, sizeof range);

        // By index, with every record reader on each record; a bounded number of them.
        for (DWORD i = 0; i < l.dwCount && i < 8; ++i) {
            DWORD at = 0;
            t.add32(ReadWrxDword(f, l.dwTable + 4 * i, &at));
            WrxOptionRecord o = {};
            WrxOutPaperRecord p = {};
            WrxInTrayRecord r = {};
            WrxResolutionRecord z = {};
            t.add32(ReadWrxOptionRecord(f, at, &o));
            t.add32(ReadWrxOutPaperRecord(f, at, &p));
            t.add32(ReadWrxInTrayRecord(f, at, &r));
            t.add32(ReadWrxResolutionRecord(f, at, &z));
            t.add(&p, sizeof p);
            read_strings(f, o.dwKey, t);
            read_strings(f, o.dwName, t);
            WrxPairBlock b = {};
            t.add32(ReadWrxBlock(f, at, sizeof b, &b));
            WrxPair pair = {};
            t.add32(ReadWrxBlock(f, b.dwFirstPair, sizeof pair, &pair));
            t.add(&pair, sizeof pair);
        }
        // By chain, as the text readers walk it.
        DWORD at = s.dwFirstEntry;
        for (DWORD i = 0; i < l.dwCount && i < 8; ++i) {
            WrxEntry e = {};
            t.add32(ReadWrxEntry(f, at, &e));
            t.add(&e, sizeof e);
            read_strings(f, e.dwKey, t);
            read_strings(f, e.dwTextA, t);
            read_strings(f, e.dwTextW, t);
            at = e.dwNext;
        }
    }
    BYTE buf[64] = {};
    t.add32(ReadWrxFile(f, buf, sizeof buf, 0));
    t.add(buf, sizeof buf);
}

std::string temp_path()
{
    static std::string path = [] {
        char name[] = "/tmp/wrx_fuzz_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        return std::string(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = temp_path();
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out)
            return 0;
        if (size)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    const std::u16string wide(path.begin(), path.end());

    WrxFile* image = OpenWrxFile(wide.c_str());
    if (!image)
        std::abort();
    Trace a;
    exercise(image, a);
    // File mode makes system calls per character read, so only small inputs take that path too.
    if (size <= 1024) {
        WrxFile* file = OpenWrxFile(wide.c_str());
        if (!file)
            std::abort();
        std::free(file->pbImage);
        file->pbImage = nullptr;
        Trace b;
        exercise(file, b);
        CloseWrxFile(file);
        if (a.hash != b.hash) {
            std::fprintf(stderr, "image and file mode differ\n");
            std::abort();
        }
    }

    for (wrxdump::Form form : {wrxdump::Form::Sectioned, wrxdump::Form::Command, wrxdump::Form::Constraint}) {
        std::string text;
        wrxdump::Dump(image, form, &text);
    }
    // Named as the model's files, so that the sections each must hold are looked for too.
    for (const char* name : {"VARNEL_D.WRX", "VARNEL__.WRX", "VARNEL_M.WRX", "VARNEL_C.WRX"}) {
        std::string damage;
        wrxdump::Check(image, wrxdump::FormOfPath(name), &damage, name);
    }
    CloseWrxFile(image);

    std::string text(reinterpret_cast<const char*>(data), size);
    ParseDecimalA(text.c_str());
    return 0;
}
