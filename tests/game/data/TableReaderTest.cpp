// The common table format: rows, cells, lists and numbers, and the rows that
// must be turned away without reading past what is there.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Data/StringTokenizer.h"
#include "Data/TableReader.h"
#include "Data/TableRow.h"
#include "DataTestSupport.h"

namespace {

using Pieces = std::vector<std::string>;

// Checks the table format from the bottom up: text into rows, rows into cells, cells into numbers,
// and then ForEachTableRow, which runs these steps over files in a scratch bundle. A bad or
// missing cell does not stop the reading; it marks the row invalid, so a loader reads its cells
// first and asks valid() before keeping anything. The count of rejected rows is shared between
// tables and has to be reset before it is compared.
Pieces split(std::string_view text, SplitMode mode)
{
    Pieces out;
    SplitTokens(',', text, out, mode);
    return out;
}

TEST(TableReader, LineEndingsOfEveryKindGiveTheSameRows)
{
    // Blank lines between rows vanish, so they do not shift the row numbers that follow.
    const Pieces expected{"id,name", "1,alder", "2,birch"};
    for (const char* text : {"id,name\n1,alder\n2,birch", "id,name\r\n1,alder\r\n2,birch",
                             "id,name\r1,alder\r2,birch", "id,name\n\n1,alder\r\n\r\n2,birch"})
        EXPECT_EQ(SplitRows(text), expected) << text;
    // A final line break leaves one empty row, which no loader reads.
    EXPECT_EQ(SplitRows("id\n1\n"), (Pieces{"id", "1", ""}));
    // A leading break gives an empty row 0, so the header becomes data.
    EXPECT_EQ(SplitRows("\nid\n1"), (Pieces{"", "id", "1"}));
}

TEST(TableReader, FilesWithEveryLineEndingLoadTheSameRows)
{
    datatest::ScratchBundle bundle;
    std::vector<Pieces> seen;
    for (const char* text : {"id,name\n1,alder\n2,birch\n", "id,name\r\n1,alder\r\n2,birch\r\n",
                             "id,name\r1,alder\r2,birch\r"}) {
        // The same file name is written three times, so each pass must read the file as it now
        // stands and not an earlier copy.
        bundle.table("endings.csv", text);
        Pieces names;
        ForEachTableRow("endings.csv", SplitMode::Compressed, [&](TableRow& row) { names.push_back(row.Text(1)); });
        seen.push_back(names);
    }
    // Each text ends in a line break; if the empty last row reached the callback, there would be a
    // third name.
    for (const Pieces& names : seen)
        EXPECT_EQ(names, (Pieces{"alder", "birch"}));
}

TEST(TableReader, CompressedAndExactSplitting)
{
    struct Case {
        const char* text;
        SplitMode mode;
        Pieces pieces;
    };
    // Compressed merges a run of commas, so "5,,7" has two cells and the 7 moves to column 1. A
    // comma at the start or the end still leaves one empty cell, which is why "7,,," gives "7" and
    // "". Quotes do not protect a comma in either mode's splitting here: "a,b" in quotes becomes
    // two pieces with a quote mark on each.
    const Case cases[] = {
        {"a,b", SplitMode::Exact, {"a", "b"}},
        {"a,,b", SplitMode::Exact, {"a", "", "b"}},
        {"a,b,", SplitMode::Exact, {"a", "b", ""}},
        {"", SplitMode::Exact, {}},
        {"a,,b", SplitMode::Compressed, {"a", "b"}},
        {"5,,7", SplitMode::Compressed, {"5", "7"}},
        {",5", SplitMode::Compressed, {"", "5"}},
        {"5,7,", SplitMode::Compressed, {"5", "7", ""}},
        {"7,", SplitMode::Compressed, {"7", ""}},
        {"7,,,", SplitMode::Compressed, {"7", ""}},
        {"", SplitMode::Compressed, {}},
        {"\"a,b\"", SplitMode::Compressed, {"\"a", "b\""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.text, c.mode), c.pieces) << c.text;
}

TEST(TableReader, SplitAppendsAndCounts)
{
    Pieces out{"kept"};
    // The result counts the pieces added, 3, and not the 4 now in the list.
    EXPECT_EQ(SplitTokens(DelimiterSet(";|"), "a;b|c", out), 3u);
    EXPECT_EQ(out, (Pieces{"kept", "a", "b", "c"}));
}

TEST(TableReader, IntegerListsDropWhatDoesNotParse)
{
    std::vector<int> values;
    // Dropped pieces leave no zero behind, so later numbers move up: -2 is third in the text and
    // second in the list. Code that needs fixed positions must check the count.
    EXPECT_EQ(SplitTokens(';', "1;x;-2;;3", values), 3u);
    EXPECT_EQ(values, (std::vector<int>{1, -2, 3}));
}

TEST(TableReader, ParseInteger)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // The whole text has to be a number, so a blank on either side fails. Leading zeros do not
    // count towards overflow: seventeen characters ending in 12 still give 12.
    const Case cases[] = {
        {"+0042", true, 42},      {"-2147483648", true, INT_MIN}, {"2147483647", true, INT_MAX},
        {"000", true, 0},         {"-0", true, 0},                {"00000000000000012", true, 12},
        {"2147483648", false, 0}, {"-2147483649", false, 0},      {"99999999999", false, 0},
        {"-", false, 0},          {"+", false, 0},                {"", false, 0},
        {"4 ", false, 0},         {" 4", false, 0},               {"1.5", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects -7, so finding it afterwards shows that a failed parse leaves the output
        // untouched.
        int value = -7;
        EXPECT_EQ(ParseInteger(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -7) << c.text;
    }
}

TEST(TableReader, StrictAndLenientNumbers)
{
    int i = 0;
    // Strict still skips leading blanks and ignores what follows the number. It fails only where
    // no number starts the text or the number does not fit, unlike ParseInteger, which refuses "
    // 12abc" altogether.
    EXPECT_TRUE(ParseStrictInt(" 12abc", i));
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(ParseStrictInt("3.7", i));
    EXPECT_EQ(i, 3);
    for (const char* bad : {"", "abc", " ", "99999999999", "-99999999999"})
        EXPECT_FALSE(ParseStrictInt(bad, i)) << bad;

    // The lenient form has no way to report failure: text without a number gives 0 and a number
    // too large is held at INT_MAX.
    EXPECT_EQ(ParseLenientInt("abc"), 0);
    EXPECT_EQ(ParseLenientInt("-5x"), -5);
    EXPECT_EQ(ParseLenientInt("99999999999"), INT_MAX);

    float f = 0;
    EXPECT_TRUE(ParseStrictFloat("0.25kg", f));
    EXPECT_FLOAT_EQ(f, 0.25f);
    // NaN and infinity are refused even though they parse as floats, and 1e99 is beyond a float's
    // range.
    for (const char* bad : {"", "x", "nan", "NAN", "inf", "-infinity", "1e99"})
        EXPECT_FALSE(ParseStrictFloat(bad, f)) << bad;
    // Text without a number succeeds and writes 0 over the 0.25 from before, but NaN is refused
    // here too.
    EXPECT_TRUE(ParseLenientFloat("abc", f));
    EXPECT_EQ(f, 0.0f);
    EXPECT_FALSE(ParseLenientFloat("nan", f));
}

TEST(TableReader, Tokenizer)
{
    StringTokenizer t = SplitString("a;;b;", ";", false);
    EXPECT_EQ(t.pieces(), (Pieces{"a", "", "b", ""}));
    std::string piece;
    EXPECT_FALSE(t.next(piece)) << "limit is 0 until reset";
    // Cursor 1 and limit 2 allow exactly one piece, the empty one between the semicolons. Only the
    // return value tells an empty piece from the end.
    t.reset(1, 2);
    ASSERT_TRUE(t.next(piece));
    EXPECT_EQ(piece, "");
    EXPECT_FALSE(t.next(piece));
    // A limit past the end is cut to the number of pieces, 4.
    t.reset(0, 100);
    EXPECT_EQ(t.limit(), 4);
    t.reset(-3, 2);
    EXPECT_FALSE(t.next(piece)) << "a cursor before the pieces reads nothing";

    // Empty text gives one empty piece here, where SplitTokens gives none.
    EXPECT_EQ(SplitString("", ";", false).pieces(), (Pieces{""}));
    // With the last argument true, quotes protect the delimiter and are removed from the piece.
    EXPECT_EQ(SplitString("\"x;y\";z", ";", true).pieces(), (Pieces{"x;y", "z"}));
    // Splitting on line breaks leaves out a line that starts with a comma, so ",b" is gone.
    EXPECT_EQ(SplitString("1,a\r\n,b\r\n2,c", "\r\n", false).pieces(), (Pieces{"1,a", "2,c"}));
}

TEST(TableReader, TextHelpers)
{
    std::string s = " \t name \r";
    EXPECT_EQ(Trim(s), "name");
    std::string spaces = "    ";
    EXPECT_EQ(TrimLeft(spaces), "");
    std::string high = "\xC2\xA0x\xC2\xA0";
    EXPECT_EQ(Trim(high), high) << "bytes above 127 are never white space";
    EXPECT_EQ(RemoveCharacter("\"a\"b\"", '"'), "ab");

    struct Case {
        std::string text;
        size_t from;
        size_t length;
        size_t to;
    };
    // The length, not the size of the text, sets the limit: the three-byte character moves the
    // index to 3 when 4 bytes are allowed, but to 2 when only 2 are. An index already past the end
    // still moves by one, from 5 to 6, so a loop over characters cannot stall.
    const Case cases[] = {
        {"\xE2\x82\xAC!", 0, 4, 3},  // three-byte character
        {"ab", 0, 2, 1},             // ASCII
        {"\xF0\x9F\x8C\xB2", 0, 4, 4},
        // Continuation bytes beyond the length are never read.
        {"\xE2\x82\xAC", 0, 2, 2},
        {"\xE2\x82\xAC", 0, 1, 1},
        {"x", 5, 1, 6},
    };
    for (const Case& c : cases) {
        size_t index = c.from;
        Utf8NextCharacter(c.text.data(), index, c.length);
        EXPECT_EQ(index, c.to) << c.text;
    }
}

TEST(TableReader, IdTexts)
{
    // Three digits is a minimum width, and remote keys such as "puzzle-004-unlock_value" use ids
    // in this form.
    EXPECT_EQ(IdText(7), "007");
    EXPECT_EQ(IdText(42), "042");
    EXPECT_EQ(IdText(123), "123");
}

TEST(TableReader, MalformedRowsAreRejectedWithALogLine)
{
    datatest::ScratchBundle bundle;
    bundle.table("trees.csv", "id,name,height,weight\n"
                              "1,alder,12,0.5\n"
                              "2,birch\n"                  // too few cells
                              "3,cedar,tall,0.5\n"         // height not a number
                              "4,\xC3\x28,3,0.5\n"         // bad UTF-8
                              "5,elm,3,nan\n"              // weight NaN
                              "6,fir,30,1.5\n");
    // The count is static, so rows rejected by earlier tests would otherwise be added to the 4
    // expected below.
    TableRow::ResetRejectedRows();
    std::vector<int> kept;
    testing::internal::CaptureStdout();
    ForEachTableRow("trees.csv", SplitMode::Compressed, [&](TableRow& row) {
        // Require rejects a short row itself, so returning early still counts "2,birch" and logs
        // it.
        if (!row.Require(4))
            return;
        const int id = row.Int(0);
        row.Text(1);
        row.Int(2);
        row.Float(3);
        // Asked only after all four cells are read: cedar's id reads well, and its height fails
        // later.
        if (row.valid())
            kept.push_back(id);
    });
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(kept, (std::vector<int>{1, 6}));
    // Rows are numbered with the header as 0, so rows 2 to 5 are birch to elm.
    EXPECT_EQ(TableRow::RejectedRows(), 4);
    for (const char* line : {"Config/trees.csv row 2 rejected", "Config/trees.csv row 3 rejected",
                             "Config/trees.csv row 4 rejected", "Config/trees.csv row 5 rejected"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST(TableReader, ReadingAMissingCellRejectsInsteadOfReadingPastTheRow)
{
    TableRow row("t.csv", 1, "1,2");
    EXPECT_EQ(row.Text(5), "");
    EXPECT_FALSE(row.valid());
    // A fresh row is needed, because the failed read has left the first one invalid.
    TableRow other("t.csv", 1, "1,2");
    EXPECT_EQ(other.IntOr(4, -1), -1) << "optional trailing cells fall back";
    EXPECT_TRUE(other.valid());
}

TEST(TableReader, MissingOrHeaderOnlyTablesGiveNoRows)
{
    datatest::ScratchBundle bundle;
    int calls = 0;
    // A missing file behaves like an empty table, so a caller cannot tell the two apart from the
    // result 0.
    EXPECT_EQ(ForEachTableRow("absent.csv", SplitMode::Compressed, [&](TableRow&) { ++calls; }), 0);
    bundle.table("header.csv", "id,name\n");
    EXPECT_EQ(ForEachTableRow("header.csv", SplitMode::Compressed, [&](TableRow&) { ++calls; }), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ReadFileToString("Config/absent.csv"), "");
}

} // namespace
