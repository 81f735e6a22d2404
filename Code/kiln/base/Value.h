#pragma once
// The engine's tagged variant and the trees built from it.
//
// A `Value` is nothing, a byte, an integer, a float, a double, a boolean, a
// string, a list of values or a dictionary of values. Property lists arrive as
// `ValueMap` and `ValueVector` trees of them, and settings are read out with
// the `as...` conversions, which never fail: a value of the wrong kind converts
// to zero, false or the empty string.
//
// The payload is an 8-byte union; strings and containers live on the heap and
// belong to the value that points at them.
#include <string>
#include <unordered_map>
#include <vector>

namespace kiln {

class Value;

using ValueVector = std::vector<Value>;
// Iterated in hash-table order; everything that walks a map uses that order.
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

// Shared empty containers, returned by reference where there is no value.
extern const ValueVector ValueVectorNull;
extern const ValueMap ValueMapNull;
extern const ValueMapIntKey ValueMapIntKeyNull;

class Value {
public:
    enum class Type {
        NONE = 0,
        BYTE = 1,
        INTEGER = 2,
        FLOAT = 3,
        DOUBLE = 4,
        BOOLEAN = 5,
        STRING = 6,
        VECTOR = 7,
        MAP = 8,
        INT_KEY_MAP = 9,
    };

    static const Value Null;

    constexpr Value() = default;
    Value(unsigned char v);
    Value(int v);
    Value(float v);
    Value(double v);
    Value(bool v);
    // A null pointer gives an empty STRING.
    Value(const char* v);
    Value(const std::string& v);
    Value(const ValueVector& v);
    Value(ValueVector&& v);
    // Map copies keep the source's maximum load factor.
    Value(const ValueMap& v);
    Value(ValueMap&& v);
    Value(const ValueMapIntKey& v);
    Value(ValueMapIntKey&& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    // Deep copy. A target that already holds a string or container of the
    // source's kind keeps its own heap object and receives the copy in it.
    Value& operator=(const Value& other);
    // Takes over the source's payload; the source becomes NONE.
    Value& operator=(Value&& other) noexcept;

    // Same kind and equal contents, containers compared element by element.
    bool operator==(const Value& other) const;

    unsigned char asByte() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // The held container. On a value of another kind the const forms return
    // the shared null container. The non-const forms return a per-thread
    // scratch container instead, emptied at every such call: callers may write
    // into it, but nothing they write is kept, and neither this value nor the
    // shared null containers can be changed through it.
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    Type getType() const { return _type; }

    // A newline followed by the value's tree, one entry a line, nested entries
    // indented with tabs.
    std::string getDescription() const;

    // Deletes the heap object, if any, and becomes NONE with a zero payload.
    void clear();
    // Makes the value of the given kind. The same kind keeps the payload;
    // another kind clears the value first and starts strings and containers
    // empty.
    void reset(Type type);

private:
    union Field {
        unsigned char byteVal;
        int intVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    };

    static std::string visit(const Value& v, int depth);
    static std::string getTabs(int depth);

    // All eight bytes zero.
    Field _field{.doubleVal = 0.0};
    Type _type = Type::NONE;
};

} // namespace kiln
