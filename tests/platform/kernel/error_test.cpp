// The last error is the calling thread's own.
#include "plat/win.h"

#include <string>
#include <thread>

#include <gtest/gtest.h>

TEST(LastError, IsPerThread) {
    SetLastError(ERROR_INVALID_DATA);
    DWORD other = 12345;
    std::thread t([&] { other = GetLastError(); SetLastError(ERROR_ACCESS_DENIED); });
    t.join();
    EXPECT_EQ(other, DWORD(ERROR_SUCCESS));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
}

// The system's text for a code, each ending in a line break; no text for a code it does not know.
TEST(FormatMessage, GivesTheSystemsTextForACode) {
    const DWORD kFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    struct Case { DWORD code; const char16_t* text; };
    const Case kCases[] = {
        {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n"},
        {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
        {ERROR_WRITE_FAULT, u"The system cannot write to the specified device.\r\n"},
        {ERROR_BAD_EXE_FORMAT, u"%1 is not a valid Win32 application.\r\n"},
        {ERROR_CANTREAD, u"The configuration registry key could not be read.\r\n"},
        {ERROR_DLL_INIT_FAILED, u"A dynamic link library (DLL) initialization routine failed.\r\n"},
        {ERROR_INVALID_PRINTER_NAME, u"The printer name is invalid.\r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        WCHAR buf[512];
        const DWORD n = FormatMessageW(kFlags, nullptr, c.code, 0, buf, 512, nullptr);
        EXPECT_EQ(std::u16string(buf, n), c.text);
        EXPECT_EQ(buf[n], 0);
        // One unit short of the text and its terminator: nothing.
        SetLastError(0);
        EXPECT_EQ(FormatMessageW(kFlags, nullptr, c.code, 0, buf, n, nullptr), 0u);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    }
    WCHAR buf[64];
    EXPECT_EQ(FormatMessageW(kFlags, nullptr, 0xDEAD, 0, buf, 64, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MR_MID_NOT_FOUND));
    // Inserts are not offered: a caller that asks for them is told so rather than given "%1".
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_BAD_EXE_FORMAT, 0, buf, 64, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}
