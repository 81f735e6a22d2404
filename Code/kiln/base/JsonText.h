#pragma once
// Parsing JSON that comes from outside the program (save documents, the
// cloud, servers, settings): without recursion, and refusing nesting deeper
// than any document of ours, so that a hostile or damaged text cannot run the
// parser, or any code that later walks the value, out of stack. Header only:
// the host layer reads its defaults with it too.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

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
// when it does not parse or nests deeper than maxDepth. Every JSON text the
// program reads comes through here.
template <unsigned Flags = rapidjson::kParseDefaultFlags>
bool parseJson(rapidjson::Document& document, const char* text, size_t length, int maxDepth = kMaxJsonDepth)
{
    if (!text || !jsonDepthWithin(text, length, maxDepth)) {
        // Leaves the document holding a parse error, as callers test for one.
        document.Parse("", 0);
        return false;
    }
    document.Parse<Flags | rapidjson::kParseIterativeFlag>(text, length);
    return !document.HasParseError();
}

inline bool parseJson(rapidjson::Document& document, const std::string& text, int maxDepth = kMaxJsonDepth)
{
    return parseJson(document, text.c_str(), text.size(), maxDepth);
}

// A JSON number as an integer of type T, clamped into [lowest, highest]
// (fractions cut toward zero); nothing when the value is no number. The one
// way a number read from outside becomes an integer: never wrapped, never
// out of its field's range, never an undefined conversion.
template <typename T>
std::optional<T> jsonInteger(const rapidjson::Value& value, T lowest = std::numeric_limits<T>::lowest(),
                             T highest = std::numeric_limits<T>::max())
{
    static_assert(std::is_integral_v<T> && sizeof(T) <= 8);
    if (!value.IsNumber())
        return std::nullopt;
    if (value.IsInt64()) {
        const int64_t v = value.GetInt64();
        if constexpr (std::is_signed_v<T>) {
            return static_cast<T>(v < int64_t{lowest} ? lowest : v > int64_t{highest} ? highest : v);
        } else {
            if (v < 0 || static_cast<uint64_t>(v) < uint64_t{lowest})
                return lowest;
            return static_cast<T>(static_cast<uint64_t>(v) > uint64_t{highest} ? highest : v);
        }
    }
    if (value.IsUint64()) // above every int64
        return highest;
    const double d = value.GetDouble();
    if (!(d > static_cast<double>(lowest))) // NaN included
        return d == d ? lowest : std::optional<T>();
    if (!(d < static_cast<double>(highest)))
        return highest;
    return static_cast<T>(d);
}

} // namespace kiln
