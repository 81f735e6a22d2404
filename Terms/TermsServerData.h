#pragma once
// One terms configuration of a country: its required age, the wait after a
// failed age check, the advisory and impressum flags and the policy
// addresses, as the country lookup or the terms server gives it. Archived
// as "TermsServerData" with all fourteen keys.
#include <memory>
#include <optional>
#include <string>

#include "Terms/KeyedArchive.h"

namespace terms {

class TermsServerData : public ArchivedObject {
public:
    static constexpr const char* kClassName = "TermsServerData";

    std::optional<std::string> termsOfService;
    std::optional<std::string> eula;
    std::optional<std::string> privacyPolicy;
    std::optional<std::string> countryCode = std::string("unknown");
    std::optional<int64_t> version = 0;
    std::optional<int64_t> ageRequired = 13;
    std::optional<double> ageFailureWaitTime = 600.0;
    std::optional<int64_t> chinaAdvisoryDisplaySeconds;
    std::optional<bool> shouldDisplayChinaAdvisory;
    bool requiresReaccept = false;
    bool requiresTermsAccept = true;
    bool realNameSensitive = true;
    bool displayImpressum = false;
    bool euDialogText = false;

    std::string className() const override { return kClassName; }
    void encode(KeyedFields& fields) const override;
    // A record from its archived fields; a missing key reads as null (or
    // false), not as the new record's default.
    static std::shared_ptr<TermsServerData> decode(const KeyedFields& fields);
};

// Registers the kit's record classes with the keyed archive (once).
void registerTermsRecordClasses();

} // namespace terms
