// Config/var_data.csv: columns read in order while the row has them, scalars
// from the last row, lists from every row.
#include <gtest/gtest.h>

#include "DataTestSupport.h"

namespace {

// Cells are joined without quoting, so a cell holding a comma would turn into two; a list inside
// one cell therefore uses semicolons.
std::string row(std::vector<std::string> cells)
{
    std::string text;
    for (size_t i = 0; i < cells.size(); ++i)
        text += (i ? "," : "") + cells[i];
    return text + "\n";
}

// Cell c holds c + 1, so an expected value points back to its column: magic_fields_cost 11 comes
// from cell 10. The four replaced cells leave that pattern, and cells 9 and 32 hold lists.
std::vector<std::string> fullRow()
{
    std::vector<std::string> cells;
    for (int c = 0; c <= 38; ++c)
        cells.push_back(std::to_string(c + 1));
    cells[9] = "5;6";
    cells[17] = "-";
    cells[31] = "7";
    cells[32] = "8;9";
    return cells;
}

class TuningValuesTest : public testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. store is bound to what scope hands
    // out, so it has to stay below scope.
    datatest::ScratchBundle bundle;
    datatest::StoreScope scope;
    DefinitionsManager& store = scope.store();
};

TEST_F(TuningValuesTest, AShortRowSetsOnlyItsColumns)
{
    std::vector<std::string> cells = fullRow();
    // Twelve cells leave columns 0 to 11, so the value of cell 11 is the last one read and the two
    // currencies checked below stay at their defaults, 2 and -1.
    cells.resize(12);
    bundle.table("var_data.csv", "h\n" + row(cells));
    store.LoadVarData();
    EXPECT_FLOAT_EQ(store.board_tool_price_factor, 1.0f);
    EXPECT_EQ(store.special_building_ids, (std::vector<int>{5, 6}));
    EXPECT_EQ(store.magic_fields_cost, 11);
    EXPECT_EQ(store.farm_more_moves, 12);
    EXPECT_EQ(store.pirate_shot_gold, 0) << "column 12 keeps its default";
    EXPECT_EQ(store.challenge_reroll_currency, 2);
    EXPECT_EQ(store.skip_trade_offer_currency, -1);
}

TEST_F(TuningValuesTest, TwoRowsAndCurrencyRanges)
{
    std::vector<std::string> first = fullRow();
    std::vector<std::string> second = fullRow();
    // 0 counts as a currency and differs from the default 2, so the check shows that the first row
    // was stored and then not replaced by 7.
    first[14] = "0";
    second[14] = "7";  // no currency: the 0 of the first row stays
    second[28] = "3";
    second[34] = "2";
    second[10] = "42";
    bundle.table("var_data.csv", "h\n" + row(first) + row(second));
    store.LoadVarData();
    EXPECT_EQ(store.challenge_reroll_currency, 0);
    EXPECT_EQ(store.skip_trade_offer_currency, 3);
    EXPECT_TRUE(store.winter_holidays_mode);
    EXPECT_EQ(store.GetFarmMoreMovesPrice(), 42);
    EXPECT_EQ(store.special_building_ids, (std::vector<int>{5, 6, 5, 6}));
    EXPECT_EQ(store.changer_piece_ids, (std::vector<int>{8, 9, 8, 9}));
    EXPECT_EQ(store.ad_limit, 39);
    EXPECT_FLOAT_EQ(store.GetGiftWeight(), 22.0f);
}

TEST_F(TuningValuesTest, AStrictCellWithoutANumberKeepsThePreviousValue)
{
    std::vector<std::string> cells = fullRow();
    cells[16] = "soon";
    // The standard library's float parsers accept "nan" as input, so this cell checks that it
    // still counts as no number.
    cells[24] = "nan";
    bundle.table("var_data.csv", "h\n" + row(cells));
    testing::internal::CaptureStdout();
    store.LoadVarData();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(store.GetAmbasadorTimer(), 0);
    EXPECT_FLOAT_EQ(store.GetMineRuneProbability(), 0.0f);
    EXPECT_EQ(store.changer_264_limit, 19) << "the columns after it are read";
    // The log counts data rows from 1, without the header, but cells from 0, as the index in this
    // test does.
    EXPECT_NE(log.find("var_data.csv row 1 cell 16 'soon'"), std::string::npos) << log;
}

TEST_F(TuningValuesTest, AMissingTableLeavesEveryDefault)
{
    store.LoadVarData();
    EXPECT_EQ(store.farm_more_moves, 1);
    EXPECT_TRUE(store.serverFeaturesEnabled);
    EXPECT_EQ(DefinitionsManager::GetRefreshDelay(), 600);
}

} // namespace
