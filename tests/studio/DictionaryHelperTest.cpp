// The JSON dictionary helper: every read of a missing, null or wrong-kind
// value, or of an element outside its array, gives the caller's default.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "kiln/studio/DictionaryHelper.h"

namespace {

using kilnstudio::DictionaryHelper;
using kilnstudio::JsonDocument;
using kilnstudio::JsonValue;

JsonDocument parse(const char* text)
{
    JsonDocument doc;
    doc.Parse(text);
    EXPECT_FALSE(doc.HasParseError()) << text;
    return doc;
}

const char* const kDocument = R"({
  "int": 7, "real": 2.5, "three": 3, "big": 9007199254740993, "huge": 1e300, "negHuge": -1e300,
  "yes": true, "no": false, "one": 1, "trueText": "true",
  "text": "hello", "nothing": null, "list": [1.5, null, "x", 4], "obj": {"inner": 3},
  "twice": 1, "twice": 2
})";

TEST(DictionaryHelperTest, ReadsTheKindAskedForAndOtherwiseTheDefault)
{
    const JsonDocument doc = parse(kDocument);
    const DictionaryHelper& dic = *DictionaryHelper::getInstance();
    struct IntCase {
        const char* key;
        int expected;
    } ints[] = {
        {"int", 7}, {"real", -1}, {"text", -1}, {"nothing", -1}, {"missing", -1}, {"yes", -1},
        {"list", -1}, {"obj", -1}, {"big", -1}, {"twice", 1},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(dic.readInt(doc, c.key, -1), c.expected) << c.key;

    struct FloatCase {
        const char* key;
        float expected;
    } floats[] = {
        {"real", 2.5f}, {"three", 3.0f}, {"big", 9007199254740992.0f}, {"huge", FLT_MAX}, {"negHuge", -FLT_MAX},
        {"text", -1.0f}, {"nothing", -1.0f}, {"missing", -1.0f}, {"yes", -1.0f},
    };
    for (const FloatCase& c : floats)
        EXPECT_EQ(dic.readFloat(doc, c.key, -1.0f), c.expected) << c.key;

    struct BoolCase {
        const char* key;
        bool def;
        bool expected;
    } bools[] = {
        {"yes", false, true}, {"no", true, false}, {"one", true, false}, {"trueText", true, false},
        {"missing", true, true}, {"nothing", true, true},
    };
    for (const BoolCase& c : bools)
        EXPECT_EQ(dic.readBool(doc, c.key, c.def), c.expected) << c.key;

    EXPECT_STREQ(dic.readString(doc, "text"), "hello");
    EXPECT_STREQ(dic.readString(doc, "int", "def"), "def");
    EXPECT_STREQ(dic.readString(doc, "nothing", "def"), "def");
    EXPECT_EQ(dic.readString(doc, "missing"), nullptr);

    EXPECT_EQ(dic.readArrayCount(doc, "list"), 4);
    EXPECT_EQ(dic.readArrayCount(doc, "text", 0), 0);
    EXPECT_EQ(dic.readArrayCount(doc, "missing", 0), 0);
}

TEST(DictionaryHelperTest, ElementReadsAreRangeCheckedAndNullsGiveTheDefault)
{
    const JsonDocument doc = parse(kDocument);
    const DictionaryHelper& dic = *DictionaryHelper::getInstance();
    EXPECT_EQ(dic.readFloatAt(doc, "list", 0, -1.0f), 1.5f);
    EXPECT_EQ(dic.readFloatAt(doc, "list", 1, -1.0f), -1.0f) << "null element";
    EXPECT_EQ(dic.readFloatAt(doc, "list", 2, -1.0f), -1.0f) << "text element";
    EXPECT_EQ(dic.readFloatAt(doc, "list", 4, -1.0f), -1.0f) << "one past the end";
    EXPECT_EQ(dic.readFloatAt(doc, "list", -1, -1.0f), -1.0f);
    EXPECT_EQ(dic.readFloatAt(doc, "obj", 0, -1.0f), -1.0f) << "not an array";
    EXPECT_STREQ(dic.readStringAt(doc, "list", 2), "x");
    EXPECT_STREQ(dic.readStringAt(doc, "list", 3, "def"), "def");
    EXPECT_STREQ(dic.readStringAt(doc, "list", 99, "def"), "def");
    EXPECT_TRUE(dic.getArrayElement(doc, "list", 99).IsNull());
    EXPECT_TRUE(dic.getSubDictionary(doc, "list", -5).IsNull());

    const JsonValue& list = dic.getSubDictionary(doc, "list");
    EXPECT_TRUE(dic.hasElement(list, 3));
    EXPECT_FALSE(dic.hasElement(list, 4));
    EXPECT_FALSE(dic.hasElement(list, -1));
    EXPECT_FALSE(dic.hasElement(doc, 0)) << "an object is no array";
    EXPECT_EQ(dic.getSubDictionary(list, 0).GetDouble(), 1.5);
    EXPECT_TRUE(dic.getSubDictionary(list, 10).IsNull());
}

TEST(DictionaryHelperTest, AbsenceChainsThroughMissingObjectsAndRoots)
{
    const JsonDocument doc = parse(kDocument);
    const DictionaryHelper& dic = *DictionaryHelper::getInstance();
    // A null member is absent for reads yet present for hasMember.
    EXPECT_TRUE(dic.hasMember(doc, "nothing"));
    EXPECT_FALSE(dic.hasMember(doc, "missing"));
    EXPECT_EQ(dic.readInt(dic.getSubDictionary(doc, "obj"), "inner"), 3);
    const JsonValue& missing = dic.getSubDictionary(dic.getSubDictionary(doc, "absent"), "deeper");
    EXPECT_FALSE(dic.exists(missing));
    EXPECT_EQ(dic.readInt(missing, "inner", 9), 9);
    EXPECT_FALSE(dic.hasMember(missing, "inner"));

    // Roots of other kinds: null, a number, an array, a text.
    for (const char* text : {"null", "12", "[1,2]", "\"s\""}) {
        const JsonDocument other = parse(text);
        EXPECT_EQ(dic.readInt(other, "int", 5), 5) << text;
        EXPECT_FALSE(dic.hasMember(other, "int")) << text;
        EXPECT_EQ(dic.readArrayCount(other, "list", 0), 0) << text;
    }
    EXPECT_EQ(dic.readInt(doc, nullptr, 4), 4);
}

} // namespace
