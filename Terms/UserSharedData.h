#pragma once
// The player's age compliance, kept for all of the publisher's kits in the
// store "Pellamore_Shared_DataStore" under "userData".
#include <memory>
#include <string>

#include "Terms/DataStore.h"

namespace terms {

enum class AgeComplianceType : uint64_t { Unknown = 0, Under = 1, Over = 2 };

class AgeCompliance : public ArchivedObject {
public:
    static constexpr const char* kClassName = "AgeCompliance";
    explicit AgeCompliance(AgeComplianceType type = AgeComplianceType::Unknown) : type(type) {}
    AgeComplianceType type;
    std::string name() const;

    std::string className() const override { return kClassName; }
    void encode(KeyedFields& fields) const override;
    // A stored type above 2 reads as unknown.
    static std::shared_ptr<AgeCompliance> decode(const KeyedFields& fields);
};

class UserSharedData : public ArchivedObject {
public:
    static constexpr const char* kClassName = "UserSharedData";
    static constexpr const char* kStoreKey = "userData";
    std::shared_ptr<AgeCompliance> ageCompliance = std::make_shared<AgeCompliance>();

    std::string className() const override { return kClassName; }
    void encode(KeyedFields& fields) const override;
    // Takes "userAgeCriteria" only when it is an AgeCompliance.
    static std::shared_ptr<UserSharedData> decode(const KeyedFields& fields);
    void loadStoredConfig(DataStore& store);
    void saveStoredConfig(DataStore& store, const std::shared_ptr<UserSharedData>& self);
};

class PellamoreSharedDataHandler {
public:
    static constexpr const char* kStoreId = "Pellamore_Shared_DataStore";
    PellamoreSharedDataHandler();
    std::shared_ptr<AgeCompliance> userAgeCompliance() const { return _userData->ageCompliance; }
    // Sets and saves.
    void setUserAgeCompliance(std::shared_ptr<AgeCompliance> compliance);
    DataStore& store() { return _store; }

private:
    DataStore _store;
    std::shared_ptr<UserSharedData> _userData = std::make_shared<UserSharedData>();
};

} // namespace terms
