#pragma once
// The one way every studio reader reads a JSON value: one member of one kind
// with a default. A missing member, a null, a value of another kind or an
// index outside the array all give the default, so readers chain lookups
// through optional sub-objects without tests and a hand-edited file can never
// make a reader assert or read out of range.
#include <rapidjson/document.h>

namespace kilnstudio {

using JsonValue = rapidjson::Value;
using JsonDocument = rapidjson::Document;

// How deep an editor file may nest. The readers cap their own walks (a widget
// tree at 64 levels), so a file may nest past those and is cut there; parsing
// is iterative whatever the depth.
constexpr int kMaxDescriptionDepth = 4096;

class DictionaryHelper {
public:
    static DictionaryHelper* getInstance();

    // The member's value; the shared null value when there is none.
    const JsonValue& getSubDictionary(const JsonValue& root, const char* key) const;
    // Element `index` of the array member `key`; null when out of range.
    const JsonValue& getSubDictionary(const JsonValue& root, const char* key, int index) const;
    // Element `index` of `root` itself; null when out of range.
    const JsonValue& getSubDictionary(const JsonValue& root, int index) const;
    const JsonValue& getArrayElement(const JsonValue& root, const char* key, int index) const;

    int readInt(const JsonValue& root, const char* key, int def = 0) const;
    float readFloat(const JsonValue& root, const char* key, float def = 0.0f) const;
    bool readBool(const JsonValue& root, const char* key, bool def = false) const;
    const char* readString(const JsonValue& root, const char* key, const char* def = nullptr) const;
    int readArrayCount(const JsonValue& root, const char* key, int def = 0) const;
    float readFloatAt(const JsonValue& root, const char* key, int index, float def = 0.0f) const;
    const char* readStringAt(const JsonValue& root, const char* key, int index, const char* def = nullptr) const;

    bool exists(const JsonValue& root) const { return !root.IsNull(); }
    bool hasMember(const JsonValue& root, const char* key) const;
    bool hasElement(const JsonValue& root, int index) const;

    // A JSON number as a float, clamped into the float range (a double beyond
    // it would otherwise be narrowed with undefined behaviour).
    static float toFloat(const JsonValue& value, float def = 0.0f);

    static const JsonValue& nullValue();

private:
    DictionaryHelper() = default;
    // The member's value when `root` is an object holding it and it is not null.
    const JsonValue* member(const JsonValue& root, const char* key) const;
};

} // namespace kilnstudio
