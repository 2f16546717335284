// pxldump: checks a print job of PJL and PCL XL and prints its canonical trace.
#include "pxl_check.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pxldump FILE\n");
        return 2;
    }
    std::ifstream f(argv[1], std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "pxldump: cannot open %s\n", argv[1]);
        return 2;
    }
    const std::vector<uint8_t> job((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const pclxl::Report r = pclxl::check_job(job);
    std::fputs(r.text().c_str(), stdout);
    return r.ok ? 0 : 1;
}
