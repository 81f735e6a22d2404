#pragma once
// The engine's one log function, used by the engine and the game for every
// diagnostic line: "kiln: " + the formatted text + a newline on standard
// output. The text is cut at 16380 characters.
#include <cstdarg>

namespace kiln {

constexpr int kMaxLogLength = 16380;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void _log(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

} // namespace kiln
