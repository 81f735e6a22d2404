/*
 * Formats into a stack buffer, cutting text beyond 4095 bytes, and flushes so a later crash cannot
 * swallow the line.
 */
#include "Host/Log.h"

#include <cstdarg>
#include <cstdio>

namespace host {

void log(const char* format, ...)
{
    char buf[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    std::fprintf(stdout, "host: %s\n", buf);
    std::fflush(stdout);
}

} // namespace host
