#pragma once
// Keeps shared libraries loaded until the process ends.
//
// The GL driver's libraries are loaded when the first GL context is made and
// unloaded again when the last one goes. Memory the driver still holds at
// that point can no longer be traced to anything: the leak checker reports
// it against an unknown module (and a sanitizer run exits with an error),
// although nothing of ours leaked. Pinned, the driver keeps its globals, and
// so a reference to what it allocated, for the whole run.
#include <set>
#include <string>

namespace host {

// The paths of the shared libraries loaded now.
std::set<std::string> loadedLibraries();

// Pins every library loaded now that is not in before.
void pinLibrariesLoadedSince(const std::set<std::string>& before);

} // namespace host
