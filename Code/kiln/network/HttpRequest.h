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
};

} // namespace kiln::network
