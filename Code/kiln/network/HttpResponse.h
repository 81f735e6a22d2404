#pragma once
// The outcome of one HttpRequest, filled in by the client's worker and handed
// to the request's callback on the main thread.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kiln/base/Ref.h"

namespace kiln::network {

class HttpRequest;

class HttpResponse : public Ref {
public:
    // Retains the request (when not null) until the response is destroyed.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }

    // True only when the transfer completed with a status from 200 to 299.
    bool isSucceed() const { return _succeed; }
    void setSucceed(bool succeed) { _succeed = succeed; }

    // The body bytes as received (also for a failed status).
    const std::vector<char>& getResponseData() const { return _responseData; }
    void setResponseData(std::vector<char> data) { _responseData = std::move(data); }

    // The raw header lines as received, all concatenated (every response of
    // a followed redirect included).
    const std::vector<char>& getResponseHeader() const { return _responseHeader; }
    void setResponseHeader(std::vector<char> header) { _responseHeader = std::move(header); }

    // The HTTP status, or -1 when none was obtained.
    int64_t getResponseCode() const { return _responseCode; }
    void setResponseCode(int64_t code) { _responseCode = code; }

    // Why a failed request failed; empty on success.
    const std::string& getErrorBuffer() const { return _errorBuffer; }
    void setErrorBuffer(const std::string& text) { _errorBuffer = text; }

private:
    HttpRequest* _request; // retained
    bool _succeed = false;
    std::vector<char> _responseData;
    std::vector<char> _responseHeader;
    int64_t _responseCode = -1;
    std::string _errorBuffer;
};

} // namespace kiln::network
