#pragma once
// A native alert with one "OK" button.
namespace host {

// Logs the title and message, then, where the desktop shows windows (not
// under the offscreen driver, not before SDL's video has started), shows an
// SDL message box over the window whose GL context is current and waits for
// it to be dismissed. Null texts are empty. True when a box was shown.
bool showMessageBox(const char* title, const char* message);

} // namespace host
