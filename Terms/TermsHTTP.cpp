/*
 * Asks a terms server for the latest configuration and hands the mapped record to a delegate. The
 * request goes through a REST client that TermsHTTP owns, while the factory keeps further clients
 * by base address; the factory dresses both kinds with the same headers and cache policy. The data
 * store is shared: it supplies the user id, the country and the earlier acceptance, and receives
 * the country an answer names. Answers hold a weak handle to their TermsHTTP, so one that arrives
 * after its destruction is dropped.
 */
#include "Terms/TermsHTTP.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <stdexcept>

#include <rapidjson/document.h>

#include "Terms/DataStore.h"
#include "Terms/TermsSettings.h"
#include "Terms/TermsSharedData.h"
#include "kiln/base/Log.h"
#include "kiln/base/JsonText.h"

namespace terms {

namespace {

constexpr const char* kBundleIdentifier = "com.pellamore.marlwick2";

std::string lower(std::string text)
{
    // tolower is undefined for negative values, and char may be signed, hence the cast through
    // unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

ClientFactory::ClientFactory(std::string baseUrlString, std::shared_ptr<DataStore> dataStore)
    : _dataStore(std::move(dataStore)), _baseUrlString(std::move(baseUrlString))
{
    if (_baseUrlString.size() < 2)
        throw std::logic_error("Base URL not properly set in ClientFactory init");
    if (!_dataStore)
        throw std::logic_error("Expecting a datastore in ClientFactory init");
    // The id pointer below looks into this local copy, so the copy has to outlive the test.
    const ArchiveValue stored = _dataStore->get(kUserIdKey);
    if (const std::string* id = std::get_if<std::string>(&stored); id && !id->empty()) {
        _userID = *id;
    } else {
        _userID = generateUniqueString();
        _dataStore->set(kUserIdKey, _userID);
        // Written out as soon as it is made, so that a later start can find this id instead of
        // making another.
        _dataStore->writeToFileAndWait(false);
    }
}

std::string ClientFactory::generateUniqueString()
{
    std::random_device device;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(device() & 0xFF);
    // Random bits give way to the fixed ones of a random UUID: a byte 6 of 0xAB becomes 0x4B, and
    // a byte 8 of 0xFF becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // variant
    // 32 hex digits, 4 hyphens and the closing zero make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string ClientFactory::unameForDevice()
{
    utsname name{};
    return uname(&name) == 0 ? std::string(name.machine) : std::string();
}

void ClientFactory::setCommonAttributesForClient(RestClient&)
{
    // The base class has no headers of its own, so a factory that makes clients must override
    // this. The throw comes before a new client is stored, so the dictionary stays as it was.
    throw std::logic_error("Calling setCommonAttributesForClient in base class");
}

void ClientFactory::setCommonCachePolicyForClient(RestClient&)
{
    throw std::logic_error("Calling setCommonCachePolicyForClient in base class");
}

RestClient& ClientFactory::rkClientForBaseURLString(const std::string& baseUrl)
{
    if (baseUrl.size() < 6)
        throw std::logic_error("Invalid urlString in rkClientForBaseURLString");
    // A known base returns its client as it stands, with the headers it got when it was made.
    auto found = _clientDict.find(baseUrl);
    if (found != _clientDict.end())
        return *found->second;
    auto client = std::make_unique<RestClient>(baseUrl);
    setCommonAttributesForClient(*client);
    setCommonCachePolicyForClient(*client);
    // Taken before the move below, which leaves the local pointer null. The reference stays good
    // as the dictionary grows, because the client lives on the heap and just its pointer sits in
    // the map.
    RestClient& made = *client;
    _clientDict[baseUrl] = std::move(client);
    return made;
}

void ClientFactory::requestForUrlString(const std::string& url, RestClient::Answer answer)
{
    if (url.empty())
        throw std::logic_error("Invalid URL in requestForUrlString [URL ]");
    // The path (with its query) after scheme://host[:port].
    std::string resourcePath = url;
    const size_t scheme = url.find("://");
    if (scheme != std::string::npos) {
        const size_t path = url.find('/', scheme + 3);
        resourcePath = path == std::string::npos ? std::string("/") : url.substr(path);
    }
    if (resourcePath.empty())
        throw std::logic_error("Unable to extract relative path in requestForUrlString:");
    // No scheme was found, so the address is already a path and goes to the factory's own base.
    if (resourcePath == url) {
        rkClientForBaseURLString(_baseUrlString).get(resourcePath, std::move(answer));
        return;
    }
    const size_t last = url.rfind(resourcePath);
    const std::string base = last == std::string::npos ? url : url.substr(0, last);
    rkClientForBaseURLString(base).get(resourcePath, std::move(answer));
}

void ClientFactory::cancelAllOutstandingRequests()
{
    // Clients stay in the dictionary and can be used again after the cancel.
    for (auto& [base, client] : _clientDict)
        client->cancelAll();
}

void ClientFactory::clearAllClientCaches()
{
    for (auto& [base, client] : _clientDict)
        client->clearCache();
}

std::string TermsClientFactory::sdkHeaderValue()
{
    return lower("Terms-1.2-1") + "," + lower("TermsAPI-1.4");
}

void TermsClientFactory::setCommonAttributesForClient(RestClient& client)
{
    client.setValueForHTTPHeaderField(sdkHeaderValue(), "x-quorlin-sdk");
    client.setValueForHTTPHeaderField(userID(), "x-quorlin-userid");
    // Without a usable country the header is left out, whereas the request path says "unknown".
    const std::optional<std::string> country = _dataStore->countryCode();
    if (country && country->size() >= 2)
        client.setValueForHTTPHeaderField(*country, "x-quorlin-countrycode");
    client.setValueForHTTPHeaderField(unameForDevice(), "x-quorlin-uname");
}

void TermsClientFactory::setCommonCachePolicyForClient(RestClient& client)
{
    client.setCacheTimeoutInterval(1209600);
    client.setCachePolicy(RestClient::kCacheWhenOffline | RestClient::kCacheWhileFresh);
}

// The base address is declared before the client and the factory because both are built from it.
// The store is copied, not moved, since the factory and this object both need it; the factory's
// constructor throws when it is null. The compliance level is not checked until a path is built.
TermsHTTP::TermsHTTP(TermsHTTPDelegate* delegate, std::shared_ptr<DataStore> dataStore, bool preCOPPA, int complianceLevel,
                     const std::map<std::string, std::string>& additionalHttpHeaders)
    : _delegate(delegate), _termsBaseURLString("https://" + TermsSettings::current().termsServerHost),
      _httpObjectManager(_termsBaseURLString),
      _clientFactory(std::make_unique<TermsClientFactory>(_termsBaseURLString, dataStore)), _dataStore(dataStore),
      _preCOPPA(preCOPPA), _complianceLevel(complianceLevel), _self(std::make_shared<TermsHTTP*>(this))
{
    registerTermsRecordClasses();
    _clientFactory->setCommonAttributesForClient(_httpObjectManager);
    _clientFactory->setCommonCachePolicyForClient(_httpObjectManager);
    // Added last, after the common headers are in place.
    for (const auto& [field, value] : additionalHttpHeaders)
        _httpObjectManager.setValueForHTTPHeaderField(value, field);
}

TermsHTTP::~TermsHTTP()
{
    // Runs while the client and the factory still exist. The handle dies with the members
    // afterwards, and late answers then fail to lock it.
    cancelAllOutstandingRequests();
}

std::string TermsHTTP::urlEncode(const std::string& text)
{
    return percentEncode(text, "-_.");
}

std::string TermsHTTP::complianceLevelName(int level)
{
    static const char* const names[] = {"fullyCompliant", "ageSensitive", "ageGated", "fullyCompliantChildSafeContent",
                                        "fullyCompliantAdultContent"};
    // The names are indexed by level, so the bounds must follow the table: five names, levels 0 to
    // 4.
    if (level < 0 || level > 4)
        throw std::logic_error("Dodgy compliance level");
    return names[level];
}

std::string TermsHTTP::latestTermsPath() const
{
    // Loaded afresh for each path, so an acceptance stored since the last request is taken into
    // account.
    TermsSharedData shared;
    shared.loadStoredConfig(*_dataStore);
    const std::optional<std::string> country = _dataStore->countryCode();
    utsname name{};
    const std::string system = uname(&name) == 0 ? std::string(name.sysname) : std::string("unknown");
    // The segments have no names, so their order carries the meaning. Missing values get "unknown"
    // or 0 to hold their place: with no country and nothing accepted, the path starts
    // "/getLatest/unknown/0/".
    const std::string segments[] = {
        country && country->size() >= 2 ? *country : "unknown",
        std::to_string(shared.versionUserAccepted.value_or(0)),
        TermsClientFactory::sdkHeaderValue(),
        kBundleIdentifier,
        system,
        _preCOPPA ? "true" : "false",
        std::to_string(shared.ageOfUserOnAccept.value_or(0)),
        complianceLevelName(_complianceLevel),
    };
    std::string path = "/getLatest";
    for (const std::string& segment : segments)
        path += "/" + urlEncode(segment);
    return path;
}

std::shared_ptr<TermsServerData> TermsHTTP::mapAnswer(const std::string& body)
{
    rapidjson::Document document;
    if (!kiln::parseJson(document, body) || !document.IsObject())
        return nullptr;
    auto data = std::make_shared<TermsServerData>();
    // These helpers skip a key that is absent or of another type, and the record's field keeps its
    // default. One bad value thus does not spoil the rest of the answer.
    auto text = [&](const char* key, std::optional<std::string>& field) {
        if (document.HasMember(key) && document[key].IsString())
            field = std::string(document[key].GetString(), document[key].GetStringLength());
    };
    auto integer = [&](const char* key, std::optional<int64_t>& field) {
        if (document.HasMember(key) && document[key].IsNumber())
            field = kiln::jsonInteger<int64_t>(document[key]);
    };
    auto flag = [&](const char* key, bool& field) {
        if (document.HasMember(key) && document[key].IsBool())
            field = document[key].GetBool();
    };
    text("termsOfService", data->termsOfService);
    text("eula", data->eula);
    text("privacyPolicy", data->privacyPolicy);
    text("countryCode", data->countryCode);
    integer("version", data->version);
    integer("ageRequired", data->ageRequired);
    if (document.HasMember("ageFailureWaitTime") && document["ageFailureWaitTime"].IsNumber())
        data->ageFailureWaitTime = document["ageFailureWaitTime"].GetDouble();
    integer("chinaAdvisoryDisplaySeconds", data->chinaAdvisoryDisplaySeconds);
    if (document.HasMember("shouldDisplayChinaAdvisory") && document["shouldDisplayChinaAdvisory"].IsBool())
        data->shouldDisplayChinaAdvisory = document["shouldDisplayChinaAdvisory"].GetBool();
    flag("requiresReaccept", data->requiresReaccept);
    flag("requiresTermsAccept", data->requiresTermsAccept);
    flag("realNameSensitive", data->realNameSensitive);
    flag("euDialogText", data->euDialogText);
    return data;
}

void TermsHTTP::downloadLatestTerms()
{
    std::weak_ptr<TermsHTTP*> self = _self;
    // The path is built first, so a bad compliance level throws here and no request is sent.
    _httpObjectManager.get(latestTermsPath(), [self](bool succeeded, const std::string& body) {
        auto alive = self.lock();
        if (!alive)
            return;
        TermsHTTP& http = **alive;
        std::shared_ptr<TermsServerData> data = succeeded ? mapAnswer(body) : nullptr;
        if (!succeeded) {
            http._delegate->termsDownloadFailed();
            return;
        }
        if (!data)
            return; // an answer that maps to no record
        // The country is stored before the delegate is told, so a delegate that reads the store
        // sees the new one. A shorter code leaves the stored country alone.
        if (data->countryCode && data->countryCode->size() >= 2) {
            http._dataStore->setCountryCode(*data->countryCode);
            http._dataStore->writeToFileAndWait(false);
        }
        http._delegate->termsUpdatedWithData(data);
    });
}

void TermsHTTP::cancelAllOutstandingRequests()
{
    // The factory does not know the client this object owns, so both have to be cancelled;
    // clearData pairs them for the same reason.
    _clientFactory->cancelAllOutstandingRequests();
    _httpObjectManager.cancelAll();
}

void TermsHTTP::clearData()
{
    _clientFactory->clearAllClientCaches();
    _httpObjectManager.clearCache();
}

} // namespace terms
