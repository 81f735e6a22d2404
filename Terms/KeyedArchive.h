#pragma once
// The phone's keyed archive, as the terms kit's data stores keep it on disk:
// a binary property list with "$archiver" "NSKeyedArchiver", "$version"
// 100000, "$top" {"root": UID} and the flat "$objects" table, objects
// referring to each other by UID, index 0 being "$null".
//
// Values are null, booleans, integers, reals, texts, dates (stored as
// seconds since 2001 under "NS.time"), dictionaries of text keys
// ("NS.keys"/"NS.objects") and keyed objects of a class of ours, which
// write their fields by key and are rebuilt by a decoder registered under
// their class name. An object of a class nobody registered comes back as a
// generic object that keeps its class name and fields.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace terms {

struct Date {
    double secondsSince1970 = 0;
    bool operator==(const Date&) const = default;
};

class ArchivedObject;
struct ArchiveDictionary;

using ArchiveValue = std::variant<std::monostate, bool, int64_t, double, std::string, Date,
                                  std::shared_ptr<ArchivedObject>, std::shared_ptr<ArchiveDictionary>>;
using KeyedFields = std::map<std::string, ArchiveValue>;

struct ArchiveDictionary {
    KeyedFields entries;
};

class ArchivedObject {
public:
    virtual ~ArchivedObject() = default;
    virtual std::string className() const = 0;
    // Every archived field under its key.
    virtual void encode(KeyedFields& fields) const = 0;
};

// A keyed object of a class this build does not know.
class GenericArchivedObject : public ArchivedObject {
public:
    GenericArchivedObject(std::string name, KeyedFields fields) : _name(std::move(name)), _fields(std::move(fields)) {}
    std::string className() const override { return _name; }
    void encode(KeyedFields& fields) const override { fields = _fields; }
    const KeyedFields& fields() const { return _fields; }

private:
    std::string _name;
    KeyedFields _fields;
};

struct ArchiveError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Readers of a field, as a keyed decoder reads one: the value when the key
// holds that kind, else nothing. Integers read as reals and booleans as
// numbers the way the phone's number objects do.
std::optional<int64_t> integerField(const KeyedFields& fields, const std::string& key);
std::optional<double> realField(const KeyedFields& fields, const std::string& key);
std::optional<bool> boolField(const KeyedFields& fields, const std::string& key);
std::optional<std::string> textField(const KeyedFields& fields, const std::string& key);
std::optional<Date> dateField(const KeyedFields& fields, const std::string& key);
std::shared_ptr<ArchivedObject> objectField(const KeyedFields& fields, const std::string& key);

namespace KeyedArchive {

using Decoder = std::function<std::shared_ptr<ArchivedObject>(const KeyedFields&)>;
// Replaces an earlier decoder of the same name.
void registerClass(const std::string& className, Decoder decoder);

// The archive of a dictionary as its root object. Throws ArchiveError for a
// value it cannot write (a real that is not finite).
std::vector<char> archive(const KeyedFields& root);
// The root dictionary of an archive; throws ArchiveError with the reason
// when the bytes are no keyed archive, the root is no dictionary, or a
// reference points outside the object table or back into itself.
KeyedFields unarchive(const std::vector<char>& bytes);

} // namespace KeyedArchive

} // namespace terms
