// The enter-field popup's offer to double the farm year: who sees it, the
// owned double-moves item used by touch and given back on closing, and the
// tutorial's hooks around it.
#include "BoardSceneFixture.h"

#include "Village/VillageScene.h"
#include "game/support/VillageMapIcons.h"
#include "BoardScene/EnterFieldPopup.h"
#include "Data/VillageDefinition.h"
#include "game/support/TutorialState.h"
#include "UI/ORVParticle.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/SpriteFrameCache.h"

#include <algorithm>
#include <memory>

namespace boardscenetest {
namespace {

// The tests share one course: conditions are set on the global profile and on village 1's
// definition, openFarm shows the village with the popup over it, and the buttons are then tapped
// as a player would. The popup lives inside the scene kept in _entry, so a popup pointer is of use
// only while that scene is shown.
class EnterFieldDoubleMovesTest : public BoardSceneFixture {
protected:
    void SetUp() override
    {
        BoardSceneFixture::SetUp();
        // The game's global sheet (the buttons and the tutorial's hand).
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        // Tutorial state is reached through global helpers, so it is cleared before and after each
        // test; otherwise a lesson requested or played in one test could change what the next one
        // sees.
        gametest::resetTutorials();
        // Fixing the price at 7 runes and the factor at 2 lets the tests name exact results, such
        // as 100 runes falling to 93.
        DefinitionsManager::getInstance()->magic_fields_cost = 7;
        DefinitionsManager::getInstance()->farm_more_moves = 2;
    }
    void TearDown() override
    {
        // The entry is left as the game leaves a scene, so its bars let go of it.
        if (_entry) {
            // The second of game time lets the change of scene take place before the base fixture
            // is torn down.
            kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
            advance(1.0);
        }
        gametest::resetTutorials();
        BoardSceneFixture::TearDown();
    }
    VillageDefinition* village() { return DefinitionsManager::getInstance()->GetVillageDefinition(1); }
    // Null when the village or its rules are absent, which is why each test asserts farm() before
    // it relies on it.
    FarmBoardSettings* farm() { return village() && village()->GetRules() ? village()->GetRules()->Farm : nullptr; }
    // May be called more than once in a test: each call builds a new village scene and puts it in
    // _entry. The result is null when popup 3 is not open or is of another type, so callers assert
    // it before use.
    EnterFieldPopup* openFarm()
    {
        // The village's welcome was said on an earlier visit.
        gametest::markDialogsSeen({1});
        _entry = gametest::firstVillageScene();
        kiln::Director::getInstance()->runWithScene(_entry);
        advance(1.0);
        letNoticesPass();
        _entry->GoToFields();
        advance(1.0);
        return dynamic_cast<EnterFieldPopup*>(_entry->FindPopup(3));
    }
    // Looks through the log of requests, which says that a tutorial was asked for, not that it
    // started. Requests pile up there, so a check that one is absent depends on what ran before
    // it.
    static bool requested(int tutorial)
    {
        const std::vector<int>& asked = gametest::tutorialRequests();
        return std::find(asked.begin(), asked.end(), tutorial) != asked.end();
    }

    // Null means there is no scene for TearDown to leave.
    VillageScene* _entry = nullptr;
};

TEST_F(EnterFieldDoubleMovesTest, TheFirstVillageOffersTheDoublingOnlyWithItsBuilding)
{
    ASSERT_NE(farm(), nullptr);
    EnterFieldPopup* popup = openFarm();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetDoubleButton(), nullptr) << "village 1 without entity 131: only the enter button";
    // With no second button beside it, the enter button is expected at x = (681 - 5) / 2 = 338.
    EXPECT_FLOAT_EQ(popup->GetEnterButton()->getPositionX(), (681.0f - 5) / 2);
    EXPECT_FALSE(requested(10));
    popup->OnClose();
    advance(1.0);

    // The entity and the runes are put in place before the popup is opened again, and the new
    // popup is the one asked for the button. 100 runes cover the price of 7, which the request for
    // tutorial 10 needs.
    village()->AddEntity(EnterFieldPopup::kDoubleMovesEntity, 1);
    Profile::getInstance()->Runes = 100;
    popup = openFarm();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetDoubleButton(), nullptr);
    EXPECT_TRUE(requested(10)) << "runes enough for the doubling: its tutorial";
}

TEST_F(EnterFieldDoubleMovesTest, AnOwnedItemDoublesTheYearAndComesBackWhenThePopupCloses)
{
    ASSERT_NE(farm(), nullptr);
    village()->AddEntity(EnterFieldPopup::kDoubleMovesEntity, 1);
    Profile* profile = Profile::getInstance();
    profile->AddTools(EnterFieldPopup::kDoubleMovesTool, 2);
    EnterFieldPopup* popup = openFarm();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetDoubleButton(), nullptr);
    // Read before the first tap, as the plain length that the doubled label is measured against.
    const int year = popup->GetYearLength();

    tap(centreOf(popup->GetDoubleButton()));
    // Two items are owned so that a second use would show: it would leave 0 instead of the
    // expected 1.
    tap(centreOf(popup->GetDoubleButton())); // a second tap uses nothing more
    EXPECT_TRUE(popup->IsItemUsed());
    EXPECT_EQ(profile->GetToolCount(EnterFieldPopup::kDoubleMovesTool), 1);
    EXPECT_EQ(profile->PendingRunesChange, 0) << "an item costs no runes";
    EXPECT_EQ(popup->GetMovesMultiplier(), 2);
    EXPECT_FALSE(popup->GetDoubleButton()->isEnabled());
    // The multiplier is already 2 at this point, but the label follows only when the sack lands,
    // so time has to pass before the text is read.
    advance(1.0);
    EXPECT_EQ(popup->GetMovesLabel()->getString(), std::to_string(year * 2)) << "the sack has reached the calendar";

    // Closing gives the item back.
    ASSERT_NE(popup->GetCloseButton(), nullptr);
    tap(centreOf(popup->GetCloseButton()));
    advance(1.0);
    EXPECT_EQ(_entry->FindPopup(3), nullptr);
    EXPECT_EQ(profile->GetToolCount(EnterFieldPopup::kDoubleMovesTool), 2);

    // Entering after using one keeps it spent and doubles the year.
    profile->Gold = 100000;
    // The earlier popup is gone, so the pointer is taken anew. The gold set above keeps the enter
    // tap from failing on the price.
    popup = openFarm();
    ASSERT_NE(popup, nullptr);
    tap(centreOf(popup->GetDoubleButton()));
    tap(centreOf(popup->GetEnterButton()));
    EXPECT_TRUE(popup->HasEntered());
    // Checked before any time passes: the farm's settings receive the factor at the tap itself,
    // not at the end of the fade.
    EXPECT_EQ(farm()->FieldsMultiplier, 2);
    advance(2.0);
    // The count went from 2 to 1 and stays there after the fade: once the farm is entered, the
    // popup's going no longer returns the item.
    EXPECT_EQ(profile->GetToolCount(EnterFieldPopup::kDoubleMovesTool), 1);
}

TEST_F(EnterFieldDoubleMovesTest, TheTutorialWaitsForTheDoublingAndHearsHowThePopupEnds)
{
    ASSERT_NE(farm(), nullptr);
    village()->AddEntity(EnterFieldPopup::kDoubleMovesEntity, 1);
    Profile* profile = Profile::getInstance();
    profile->Runes = 100;
    profile->Gold = 100000;
    EnterFieldPopup* popup = openFarm();
    ASSERT_NE(popup, nullptr);
    // Shared with the callback, which may outlive a test that stops early.
    auto heard = std::make_shared<std::vector<bool>>();
    // Each call adds one element, so the vector shows both the answer and how often it was given.
    popup->SuggestDoubleMoves([heard](bool entered) { heard->push_back(entered); });
    EXPECT_FALSE(popup->GetEnterButton()->isEnabled()) << "the player is led to the doubling first";
    ASSERT_NE(popup->GetFinger(), nullptr);
    tap(centreOf(popup->GetDoubleButton()));
    // No double-moves item was added here, so the tap falls back on runes. They are only reserved:
    // the pending change is -7 until entering turns 100 into 93.
    EXPECT_EQ(profile->PendingRunesChange, -7);
    EXPECT_TRUE(popup->GetEnterButton()->isEnabled());
    ASSERT_NE(popup->GetFinger(), nullptr) << "the finger moves on to the enter button";
    EXPECT_NEAR(popup->GetFinger()->getPositionX(), popup->GetEnterButton()->getPositionX(), 1.0f);
    tap(centreOf(popup->GetEnterButton()));
    // The callback has run by the time the tap returns; the later size check makes sure the fade
    // does not bring a second call.
    EXPECT_EQ(*heard, std::vector<bool>{true});
    EXPECT_EQ(profile->Runes, 93) << "the reserved runes are spent on entering";
    EXPECT_EQ(profile->PendingRunesChange, 0);
    advance(2.0);
    EXPECT_EQ(heard->size(), 1u) << "told once";

    // A popup gone without entering tells the tutorial so.
    kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
    advance(1.0);
    popup = openFarm();
    ASSERT_NE(popup, nullptr);
    heard->clear();
    popup->SuggestDoubleMoves([heard](bool entered) { heard->push_back(entered); });
    popup->OnClose();
    advance(1.0);
    EXPECT_EQ(*heard, std::vector<bool>{false});
}

TEST_F(EnterFieldDoubleMovesTest, NotGoldEnoughAsksForTheStockLessonOnlyWhileNoOtherLessonRuns)
{
    ASSERT_NE(farm(), nullptr);
    for (const bool campLessonRuns : {false, true}) {
        SCOPED_TRACE(campLessonRuns ? "the camp's lesson runs" : "no lesson runs");
        // Every lesson played but the stock's, and in the second case the
        // camp's, which the village starts as it is entered.
        gametest::resetTutorials();
        std::vector<int> played;
        // The first round marks every type but 29 as played; the second leaves out 2 as well, so
        // that lesson can start with the village.
        for (int type = 0; type <= TutorialManager::kLastTutorialType; ++type)
            if (type != 29 && (type != 2 || !campLessonRuns))
                played.push_back(type);
        gametest::markTutorialsPlayed(played);
        gametest::markDialogsSeen({1});
        Profile* profile = Profile::getInstance();
        profile->Gold = 0;
        // A farm that asks for gold (the first village's is free).
        farm()->EnterPrice = 100;
        _entry = gametest::firstVillageScene();
        kiln::Director::getInstance()->runWithScene(_entry);
        advance(1.0);
        letNoticesPass();
        // Confirms that the round has the state it is named after; without this, the check on
        // request 29 could pass for the wrong reason.
        ASSERT_EQ(gametest::tutorials()->GetCurrentTutorial(), campLessonRuns ? 2 : TutorialManager::kNoTutorial);
        // The village's stock would sell for far more than the entry.
        village()->SetResources({{1, 500}});
        // Emptied just before the popup opens, so that requests made while entering the village
        // are not counted.
        gametest::tutorials()->ClearRequestLog();
        _entry->GoToFields();
        advance(1.0);
        auto* popup = dynamic_cast<EnterFieldPopup*>(_entry->FindPopup(3));
        ASSERT_NE(popup, nullptr);
        ASSERT_GT(popup->GetEnterPrice(), 0);
        EXPECT_EQ(requested(29), !campLessonRuns);
        popup->OnClose();
        advance(1.0);
        kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
        advance(1.0);
        // This scene has already been left, so TearDown must not leave it again. A round that
        // stops early keeps the pointer set, and TearDown then does the leaving.
        _entry = nullptr;
    }
}

TEST_F(EnterFieldDoubleMovesTest, TheDoubledYearBurstsOutOfTheCalendar)
{
    ASSERT_NE(farm(), nullptr);
    village()->AddEntity(EnterFieldPopup::kDoubleMovesEntity, 1);
    Profile::getInstance()->AddTools(EnterFieldPopup::kDoubleMovesTool, 1);
    EnterFieldPopup* popup = openFarm();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetDoubleButton(), nullptr);
    // Searches the popup's direct children afresh on each call. The pointers it returns hold only
    // while the burst is alive, so none is used after the final wait.
    auto bursts = [popup] {
        std::vector<ORVParticle*> found;
        for (kiln::Node* child : popup->getChildren())
            if (auto* particle = dynamic_cast<ORVParticle*>(child))
                found.push_back(particle);
        return found;
    };
    EXPECT_TRUE(bursts().empty());
    tap(centreOf(popup->GetDoubleButton()));
    // Just past the landing, while the burst is still playing; a much longer wait could find it
    // already gone.
    advance(0.6); // the sack's flight is 0.5 s
    const std::vector<ORVParticle*> landed = bursts();
    ASSERT_EQ(landed.size(), 1u) << "Particles/enter_field_particle.plist loads";
    EXPECT_EQ(landed[0]->getPosition(), popup->GetCalendar()->getPosition());
    // One step below the calendar in drawing order, so the burst appears from behind it.
    EXPECT_EQ(landed[0]->getLocalZOrder(), popup->GetCalendar()->getLocalZOrder() - 1);
    advance(3.0);
    EXPECT_TRUE(bursts().empty()) << "the burst leaves when it has finished";
}

} // namespace
} // namespace boardscenetest
