/*
 * Checks reading and writing property lists through the fixture's _files object, comparing results
 * with Value trees built in place. Read tests load documents from plist/ or from text written on
 * the spot; round-trip tests pass a ValueMap to writeToFile and load the same path again. Output
 * goes to a scratch folder whose listing then shows whether a write left extra files. A read that
 * cannot be done gives an empty container, while a failed write returns false, so the refusal
 * tests look for emptiness and the write tests look at the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>

#include "fixtures/files/FilesFixture.h"
#include "kiln/base/Value.h"

namespace {

namespace fs = std::filesystem;
using filestest::FilesFixture;
using filestest::readText;
using filestest::writeText;
using kiln::Value;
using kiln::ValueMap;
using kiln::ValueMapIntKey;
using kiln::ValueVector;
using Type = Value::Type;

class PlistTest : public FilesFixture {
protected:
    // Lists one level, without descending into folders, and gives bare names. Being a set, it
    // compares equal whatever order the directory iterator delivers.
    std::set<std::string> scratchContents() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(_scratch.path()))
            names.insert(entry.path().filename().string());
        return names;
    }
};

// A missing key yields Value::Null, so a lookup fails as an ordinary mismatch with the expected
// value and adds nothing to the map. The reference may point into the map, which has to outlive
// it.
const Value& at(const ValueMap& map, const std::string& key)
{
    const auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

TEST_F(PlistTest, ReadsEveryValueType)
{
    const ValueMap map = _files->getValueMapFromFile("plist/every-type.plist");

    EXPECT_EQ(at(map, "name"), Value(" Marl & Wick <2> ")); // entities decoded, spaces kept
    EXPECT_EQ(at(map, "empty"), Value(""));
    EXPECT_EQ(at(map, "count"), Value(-42));
    // Cutting keeps the low 32 bits, so 4294967297, which is 2^32 + 1, would also come out as 1.
    EXPECT_EQ(at(map, "wide"), Value(1)); // integers are cut to 32 bits
    EXPECT_EQ(at(map, "ratio"), Value(0.25));
    EXPECT_EQ(at(map, "thousand"), Value(1000.0));
    EXPECT_EQ(at(map, "on"), Value(true));
    EXPECT_EQ(at(map, "off"), Value(false));
    // Dates and data have no value kind: they are left out, in arrays too.
    EXPECT_EQ(map.count("created"), 0u);
    EXPECT_EQ(map.count("blob"), 0u);
    EXPECT_EQ(at(map, "list"),
              Value(ValueVector{Value(1), Value("two"), Value(ValueMap{{"deep", Value(-0.5)}}), Value(ValueVector{})}));
    EXPECT_EQ(at(map, "frames"),
              Value(ValueMap{{"well.png", Value(ValueMap{{"frame", Value("{{0,0},{32,32}}")}, {"rotated", Value(false)}})}}));
    // The ten keys are the ones compared above. An extra entry, such as a null kept for the date
    // or the data, would raise the count.
    EXPECT_EQ(map.size(), 10u);
}

TEST_F(PlistTest, ReadsArraysOnlyAsVectorsAndDictionariesOnlyAsMaps)
{
    const ValueVector array = _files->getValueVectorFromFile("plist/array.plist");
    EXPECT_EQ(array, (ValueVector{Value("farm"), Value(2), Value(ValueMap{{"sea", Value(true)}})}));
    // Asking for the wrong top kind gives an empty container, just as an unreadable file does;
    // callers cannot tell the two apart from the result.
    EXPECT_TRUE(_files->getValueMapFromFile("plist/array.plist").empty());
    EXPECT_TRUE(_files->getValueVectorFromFile("plist/every-type.plist").empty());
}

TEST_F(PlistTest, WrittenMapReadsBack)
{
    // The strings hold markup characters, both quotes, non-ASCII letters and outer whitespace.
    // Text made of nothing but blanks, and a key of two spaces, must also survive, so a reader
    // that trims or skips blank text would fail here.
    ValueMap map{
        {"text", Value(" <tag> & \"quotes\" 'and' \u00e9\u6751\n  ")},
        {"empty", Value("")},
        {"spaces", Value(" \t\n ")},
        {"  ", Value("a key of spaces")},
        {"int", Value(-7)},
        {"float", Value(0.1f)},
        {"double", Value(1.0 / 3.0)},
        {"big", Value(1.5e300)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"list", Value(ValueVector{Value(1), Value(), Value("x"), Value(static_cast<unsigned char>(65)),
                                   Value(ValueVector{}), Value(ValueMap{})})},
        {"nested", Value(ValueMap{{"inner", Value(ValueMap{{"deep", Value(3)}})}})},
        // These have no property-list form and are left out.
        {"none", Value()},
        {"byte", Value(static_cast<unsigned char>(65))},
        {"intKeys", Value(ValueMapIntKey{{1, Value(2)}})},
    };
    const std::string file = inScratch("round.plist");
    ASSERT_TRUE(_files->writeToFile(map, file));

    const ValueMap back = _files->getValueMapFromFile(file);
    // Reals come back as DOUBLE; a FLOAT keeps its float value.
    EXPECT_EQ(at(back, "float").getType(), Type::DOUBLE);
    // 0.1f widened to double is not the double 0.1, so the value is narrowed back before the exact
    // comparison.
    EXPECT_EQ(at(back, "float").asFloat(), 0.1f);
    // From here on map is turned into the expected result. The float goes because its type changed
    // and it was checked above; the other three were never written.
    map.erase("float");
    map.erase("none");
    map.erase("byte");
    map.erase("intKeys");
    // Values without a property-list form vanish from arrays too, and later elements move up: the
    // six written become four.
    map["list"] = Value(ValueVector{Value(1), Value("x"), Value(ValueVector{}), Value(ValueMap{})});
    for (const auto& [key, value] : map)
        EXPECT_EQ(at(back, key), value) << key;
    // Fifteen entries less the four erased leaves eleven; the file holds those and the float,
    // twelve in all.
    EXPECT_EQ(back.size(), map.size() + 1);
}

TEST_F(PlistTest, WritesApplePropertyListFormatWithSortedKeys)
{
    ASSERT_TRUE(_files->writeToFile({{"b", Value(true)}, {"a", Value(1)}, {"c", Value(ValueVector{Value(false)})}},
                                    inScratch("format.plist")));
    const std::string text = readText(inScratch("format.plist"));
    // rfind with position 0 can match just at the start of the text, so this is a starts-with
    // test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">",
                         0),
              0u)
        << text;
    const size_t a = text.find("<key>a</key>");
    const size_t b = text.find("<key>b</key>");
    const size_t c = text.find("<key>c</key>");
    // The entries were given as b, a, c, so this order in the text comes from sorting and not from
    // the order of the initializer.
    EXPECT_TRUE(a < b && b < c) << text;
    EXPECT_NE(text.find("<integer>1</integer>"), std::string::npos);
    EXPECT_NE(text.find("<true/>"), std::string::npos);
    EXPECT_NE(text.find("<false/>"), std::string::npos);
}

TEST_F(PlistTest, NonFiniteRealsReadBack)
{
    const double inf = std::numeric_limits<double>::infinity();
    ASSERT_TRUE(_files->writeToFile({{"up", Value(inf)}, {"down", Value(-inf)}, {"nan", Value(std::nan(""))}},
                                    inScratch("odd.plist")));
    const ValueMap back = _files->getValueMapFromFile(inScratch("odd.plist"));
    EXPECT_EQ(at(back, "up").asDouble(), inf);
    EXPECT_EQ(at(back, "down").asDouble(), -inf);
    // NaN compares unequal even to itself, so EXPECT_EQ could not be used for this one.
    EXPECT_TRUE(std::isnan(at(back, "nan").asDouble()));
}

TEST_F(PlistTest, WriteReplacesAnOldFileWhole)
{
    const std::string file = inScratch("settings.plist");
    // The old content is much longer than the new. Writing over it in place without cutting the
    // length would leave a tail of x characters after the document.
    writeText(file, std::string(10000, 'x'));
    ASSERT_TRUE(_files->writeToFile({{"k", Value(1)}}, file));
    EXPECT_EQ(_files->getValueMapFromFile(file), (ValueMap{{"k", Value(1)}}));
    EXPECT_EQ(scratchContents(), std::set<std::string>{"settings.plist"}); // no temporary file left over
}

TEST_F(PlistTest, WriteFailureIsReportedAndLeavesNothingBehind)
{
    writeText(inScratch("plain-file"), "x");
    fs::create_directory(inScratch("a-folder"));
    // Each target fails for a different reason, and the listing afterwards must show just the two
    // entries made above, with the folder still empty and the plain file unchanged.
    const std::string cases[] = {
        inScratch("missing-folder/out.plist"), // no such folder
        inScratch("plain-file/out.plist"),     // a file where the folder should be
        inScratch("a-folder"),                 // a folder where the file should be
        "",
    };
    for (const std::string& target : cases)
        EXPECT_FALSE(_files->writeToFile({{"k", Value(1)}}, target)) << target;
    EXPECT_EQ(scratchContents(), (std::set<std::string>{"a-folder", "plain-file"}));
    EXPECT_TRUE(fs::is_empty(inScratch("a-folder")));
    EXPECT_EQ(readText(inScratch("plain-file")), "x");
}

TEST_F(PlistTest, MalformedOrInvalidPropertyListsAreRefused)
{
    const char* header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    // The body is placed between the header and the closing tag, so each case has one fault inside
    // an otherwise complete document.
    struct Case {
        const char* what;
        std::string body; // between <plist> and </plist>
    } cases[] = {
        {"unclosed element", "<dict><key>a</key><string>x</dict>"},
        {"key without a value", "<dict><key>a</key><integer>1</integer><key>b</key></dict>"},
        {"value without a key", "<dict><integer>1</integer></dict>"},
        {"integer with trailing text", "<dict><key>a</key><integer>12abc</integer></dict>"},
        {"empty integer", "<dict><key>a</key><integer/></dict>"},
        {"real that is not a number", "<dict><key>a</key><real>x</real></dict>"},
        {"unknown element", "<dict><key>a</key><widget/></dict>"},
        {"bad value deep inside", "<dict><key>a</key><array><dict><key>b</key><integer>z</integer></dict></array></dict>"},
        {"two top values", "<dict/><dict/>"},
        {"nothing inside", ""},
    };
    for (const Case& c : cases) {
        const std::string file = inScratch("bad.plist");
        writeText(file, header + c.body + "</plist>");
        // One bad value refuses the whole document: for the key without a value, the good entry a
        // = 1 is not returned either. Both readers are asked, so neither may hand back a partial
        // result.
        EXPECT_TRUE(_files->getValueMapFromFile(file).empty()) << c.what;
        EXPECT_TRUE(_files->getValueVectorFromFile(file).empty()) << c.what;
    }
    // An existing file of zero length and a path that does not exist both read as an empty map.
    writeText(inScratch("empty.plist"), "");
    for (const std::string& file : {std::string("plist/malformed.plist"), inScratch("empty.plist"),
                                    inScratch("missing.plist"), std::string("a.txt")})
        EXPECT_TRUE(_files->getValueMapFromFile(file).empty()) << file;
}

TEST_F(PlistTest, BareTopElementAndSpacedNumbersAreRead)
{
    // Neither the XML declaration nor the plist wrapper is needed. Blanks around a number and a
    // leading plus are accepted, unlike the trailing letters of 12abc above.
    writeText(inScratch("bare.plist"), "<dict><key>n</key><integer> 12 </integer><key>r</key><real>+2.5</real></dict>");
    EXPECT_EQ(_files->getValueMapFromFile(inScratch("bare.plist")), (ValueMap{{"n", Value(12)}, {"r", Value(2.5)}}));
}

} // namespace
