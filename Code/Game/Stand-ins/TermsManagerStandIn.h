#pragma once
// Stand-in for the terms glue (TermsManager) until the terms issue builds
// it: only the address of the user agreement, which the sharing consent's
// link opens. Empty until the glue (or a test) sets it.
#include <string>

class TermsManagerStandIn {
public:
    static const std::string& getURLForUserAgreement();
    static void SetURLForUserAgreement(const std::string& url);
};
