#pragma once
// The kit's small REST client: GETs resource paths under one base address
// with the headers set on it, over verified HTTPS (the settings' CA file
// when one is named), never following a redirect, with the settings'
// timeout; answers on the main thread. It can keep answers in a cache:
// policy flag 1 answers from the cache when the network fails, flag 16
// answers from it without sending while the answer is younger than the
// cache's timeout.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace terms {

class RestClient {
public:
    static constexpr int kCacheWhenOffline = 1;
    static constexpr int kCacheWhileFresh = 16;
    using Answer = std::function<void(bool succeeded, const std::string& body)>;

    explicit RestClient(std::string baseUrl);
    ~RestClient();
    RestClient(const RestClient&) = delete;
    RestClient& operator=(const RestClient&) = delete;

    const std::string& baseUrl() const { return _baseUrl; }
    // Replaces an earlier value of the same header.
    void setValueForHTTPHeaderField(const std::string& value, const std::string& field);
    const std::vector<std::pair<std::string, std::string>>& headers() const { return _headers; }
    void setCacheTimeoutInterval(double seconds) { _cacheTimeout = seconds; }
    double cacheTimeoutInterval() const { return _cacheTimeout; }
    void setCachePolicy(int policy) { _cachePolicy = policy; }
    int cachePolicy() const { return _cachePolicy; }

    // GET base address + resource path.
    void get(const std::string& resourcePath, Answer answer);
    int requestCount() const { return _outstanding; }
    // Outstanding answers are dropped.
    void cancelAll();
    void clearCache() { _cache.clear(); }

private:
    struct Cached {
        std::string body;
        double time = 0;
    };
    void finish(const std::string& path, bool succeeded, const std::string& body, const Answer& answer);

    std::string _baseUrl;
    std::vector<std::pair<std::string, std::string>> _headers;
    double _cacheTimeout = 0;
    int _cachePolicy = 0;
    std::map<std::string, Cached> _cache;
    int _outstanding = 0;
    std::shared_ptr<RestClient*> _self;
};

} // namespace terms
