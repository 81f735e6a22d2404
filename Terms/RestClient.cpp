/*
 * Sends GET requests and hands each outcome to a callback, keeping bodies in a map by resource
 * path when a cache policy is set. Both the network path and the path that answers from the cache
 * end in finish, which lowers the count of outstanding requests, updates the cache and calls the
 * answer. Queued work holds a weak pointer to a token owned by the client, so work that outlives
 * the client or a cancelAll ends without an answer.
 */
#include "Terms/RestClient.h"

#include "Host/WallClock.h"
#include "Terms/TermsSettings.h"
#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"
#include "kiln/network/HttpClient.h"
#include "kiln/network/HttpRequest.h"
#include "kiln/network/HttpResponse.h"

namespace terms {

RestClient::RestClient(std::string baseUrl) : _baseUrl(std::move(baseUrl)), _self(std::make_shared<RestClient*>(this)) {}

RestClient::~RestClient()
{
    cancelAll();
}

void RestClient::setValueForHTTPHeaderField(const std::string& value, const std::string& field)
{
    for (auto& header : _headers) {
        if (header.first == field) {
            header.second = value;
            return;
        }
    }
    _headers.emplace_back(field, value);
}

void RestClient::cancelAll()
{
    // Replacing the token expires the weak pointers held by earlier callbacks. They no longer
    // reach finish, so the count can drop to zero at once, while later requests take the new
    // token.
    _outstanding = 0;
    _self = std::make_shared<RestClient*>(this);
}

void RestClient::get(const std::string& resourcePath, Answer answer)
{
    ++_outstanding;
    std::weak_ptr<RestClient*> self = _self;
    const double now = static_cast<double>(host::WallClock::now());
    auto cached = _cache.find(resourcePath);
    // With a timeout of 60, an entry stamped 100 is used at 150, but at 160 the request is sent.
    // The cached answer is queued, not called from inside get.
    if ((_cachePolicy & kCacheWhileFresh) && cached != _cache.end() && now - cached->second.time < _cacheTimeout) {
        const std::string body = cached->second.body;
        kiln::Director::getInstance()->getScheduler()->performFunctionInKilnThread([self, resourcePath, body, answer] {
            if (auto alive = self.lock())
                (*alive)->finish(resourcePath, true, body, answer);
        });
        return;
    }
    const TermsSettings& settings = TermsSettings::current();
    auto* request = new kiln::network::HttpRequest();
    request->setRequestType(kiln::network::HttpRequest::Type::GET);
    request->setUrl(_baseUrl + resourcePath);
    std::vector<std::string> lines;
    for (const auto& [field, value] : _headers)
        lines.push_back(field + ": " + value);
    request->setHeaders(lines);
    request->setFollowRedirects(false);
    request->setCaFile(settings.caFile);
    request->setTimeout(settings.lookupTimeoutSeconds);
    request->setResponseCallback([self, resourcePath, answer](kiln::network::HttpClient*, kiln::network::HttpResponse* response) {
        auto alive = self.lock();
        if (!alive)
            return;
        const std::vector<char>& data = response->getResponseData();
        (*alive)->finish(resourcePath, response->isSucceed(), std::string(data.begin(), data.end()), answer);
    });
    kiln::network::HttpClient::getInstance()->send(request);
    request->release();
}

void RestClient::finish(const std::string& path, bool succeeded, const std::string& body, const Answer& answer)
{
    // Lowered before the answer runs, so a callback that reads requestCount no longer finds its
    // own request in it.
    if (_outstanding > 0)
        --_outstanding;
    if (succeeded) {
        if (_cachePolicy != 0)
            _cache[path] = {body, static_cast<double>(host::WallClock::now())};
        answer(true, body);
        return;
    }
    auto cached = _cache.find(path);
    // The fallback ignores the entry's age and reports success, so the caller cannot tell it from
    // a network answer.
    if ((_cachePolicy & kCacheWhenOffline) && cached != _cache.end()) {
        answer(true, cached->second.body);
        return;
    }
    answer(false, body);
}

} // namespace terms
