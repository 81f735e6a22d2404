#pragma once
// Parsing JSON that comes from outside the program (save documents, the
// cloud, servers, settings): without recursion, and refusing nesting deeper
// than any document of ours, so that a hostile or damaged text cannot run the
// parser, or any code that later walks the value, out of stack. Header only:
// the host layer reads its defaults with it too.
#include <cstddef>
#include <string>

#include <rapidjson/document.h>

namespace kiln {

// Deeper than every document the game writes, shallow enough for any walk.
constexpr int kMaxJsonDepth = 128;

// Whether the arrays and objects of the text (up to its end or its first zero
// byte) nest at most limit deep; brackets inside strings do not count.
inline bool jsonDepthWithin(const char* text, size_t length, int limit = kMaxJsonDepth)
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
            if (++depth > limit)
                return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// Parses text into document; false (and the document holds a parse error)
// when it does not parse or nests too deep.
template <unsigned Flags = rapidjson::kParseDefaultFlags>
bool parseJson(rapidjson::Document& document, const char* text, size_t length)
{
    if (!text || !jsonDepthWithin(text, length)) {
        // Leaves the document holding a parse error, as callers test for one.
        document.Parse("", 0);
        return false;
    }
    document.Parse<Flags | rapidjson::kParseIterativeFlag>(text, length);
    return !document.HasParseError();
}

inline bool parseJson(rapidjson::Document& document, const std::string& text)
{
    return parseJson(document, text.c_str(), text.size());
}

} // namespace kiln
