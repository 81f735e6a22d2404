// The products tied to a village, as a player meets them on entering that
// village for the first time: they are offered in the same run (not only
// after the next launch rebuilt the list), the products of the villages
// already reached stay offered and those of villages still ahead are not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Profile/Profile.h"
#include "Village/VillageScene.h"
#include "game/support/SecondVillageRoad.h"

namespace {

class VillageOffersRoadTest : public gametest::SecondVillageRoad {
protected:
    static bool offered(int product)
    {
        const std::vector<InAppDefinition*> list = Profile::getInstance()->GetOfferedInApps();
        return std::any_of(list.begin(), list.end(), [product](const InAppDefinition* d) { return d->id == product; });
    }
};

TEST_F(VillageOffersRoadTest, TheProductsOfAVillageEnteredForTheFirstTimeAreOfferedInTheSameRun)
{
    // Products by the villages they belong to (the shipped table): the
    // second village's tool bundle; the first village's bundle; one of the
    // third village.
    struct Case {
        int product;
        int village;
        bool offeredInTheSecondVillage;
    };
    const Case cases[] = {{10, 2, true}, {4, 1, true}, {12, 3, false}};
    // The first village done and left by its caravan after a restart; at
    // the mill's site, the new village not yet named: this launch's list of
    // products was built without it.
    ASSERT_TRUE(toTheMillsSite(backInTheFinishedFirstVillage()));
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    for (const Case& c : cases) {
        const InAppDefinition* product = definitions->GetInAppDefinition(c.product);
        ASSERT_NE(product, nullptr) << c.product;
        ASSERT_NE(std::find(product->unlocked_in_village.begin(), product->unlocked_in_village.end(), c.village),
                  product->unlocked_in_village.end())
            << c.product << " belongs to village " << c.village;
    }
    EXPECT_EQ(definitions->GetActiveInAppDefinition(10), nullptr) << "not offered before the village is entered";
    // Named and entered, as reachTheSecondVillage enters it.
    constexpr int kMillsSite = 2;
    VillageScene* village = settleInto(nameAndEnter(kMillsSite));
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(village->GetVillageDefinition()->GetId(), kSecondVillage);
    for (const Case& c : cases) {
        SCOPED_TRACE("product " + std::to_string(c.product));
        EXPECT_EQ(definitions->GetActiveInAppDefinition(c.product) != nullptr, c.offeredInTheSecondVillage);
        EXPECT_EQ(offered(c.product), c.offeredInTheSecondVillage);
    }

    // Asked for, the product's offer opens. No screen of ours asks for a
    // village's bundle by itself (the in-app shop's tabs do not list them;
    // the tool room's button asks for its own offer): the event a screen's
    // buy-more posts is posted here with the bundle's id.
    dispatchEvent(new ORVEventBuyMoreButtonPressed(new ActionIntStringData(10, "tool shop")));
    runFor(0.6);
    auto* popup = dynamic_cast<SpecialOfferPopup*>(village->FindPopup(SpecialOfferPopup::kType));
    ASSERT_NE(popup, nullptr) << "the second village's product is offered at once";
    EXPECT_TRUE(closeThePopup(village, SpecialOfferPopup::kType));
    runFor(0.6);

    // Entered again after a restart, the list is the same: nothing twice.
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    definitions = DefinitionsManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE("after a restart, product " + std::to_string(c.product));
        EXPECT_EQ(definitions->GetActiveInAppDefinition(c.product) != nullptr, c.offeredInTheSecondVillage);
    }
    const std::vector<InAppDefinition*> list = Profile::getInstance()->GetOfferedInApps();
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const InAppDefinition* d) { return d->id == 10; }), 1);
}

} // namespace
