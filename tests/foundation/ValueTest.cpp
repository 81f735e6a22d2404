/*
 * Drives kiln::Value, a holder for one of ten kinds of data, through construction, conversion,
 * copying, moving, reset, container access, equality and description. Most tests are tables of
 * inputs and expected results walked by one loop, with the failing case named in the message. The
 * conversion table is the exception, since each of its rows runs as a test of its own. Expected
 * trees are built afresh by a small factory, so a value under test is compared with one that
 * shares nothing with it. Later checks lean on earlier ones: equality and the accessors serve as
 * measuring tools throughout, so a fault in them shows up in many tests at once.
 */
#include "kiln/base/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>

using kiln::Value;
using kiln::ValueMap;
using kiln::ValueMapIntKey;
using kiln::ValueVector;
using Type = kiln::Value::Type;

namespace {

// The parameter type does the work here: a literal such as 65 is an int and would select the
// integer constructor, while an unsigned char argument selects the byte one.
Value byteValue(unsigned char b)
{
    return Value(b);
}

// A small property-list-like tree: {"name": "root", "list": ["a", {"n": 1}]}.
Value makeTree()
{
    // Each call builds a separate tree, so a test can alter one and compare it with a second,
    // untouched call. The nesting is map, vector, map, with the number at the deepest level, which
    // lets a test detect a copy that stopped partway down.
    ValueMap inner{{"n", Value(1)}};
    ValueVector list{Value("a"), Value(inner)};
    return Value(ValueMap{{"name", Value("root")}, {"list", Value(list)}});
}

// ---------------------------------------------------------------------------
// Construction

TEST(ValueTest, KindsKeepTheirNumbers)
{
    // The numbers are spelled out instead of being derived from the enum, so inserting or
    // reordering an enumerator fails here even though all code using the names would still
    // compile.
    const std::pair<Type, int> numbers[] = {
        {Type::NONE, 0},   {Type::BYTE, 1},    {Type::INTEGER, 2}, {Type::FLOAT, 3},
        {Type::DOUBLE, 4}, {Type::BOOLEAN, 5}, {Type::STRING, 6},  {Type::VECTOR, 7},
        {Type::MAP, 8},    {Type::INT_KEY_MAP, 9},
    };
    for (const auto& [type, number] : numbers)
        EXPECT_EQ(static_cast<int>(type), number);
}

TEST(ValueTest, EachConstructorGivesItsKind)
{
    ValueVector vec{Value(1)};
    ValueMap map{{"a", Value(1)}};
    ValueMapIntKey intMap{{1, Value(1)}};
    const std::string text = "text";
    // Containers and strings appear both as named objects and as temporaries where both forms
    // matter, which covers the copying and the moving constructors. The literal "text" guards
    // overload choice: a char pointer converts to bool more readily than to std::string, so
    // without a constructor for C strings it would become a BOOLEAN.
    const std::pair<Value, Type> cases[] = {
        {Value(), Type::NONE},
        {byteValue(7), Type::BYTE},
        {Value(7), Type::INTEGER},
        {Value(7.0f), Type::FLOAT},
        {Value(7.0), Type::DOUBLE},
        {Value(true), Type::BOOLEAN},
        {Value("text"), Type::STRING},
        {Value(text), Type::STRING},
        {Value(vec), Type::VECTOR},
        {Value(ValueVector{Value(1)}), Type::VECTOR},
        {Value(map), Type::MAP},
        {Value(ValueMap{{"a", Value(1)}}), Type::MAP},
        {Value(intMap), Type::INT_KEY_MAP},
        {Value(ValueMapIntKey{{1, Value(1)}}), Type::INT_KEY_MAP},
    };
    for (const auto& [value, type] : cases)
        EXPECT_EQ(value.getType(), type) << "kind " << static_cast<int>(type);
}

TEST(ValueTest, NullCStringGivesEmptyString)
{
    // The cast gives the null pointer the C string type. Building a std::string straight from a
    // null pointer is undefined, so the constructor has to handle null before it makes its text.
    Value v(static_cast<const char*>(nullptr));
    EXPECT_EQ(v.getType(), Type::STRING);
    EXPECT_EQ(v.asString(), "");
}

TEST(ValueTest, SharedNullsAreEmpty)
{
    // These objects are shared by every caller that reads a container from a value of another
    // kind, so an entry left in one would appear in unrelated reads.
    EXPECT_EQ(Value::Null.getType(), Type::NONE);
    EXPECT_TRUE(kiln::ValueVectorNull.empty());
    EXPECT_TRUE(kiln::ValueMapNull.empty());
    EXPECT_TRUE(kiln::ValueMapIntKeyNull.empty());
}

TEST(ValueTest, ConstructedFromMapKeepsItsLoadFactor)
{
    // 0.5 and 0.25 both differ from the 1.0 that a fresh map has, so a constructor that copied
    // only the entries would fail here.
    ValueMap map{{"a", Value(1)}};
    map.max_load_factor(0.5f);
    EXPECT_FLOAT_EQ(Value(map).asValueMap().max_load_factor(), 0.5f);

    ValueMapIntKey intMap{{1, Value(1)}};
    intMap.max_load_factor(0.25f);
    EXPECT_FLOAT_EQ(Value(intMap).asIntKeyMap().max_load_factor(), 0.25f);
}

// ---------------------------------------------------------------------------
// Conversions: every kind through every conversion

struct ConversionCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    Value source;
    unsigned char asByte;
    int asInt;
    float asFloat;
    double asDouble;
    bool asBool;
    // A std::string and not a char pointer, because one expected text contains a zero byte and its
    // length has to survive.
    std::string asString;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. Without it a failure would print the parameter as raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ValueConversionTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(ValueConversionTest, ConvertsAsDocumented)
{
    const ConversionCase& c = GetParam();
    // Taken before the first conversion, so that the last check compares against the untouched
    // state.
    const Value before = c.source;
    EXPECT_EQ(c.source.asByte(), c.asByte);
    EXPECT_EQ(c.source.asInt(), c.asInt);
    EXPECT_FLOAT_EQ(c.source.asFloat(), c.asFloat);
    EXPECT_DOUBLE_EQ(c.source.asDouble(), c.asDouble);
    EXPECT_EQ(c.source.asBool(), c.asBool);
    EXPECT_EQ(c.source.asString(), c.asString);
    // Converting never changes the value.
    EXPECT_EQ(c.source, before);
}

// Integers come from truncation towards zero, and bytes are the low eight bits of that integer:
// -2.7 gives -2 and then 254, and 123456789 is 0x75BCD15, whose last byte 0x15 is 21. Truth is
// tested on the value itself, so 0.1 is true although its integer is 0. A byte turns into one
// character, not digits: 65 gives "A", and 0 gives a string of length one. Floats print seven
// decimals and doubles sixteen, which is why 3.99 ends in a 2.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ValueConversionTest,
    testing::Values(
        ConversionCase{"None", Value(), 0, 0, 0.0f, 0.0, false, ""},
        ConversionCase{"ByteLetter", byteValue(65), 65, 65, 65.0f, 65.0, true, "A"},
        ConversionCase{"ByteZero", byteValue(0), 0, 0, 0.0f, 0.0, false, std::string(1, '\0')},
        ConversionCase{"ByteHigh", byteValue(200), 200, 200, 200.0f, 200.0, true, "\xC8"},
        ConversionCase{"IntegerNegative", Value(-5), 251, -5, -5.0f, -5.0, true, "-5"},
        ConversionCase{"IntegerZero", Value(0), 0, 0, 0.0f, 0.0, false, "0"},
        ConversionCase{"IntegerLarge", Value(123456789), 21, 123456789, 123456789.0f, 123456789.0, true,
                       "123456789"},
        ConversionCase{"FloatNegative", Value(-2.7f), 254, -2, -2.7f, static_cast<double>(-2.7f), true,
                       "-2.7000000"},
        ConversionCase{"FloatTwo", Value(2.0f), 2, 2, 2.0f, 2.0, true, "2.0000000"},
        ConversionCase{"FloatTenth", Value(0.1f), 0, 0, 0.1f, static_cast<double>(0.1f), true, "0.1000000"},
        ConversionCase{"FloatZero", Value(0.0f), 0, 0, 0.0f, 0.0, false, "0.0000000"},
        ConversionCase{"DoubleTruncates", Value(3.99), 3, 3, 3.99f, 3.99, true, "3.9900000000000002"},
        ConversionCase{"DoubleTwo", Value(2.0), 2, 2, 2.0f, 2.0, true, "2.0000000000000000"},
        ConversionCase{"DoubleNegative", Value(-1.5), 255, -1, -1.5f, -1.5, true, "-1.5000000000000000"},
        ConversionCase{"DoubleZero", Value(0.0), 0, 0, 0.0f, 0.0, false, "0.0000000000000000"},
        ConversionCase{"BooleanTrue", Value(true), 1, 1, 1.0f, 1.0, true, "true"},
        ConversionCase{"BooleanFalse", Value(false), 0, 0, 0.0f, 0.0, false, "false"},
        ConversionCase{"StringNumberPrefix", Value("12abc"), 12, 12, 12.0f, 12.0, true, "12abc"},
        ConversionCase{"StringDecimal", Value("3.9"), 3, 3, 3.9f, 3.9, true, "3.9"},
        ConversionCase{"StringZero", Value("0"), 0, 0, 0.0f, 0.0, false, "0"},
        ConversionCase{"StringEmpty", Value(""), 0, 0, 0.0f, 0.0, true, ""},
        ConversionCase{"Vector", Value(ValueVector{Value(1)}), 0, 0, 0.0f, 0.0, false, ""},
        ConversionCase{"Map", Value(ValueMap{{"a", Value(1)}}), 0, 0, 0.0f, 0.0, false, ""},
        ConversionCase{"IntKeyMap", Value(ValueMapIntKey{{1, Value(1)}}), 0, 0, 0.0f, 0.0, false, ""}),
    [](const testing::TestParamInfo<ConversionCase>& param) { return std::string(param.param.name); });

// Text goes through the C library's number parsing: leading space skipped, a
// number prefix read, the rest ignored.
TEST(ValueTest, StringsParseLikeAtoiAndAtof)
{
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
    };
    // The integer and the floating conversion each read the text for themselves. "1e3" is 1 as an
    // integer, because that parse stops at the letter, but 1000 as a double; "-0.25e1" likewise
    // gives 0 and -2.5.
    const Case cases[] = {
        {"12abc", 12, 12.0},  {"abc", 0, 0.0},      {"3.9", 3, 3.9},      {"1e3", 1, 1000.0},
        {"  42", 42, 42.0},   {"\t-7x", -7, -7.0},  {"+5", 5, 5.0},       {".5", 0, 0.5},
        {"", 0, 0.0},         {"-0.25e1", 0, -2.5}, {"x12", 0, 0.0},
    };
    for (const Case& c : cases) {
        const Value v(c.text);
        EXPECT_EQ(v.asInt(), c.asInt) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(v.asDouble(), c.asDouble) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(v.asFloat(), static_cast<float>(c.asDouble)) << '"' << c.text << '"';
    }
}

TEST(ValueTest, OnlyExactZeroAndFalseTextsAreFalse)
{
    // "00" and " 0" are zero as numbers and still true, so the truth test compares the text and
    // does not parse it. The comparison is exact in case and spacing.
    const std::pair<const char*, bool> cases[] = {
        {"0", false},   {"false", false}, {"", true},     {"00", true},   {"False", true},
        {" 0", true},   {"no", true},     {"false ", true}, {"1", true},  {"true", true},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Value(text).asBool(), expected) << '"' << text << '"';
}

// Out-of-range floating values would be undefined behaviour in a plain cast.
TEST(ValueTest, FloatingToIntSaturatesOutOfRange)
{
    // The two values ending in .9 lie just beyond the int limits but truncate onto them, so they
    // pin the edge itself. NaN compares false with both limits and would slip past a plain range
    // check, hence its own result of 0.
    const std::pair<Value, int> cases[] = {
        {Value(1e10f), INT_MAX},
        {Value(-1e10f), INT_MIN},
        {Value(1e300), INT_MAX},
        {Value(-1e300), INT_MIN},
        {Value(2147483647.9), INT_MAX},
        {Value(-2147483648.9), INT_MIN},
        {Value(std::numeric_limits<float>::quiet_NaN()), 0},
        {Value(std::numeric_limits<double>::infinity()), INT_MAX},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(value.asInt(), expected) << value.asString();
}

// ---------------------------------------------------------------------------
// Copying, moving and ownership

TEST(ValueTest, CopyIsDeep)
{
    // Being const, this object is read through the const accessors, and so with at(), which cannot
    // insert an entry by accident.
    const Value original = makeTree();
    Value copy(original);
    // The chain writes through references at all three levels. If any level were shared between
    // the two values, the new number would show up in the original as well.
    copy.asValueMap()["list"].asValueVector()[1].asValueMap()["n"] = Value(2);
    copy.asValueMap()["name"] = Value("changed");

    EXPECT_EQ(original, makeTree());
    EXPECT_EQ(original.asValueMap().at("list").asValueVector()[1].asValueMap().at("n").asInt(), 1);
    EXPECT_EQ(copy.asValueMap()["list"].asValueVector()[1].asValueMap()["n"].asInt(), 2);
}

TEST(ValueTest, CopyAssigningMapOverIntegerGivesOwnCopy)
{
    Value source(ValueMap{{"k", Value("v")}});
    // An integer owns no container, so the assignment has to build one and cannot just fill what
    // is there.
    Value target(7);
    target = source;
    // Fatal, because on a wrong kind the accessor below would hand out an unrelated empty map and
    // the later failures would mislead.
    ASSERT_EQ(target.getType(), Type::MAP);

    // One existing entry is altered and one added, so sharing would be seen both in the contents
    // and in the size.
    source.asValueMap()["k"] = Value("changed");
    source.asValueMap()["extra"] = Value(1);
    EXPECT_EQ(target.asValueMap().size(), 1u);
    EXPECT_EQ(target.asValueMap()["k"].asString(), "v");
}

// A target that already holds the source's kind keeps its container, so
// references to it stay valid.
TEST(ValueTest, CopyAssigningSameKindReusesTargetContainer)
{
    Value vec(ValueVector{Value(1), Value(2)});
    // The address is the evidence: equal contents alone would not tell a refilled container from a
    // replaced one.
    const ValueVector* vecBefore = &vec.asValueVector();
    const Value vecSource(ValueVector{Value("x")});
    vec = vecSource;
    EXPECT_EQ(&vec.asValueVector(), vecBefore);
    EXPECT_EQ(vec, vecSource);

    // The keys differ on purpose. Assignment must replace and not merge, and a surviving "old"
    // entry would break the equality below.
    Value map(ValueMap{{"old", Value(1)}});
    const ValueMap* mapBefore = &map.asValueMap();
    const Value source(ValueMap{{"new", Value(2)}});
    map = source;
    EXPECT_EQ(&map.asValueMap(), mapBefore);
    EXPECT_EQ(map, source);
}

TEST(ValueTest, CopyAssigningMapTakesSourceLoadFactor)
{
    ValueMap map{{"a", Value(1)}};
    map.max_load_factor(0.5f);
    const Value source(map);
    // The target is already a map, so its container is kept, and the load factor has to be carried
    // over separately from the entries.
    Value target(ValueMap{{"b", Value(2)}});
    target = source;
    EXPECT_FLOAT_EQ(target.asValueMap().max_load_factor(), 0.5f);

    ValueMapIntKey intMap{{1, Value(1)}};
    intMap.max_load_factor(0.25f);
    const Value intSource(intMap);
    // Starts as text, so this half covers the other route, where the map is newly made for the
    // target.
    Value intTarget("text");
    intTarget = intSource;
    EXPECT_FLOAT_EQ(intTarget.asIntKeyMap().max_load_factor(), 0.25f);
    EXPECT_EQ(intTarget, intSource);
}

TEST(ValueTest, CopyAssigningStringOverString)
{
    Value target("a much longer original text that needs its own buffer");
    // The right side is a temporary, so it binds the same way as a std::move argument. The shorter
    // text must fully replace the longer one.
    target = Value("b");
    EXPECT_EQ(target.getType(), Type::STRING);
    EXPECT_EQ(target.asString(), "b");
}

TEST(ValueTest, AssigningToItselfKeepsTheValue)
{
    Value v = makeTree();
    // A second name for the same object, so both assignments below have identical source and
    // target.
    Value& alias = v;
    v = alias;
    EXPECT_EQ(v, makeTree());
    // Moving a value onto itself must also keep it. An assignment that released its own payload
    // before taking the source's would lose the tree.
    v = std::move(alias);
    EXPECT_EQ(v, makeTree());
}

// Walking down a tree by assigning a child to its parent: the child lives in
// the container that the assignment replaces.
TEST(ValueTest, AssigningAValueFromInsideItsOwnTree)
{
    struct Case {
        const char* name;
        Value tree;
        Value expected;
    };
    // Covers children of a different kind from their parent and children of the same kind. The
    // latter are harder, because the target's container would be reused while the source still
    // sits inside it.
    const Case cases[] = {
        {"integer in vector", Value(ValueVector{Value(5), Value(6)}), Value(5)},
        {"string in vector", Value(ValueVector{Value("child")}), Value("child")},
        {"vector in vector", Value(ValueVector{Value(ValueVector{Value(1)}), Value(2)}),
         Value(ValueVector{Value(1)})},
        {"map in map", Value(ValueMap{{"child", Value(ValueMap{{"n", Value(1)}})}}),
         Value(ValueMap{{"n", Value(1)}})},
        {"int-key map in int-key map", Value(ValueMapIntKey{{0, Value(ValueMapIntKey{{4, Value(true)}})}}),
         Value(ValueMapIntKey{{4, Value(true)}})},
    };
    for (const Case& c : cases) {
        Value copied = c.tree;
        Value moved = c.tree;
        switch (c.tree.getType()) {
        case Type::VECTOR:
            // The right side refers into storage owned by the left side. The child must be secured
            // before the old container is emptied or released, or the assignment would read a
            // destroyed value.
            copied = copied.asValueVector()[0];
            moved = std::move(moved.asValueVector()[0]);
            break;
        case Type::MAP:
            copied = copied.asValueMap()["child"];
            moved = std::move(moved.asValueMap()["child"]);
            break;
        // Reached only by the int-key map row, since the other rows are vectors and a string-key
        // map.
        default:
            copied = copied.asIntKeyMap()[0];
            moved = std::move(moved.asIntKeyMap()[0]);
            break;
        }
        EXPECT_EQ(copied, c.expected) << c.name;
        EXPECT_EQ(moved, c.expected) << c.name;
    }
}

TEST(ValueTest, MoveHandsOverTheHeapObject)
{
    Value source(ValueVector{Value(1), Value("two")});
    // This address is followed through two moves, first into a new value and then into an existing
    // one. A move that copied the elements would produce another address.
    const ValueVector* held = &source.asValueVector();

    Value constructed(std::move(source));
    EXPECT_EQ(&constructed.asValueVector(), held);

    // Holds text, so the move assignment must dispose of a payload of a different kind before
    // taking over the vector.
    Value assigned("to be released");
    assigned = std::move(constructed);
    EXPECT_EQ(&assigned.asValueVector(), held);
    EXPECT_EQ(assigned, Value(ValueVector{Value(1), Value("two")}));

    // Reading moved-from values is deliberate: Value promises more than the usual unspecified
    // state, namely kind NONE with the conversions of an empty value.
    for (const Value* moved : {&source, &constructed}) {
        EXPECT_EQ(moved->getType(), Type::NONE);
        EXPECT_EQ(moved->asInt(), 0);
        EXPECT_FALSE(moved->asBool());
        EXPECT_EQ(moved->asString(), "");
    }
}

TEST(ValueTest, ConstructingFromMovedMapTakesItsContents)
{
    ValueMap map{{"a", Value("x")}, {"b", Value(2)}};
    // Only the resulting contents are compared, so this test does not tell a move from a copy.
    const Value v(std::move(map));
    EXPECT_EQ(v, Value(ValueMap{{"a", Value("x")}, {"b", Value(2)}}));
}

// ---------------------------------------------------------------------------
// reset and clear

TEST(ValueTest, ResetToSameKindKeepsPayload)
{
    Value number(42);
    // Resetting to the kind already held is a no-op, so callers cannot use it to empty a value.
    number.reset(Type::INTEGER);
    EXPECT_EQ(number.asInt(), 42);

    Value text("kept");
    text.reset(Type::STRING);
    EXPECT_EQ(text.asString(), "kept");
}

TEST(ValueTest, ResetToOtherKindStartsEmpty)
{
    Value v("text");
    v.reset(Type::INTEGER);
    EXPECT_EQ(v.getType(), Type::INTEGER);
    EXPECT_EQ(v.asInt(), 0);

    // The unusual load factor is planted so that the later reset to MAP can show it was not
    // carried over. The value passes through VECTOR in between, and each further reset starts from
    // a different kind, so every step has to drop one payload and begin another.
    ValueMap map{{"a", Value(1)}};
    map.max_load_factor(0.5f);
    v = Value(map);
    v.reset(Type::VECTOR);
    EXPECT_EQ(v.getType(), Type::VECTOR);
    EXPECT_TRUE(v.asValueVector().empty());

    v.reset(Type::MAP);
    EXPECT_TRUE(v.asValueMap().empty());
    EXPECT_FLOAT_EQ(v.asValueMap().max_load_factor(), 1.0f);

    v.reset(Type::INT_KEY_MAP);
    EXPECT_TRUE(v.asIntKeyMap().empty());
    EXPECT_FLOAT_EQ(v.asIntKeyMap().max_load_factor(), 1.0f);

    v.reset(Type::STRING);
    EXPECT_EQ(v.getType(), Type::STRING);
    EXPECT_EQ(v.asString(), "");
}

TEST(ValueTest, ClearMakesNone)
{
    Value v = makeTree();
    v.clear();
    EXPECT_EQ(v.getType(), Type::NONE);
    EXPECT_EQ(v, Value::Null);
    // Clearing an already empty value must be harmless.
    v.clear();
    EXPECT_EQ(v.getType(), Type::NONE);
}

// ---------------------------------------------------------------------------
// Container access

TEST(ValueTest, FindOrInsertAddsNoneEntry)
{
    ValueMap map;
    // Indexing inserts a default Value for an absent key, so even this read grows the map. The new
    // entry has kind NONE, which converts to 0.
    EXPECT_EQ(map["missing"].asInt(), 0);
    // Fatal because at() below throws when the key is absent.
    ASSERT_EQ(map.count("missing"), 1u);
    EXPECT_EQ(map.at("missing").getType(), Type::NONE);
}

TEST(ValueTest, WrongKindConstAccessGivesSharedNulls)
{
    // The const matters: on a non-const value the other overloads are chosen, and those do not
    // return the shared objects.
    const Value number(7);
    EXPECT_EQ(&number.asValueVector(), &kiln::ValueVectorNull);
    EXPECT_EQ(&number.asValueMap(), &kiln::ValueMapNull);
    EXPECT_EQ(&number.asIntKeyMap(), &kiln::ValueMapIntKeyNull);
}

// Writes through a wrong-kind accessor must reach neither the value, nor the
// shared nulls, nor the next caller.
TEST(ValueTest, WrongKindMutableAccessKeepsNothing)
{
    Value number(7);
    Value map(ValueMap{{"k", Value(1)}});
    Value vec(ValueVector{Value(1)});

    // Two different values write through the same accessor, then a later call must still see an
    // empty container. This catches a scratch container that is reused without being emptied.
    number.asValueVector().push_back(Value(1));
    map.asValueVector().push_back(Value(2));
    EXPECT_TRUE(number.asValueVector().empty());
    EXPECT_TRUE(kiln::ValueVectorNull.empty());

    number.asValueMap()["x"] = Value(1);
    vec.asValueMap()["y"] = Value(2);
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_TRUE(kiln::ValueMapNull.empty());

    number.asIntKeyMap()[1] = Value(1);
    map.asIntKeyMap()[2] = Value(2);
    // Asked through a value that has not used this accessor before, so leftovers from the other
    // two would be seen here.
    EXPECT_TRUE(vec.asIntKeyMap().empty());
    EXPECT_TRUE(kiln::ValueMapIntKeyNull.empty());

    EXPECT_EQ(number, Value(7));
    EXPECT_EQ(map, Value(ValueMap{{"k", Value(1)}}));
    EXPECT_EQ(vec, Value(ValueVector{Value(1)}));
}

// ---------------------------------------------------------------------------
// Equality

TEST(ValueTest, EqualityNeedsSameKindAndContents)
{
    struct Case {
        Value a;
        Value b;
        bool equal;
    };
    // Rows such as 1 against 1.0, byte 1 against true, and two empty maps with different key types
    // would match by content, and only the kind makes them unequal.
    const Case cases[] = {
        {Value(), Value(), true},
        {Value(1), Value(1), true},
        {Value(1), Value(2), false},
        {Value(1), Value(1.0), false},
        {Value(1.0f), Value(1.0), false},
        {byteValue(1), Value(true), false},
        {Value("a"), Value(std::string("a")), true},
        {Value("a"), Value("b"), false},
        {Value(ValueVector{Value(1)}), Value(ValueVector{Value(1)}), true},
        {Value(ValueVector{Value(1)}), Value(ValueVector{Value(1), Value(1)}), false},
        {makeTree(), makeTree(), true},
        {Value(ValueMap{{"a", Value(1)}}), Value(ValueMap{{"a", Value(2)}}), false},
        {Value(ValueMapIntKey{{1, Value(1)}}), Value(ValueMapIntKey{{2, Value(1)}}), false},
        {Value(ValueMap{}), Value(ValueMapIntKey{}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.getDescription() << " vs " << c.b.getDescription();
        // Both orders are compared, so an operator that checks only whether the left side's
        // entries exist on the right would fail on vectors of different length.
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

// ---------------------------------------------------------------------------
// Description

TEST(ValueTest, DescriptionLayout)
{
    // Maps in this table have a single entry because the order of several is not fixed. The text
    // always begins and ends with a newline, and a nested container leaves a space after its colon
    // before opening on the next line.
    const std::pair<Value, std::string> cases[] = {
        {Value(), "\n\n"},
        {Value(5), "\n5\n"},
        {Value(ValueVector{}), "\n[\n]\n"},
        {Value(ValueVector{Value(1), Value("a")}), "\n[\n\t0: 1\n\t1: a\n]\n"},
        // A nested container opens on its own line, one tab deeper.
        {Value(ValueVector{Value(ValueMap{{"k", Value(true)}})}), "\n[\n\t0: \n\t{\n\t\tk: true\n\t}\n]\n"},
        {Value(ValueVector{Value(ValueMap{{"list", Value(ValueVector{byteValue('x')})}})}),
         "\n[\n\t0: \n\t{\n\t\tlist: \n\t\t[\n\t\t\t0: x\n\t\t]\n\t}\n]\n"},
        {Value(ValueMapIntKey{{3, Value(2.5f)}}), "\n{\n\t3: 2.5000000\n}\n"},
        {Value(ValueVector{Value()}), "\n[\n\t0: \n]\n"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(value.getDescription(), expected);
}

TEST(ValueTest, DescriptionWalksMapInIterationOrder)
{
    const Value v(ValueMap{{"one", Value(1)}, {"two", Value(2)}, {"three", Value(3)}});
    std::string expected = "\n{\n";
    // The expected text is built by walking the very map being described. An unmodified map
    // iterates in the same order each time, so no particular order has to be assumed.
    for (const auto& [key, child] : v.asValueMap())
        expected += "\t" + key + ": " + std::to_string(child.asInt()) + "\n";
    expected += "}\n";
    EXPECT_EQ(v.getDescription(), expected);
}

} // namespace
