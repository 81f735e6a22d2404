#pragma once
// The wire rules every game-server record reads by: a missing member or one
// of the wrong type leaves the field as it was; ints must fit 32 bits; lists
// follow the array's length, a slot of the wrong type keeps its default.
#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace serverjson {

using Value = rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

inline const Value* member(const Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

inline void read(const Value& object, const char* key, std::string& field)
{
    if (const Value* value = member(object, key); value && value->IsString())
        field.assign(value->GetString(), value->GetStringLength());
}

inline void read(const Value& object, const char* key, int& field)
{
    if (const Value* value = member(object, key); value && value->IsInt())
        field = value->GetInt();
}

inline void read(const Value& object, const char* key, bool& field)
{
    if (const Value* value = member(object, key); value && value->IsBool())
        field = value->GetBool();
}

inline void read(const Value& object, const char* key, uint64_t& field)
{
    if (const Value* value = member(object, key); value && value->IsUint64())
        field = value->GetUint64();
}

// A list member: read element by element with readOne(slot, element) for
// the elements of the right kind; emptied when the member is no array.
template <typename T, typename ReadOne>
void readList(const Value& object, const char* key, std::vector<T>& list, ReadOne readOne)
{
    const Value* value = member(object, key);
    if (!value || !value->IsArray()) {
        list.clear();
        return;
    }
    list.assign(value->Size(), T{});
    for (rapidjson::SizeType i = 0; i < value->Size(); ++i)
        readOne(list[i], (*value)[i]);
}

inline void write(Value& object, const char* key, const std::string& text, Allocator& allocator)
{
    object.AddMember(rapidjson::StringRef(key), Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator),
                     allocator);
}

// A text literal would otherwise be written as a bool.
void write(Value& object, const char* key, const char* text, Allocator& allocator) = delete;

inline void write(Value& object, const char* key, int number, Allocator& allocator)
{
    object.AddMember(rapidjson::StringRef(key), Value(number), allocator);
}

inline void write(Value& object, const char* key, bool flag, Allocator& allocator)
{
    object.AddMember(rapidjson::StringRef(key), Value(flag), allocator);
}

} // namespace serverjson
