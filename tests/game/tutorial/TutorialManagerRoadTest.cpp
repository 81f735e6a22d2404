// The tutorial manager in the running game: a new player reaches the first
// village (the real loading, the main menu, Play), and the tutorials the
// game asks for play one at a time through the notice queue; the player
// taps each dialog line away. Quit and started again, the manager reads its
// document back.
#include <gtest/gtest.h>

#include <algorithm>

#include "Data/DefinitionsManager.h"
#include "Data/DialogDefinition.h"
#include "Data/EntityDefinition.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/LandSpotDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/EnterMinePopup.h"
#include "Kingdom/KingdomScene.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Save/CloudSaveManager.h"
#include "Tutorial/TutorialManager.h"
#include "Tutorial/TutorialScripts.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "game/support/TutorialState.h"
#include "Localisation/LocalisationManager.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/platform/FileUtils.h"

namespace {

class TutorialManagerRoadTest : public gametest::GameRoad {
protected:
    // The dialog notice on screen, once it has slid in.
    DialogNotification* shownDialog(MWScene* scene)
    {
        for (int i = 0; i < 600; ++i) {
            auto* notice = dynamic_cast<DialogNotification*>(scene->getChildByTag(PNManager::GetNotificationTag()));
            if (notice && !notice->IsHidden() && !notice->IsBusy())
                return notice;
            frame();
        }
        return nullptr;
    }

    // Taps away every dialog line shown; returns the (dialog, line) pairs.
    std::vector<std::pair<int, int>> tapDialogsAway(MWScene* scene)
    {
        std::vector<std::pair<int, int>> said;
        for (int i = 0; i < 20; ++i) {
            runFor(0.2);
            if (!scene->getChildByTag(PNManager::GetNotificationTag()))
                break;
            DialogNotification* notice = shownDialog(scene);
            if (!notice)
                break;
            said.emplace_back(notice->GetDialog() ? notice->GetDialog()->GetId() : -1, notice->GetSectionIndex());
            tap(notice->GetBubble());
            runFor(0.6);
        }
        return said;
    }

    static DialogDefinition* dialog(int id) { return DefinitionsManager::getInstance()->GetDialogDefinition(id); }
};

TEST_F(TutorialManagerRoadTest, RequestsWhileOneRunsAreQueuedOnceAndPlayInTurn)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = TutorialManager::getInstance();
    ASSERT_NE(manager, nullptr) << "the loading made the manager";
    ASSERT_TRUE(manager->IsStarted()) << "the village resumed the tutorials";
    tapDialogsAway(village);
    gametest::resetTutorials();

    manager->playOrQueueTutorial(village, 60);
    EXPECT_EQ(manager->GetCurrentTutorial(), 60);
    for (int i = 0; i < 3; ++i) {
        manager->playOrQueueTutorial(village, 50);
        manager->playOrQueueTutorial(village, 60);
    }
    EXPECT_EQ(manager->GetQueue(), (std::vector<int>{50, 60})) << "each queued once";
    // A late end of another type (a callback of a script gone) ends nothing.
    manager->finishTutorial(50);
    manager->cancelTutorial(50);
    EXPECT_EQ(manager->GetCurrentTutorial(), 60);
    EXPECT_EQ(manager->GetPlayCount(50), 0);

    // The player taps the line away: 60 is done, 50 follows at once.
    std::vector<std::pair<int, int>> said = tapDialogsAway(village);
    EXPECT_EQ(said, (std::vector<std::pair<int, int>>{{242, 0}, {194, 0}}));
    EXPECT_TRUE(manager->wasTutorialPlayed(60));
    EXPECT_TRUE(manager->wasTutorialPlayed(50));
    EXPECT_EQ(manager->GetCurrentTutorial(), TutorialManager::kNoTutorial);
    EXPECT_EQ(manager->GetPlayCount(60), 1) << "played once, though asked for while it ran";
    manager->resumeTutorials(village);
    EXPECT_TRUE(manager->GetQueue().empty()) << "the played ones leave the queue";

    // A played type asked for again does nothing; a type ended twice counts once.
    manager->playOrQueueTutorial(village, 60);
    manager->finishTutorial(60);
    EXPECT_EQ(manager->GetPlayCount(60), 1);
    EXPECT_EQ(manager->GetCurrentTutorial(), TutorialManager::kNoTutorial);
    EXPECT_EQ(village->getChildByTag(PNManager::GetNotificationTag()), nullptr);
}

TEST_F(TutorialManagerRoadTest, TheFirstStepsStartOnlyInTheFirstVillage)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = TutorialManager::getInstance();
    tapDialogsAway(village);
    gametest::resetTutorials();

    for (int type : {0, 6, 8})
        EXPECT_FALSE(manager->canPlayTutorial(nullptr, type)) << type << " outside a village";
    EXPECT_TRUE(manager->canPlayTutorial(nullptr, 9));
    EXPECT_TRUE(manager->canPlayTutorial(village, 6));

    // Asked for where no village shows, type 6 waits; the first village
    // plays it from the queue.
    manager->playOrQueueTutorial(nullptr, 6);
    EXPECT_EQ(manager->GetCurrentTutorial(), TutorialManager::kNoTutorial);
    EXPECT_EQ(manager->GetQueue(), std::vector<int>{6});
    EXPECT_TRUE(manager->playQueuedTutorials(village));
    EXPECT_EQ(manager->GetCurrentTutorial(), 6);
    EXPECT_EQ(tapDialogsAway(village), (std::vector<std::pair<int, int>>{{5, 0}, {5, 1}}));
    EXPECT_TRUE(manager->wasTutorialPlayed(6));
    // The played type leaves the queue at the next resume.
    manager->resumeTutorials(village);
    EXPECT_TRUE(manager->GetQueue().empty());

    // Type 8 has no script: it never plays, not even in the first village.
    EXPECT_FALSE(manager->playTutorial(village, 8));
    EXPECT_FALSE(manager->playTutorial(village, 67));
}

TEST_F(TutorialManagerRoadTest, DialogLinesAreNeverQueuedTwiceAndShowOnceLinesStayShown)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = TutorialManager::getInstance();
    tapDialogsAway(village);
    DialogDefinition* welcome = dialog(5);
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(welcome->GetLines()[0].showOnce);
    const int before = static_cast<int>(PNManager::getInstance()->QueuedKinds().size());

    int dismissed = 0;
    int nothing = 0;
    EXPECT_TRUE(manager->displayDialog(welcome, -1, false, [&dismissed] { ++dismissed; }, {}));
    EXPECT_TRUE(manager->IsDialogSectionQueued(5, 0));
    EXPECT_TRUE(manager->IsDialogSectionQueued(5, 1));
    // Queued and not yet dismissed: never again, even forced.
    EXPECT_FALSE(manager->displayDialog(welcome, -1, true, {}, [&nothing] { ++nothing; }));
    EXPECT_FALSE(manager->displayDialog(welcome, 1, true, {}, [&nothing] { ++nothing; }));
    EXPECT_EQ(nothing, 2);
    EXPECT_LE(static_cast<int>(PNManager::getInstance()->QueuedKinds().size()), before + 2);

    EXPECT_EQ(tapDialogsAway(village), (std::vector<std::pair<int, int>>{{5, 0}, {5, 1}}));
    EXPECT_EQ(dismissed, 1) << "the function runs once, after the last line";
    EXPECT_EQ(manager->GetDialogDisplayedCount(5, 0), 1);
    EXPECT_EQ(manager->GetDialogDisplayedCount(5, 1), 1);

    // Show-once lines seen: not again unless forced.
    EXPECT_FALSE(manager->displayDialog(welcome, -1, false, {}, [&nothing] { ++nothing; }));
    EXPECT_EQ(nothing, 3);
    EXPECT_TRUE(manager->displayDialog(welcome, 1, true, {}, {}));
    EXPECT_EQ(tapDialogsAway(village), (std::vector<std::pair<int, int>>{{5, 1}}));
    EXPECT_EQ(manager->GetDialogDisplayedCount(5, 1), 2);

    // A line the dialog does not have is no notice.
    EXPECT_EQ(DialogNotification::create(welcome, 2, {}), nullptr);
    EXPECT_EQ(DialogNotification::create(welcome, -1, {}), nullptr);
    EXPECT_FALSE(manager->displayDialog(welcome, 7, true, {}, {}));
}

// The coat of arms' lesson listens for its popup even where it declines,
// and asked for again (the book asks each time it opens) it listens once.
TEST_F(TutorialManagerRoadTest, TheCoatOfArmsLessonListensOnceHoweverOftenItIsAskedFor)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = TutorialManager::getInstance();
    tapDialogsAway(village);
    gametest::resetTutorials({37});
    manager->RemoveScriptListeners();
    EXPECT_FALSE(manager->playTutorial(village, 45)) << "the first village has no coat of arms to set up";
    const size_t listening = manager->GetScriptListenerCount();
    EXPECT_EQ(listening, 3u) << "the popup's opening, its closing, the change of arms";
    for (int ask = 0; ask < 3; ++ask)
        manager->playOrQueueTutorial(village, 45);
    EXPECT_EQ(manager->GetScriptListenerCount(), listening);
}

TEST_F(TutorialManagerRoadTest, TheDocumentComesBackAfterARestart)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = TutorialManager::getInstance();
    tapDialogsAway(village);
    gametest::resetTutorials({26});
    manager->playOrQueueTutorial(village, 60);
    manager->playOrQueueTutorial(village, 51);
    tapDialogsAway(village);
    manager->playOrQueueTutorial(village, 50);
    manager->playOrQueueTutorial(village, 49); // the current village is not 5: queued
    const std::string saved = manager->ToJson();
    const int current = manager->GetCurrentTutorial();
    const std::vector<int> queue = manager->GetQueue();
    ASSERT_EQ(current, 50);
    ASSERT_FALSE(queue.empty());
    runFor(1.0);
    quit();

    // The next launch reads it back as it was written.
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    tap(menu->GetStartItem());
    VillageScene* again = runUntil<VillageScene>(15.0);
    ASSERT_NE(again, nullptr) << "Continue leads to the village";
    manager = TutorialManager::getInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->wasTutorialPlayed(26));
    EXPECT_TRUE(manager->wasTutorialPlayed(60));
    EXPECT_TRUE(manager->wasTutorialPlayed(51));
    EXPECT_GE(manager->GetDialogDisplayedCount(242, 0), 1);
    // The tutorial that was current has resumed from its first step.
    runFor(2.0);
    EXPECT_EQ(manager->GetCurrentTutorial(), 50);
    EXPECT_NE(std::find(manager->GetQueue().begin(), manager->GetQueue().end(), 49), manager->GetQueue().end());
}

// Documents as the store may hand them back: what does not fit is skipped,
// and an unknown current type is none.
TEST_F(TutorialManagerRoadTest, ABrokenDocumentKeepsWhatFitsAndNoUnknownTypeStaysCurrent)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    TutorialManager* manager = TutorialManager::getInstance();
    struct Case {
        const char* document;
        int status;
        int current;
        std::vector<int> queue;
        int plays6;
    };
    const std::vector<Case> cases = {
        {R"({"meCurrentTutorial": 99, "mmTutorialPlaysCounts": [[6, 2], [7], [8, 1, 1]], "mvTutorialQueue": [9, "x", 10]})",
         Success, -1, {9, 0, 10}, 2},
        {R"({"meCurrentTutorial": -5, "mvTutorialQueue": 3})", Success, -1, {}, 0},
        {R"({"meCurrentTutorial": 12, "mmDialogDisplayedCounts": [[5, 0, 1], [5, 1]]})", Success, 12, {}, 0},
        {"not json at all", Failure, 12, {}, 0},
        {"", FileNotFound, 12, {}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(manager->FromJson(c.document), c.status) << c.document;
        EXPECT_EQ(manager->GetCurrentTutorial(), c.current) << c.document;
        EXPECT_EQ(manager->GetQueue(), c.queue) << c.document;
        EXPECT_EQ(manager->GetPlayCount(6), c.plays6) << c.document;
    }
    EXPECT_EQ(manager->GetDialogDisplayedCount(5, 0), 1);
    EXPECT_EQ(manager->GetDialogDisplayedCount(5, 1), 0);
    gametest::resetTutorials();
}

// Every dialog the built scripts name exists, with lines whose speakers,
// position codes and texts exist too.
TEST_F(TutorialManagerRoadTest, EveryDialogOfTheScriptsExistsWithItsSpeakersAndTexts)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    DefinitionsManager* store = DefinitionsManager::getInstance();
    LocalisationManager* texts = LocalisationManager::getInstance();
    // Besides the scripts' own: the kingdom's teaser of the next village
    // (its end shows the bubble the spoiler lesson points from), and the
    // lines whose end the manager answers with a lesson (9 the signpost's,
    // 67 the almanac's, 18 the mine's, 45 the mine tier's).
    std::vector<int> ids = TutorialScripts::DialogIds();
    ids.insert(ids.end(), {KingdomScene::kContentGateDialog, 9, 67, 18, 45});
    for (int id : ids) {
        DialogDefinition* found = store->GetDialogDefinition(id);
        ASSERT_NE(found, nullptr) << "dialog " << id;
        ASSERT_FALSE(found->GetLines().empty()) << "dialog " << id;
        for (const DialogLine& line : found->GetLines()) {
            EXPECT_NE(store->GetWorkerDefinition(line.speaker), nullptr) << "dialog " << id;
            EXPECT_TRUE(line.position >= 1 && line.position <= 4) << "dialog " << id;
            std::string key = line.textKey;
            EXPECT_NE(texts->GetText(key), line.textKey) << "dialog " << id << " text " << line.textKey;
            EXPECT_TRUE(kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                            store->GetWorkerDefinition(line.speaker)->graphicsName + ".png") != nullptr)
                << "dialog " << id << " speaker " << line.speaker;
        }
    }
}

// The pictures, texts and animations the lessons and their pointers name:
// the hand and the arrow, the buttons the fingers point at, the lesson
// popups of the fields and the sea with their titles, texts, button and
// animations, the hold finger's bubble.
TEST_F(TutorialManagerRoadTest, EveryFrameTextAndAnimationOfTheLessonsIsInOurContent)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    for (const char* frame : {"tutorial_hand.png", "tutorial_arrow.png", "paint_icon.png", "random_ico.png"})
        EXPECT_NE(frames->getSpriteFrameByName(frame), nullptr) << frame;
    LocalisationManager* texts = LocalisationManager::getInstance();
    for (const char* key : {"tut_popup_1_h", "tut_popup_1_t", "tut_popup_3_h", "tut_popup_3_t", "tut_popup_4_h",
                            "tut_popup_4_t", "ok_button", "hold_t"}) {
        std::string asked = key;
        EXPECT_NE(texts->GetText(asked), key) << key;
    }
    for (const char* animation :
         {"Animations/tutorial_01.sam", "Animations/tutorial_03.sam", "Animations/tutorial_04.sam"})
        EXPECT_TRUE(kiln::FileUtils::getInstance()->isFileExist(
            kiln::FileUtils::getInstance()->fullPathForFilename(animation)))
            << animation;
}

// Every building, piece, castle part and tool the lessons name is in our
// tables, where the lesson needs it: offered by its village, drawn, named.
TEST_F(TutorialManagerRoadTest, EveryIdTheLessonsNameIsInOurContent)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    DefinitionsManager* store = DefinitionsManager::getInstance();
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    const auto named = [texts](std::string key) { const std::string asked = key; return texts->GetText(key) != asked; };

    // The halls the sea's and the mine's lessons wait for (type 31 in the
    // third village, type 32 in the second), the rake the board lessons
    // point at (types 11 and 30, in the second village's fields).
    const struct {
        int id;
        int entityType;
        int village;
    } entities[] = {{130, 1, 3}, {134, 1, 2}, {BoardInventoryNode::kTutorialTool, 3, 2}};
    for (const auto& row : entities) {
        SCOPED_TRACE("entity " + std::to_string(row.id));
        EntityDefinition* entity = store->GetEntityDefinition(row.id);
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->entityType, row.entityType);
        ASSERT_NE(store->GetVillageDefinition(row.village), nullptr);
        EXPECT_GT(store->GetVillageDefinition(row.village)->GetEntityLimit(row.id), 0) << "offered by its village";
        EXPECT_NE(frames->getSpriteFrameByName(entity->graphicsName + ".png"), nullptr) << entity->graphicsName;
        EXPECT_TRUE(named(entity->nameKey)) << entity->nameKey;
    }
    // The lines whose end starts a mine lesson are said by the buildings
    // that open the mine: the mine hall's (type 32), the lift's (type 36).
    const struct {
        int entity;
        int dialog;
    } sayers[] = {{134, 18}, {EnterMinePopup::kMineLiftEntity, 45}};
    for (const auto& row : sayers) {
        bool says = false;
        for (const ActionData& action : store->GetEntityDefinition(row.entity)->effectActions)
            says = says || (action.mAction == 65 && static_cast<int>(action.mParam1) == row.dialog);
        EXPECT_TRUE(says) << "entity " << row.entity << " says dialog " << row.dialog;
    }

    // The old map the gatehouse's lesson brings to the first village's
    // fields (a treasure map, with its chest, on that farm's list) and the
    // grass the next village's site waits for.
    const std::map<int, PuzzleDefinition*> firstFields =
        village->GetVillageDefinition()->GetRules()->GetBoardPuzzles(1);
    PuzzleDefinition* map = store->GetPuzzleDefinition(88);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->IsTreasureMap());
    EXPECT_TRUE(firstFields.count(88)) << "the first village's fields can make the old map";
    EXPECT_TRUE(firstFields.count(map->GetChestIdForMap())) << "and its chest";
    PuzzleDefinition* grass = store->GetPuzzleDefinition(159);
    ASSERT_NE(grass, nullptr);
    EXPECT_TRUE(named(grass->nameKey));
    LandSpotDefinition* nextSite = store->GetLandSpotDefinition(2);
    ASSERT_NE(nextSite, nullptr);
    EXPECT_NE(std::find(nextSite->RequiredPuzzleIds.begin(), nextSite->RequiredPuzzleIds.end(), 159),
              nextSite->RequiredPuzzleIds.end());
    // Their small pictures (the almanac's and the stock's).
    for (int piece : {88, map->GetChestIdForMap(), 159}) {
        std::string small = store->GetPuzzleDefinition(piece)->imageName;
        small.insert(small.rfind(".png"), "_small");
        EXPECT_NE(frames->getSpriteFrameByName(small), nullptr) << small;
    }

    // The gatehouse: the castle's next part once the tower stands.
    Profile* profile = Profile::getInstance();
    const std::vector<int> history = profile->KingdomBuildingsHistory;
    profile->KingdomBuildingsHistory = {1, 2};
    profile->UpdateNextKingdomBuilding();
    ASSERT_NE(profile->NextKingdomBuilding, nullptr);
    EXPECT_EQ(profile->NextKingdomBuilding->id, 7);
    EXPECT_FALSE(profile->NextKingdomBuilding->requiredResources.empty());
    EXPECT_TRUE(named(profile->NextKingdomBuilding->nameKey));
    profile->KingdomBuildingsHistory = history;
    profile->UpdateNextKingdomBuilding();
}

} // namespace
