// The run option that points a run at a board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/RunOptions.h"

namespace {

// Feeds whole command lines to the option parser: a known board word must come back as its number,
// and a bad or absent value must give no options at all.
TEST(BoardRunOptionTest, NamesTheBoardKind)
{
    struct Case {
        std::string value;
        int board; // 0: refused
    };
    // The match is exact, so a capital letter, the board's own number and an empty value are
    // refused like an unknown word.
    for (const Case& c : {Case{"farm", 1}, Case{"mine", 2}, Case{"sea", 3}, Case{"cave", 0}, Case{"Farm", 0},
                          Case{"1", 0}, Case{"", 0}}) {
        std::string error;
        const auto options = host::RunOptions::parse({"--headless", "--board", c.value}, error);
        if (c.board == 0) {
            EXPECT_FALSE(options) << c.value;
            EXPECT_NE(error.find("--board"), std::string::npos) << c.value;
        } else {
            ASSERT_TRUE(options) << c.value << ": " << error;
            EXPECT_EQ(options->board, c.board);
        }
    }
    std::string error;
    EXPECT_FALSE(host::RunOptions::parse({"--board"}, error)) << "a kind is needed";
    const auto plain = host::RunOptions::parse({"--headless"}, error);
    ASSERT_TRUE(plain);
    // Without the option the field still tests as false, so a plain run asks for no board.
    EXPECT_FALSE(plain->board);
}

} // namespace
