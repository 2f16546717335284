// The stand-in libraries' logs: one line appended to the file an environment value names, so that
// several libraries of one process (or of several) can write into one log in the order of events.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

inline void stub_log_line(const char* var, const char* fmt, va_list ap) {
    const char* path = std::getenv(var);
    if (!path || !*path) return;
    FILE* f = std::fopen(path, "a");
    if (!f) return;
    std::vfprintf(f, fmt, ap);
    std::fputc('\n', f);
    std::fclose(f);
}
