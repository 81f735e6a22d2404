#pragma once
// What the player accepted and what the kit last learnt of their country:
// the record under "termsData" of the store "Terms_DataStore".
#include <memory>
#include <optional>
#include <string>

#include "Terms/DataStore.h"
#include "Terms/TermsServerData.h"

namespace terms {

class TermsBundle;

class TermsSharedData : public ArchivedObject {
public:
    static constexpr const char* kClassName = "TermsSharedData";
    static constexpr const char* kStoreKey = "termsData";

    std::optional<std::string> countryCode;
    std::optional<int64_t> versionUserAccepted = 0;
    bool hasAcceptedOnFirstRun = false;
    bool reacceptIsPending = false;
    std::optional<int64_t> ageOfUserOnAccept = 0;
    std::optional<Date> dateLastCheckedDate;
    std::shared_ptr<TermsServerData> lastTermsConfig;
    bool ageGateRequired = true;
    bool termAcceptanceRequired = false;
    bool canPassUnderAge = false;
    std::optional<int64_t> previousTermsComplianceLevel;
    bool euDialogText = false;
    // Never archived: set at every start.
    std::optional<std::string> htmlConversionControllerFormat;

    std::string className() const override { return kClassName; }
    void encode(KeyedFields& fields) const override;
    static std::shared_ptr<TermsSharedData> decode(const KeyedFields& fields);

    // Copies every field of the store's record into this one (when there is one).
    void loadStoredConfig(DataStore& store);
    // Puts this very record into the store and writes without waiting.
    void saveStoredConfig(DataStore& store, const std::shared_ptr<TermsSharedData>& self);

    // Policy addresses: the override bundle's, else the last configuration's,
    // else the bundle's, else the default page of the settings; with
    // clean-up, through the clean-up service unless the privacy seal vouches
    // for the page. Nothing when the result is no address.
    std::optional<std::string> urlForUserAgreement(const TermsBundle* bundle, const TermsBundle* overrideBundle,
                                                   bool doCleanup = false) const;
    std::optional<std::string> urlForPrivacyPolicy(const TermsBundle* bundle, const TermsBundle* overrideBundle,
                                                   bool doCleanup = false) const;
    std::optional<std::string> urlWithKey(const std::string& key, const std::string& overrideKey, const TermsBundle* bundle,
                                          const TermsBundle* overrideBundle, const std::string& defaultValue,
                                          const std::optional<std::string>& valueFromCache, bool doCleanup) const;
    // Throws std::logic_error without a format.
    std::string makeCleanupUrlString(const std::string& address) const;

    // Seconds (not milliseconds) since the last check; 978307200 without one.
    double millisSinceLastCheckedDate() const;
    int64_t minimumAgeOfUser() const;
    bool didUserAcceptTermsAboveCriteria() const;
};

// Percent-encodes (%XX of the UTF-8 bytes) all but letters, digits and the
// characters allowed.
std::string percentEncode(const std::string& text, const std::string& allowed);
// Every byte outside the URL password set.
std::string percentEncodeForPassword(const std::string& text);
// True for an absolute address with a scheme and something after it.
bool isValidUrl(const std::string& text);

} // namespace terms
