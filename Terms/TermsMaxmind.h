#pragma once
// The country lookup: asks the geo-IP service for the country of the
// device's public address ("/geoip/v2.1/country/me", HTTP basic
// authentication from the settings, verified HTTPS only, no redirects) and
// turns it into a terms configuration with the country's required age.
// Whatever goes wrong (no answer within the timeout, an untrusted
// certificate, an error status, an answer without a two-letter country) the
// device's region answers instead; without one the delegate hears that the
// download failed, so the player may retry. Where no service is configured
// and the device names no region, a retry could never succeed: the
// strictest age of the table answers instead, so the gate still asks and
// judges. Every request ends in exactly one answer, on the main thread,
// never inside the call that started it.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Terms/RestClient.h"
#include "Terms/TermsServerData.h"

namespace terms {

class DataStore;

class TermsHTTPDelegate {
public:
    virtual ~TermsHTTPDelegate() = default;
    virtual void termsUpdatedWithData(std::shared_ptr<TermsServerData> data) = 0;
    virtual void termsDownloadFailed() = 0;
};

// One geo-IP answer.
struct MaxmindServerData {
    std::optional<double> confidence;
    std::optional<std::string> iso_code;
    std::optional<int64_t> geoname_id;
    std::optional<std::string> names;

    std::shared_ptr<TermsServerData> asTermsData() const;
    static bool isCountryCodeEu(const std::optional<std::string>& code);
    static bool isCountryCodeGAPP(const std::optional<std::string>& code);
    static bool isCountryCodeImpressum(const std::optional<std::string>& code);
    // The answer's "country" object; nothing when the body is no JSON object.
    static std::optional<MaxmindServerData> fromJson(const std::string& body);
};

// "AT,BE,...": the European list as one text.
extern const char* const kEuropeanCountries;
// The required age of a country with a row of its own, else nothing.
std::optional<int> requiredAgeOfCountry(const std::string& code);
// The highest age the table requires of any country.
int strictestRequiredAge();
// Two ASCII letters in capitals, else nothing: a lower-case code is judged
// like its capitals, anything else is no country.
std::optional<std::string> normalisedCountryCode(const std::string& code);

class TermsMaxmind {
public:
    static constexpr const char* kCountryPath = "/geoip/v2.1/country/me";

    TermsMaxmind(TermsHTTPDelegate* delegate, std::shared_ptr<DataStore> dataStore, bool preCOPPA, int complianceLevel,
                 std::map<std::string, std::string> additionalHttpHeaders);
    ~TermsMaxmind();
    TermsMaxmind(const TermsMaxmind&) = delete;
    TermsMaxmind& operator=(const TermsMaxmind&) = delete;

    void downloadLatestTerms();
    // The outstanding request's answer is dropped (no delegate call).
    void cancelAllOutstandingRequests();
    bool isDownloading() const { return _outstanding > 0; }
    void clearData() {}

    // The device region's source; the locale setting unless a test sets one.
    static void setDeviceRegionSource(std::function<std::string()> source);
    static std::string deviceRegion();

    // The address asked, "https://<host>/geoip/v2.1/country/me".
    std::string requestUrl() const;

private:
    void answer(bool succeeded, const std::string& body, const std::string& error);
    void fallBackToDeviceRegion(const std::string& why);

    TermsHTTPDelegate* _delegate;
    std::shared_ptr<DataStore> _dataStore;
    bool _preCOPPA;
    int _complianceLevel;
    int _outstanding = 0;
    std::unique_ptr<RestClient> _client;
    // Requests hold it weakly: an answer after the client is gone or its
    // requests were cancelled reaches nothing.
    std::shared_ptr<TermsMaxmind*> _self;
};

} // namespace terms
