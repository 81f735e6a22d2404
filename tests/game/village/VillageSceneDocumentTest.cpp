// The village scene's document: slot histories and colours round-trip, the
// statuses of a missing and a broken document, the portal of a village left
// behind, and the sound forms of odd documents.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "../save/ProfileTestSupport.h"
#include "Village/VillageLayout.h"
#include "Village/VillageSceneDocument.h"

namespace {

using namespace profiletest;

// Three slots, each with a different spot type. Their order here matters: the saved Slots array is
// checked by index, so Slots[0] is slot 1 and Slots[1] is slot 2.
const char* kLayout = R"({"spots": [
    {"id": 1, "spotType": 2, "removeGroupId": -1},
    {"id": 2, "spotType": 505, "removeGroupId": -1},
    {"id": 3, "spotType": 3, "removeGroupId": -1}]})";

class VillageSceneDocumentTest : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests use GetSlot(1)
        // to GetSlot(3) without null checks.
        ASSERT_TRUE(layout.Parse(kLayout, "three"));
    }
    // Stores raw text under the name that Load(3, ...) reads, going round Save, so a test can
    // supply documents that Save would not write.
    void write(const std::string& text)
    {
        CloudSaveManager::getInstance()->writeSave(VillageSceneDocument::DocumentName(3), text.c_str(),
                                                   static_cast<int64_t>(text.size()));
    }
    VillageLayout layout;
};

TEST_F(VillageSceneDocumentTest, HistoriesAndColoursRoundTrip)
{
    EXPECT_EQ(VillageSceneDocument::DocumentName(3), "VillageScenes/villageSceneSave3.orv");
    // Oldest first: the last id is the entity now on the slot, so 1002 is current and 1001 is what
    // stood there before it.
    layout.GetSlot(1)->entityHistory = {1001, 1002};
    layout.GetSlot(1)->primaryColor = kiln::Color3B(1, 2, 3);
    layout.GetSlot(1)->secondaryColor = kiln::Color3B(250, 251, 252);
    layout.GetSlot(3)->entityHistory = {17};
    VillageSceneDocument::Save(3, layout);

    const std::string text = CloudSaveManager::getInstance()->readSave(VillageSceneDocument::DocumentName(3));
    rapidjson::Document document;
    document.Parse(text.c_str());
    const rapidjson::Value& info = document["VillageInfo"];
    EXPECT_EQ(info["ID"].GetInt(), 3);
    ASSERT_EQ(info["Slots"].Size(), 3u) << "free slots included";
    EXPECT_EQ(info["Slots"][0]["BuildingHistory"].Size(), 2u);
    EXPECT_EQ(info["Slots"][1]["BuildingHistory"].Size(), 0u);
    // One flat list, the primary colour's three values before the secondary's: 1, 2, 3, 250, 251,
    // 252.
    EXPECT_EQ(info["Slots"][0]["Colors"].Size(), 6u);
    // Pins the indented form: compact JSON has no line break before the key, and find would return
    // npos.
    EXPECT_NE(text.find("\n    \"VillageInfo\""), std::string::npos);

    // A freshly parsed layout has no histories, so whatever its slots hold after Load came from
    // the document.
    VillageLayout again;
    ASSERT_TRUE(again.Parse(kLayout, "three"));
    // Read before loading, so the later check holds whatever the default colour is.
    const kiln::Color3B defaults = again.GetSlot(2)->primaryColor;
    EXPECT_EQ(VillageSceneDocument::Load(3, again, true), SaveLoadOperationStatus::Success);
    EXPECT_EQ(again.GetSlot(1)->entityHistory, (std::vector<int>{1001, 1002}));
    EXPECT_EQ(again.GetSlot(1)->GetCurrentEntityId(), 1002);
    EXPECT_EQ(again.GetSlot(1)->primaryColor, kiln::Color3B(1, 2, 3));
    EXPECT_EQ(again.GetSlot(1)->secondaryColor, kiln::Color3B(250, 251, 252));
    EXPECT_TRUE(again.GetSlot(2)->IsFree());
    EXPECT_EQ(again.GetSlot(2)->primaryColor, defaults);
    EXPECT_EQ(again.GetSlot(3)->entityHistory, (std::vector<int>{17}));

    // In a village that is no longer the last one played the portal comes back as 182.
    VillageLayout left;
    ASSERT_TRUE(left.Parse(kLayout, "three"));
    // The same document gave 17 with true as the last argument. The swap therefore happens on
    // loading, and 182 replaces the entry instead of being appended to it.
    EXPECT_EQ(VillageSceneDocument::Load(3, left, false), SaveLoadOperationStatus::Success);
    EXPECT_EQ(left.GetSlot(3)->entityHistory, (std::vector<int>{182}));
}

TEST_F(VillageSceneDocumentTest, MissingEmptyAndBrokenDocuments)
{
    EXPECT_EQ(VillageSceneDocument::Load(3, layout, true), SaveLoadOperationStatus::FileNotFound);
    // A document that exists but has no text counts as missing, not as broken.
    write("");
    EXPECT_EQ(VillageSceneDocument::Load(3, layout, true), SaveLoadOperationStatus::FileNotFound);
    // The text breaks off after slot 1's complete history, with the outer brackets still open.
    // Slot 1 must stay free all the same: a document that does not parse changes no slot, not even
    // those readable before the break.
    write(R"({"VillageInfo": {"ID": 3, "Slots": [{"SlotID": 1, "BuildingHistory": [5])");
    EXPECT_EQ(VillageSceneDocument::Load(3, layout, true), SaveLoadOperationStatus::Failure);
    EXPECT_TRUE(layout.GetSlot(1)->IsFree()) << "nothing rebuilt";
}

TEST_F(VillageSceneDocumentTest, OddDocumentsAreReadSoundly)
{
    const kiln::Color3B primary = layout.GetSlot(3)->primaryColor;
    // Each oddity costs only itself, and the load still succeeds. In slot 1 the "x" is dropped,
    // leaving 5 and 6, and the colour values 300, -4 and 12.7 become 255, 0 and 12. Slot 9 is not
    // in the layout and is passed over.
    write(R"({"VillageInfo": {"ID": 3, "VillageLocked": true, "Slots": [
        {"SlotID": 1, "BuildingHistory": [5, "x", 6], "Colors": [300, -4, 12.7, 0, 0, 0]},
        {"SlotID": 1, "BuildingHistory": [7], "Colors": [1, 1, 1, 1, 1, 1]},
        {"SlotID": 9, "BuildingHistory": [8]},
        {"SlotID": 2, "BuildingHistory": [99999]},
        {"SlotID": 3, "BuildingHistory": [4], "Colors": [10, 20, 30]}]}})");
    EXPECT_EQ(VillageSceneDocument::Load(3, layout, true), SaveLoadOperationStatus::Success);
    EXPECT_EQ(layout.GetSlot(1)->entityHistory, (std::vector<int>{5, 6})) << "a slot given twice keeps its first";
    EXPECT_EQ(layout.GetSlot(1)->primaryColor, kiln::Color3B(255, 0, 12)) << "clamped";
    EXPECT_EQ(layout.GetSlot(2)->entityHistory, (std::vector<int>{99999})) << "an unknown entity keeps its history";
    // Refusing the colours does not refuse the slot: its history is still read.
    EXPECT_EQ(layout.GetSlot(3)->entityHistory, (std::vector<int>{4}));
    EXPECT_EQ(layout.GetSlot(3)->primaryColor, primary) << "three colour values are refused";
}

} // namespace
