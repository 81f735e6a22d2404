// A swap's price against a purse at its edges: one coin short, the second
// tap offers the gold and the swap waits; the last coin in the purse pays
// it, and once the swap is over the village's notices show again. No touch leaves a purse exactly one coin short of a swap, so the
// purse is set here; BuildModesRoadTest takes a swap short and paid on the
// player's road.
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "InAppShop/InAppsPopup.h"
#include "Profile/Profile.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"
#include "VillagePopupFixture.h"

namespace villagepopuptest {
namespace {

constexpr int kGranary = 1001;

class SwapPurseTest : public VillagePopupFixture {
protected:
    // The slot's marker tapped where the player sees it.
    void tapMarker(VillageScene* scene, MapSlotDefinition* slot)
    {
        kiln::Sprite* marker = scene->GetSlotMarker(slot);
        ASSERT_NE(marker, nullptr) << "slot " << slot->id << " is marked";
        scene->ScrollToNode(marker, 0);
        advance(1.0);
        tap(scene->GetMapNode()->convertToWorldSpace(slot->position + kiln::Vec2(0, 30)));
        advance(0.5);
    }
};

TEST_F(SwapPurseTest, OneCoinShortOffersTheGoldAndTheLastCoinPaysTheSwap)
{
    auto* scene = dynamic_cast<VillageScene*>(openVillage());
    ASSERT_NE(scene, nullptr);
    scene->CollectAllBonusDrops(nullptr);
    advance(3.0);
    MapSlotDefinition* source = scene->GetLayout().GetSlot(1);
    MapSlotDefinition* target = scene->GetLayout().GetSlot(2);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    scene->BuildEntity(source, DefinitionsManager::getInstance()->GetEntityDefinition(kGranary), true, false);
    advance(0.5);
    scene->StartSwapMode(source);
    advance(0.5);
    ASSERT_EQ(scene->GetInteractionMode(), VillageScene::kSwapMode);
    const int price = scene->GetSwapPrice(target);
    ASSERT_GT(price, 0);

    Profile* profile = Profile::getInstance();
    profile->SetGold(price - 1);
    tapMarker(scene, target);
    ASSERT_EQ(scene->GetPreviewedSlot(), target);
    tapMarker(scene, target);
    EXPECT_NE(scene->FindPopup(InAppsPopup::kType), nullptr) << "a coin short: the gold offered";
    EXPECT_EQ(scene->GetInteractionMode(), VillageScene::kSwapMode) << "the swap waits";
    EXPECT_EQ(profile->Gold, price - 1) << "nothing paid";
    EXPECT_EQ(source->GetCurrentEntityId(), kGranary);
    EXPECT_TRUE(target->IsFree());
    scene->ClosePopup(InAppsPopup::kType);
    advance(1.0);
    ASSERT_EQ(scene->FindPopup(InAppsPopup::kType), nullptr);

    profile->SetGold(price);
    tapMarker(scene, target);
    EXPECT_EQ(profile->Gold, 0) << "the last coin pays it";
    EXPECT_EQ(target->GetCurrentEntityId(), kGranary);
    EXPECT_TRUE(source->IsFree());
    EXPECT_EQ(scene->FindPopup(InAppsPopup::kType), nullptr);

    // The swap over, the bars come back and with them the village's
    // notices the mode held back.
    EXPECT_FALSE(scene->AreNotificationsEnabled()) << "held while the swap plays";
    advance(3.5);
    ASSERT_EQ(scene->GetInteractionMode(), VillageScene::kNormalMode);
    EXPECT_TRUE(scene->AreNotificationsEnabled()) << "the notices show again";
}

} // namespace
} // namespace villagepopuptest
