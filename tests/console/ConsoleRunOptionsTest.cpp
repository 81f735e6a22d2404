// The run option that opens the debug console: nothing opens it by default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/RunOptions.h"

namespace {

using host::RunOptions;

// Checks, through RunOptions::parse alone and without opening a socket, that a console port is set
// when --console names one and stays empty otherwise, and that a bad port fails the whole parse
// with an error naming the option.
TEST(ConsoleRunOption, OnlyAnExplicitPortOpensTheConsole)
{
    std::string error;
    const auto plain = RunOptions::parse({"--headless", "--frames", "3"}, error);
    ASSERT_TRUE(plain.has_value()) << error;
    EXPECT_FALSE(plain->consolePort.has_value());

    const auto asked = RunOptions::parse({"--console", "7001", "--headless"}, error);
    ASSERT_TRUE(asked.has_value()) << error;
    EXPECT_EQ(asked->consolePort, 7001);
    EXPECT_NE(RunOptions::usage("marlwick2").find("--console PORT"), std::string::npos);
}

TEST(ConsoleRunOption, BadPortsAreRefused)
{
    // 0 and 65536 lie just outside the valid range, as 65535 is the largest 16-bit port; "80x"
    // shows that digits followed by other text are refused too.
    const std::vector<std::vector<std::string>> cases = {
        {"--console"}, {"--console", "--headless"}, {"--console", "0"}, {"--console", "65536"},
        {"--console", "-1"}, {"--console", "80x"}, {"--console", ""},
    };
    for (const auto& arguments : cases) {
        std::string error;
        EXPECT_FALSE(RunOptions::parse(arguments, error).has_value()) << testing::PrintToString(arguments);
        EXPECT_NE(error.find("--console"), std::string::npos) << error;
    }
}

} // namespace
