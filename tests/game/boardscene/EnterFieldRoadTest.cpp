// The road into a farm board: the village's fields icon opens the
// enter-field popup, entering pays once and fades into the farm board, the
// board's back key returns to the village, and an unfinished board is
// resumed from the main menu's road.
#include "BoardSceneFixture.h"
#include "game/support/TutorialState.h"

#include "Village/VillageScene.h"
#include "game/support/VillageMapIcons.h"
#include "BoardScene/EnterFieldPopup.h"
#include "Data/VillageDefinition.h"
#include "kiln/2d/MenuItem.h"

#include <typeinfo>

namespace boardscenetest {
namespace {

class EnterFieldRoadTest : public BoardSceneFixture {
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
    FarmBoardSettings* farm()
    {
        VillageDefinition* definition = DefinitionsManager::getInstance()->GetVillageDefinition(1);
        return definition && definition->GetRules() ? definition->GetRules()->Farm : nullptr;
    }
};

TEST_F(EnterFieldRoadTest, FarmEnteredThroughItsPopupPaysOnceAndComesBack)
{
    ASSERT_NE(farm(), nullptr) << "village 1 has a farm";
    farm()->EnterPrice = 30;
    Profile::getInstance()->Gold = 100;
    VillageScene* entry = village();
    kiln::MenuItemSprite* fields = gametest::scrollToMapIcon(entry, VillageScene::kFieldsIconTag);
    advance(1.0);
    tap(centreOf(fields));
    advance(1.0);
    auto* popup = dynamic_cast<EnterFieldPopup*>(entry->FindPopup(3));
    ASSERT_NE(popup, nullptr) << "the farm button opens the enter-field popup";
    EXPECT_EQ(popup->GetEnterPrice(), 30);
    EXPECT_EQ(popup->GetYearLength(), farm()->GetYearLength());

    const kiln::Vec2 enter = centreOf(popup->GetEnterButton());
    tap(enter);
    tap(enter); // a second tap during the fade pays nothing
    EXPECT_EQ(Profile::getInstance()->Gold, 70);
    advance(2.0);
    auto* board = dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetBoardType(), 1);
    EXPECT_EQ(board->GetSceneKind(), 3);
    EXPECT_EQ(board->GetVillageId(), 1);
    EXPECT_EQ(board->GetTimeFlowBar()->GetMoveLimit(), farm()->GetYearLength() * farm()->FieldsMultiplier);
    closeLessonPopup(board);

    // Leaving through the back key and its confirmation returns to the village.
    board->OnBackButton(nullptr);
    advance(1.0);
    MWPopup* confirmation = board->FindPopup(20);
    ASSERT_NE(confirmation, nullptr);
    board->OnBackButton(nullptr);
    EXPECT_EQ(board->GetPopupCount(), 1) << "one question at a time";
    auto* question = dynamic_cast<ConfirmationPopup*>(confirmation);
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->GetConfirmButton(), nullptr);
    tap(centreOf(question->GetConfirmButton()));
    EXPECT_EQ(Profile::getInstance()->Gold, 70) << "leaving pays nothing back and nothing more";
    advance(2.0);
    EXPECT_NE(dynamic_cast<VillageScene*>(kiln::Director::getInstance()->getRunningScene()), nullptr)
        << typeid(*kiln::Director::getInstance()->getRunningScene()).name();
    // Back in the village, the challenges the farm met collect their rewards.
}

TEST_F(EnterFieldRoadTest, ShortOfGoldStaysOpenAndRunesReservedGoBack)
{
    ASSERT_NE(farm(), nullptr);
    farm()->EnterPrice = 500;
    Profile* profile = Profile::getInstance();
    profile->Gold = 10;
    profile->Runes = 1000;
    DefinitionsManager::getInstance()->magic_fields_cost = 7;
    VillageScene* entry = village();
    entry->GoToFields();
    advance(1.0);
    auto* popup = dynamic_cast<EnterFieldPopup*>(entry->FindPopup(3));
    ASSERT_NE(popup, nullptr);
    popup->OnBuyDoubleMovesWithRunes();
    popup->OnBuyDoubleMovesWithRunes();
    EXPECT_EQ(popup->GetRunesReserved(), 7);
    EXPECT_EQ(profile->PendingRunesChange, -7) << "doubling reserves once";
    popup->BuyForMoneyCallback();
    EXPECT_EQ(profile->Gold, 10) << "short of gold: nothing is paid";
    EXPECT_FALSE(popup->HasEntered());
    popup->OnClose();
    advance(1.0);
    EXPECT_EQ(entry->FindPopup(3), nullptr);
    EXPECT_EQ(profile->PendingRunesChange, 0) << "a popup gone without entering gives its runes back";
    EXPECT_EQ(profile->Runes, 1000);
}

TEST_F(EnterFieldRoadTest, MainMenuRoadResumesTheUnfinishedBoard)
{
    BoardScene* scene = enter(farmRules({4, 0, 0, 0}), 1, {
        "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "1 1 1 5 5 5", "1 1 1 5 5 5", "1 1 1 2 2 2",
    });
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(Profile::getInstance()->CurrentBoard, 1);
    // No village: the saved board of a rules-only farm is resumed through the
    // same start rules (the current board is the farm).
    kiln::Scene* next = VillageScene::createForMainMenu(1);
    auto* resumed = dynamic_cast<BoardScene*>(next);
    ASSERT_NE(resumed, nullptr) << "the profile's current board is entered again";
    EXPECT_EQ(resumed->GetBoardType(), 1);
    // Shown, as the main menu would show it.
    kiln::Director::getInstance()->replaceScene(resumed);
    advance(1.0);
    Profile::getInstance()->CurrentBoard = -1;
    auto* entry = dynamic_cast<VillageScene*>(VillageScene::createForMainMenu(1));
    ASSERT_NE(entry, nullptr);
    // Shown and left as the game does, so its bars let go of it.
    kiln::Director::getInstance()->replaceScene(entry);
    advance(1.0);
}

} // namespace
} // namespace boardscenetest

namespace boardscenetest {
namespace {

TEST_F(EnterFieldRoadTest, PuzzlesWithoutAResourceLeaveTheVillageAlone)
{
    ASSERT_NE(farm(), nullptr);
    VillageDefinition* definition = DefinitionsManager::getInstance()->GetVillageDefinition(1);
    auto* board = BoardScene::createForVillage(1, -1, definition, -1);
    ASSERT_NE(board, nullptr);
    board->retain();
    // A puzzle that is not defined, and a kind without a resource, give nothing.
    EXPECT_EQ(board->AddCollectedToVillage(987654, 5), 0);
    // A puzzle without a resource changes no village count.
    const std::map<int, int> resources = definition->resourceQuantities;
    EXPECT_EQ(board->AddCollectedToVillage(1, 40), 0);
    EXPECT_EQ(definition->resourceQuantities, resources);
    board->release();
}

} // namespace
} // namespace boardscenetest
