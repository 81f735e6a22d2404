#include "kiln/base/Log.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kiln/base/Console.h"
#include "kiln/base/Director.h"

namespace kiln {

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    _log(format, args);
    va_end(args);
}

void _log(const char* format, va_list args)
{
    // Formatted on the stack, so any thread may log.
    char buf[kMaxLogLength + 1];
    vsnprintf(buf, sizeof(buf), format, args);

    // One write per line keeps lines from different threads whole.
    std::fprintf(stdout, "kiln: %s\n", buf);
    std::fflush(stdout);
    // The debug console keeps a copy for its clients while they ask for it.
    if (Director* director = Director::getInstance()) {
        if (Console* console = director->getConsole()) {
            const std::string line = std::string(buf) + "\n";
            console->log(line.c_str());
        }
    }
}

} // namespace kiln
