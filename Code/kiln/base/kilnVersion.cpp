#include "kiln/base/kilnVersion.h"

namespace kiln {

const char* kilnVersion()
{
    return "kiln 3.1.1";
}

} // namespace kiln
