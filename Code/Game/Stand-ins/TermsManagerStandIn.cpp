#include "Stand-ins/TermsManagerStandIn.h"

namespace {
std::string& url()
{
    static std::string address;
    return address;
}
} // namespace

const std::string& TermsManagerStandIn::getURLForUserAgreement()
{
    return url();
}

void TermsManagerStandIn::SetURLForUserAgreement(const std::string& address)
{
    url() = address;
}
