#pragma once
// A native alert with the given message and title and a single "OK" button.
namespace kiln {

// Texts are UTF-8; a null pointer shows no text. Headless runs only log it.
void MessageBox(const char* message, const char* title);

} // namespace kiln
