// JSON from outside the program: parsed without recursion, nesting past the
// limit refused (as a parse error) rather than overflowing the stack.
#include <gtest/gtest.h>

#include <string>

#include "kiln/base/JsonText.h"

namespace {

// Feeds parseJson texts at and around the nesting limit and compares its returned flag with the
// document's own error state. The helper wraps an inner text in the given number of array
// brackets, so the depth of a case is exact.
std::string nested(int depth, const std::string& inner = "")
{
    return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonText, NestingPastTheLimitIsAParseErrorNotACrash)
{
    struct Case {
        const char* what;
        std::string text;
        bool parses;
    };
    // Arrays and objects share one depth count: an object around kMaxJsonDepth arrays is one level
    // too deep. The explicit length 3 keeps the zero byte in the string; without it the text would
    // be just the two braces.
    const Case cases[] = {
        {"at the limit", nested(kiln::kMaxJsonDepth), true},
        {"one past the limit", nested(kiln::kMaxJsonDepth + 1), false},
        {"200,000 deep", nested(200000), false},
        {"200,000 open, never closed", std::string(200000, '{'), false},
        {"brackets inside a string do not count", "{\"a\": \"" + std::string(1000, '[') + "\"}", true},
        {"an escaped quote does not end the string", "[\"\\\"" + std::string(1000, '{') + "\"]", true},
        {"objects count as arrays do", "{\"a\":" + nested(kiln::kMaxJsonDepth) + "}", false},
        {"text after a zero byte is not looked at", std::string("{}\0", 3) + nested(1000), true},
        {"not JSON", "{\"a\": 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rapidjson::Document document;
        EXPECT_EQ(kiln::parseJson(document, c.text), c.parses);
        EXPECT_EQ(document.HasParseError(), !c.parses) << "callers test the document itself";
    }
}

} // namespace
