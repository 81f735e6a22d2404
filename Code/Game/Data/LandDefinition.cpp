/*
 * Accepts a name only if each character falls in fixed ranges, independent of locale; spaces, dots
 * and slashes fail.
 */
#include "Data/LandDefinition.h"

bool LandDefinition::IsValidName(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok)
            return false;
    }
    return true;
}
