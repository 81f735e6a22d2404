// Screen density and accelerometer samples.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DirectorTestSupport.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerAcceleration.h"
#include "kiln/platform/Device.h"
#include "kiln/platform/MessageBox.h"
#include "kiln/platform/ios/KLAccelerometerDispatcher.h"

namespace {

using kiln::Acceleration;
using kiln::Device;
using kiln::KLAccelerometerDispatcher;

// The result is the scale times a base density of 163 for idiom 0, 132 for idiom 1 and 160 for the
// other kind tried here, cut to a whole number: 1.5 x 163 = 244.5 gives 244.
TEST(DeviceDPI, ScaleTimesTheDensityOfTheDeviceKind)
{
    struct Case {
        float scale;
        int idiom;
        int dpi;
    };
    const Case cases[] = {
        {2.0f, 1, 264}, // retina pad
        {2.0f, 0, 326}, // retina phone
        {1.0f, 0, 163},
        {1.0f, 1, 132},
        {1.0f, 5, 160}, // another kind of device
        {3.0f, 0, 489},
        {1.5f, 0, 244}, // truncated
    };
    for (const Case& c : cases)
        EXPECT_EQ(Device::dpiFor(c.scale, c.idiom), c.dpi) << c.scale << " x idiom " << c.idiom;
}

TEST(DeviceDPI, DefaultsToARetinaPhone)
{
    // Either variable can change the device that getDPI reports on, so the default of 2 x 163 =
    // 326 is checked just when both are unset.
    if (std::getenv("MARLWICK_DEVICE") || std::getenv("MARLWICK_SCREEN_SCALE"))
        GTEST_SKIP() << "the device is set in the environment";
    EXPECT_EQ(Device::getDPI(), 326);
}

class AccelerometerTest : public testsupport::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // Without this the dispatcher would deliver nothing: the director here has no GL view to
        // switch it on.
        _director->getEventDispatcher()->setEnabled(true);
        // The callback stores a copy of the sample, so the tests can read it after the dispatch
        // has returned.
        _listener = kiln::EventListenerAcceleration::create(
            [this](Acceleration* acceleration, kiln::Event*) { _received.push_back(*acceleration); });
        _director->getEventDispatcher()->addEventListenerWithFixedPriority(_listener, 1);
    }

    void TearDown() override
    {
        // The dispatcher is a singleton. Destroying it keeps one test's enabled state and
        // orientation from reaching the next, and it goes while the director still exists.
        KLAccelerometerDispatcher::destroyInstance();
        DirectorFixture::TearDown();
    }

    kiln::EventListenerAcceleration* _listener = nullptr;
    std::vector<Acceleration> _received;
};

TEST_F(AccelerometerTest, SamplesAreDispatchedOnlyWhileEnabled)
{
    KLAccelerometerDispatcher* dispatcher = KLAccelerometerDispatcher::sharedAccelerometerDispather();
    // The values are x, y, z and the timestamp, in that order.
    dispatcher->accelerometer({0.1, 0.2, 0.3, 1.0});
    EXPECT_TRUE(_received.empty()) << "off until enabled";

    Device::setAccelerometerEnabled(true);
    Device::setAccelerometerInterval(0.25f);
    EXPECT_TRUE(dispatcher->isAccelerometerEnabled());
    EXPECT_DOUBLE_EQ(dispatcher->getAccelerometerInterval(), 0.25);
    dispatcher->accelerometer({0.1, 0.2, 0.3, 1.0});
    // Fatal on failure, because the next line indexes the first sample.
    ASSERT_EQ(_received.size(), 1u);
    EXPECT_DOUBLE_EQ(_received[0].timestamp, 1.0);

    Device::setAccelerometerEnabled(false);
    dispatcher->accelerometer({0.1, 0.2, 0.3, 2.0});
    // Still one in total: the sample sent while disabled is dropped, and its timestamp of 2.0
    // never arrives.
    EXPECT_EQ(_received.size(), 1u);
}

// The x and y readings differ in size, so a swap and a changed sign both show up. With
// LANDSCAPE_RIGHT the input (0.5, 0.25) becomes (-y, x) = (-0.25, 0.5), while z and the timestamp
// pass through unchanged in every orientation listed.
TEST_F(AccelerometerTest, SamplesTurnWithTheInterfaceOrientation)
{
    struct Case {
        KLAccelerometerDispatcher::Orientation orientation;
        double x;
        double y;
    };
    const Case cases[] = {
        {KLAccelerometerDispatcher::PORTRAIT, 0.5, 0.25},
        {KLAccelerometerDispatcher::PORTRAIT_UPSIDE_DOWN, -0.25, -0.5},
        {KLAccelerometerDispatcher::LANDSCAPE_RIGHT, -0.25, 0.5},
        {KLAccelerometerDispatcher::LANDSCAPE_LEFT, 0.25, -0.5},
    };
    KLAccelerometerDispatcher* dispatcher = KLAccelerometerDispatcher::sharedAccelerometerDispather();
    Device::setAccelerometerEnabled(true);
    for (const Case& c : cases) {
        // Emptied for each case, so that index 0 is the sample of the current orientation.
        _received.clear();
        dispatcher->setInterfaceOrientation(c.orientation);
        dispatcher->accelerometer({0.5, 0.25, -1.0, 3.0});
        ASSERT_EQ(_received.size(), 1u) << c.orientation;
        EXPECT_DOUBLE_EQ(_received[0].x, c.x) << c.orientation;
        EXPECT_DOUBLE_EQ(_received[0].y, c.y) << c.orientation;
        EXPECT_DOUBLE_EQ(_received[0].z, -1.0) << c.orientation;
        EXPECT_DOUBLE_EQ(_received[0].timestamp, 3.0) << c.orientation;
    }
}

TEST(MessageBox, ReachesTheHostWithTitleAndMessage)
{
    testing::internal::CaptureStdout();
    // The message is the first argument and the title the second, but the printed line puts the
    // title first, in quotes.
    kiln::MessageBox("Puzzle info: 3x4, reef!", "Bagno bagno");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("message box \"Bagno bagno\": Puzzle info: 3x4, reef!"), std::string::npos) << output;
}

} // namespace
