/*
 * Stores the player's age compliance in a store of its own and reads it back. The handler loads
 * the record when it is constructed and saves it at each change. A compliance that is missing or
 * of another class leaves the existing one in place, which is Unknown in a new record.
 */
#include "Terms/UserSharedData.h"

#include "Terms/TermsServerData.h"

namespace terms {

std::string AgeCompliance::name() const
{
    switch (type) {
    case AgeComplianceType::Under:
        return "under";
    case AgeComplianceType::Over:
        return "over";
    default:
        return "unknown";
    }
}

void AgeCompliance::encode(KeyedFields& fields) const
{
    // Written as a signed 64-bit number because decode accepts just that alternative of the
    // archive value.
    fields["ageCompliance"] = static_cast<int64_t>(type);
}

std::shared_ptr<AgeCompliance> AgeCompliance::decode(const KeyedFields& fields)
{
    auto record = std::make_shared<AgeCompliance>();
    const auto* value = fields.count("ageCompliance") ? &fields.at("ageCompliance") : nullptr;
    // The range is checked before the cast, so a stored 3 or -1, like a value of another kind,
    // leaves the type Unknown.
    if (const int64_t* number = value ? std::get_if<int64_t>(value) : nullptr)
        if (*number >= 0 && *number <= 2)
            record->type = static_cast<AgeComplianceType>(*number);
    return record;
}

void UserSharedData::encode(KeyedFields& fields) const
{
    fields["userAgeCriteria"] = std::static_pointer_cast<ArchivedObject>(ageCompliance);
}

std::shared_ptr<UserSharedData> UserSharedData::decode(const KeyedFields& fields)
{
    auto record = std::make_shared<UserSharedData>();
    if (auto compliance = std::dynamic_pointer_cast<AgeCompliance>(objectField(fields, "userAgeCriteria")))
        record->ageCompliance = compliance;
    return record;
}

void UserSharedData::loadStoredConfig(DataStore& store)
{
    const ArchiveValue value = store.get(kStoreKey);
    const auto* object = std::get_if<std::shared_ptr<ArchivedObject>>(&value);
    // The pointer is shared with the stored record, not cloned, so a change to the compliance
    // object shows in both.
    if (auto stored = object ? std::dynamic_pointer_cast<UserSharedData>(*object) : nullptr)
        ageCompliance = stored->ageCompliance;
}

void UserSharedData::saveStoredConfig(DataStore& store, const std::shared_ptr<UserSharedData>& self)
{
    store.set(kStoreKey, std::static_pointer_cast<ArchivedObject>(self));
    store.writeToFileAndWait(false);
}

// The comma expression registers the record classes before the store's constructor runs, so their
// decoders are known by the time it opens. Moving the call into the body would put it after that.
PellamoreSharedDataHandler::PellamoreSharedDataHandler() : _store((registerTermsRecordClasses(), std::string(kStoreId)))
{
    _userData->loadStoredConfig(_store);
}

void PellamoreSharedDataHandler::setUserAgeCompliance(std::shared_ptr<AgeCompliance> compliance)
{
    // The field must be set before the save, which hands the whole record to the store.
    _userData->ageCompliance = std::move(compliance);
    _userData->saveStoredConfig(_store, _userData);
}

} // namespace terms
