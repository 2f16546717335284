// The last error is the calling thread's own.
#include "plat/win.h"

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
