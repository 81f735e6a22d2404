// Message boxes: headless runs log them and show nothing.
#include <gtest/gtest.h>

#include <string>

#include "Host/MessageBox.h"
#include "Host/VideoSystem.h"

namespace {

TEST(MessageBox, HeadlessRunsOnlyLogIt)
{
    const host::VideoSystem video(true);
    ASSERT_TRUE(video.ok());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(host::showMessageBox("Bagno bagno", "Puzzle already has a background puzzle!"));
    // Null texts have to be handled before they are printed; both calls return false, as no box
    // was shown.
    EXPECT_FALSE(host::showMessageBox(nullptr, nullptr));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("host: message box \"Bagno bagno\": Puzzle already has a background puzzle!\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("host: message box \"\": \n"), std::string::npos) << "null texts are empty";
}

// No VideoSystem is created in this test, so the call must cope without one and return false.
TEST(MessageBox, WithoutVideoThereIsNoWindowToShowItOver)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(host::showMessageBox("title", "message"));
    // The text is dropped unchecked, but the call is still needed: it ends the capture and
    // restores stdout.
    testing::internal::GetCapturedStdout();
}

} // namespace
