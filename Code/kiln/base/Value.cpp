/*
 * Implements a tagged union in which `_type` decides which member of `_field` may be read and
 * whether it points to an owned heap object. Constructors set both directly, while copy and move
 * construction start from NONE and go through assignment. Later changes of kind rely on `clear`
 * and `reset` to free the old payload and keep tag and pointer in step. Conversions switch on the
 * tag, and `getDescription` walks the tree recursively through `visit`.
 */
#include "kiln/base/Value.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <utility>

namespace kiln {

// Constant-initialized, so static initializers elsewhere may use it.
constinit const Value Value::Null;
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;

namespace {

// Truncates toward zero. Out-of-range values saturate and NaN gives 0, as the
// ARM conversion instruction does, where a plain cast would be undefined.
int truncateToInt(double v)
{
    // Comparisons with NaN are false, so without this test NaN would pass both range checks and
    // reach the cast.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    // Only values strictly inside the int range get here: 2.9 gives 2 and -2.9 gives -2, while 3e9
    // has already become INT_MAX.
    return static_cast<int>(v);
}

std::string fixed(double v, int digits)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(digits) << v;
    return out.str();
}

// What the non-const container accessors hand out for a value of another
// kind. It is made empty again at every such call, so nothing written into it
// reaches the next caller.
template <typename Container>
Container& scratch()
{
    // There is one container per type and thread. Two calls for the same kind return the same
    // object, and the second call empties what was written through the first reference.
    thread_local Container container;
    container = Container();
    return container;
}

} // namespace

Value::Value(unsigned char v)
    : _type(Type::BYTE)
{
    _field.byteVal = v;
}

Value::Value(int v)
    : _type(Type::INTEGER)
{
    _field.intVal = v;
}

Value::Value(float v)
    : _type(Type::FLOAT)
{
    _field.floatVal = v;
}

Value::Value(double v)
    : _type(Type::DOUBLE)
{
    _field.doubleVal = v;
}

Value::Value(bool v)
    : _type(Type::BOOLEAN)
{
    _field.boolVal = v;
}

Value::Value(const char* v)
    : _type(Type::STRING)
{
    _field.strVal = new std::string(v ? v : "");
}

Value::Value(const std::string& v)
    : _type(Type::STRING)
{
    _field.strVal = new std::string(v);
}

Value::Value(const ValueVector& v)
    : _type(Type::VECTOR)
{
    _field.vectorVal = new ValueVector(v);
}

Value::Value(ValueVector&& v)
    : _type(Type::VECTOR)
{
    _field.vectorVal = new ValueVector(std::move(v));
}

Value::Value(const ValueMap& v)
    : _type(Type::MAP)
{
    _field.mapVal = new ValueMap(v);
    _field.mapVal->max_load_factor(v.max_load_factor());
}

Value::Value(ValueMap&& v)
    : _type(Type::MAP)
{
    _field.mapVal = new ValueMap(std::move(v));
}

Value::Value(const ValueMapIntKey& v)
    : _type(Type::INT_KEY_MAP)
{
    _field.intKeyMapVal = new ValueMapIntKey(v);
    _field.intKeyMapVal->max_load_factor(v.max_load_factor());
}

Value::Value(ValueMapIntKey&& v)
    : _type(Type::INT_KEY_MAP)
{
    _field.intKeyMapVal = new ValueMapIntKey(std::move(v));
}

// The default member initializers have already made this value NONE, so the assignment finds no
// old payload to free and allocates its own copy.
Value::Value(const Value& other)
{
    *this = other;
}

Value::Value(Value&& other) noexcept
{
    *this = std::move(other);
}

Value::~Value()
{
    clear();
}

// The source may live inside this value's own tree (v = v.asValueVector()[0]),
// so its contents are taken before this value's payload is touched.
Value& Value::operator=(const Value& other)
{
    if (this == &other)
        return *this;

    switch (other._type) {
    case Type::STRING: {
        // If this value is a list and `other` is the string "a" inside it, `reset` deletes the
        // list and `other` with it. The local copy then still holds "a".
        std::string copy = *other._field.strVal;
        reset(Type::STRING);
        *_field.strVal = std::move(copy);
        break;
    }
    case Type::VECTOR: {
        // Copying first also covers the reverse case, a list assigned to one of its own elements:
        // the copy is complete before that element changes.
        ValueVector copy = *other._field.vectorVal;
        reset(Type::VECTOR);
        *_field.vectorVal = std::move(copy);
        break;
    }
    case Type::MAP: {
        ValueMap copy = *other._field.mapVal;
        // Read before `reset`, which may delete the tree that holds `other`; its map pointer must
        // not be followed afterwards.
        const float loadFactor = other._field.mapVal->max_load_factor();
        reset(Type::MAP);
        *_field.mapVal = std::move(copy);
        _field.mapVal->max_load_factor(loadFactor);
        break;
    }
    case Type::INT_KEY_MAP: {
        ValueMapIntKey copy = *other._field.intKeyMapVal;
        const float loadFactor = other._field.intKeyMapVal->max_load_factor();
        reset(Type::INT_KEY_MAP);
        *_field.intKeyMapVal = std::move(copy);
        _field.intKeyMapVal->max_load_factor(loadFactor);
        break;
    }
    default: {
        // Copies the whole union, so one branch serves NONE and every scalar kind without asking
        // which member is active.
        const Field payload = other._field;
        // Frees a string or container held until now before the raw payload overwrites its
        // pointer. Assigning an integer to a STRING value deletes the string here.
        reset(other._type);
        _field = payload;
        break;
    }
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this == &other)
        return *this;

    // The source gives up its payload before this value is cleared, in case
    // clearing destroys the tree the source lives in.
    const Field payload = other._field;
    const Type type = other._type;
    // The source has to end up as NONE: if it kept the pointer, both destructors would delete the
    // same heap object.
    other._field.doubleVal = 0.0;
    other._type = Type::NONE;

    clear();
    _field = payload;
    _type = type;
    return *this;
}

bool Value::operator==(const Value& other) const
{
    // Kinds are not converted for comparison, so INTEGER 1 and DOUBLE 1.0 are unequal. Past this
    // test the same union member is active on both sides.
    if (_type != other._type)
        return false;
    switch (_type) {
    case Type::NONE:
        return true;
    case Type::BYTE:
        return _field.byteVal == other._field.byteVal;
    case Type::INTEGER:
        return _field.intVal == other._field.intVal;
    case Type::FLOAT:
        // Plain floating-point comparison: 0.0 equals -0.0, and NaN is unequal even to itself, so
        // a list holding NaN does not equal its own copy.
        return _field.floatVal == other._field.floatVal;
    case Type::DOUBLE:
        return _field.doubleVal == other._field.doubleVal;
    case Type::BOOLEAN:
        return _field.boolVal == other._field.boolVal;
    case Type::STRING:
        return *_field.strVal == *other._field.strVal;
    case Type::VECTOR:
        // The container comparisons call this operator again for each pair of elements they
        // compare, descending through nested trees.
        return *_field.vectorVal == *other._field.vectorVal;
    case Type::MAP:
        // Equality of unordered maps does not depend on iteration order, so two maps filled in
        // different orders can be equal.
        return *_field.mapVal == *other._field.mapVal;
    case Type::INT_KEY_MAP:
        return *_field.intKeyMapVal == *other._field.intKeyMapVal;
    }
    return false;
}

unsigned char Value::asByte() const
{
    if (_type == Type::BYTE)
        return _field.byteVal;
    // Other kinds go through `asInt` and keep only the low eight bits: 300 gives 44 and -1 gives
    // 255.
    return static_cast<unsigned char>(asInt());
}

int Value::asInt() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return _field.intVal;
    case Type::FLOAT:
        return truncateToInt(_field.floatVal);
    case Type::DOUBLE:
        return truncateToInt(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1 : 0;
    case Type::STRING:
        // Reads a leading decimal number after optional white space and ignores the rest: "12px"
        // gives 12, and "abc" gives 0.
        return std::atoi(_field.strVal->c_str());
    default:
        return 0;
    }
}

float Value::asFloat() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        // A float holds every integer exactly only up to 16777216; 16777217 comes out as 16777216.
        // `asDouble` has no such loss.
        return static_cast<float>(_field.intVal);
    case Type::FLOAT:
        return _field.floatVal;
    case Type::DOUBLE:
        return static_cast<float>(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1.0f : 0.0f;
    case Type::STRING:
        return static_cast<float>(std::atof(_field.strVal->c_str()));
    default:
        return 0.0f;
    }
}

double Value::asDouble() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return _field.intVal;
    case Type::FLOAT:
        return _field.floatVal;
    case Type::DOUBLE:
        return _field.doubleVal;
    case Type::BOOLEAN:
        return _field.boolVal ? 1.0 : 0.0;
    case Type::STRING:
        return std::atof(_field.strVal->c_str());
    default:
        return 0.0;
    }
}

bool Value::asBool() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal != 0;
    case Type::INTEGER:
        return _field.intVal != 0;
    case Type::FLOAT:
        // NaN is unequal to zero and therefore counts as true.
        return _field.floatVal != 0.0f;
    case Type::DOUBLE:
        return _field.doubleVal != 0.0;
    case Type::BOOLEAN:
        return _field.boolVal;
    // The text is not parsed as a number, so "0.0" and "False" are true.
    case Type::STRING:
        // Only these two exact texts are false; the empty text is true.
        return *_field.strVal != "0" && *_field.strVal != "false";
    default:
        return false;
    }
}

std::string Value::asString() const
{
    switch (_type) {
    case Type::BYTE:
        // The raw byte as one character, not its number.
        return std::string(1, static_cast<char>(_field.byteVal));
    case Type::INTEGER:
        return std::to_string(_field.intVal);
    case Type::FLOAT:
        // Always seven digits after the point: 0.5 gives "0.5000000", and a magnitude below
        // 0.00000005 shows only zeros.
        return fixed(_field.floatVal, 7);
    case Type::DOUBLE:
        return fixed(_field.doubleVal, 16);
    case Type::BOOLEAN:
        return _field.boolVal ? "true" : "false";
    case Type::STRING:
        return *_field.strVal;
    // NONE and the container kinds give empty text; `visit` writes containers itself.
    default:
        return std::string();
    }
}

ValueVector& Value::asValueVector()
{
    // When the kind matches, this is the live container, and writes through it change the value.
    // The reference lasts until the value is cleared, changes kind or is destroyed.
    return _type == Type::VECTOR ? *_field.vectorVal : scratch<ValueVector>();
}

const ValueVector& Value::asValueVector() const
{
    return _type == Type::VECTOR ? *_field.vectorVal : ValueVectorNull;
}

ValueMap& Value::asValueMap()
{
    return _type == Type::MAP ? *_field.mapVal : scratch<ValueMap>();
}

const ValueMap& Value::asValueMap() const
{
    return _type == Type::MAP ? *_field.mapVal : ValueMapNull;
}

ValueMapIntKey& Value::asIntKeyMap()
{
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : scratch<ValueMapIntKey>();
}

const ValueMapIntKey& Value::asIntKeyMap() const
{
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : ValueMapIntKeyNull;
}

std::string Value::getDescription() const
{
    return "\n" + visit(*this, 0);
}

std::string Value::getTabs(int depth)
{
    // The string constructor takes an unsigned count, so a negative depth would turn into a huge
    // length without this test.
    return std::string(depth > 0 ? depth : 0, '\t');
}

// Returns text that ends in a newline at every level, so the caller adds none. A map holding a = 1
// at depth 0 gives "{", then a tab and "a: 1", then "}", each on its own line.
std::string Value::visit(const Value& v, int depth)
{
    // Containers are written as a bracketed block of "label: value" lines.
    std::vector<std::pair<std::string, const Value*>> entries;
    char open = '[';
    char close = ']';
    switch (v._type) {
    case Type::VECTOR: {
        const ValueVector& vec = *v._field.vectorVal;
        // Entries hold pointers to the children, not copies, which is valid because the tree is
        // not changed during the walk.
        for (size_t i = 0; i < vec.size(); ++i)
            entries.emplace_back(std::to_string(i), &vec[i]);
        break;
    }
    case Type::MAP:
        open = '{';
        close = '}';
        for (const auto& [key, child] : *v._field.mapVal)
            entries.emplace_back(key, &child);
        break;
    case Type::INT_KEY_MAP:
        open = '{';
        close = '}';
        for (const auto& [key, child] : *v._field.intKeyMapVal)
            entries.emplace_back(std::to_string(key), &child);
        break;
    default:
        return v.asString() + "\n";
    }

    // A nested container follows its "label: ", so it starts with a newline to put its bracket on
    // a line of its own. At depth 0 there is no label.
    std::string out = depth > 0 ? "\n" : "";
    out += getTabs(depth) + open + "\n";
    for (const auto& [label, child] : entries)
        out += getTabs(depth + 1) + label + ": " + visit(*child, depth + 1);
    out += getTabs(depth) + close + "\n";
    return out;
}

void Value::clear()
{
    switch (_type) {
    case Type::STRING:
        delete _field.strVal;
        break;
    case Type::VECTOR:
        // Deleting a container destroys its elements, whose destructors call `clear` in turn, so
        // the whole tree below is freed.
        delete _field.vectorVal;
        break;
    case Type::MAP:
        delete _field.mapVal;
        break;
    case Type::INT_KEY_MAP:
        delete _field.intKeyMapVal;
        break;
    default:
        break;
    }
    // Forgetting the pointer along with the tag means a second `clear`, such as the destructor's,
    // finds nothing to delete.
    _field.doubleVal = 0.0;
    _type = Type::NONE;
}

void Value::reset(Type type)
{
    if (_type == type)
        return;

    // Also zeroes the payload, so a scalar kind starts at zero or false without a case below.
    clear();
    // New maps keep the standard maximum load factor of 1.0.
    switch (type) {
    case Type::STRING:
        _field.strVal = new std::string();
        break;
    case Type::VECTOR:
        _field.vectorVal = new ValueVector();
        break;
    case Type::MAP:
        _field.mapVal = new ValueMap();
        break;
    case Type::INT_KEY_MAP:
        _field.intKeyMapVal = new ValueMapIntKey();
        break;
    default:
        break;
    }
    // Set last: if an allocation above throws, the value is still NONE and its destructor has
    // nothing to delete.
    _type = type;
}

} // namespace kiln
