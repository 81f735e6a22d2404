// A child's purchase, on the road a child takes: the first launch's age gate
// answered by an eight-year-old puts the game in child-safe mode; in the
// second village the runes "+" first asks whether a grown-up is there, then opens
// the shop, and the rune pack bought there is credited. The trackers (the
// attribution and analytics SDKs, which record every call) hear the launch
// and nothing else: no advertising identifier, no log-in, no purchase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/TrackingServices.h"
#include "RunesShopRoad.h"
#include "Settings/Settings.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "game/support/ForgetTheStore.h"
#include "game/support/TermsGateAnswer.h"

namespace {

constexpr int kUnderAgeQuestionPopup = 20;
constexpr int kPurchaseAnswerPopup = 21;

class ChildSafeShopRoadTest : public gametest::RunesShopRoad {
protected:
    void SetUp() override
    {
        gametest::RunesShopRoad::SetUp();
        // A first launch: the gate asks, and the child answers.
        gametest::forgetTheStoredTermsAnswer();
        host::TrackingServices::instance().reset();
    }

    void TearDown() override
    {
        gametest::RunesShopRoad::TearDown();
        // The next test's player is not this child.
        gametest::forgetTheStoredTermsAnswer();
        host::TrackingServices::instance().reset();
    }

    // Over the base's grown-up answer.
    gametest::TermsGateAnswer child_{8};
};

TEST_F(ChildSafeShopRoadTest, AChildsRunePackIsCreditedWhileTheTrackersHearNoPurchaseNoIdentifierNoLogin)
{
    VillageScene* village = reachTheSecondVillageWithRunes();
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(Settings::getInstance()->meCoppaMode, 2) << "the child's answer puts the game in child-safe mode";

    kiln::MenuItemSprite* plus = runesPlus(village);
    ASSERT_NE(plus, nullptr);
    tap(plus);
    runFor(1.0);
    auto* question = dynamic_cast<ConfirmationPopup*>(village->FindPopup(kUnderAgeQuestionPopup));
    ASSERT_NE(question, nullptr) << "a child is asked before the shop opens";
    EXPECT_EQ(inAppShop(village), nullptr);
    tap(question->GetConfirmButton());
    runFor(1.0);
    InAppsPopup* shop = inAppShop(village);
    ASSERT_NE(shop, nullptr) << "the grown-up's yes opens the shop";
    EXPECT_EQ(shop->GetTab(), kRunesTab);
    InAppTableCell* pack = runePackCell(shop);
    ASSERT_NE(pack, nullptr);

    Profile* profile = Profile::getInstance();
    const int runes = profile->Runes;
    tap(pack->GetPriceButton());
    runFor(1.0);
    auto* answer = dynamic_cast<ConfirmationPopup*>(village->FindPopup(kPurchaseAnswerPopup));
    ASSERT_NE(answer, nullptr) << "the player is told the pack is bought";
    tap(answer->GetConfirmButton());
    runFor(1.0);
    EXPECT_EQ(profile->Runes, runes + runesInThePack()) << "credited once";

    const host::TrackingServices& trackers = host::TrackingServices::instance();
    // Each launch of the road (the first one's gate, then Continue's) gave
    // the attribution no identifier.
    const std::vector<std::string> identifiers = trackers.lines("Attribution identifier");
    EXPECT_EQ(identifiers.size(), 2u) << "both launches were heard";
    for (const std::string& line : identifiers)
        EXPECT_EQ(line, "Attribution identifier none tracking=0");
    // The launch's calls only (and the crash reporter's lines); nothing
    // names the product or the advertising identifier.
    const std::vector<std::string> launch = {"Attribution start ", "Attribution identifier none ",
                                             "Attribution session", "Launch attribution finished launching",
                                             "Analytics session ", "Crash log "};
    for (const std::string& line : trackers.calls()) {
        bool known = false;
        for (const std::string& prefix : launch)
            known = known || line.rfind(prefix, 0) == 0;
        EXPECT_TRUE(known) << "the trackers hear only the launch: " << line;
        EXPECT_EQ(line.find(runePack()->productIdentifier), std::string::npos) << line;
        EXPECT_EQ(line.find(trackers.advertisingIdentifier), std::string::npos) << line;
    }
}

// A grown-up on the same road after the child, in the same process: the
// road's end the child's run kept (its save, its stored answer) is not the
// grown-up's start. Their own answer leaves the game out of child-safe
// mode, and the runes "+" opens the shop without asking for a grown-up.
class GrownUpAfterAChildShopRoadTest : public gametest::RunesShopRoad {
protected:
    void SetUp() override
    {
        gametest::RunesShopRoad::SetUp();
        gametest::forgetTheStoredTermsAnswer();
    }
};

TEST_F(GrownUpAfterAChildShopRoadTest, TheRoadKeptFromAChildsRunIsNotAGrownUpsStart)
{
    VillageScene* village = reachTheSecondVillageWithRunes();
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(Settings::getInstance()->meCoppaMode, 1) << "the grown-up's answer, not the child's";
    kiln::MenuItemSprite* plus = runesPlus(village);
    ASSERT_NE(plus, nullptr);
    tap(plus);
    runFor(1.0);
    EXPECT_EQ(village->FindPopup(kUnderAgeQuestionPopup), nullptr) << "a grown-up is not asked";
    EXPECT_NE(inAppShop(village), nullptr) << "the runes \"+\" opens the shop";
}

} // namespace
