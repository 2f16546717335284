// pxldump: checks a print job of PJL and PCL XL and prints its canonical trace; on request it
// also draws the pages (--render PREFIX), writes the decoded images (--images PREFIX) as PNGs and rebuilds
// the downloaded TrueType fonts as font files (--fonts PREFIX).
#include "file_write.h"
#include "job_file.h"
#include "pxl_check.h"
#include "pxl_render.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kUsage[] = "usage: pxldump [--render PREFIX] [--images PREFIX] [--fonts PREFIX] FILE\n"
                      "  --render PREFIX   draw each page to PREFIX-<n>.png at the job's resolution\n"
                      "  --images PREFIX   write each decoded image to PREFIX-<n>.png at its source size\n"
                      "  --fonts PREFIX    rebuild each downloaded TrueType font as PREFIX-<n>.ttf\n";

}  // namespace

// Exit status: 0 when all that was asked for is done, 1 when the job fails the check, can't be
// drawn or an output can't be written, 2 for a bad command line or an unreadable job.
int main(int argc, char** argv) {
    std::string renderPrefix, imagePrefix, fontPrefix, file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The argument after an option is taken as its prefix whatever it looks like. An option in
        // last place has none, fails this test and, as it starts with a dash, ends in the usage
        // error.
        if ((a == "--render" || a == "--images" || a == "--fonts") && i + 1 < argc) {
            (a == "--render" ? renderPrefix : a == "--images" ? imagePrefix : fontPrefix) = argv[++i];
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (file.empty() && (a.empty() || a[0] != '-' || a == "-")) {
            // Only the first file name gets here, since file must still be empty; a second one is
            // a usage error. A lone "-" counts as a name.
            file = a;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (file.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<uint8_t> job;
    std::string err;
    if (!pclxl::read_job_file(file, job, &err)) {
        std::fprintf(stderr, "pxldump: %s\n", err.c_str());
        return 2;
    }
    // The trace is printed before the verdict is looked at, so a job that fails still shows its
    // report.
    const pclxl::Report r = pclxl::check_job(job);
    std::fputs(r.text().c_str(), stdout);
    if (!r.ok) return 1;
    if (renderPrefix.empty() && imagePrefix.empty() && fontPrefix.empty()) return 0;

    pclxl::RenderOptions opt;
    // Cleared by a failed write, which has then printed its own message.
    bool written = true;
    // Shared by pages and images. Its false result goes back to the renderer through the callback
    // and stops the job at the first failed write.
    auto save = [&](const std::string& prefix, const pclxl::Bitmap& b, int n) {
        const std::string path = prefix + "-" + std::to_string(n) + ".png";
        std::string perr;
        std::vector<uint8_t> png;
        bool ok = pclxl::encode_png(b, &png, &perr);
        if (!ok) perr = path + ": " + perr;
        else ok = drvhost::write_user_file(path, png.data(), png.size(), &perr);
        if (!ok) {
            std::fprintf(stderr, "pxldump: %s\n", perr.c_str());
            written = false;
            return false;
        }
        std::printf("wrote %s (%u x %u)\n", path.c_str(), b.width, b.height);
        return true;
    };
    if (!renderPrefix.empty()) opt.onPage = [&](const pclxl::Bitmap& b, int n) { return save(renderPrefix, b, n); };
    if (!imagePrefix.empty()) opt.onImage = [&](const pclxl::Bitmap& b, int n) { return save(imagePrefix, b, n); };
    // onFont passes no number, so fonts are counted here, and only once rebuilt: a font that can't
    // be rebuilt leaves no gap in the file names.
    int fonts = 0;
    if (!fontPrefix.empty())
        opt.onFont = [&](const std::string& name, const pclxl::DownloadedFont& font) {
            std::string ferr;
            const std::string sfnt = pclxl::rebuild_truetype(font, &ferr);
            // Reported on stdout and not counted as a failure, so the exit status can still be 0.
            if (sfnt.empty()) {
                std::printf("font \"%s\" not rebuilt: %s\n", name.c_str(), ferr.c_str());
                return;
            }
            const std::string path = fontPrefix + "-" + std::to_string(++fonts) + ".ttf";
            if (!drvhost::write_user_file(path, sfnt.data(), sfnt.size(), &ferr)) {
                std::fprintf(stderr, "pxldump: %s\n", ferr.c_str());
                // This callback returns nothing and can't stop the job; the flag carries the
                // failure to the exit status.
                written = false;
                return;
            }
            std::printf("wrote %s (font \"%s\", %zu characters)\n", path.c_str(), name.c_str(), font.chars.size());
        };
    pclxl::RenderStats st;
    if (!pclxl::render_job(job.data(), job.size(), opt, &st, &err)) {
        if (written) std::fprintf(stderr, "pxldump: cannot draw the job: %s\n", err.c_str());
        return 1;
    }
    std::printf("drew %d page%s at %g dpi, %d image%s", st.pages, st.pages == 1 ? "" : "s", st.dpi, st.images,
                st.images == 1 ? "" : "s");
    if (st.textSkipped) std::printf("; %d text operator%s not drawn (no downloaded font)", st.textSkipped, st.textSkipped == 1 ? "" : "s");
    std::printf("\n");
    // Drawing can succeed although a font file could not be written, hence the second look at the
    // flag.
    return written ? 0 : 1;
}
