// Cutting text into tokens: the row form, trailing delimiters and quoted
// fields, by the table of cases every loader relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/TableReader.h"

namespace {

struct SplitCase {
    std::string text;
    std::string delimiter;
    bool quoted;
    std::vector<std::string> tokens;
};

class SplitStringTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitStringTest, GivesTheTokensInOrder)
{
    const SplitCase& c = GetParam();
    StringTokenizer tokens = SplitString(c.text, c.delimiter, c.quoted);
    EXPECT_EQ(tokens.pieces(), c.tokens);
    // Readers set their own range first.
    EXPECT_EQ(tokens.cursor(), 0);
    EXPECT_EQ(tokens.limit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitStringTest,
    testing::Values(SplitCase{"", ",", false, {""}}, SplitCase{"", "\r\n", false, {""}},
                    SplitCase{"a,b", ",", false, {"a", "b"}}, SplitCase{"a,b,", ",", false, {"a", "b", ""}},
                    SplitCase{",a", ",", false, {"", "a"}}, SplitCase{"a,,b", ",", false, {"a", "", "b"}},
                    SplitCase{"a b", ",", false, {"a b"}},
                    SplitCase{"id,name\r\n\r\n1,x\r\n", "\r\n", false, {"id,name", "1,x", ""}},
                    SplitCase{",x\r\n1,y", "\r\n", false, {"1,y"}},
                    SplitCase{"1,x\r\n2,y", "\r\n", false, {"1,x", "2,y"}},
                    SplitCase{"a\r\nb\n", "\r\n", false, {"a", "b\n", ""}},
                    // Quoted fields keep their commas; the character after the
                    // closing quote goes whatever it is.
                    SplitCase{"\"a,b\",c", ",", true, {"a,b", "c"}},
                    SplitCase{"\"ab\"xc", ",", true, {"ab", "c"}},
                    // A quote that never closes splits as unquoted text.
                    SplitCase{"\"a,b", ",", true, {"\"a", "b"}},
                    // A quote closing at the very end of the text: nothing is
                    // read past it.
                    SplitCase{"x,\"ab\"", ",", true, {"x", "ab"}}, SplitCase{"\"ab\"", ",", true, {"ab"}},
                    // Unquoted mode leaves quotes alone.
                    SplitCase{"\"a,b\",c", ",", false, {"\"a", "b\"", "c"}}));

TEST(ReadFileToStringTest, MissingFileGivesEmptyTextAndNoRows)
{
    const std::string text = ReadFileToString("Config/no_such_table.csv");
    EXPECT_TRUE(text.empty());
    StringTokenizer rows = SplitString(text, "\r\n", false);
    rows.reset(1, static_cast<int>(rows.pieces().size()) - 1);
    std::string row;
    EXPECT_FALSE(rows.next(row));
}

} // namespace
