// The land document "Land/<name>.orv" and the land's state.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include <rapidjson/document.h>

#include "Data/CastleEntityDefinition.h"
#include "Data/LandDefinition.h"
#include "Data/VillageDefinition.h"
#include "Profile/LandSave.h"
#include "ProfileTestSupport.h"

namespace {

using namespace profiletest;

using LandSaves = ProfileTest;

// A land's bonus drops as (type, count, x, y, additional parameter).
using DropRow = std::tuple<int, int, float, float, int>;
// BonusDrops holds its drops through owning pointers, so comparing two lists directly would
// compare addresses. Copying the saved fields into tuples lets a test compare drops by value and
// in list order.
std::vector<DropRow> dropRows(const LandSave& save)
{
    std::vector<DropRow> rows;
    for (const auto& drop : save.BonusDrops)
        rows.emplace_back(drop->type, drop->count, drop->position.x, drop->position.y, drop->additionalParameter);
    return rows;
}
void addDrop(LandSave& save, const DropRow& row)
{
    const auto& [type, count, x, y, extra] = row;
    // The save owns the new drop. The text argument and the last 0 are not part of a DropRow, so
    // comparing rows says nothing about them.
    save.BonusDrops.push_back(std::make_unique<BonusDropData>(type, count, kiln::Vec2(x, y), "", extra, 0));
}

// Fills a land, saves it, restarts the store and loads a second definition of the same name.
// Comparing the two JSON texts covers whatever the writer puts out; the checks after that pin
// derived values and the exact stored form.
TEST_F(LandSaves, TheDocumentRoundTripsUnderTheLandsName)
{
    CloudSaveManager::getInstance()->readSave("profile.orv");
    LandDefinition land(1, "Meadowlands", {}, {});
    LandSave& save = *land.Save;
    EXPECT_EQ(save.CastleRoofColor, kiln::Color3B(169, 40, 8)) << "no colour table: the built-in defaults";
    save.DecorsCounts = {{3, 2}, {1, 1}};
    save.SpotsStates = {{10, 2}, {4, 0}};
    save.CurrentObstacleIndex = 3;
    save.TravellingToSpot = 12;
    // The fractions 10.5 and -3.25 are exact in binary, so they can be compared for equality after
    // the trip through text.
    const std::vector<DropRow> drops = {{1, 5, 10.5f, -3.25f, 7}, {2, 1, 0.f, 0.f, 0}};
    for (const DropRow& drop : drops)
        addDrop(save, drop);
    // Entered with spot 2 first on purpose. Read by ascending spot id, spot 1 gives 3 and spot 2
    // gives 1 and 3, which is the 3, 1, 3 expected below.
    save.SpotsDecorsHistory = {{2, {1, 3}}, {1, {3}}};
    save.CastleRoofColor = kiln::Color3B(10, 20, 30);
    save.CastleWallsColor = kiln::Color3B(0, 255, 1);
    save.SpotsUnlockedByRunes = {5, 2};
    save.ShownContentGating = {{8, true}, {3, false}};
    EXPECT_EQ(save.GetDocumentName(), "Land/Meadowlands.orv");
    EXPECT_EQ(save.Save(), SaveLoadOperationStatus::Success);
    // Taken before the restart, so the reloaded land is measured against the state that was saved.
    const std::string written = save.ToJsonText();

    restartStore();
    ASSERT_TRUE(CloudSaveManager::getInstance()->existsInSave("Land/Meadowlands.orv"));
    // A second object with the same name finds the same document but shares no memory with the
    // first, so its values can only come from loading.
    LandDefinition again(1, "Meadowlands", {}, {});
    ASSERT_EQ(again.Save->Load(), SaveLoadOperationStatus::Success);
    EXPECT_TRUE(again.Save->IsLoaded());
    EXPECT_EQ(again.Save->ToJsonText(), written);
    EXPECT_EQ(dropRows(*again.Save), drops);
    EXPECT_EQ(again.Save->GetAllSpotDecors(), (std::vector<int>{3, 1, 3})) << "ascending spot id";
    const std::string text = readSave("Land/Meadowlands.orv");
    // The colour is one text of three decimal numbers. Both searches include the space after the
    // colon, so they also depend on the writer's spacing.
    EXPECT_NE(text.find("\"CastleRoofColor\": \"10,20,30\""), std::string::npos);
    EXPECT_NE(text.find("\"SpotId\": 4"), std::string::npos);
    // The drops' saved form: five members in this order, the position as numbers.
    rapidjson::Document document;
    document.Parse(text.c_str());
    // This has to stop the test on failure, because rapidjson does not allow looking up a member
    // that is absent or indexing a value that is not an array.
    ASSERT_TRUE(document.IsObject() && document.HasMember("BonusDrops") && document["BonusDrops"].IsArray());
    const rapidjson::Value& first = document["BonusDrops"][0];
    std::vector<std::string> names;
    // rapidjson walks members in document order, so the list of names checks the order as well as
    // the set.
    for (auto it = first.MemberBegin(); it != first.MemberEnd(); ++it)
        names.push_back(it->name.GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"DropType", "Count", "PosX", "PosY", "AdditionalParameter"}));
    EXPECT_TRUE(first["DropType"].IsInt() && first["Count"].IsInt() && first["AdditionalParameter"].IsInt());
    EXPECT_DOUBLE_EQ(first["PosY"].GetDouble(), -3.25);
}

// An absent document and one that does not parse give different statuses, but both leave the land
// marked as not loaded.
TEST_F(LandSaves, MissingAndDamagedDocuments)
{
    CloudSaveManager::getInstance()->readSave("profile.orv");
    LandDefinition land(2, "Highmoor", {}, {});
    EXPECT_EQ(land.Save->Load(), SaveLoadOperationStatus::FileNotFound);
    EXPECT_FALSE(land.Save->IsLoaded());
    // This state exists in memory only. It is the marker that shows whether the failed load below
    // clears or overwrites anything.
    land.Save->SetSpotState(4, 1);
    const std::string damaged = "{\"SpotsStates\": [";
    CloudSaveManager::getInstance()->writeSave("Land/Highmoor.orv", damaged.c_str(), -1);
    EXPECT_EQ(land.Save->Load(), SaveLoadOperationStatus::Failure);
    EXPECT_EQ(land.Save->GetSpotState(4), 1) << "nothing changed";
    EXPECT_FALSE(land.Save->IsLoaded());
}

// Reads the text directly, without a document in the store. The call succeeds although the lists
// contain bad elements, because a bad element costs only itself and not its list.
TEST_F(LandSaves, MalformedMembersAreSkippedOneByOne)
{
    LandDefinition land(1, "Meadowlands", {}, {});
    ASSERT_TRUE(land.Save->FromJsonText(R"({
        "DecorsCounts": [[1, 2], [1, 9], [3], "x"],
        "SpotsStates": [{"SpotId": 4, "State": 1}, {"SpotId": 4, "State": 2}, {"SpotId": "5", "State": 1}],
        "BonusDrops": [{"DropType": 1, "Count": 2, "PosX": 1, "PosY": 2.5, "AdditionalParameter": 0},
                       {"DropType": 1, "Count": "2", "PosX": 1, "PosY": 2, "AdditionalParameter": 0},
                       {"DropType": 0, "Count": 3.0, "PosX": -4, "PosY": 0, "AdditionalParameter": 7},
                       {"DropType": 1, "Count": 2, "PosX": "1", "PosY": 2, "AdditionalParameter": 0},
                       {"DropType": 1, "Count": 2, "PosX": 1, "PosY": 2}, 5],
        "SpotsDecorsHistory": [{"DecorSpotID": 7, "History": [1, "2", 3]}, {"DecorSpotID": 7, "History": [9]}],
        "CastleRoofColor": "",
        "HasShownContentGating": [[1, true], [2, 1]]
    })"));
    const LandSave& s = *land.Save;
    // For a repeated decor the first count stays, so 2 wins over 9, the opposite of the rule for
    // spot states. The one-element list and the text add nothing.
    EXPECT_EQ(s.DecorsCounts, (std::map<int, int>{{1, 2}}));
    EXPECT_EQ(s.GetSpotState(4), 2) << "a repeated spot takes the later state";
    // The id was written as the text "5", which is not converted, so spot 5 stays unknown and
    // answers -1.
    EXPECT_EQ(s.GetSpotState(5), -1);
    // Of six elements the first and third survive. A count written as 3.0 is taken as 3, and a
    // whole number such as 1 is accepted for a position.
    EXPECT_EQ(dropRows(s), (std::vector<DropRow>{{1, 2, 1.f, 2.5f, 0}, {0, 3, -4.f, 0.f, 7}}))
        << "any number is read; a text, a missing member or a non-object skips the element";
    // Bad entries are also skipped inside a history: the text "2" drops out and leaves 1 and 3.
    // The second record for spot 7 does not replace the first.
    EXPECT_EQ(*s.GetSpotDecorHistory(7), (std::vector<int>{1, 3}));
    EXPECT_EQ(s.CastleRoofColor, kiln::Color3B(169, 40, 8)) << "an empty colour keeps the current one";
    EXPECT_TRUE(s.HasShownContentGating(1));
    // The number 1 does not pass for JSON true, so 2 still counts as not shown.
    EXPECT_FALSE(s.HasShownContentGating(2));
}

TEST_F(LandSaves, SpotsDecorsAndVillageActions)
{
    LandDefinition land(1, "Meadowlands", {}, {});
    LandSave& s = *land.Save;
    s.SetSpotState(4, 2);
    // Setting -1 erases the entry, and -1 is also the answer for an unknown spot. The getter alone
    // could not tell an erased entry from a stored -1, hence the separate count.
    s.SetSpotState(4, -1);
    EXPECT_EQ(s.GetSpotState(4), -1);
    EXPECT_EQ(s.SpotsStates.count(4), 0u) << "-1 removes the entry";

    // The spot has an entry with an empty history. It must be treated like a spot without a decor,
    // as there is no last element to read.
    s.SpotsDecorsHistory[9] = {};
    EXPECT_EQ(s.GetSpotCurrentDecor(9), -1);
    EXPECT_FALSE(s.HasSpotDecor(9));
    CastleEntityDefinition plain, upgrade;
    plain.id = 20;
    upgrade.id = 21;
    // The variant list names decor 20 as what this one builds on, so it fits only where 20 already
    // stands.
    upgrade.slotVariants = {20};
    EXPECT_TRUE(s.CanPlaceDecorOnSpot(&plain, 9));
    EXPECT_FALSE(s.CanPlaceDecorOnSpot(&upgrade, 9)) << "an upgrade needs its predecessor";
    // A single placement reverses both answers: the plain decor is now refused and its upgrade
    // allowed. The placed check and the count follow from the same call.
    s.PlaceDecor(9, 20);
    EXPECT_FALSE(s.CanPlaceDecorOnSpot(&plain, 9)) << "the spot is taken";
    EXPECT_TRUE(s.CanPlaceDecorOnSpot(&upgrade, 9));
    EXPECT_TRUE(s.IsDecorPlaced(20));
    EXPECT_EQ(s.GetDecorCount(20), 1);

    VillageDefinition village(3, 1, "", "", 0, 0, 0, 0, {}, {}, 0, {ActionData(68, 20.f, 0.f), ActionData(67, 1.f, 0.f)},
                              {}, {}, 1);
    s.ApplyVillageStartActions(&village);
    // Emptying the list makes a second run visible: if the actions ran again, the list would fill
    // up again. CastleAvailable is not reset, so it still shows the first run.
    s.UnlockedDecors.clear();
    s.ApplyVillageStartActions(&village);
    EXPECT_TRUE(s.UnlockedDecors.empty()) << "applied once per village";
    EXPECT_TRUE(s.CastleAvailable);
    // A null village must be tolerated. There is nothing to compare afterwards; the call only has
    // to return.
    s.ApplyVillageStartActions(nullptr);
}

} // namespace
