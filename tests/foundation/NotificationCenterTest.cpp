#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kiln/platform/ios/KSNotificationCenter.h"

namespace {

// Something made before the centre is first used (the terms' manager holds
// the age gate, which observes the app's foreground): at exit it is
// destroyed after the centre, and takes its observers away as it goes.
struct LateLeaver {
    ~LateLeaver() { kiln::KSNotificationCenter::defaultCenter().removeObserver(this); }
};

int leaveAtExit()
{
    static LateLeaver leaver;
    for (int i = 0; i < 64; ++i)
        kiln::KSNotificationCenter::defaultCenter().addObserver(
            &leaver, "a notification whose name is too long to be kept in place " + std::to_string(i), [] {});
    return 0;
}

} // namespace

TEST(NotificationCenterTest, AnObserverMadeBeforeTheCentreLeavesItCleanlyAtExit)
{
    // A fresh process, so the centre is first used after the observer.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(leaveAtExit()), testing::ExitedWithCode(0), "");
}
