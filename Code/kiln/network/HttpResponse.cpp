/*
 * Keeps the request alive as long as its response by pairing one retain with one release.
 */
#include "kiln/network/HttpResponse.h"

#include "kiln/network/HttpRequest.h"

namespace kiln::network {

HttpResponse::HttpResponse(HttpRequest* request)
    : _request(request)
{
    safeRetain(_request);
}

HttpResponse::~HttpResponse()
{
    safeRelease(_request);
}

} // namespace kiln::network
