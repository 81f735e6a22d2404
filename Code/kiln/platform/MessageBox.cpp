/*
 * Hands the texts to the host layer, which takes the title first.
 */
#include "kiln/platform/MessageBox.h"

#include "Host/MessageBox.h"

namespace kiln {

void MessageBox(const char* message, const char* title)
{
    host::showMessageBox(title, message);
}

} // namespace kiln
