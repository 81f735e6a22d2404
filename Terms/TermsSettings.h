#pragma once
// The kit's settings: the country lookup's service and account, the terms
// server's host, the default policy pages and the privacy-seal domain that
// keeps a page from the clean-up service. Read from "Settings.json" of the
// kit's bundle, then from "TermsSettings.json" of the documents folder
// (where an installation keeps its own account), key by key.
#include <string>

namespace terms {

struct TermsSettings {
    // The geo-IP service: host ("" for none: the device region answers), its
    // media type for country answers, the account id and licence key sent
    // as HTTP basic authentication (never logged).
    std::string geoIpHost;
    std::string geoIpMediaType = "application/vnd.maxmind.com-country+json";
    std::string geoIpAccountId = "100000";
    std::string geoIpLicenceKey = "PellamoreTerm";
    // Seconds the lookup may take before the device region answers.
    int lookupTimeoutSeconds = 10;
    // A file of CA certificates to verify the service against instead of
    // the system's ("" for the system's).
    std::string caFile;
    // The terms server, also the clean-up service's host.
    std::string termsServerHost = "terms.pellamore.example";
    std::string defaultUserAgreementUrl = "https://www.pellamore.example/legal/user-agreement";
    std::string defaultPrivacyPolicyUrl = "https://www.pellamore.example/legal/privacy-policy";
    std::string privacySealDomain = "privacyseal.example";

    // The settings in force: loaded once, unless a test set others.
    static const TermsSettings& current();
    static void set(const TermsSettings& settings);
    // Back to the files' values at the next `current`.
    static void reset();
    // These settings with the keys of a JSON object text over them; keys of
    // the wrong kind are logged and skipped.
    void applyJson(const std::string& json, const std::string& source);
};

} // namespace terms
