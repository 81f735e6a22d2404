/*
 * Scans the text once, without parsing or recursion, and stops as soon as brackets outside strings
 * nest deeper than the limit.
 */
#include "kiln/base/JsonText.h"

namespace kiln {

bool jsonDepthWithin(const char* text, size_t length, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (size_t i = 0; i < length && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 2, "[[]" passes at depth 2, while "[[[" fails at its third bracket.
            if (++depth > limit)
                return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

} // namespace kiln
