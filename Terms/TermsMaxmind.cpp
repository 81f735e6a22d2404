/*
 * Works out which country's rules apply to the player and turns them into a terms record with an
 * age and notices. A download asks a geo-IP service, checks the country code and passes the record
 * to the delegate. When the service is not configured, fails or names no usable country, the
 * device's region takes its place. Each request holds a weak handle to the object, and a cancel
 * replaces that handle, so answers from before it are dropped.
 */
#include "Terms/TermsMaxmind.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Terms/TermsSettings.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/Application.h"
#include "kiln/base/JsonText.h"

namespace terms {

// Searched as plain text. The commas keep neighbours apart, so a two-letter code matches a whole
// entry; shorter text such as "E" would match too, so codes should be normalised first. The list
// reaches beyond the EU, for example to NO and CH.
const char* const kEuropeanCountries =
    "AT,BE,BG,HR,CY,CZ,DK,EE,FI,FR,DE,GR,HU,IE,IT,LV,LT,LU,MT,NL,PL,PT,RO,SK,SI,ES,SE,GB,AL,AD,BA,GE,XK,MK,MD,MC,ME,SM,RS,TR,VT,IS,LI,NO,CH";

namespace {

const std::map<std::string, int>& ageTable()
{
    // Ages that replace the general 16 or 13 of asTermsData. Keys are in capitals and the lookup
    // is exact, so "kr" finds nothing. Raising an age above 18 also raises strictestRequiredAge.
    static const std::map<std::string, int> table = {
        {"AU", 13}, {"BE", 16}, {"CN", 16}, {"DK", 16}, {"FI", 16}, {"FR", 16}, {"DE", 16},
        {"HU", 16}, {"IE", 16}, {"IT", 16}, {"JP", 13}, {"KR", 18}, {"NO", 16}, {"PL", 16},
        {"PT", 16}, {"RU", 14}, {"ES", 16}, {"SE", 16}, {"NL", 16}};
    return table;
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The list tests: the code, in capitals, anywhere in the list's text.
bool inList(const std::optional<std::string>& code, const std::string& list)
{
    return code && !code->empty() && list.find(upper(*code)) != std::string::npos;
}

std::string base64(const std::string& text)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Three bytes become four characters: "a:b" gives "YTpi". The uint8_t casts stop bytes above
    // 127 from spreading their sign into the other bits.
    for (; i + 2 < text.size(); i += 3) {
        const uint32_t n = (uint8_t(text[i]) << 16) | (uint8_t(text[i + 1]) << 8) | uint8_t(text[i + 2]);
        for (int shift : {18, 12, 6, 0})
            out += alphabet[(n >> shift) & 63];
    }
    // One byte left over gives two characters and two signs of padding ("a" is "YQ=="); two bytes
    // give three and one ("ab" is "YWI="). Empty text matches neither case and stays empty.
    if (i + 1 == text.size()) {
        const uint32_t n = uint8_t(text[i]) << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == text.size()) {
        const uint32_t n = (uint8_t(text[i]) << 16) | (uint8_t(text[i + 1]) << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::function<std::string()>& regionSource()
{
    // Shared by the whole process. An empty function means that the platform is asked.
    static std::function<std::string()> source;
    return source;
}

} // namespace

std::optional<int> requiredAgeOfCountry(const std::string& code)
{
    auto found = ageTable().find(code);
    if (found == ageTable().end())
        return std::nullopt;
    return found->second;
}

int strictestRequiredAge()
{
    // With the present table this ends at 18, from KR.
    int strictest = 0;
    for (const auto& [code, age] : ageTable())
        strictest = std::max(strictest, age);
    return strictest;
}

std::optional<std::string> normalisedCountryCode(const std::string& code)
{
    // Plain ASCII ranges, independent of the locale: "de" becomes "DE", while "DEU", "D1" and
    // empty text give nothing.
    if (code.size() != 2 || !std::all_of(code.begin(), code.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        }))
        return std::nullopt;
    return upper(code);
}

bool MaxmindServerData::isCountryCodeEu(const std::optional<std::string>& code)
{
    return inList(code, kEuropeanCountries);
}

bool MaxmindServerData::isCountryCodeGAPP(const std::optional<std::string>& code)
{
    return inList(code, "CN");
}

bool MaxmindServerData::isCountryCodeImpressum(const std::optional<std::string>& code)
{
    return inList(code, "DE");
}

std::shared_ptr<TermsServerData> MaxmindServerData::asTermsData() const
{
    auto data = std::make_shared<TermsServerData>();
    // The general age comes first and the table may replace it. AT is not in the table and keeps
    // 16, US gets 13, and KR goes from 13 to 18. With no country the result is 13 with the notices
    // off.
    data->ageRequired = isCountryCodeEu(iso_code) ? 16 : 13;
    if (iso_code)
        if (std::optional<int> age = requiredAgeOfCountry(*iso_code))
            data->ageRequired = *age;
    data->countryCode = iso_code;
    data->euDialogText = isCountryCodeEu(iso_code);
    data->shouldDisplayChinaAdvisory = isCountryCodeGAPP(iso_code);
    data->displayImpressum = isCountryCodeImpressum(iso_code);
    return data;
}

std::optional<MaxmindServerData> MaxmindServerData::fromJson(const std::string& body)
{
    rapidjson::Document document;
    if (!kiln::parseJson(document, body) || !document.IsObject())
        return std::nullopt;
    MaxmindServerData data;
    // An object without a usable country still gives a record, with iso_code unset; the caller has
    // to test for that. Nothing is returned just when the body is no JSON object.
    if (document.HasMember("country") && document["country"].IsObject()) {
        const auto& country = document["country"];
        if (country.HasMember("iso_code") && country["iso_code"].IsString())
            data.iso_code = std::string(country["iso_code"].GetString(), country["iso_code"].GetStringLength());
        if (country.HasMember("confidence") && country["confidence"].IsNumber())
            data.confidence = country["confidence"].GetDouble();
        if (country.HasMember("geoname_id") && country["geoname_id"].IsInt64())
            data.geoname_id = country["geoname_id"].GetInt64();
    }
    return data;
}

// The last parameter is unnamed and ignored; it gives this constructor the same parameters as that
// of TermsHTTP.
TermsMaxmind::TermsMaxmind(TermsHTTPDelegate* delegate, std::shared_ptr<DataStore> dataStore, bool preCOPPA,
                           int complianceLevel, std::map<std::string, std::string>)
    : _delegate(delegate), _dataStore(std::move(dataStore)), _preCOPPA(preCOPPA), _complianceLevel(complianceLevel),
      _self(std::make_shared<TermsMaxmind*>(this))
{
}

TermsMaxmind::~TermsMaxmind()
{
    cancelAllOutstandingRequests();
}

void TermsMaxmind::setDeviceRegionSource(std::function<std::string()> source)
{
    regionSource() = std::move(source);
}

std::string TermsMaxmind::deviceRegion()
{
    // The first call fetches the stored function and the second runs it.
    return regionSource() ? regionSource()() : kiln::Application::getCurrentRegionCode();
}

std::string TermsMaxmind::requestUrl() const
{
    return "https://" + TermsSettings::current().geoIpHost + kCountryPath;
}

void TermsMaxmind::downloadLatestTerms()
{
    const TermsSettings& settings = TermsSettings::current();
    // Counted before either way of answering, since both end in answer(), which takes it off
    // again.
    ++_outstanding;
    std::weak_ptr<TermsMaxmind*> self = _self;
    if (settings.geoIpHost.empty()) {
        // No service configured: the device's region answers, a little later.
        kiln::Director::getInstance()->getScheduler()->performFunctionInKilnThread([self] {
            if (auto alive = self.lock())
                (*alive)->answer(false, {}, "no geo-IP service is configured");
        });
        return;
    }
    // Made at the first download and then kept, so its address and credentials are those of that
    // moment.
    if (!_client) {
        _client = std::make_unique<RestClient>(requestUrl());
        // The credentials go with the request itself, and only to this host.
        _client->setValueForHTTPHeaderField("Basic " + base64(settings.geoIpAccountId + ":" + settings.geoIpLicenceKey),
                                            "Authorization");
        _client->setValueForHTTPHeaderField(settings.geoIpMediaType, "Accept");
    }
    // The path is empty because the client's base is already the full request address.
    _client->get("", [self](bool succeeded, const std::string& body) {
        if (auto alive = self.lock())
            (*alive)->answer(succeeded, body, succeeded ? std::string() : "the request failed");
    });
}

void TermsMaxmind::cancelAllOutstandingRequests()
{
    _outstanding = 0;
    if (_client)
        _client->cancelAll();
    // Dropping the old handle makes the weak ones in waiting callbacks fail to lock. That also
    // stops a posted device region answer, which the client's cancel cannot reach. Downloads
    // started later take the new handle.
    _self = std::make_shared<TermsMaxmind*>(this);
}

void TermsMaxmind::answer(bool succeeded, const std::string& body, const std::string& error)
{
    // After a cancel the count is already 0, and the test keeps it from going below.
    if (_outstanding > 0)
        --_outstanding;
    if (!succeeded) {
        fallBackToDeviceRegion(error);
        return;
    }
    std::optional<MaxmindServerData> data = MaxmindServerData::fromJson(body);
    if (!data || !data->iso_code) {
        fallBackToDeviceRegion("the answer names no country");
        return;
    }
    std::optional<std::string> code = normalisedCountryCode(*data->iso_code);
    if (!code) {
        fallBackToDeviceRegion("the answer's country code is not two letters");
        return;
    }
    // The capitals matter for the age: "kr" would miss the exact table lookup and get 13 instead
    // of 18.
    data->iso_code = code;
    kiln::log("[TermsSDK] country lookup: %s", code->c_str());
    _delegate->termsUpdatedWithData(data->asTermsData());
}

void TermsMaxmind::fallBackToDeviceRegion(const std::string& why)
{
    const std::optional<std::string> region = normalisedCountryCode(deviceRegion());
    // A device region is used whether or not a service is configured. Without one, the setting
    // decides: no service gives the strictest age, while a configured service reports failure, as
    // a later try may succeed.
    if (!region && TermsSettings::current().geoIpHost.empty()) {
        // Nothing could ever tell the country: judge by the strictest rule
        // rather than leave the player at a retry that cannot succeed.
        kiln::log("[TermsSDK] no country (%s) and the device has no region: the strictest age, %d, answers",
                  why.c_str(), strictestRequiredAge());
        std::shared_ptr<TermsServerData> data = MaxmindServerData().asTermsData();
        // A record without a country comes with 13, so the age must be replaced before the
        // delegate sees it.
        data->ageRequired = strictestRequiredAge();
        _delegate->termsUpdatedWithData(data);
        return;
    }
    if (!region) {
        kiln::log("[TermsSDK] country lookup failed (%s) and the device has no region", why.c_str());
        _delegate->termsDownloadFailed();
        return;
    }
    kiln::log("[TermsSDK] country lookup failed (%s); the device region %s answers", why.c_str(), region->c_str());
    MaxmindServerData data;
    // The region goes through the same rules as a looked-up country: "DE" gives 16, the EU text
    // and the Impressum.
    data.iso_code = region;
    _delegate->termsUpdatedWithData(data.asTermsData());
}

} // namespace terms
