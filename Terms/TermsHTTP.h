#pragma once
// The terms server client: a second source of terms configurations beside
// the country lookup, behind the same download seam. It asks the terms
// server for the latest configuration of the player's country, the kit's
// version, the app and the compliance level, with the kit's common headers
// (its version, the installation's user id, the country, the device
// model). Nothing in the game creates one: the terms always use the
// country lookup.
#include <map>
#include <memory>
#include <string>

#include "Terms/RestClient.h"
#include "Terms/TermsMaxmind.h"

namespace terms {

class DataStore;

// One REST client per base address, each given the kit's common headers
// and cache policy; a subclass says which.
class ClientFactory {
public:
    static constexpr const char* kUserIdKey = "ClientFactory_UserID";

    // Throws std::logic_error for a base address shorter than 2 characters
    // or no store. The user id is the store's, else a new one, stored.
    ClientFactory(std::string baseUrlString, std::shared_ptr<DataStore> dataStore);
    virtual ~ClientFactory() = default;

    static std::string generateUniqueString();
    static std::string unameForDevice();
    const std::string& userID() const { return _userID; }
    const std::string& baseUrlString() const { return _baseUrlString; }

    virtual void setCommonAttributesForClient(RestClient& client);
    virtual void setCommonCachePolicyForClient(RestClient& client);
    // Made on first use; throws std::logic_error for an address shorter
    // than 6 characters.
    RestClient& rkClientForBaseURLString(const std::string& baseUrl);
    // GETs the address through the client of its base (the factory's own
    // base for a bare path).
    void requestForUrlString(const std::string& url, RestClient::Answer answer);
    void cancelAllOutstandingRequests();
    void clearAllClientCaches();
    size_t clientCount() const { return _clientDict.size(); }

protected:
    std::shared_ptr<DataStore> _dataStore;

private:
    std::map<std::string, std::unique_ptr<RestClient>> _clientDict;
    std::string _baseUrlString;
    std::string _userID;
};

class TermsClientFactory : public ClientFactory {
public:
    using ClientFactory::ClientFactory;
    // "terms-1.2-1,termsapi-1.4"
    static std::string sdkHeaderValue();
    void setCommonAttributesForClient(RestClient& client) override;
    void setCommonCachePolicyForClient(RestClient& client) override;
};

class TermsHTTP {
public:
    TermsHTTP(TermsHTTPDelegate* delegate, std::shared_ptr<DataStore> dataStore, bool preCOPPA, int complianceLevel,
              const std::map<std::string, std::string>& additionalHttpHeaders);
    ~TermsHTTP();
    TermsHTTP(const TermsHTTP&) = delete;
    TermsHTTP& operator=(const TermsHTTP&) = delete;

    void downloadLatestTerms();
    void cancelAllOutstandingRequests();
    void clearData();
    bool isDownloading() const { return _httpObjectManager.requestCount() > 0; }

    // The request's resource path, its eight segments encoded.
    std::string latestTermsPath() const;
    // Percent-encodes all but letters, digits, '-', '_' and '.'.
    static std::string urlEncode(const std::string& text);
    static std::string complianceLevelName(int level);
    // The thirteen mapped keys of an answer; nothing when it is no JSON object.
    static std::shared_ptr<TermsServerData> mapAnswer(const std::string& body);

    ClientFactory& clientFactory() { return *_clientFactory; }
    RestClient& httpObjectManager() { return _httpObjectManager; }

private:
    TermsHTTPDelegate* _delegate;
    std::string _termsBaseURLString;
    RestClient _httpObjectManager;
    std::unique_ptr<ClientFactory> _clientFactory;
    std::shared_ptr<DataStore> _dataStore;
    bool _preCOPPA;
    int _complianceLevel;
    std::shared_ptr<TermsHTTP*> _self;
};

} // namespace terms
