// The level-up popup: its entrance and events, the letters of the level,
// the crest choice by touches through the GL view, and continue.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "Data/CrestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEvents.h"
#include "Profile/Profile.h"
#include "Data/VillageDefinition.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "game/support/TutorialState.h"
#include "Village/VillagePopupData.h"
#include "UI/GuiHelpers.h"
#include "UI/LevelUpPopup.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "UI/ParticleCache.h"
#include "game/foundation/GameSceneFixture.h"
#include "game/support/WorldBox.h"
#include "Animation/SamAnimNode.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"

namespace {

// Opens the level-up popup on a bare test scene and checks its layout, timing, events and effect
// on the profile. A test calls open, moves time on with advance, taps nodes through the GL view,
// then reads the popup, the recorded events or the profile. The profile, the caches and the
// tutorial manager are shared singletons, so SetUp and TearDown make and drop them around a test.
// A second fixture further down walks to a real village, where the scene's factory makes the popup
// from the profile.
class LevelUpPopupTest : public gametest::GameSceneFixture {
protected:
    void SetUp() override
    {
        gametest::GameSceneFixture::SetUp();
        // As the loading's dynamic step makes it, beside this fixture's profile.
        TutorialManager::create();
        gametest::resetTutorials();
        _director->setProjection(kiln::Director::PROJECTION_2D);
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        Profile::create();
        // The level has to be set before a popup is opened: its two digits are among the letters
        // the tests count.
        Profile::getInstance()->Level = 12;
        _scene = showTestScene();
        // The recorder notes just the events listed here, so a test of another event has to add it
        // to the list.
        _events = std::make_unique<gametest::EventRecorder>(std::vector<int>{
            kORVEventPopupWillOpen, kORVEventPopupOpened, kORVEventPopupClosed, kORVEventPopupDestroyed,
            kORVEventPlayerLeveledUp});
    }

    void TearDown() override
    {
        // What SetUp added on top of the base fixture goes before the base does. The two caches go
        // last, so the next test loads its frames anew.
        _events.reset();
        TutorialManager::destroy();
        gametest::GameSceneFixture::TearDown();
        ParticleCache::destroyInstance();
        kiln::SpriteFrameCache::destroyInstance();
    }

    // Puts the popup up by hand, without the scene's factory, so a test can pass crests it made
    // itself. The popup joins the scene first, then the popup stack, and only then starts its
    // entrance.
    LevelUpPopup* open(const std::vector<CrestDefinition*>& crests)
    {
        LevelUpPopup* popup = LevelUpPopup::create(_scene, crests);
        // EXPECT and not ASSERT, because a fatal assertion returns void and cannot stand in a
        // function that returns a value.
        EXPECT_NE(popup, nullptr);
        popup->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        popup->setPosition(480, 320);
        _scene->addChild(popup, 40, MWScene::kPopupTag);
        _scene->PushPopup(popup);
        popup->ShowPopup(0.2f);
        return popup;
    }

    // Presses and releases at the middle of a node, with no frame in between. The node must be
    // where it will stay, so tests let the entrance finish first.
    void tapAt(kiln::Node* node)
    {
        // The conversion starts from the node's own space, so the position and scale of the node
        // and its parents are all counted.
        const kiln::Vec2 at = node->convertToWorldSpace(
            kiln::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        intptr_t ids[] = {1};
        float xs[] = {at.x};
        // Touches are measured from the top of the window and world points from the bottom: in a
        // window 640 high, a world y of 100 is sent as 540.
        float ys[] = {static_cast<float>(_windowHeight) - at.y};
        _glView->handleTouchesBegin(1, ids, xs, ys);
        _glView->handleTouchesEnd(1, ids, xs, ys);
    }

    std::unique_ptr<gametest::EventRecorder> _events;
    gametest::TestScene* _scene = nullptr;
};

// The ribbon reaches into both tails, and they hang from its height.
void expectTailsOnRibbon(kiln::Node* ribbon, kiln::Node* left, kiln::Node* right)
{
    // World boxes make the three nodes comparable even when they have different parents.
    const kiln::Rect r = gametest::worldBox(ribbon), l = gametest::worldBox(left), t = gametest::worldBox(right);
    // At least 4 points of overlap are asked for on both sides, so tails that merely touch the
    // ribbon's ends fail.
    EXPECT_LE(r.getMinX(), l.getMaxX() - 4) << "the left tail hangs from the ribbon's end";
    EXPECT_GE(r.getMaxX(), t.getMinX() + 4) << "the right tail hangs from the ribbon's end";
    for (const kiln::Rect& tail : {l, t}) {
        EXPECT_LT(tail.getMinY(), r.getMinY() + 4) << "the tails hang below the ribbon";
        EXPECT_GT(tail.getMaxY(), r.getMinY() + 4) << "the tails meet the ribbon";
    }
}

} // namespace

TEST_F(LevelUpPopupTest, TheRibbonsTailsHangFromItsEnds)
{
    LevelUpPopup* popup = open({});
    // A second is enough for the entrance, which another test here finds over by 0.9 s, so the
    // boxes are measured at rest.
    advance(1.0f);
    ASSERT_NE(popup->GetRibbon(), nullptr);
    ASSERT_NE(popup->GetLeftRibbonEnd(), nullptr);
    ASSERT_NE(popup->GetRightRibbonEnd(), nullptr);
    expectTailsOnRibbon(popup->GetRibbon(), popup->GetLeftRibbonEnd(), popup->GetRightRibbonEnd());
}

// The ribbon picture has one width; the popups that wear it do not.
TEST_F(LevelUpPopupTest, ARibbonStretchedAcrossAnyFrameMeetsItsTails)
{
    const std::string file = kiln::FileUtils::getInstance()->fullPathForFilename("Animations/ribbon_01.sam");
    // 416 is the popup's own frame width. The others lie on both sides of it, so the ribbon is
    // tried both narrower and wider.
    for (const float width : {240.0f, 416.0f, 464.0f, 700.0f}) {
        SCOPED_TRACE(width);
        kiln::Node* frame = kiln::Node::create();
        frame->setContentSize(kiln::Size(width, 400));
        _scene->addChild(frame);
        kiln::Sprite* ribbon = kiln::Sprite::createWithSpriteFrameName("ribbon.png");
        ASSERT_NE(ribbon, nullptr);
        // The ribbon's top edge lies 18 under the top of the frame. Only its x scale changes
        // afterwards, so this height holds for all the widths.
        ribbon->setPosition(width / 2, 400 - 18 - ribbon->getContentSize().height / 2);
        ribbon->setScaleX(RibbonScaleForWidth(ribbon, width));
        frame->addChild(ribbon, 5);
        SamAnim::SamAnimNode* left = SamAnim::SamAnimNode::create(file);
        SamAnim::SamAnimNode* right = SamAnim::SamAnimNode::create(file);
        ASSERT_TRUE(left && right);
        const kiln::Size e = right->getContentSize();
        // The tails' inner edges lie 6 inside the frame and their tops 62 under its top. For a
        // frame 240 wide the right tail starts at 234, the left one ends at 6, and both tops are
        // at 338.
        right->setPosition(width + e.width / 2 - 6, 400 - 62 - e.height / 2);
        left->setPosition(6 - e.width / 2, 400 - 62 - e.height / 2);
        left->SetFlipX(true);
        // The negative order draws the tails behind the frame, while the ribbon's 5 puts it in
        // front.
        frame->addChild(left, -5);
        frame->addChild(right, -5);
        expectTailsOnRibbon(ribbon, left, right);
        frame->removeFromParent();
    }
}

TEST_F(LevelUpPopupTest, WithoutCrestsItOpensInStepsAndContinueAnnouncesTheLevel)
{
    LevelUpPopup* popup = open({});
    // Without a choice of crests the frame is 300 high; the row of crests makes it 467.
    EXPECT_EQ(popup->GetFrame()->getContentSize(), kiln::Size(416, 300));
    // With nothing to choose the button has style 2 from the start. When a crest is still to be
    // chosen it begins with style 5.
    EXPECT_EQ(popup->GetContinueButton()->GetStyle(), 2);
    ASSERT_EQ(popup->GetLetters().size(), 7u) << "L E V E L 1 2";
    // No time has passed yet, so this event is sent while the popup is being opened and not by a
    // later frame.
    EXPECT_EQ(_events->seen, (std::vector<int>{kORVEventPopupWillOpen}));

    // The seventh letter comes 6 x 0.03 = 0.18 s after the first. At 0.2 s it is still hidden, so
    // the first letter must start more than 0.02 s in.
    advance(0.2);
    EXPECT_TRUE(popup->GetLetters()[0]->isVisible());
    EXPECT_FALSE(popup->GetLetters()[6]->isVisible()) << "the letters come 0.03 s apart";
    // This makes 0.7 s in all and the next step 0.9 s, so the opened event has to fall between the
    // two.
    advance(0.5);
    EXPECT_EQ(_events->count(kORVEventPopupOpened), 0) << "touch opens after the reward's entrance";
    advance(0.2);
    EXPECT_EQ(_events->count(kORVEventPopupOpened), 1);
    EXPECT_TRUE(gametest::tutorialRequests().empty()) << "no crests, no tutorial";

    tapAt(popup->GetContinueButton());
    // The closing needs time of its own. Afterwards the popup is destroyed, so the checks ask the
    // scene and the recorder and no longer use the pointer.
    advance(0.5);
    EXPECT_EQ(_events->count(kORVEventPlayerLeveledUp), 1);
    EXPECT_EQ(_scene->FindPopup(LevelUpPopup::kType), nullptr);
    EXPECT_EQ(_events->count(kORVEventPopupDestroyed), 1);
}

// The reward's heading and its amount read as two words ("Reward +50"),
// not one run together, whatever the heading's length.
TEST_F(LevelUpPopupTest, TheRewardsAmountStandsApartFromItsHeading)
{
    LevelUpPopup* popup = open({});
    advance(1.0);
    // Every label's box on the screen, the amount's ("+50") apart.
    std::vector<kiln::Rect> others;
    std::optional<kiln::Rect> amount;
    // The lambda calls itself for the children, which needs a named std::function captured by
    // reference.
    std::function<void(kiln::Node*)> look = [&](kiln::Node* node) {
        if (auto* label = dynamic_cast<kiln::Label*>(node); label && !label->getString().empty()) {
            // A bounding box is in the parent's space, so the parent converts it. Converting two
            // opposite corners carries any scale into the world box.
            const kiln::Rect box = label->getBoundingBox();
            const kiln::Vec2 from = label->getParent()->convertToWorldSpace(box.origin);
            const kiln::Vec2 to = label->getParent()->convertToWorldSpace(box.origin + kiln::Vec2(box.size.width, box.size.height));
            const kiln::Rect world(from.x, from.y, to.x - from.x, to.y - from.y);
            // The leading plus sign tells the amount from other labels. Should the amount be made
            // of several such labels, their boxes are joined into one.
            if (label->getString()[0] == '+')
                amount = amount ? amount->unionWithRect(world) : world;
            else
                others.push_back(world);
        }
        for (kiln::Node* child : node->getChildren())
            look(child);
    };
    look(popup);
    ASSERT_TRUE(amount.has_value()) << "the reward's amount shows";
    // The heading: the label on the amount's line, left of it.
    float headingRight = -1e9f;
    // A box counts when it shares some height with the amount and starts left of it, and the
    // rightmost edge among these is kept. A heading from 100 to 190 before an amount at 200 leaves
    // a gap of 10, enough for the 6 asked for.
    for (const kiln::Rect& box : others)
        if (box.getMaxY() > amount->getMinY() && box.getMinY() < amount->getMaxY() && box.getMinX() < amount->getMinX())
            headingRight = std::max(headingRight, box.getMaxX());
    // The starting value is far below any real position, so finding it unchanged means that no
    // label matched.
    ASSERT_GT(headingRight, -1e9f) << "the reward's heading shows on the amount's line";
    EXPECT_GE(amount->getMinX() - headingRight, 6.0f) << "a word's space between the heading and the amount";
}

TEST_F(LevelUpPopupTest, ACrestMustBeChosenAndTheLastChosenIsUnlocked)
{
    CrestDefinition a, b, c;
    // Distinct ids let the end of the test tell which crest was unlocked.
    a.Id = 4;
    b.Id = 5;
    c.Id = 6;
    LevelUpPopup* popup = open({&a, &b, &c});
    EXPECT_EQ(popup->GetFrame()->getContentSize(), kiln::Size(416, 467));
    EXPECT_FLOAT_EQ(popup->GetTilesContainer()->getContentSize().width, 360.0f);
    EXPECT_EQ(popup->GetContinueButton()->GetStyle(), 5);
    advance(1.0);
    EXPECT_FALSE(popup->GetContinueButton()->isEnabled());

    // The cells stand in the order the crests were passed, so cell 0 is a and cell 2 is c.
    const auto& cells = popup->GetTilesContainer()->getChildren();
    tapAt(cells.at(0));
    EXPECT_EQ(popup->GetSelectedCrest(), &a);
    EXPECT_TRUE(popup->GetContinueButton()->isEnabled());
    EXPECT_EQ(popup->GetContinueButton()->GetStyle(), 2);
    tapAt(cells.at(2));
    EXPECT_EQ(popup->GetSelectedCrest(), &c);
    // The first cell must have its plain tile again once another is chosen, so only one choice is
    // marked at a time.
    EXPECT_NE(cells.at(0)->getChildByTag(LevelUpPopup::kTileTag), nullptr) << "the border moved on";
    EXPECT_NE(cells.at(2)->getChildByTag(LevelUpPopup::kBorderTag), nullptr);

    // The whole list is compared, so asking again after either tap would fail as well.
    EXPECT_EQ(gametest::tutorialRequests(), std::vector<int>{61})
        << "the crest choice's tutorial, asked for once it shows";

    tapAt(popup->GetContinueButton());
    // No time is advanced after the tap: the crest is unlocked by the press itself, not at the end
    // of the closing. Only the last choice counts, so the first one's id 4 stays locked.
    EXPECT_TRUE(Profile::getInstance()->UnlockedCrests.count(6));
    EXPECT_FALSE(Profile::getInstance()->UnlockedCrests.count(4));
}

namespace {

// The first village a new player reaches from the main menu, its notices
// gone by (a level-up popup waits while one shows).
class LevelUpPopupRoadTest : public gametest::GameRoad {
protected:
    // Returns null when the road does not reach the village, so callers assert on the result
    // before using it.
    VillageScene* reachTheVillage()
    {
        VillageScene* village = reachTheFirstVillage();
        if (village)
            letNoticesPass();
        return village;
    }
};

} // namespace

TEST_F(LevelUpPopupRoadTest, TheFactoryMakesItForAVillageRecordOnly)
{
    VillageScene* scene = reachTheVillage();
    ASSERT_NE(scene, nullptr);
    // Without a village definition the factory refuses: the call returns false and nothing is left
    // among the scene's popups.
    EXPECT_FALSE(scene->TryToAddPopup(LevelUpPopup::kType, new VillagePopupData(0, nullptr, false), false));
    EXPECT_EQ(scene->FindPopup(LevelUpPopup::kType), nullptr);
    ASSERT_TRUE(scene->TryToAddPopup(LevelUpPopup::kType, new VillagePopupData(0, scene->GetVillageDefinition(), false),
                                     false))
        << noticeState(scene);
    auto* popup = dynamic_cast<LevelUpPopup*>(scene->GetTopPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->mbBackgroundShadow);
    scene->HideAllPopups();
    // The hiding takes some frames, which run here before the fixture is torn down.
    runFor(0.5);
}

// The factory offers the profile's crests: none before every village is
// completed, then the level-up crests of the table that are still locked.
TEST_F(LevelUpPopupRoadTest, TheFactoryOffersTheLockedLevelUpCrestsOnceEveryVillageIsDone)
{
    VillageScene* scene = reachTheVillage();
    ASSERT_NE(scene, nullptr);
    // The ids are gathered from the loaded table, so the expected numbers follow the table when
    // crests are added or removed.
    std::vector<int> levelUpCrests;
    for (const auto& [id, crest] : DefinitionsManager::getInstance()->GetCrests())
        if (crest->ConditionType() == 1)
            levelUpCrests.push_back(id);
    ASSERT_FALSE(levelUpCrests.empty()) << "the table holds level-up crests";

    Profile* profile = Profile::getInstance();
    // One state of the profile and the number of crests it should lead to. The map goes from
    // village id to its state; in these cases 3 and 4 count as completed and 1 does not.
    struct Case {
        const char* what;
        std::map<int, int> villages;
        bool unlockFirst;
        size_t offered;
    };
    // At most three crests are offered. With three level-up crests in the table the cases expect
    // 0, 3 and 2; with five they expect 0, 3 and 3, as the owned one is replaced by another.
    const std::vector<Case> cases{
        {"a village still open", {{1, 3}, {2, 1}}, false, 0},
        {"every village done", {{1, 3}, {2, 4}}, false, std::min<size_t>(3, levelUpCrests.size())},
        {"every village done, one crest owned", {{1, 3}, {2, 4}}, true,
         std::min<size_t>(3, levelUpCrests.size() - 1)},
    };
    for (const Case& c : cases) {
        // The profile lives through all the cases, so both fields are set afresh, and before the
        // popup is made, since the factory reads them then.
        profile->Villages = c.villages;
        profile->UnlockedCrests.clear();
        if (c.unlockFirst)
            profile->UnlockCrest(levelUpCrests.front());
        ASSERT_TRUE(scene->TryToAddPopup(LevelUpPopup::kType,
                                         new VillagePopupData(0, scene->GetVillageDefinition(), false), false))
            << c.what << ": " << noticeState(scene);
        auto* popup = dynamic_cast<LevelUpPopup*>(scene->GetTopPopup());
        ASSERT_NE(popup, nullptr) << c.what;
        EXPECT_EQ(popup->GetCrestChoices().size(), c.offered) << c.what;
        // The number alone could be right with the wrong crests, so the kind and the lock of those
        // offered are checked too.
        for (CrestDefinition* crest : popup->GetCrestChoices()) {
            EXPECT_EQ(crest->ConditionType(), 1) << c.what;
            EXPECT_FALSE(profile->IsCrestUnlocked(crest->Id)) << c.what;
        }
        // The container for the tiles exists only when there is something to put in it.
        EXPECT_EQ(popup->GetTilesContainer() != nullptr, c.offered > 0) << c.what;
        scene->HideAllPopups();
        // The old popup finishes hiding before the next case adds its own.
        runFor(0.5);
    }
}
