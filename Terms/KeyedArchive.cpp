/*
 * Writes and reads keyed dictionaries as binary property lists in the layout of Apple's
 * NSKeyedArchiver. Encoder flattens a tree of values into one table in which values refer to each
 * other by index, called a uid; ObjectReader follows those references back. Classes other than the
 * built-in dates, texts and dictionaries go through the decoder registry, which registerClass
 * fills before an archive is read. Failures the code detects are thrown as ArchiveError. The field
 * functions at the end give typed access to decoded fields and answer with nothing when the type
 * does not fit.
 */
#include "Terms/KeyedArchive.h"

#include <plist/plist.h>

#include <cmath>
#include <set>

namespace terms {

namespace {

// The phone's dates count from 2001-01-01.
constexpr double kReferenceDateSince1970 = 978307200.0;

// A static inside a function is built on first use, so classes can be registered during the
// start-up of other source files. The map has no lock, so registration must not run while another
// thread unarchives.
std::map<std::string, KeyedArchive::Decoder>& decoders()
{
    static std::map<std::string, KeyedArchive::Decoder> registry;
    return registry;
}

// Owns a plist node tree.
struct Plist {
    plist_t node = nullptr;
    explicit Plist(plist_t n = nullptr) : node(n) {}
    ~Plist() { if (node) plist_free(node); }
    // A copy would free the same tree a second time.
    Plist(const Plist&) = delete;
    Plist& operator=(const Plist&) = delete;
};

// Collects the object table. A value's uid is its index in _objects, so entries are only appended
// or filled in, not moved or removed. The encoder owns the nodes until finish hands them over.
class Encoder {
public:
    // Index 0 is the null object, which lets add return 0 for an empty value or a null pointer.
    Encoder() { _objects.push_back(plist_new_string("$null")); }
    // Frees what finish did not take, as when an encode throws halfway. Slots that are reserved
    // but not yet filled are null and skipped.
    ~Encoder() { for (plist_t object : _objects) if (object) plist_free(object); }

    // Appends the value and what it refers to, and returns its uid. Nothing is merged: a record
    // reached by two paths is encoded twice. For the same reason the values must not form a cycle,
    // or the recursion would not end.
    uint64_t add(const ArchiveValue& value)
    {
        if (std::holds_alternative<std::monostate>(value))
            return 0;
        if (const bool* flag = std::get_if<bool>(&value))
            return push(plist_new_bool(*flag ? 1 : 0));
        // Negative integers keep their 64-bit pattern: -1 is stored as 18446744073709551615, and
        // the cast in decodeNode makes it -1 again.
        if (const int64_t* integer = std::get_if<int64_t>(&value))
            return push(plist_new_uint(static_cast<uint64_t>(*integer)));
        if (const double* real = std::get_if<double>(&value)) {
            if (!std::isfinite(*real))
                throw ArchiveError("a real number that is not finite cannot be archived");
            return push(plist_new_real(*real));
        }
        if (const std::string* text = std::get_if<std::string>(&value))
            return push(plist_new_string(text->c_str()));
        if (const Date* date = std::get_if<Date>(&value)) {
            plist_t dict = plist_new_dict();
            // Stored relative to the 2001 date: 978307260 seconds since 1970 is written as 60.
            plist_dict_set_item(dict, "NS.time", plist_new_real(date->secondsSince1970 - kReferenceDateSince1970));
            plist_dict_set_item(dict, "$class", plist_new_uid(classUid("NSDate", {"NSDate", "NSObject"})));
            return push(dict);
        }
        if (const auto* dictionary = std::get_if<std::shared_ptr<ArchiveDictionary>>(&value))
            return *dictionary ? addDictionary((*dictionary)->entries) : 0;
        const auto& object = std::get<std::shared_ptr<ArchivedObject>>(value);
        if (!object)
            return 0;
        const uint64_t uid = push(nullptr); // reserved, so the object comes before its fields
        KeyedFields fields;
        object->encode(fields);
        plist_t dict = plist_new_dict();
        for (const auto& [key, field] : fields)
            plist_dict_set_item(dict, key.c_str(), plist_new_uid(add(field)));
        plist_dict_set_item(dict, "$class", plist_new_uid(classUid(object->className(), {object->className(), "NSObject"})));
        // Filled in by index, because encoding the fields may have grown the vector and moved its
        // elements.
        _objects[uid] = dict;
        return uid;
    }

    // Keys and values go into two arrays in which equal positions belong together. As the root, a
    // dictionary with the one entry a = 1 takes uid 1, its key 2, its value 3 and its class 4.
    uint64_t addDictionary(const KeyedFields& entries)
    {
        const uint64_t uid = push(nullptr);
        plist_t keys = plist_new_array();
        plist_t values = plist_new_array();
        for (const auto& [key, value] : entries) {
            plist_array_append_item(keys, plist_new_uid(add(key)));
            plist_array_append_item(values, plist_new_uid(add(value)));
        }
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "NS.keys", keys);
        plist_dict_set_item(dict, "NS.objects", values);
        plist_dict_set_item(dict, "$class",
                            plist_new_uid(classUid("NSMutableDictionary", {"NSMutableDictionary", "NSDictionary", "NSObject"})));
        _objects[uid] = dict;
        return uid;
    }

    // Call this once, as the last step: it empties the slots of the table while building the
    // document around it.
    std::vector<char> finish(uint64_t rootUid)
    {
        Plist top(plist_new_dict());
        plist_dict_set_item(top.node, "$archiver", plist_new_string("NSKeyedArchiver"));
        plist_dict_set_item(top.node, "$version", plist_new_uint(100000));
        plist_t topEntry = plist_new_dict();
        plist_dict_set_item(topEntry, "root", plist_new_uid(rootUid));
        plist_dict_set_item(top.node, "$top", topEntry);
        plist_t objects = plist_new_array();
        for (plist_t& object : _objects) {
            plist_array_append_item(objects, object);
            // Clearing the slot keeps the destructor from freeing a node that the tree under top
            // frees as well, also when the writer fails and this method throws.
            object = nullptr; // the array owns it now
        }
        plist_dict_set_item(top.node, "$objects", objects);
        char* bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(top.node, &bytes, &length);
        if (!bytes)
            throw ArchiveError("the property list writer failed");
        // The bytes belong to the plist library, so they are copied out before they are given back
        // to it.
        std::vector<char> result(bytes, bytes + length);
        plist_to_bin_free(bytes);
        return result;
    }

private:
    uint64_t push(plist_t node)
    {
        _objects.push_back(node);
        return _objects.size() - 1;
    }

    // Each class name is written once and shared by its instances. The chain counts only on the
    // first call for a name; later calls return the stored uid.
    uint64_t classUid(const std::string& name, const std::vector<std::string>& chain)
    {
        if (auto found = _classes.find(name); found != _classes.end())
            return found->second;
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "$classname", plist_new_string(name.c_str()));
        plist_t classes = plist_new_array();
        for (const std::string& link : chain)
            plist_array_append_item(classes, plist_new_string(link.c_str()));
        plist_dict_set_item(dict, "$classes", classes);
        const uint64_t uid = push(dict);
        _classes[name] = uid;
        return uid;
    }

    std::vector<plist_t> _objects;
    std::map<std::string, uint64_t> _classes;
};

// Gives an empty text for a missing node or one of another type, so callers can compare or test
// the result without checking the node first.
std::string textOf(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return {};
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return text ? std::string(text, length) : std::string();
}

// Reads values out of an object table it does not own, so the property list must outlive the
// reader.
class ObjectReader {
public:
    explicit ObjectReader(plist_t objects) : _objects(objects), _count(plist_array_get_size(objects)) {}

    ArchiveValue decode(uint64_t uid)
    {
        if (uid == 0)
            return std::monostate{};
        if (uid >= _count)
            throw ArchiveError("a reference points outside the object table");
        // Each object is decoded once. Two references to the same uid get the same shared pointer,
        // so a record shared in the archive is shared after reading.
        if (auto done = _done.find(uid); done != _done.end())
            return done->second;
        // Holds the uids now being decoded. If object 3 refers to 5 and 5 back to 3, the second
        // visit to 3 fails here instead of recursing without end.
        if (!_visiting.insert(uid).second)
            throw ArchiveError("an object refers back to itself");
        ArchiveValue value = decodeNode(plist_array_get_item(_objects, static_cast<uint32_t>(uid)));
        _visiting.erase(uid);
        _done[uid] = value;
        return value;
    }

private:
    // Takes table entries as well as values found inside an object. A reference leads back to
    // decode, so fields may be stored either way.
    ArchiveValue decodeNode(plist_t node)
    {
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            return flag != 0;
        }
        case PLIST_UINT: {
            uint64_t integer = 0;
            plist_get_uint_val(node, &integer);
            return static_cast<int64_t>(integer);
        }
        case PLIST_REAL: {
            double real = 0;
            plist_get_real_val(node, &real);
            return real;
        }
        case PLIST_STRING:
            return textOf(node);
        case PLIST_UID: {
            uint64_t uid = 0;
            plist_get_uid_val(node, &uid);
            return decode(uid);
        }
        case PLIST_DICT:
            return decodeObject(node);
        default:
            throw ArchiveError("an object of a kind keyed archives do not hold");
        }
    }

    // The class name decides the result: built-in classes first, then a registered decoder, then a
    // generic object. A decoder registered under a built-in name such as NSDate is therefore not
    // reached.
    ArchiveValue decodeObject(plist_t dict)
    {
        plist_t classRef = plist_dict_get_item(dict, "$class");
        if (!classRef || plist_get_node_type(classRef) != PLIST_UID)
            throw ArchiveError("an object without a class");
        uint64_t classUid = 0;
        plist_get_uid_val(classRef, &classUid);
        if (classUid == 0 || classUid >= _count)
            throw ArchiveError("a class reference points outside the object table");
        plist_t classDict = plist_array_get_item(_objects, static_cast<uint32_t>(classUid));
        const std::string name = textOf(plist_dict_get_item(classDict, "$classname"));
        if (name.empty())
            throw ArchiveError("a class without a name");

        if (name == "NSDate") {
            double time = 0;
            plist_t value = plist_dict_get_item(dict, "NS.time");
            if (!value || plist_get_node_type(value) != PLIST_REAL)
                throw ArchiveError("a date without its time");
            plist_get_real_val(value, &time);
            return Date{time + kReferenceDateSince1970};
        }
        if (name == "NSString" || name == "NSMutableString")
            return textOf(plist_dict_get_item(dict, "NS.string"));
        if (name == "NSDictionary" || name == "NSMutableDictionary") {
            plist_t keys = plist_dict_get_item(dict, "NS.keys");
            plist_t values = plist_dict_get_item(dict, "NS.objects");
            // The equal sizes checked here let the loop below index both arrays with one counter.
            if (!keys || !values || plist_get_node_type(keys) != PLIST_ARRAY || plist_get_node_type(values) != PLIST_ARRAY
                || plist_array_get_size(keys) != plist_array_get_size(values))
                throw ArchiveError("a dictionary whose keys and objects do not pair up");
            auto dictionary = std::make_shared<ArchiveDictionary>();
            for (uint32_t i = 0; i < plist_array_get_size(keys); ++i) {
                const ArchiveValue key = decodeNode(plist_array_get_item(keys, i));
                const std::string* text = std::get_if<std::string>(&key);
                if (!text)
                    throw ArchiveError("a dictionary key that is not a text");
                // If a key occurs twice, the later value replaces the earlier one.
                dictionary->entries[*text] = decodeNode(plist_array_get_item(values, i));
            }
            return dictionary;
        }

        KeyedFields fields;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(dict, &iter);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(dict, iter, &key, &value);
            if (!key)
                break;
            // The library allocates each key for the caller, so it is copied and freed before
            // decoding, which may throw.
            const std::string fieldKey(key);
            free(key);
            // The class reference is not a field. Decoding it would fail, because a class entry
            // has no class reference of its own.
            if (fieldKey != "$class")
                fields[fieldKey] = decodeNode(value);
        }
        free(iter);
        const auto& registry = decoders();
        // The fields are fully decoded at this point, nested objects included, so a decoder can
        // read them directly.
        if (auto decoder = registry.find(name); decoder != registry.end())
            return decoder->second(fields);
        return std::static_pointer_cast<ArchivedObject>(std::make_shared<GenericArchivedObject>(name, std::move(fields)));
    }

    plist_t _objects;
    uint32_t _count;
    std::map<uint64_t, ArchiveValue> _done;
    std::set<uint64_t> _visiting;
};

const ArchiveValue* findField(const KeyedFields& fields, const std::string& key)
{
    auto found = fields.find(key);
    return found == fields.end() ? nullptr : &found->second;
}

} // namespace

// Accepts other number types too: 2.9 gives 2, -2.9 gives -2 and true gives 1. A text gives
// nothing, even when it spells a number.
std::optional<int64_t> integerField(const KeyedFields& fields, const std::string& key)
{
    const ArchiveValue* value = findField(fields, key);
    if (!value)
        return std::nullopt;
    if (const int64_t* integer = std::get_if<int64_t>(value))
        return *integer;
    if (const double* real = std::get_if<double>(value))
        return static_cast<int64_t>(*real);
    if (const bool* flag = std::get_if<bool>(value))
        return *flag ? 1 : 0;
    return std::nullopt;
}

// Integers are widened, but a boolean gives nothing here, unlike in integerField.
std::optional<double> realField(const KeyedFields& fields, const std::string& key)
{
    const ArchiveValue* value = findField(fields, key);
    if (!value)
        return std::nullopt;
    if (const double* real = std::get_if<double>(value))
        return *real;
    if (const int64_t* integer = std::get_if<int64_t>(value))
        return static_cast<double>(*integer);
    return std::nullopt;
}

// A number counts as true unless it is zero, so 0 gives false while a missing key gives no value
// at all.
std::optional<bool> boolField(const KeyedFields& fields, const std::string& key)
{
    const ArchiveValue* value = findField(fields, key);
    if (!value)
        return std::nullopt;
    if (const bool* flag = std::get_if<bool>(value))
        return *flag;
    if (const int64_t* integer = std::get_if<int64_t>(value))
        return *integer != 0;
    if (const double* real = std::get_if<double>(value))
        return *real != 0;
    return std::nullopt;
}

std::optional<std::string> textField(const KeyedFields& fields, const std::string& key)
{
    const ArchiveValue* value = findField(fields, key);
    if (const std::string* text = value ? std::get_if<std::string>(value) : nullptr)
        return *text;
    return std::nullopt;
}

std::optional<Date> dateField(const KeyedFields& fields, const std::string& key)
{
    const ArchiveValue* value = findField(fields, key);
    if (const Date* date = value ? std::get_if<Date>(value) : nullptr)
        return *date;
    return std::nullopt;
}

// Null stands for a missing key, a value of another type or a stored null pointer. A nested
// dictionary is another type and gives null too.
std::shared_ptr<ArchivedObject> objectField(const KeyedFields& fields, const std::string& key)
{
    const ArchiveValue* value = findField(fields, key);
    if (const auto* object = value ? std::get_if<std::shared_ptr<ArchivedObject>>(value) : nullptr)
        return *object;
    return nullptr;
}

namespace KeyedArchive {

void registerClass(const std::string& className, Decoder decoder)
{
    // A second registration under the same name replaces the first.
    decoders()[className] = std::move(decoder);
}

std::vector<char> archive(const KeyedFields& root)
{
    Encoder encoder;
    // The root is written as a dictionary even when it is empty, which is the one root type
    // unarchive accepts.
    const uint64_t rootUid = encoder.addDictionary(root);
    return encoder.finish(rootUid);
}

KeyedFields unarchive(const std::vector<char>& bytes)
{
    // The size is tested first, so the comparison does not read past a short buffer.
    if (bytes.size() < 8 || std::string(bytes.data(), 6) != "bplist")
        throw ArchiveError("not a binary property list");
    // Owns the parsed tree for the rest of the function, so the throws below do not leak it. The
    // reader declared later borrows from it and is destroyed first.
    Plist top;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &top.node);
    if (!top.node || plist_get_node_type(top.node) != PLIST_DICT)
        throw ArchiveError("not a binary property list");
    if (textOf(plist_dict_get_item(top.node, "$archiver")) != "NSKeyedArchiver")
        throw ArchiveError("not a keyed archive");
    plist_t objects = plist_dict_get_item(top.node, "$objects");
    plist_t topEntry = plist_dict_get_item(top.node, "$top");
    plist_t root = topEntry && plist_get_node_type(topEntry) == PLIST_DICT ? plist_dict_get_item(topEntry, "root") : nullptr;
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !root || plist_get_node_type(root) != PLIST_UID)
        throw ArchiveError("a keyed archive without its object table or root");
    uint64_t rootUid = 0;
    plist_get_uid_val(root, &rootUid);
    ObjectReader decoder(objects);
    const ArchiveValue value = decoder.decode(rootUid);
    const auto* dictionary = std::get_if<std::shared_ptr<ArchiveDictionary>>(&value);
    // An archive whose root is the null object or another class is refused, even if it decodes.
    if (!dictionary || !*dictionary)
        throw ArchiveError("the root object is not a dictionary");
    return (*dictionary)->entries;
}

} // namespace KeyedArchive

} // namespace terms
