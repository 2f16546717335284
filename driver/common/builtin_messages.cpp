// MessageStr texts that the driver carries itself: messages added after many models were described, which
// would otherwise show an empty box or a bare path on those models.
#include "common/builtin_messages.h"

namespace {

// Pairs a message number with a string literal. The text has static storage, so a pointer handed
// out stays valid and must not be freed or written to.
struct BuiltInMessage {
    LONG n;
    LPCWSTR text;
};

const BuiltInMessage kBuiltInMessages[] = {
    {248, u"Some of this printer's watermarks could not be read, and the list does not show them.\\n"
          u"They, the order of the list and the watermark of this document are kept as they are."},
    {478, u"The form file %s could not be created: the name is a folder, a pipe or a device, or its folder is missing "
          u"or cannot be written.\\nThe job was cancelled. Choose another file, then print the job again."},
    {479, u"The overlay form file %s is empty, cut short or damaged, and this job prints it.\\n"
          u"The job was cancelled. Make the form again, or choose another one on the Overlay page, then print the job "
          u"again."},
    {480, u"This job is a secure print job, and its secure print ID has not been entered.\\n"
          u"The job was cancelled. Enter the ID under User Setting on the Basics page, then print the job again."},
    // Entries of their own for texts that shared a number with another meaning (447, 442).
    {618, u"Enter a chapter number from %d to %d."},
    {619, u"The overlay form chosen for this job can no longer be found in the shared overlay folder.\\n"},
};

// The conflict box's caption and heading, and what the driver's fixed checks refuse.
const BuiltInMessage kBuiltInConflicts[] = {
    {0, u"Settings conflict"},
    {1, u"This setting cannot be used with the current settings:"},
    {70, u"Booklets and posters cannot be chosen from this application's print settings. Choose them in the "
         u"printing preferences."},
    {71, u"Booklets and posters are not available on this printer: it takes jobs only as raw printer data."},
    {72, u"Posters and booklets need the zoom set to Auto on the Basics page."},
    {140, u"This kind of page can be set only for page 1 of the list."},
    {141, u"Overlays made on this computer cannot be used on a shared printer while jobs are spooled as "
          u"pictures of their pages."},
    {142, u"An overlay made on this computer cannot be printed with a watermark on a shared printer."},
    {143, u"An overlay made on this computer cannot be printed with the tab paper of the cover's per-page "
          u"settings on a shared printer."},
    {145, u"The overlay of both pages needs the overlay printed on both pages."},
    {146, u"This output size cannot be used with a large custom paper size."},
    {147, u"A coloured copy-protect pattern needs colour printing."},
    {150, u"The size of the paper profile differs from the output paper size."},
    {162, u"Four centre staples cannot be placed on paper of this length."},
    {697, u"The paper registered for this tray cannot be used with these settings."},
    {698, u"The paper registered for the cover tray cannot be used for the perfect-binding cover."},
    {699, u"The tray of this page cannot feed the paper registered for it."},
    {737, u"Punched paper cannot be used for the perfect-binding cover."},
    {816, u"Tab paper cannot be used here."},
};

// The question box's caption and heading, and the question over the per-page list.
const BuiltInMessage kBuiltInChanges[] = {
    {0, u"Change settings"},
    {1, u"The following settings will be changed:"},
    {147, u"Some pages of the list cannot be printed with the current settings. Change them as follows?"},
};

// Taking the table by reference lets the compiler deduce N, so a new entry needs no count changed.
// The scan does not depend on the entries being sorted, but the first match wins, so a number
// repeated within one table would hide the later text.
template <size_t N>
LPCWSTR find(const BuiltInMessage (&table)[N], LONG n)
{
    for (const BuiltInMessage& m : table)
        if (m.n == n)
            return m.text;
    // Null is an ordinary answer: 144, for example, has no entry among the conflicts, which go
    // from 143 to 145.
    return nullptr;
}

}  // namespace

// Each of the three tables numbers its messages on its own, so the choice of function matters as
// much as the number: 147 is the copy-protect pattern among the conflicts but the per-page
// question among the changes.
LPCWSTR BuiltInMessageStr(LONG n) { return find(kBuiltInMessages, n); }
LPCWSTR BuiltInConflictMessage(LONG n) { return find(kBuiltInConflicts, n); }
// The numbers 0 and 1 also exist in both box tables, as caption and heading, with different words
// in each.
LPCWSTR BuiltInChangeMessage(LONG n) { return find(kBuiltInChanges, n); }
