// Village taxes on the kingdom map: their timer tags, the exclamation when
// one falls due, collecting it as a bonus drop, and the timers restarting.
#include "KingdomFixture.h"

#include "Board/BonusDrop.h"
#include "Data/VillageDefinition.h"
#include "Kingdom/LandVillage.h"
#include "Village/EntityBubble.h"

using kingdomtest::KingdomFixture;

namespace {

class KingdomTaxTest : public KingdomFixture {
protected:
    uint64_t taxTag(int spot) const { return LandLayer::VillageTaxTag(1, spot, LandLayer::kVillageTaxKind); }
    VillageDefinition* village(int id) const { return DefinitionsManager::getInstance()->GetVillageDefinition(id); }
};

} // namespace

TEST(KingdomTaxTagTest, TagsPackLandSpotAndKindIn64Bits)
{
    struct Case {
        int land, spot;
        uint32_t kind;
        uint64_t tag;
    };
    const Case cases[] = {
        {1, 1, 4, 0x0001000100000004ull},
        {1, 2, 7, 0x0001000200000007ull},
        {2, 0xFFFF, 4, 0x0002FFFF00000004ull},
        // Ids keep their low 16 bits and never spill into the kind.
        {0x10001, 0x10002, 4, 0x0001000200000004ull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LandLayer::VillageTaxTag(c.land, c.spot, c.kind), c.tag) << c.land << " " << c.spot;
    EXPECT_EQ(LandLayer::CastleTaxTag(1, 9), 0x0000000100000009ull);
}

TEST_F(KingdomTaxTest, AFinishedVillagesTaxFallsDueShowsTheExclamationAndATapCollectsIt)
{
    ASSERT_NE(enterKingdom(), nullptr);
    VillageDefinition* first = village(1);
    ASSERT_GT(first->rewardInterval, 0);
    finishFirstVillage();
    TimeManager* time = TimeManager::getInstance();
    ASSERT_TRUE(time->IsEventRunning(taxTag(1)));
    EXPECT_TRUE(time->IsEventRunning(LandLayer::VillageTaxTag(1, 1, LandLayer::kVillageTaxSecondKind)));
    EXPECT_NEAR(time->GetRemainingTime(taxTag(1)), first->rewardInterval, 2);
    LandVillage* node = map()->mmVillages.at(1);
    EXPECT_FALSE(node->hasExclamation());
    // The timer falls due: the exclamation shows.
    time->FinishEventNow(taxTag(1));
    advance(0.2);
    ASSERT_TRUE(node->hasExclamation());
    // A tap collects: a drop of the village's gold, the timers again, the
    // exclamation gone, and the village is not entered.
    const int gold = Profile::getInstance()->GetCurrencyAmount(1);
    tapMap(node->getPosition());
    EXPECT_FALSE(node->hasExclamation());
    EXPECT_EQ(map()->mpBonusDropLayer->getChildrenCount(), 1u);
    auto* drop = dynamic_cast<BonusDrop*>(map()->mpBonusDropLayer->getChildren().at(0));
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->GetData()->type, kBonusDropGold);
    EXPECT_EQ(drop->GetData()->count, first->rewardAmount);
    EXPECT_EQ(landSave()->BonusDrops.size(), 1u);
    EXPECT_TRUE(time->IsEventRunning(taxTag(1)));
    EXPECT_NEAR(time->GetRemainingTime(taxTag(1)), first->rewardInterval, 2);
    EXPECT_EQ(mScene, kiln::Director::getInstance()->getRunningScene());
    // The drop is picked up: the gold arrives and the saved list empties.
    drop->ChangeState(kBonusDropCollect);
    advance(3.0);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(1), gold + first->rewardAmount);
    EXPECT_TRUE(landSave()->BonusDrops.empty());
}

// A village held still shows what its tax pays and when; the bubble lasts
// only while the finger is down, and lifting it enters nothing.
TEST_F(KingdomTaxTest, AHeldVillagesTaxBubbleGoesWhenTheFingerLifts)
{
    ASSERT_NE(enterKingdom(), nullptr);
    finishFirstVillage();
    ASSERT_TRUE(TimeManager::getInstance()->IsEventRunning(taxTag(1)));
    auto bubblesOnTheMap = [this] {
        int count = 0;
        for (kiln::Node* child : map()->getMapNode()->getChildren())
            count += dynamic_cast<EntityBubble*>(child) != nullptr;
        return count;
    };
    const kiln::Vec2 at = onScreen(map()->mmVillages.at(1)->getPosition());
    press(at);
    frame();
    advance(0.6);
    ASSERT_NE(map()->mpInfoBubble, nullptr) << "the hold shows the tax bubble";
    EXPECT_EQ(bubblesOnTheMap(), 1);
    lift(at);
    frame();
    EXPECT_EQ(map()->mpInfoBubble, nullptr) << "lifting the finger takes it away";
    advance(1.0);
    EXPECT_EQ(bubblesOnTheMap(), 0) << "and it has gone from the map";
    EXPECT_EQ(mScene, kiln::Director::getInstance()->getRunningScene()) << "the village is not entered";
    EXPECT_FALSE(map()->mbIgnoreCaravanArrival) << "the map is not being left";
}

TEST_F(KingdomTaxTest, ADueTaxIsHeardAtEntryAndAVillageWithoutTaxesStartsNoTimer)
{
    ASSERT_NE(enterKingdom(), nullptr);
    finishFirstVillage();
    TimeManager::getInstance()->FinishEventNow(taxTag(1));
    TimeManager::getInstance()->Save(false);
    Profile::getInstance()->SaveWithAchievements();
    restart();
    ASSERT_NE(enterKingdom(), nullptr);
    EXPECT_TRUE(map()->mmVillages.at(1)->hasExclamation());
    // A period of 0: entering starts no timer for it.
    village(1)->rewardInterval = 0;
    TimeManager* time = TimeManager::getInstance();
    time->RemoveEvent(taxTag(1));
    time->RemoveEvent(LandLayer::VillageTaxTag(1, 1, LandLayer::kVillageTaxSecondKind));
    map()->initVillageTimers();
    EXPECT_FALSE(time->HasEvent(taxTag(1)));
}

TEST_F(KingdomTaxTest, TheNotificationWaitsForTheNearestRunningTimerOnly)
{
    ASSERT_NE(enterKingdom(), nullptr);
    TimeManager* time = TimeManager::getInstance();
    // No timer runs: the period itself.
    EXPECT_EQ(map()->scheduleBonusDropNotification(3600), 3600);
    time->StartEvent(600, taxTag(2), false);
    landSave()->SpotsStates[2] = LandLayer::kSpotFinished;
    EXPECT_NEAR(map()->scheduleBonusDropNotification(3600), 600, 1);
    // A timer of another spot that is not running does not make it due now.
    landSave()->SpotsStates[4] = LandLayer::kSpotFinished;
    EXPECT_NEAR(map()->scheduleBonusDropNotification(3600), 600, 1);
}
