/*
 * Looks up members and elements of parsed JSON and converts them to plain C++ values, falling back
 * to the caller's default. The keyed readers go through member(), which turns a missing key, a
 * root that is no object and a JSON null into the same null pointer. Lookups that return a
 * JsonValue answer a failure with a reference to one shared null value, so their result can be
 * passed straight into the next lookup. The instance holds no state. References and strings found
 * in a document point into it, so the document must outlive them.
 */
#include "kiln/studio/DictionaryHelper.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace kilnstudio {

DictionaryHelper* DictionaryHelper::getInstance()
{
    // Made on first use and not deleted, so it can still be used while other statics are being
    // destroyed.
    static DictionaryHelper* const instance = new DictionaryHelper();
    return instance;
}

const JsonValue& DictionaryHelper::nullValue()
{
    static const JsonValue null;
    return null;
}

const JsonValue* DictionaryHelper::member(const JsonValue& root, const char* key) const
{
    // MemberBegin() may only be called on an object, so the type test has to come first.
    if (!key || !root.IsObject())
        return nullptr;
    // A linear scan in document order: the first member of the name wins.
    const rapidjson::SizeType keyLength = static_cast<rapidjson::SizeType>(std::strlen(key));
    for (auto it = root.MemberBegin(); it != root.MemberEnd(); ++it) {
        // A null value ends the search as well: in {"a":null,"a":5} a lookup of "a" finds nothing,
        // not 5. Comparing length and bytes keeps a name with an embedded zero byte from matching
        // a key that equals only its first part.
        if (it->name.GetStringLength() == keyLength && std::memcmp(it->name.GetString(), key, keyLength) == 0)
            return it->value.IsNull() ? nullptr : &it->value;
    }
    return nullptr;
}

// Does not use member(), because a member holding null counts as present here. For {"x":null} this
// gives true while readFloat() still returns its default.
bool DictionaryHelper::hasMember(const JsonValue& root, const char* key) const
{
    if (!key || !root.IsObject())
        return false;
    const rapidjson::SizeType keyLength = static_cast<rapidjson::SizeType>(std::strlen(key));
    for (auto it = root.MemberBegin(); it != root.MemberEnd(); ++it) {
        if (it->name.GetStringLength() == keyLength && std::memcmp(it->name.GetString(), key, keyLength) == 0)
            return true;
    }
    return false;
}

bool DictionaryHelper::hasElement(const JsonValue& root, int index) const
{
    // The sign is tested before the cast to the unsigned SizeType, where -1 would turn into
    // 4294967295.
    return root.IsArray() && index >= 0 && static_cast<rapidjson::SizeType>(index) < root.Size();
}

const JsonValue& DictionaryHelper::getSubDictionary(const JsonValue& root, const char* key) const
{
    const JsonValue* value = member(root, key);
    return value ? *value : nullValue();
}

const JsonValue& DictionaryHelper::getSubDictionary(const JsonValue& root, const char* key, int index) const
{
    const JsonValue* array = member(root, key);
    if (!array || !hasElement(*array, index))
        return nullValue();
    return (*array)[static_cast<rapidjson::SizeType>(index)];
}

const JsonValue& DictionaryHelper::getSubDictionary(const JsonValue& root, int index) const
{
    return hasElement(root, index) ? root[static_cast<rapidjson::SizeType>(index)] : nullValue();
}

const JsonValue& DictionaryHelper::getArrayElement(const JsonValue& root, const char* key, int index) const
{
    return getSubDictionary(root, key, index);
}

int DictionaryHelper::readInt(const JsonValue& root, const char* key, int def) const
{
    const JsonValue* value = member(root, key);
    // Integers only: a real number is not converted.
    return value && value->IsInt() ? value->GetInt() : def;
}

float DictionaryHelper::toFloat(const JsonValue& value, float def)
{
    if (!value.IsNumber())
        return def;
    const double d = value.GetDouble();
    // NaN compares false with everything and would pass both range tests below, so it is handled
    // before them.
    if (std::isnan(d))
        return def;
    // 1e300 becomes FLT_MAX, and so does positive infinity.
    if (d > FLT_MAX)
        return FLT_MAX;
    if (d < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(d);
}

float DictionaryHelper::readFloat(const JsonValue& root, const char* key, float def) const
{
    const JsonValue* value = member(root, key);
    return value ? toFloat(*value, def) : def;
}

bool DictionaryHelper::readBool(const JsonValue& root, const char* key, bool def) const
{
    const JsonValue* value = member(root, key);
    // Only the literal true is true; any other present value reads as false.
    return value ? value->IsTrue() : def;
}

const char* DictionaryHelper::readString(const JsonValue& root, const char* key, const char* def) const
{
    const JsonValue* value = member(root, key);
    return value && value->IsString() ? value->GetString() : def;
}

int DictionaryHelper::readArrayCount(const JsonValue& root, const char* key, int def) const
{
    const JsonValue* value = member(root, key);
    if (!value || !value->IsArray())
        return def;
    const rapidjson::SizeType size = value->Size();
    // SizeType is unsigned, so a count above INT_MAX would not fit the int result.
    return size > static_cast<rapidjson::SizeType>(INT_MAX) ? INT_MAX : static_cast<int>(size);
}

float DictionaryHelper::readFloatAt(const JsonValue& root, const char* key, int index, float def) const
{
    // A bad key or index yields the shared null, which is not a number, so toFloat() returns def.
    const JsonValue& element = getSubDictionary(root, key, index);
    return toFloat(element, def);
}

const char* DictionaryHelper::readStringAt(const JsonValue& root, const char* key, int index, const char* def) const
{
    const JsonValue& element = getSubDictionary(root, key, index);
    return element.IsString() ? element.GetString() : def;
}

} // namespace kilnstudio
