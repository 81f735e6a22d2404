// The village's generic challenges page, driven directly on a running
// village: the granary's tier switched on, a challenge's goal met and the
// player's runes and extra slots set by the test. A completed challenge is
// claimed from its row, paid at once with the amounts the row shows, once
// however fast the taps come, saved together with the claim, and still
// claimed after a restart. Below the rows the skip area rerolls them for
// runes, or asks for more. The page as a player reaches it (the granary
// bought and built, a challenge met on the farm) is the challenges page
// road test's.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacTab.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/ChallengeManagerInterface.h"
#include "Challenges/GenericChallengeCell.h"
#include "Challenges/GenericChallengesTab.h"
#include "Challenges/VillageChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventType.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Data/InAppDefinition.h"
#include "Notifications/PNManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "UI/ORVParticle.h"
#include "Village/VillageScene.h"
#include "Events/ORVEventDispatcher.h"
#include "game/support/GameEventLog.h"
#include "game/support/GameRoad.h"
#include "kiln/extensions/TableView.h"

namespace {

class ChallengesPageTest : public gametest::GameRoad {
protected:
    static ChallengeManager* hub() { return ChallengeManager::getInstance(); }

    // The first village with the generic challenges' tier switched on, as
    // the granary's action switches it on once the granary stands.
    VillageScene* reachTheVillageWithItsGranary()
    {
        VillageScene* village = reachTheFirstVillage();
        if (village)
            dispatchEvent(new ORVEvent("ChangeChallengeTier", kORVEventChangeChallangeTier,
                                       new ORVEventData<kiln::Vec2>(kiln::Vec2(4, 1))));
        return village;
    }

    // The player opens the almanac from the bottom bar, on its challenges
    // page (a tab every player's book has from the start).
    GenericChallengesTab* openChallengesPage(VillageScene* village)
    {
        Almanac* book = openTheBook(village, kAlmanacModeChallenges);
        return book ? dynamic_cast<GenericChallengesTab*>(book->GetRightTab()) : nullptr;
    }

    // The row the table shows for a challenge, or null.
    static GenericChallengeCell* rowOf(GenericChallengesTab* tab, const ChallengeDefinition* challenge)
    {
        kiln::extension::TableView* table = tab->GetTableView();
        const auto& rows = tab->GetChallenges();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == challenge)
                if (kiln::extension::TableViewCell* row = table->cellAtIndex(static_cast<ssize_t>(i)))
                    return dynamic_cast<GenericChallengeCell*>(row->getChildByTag(GenericChallengesTab::kCellTag));
        return nullptr;
    }

    // A particle burst on the scene at the point.
    static bool hasBurstAt(VillageScene* village, kiln::Vec2 at)
    {
        for (kiln::Node* child : village->getChildren())
            if (dynamic_cast<ORVParticle*>(child) && child->getPosition().distance(at) < 1.0f)
                return true;
        return false;
    }

    // The profile as written to the save right now.
    static int savedGold()
    {
        rapidjson::Document document;
        const std::string text = CloudSaveManager::getInstance()->readSave(Profile::kDocumentName);
        document.Parse(text.c_str());
        if (document.HasParseError() || !document.IsObject() || !document.HasMember("ProfileInfo"))
            return -1;
        const rapidjson::Value& info = document["ProfileInfo"];
        return info.HasMember("Gold") && info["Gold"].IsInt() ? info["Gold"].GetInt() : -1;
    }
};

TEST_F(ChallengesPageTest, ACompletedChallengeIsClaimedFromItsRowOncePaidAsShownAndStaysClaimed)
{
    VillageScene* village = reachTheVillageWithItsGranary();
    ASSERT_NE(village, nullptr);
    ASSERT_GT(hub()->GetChallengesCount(ChallengeCategoryGeneric, -1), 0) << "the village offers generic challenges";
    // The first of them is met as the game meets it: its goal's last step.
    ChallengeDefinition* challenge = hub()->GetChallengeAt(0, ChallengeCategoryGeneric, -1);
    ASSERT_NE(challenge, nullptr);
    const int id = challenge->id;
    int goldReward = 0;
    for (const auto& [kind, amount] : challenge->rewards)
        if (kind == 1)
            goldReward += amount;
    ASSERT_GT(goldReward, 0) << "a challenge that pays gold";
    // Met while the player reads the challenges page: no notice collects it,
    // the page's row is where it is claimed.
    ASSERT_NE(openChallengesPage(village), nullptr);
    ASSERT_TRUE(hub()->GetVillageManager()->SetChallengeCurrentObjective(challenge->objectiveKind,
                                                                         challenge->targetItem, challenge->targetCount));
    ASSERT_EQ(challenge->State, ChallengeStateCompleted);
    EXPECT_TRUE(PNManager::getInstance()->AreNotificationsFinished()) << "no notice over the page";
    auto* book = dynamic_cast<Almanac*>(village->FindPopup(17));
    ASSERT_NE(book, nullptr);
    tap(book->GetCloseButton());
    runFor(1.0);

    GenericChallengesTab* tab = openChallengesPage(village);
    ASSERT_NE(tab, nullptr) << "the challenges page of an ordinary village lists its generic challenges";
    ASSERT_FALSE(tab->GetChallenges().empty());
    EXPECT_EQ(tab->GetChallenges().front(), challenge) << "a completed challenge comes first";
    EXPECT_STREQ(tab->GetHintKey(), "t_collect_challenges");
    GenericChallengeCell* cell = rowOf(tab, challenge);
    ASSERT_NE(cell, nullptr);
    MWRewardButton* claim = cell->GetClaimButton();
    ASSERT_NE(claim, nullptr) << "a completed challenge is claimed from its row";

    Profile* profile = Profile::getInstance();
    const int gold = profile->Gold;
    gametest::EventLog events({kORVEventVillageChallengeClaimed, kORVEventRefreshGenericChallenges});
    // Where the claim's burst comes out: the button's left edge.
    const kiln::Vec2 burstAt = claim->getParent()->convertToWorldSpace(
        claim->getPosition() - kiln::Vec2(claim->getContentSize().width / 2, 0));
    // Two fast taps on the claim button.
    tap(claim);
    EXPECT_TRUE(hasBurstAt(village, burstAt)) << "the claim bursts out of its button";
    EXPECT_EQ(profile->Gold, gold + goldReward) << "credited at once, as much as the row shows";
    EXPECT_EQ(savedGold(), gold + goldReward) << "and saved with the claim";
    EXPECT_FALSE(claim->isEnabled()) << "the button takes no second press";
    tap(claim);
    runFor(2.0);
    EXPECT_EQ(profile->Gold, gold + goldReward) << "paid once";
    EXPECT_EQ(events.count(kORVEventVillageChallengeClaimed), 1);
    EXPECT_GE(events.count(kORVEventRefreshGenericChallenges), 1) << "the page rebuilds its rows";
    EXPECT_EQ(hub()->GetChallengeDefinition(id)->State, ChallengeStateClaimed);
    for (ChallengeDefinition* row : tab->GetChallenges())
        EXPECT_NE(row, challenge) << "a claimed challenge leaves the page";

    // Started again: the reward stays paid and the challenge claimed.
    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(Profile::getInstance()->Gold, gold + goldReward);
    EXPECT_EQ(hub()->GetChallengeDefinition(id)->State, ChallengeStateClaimed);
    for (int i = 0; i < hub()->GetChallengesCount(ChallengeCategoryGeneric, -1); ++i)
        EXPECT_NE(hub()->GetChallengeAt(i, ChallengeCategoryGeneric, -1)->id, id) << "not offered again";
}

TEST_F(ChallengesPageTest, TheSkipAreaRerollsTheChallengesForRunesOrAsksForMore)
{
    VillageScene* village = reachTheVillageWithItsGranary();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    profile->RunesUnlocked = true;
    ASSERT_GT(hub()->GetGenericPoolCount(), 0) << "challenges wait in the queue";
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    ASSERT_EQ(definitions->challenge_reroll_currency, CurrencyRunes);
    const int price = definitions->challenge_reroll_price;
    ASSERT_GT(price, 0);

    profile->Runes = price - 1;
    GenericChallengesTab* tab = openChallengesPage(village);
    ASSERT_NE(tab, nullptr);
    EXPECT_STREQ(tab->GetHintKey(), "t_skip_challenges");
    ASSERT_NE(tab->GetSkipButton(), nullptr);
    ASSERT_TRUE(tab->GetSkipButton()->isVisible());
    ASSERT_NE(tab->GetBuyMoreButton(), nullptr);
    EXPECT_TRUE(tab->GetBuyMoreButton()->isVisible()) << "no extra challenges bought yet";
    const float shortTable = tab->GetViewSize().height;
    const std::vector<ChallengeDefinition*> before = tab->GetChallenges();

    // Too few runes: the more-currency offer, nothing paid, nothing rerolled.
    gametest::EventLog events({kORVEventRerollAllGenericChallenges, kORVEventRefreshGenericChallenges});
    const int popups = village->GetPopupCount();
    tap(tab->GetSkipButton());
    runFor(0.5);
    EXPECT_EQ(profile->Runes, price - 1);
    EXPECT_EQ(events.count(kORVEventRerollAllGenericChallenges), 0);
    EXPECT_GT(village->GetPopupCount(), popups) << "the offer of more runes";
    EXPECT_TRUE(closeTheTopPopup(village));
    runFor(0.5);

    // Enough runes: paid, rerolled, the page rebuilt.
    profile->Runes = price + 3;
    tap(tab->GetSkipButton());
    runFor(0.5);
    EXPECT_EQ(profile->Runes, 3);
    EXPECT_EQ(events.count(kORVEventRerollAllGenericChallenges), 1);
    EXPECT_GE(events.count(kORVEventRefreshGenericChallenges), 1);
    EXPECT_NE(tab->GetChallenges(), before) << "new challenges on the page";

    // The buy-more button offers the extra challenge for good.
    tap(tab->GetBuyMoreButton());
    runFor(1.0);
    auto* offer = dynamic_cast<SpecialOfferPopup*>(village->FindPopup(SpecialOfferPopup::kType));
    ASSERT_NE(offer, nullptr) << "the buy-more button opens its offer";
    ASSERT_NE(offer->GetOffer(), nullptr);
    EXPECT_EQ(offer->GetOffer()->id, 23);
    EXPECT_TRUE(closeThePopup(village, SpecialOfferPopup::kType));
    runFor(1.0);

    // Extra challenges bought: the buy-more offer goes and the table grows back.
    profile->ExtraChallengeSlots = 1;
    tab->RefreshSkipArea();
    EXPECT_FALSE(tab->GetBuyMoreButton()->isVisible());
    EXPECT_FLOAT_EQ(tab->GetViewSize().height, shortTable + 75);
}

} // namespace
