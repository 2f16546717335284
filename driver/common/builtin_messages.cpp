// MessageStr texts that the driver carries itself: messages added after many models were described, which
// would otherwise show an empty box or a bare path on those models.
#include "common/builtin_messages.h"

namespace {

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
};

}  // namespace

LPCWSTR BuiltInMessageStr(LONG n)
{
    for (const BuiltInMessage& m : kBuiltInMessages)
        if (m.n == n)
            return m.text;
    return nullptr;
}
