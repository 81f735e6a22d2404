// What every saving manager of the game hands the save store: its JSON text
// as text, so that the entry ends with the text's zero byte as the format's
// documents do.
#include <gtest/gtest.h>

#include <functional>

#include "Challenges/CaravanChallengeManager.h"
#include "Challenges/EndlessChallengeManager.h"
#include "Challenges/RoyalQuestsManager.h"
#include "Data/VillageDefinition.h"
#include "Gifts/GiftMessengerManager.h"
#include "Profile/BoardSave.h"
#include "ProfileTestSupport.h"
#include "Server/ServerDataManager.h"
#include "Village/VillageLayout.h"
#include "Village/VillageSceneDocument.h"
#include "kiln/base/JsonText.h"

namespace {

using namespace profiletest;

// Runs a table of save writers and checks the bytes each one leaves in the save store. SetUp
// prepares one village, a profile and a parsed layout, which the writers need before they can
// save. The single test then calls each writer, reads its entry back from the save or the cache
// side, and expects a JSON object followed by exactly one zero byte.
class SavedDocumentsTest : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        table("village.csv", "h\n3\n");
        store().LoadVillages();
        createProfile();
        ASSERT_TRUE(layout.Parse(R"({"spots": [{"id": 1, "spotType": 2, "removeGroupId": -1}]})", "one"));
        GiftMessengerManager::create();
    }
    void TearDown() override
    {
        GiftMessengerManager::destroy();
        ServerDataManager::destroy();
        ProfileTest::TearDown();
    }
    VillageLayout layout;
};

TEST_F(SavedDocumentsTest, EveryWriterStoresItsTextWithTheTerminatingZeroByte)
{
    ChallengeManager* challenges = ChallengeManager::getInstance();
    ASSERT_NE(challenges, nullptr);
    const struct {
        const char* name;
        // Picks the side the entry is read back from: true for readCache, false for readSave. A
        // new row must name the side its writer really uses, or the read looks in the wrong place.
        bool cache;
        std::function<void()> write;
    } writers[] = {
        {"achievements.orv", false, [] { AchievementManager::getInstance()->Save(); }},
        {"endlessVillages.orv", false, [&] { challenges->GetEndlessManager()->Save(); }},
        {"CaravanChallenges.orv", false, [&] { challenges->GetCaravanManager()->Save(); }},
        {"VillageScenes/villageSceneSave3.orv", false, [&] { VillageSceneDocument::Save(3, layout); }},
        {"VillageDefs/villageDefSave3.orv", false, [&] { store().GetVillageDefinition(3)->Save(); }},
        {"Board/currBoard.orv", false, [] { BoardSave(false, false).Save(); }},
        {"Board/prevBoard.orv", true, [] { BoardSave(true, true).Save(); }},
        {"royalQuests.orv", true, [&] { challenges->GetRoyalQuestsManager()->Save(); }},
        {"giftManager.orv", true, [] { GiftMessengerManager::getInstance()->Save(); }},
        {"serverDataCache.orv", true, [] { ServerDataManager::getInstance()->saveQueriesCache(); }},
        {"profile.orv", false, [] { Profile::getInstance()->Save(); }},
    };
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->readCache("giftManager.orv");
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        w.write();
        const std::string stored = w.cache ? saves->readCache(w.name) : saves->readSave(w.name);
        // Stops the test here on an empty entry, since back() on an empty string is undefined
        // behaviour.
        ASSERT_GE(stored.size(), 2u);
        EXPECT_EQ(stored.back(), '\0');
        // The first zero byte found must also be the last byte, so a doubled terminator or a zero
        // inside the text fails.
        EXPECT_EQ(stored.find('\0'), stored.size() - 1) << "one zero byte, at the end";
        rapidjson::Document document;
        EXPECT_TRUE(kiln::parseJson(document, stored));
        EXPECT_TRUE(document.IsObject());
    }
}

} // namespace
