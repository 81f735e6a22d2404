// The enter-field popup's puzzle-group buttons: which groups get one, how
// they fall into rows, and the road by touch from a group's button into the
// choose-puzzle popup and back with another puzzle picked.
#include "BoardSceneFixture.h"
#include "game/support/TutorialState.h"

#include "Animation/AnimationCache.h"
#include "Animation/SamAnimData.h"
#include "Animation/SamAnimNode.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/platform/FileUtils.h"

#include "Village/VillageScene.h"
#include "game/support/VillageMapIcons.h"
#include "BoardScene/ChoosePuzzlePopup.h"
#include "BoardScene/EnterFieldPopup.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEvents.h"
#include "game/support/Analytics.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"

namespace boardscenetest {
namespace {

TEST(EnterFieldRowsTest, GroupsFallIntoRowsByTheirOrderAndFiveAtMost)
{
    struct Case {
        std::vector<int> orders;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {{}, {}},
        {{3}, {1}},
        {{1, 2, 3, 4, 5, 6}, {5, 1}},          // rising throughout: five, then one
        {{1, 2, 1, 2}, {2, 2}},                // a smaller order starts a new row
        {{4, 4, 5}, {1, 2}},                   // an equal order does too
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {5, 5, 1}},
        {{5, 4, 3}, {1, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnterFieldPopup::SplitIntoRows(c.orders), c.rows) << ::testing::PrintToString(c.orders);
}

TEST(ChoosePuzzlePlacementTest, StandsBesideItsAnchorInsideTheOwner)
{
    struct Case {
        kiln::Vec2 anchor;
        bool above;
        float left, right;
        kiln::Vec2 expected;
    };
    const kiln::Size size(200, 100);
    const Case cases[] = {
        {{400, 300}, false, 100, 800, {400, 250}}, // below: its top edge at the anchor
        {{400, 300}, true, 100, 800, {400, 350}},  // above: its bottom edge at the anchor
        {{150, 300}, false, 100, 800, {200, 250}}, // past the owner's left edge: moved right
        {{780, 300}, true, 100, 800, {700, 350}},  // past the right edge: moved left
        {{450, 300}, false, 360, 530, {460, 250}}, // wider than the owner: the left edge wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePuzzlePopup::PlaceBeside(c.anchor, c.above, size, c.left, c.right), c.expected)
            << c.anchor.x << "," << c.anchor.y << (c.above ? " above" : " below");
}

class EnterFieldGroupsTest : public BoardSceneFixture {
protected:
    VillageScene* village()
    {
        auto* scene = gametest::firstVillageScene();
        kiln::Director::getInstance()->runWithScene(scene);
        advance(1.0);
        // The village's welcome lines are tapped away as the player does.
        gametest::dismissNotices([this](double seconds) { advance(seconds); });
        return scene;
    }

    // Every puzzle of every farm group unlocked and researched, so that a
    // group of two or more puzzles is choosable.
    static void unlockFarmGroups()
    {
        DefinitionsManager* store = DefinitionsManager::getInstance();
        Profile* profile = Profile::getInstance();
        for (const auto& [id, group] : store->GetPuzzleGroups())
            for (PuzzleDefinition* puzzle : store->GetPuzzlesOfGroup(group->GetId())) {
                profile->UnlockPuzzle(puzzle->id, false);
                profile->SetPuzzleResearchState(puzzle->id, 2);
                if (puzzle->resourceId >= 0)
                    profile->UnlockResource(puzzle->resourceId, false);
            }
    }

    EnterFieldPopup* openFarm(VillageScene* entry)
    {
        kiln::MenuItemSprite* fields = gametest::scrollToMapIcon(entry, VillageScene::kFieldsIconTag);
        advance(1.0);
        letNoticesPass();
        tap(centreOf(fields));
        advance(1.0);
        return dynamic_cast<EnterFieldPopup*>(entry->FindPopup(3));
    }
};

TEST_F(EnterFieldGroupsTest, AGroupButtonOpensTheChoiceAndAPickReplacesIt)
{
    unlockFarmGroups();
    VillageScene* entry = village();
    EnterFieldPopup* popup = openFarm(entry);
    ASSERT_NE(popup, nullptr);
    DefinitionsManager* store = DefinitionsManager::getInstance();

    // One button per shown farm group, each showing its group's active puzzle.
    const std::vector<ResourceDefinition*>& groups = popup->GetShownGroups();
    ASSERT_FALSE(groups.empty()) << "village 1's farm grows puzzle groups";
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i]->boardType, 1);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(groups[i], groups[j]) << "one button per group";
    }
    std::vector<kiln::MenuItemSprite*> buttons = popup->GetPuzzleButtons();
    ASSERT_EQ(buttons.size(), groups.size());
    EXPECT_EQ(popup->GetInitialPuzzles(), popup->GetChosenPuzzles());

    // The first group with another puzzle to pick.
    size_t index = 0;
    PuzzleDefinition* shown = nullptr;
    PuzzleDefinition* other = nullptr;
    for (; index < buttons.size() && !other; ++index) {
        shown = store->GetPuzzleDefinition(popup->GetInitialPuzzles()[index]);
        const std::vector<PuzzleDefinition*> members = ChoosePuzzlePopup::SelectablePuzzles(shown);
        EXPECT_EQ(buttons[index]->isEnabled(), members.size() >= 2) << "puzzle " << shown->id;
        for (PuzzleDefinition* member : members)
            if (member != shown)
                other = member;
    }
    ASSERT_NE(other, nullptr) << "some farm group has two puzzles";
    kiln::MenuItemSprite* button = buttons[--index];

    // The group's button opens popup 15 pointing at it: below the button on
    // the first row, above it on the second.
    const kiln::Vec2 centre = centreOf(button);
    tap(centre);
    advance(0.5);
    auto* choice = dynamic_cast<ChoosePuzzlePopup*>(entry->FindPopup(15));
    ASSERT_NE(choice, nullptr) << "the group's button opens the choose-puzzle popup";
    EXPECT_EQ(choice->GetCurrent(), shown);
    const float edge = button->getTag() == 1 ? choice->convertToWorldSpace(kiln::Vec2::ZERO).y
                                             : choice->convertToWorldSpace(kiln::Vec2(0, choice->getContentSize().height)).y;
    const float buttonEdge = centre.y + (button->getTag() == 1 ? 1 : -1) * button->getContentSize().height / 2;
    EXPECT_NEAR(edge, buttonEdge, 1.0f);
    ASSERT_NE(choice->GetArrow(), nullptr);
    EXPECT_NEAR(choice->GetArrow()->getParent()->convertToWorldSpace(choice->GetArrow()->getPosition()).x, centre.x, 1.0f);
    const float ownerLeft = popup->convertToWorldSpace(kiln::Vec2::ZERO).x;
    EXPECT_GE(choice->convertToWorldSpace(kiln::Vec2::ZERO).x, ownerLeft - 0.5f) << "inside the owner's width";

    // A pick by touch: the group's active puzzle changes, the enter popup
    // swaps the button and remembers the choice, the choice closes.
    size_t pickIndex = 0;
    while (choice->GetPuzzles()[pickIndex] != other)
        ++pickIndex;
    if (pickIndex / 10 != static_cast<size_t>(choice->GetFirstShownIndex() / 10)) {
        choice->ShiftPuzzles(pickIndex > static_cast<size_t>(choice->GetFirstShownIndex()));
        advance(0.5);
    }
    tap(centreOf(choice->GetButton(pickIndex)));
    advance(1.0);
    EXPECT_EQ(entry->FindPopup(15), nullptr);
    EXPECT_EQ(store->GetPuzzleGroup(other->groupId)->GetActivePuzzle(), other->id);
    EXPECT_EQ(popup->GetChosenPuzzles()[index], other->id);
    EXPECT_EQ(popup->GetInitialPuzzles()[index], shown->id);
    buttons = popup->GetPuzzleButtons();
    ASSERT_EQ(buttons.size(), groups.size()) << "the old button is replaced, not added to";
    EXPECT_TRUE(buttons.back()->isVisible());
    EXPECT_FLOAT_EQ(buttons.back()->getScale(), 1.0f);
    for (kiln::Menu* menu : popup->GetRowMenus())
        EXPECT_TRUE(menu->isEnabled()) << "the enter popup takes touches again";

    // A touch beside the choice closes it without a change.
    tap(centreOf(buttons.back()));
    advance(0.5);
    ASSERT_NE(entry->FindPopup(15), nullptr);
    tap(kiln::Vec2(2, 2));
    advance(0.5);
    EXPECT_EQ(entry->FindPopup(15), nullptr);
    EXPECT_EQ(store->GetPuzzleGroup(other->groupId)->GetActivePuzzle(), other->id);
    EXPECT_EQ(popup->GetChosenPuzzles()[index], other->id);
}

TEST_F(EnterFieldGroupsTest, RowsAreRebuiltOnAnActivePuzzleChangeAndSkipGroupsWithoutAPuzzle)
{
    unlockFarmGroups();
    VillageScene* entry = village();
    EnterFieldPopup* popup = openFarm(entry);
    ASSERT_NE(popup, nullptr);
    const std::vector<ResourceDefinition*> groups = popup->GetShownGroups();
    ASSERT_FALSE(groups.empty());

    // The first group loses its source puzzle: the rebuilt rows leave it out
    // and keep the others; the shown groups stay those of the first build.
    ResourceDefinition* first = groups.front();
    const int sourceGroup = first->sourcePuzzleGroupId;
    first->sourcePuzzleGroupId = -777;
    dispatchEvent(new ORVEventActivePuzzleChanged());
    EXPECT_EQ(popup->GetShownGroups(), groups);
    EXPECT_EQ(popup->GetPuzzleButtons().size(), groups.size() - 1);
    EXPECT_EQ(popup->GetChosenPuzzles().size(), groups.size() - 1);
    first->sourcePuzzleGroupId = sourceGroup;
    dispatchEvent(new ORVEventActivePuzzleChanged());
    EXPECT_EQ(popup->GetPuzzleButtons().size(), groups.size());

    // Entering disables every row, so no choice opens during the fade.
    Profile::getInstance()->Gold = 1000000;
    tap(centreOf(popup->GetEnterButton()));
    for (kiln::Menu* menu : popup->GetRowMenus())
        EXPECT_FALSE(menu->isEnabled());
}

TEST_F(EnterFieldGroupsTest, EnteringTellsAnalyticsOfPuzzlesPickedOtherThanLastTime)
{
    unlockFarmGroups();
    Profile* profile = Profile::getInstance();
    profile->Gold = 1000000;
    VillageScene* entry = village();
    EnterFieldPopup* popup = openFarm(entry);
    ASSERT_NE(popup, nullptr);
    DefinitionsManager* store = DefinitionsManager::getInstance();
    // Last entry grew what grows now.
    profile->PreviousActiveFarmPuzzles = popup->GetInitialPuzzles();
    std::vector<kiln::MenuItemSprite*> buttons = popup->GetPuzzleButtons();
    size_t index = 0;
    PuzzleDefinition* other = nullptr;
    for (; index < buttons.size() && !other; ++index)
        for (PuzzleDefinition* member :
             ChoosePuzzlePopup::SelectablePuzzles(store->GetPuzzleDefinition(popup->GetInitialPuzzles()[index])))
            if (member->id != popup->GetInitialPuzzles()[index])
                other = member;
    ASSERT_NE(other, nullptr);
    --index;
    tap(centreOf(buttons[index]));
    advance(0.5);
    auto* choice = dynamic_cast<ChoosePuzzlePopup*>(entry->FindPopup(15));
    ASSERT_NE(choice, nullptr);
    choice->OnPuzzleButton(other, nullptr);
    advance(1.0);

    gametest::openAnalytics();
    tap(centreOf(popup->GetEnterButton()));
    ASSERT_TRUE(popup->HasEntered());
    std::vector<std::string> changed;
    int first = 0;
    for (const host::AdsAnalyticsService::Event& event : gametest::adsService().events()) {
        if (event.name == "Puzzle changed") {
            changed.push_back(event.parameterName);
            EXPECT_EQ(event.variables.count("Researched"), 1u);
            EXPECT_EQ(event.variables.count("In almanac"), event.parameterName == "Puzzle name" ? 1u : 0u)
                << event.parameterName;
        }
        if (event.name == "Puzzle changed first time") {
            ++first;
            EXPECT_EQ(event.parameterValue, other->nameKey);
            EXPECT_EQ(event.variables.at("Player level"), profile->Level);
        }
    }
    EXPECT_EQ(changed, (std::vector<std::string>{"Group name", "Puzzle name", "Village ID"})) << "one pick, three events";
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(profile->IsPuzzleChanged(other->id));
    EXPECT_EQ(profile->PreviousActiveFarmPuzzles, popup->GetChosenPuzzles()) << "remembered for the next entry";
    advance(2.0);
}

TEST_F(EnterFieldGroupsTest, APuzzleInResearchCarriesTheResearchGlass)
{
    // The animation's pictures are bound when it is first read: read it
    // afresh with the global animation sheet loaded, as the game has it.
    SamAnim::DestroySpriteImages();
    SamAnim::DestroyAnimations();
    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/Animations_Shine.plist");
    unlockFarmGroups();
    DefinitionsManager* store = DefinitionsManager::getInstance();
    for (const auto& [id, group] : store->GetPuzzleGroups())
        for (PuzzleDefinition* puzzle : store->GetPuzzlesOfGroup(group->GetId()))
            Profile::getInstance()->SetPuzzleResearchState(puzzle->id, 1);
    EnterFieldPopup* popup = openFarm(village());
    ASSERT_NE(popup, nullptr);
    const std::vector<kiln::MenuItemSprite*> buttons = popup->GetPuzzleButtons();
    ASSERT_FALSE(buttons.empty());
    std::function<SamAnim::SamAnimNode*(kiln::Node*)> glassIn = [&](kiln::Node* node) -> SamAnim::SamAnimNode* {
        if (auto* animation = dynamic_cast<SamAnim::SamAnimNode*>(node))
            return animation;
        for (kiln::Node* child : node->getChildren())
            if (SamAnim::SamAnimNode* found = glassIn(child))
                return found;
        return nullptr;
    };
    for (kiln::MenuItemSprite* button : buttons) {
        SamAnim::SamAnimNode* glass = glassIn(button);
        ASSERT_NE(glass, nullptr) << "every puzzle is in research";
        EXPECT_EQ(glass->getContentSize(), kiln::Size(100, 100)) << "almanac_research_anim.sam was read";
        EXPECT_EQ(glass->GetCurrentSection(), "01");
    }
    const SamAnim::AnimationData* animation = SamAnim::FindAnimation("Animations/almanac_research_anim.sam");
    if (!animation)
        animation = SamAnim::FindAnimation(
            kiln::FileUtils::getInstance()->fullPathForFilename("Animations/almanac_research_anim.sam"));
    ASSERT_NE(animation, nullptr);
    for (const SamAnim::AnimationImage& image : animation->images)
        EXPECT_NE(image.spriteImage, nullptr) << image.name << " is a frame of the animation sheet";

    // Researched puzzles carry none.
    popup->OnClose();
    advance(1.0);
    unlockFarmGroups();
    popup = openFarm(dynamic_cast<VillageScene*>(kiln::Director::getInstance()->getRunningScene()));
    ASSERT_NE(popup, nullptr);
    for (kiln::MenuItemSprite* button : popup->GetPuzzleButtons())
        EXPECT_EQ(glassIn(button), nullptr);
}

} // namespace
} // namespace boardscenetest
