#pragma once
// One request for the HTTP client: its kind, URL, body and header lines, and
// where its response goes.
//
// A caller makes one with `new` (count 1), fills it, hands it to
// HttpClient::send and may release it at once: the client keeps it alive until
// its response has been delivered. Once sent, a request must not be changed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "kiln/base/Ref.h"

namespace kiln::network {

class HttpClient;
class HttpResponse;

// The older callback form: a member function of a Ref target.
using SEL_HttpResponse = void (Ref::*)(HttpClient*, HttpResponse*);

// Turns a member function of a Ref subclass into a SEL_HttpResponse.
template <typename T>
SEL_HttpResponse responseSelector(void (T::*selector)(HttpClient*, HttpResponse*))
{
    static_assert(std::is_base_of_v<Ref, T>, "response targets are Refs");
    return static_cast<SEL_HttpResponse>(selector);
}

using HttpResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

class HttpRequest : public Ref {
public:
    enum class Type : int32_t { GET, POST, PUT, DELETE, UNKNOWN };

    HttpRequest() = default;
    // Releases the target of the older callback form.
    ~HttpRequest() override;

    void setRequestType(Type type) { _requestType = type; }
    Type getRequestType() const { return _requestType; }

    // The full URL; only http and https are ever fetched.
    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }

    // The body of a POST or PUT (copied).
    void setRequestData(const char* data, size_t length) { _requestData.assign(data, data + length); }
    const std::vector<char>& getRequestData() const { return _requestData; }

    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }

    // The caller's; never owned or touched by the client.
    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }

    // Complete header lines ("Name: value"), sent in order. A line holding a
    // CR or LF fails the request rather than smuggling in a header of its own.
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    // GET and DELETE follow redirects unless told not to, and only within
    // the origin they were sent to (scheme, host and port), at most
    // HttpClient::kMaxRedirects of them: a reply may not send the request,
    // and what it carries, to another server. A redirect not followed ends
    // the request, failed, with the redirect's status.
    void setFollowRedirects(bool follow) { _followRedirects = follow; }
    bool getFollowRedirects() const { return _followRedirects; }

    // A PEM file of the certificate authorities to verify the peer against,
    // in place of the system's; empty for the system's.
    void setCaFile(const std::string& path) { _caFile = path; }
    const std::string& getCaFile() const { return _caFile; }

    // Seconds the whole transfer (and its connect) may take; 0 for the
    // client's timeouts.
    void setTimeout(int seconds) { _timeout = seconds; }
    int getTimeout() const { return _timeout; }
    // Seconds the connect may take, when shorter than the above; 0 for the
    // same as the above.
    void setConnectTimeout(int seconds) { _connectTimeout = seconds; }
    int getConnectTimeout() const { return _connectTimeout; }

    // Takes precedence over the target and selector.
    void setResponseCallback(const HttpResponseCallback& callback) { _callback = callback; }
    const HttpResponseCallback& getResponseCallback() const { return _callback; }

    // The older form: the request holds a reference on the target until it
    // is destroyed.
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    Ref* getTarget() const { return _target; }
    SEL_HttpResponse getSelector() const { return _selector; }

private:
    Type _requestType = Type::UNKNOWN;
    std::string _url;
    std::vector<char> _requestData;
    std::string _tag;
    Ref* _target = nullptr; // retained
    SEL_HttpResponse _selector = nullptr;
    HttpResponseCallback _callback;
    void* _userData = nullptr;
    std::vector<std::string> _headers;
    bool _followRedirects = true;
    std::string _caFile;
    int _timeout = 0;
    int _connectTimeout = 0;
};

} // namespace kiln::network
