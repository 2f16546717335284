// Writes the generated login dialog's templates of a few fixed forms, each as its whole allocated
// block, for the template reader in middle_server_template_test.py.
//     msdlgtemplate OUTPUT_DIR
#include <cstdio>
#include <string>

#include "dproc/dialogs/security/middle_server_dlg.h"
#include "middle_server_form_fixture.h"

namespace {

// Saves one form's template as name.bin in dir. The item list is freed as soon as the template is
// built, so the early return for a null template leaves no list behind.
bool write(const std::string& dir, const char* name, msform::Form& f)
{
    MiddleServerItemNode* list = nullptr;
    if (!BuildMiddleServerItemList(f.b.data(), &list))
        return false;
    BYTE* t = BuildMiddleServerDlgTemplate(list);
    FreeMiddleServerItemList(list);
    if (!t)
        return false;
    const std::string path = dir + "/" + name + ".bin";
    FILE* out = std::fopen(path.c_str(), "wb");
    // GlobalSize gives the size of the allocation, which may be larger than what the template
    // uses, so the reader has to accept bytes after its end.
    const size_t cb = GlobalSize(t);
    // Testing out first keeps fwrite away from a null file, and a short write counts as failure.
    const bool ok = out && std::fwrite(t, 1, cb, out) == cb;
    if (out)
        std::fclose(out);
    GlobalFree(t);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: msdlgtemplate OUTPUT_DIR\n");
        return 2;
    }
    msform::Form empty;
    msform::Form mixed;
    mixed.text("user", "User name", 1, 3);
    mixed.text("hidden", "Never shown", 0);
    mixed.number("pin", "PIN", 0, 0, 0, 2);
    mixed.choice("colour", "Colour", "Yes", "No");
    mixed.choice("duplex", "Duplex", "On", "Off");
    mixed.date("when", "Valid until", 0);
    mixed.fixed("note", "Note", "Read me");
    mixed.list("dept", "Department", "d2", {{"d1", "Sales"}, {"d2", "Design"}});
    mixed.add(9, "ext9", "Extra nine");
    mixed.add(10, "ext10", "Extra ten");
    mixed.add(7, "texts", "Text list");
    msform::Form dates;
    // Ten date fields with 64-character titles; the last argument runs 0, 1, 2, 3 and starts
    // again.
    for (int i = 0; i < 10; ++i)
        dates.date("d" + std::to_string(i), std::string(64, 'W'), BYTE(i % 4));
    msform::Form wide;
    wide.text("long", std::string(64, '\xE6'), 1, 3);   // bytes that are no UTF-8: an empty title
    wide.text("full", std::string(64, 'L'), 2, 3);
    wide.choice("c", std::string(64, 'C'), std::string(32, 'A'), std::string(32, 'B'));
    const std::string dir = argv[1];
    // The chain stops at the first form that fails, so the files after it are not written. Exit
    // code 1 means that, 2 means wrong usage.
    return write(dir, "empty", empty) && write(dir, "mixed", mixed) && write(dir, "dates", dates) &&
                   write(dir, "wide", wide)
               ? 0
               : 1;
}
