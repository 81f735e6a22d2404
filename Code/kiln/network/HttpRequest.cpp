#include "kiln/network/HttpRequest.h"

namespace kiln::network {

HttpRequest::~HttpRequest()
{
    safeRelease(_target);
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector)
{
    // Retain first: the new target may be the one already held.
    safeRetain(target);
    safeRelease(_target);
    _target = target;
    _selector = selector;
}

} // namespace kiln::network
