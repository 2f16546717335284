// The system's texts for the error codes this platform and the driver report, looked up by
// FormatMessageW so that programs can show a user words rather than a number.
#include "plat/error.h"
#include "plat/spooler.h"

#include <cstring>
#include <string>

namespace {

// Turns an error code into words for a caller that wants the system's own message with its inserts
// left alone. The codes and texts sit in a constant table whose order is checked during
// compilation, and FormatMessageW scans it from the start. A match is widened into the caller's
// buffer and its length returned; a refusal returns 0 and leaves the reason in the thread's last
// error.
struct ErrorText {
    DWORD code;
    // Points at a string literal, so the table owns nothing and needs no set-up at run time. Texts
    // must stay plain ASCII, because they are widened one byte at a time.
    const char* text;
};
// In code order; a repeated code fails the build.
constexpr ErrorText kErrorTexts[] = {
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_BAD_FORMAT, "An attempt was made to load a program with an incorrect format."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_PRINT_CANCELLED, "Your file waiting to be printed was deleted."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_INVALID_LEVEL, "The system call level is not correct."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_BAD_PATHNAME, "The specified path is invalid."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application."},
    {ERROR_FILE_TOO_LARGE, "The file size exceeds the limit allowed and cannot be saved."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_MORE_ITEMS, "No more data is available."},
    {ERROR_ARITHMETIC_OVERFLOW, "Arithmetic result exceeded 32 bits."},
    {ERROR_CAN_NOT_COMPLETE, "Cannot complete this function."},
    {ERROR_BADDB, "The configuration registry database is corrupt."},
    {ERROR_CANTOPEN, "The configuration registry key could not be opened."},
    {ERROR_CANTREAD, "The configuration registry key could not be read."},
    {ERROR_CANTWRITE, "The configuration registry key could not be written."},
    {ERROR_REGISTRY_CORRUPT, "The registry is corrupted. The structure of one of the files containing registry "
                             "data is corrupted, or the system's memory image of the file is corrupted, or the file "
                             "could not be recovered because the alternate copy or log was absent or corrupted."},
    {ERROR_DLL_INIT_FAILED, "A dynamic link library (DLL) initialization routine failed."},
    {ERROR_NOT_FOUND, "Element not found."},
    {ERROR_CANCELLED, "The operation was canceled by the user."},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired."},
    {ERROR_UNKNOWN_PORT, "The specified port is unknown."},
    {ERROR_UNKNOWN_PRINTER_DRIVER, "The printer driver is unknown."},
    {ERROR_UNKNOWN_PRINTPROCESSOR, "The print processor is unknown."},
    {ERROR_INVALID_PRINTER_NAME, "The printer name is invalid."},
    {ERROR_PRINTER_ALREADY_EXISTS, "The printer already exists."},
    {ERROR_INVALID_PRINTER_COMMAND, "The printer command is invalid."},
    {ERROR_INVALID_DATATYPE, "The specified datatype is invalid."},
    {ERROR_INVALID_ENVIRONMENT, "The environment specified is invalid."},
    {ERROR_RESOURCE_DATA_NOT_FOUND, "The specified image file did not contain a resource section."},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, "The specified resource type cannot be found in the image file."},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "The specified resource name cannot be found in the image file."},
    {ERROR_RESOURCE_LANG_NOT_FOUND, "The specified resource language ID cannot be found in the image file."},
    {ERROR_INVALID_FORM_NAME, "The specified form name is invalid."},
    {ERROR_INVALID_FORM_SIZE, "The specified form size is invalid."},
    {ERROR_INVALID_PRINTER_STATE, "The state of the printer is invalid."},
    {ERROR_SPL_NO_STARTDOC, "StartDocPrinter was not called."},
};

// Starts at 1 because each entry is compared with the one before it. Equal codes fail as well as
// falling ones: 2, 3, 3 is rejected at the second 3.
constexpr bool in_code_order() {
    for (size_t i = 1; i < std::size(kErrorTexts); ++i)
        if (kErrorTexts[i - 1].code >= kErrorTexts[i].code) return false;
    return true;
}
static_assert(in_code_order(), "error texts must be in code order without repeats");

}  // namespace

// The unnamed parameters, the message source and the insert arguments, are not read: no module's
// message table is searched and nothing is substituted into a text.
PLAT_EXPORT DWORD FormatMessageW(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD dwLanguageId, LPWSTR lpBuffer,
                                 DWORD nSize, void*) {
    // Both named flags are required. Ignoring inserts matters because a text may contain %1, which
    // is copied as it stands. The low byte, a line width in the Win32 API, is accepted but has no
    // effect, so 0x1200 and 0x12FF give the same result. Other bits are refused; with
    // FORMAT_MESSAGE_ALLOCATE_BUFFER, for one, lpBuffer would be the address of a pointer and not
    // room for text.
    if (!(dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) || !(dwFlags & FORMAT_MESSAGE_IGNORE_INSERTS) ||
        (dwFlags & ~DWORD(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | 0xFF)) || !lpBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    (void)dwLanguageId;   // one language: the texts are the system's English ones
    for (const ErrorText& t : kErrorTexts) {
        if (t.code != dwMessageId) continue;
        // The system ends each message with a line break.
        const std::string text = std::string(t.text) + "\r\n";
        // nSize counts UTF-16 units, not bytes, and must leave room for the terminator. "Access is
        // denied." has 17 characters, 19 with the line break, so 20 is enough and 19 is refused.
        // The test comes before the copy, so a refused buffer is left untouched.
        if (nSize < text.size() + 1) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        // Going through unsigned char keeps a byte above 0x7F from being sign-extended where char
        // is signed.
        for (size_t i = 0; i < text.size(); ++i) lpBuffer[i] = char16_t(static_cast<unsigned char>(text[i]));
        lpBuffer[text.size()] = 0;
        // The terminator is not counted: the 17-character text above returns 19. The last error is
        // left as it was, so only a return of 0 makes it worth reading.
        return DWORD(text.size());
    }
    // Reached when no entry has the code. The buffer has not been written, so a caller must test
    // for 0 before showing it.
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}
