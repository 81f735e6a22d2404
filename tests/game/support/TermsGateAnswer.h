#pragma once
// The terms gate of a first launch, answered the way a run nobody plays
// answers it (--terms-age): the age is given as soon as the gate is ready,
// and the country comes from the device's region, as where no country
// lookup is configured. While one of these lives, the loading steps of the
// main menu get past the gate; a test that shows the gate itself leaves it
// out.
#include <filesystem>
#include <string>
#include <system_error>

#include "Terms/AgeVerificationViewController.h"
#include "Terms/DataStore.h"
#include "Terms/TermsMaxmind.h"

namespace gametest {

// What the terms kit stored of earlier answers in this home goes: the next
// launch is a first launch again, whose gate asks.
inline void forgetTheStoredTermsAnswer()
{
    std::error_code ignored;
    for (const char* store : {"Terms_DataStore", "Pellamore_Shared_DataStore"})
        std::filesystem::remove(terms::DataStore::documentsFolder() / store, ignored);
}

class TermsGateAnswer {
public:
    explicit TermsGateAnswer(int age = 30, std::string region = "US")
    {
        terms::TermsMaxmind::setDeviceRegionSource([region] { return region; });
        terms::AgeVerificationViewController::setAutomaticAnswer(age);
    }
    ~TermsGateAnswer()
    {
        terms::AgeVerificationViewController::setAutomaticAnswer(std::nullopt);
        terms::TermsMaxmind::setDeviceRegionSource(nullptr);
    }
    TermsGateAnswer(const TermsGateAnswer&) = delete;
    TermsGateAnswer& operator=(const TermsGateAnswer&) = delete;
};

} // namespace gametest
