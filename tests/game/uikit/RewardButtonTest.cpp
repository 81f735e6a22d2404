// The reward button: its row of amounts and icons, granting through the
// profile at once or with drops that fly to the top bar and credit on
// arrival, taps through the GL view, and the owner's callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Data/AchievementDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "Board/BonusDrop.h"
#include "Challenges/ChallengeManager.h"
#include "Board/ExperienceDrop.h"
#include "UI/MWRewardButton.h"
#include "UI/MWScaleBar.h"
#include "UI/ParticleCache.h"
#include "UI/TooltipsManager.h"
#include "UI/TopBar.h"
#include "game/uikit/ShopFixture.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/platform/GLView.h"

namespace {
// A thrown drop flies for 0.8 s from where it starts to its counter.
constexpr double kFlightTime = 0.8;


// Creates reward buttons, sets them off by a tap or by GiveRewards, and compares the profile's
// balances, the drops in the scene and the calls of mOnRewardsGiven. The scene decides the path:
// with a top bar the rewards fly as BonusDrops and are credited on arrival, while without one they
// are credited at once. Tests therefore prepare the scene first, then give the rewards, and use
// advance to pass the flight time between the checks before and after arrival. Helpers add the
// bar, put a button into a menu, read the row's texts and build reward entries.
class RewardButtonTest : public uikittest::ShopFixture {
protected:
    // Call it before giving rewards when a test expects BonusDrops.
    TopBar* addTopBar()
    {
        kiln::Layer* layer = kiln::Layer::create();
        _scene->addChild(layer, 10);
        TopBar* bar = TopBar::create(_scene, _village.get(), 1);
        EXPECT_NE(bar, nullptr);
        bar->setPosition(0, 0);
        layer->addChild(bar, 30, MWScene::kTopBarTag);
        return bar;
    }

    // The button in a menu at the screen's centre.
    MWRewardButton* place(MWRewardButton* button)
    {
        EXPECT_NE(button, nullptr);
        kiln::Menu* menu = kiln::Menu::create();
        // With the menu at the origin, the button's (480, 200) is measured from the scene's own
        // corner.
        menu->setPosition(0, 0);
        button->setPosition(480, 200);
        menu->addChild(button);
        _scene->addChild(menu, 20);
        return button;
    }

    // The row's "+n" texts, left to right.
    static std::vector<std::string> texts(MWRewardButton* button)
    {
        std::vector<std::string> found;
        // Icons in the row are skipped by the cast below. The texts come in the order of the child
        // list, which the expected vectors rely on.
        kiln::Node* row = button->GetNormalContainer()->getChildByTag(MWButton::kContentTag);
        for (kiln::Node* child : row->getChildren())
            if (auto* label = dynamic_cast<kiln::Label*>(child))
                found.push_back(label->getString());
        return found;
    }

    // Copies each entry to the heap because create takes pointers; the tests hand them over and do
    // not delete them. In the braces the first number is the type and the third the amount, so {1,
    // -1, 5, 0} is shown as "+5".
    static std::vector<RewardEntry*> entries(std::initializer_list<RewardEntry> list)
    {
        std::vector<RewardEntry*> made;
        for (const RewardEntry& e : list)
            made.push_back(new RewardEntry(e));
        return made;
    }

};

} // namespace

TEST_F(RewardButtonTest, AChallengeRewardShowsItsAmountsWithTheExperienceBonus)
{
    // Set before the button is made, because the row's texts are read straight after creation. The
    // bonus raises experience alone: the 50 coins stay "+50".
    _profile->ExperienceBonus = 0.25;
    MWRewardButton* button =
        MWRewardButton::createForReward(2, {{kRewardCoins, 50}, {kRewardExperience, 10}}, nullptr, "test", false, 0, 1);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(texts(button), (std::vector<std::string>{"+50", "+13"})) << "10 + ceil(2.5)";
    // A missing icon or one that is not a Sprite gives a zero rect, so the comparison fails
    // instead of dereferencing null.
    auto frameOf = [&](int type) {
        auto* sprite = dynamic_cast<kiln::Sprite*>(button->GetIcon(type));
        return sprite ? sprite->getSpriteFrame()->getRect() : kiln::Rect::ZERO;
    };
    auto* cache = kiln::SpriteFrameCache::getInstance();
    EXPECT_EQ(frameOf(kRewardCoins), cache->getSpriteFrameByName("gui_coins_02.png")->getRect());
    EXPECT_EQ(frameOf(kRewardExperience), cache->getSpriteFrameByName("gui_exp_star_01.png")->getRect());
    EXPECT_EQ(GetRewardTypeForCurrency(1), kRewardCoins);
    EXPECT_EQ(GetRewardTypeForCurrency(3), kRewardInfluence);
    // The achievement with reward value 4 in the next test relies on this currency having no
    // reward type.
    EXPECT_EQ(GetRewardTypeForCurrency(4), kRewardNone);

    // The row draws: the coin sits after "+50" on the green bar.
    place(button);
    kiln::Node* coin = button->GetIcon(kRewardCoins);
    // Half the content size is the icon's centre in its own space; it is converted to world space
    // and then cut to whole pixels for the read.
    const kiln::Vec2 centre =
        coin->convertToWorldSpace(kiln::Vec2(coin->getContentSize().width / 2, coin->getContentSize().height / 2));
    const std::vector<testsupport::Pixel> pixels =
        pixelsOfNextFrame({{static_cast<int>(centre.x), static_cast<int>(centre.y)}});
    ASSERT_EQ(pixels.size(), 1u);
    // Limits per channel instead of an exact colour: high red and green with low blue tell the
    // coin from the green bar behind it.
    EXPECT_GT(pixels[0][0], 200) << "gold";
    EXPECT_GT(pixels[0][1], 140) << "gold";
    EXPECT_LT(pixels[0][2], 110) << "gold";
}

// Which entries are shown and granted, without a scene of the game (granted
// at once through the profile).
TEST_F(RewardButtonTest, EveryShownEntryIsGrantedTwoOfATypeTooAndZeroAmountsOnlyWhenAsked)
{
    kiln::Scene* plain = kiln::Scene::create();
    // Frames are run after the swap so that the plain scene is in place before the first button
    // gives its rewards.
    _director->replaceScene(plain);
    frame();
    frame();
    struct Case {
        const char* what;
        std::vector<RewardEntry> rewards;
        bool showZero;
        std::vector<std::string> shown;
        int gold, runes;
    };
    // Type 1 pays into Gold and type 2 into Runes. In the first case the two coin entries are not
    // merged: "+5" and "+7" stay separate texts, and Gold gets 5 + 7 = 12.
    const std::vector<Case> cases{
        {"two of a type: both shown, both granted", {{1, -1, 5, 0}, {1, -1, 7, 0}, {2, -1, 3, 0}}, false,
         {"+5", "+7", "+3"}, 12, 3},
        {"zero amounts are not shown or granted", {{1, -1, 0, 0}, {2, -1, 4, 0}}, false, {"+4"}, 0, 4},
        {"zero amounts shown when asked", {{1, -1, 0, 0}, {2, -1, 4, 0}}, true, {"+0", "+4"}, 0, 4},
        {"no rewards: the caravan and nothing granted", {}, false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        // The profile is shared by all cases, so the balances start from zero each time and the
        // expected sums hold.
        _profile->Gold = 0;
        _profile->Runes = 0;
        std::vector<RewardEntry*> list;
        for (const RewardEntry& e : c.rewards)
            list.push_back(new RewardEntry(e));
        int given = 0;
        // Starts as a non-null pointer so that the null expected later proves the callback wrote
        // it.
        kiln::Ref* sender = &*plain;
        MWRewardButton* button = MWRewardButton::create(2, list, nullptr, "test", false, c.showZero, 0, 1);
        ASSERT_NE(button, nullptr) << c.what;
        // The lambda refers to locals of this pass, so it must not run after the pass ends; here
        // it fires inside GiveRewards.
        button->mOnRewardsGiven = [&](kiln::Ref* s) {
            ++given;
            sender = s;
        };
        EXPECT_EQ(texts(button), c.shown) << c.what;
        button->GiveRewards();
        EXPECT_EQ(_profile->Gold, c.gold) << c.what;
        EXPECT_EQ(_profile->Runes, c.runes) << c.what;
        EXPECT_EQ(given, 1) << c.what;
        EXPECT_EQ(sender, nullptr) << c.what << ": no drop, told at once";
    }
    // An achievement of another reward kind has nothing to give: the caravan.
    AchievementDefinition achievement;
    achievement.rewardKind = 3;
    MWRewardButton* caravan = MWRewardButton::createForAchievement(2, &achievement, nullptr, "test", false, 0, 1);
    ASSERT_NE(caravan, nullptr);
    EXPECT_TRUE(caravan->GetRewards().empty());
    EXPECT_TRUE(texts(caravan).empty());
    // With kind 1 the reward value is read as a currency: 2 becomes runes, with the amount taken
    // from rewardAmount.
    achievement.rewardKind = 1;
    achievement.rewardValue = 2;
    achievement.rewardAmount = 9;
    MWRewardButton* runes = MWRewardButton::createForAchievement(2, &achievement, nullptr, "test", false, 0, 1);
    ASSERT_EQ(runes->GetRewards().size(), 1u);
    EXPECT_EQ(runes->GetRewards()[0]->type, kRewardRunes);
    EXPECT_EQ(runes->GetRewards()[0]->amount, 9);
    // A currency with no reward type is left out rather than shown blind.
    achievement.rewardValue = 4;
    // Keeps whatever create prints out of the test log. The capture is closed before the assert,
    // since a failing assert leaves the test and would keep it open.
    testing::internal::CaptureStdout();
    MWRewardButton* none = MWRewardButton::createForAchievement(2, &achievement, nullptr, "test", false, 0, 1);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->GetRewards().empty());
}

TEST_F(RewardButtonTest, InASceneWithoutATopBarEachRewardIsCreditedAtOnceWithADropAtItsIcon)
{
    MWRewardButton* button = place(MWRewardButton::create(
        2, entries({{0, -1, 20, 0}, {1, -1, 30, 0}, {2, -1, 4, 0}, {4, -1, 6, 0}}), nullptr, "test", true, false, 0, 1));
    button->GiveRewards();
    EXPECT_EQ(_profile->ExpPool, 20u);
    EXPECT_EQ(_profile->Gold, 30);
    EXPECT_EQ(_profile->Runes, 4);
    const std::vector<ExperienceDrop*> drops = inScene<ExperienceDrop>();
    ASSERT_EQ(drops.size(), 4u);
    // Drops come in the order of the entries. Coins and runes share icon kind 0, so the balances
    // above are what tells those two apart.
    std::vector<int> kinds;
    for (ExperienceDrop* drop : drops)
        kinds.push_back(drop->GetIconKind());
    EXPECT_EQ(kinds, (std::vector<int>{1, 0, 0, 2})) << "experience, coins, runes, influence";
    kiln::Node* coin = button->GetIcon(kRewardCoins);
    // A node's position is relative to its parent, so the parent does the conversion. Coins are
    // the second entry, hence drops[1].
    const kiln::Vec2 at = coin->getParent()->convertToWorldSpace(coin->getPosition());
    EXPECT_NEAR(drops[1]->getPositionX(), at.x, 0.01);
    EXPECT_NEAR(drops[1]->getPositionY(), at.y, 0.01);
    // Goes 0.2 s past the lifetime so that the drops have been removed, not merely faded.
    advance(ExperienceDrop::kLifetime + 0.2);
    EXPECT_TRUE(inScene<ExperienceDrop>().empty()) << "the drops fade and go";
}

TEST_F(RewardButtonTest, WithATopBarATapFliesTheDropsAndCreditsThemOnArrival)
{
    addTopBar();
    int clicked = 0;
    int given = 0;
    kiln::Ref* sender = nullptr;
    // The last argument multiplies the amounts: 5 x 1.5 = 7.5 is rounded up to 8, and 2 x 1.5 is
    // exactly 3. Text, drop and credit must all use the rounded number.
    MWRewardButton* button = place(MWRewardButton::create(2, entries({{1, -1, 5, 0}, {2, -1, 2, 0}}),
                                                          [&](kiln::Ref*) { ++clicked; }, "test", false, false, 0, 1.5f));
    button->mOnRewardsGiven = [&](kiln::Ref* s) {
        ++given;
        sender = s;
    };
    EXPECT_EQ(texts(button), (std::vector<std::string>{"+8", "+3"})) << "ceil(5 x 1.5), ceil(2 x 1.5)";
    tapAt(button);
    EXPECT_EQ(clicked, 1) << "the owner hears at once";
    const std::vector<BonusDrop*> drops = inScene<BonusDrop>();
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0]->GetData()->count, 8) << "as shown: ceil(5 x 1.5)";
    EXPECT_EQ(drops[1]->GetData()->count, 3) << "as shown: 2 x 1.5";
    EXPECT_EQ(_profile->Gold, 0) << "nothing credited before the drop arrives";
    EXPECT_EQ(given, 0);
    // 0.9 s in all, just past the 0.8 s flight. The pointers in drops must not be used after this,
    // as the drops leave the scene.
    advance(kFlightTime + 0.1);
    EXPECT_EQ(_profile->Gold, 8);
    EXPECT_EQ(_profile->Runes, 3);
    EXPECT_EQ(given, 1) << "told once, by the last drop";
    // A flying reward reports a sender, unlike the grant at once in a plain scene, which passes
    // null.
    EXPECT_NE(sender, nullptr);
    EXPECT_TRUE(inScene<BonusDrop>().empty());

    tapAt(button);
    advance(kFlightTime + 0.1);
    EXPECT_EQ(_profile->Gold, 16) << "a second tap grants again unless the owner stops it";
    button->SetActive(false);
    EXPECT_FALSE(button->GetNormalBar()->isVisible());
    tapAt(button);
    // The wait matters: a drop wrongly thrown by this tap would still be in flight without it, and
    // Gold would read 16 either way.
    advance(kFlightTime + 0.1);
    EXPECT_EQ(_profile->Gold, 16) << "an inactive button takes no tap";
}

// A badge's or a trophy's reward is paid in one save, credited on the spot
// with nothing flying: the top bar's counters show it at once, not after
// the player's next chain.
TEST_F(RewardButtonTest, ARewardPaidInOneSaveShowsInTheTopBarAtOnce)
{
    TopBar* bar = addTopBar();
    ASSERT_NE(bar->GetCoinsLabel(), nullptr);
    ASSERT_NE(bar->GetRunesLabel(), nullptr);
    MWRewardButton* button =
        place(MWRewardButton::create(2, entries({{1, -1, 40, 0}, {2, -1, 6, 0}}), nullptr, "test", false, false, 0, 1.0f));
    // Has to be set before the tap. The scene has a top bar, so without this the same tap would
    // throw drops and leave the balances at zero until they arrive.
    button->SetPaidInOneSave(true);
    // A copy of the text, kept to show below that the label really changed.
    const std::string coinsBefore = bar->GetCoinsLabel()->getString();
    tapAt(button);
    EXPECT_TRUE(inScene<BonusDrop>().empty()) << "nothing flies";
    EXPECT_EQ(_profile->Gold, 40);
    EXPECT_EQ(_profile->Runes, 6);
    // One frame is enough for the labels to follow the profile; no flight time is passed here.
    frame();
    EXPECT_EQ(bar->GetCoinsLabel()->getString(), std::to_string(_profile->GetCurrencyAmount(CurrencyGold)));
    EXPECT_NE(bar->GetCoinsLabel()->getString(), coinsBefore);
    EXPECT_EQ(bar->GetRunesLabel()->getString(), std::to_string(_profile->GetCurrencyAmount(CurrencyRunes)));
}

TEST_F(RewardButtonTest, AnExperienceDropPulsesTheLevelBadgeOnArrival)
{
    TopBar* bar = addTopBar();
    ASSERT_NE(bar->GetLevelBadge(), nullptr);
    MWRewardButton* button = place(MWRewardButton::create(2, entries({{kRewardExperience, -1, 6, 0}}), nullptr, "test",
                                                          false, false, 0, 1));
    advance(1.0);
    // Clears actions the badge may already be running, so that those counted later come from the
    // drop's arrival.
    bar->GetLevelBadge()->stopAllActions();
    tapAt(button);
    ASSERT_EQ(inScene<BonusDrop>().size(), 1u);
    // 0.6 s into a flight of 0.8 s; the further 0.3 s below brings it to 0.9 s, past the arrival.
    advance(kFlightTime - 0.2);
    EXPECT_EQ(bar->GetLevelBadge()->getNumberOfRunningActions(), 0u) << "still flying";
    advance(0.3);
    EXPECT_TRUE(inScene<BonusDrop>().empty());
    EXPECT_GT(bar->GetLevelBadge()->getNumberOfRunningActions(), 0u) << "the badge pulses";
}

TEST_F(RewardButtonTest, AToolFromAGiftIsGrantedInFullBeyondTheVillageLimit)
{
    loadContent();
    const EntityDefinition* tool = nullptr;
    // Keeps the first entity of type 3, since the test on tool stops later ones from replacing it.
    // The definitions manager owns the entity, so the pointer is borrowed.
    for (const auto& [id, entity] : DefinitionsManager::getInstance()->GetEntities())
        if (entity->entityType == 3 && !tool)
            tool = entity.get();
    ASSERT_NE(tool, nullptr) << "the content holds a tool";
    // A limit of 0 puts even a single tool beyond what the village allows.
    _village->SetEntityLimit(tool->id, 0);
    kiln::Scene* plain = kiln::Scene::create();
    _director->replaceScene(plain);
    frame();
    frame();
    // The text is "+1" in both rounds, but the count follows extra: GiveRewards leaves it at 0 for
    // extra 0 and raises it to 1 for extra 1.
    for (int extra : {0, 1}) {
        // Reset in each round so that the count afterwards is what this button alone added.
        _profile->SetToolCount(tool->id, 0);
        MWRewardButton* button = MWRewardButton::createForTool(2, tool, nullptr, "gift", extra, 0);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->GetIcon(kRewardTool), nullptr) << "the tool's picture";
        EXPECT_EQ(texts(button), (std::vector<std::string>{"+1"}));
        button->GiveRewards();
        EXPECT_EQ(_profile->GetToolCount(tool->id), extra) << "extra " << extra;
    }
}

// A crest's amount is its id: the row shows the crest's picture without a
// "+id", and granting leaves the unlock to the owner (no drop, no number).
TEST_F(RewardButtonTest, ACrestShowsItsPictureAloneAndIsLeftToTheOwner)
{
    DefinitionsManager::create();
    // Crest data is loaded before the button is made, because this test does not call loadContent.
    DefinitionsManager::getInstance()->LoadCoatOfArms();
    // With a top bar present, coins or runes would fly, so finding no BonusDrop below says
    // something about the crest itself.
    addTopBar();
    int given = 0;
    MWRewardButton* button =
        place(MWRewardButton::create(2, entries({{kRewardCrest, -1, 2, 0}}), nullptr, "test", false, false, 0, 1));
    button->mOnRewardsGiven = [&](kiln::Ref*) { ++given; };
    EXPECT_TRUE(texts(button).empty());
    ASSERT_NE(button->GetIcon(kRewardCrest), nullptr);
    button->GiveRewards();
    EXPECT_TRUE(inScene<BonusDrop>().empty());
    EXPECT_TRUE(inScene<ExperienceDrop>().empty());
    // Crest 2 stays locked although the rewards were given; the callback still runs once, without
    // any time being advanced.
    EXPECT_FALSE(_profile->IsCrestUnlocked(2));
    EXPECT_EQ(given, 1);
}

// A drop still flying when the scene goes credits its reward all the same.
TEST_F(RewardButtonTest, ADropInFlightWhenTheSceneChangesIsStillCredited)
{
    addTopBar();
    MWRewardButton* button =
        place(MWRewardButton::create(2, entries({{kRewardCoins, -1, 9, 0}}), nullptr, "test", false, false, 0, 1));
    button->GiveRewards();
    ASSERT_EQ(inScene<BonusDrop>().size(), 1u);
    EXPECT_EQ(_profile->Gold, 0);
    // The scene is replaced while the drop is in the air, with no advance before the check, so the
    // credit is tied to the scene going away and not to a finished flight.
    _director->replaceScene(kiln::Scene::create());
    frame();
    frame();
    EXPECT_EQ(_profile->Gold, 9);
    // Longer than a whole flight: a drop that lived on and arrived as well would bring Gold to 18.
    advance(1.0);
    EXPECT_EQ(_profile->Gold, 9) << "once";
}
