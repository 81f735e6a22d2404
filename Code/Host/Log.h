#pragma once
// The host's own log, as the phone's system log is apart from the engine's:
// one line "host: " + text on standard output. The host sits below the engine
// and does not call into it.
namespace host {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace host
