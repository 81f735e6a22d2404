#pragma once
// A board scene on a real GL view with the real content tables, a profile,
// the save store, a seeded random source and the virtual clock. Tests lay
// the board out cell by cell (as a resumed board is laid out) and play it
// with touches on the view.
#include "game/support/ForgetTheSaves.h"
#include "game/support/SaveStoreFolder.h"
#include "game/support/LetNoticesPass.h"
#include "game/support/TutorialState.h"
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <memory>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "Profile/BoardSave.h" // before the board, whose header uses it inline
#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardFinishedPopup.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/DefinitionsManager.h"
#include "Data/FarmBoardSettings.h"
#include "Data/MineBoardSettings.h"
#include "Data/SeaBoardSettings.h"
#include "Data/VillageRules.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventListener.h"
#include "Helpers/GameRandom.h"
#include "Profile/BoardSave.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Save/SaveGlobals.h"
#include "Settings/Settings.h"
#include "Challenges/ChallengeManager.h"
#include "Gifts/GiftMessengerManager.h"
#include "Notifications/PNManager.h"
#include "Challenges/AchievementManager.h"
#include "Time/TimeManager.h"
#include "Tutorial/TutorialManager.h"
#include "App/Loading.h"
#include "Animation/AnimationCache.h"
#include "InApp/IAPHelper.h"
#include "InApp/InApp.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "Village/VillageScene.h"
#include "kiln/base/Director.h"
#include "game/support/GameEventLog.h"
#include "rendering/DirectorGLFixture.h"

namespace boardscenetest {

using gametest::EventLog;

// Two rows of clover over a strip of haycocks: chains of three at the bottom.
inline const std::vector<std::string> kTwoChains = {
    "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "1 1 1 5 5 5", "1 1 1 5 5 5", "1 1 1 2 2 2",
};

class BoardSceneFixture : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        searchIn({MARLWICK_BUNDLE_DIR});
        ORVEventDispatcher::create();
        removeSaveFiles();
        gSaveInitialized = true;
        Settings::create();
        DefinitionsManager::create();
        restartStore();
        // The managers, tables and profile as the loading's dynamic step
        // makes them.
        testing::internal::CaptureStdout();
        DefinitionsManager::getInstance()->LoadStaticDefinitions();
        Loading::InitializeDynamicConfig();
        testing::internal::GetCapturedStdout();
        GameRandom::Seed(1234);
        pastTheLessons();
        // The player plays these boards from the first village, where a
        // board without a village of its own (a royal quest's, a test's
        // rules) goes back to.
        Profile::getInstance()->SetCurrentVillage(1);
    }

    // The profile of a player who has played every lesson and seen every
    // dialog line, as the saved tutorial document gives it: the boards these tests drive are about
    // something else. A test of a new player's lessons starts over with
    // gametest::resetTutorials().
    static void pastTheLessons()
    {
        std::vector<int> every;
        for (int type = 0; type <= TutorialManager::kLastTutorialType; ++type)
            every.push_back(type);
        gametest::markTutorialsPlayed(every);
        std::vector<int> dialogs;
        for (const auto& [id, dialog] : DefinitionsManager::getInstance()->GetDialogs())
            dialogs.push_back(id);
        gametest::markDialogsSeen(dialogs);
    }

    void TearDown() override
    {
        if (kiln::Director* director = kiln::Director::getInstance())
            director->purgeDirector();
        Profile::destroy();
        DefinitionsManager::destroy();
        AchievementManager::destroy();
        ChallengeManager::destroy();
        // The notice queue and the gift messenger listen to the event dispatcher:
        // kept over, they would miss every event of the next launch.
        PNManager::destroy();
        GiftMessengerManager::destroy();
        TimeManager::destroy();
        InApp::destroy();
        IAPHelper::destroy();
        // The tutorial listens to this test's dispatcher, dropped below: the
        // game drops the two together.
        TutorialManager::destroy();
        // The animations' pictures hold this test's textures, which go with
        // its view below: the game drops both caches at its quit too, so the
        // next test's animations (the mine bar's miner) draw their own.
        SamAnim::ReleaseAnimationCache();
        SamAnim::ReleaseSpriteCache();
        Loading::ResetFlags();
        removeSaveFiles();
        gSaveInitialized = false;
        Settings::destroyForTests();
        ORVEventDispatcher::destroy();
        DirectorGLFixture::TearDown();
    }

    // A fresh process as far as the save store can tell: the archive is read
    // before anything is looked up in it.
    // Each test process writes its saves in a folder of its own.
    static std::filesystem::path home()
    {
        static const std::filesystem::path folder = gametest::saveStoreFolder("boardscene_saves");
        return folder;
    }
    static void restartStore() { gametest::restartSaveStore(home()); }
    static void removeSaveFiles() { gametest::removeSaveStore(home()); }

    // Farm rules of a 6 x 6 board with the season lengths and the kinds
    // (clover (1), haycock (2), haystack (3) and the sheaf (5) unless
    // named), chains of three.
    VillageRules* farmRules(std::array<int, 4> seasons, std::initializer_list<int> kinds = {1, 2, 3, 5})
    {
        _rules = std::make_unique<VillageRules>(nullptr, 1);
        _farm = std::make_unique<FarmBoardSettings>();
        _farm->SeasonLength = seasons;
        _rules->Farm = _farm.get();
        _rules->AllPuzzlesAvailable = true;
        for (int id : kinds)
            _rules->FarmPuzzles.push_back(boardRecord(id, 0.25f, 3));
        _rules->ActivateBoardPuzzles();
        return _rules.get();
    }

    // A kind's record in a board's rules, active, with the connections its
    // row of the puzzle table lists: as the game's board lists carry them
    // (a board built since has replaced the definitions' own sets).
    static std::unique_ptr<PuzzleBoardSettings> boardRecord(int id, float probability, int minChain)
    {
        auto record = std::make_unique<PuzzleBoardSettings>();
        record->id = id;
        record->seasonProbabilities = {probability, probability, probability, probability};
        record->minChainLength = minChain;
        record->isActivePuzzle = true;
        DefinitionsManager* store = DefinitionsManager::getInstance();
        for (int kind = 0; kind < 3; ++kind)
            for (const auto& [list, records] : store->GetBoardLists(kind))
                for (const PuzzleBoardSettings* listed : records)
                    if (listed->id == id) {
                        record->connectablePuzzleIds = listed->connectablePuzzleIds;
                        record->connectableGroupIds = listed->connectableGroupIds;
                        return record;
                    }
        if (PuzzleDefinition* definition = store->GetPuzzleDefinition(id)) {
            record->connectablePuzzleIds = definition->connections.puzzleIds;
            record->connectableGroupIds = definition->connections.groupIds;
        }
        return record;
    }

    // Sea rules: swells (28) and shallows (23) fall in, their follow-ups and
    // the pirates known.
    VillageRules* seaRules()
    {
        _rules = std::make_unique<VillageRules>(nullptr, 1);
        _sea = std::make_unique<SeaBoardSettings>(1, 0, 0, 0, -1, -1, 3);
        // A journey of three moves, as a ship loaded for three sails.
        _sea->JourneyValues = {3, 0};
        _rules->Sea = _sea.get();
        _rules->AllPuzzlesAvailable = true;
        for (const auto& [id, probability, minChain] : std::vector<std::tuple<int, float, int>>{
                 {28, 0.5f, 3}, {29, 0.f, 3}, {23, 0.5f, 3}, {24, 0.f, 3}, {25, 0.f, 3}, {38, 0.f, 2},
                 {251, 0.f, 99}, {252, 0.f, 99}, {253, 0.f, 99}})
            _rules->SeaPuzzles.push_back(boardRecord(id, probability, minChain));
        _rules->ActivateBoardPuzzles();
        return _rules.get();
    }

    // The sea laid out as a resumed snapshot; "38" is the ship, on a swell.
    // Sea rules of `seaRules` unless others are given.
    BoardScene* enterSea(const std::vector<std::string>& rowsTopFirst, VillageRules* rules = nullptr)
    {
        if (!holdScene(BoardScene::createWithRules(3, -1, rules ? rules : seaRules(), -1)))
            return nullptr;
        BoardSave* current = _scene->GetBoard()->GetCurrentSnapshot();
        *current = seaSnapshot(rowsTopFirst);
        EXPECT_TRUE(_scene->GetBoard()->RestoreFromStateSave(nullptr));
        showBoardScene();
        advance(3.0);
        return _scene;
    }

    // The snapshot of a sea (rows top first, "38" the ship on a swell) with
    // the counts of the scene's bar.
    BoardSave seaSnapshot(const std::vector<std::string>& rowsTopFirst)
    {
        int shipColumn = -1, shipRow = -1;
        BoardSave save = gridSnapshot(rowsTopFirst, [&](int c, int r, int id) {
            if (id == 38) {
                shipColumn = c;
                shipRow = r;
            }
        });
        if (shipColumn >= 0)
            save.Ship = {shipColumn, shipRow, 1, 28};
        if (const TimeFlowBar* bar = _scene ? _scene->GetTimeFlowBar() : nullptr) {
            save.Moves = bar->GetMovesUsed();
            save.MaxMoves = bar->GetMoveLimit();
            save.IslandMoves = bar->GetSecondaryUsed();
            save.MaxIslandMoves = bar->GetSecondaryLimit();
            save.SeasonsLengths = {bar->GetMoveLimit()};
            save.SeasonsIndices = {1};
        }
        return save;
    }

    // Makes the scene, lays the board out (rows top first, "0" an empty
    // cell) and runs it.
    BoardScene* enter(VillageRules* rules, int boardType, const std::vector<std::string>& rowsTopFirst = {})
    {
        if (!holdScene(BoardScene::createWithRules(boardType, -1, rules, -1)))
            return nullptr;
        if (!rowsTopFirst.empty()) {
            EXPECT_TRUE(layOut(rowsTopFirst));
        }
        showBoardScene();
        advance(3.0);
        return _scene;
    }

    // A village's board as the main menu's Continue enters it (the village
    // scene passing the player on to the board), shown and settled: the
    // discoveries and the lines said as it starts (the bosun's word on a
    // pirate the new sea brings) tapped away as the player does.
    BoardScene* enterFromMenu(int boardType, int village = 1)
    {
        auto* scene = dynamic_cast<BoardScene*>(VillageScene::createForMainMenu(village, boardType));
        if (!scene)
            return nullptr;
        holdScene(scene);
        showBoardScene();
        advance(4.0);
        tapThroughDiscoveries();
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        return scene;
    }

    // A puzzle the board discovers at its start shows its popup, and the
    // board waits for the player: each is tapped away as a player does, once
    // it takes touches.
    void tapThroughDiscoveries()
    {
        for (int shown = 0; shown < 8 && _scene; ++shown) {
            MWPopup* discovery = _scene->FindPopup(16);
            if (!discovery)
                return;
            advance(3.0);
            tap(centreOf(discovery));
            advance(3.0);
        }
    }

    // The village's board scene, made but not shown yet.
    BoardScene* makeVillageScene(int boardType, VillageDefinition* village)
    {
        return holdScene(BoardScene::createForVillage(boardType, -1, village, -1));
    }

    // Holds the scene as the one under test.
    BoardScene* holdScene(BoardScene* scene)
    {
        _scene = scene;
        return _scene;
    }

    // The scene the board went back to as the game goes back (the board's
    // village, or the player's; the kingdom after a caravan), once its
    // fade is over and it has entered; null when the board is still shown.
    template <typename Scene = VillageScene>
    Scene* sceneAfterTheBoard(double seconds = 4.0)
    {
        for (double t = 0; t < seconds; t += 1.0 / 20) {
            if (auto* next = dynamic_cast<Scene*>(kiln::Director::getInstance()->getRunningScene())) {
                advance(1.0);
                return next;
            }
            frame(1.0 / 20);
        }
        if (kiln::Scene* running = kiln::Director::getInstance()->getRunningScene())
            ADD_FAILURE() << "the board went on to " << typeid(*running).name();
        return nullptr;
    }

    void showBoardScene()
    {
        kiln::Director* director = kiln::Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(_scene);
        else
            director->runWithScene(_scene);
    }

    // A snapshot of a grid written row by row from the top, ids apart by
    // spaces; each cell is handed to `cell` (column, row from the bottom, id).
    static BoardSave gridSnapshot(const std::vector<std::string>& rowsTopFirst,
                                  const std::function<void(int, int, int)>& cell = {})
    {
        const int rows = static_cast<int>(rowsTopFirst.size());
        std::vector<std::vector<int>> cells;
        for (const std::string& line : rowsTopFirst) {
            std::istringstream in(line);
            std::vector<int> row;
            for (int id; in >> id;)
                row.push_back(id);
            cells.push_back(row);
        }
        const int columns = static_cast<int>(cells.front().size());
        BoardSave save(false, false);
        save.Cleared = false;
        save.Puzzles.resize(static_cast<size_t>(columns * rows));
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r) {
                const int id = cells[static_cast<size_t>(rows - 1 - r)][static_cast<size_t>(c)];
                save.Puzzles[static_cast<size_t>(c * rows + r)].puzzleId = id;
                if (cell)
                    cell(c, r, id);
            }
        return save;
    }

    // Morphers: kind -> mineral, as a mine's snapshot keeps them.
    bool layOut(const std::vector<std::string>& rowsTopFirst, const std::map<int, int>& morphers = {})
    {
        BoardSave save = gridSnapshot(rowsTopFirst);
        save.Morphers = morphers;
        // As a real snapshot, it carries the bar's counts.
        if (const TimeFlowBar* bar = _scene->GetTimeFlowBar()) {
            save.Moves = bar->GetMovesUsed();
            save.MaxMoves = bar->GetMoveLimit();
            save.IslandMoves = bar->GetSecondaryUsed();
            save.MaxIslandMoves = bar->GetSecondaryLimit();
            save.MovesMultiplier = bar->GetMoveMultiplier();
            save.SeasonsLengths.assign(bar->GetSeasonLengths().begin(), bar->GetSeasonLengths().end());
            save.SeasonsIndices.assign(bar->GetSeasonIds().begin(), bar->GetSeasonIds().end());
            save.CurrentSeason = bar->GetCurrentSeason();
        }
        return _scene->GetBoard()->RestoreFromStateSave(&save);
    }

    kiln::Vec2 cellPoint(int column, int row) const
    {
        Board* board = _scene->GetBoard();
        return board->convertToWorldSpace(board->GetCellPosition(column, row) + kiln::Vec2(0, 50));
    }

    void touch(void (kiln::GLViewProtocol::*handler)(int, intptr_t[], float[], float[]), kiln::Vec2 at)
    {
        intptr_t ids[] = {1};
        float xs[] = {at.x};
        float ys[] = {static_cast<float>(_windowHeight) - at.y};
        (_glView->*handler)(1, ids, xs, ys);
    }
    void tap(kiln::Vec2 at)
    {
        touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
    }
    // A chain drawn a touch at a time: the finger down on a cell, moved on
    // to the next after a frame, lifted.
    void press(int column, int row) { touch(&kiln::GLViewProtocol::handleTouchesBegin, cellPoint(column, row)); }
    void slide(int column, int row)
    {
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesMove, cellPoint(column, row));
    }
    void release(int column, int row) { touch(&kiln::GLViewProtocol::handleTouchesEnd, cellPoint(column, row)); }
    void drag(const std::vector<std::pair<int, int>>& cells)
    {
        touch(&kiln::GLViewProtocol::handleTouchesBegin, cellPoint(cells.front().first, cells.front().second));
        for (size_t i = 1; i < cells.size(); ++i) {
            frame();
            touch(&kiln::GLViewProtocol::handleTouchesMove, cellPoint(cells[i].first, cells[i].second));
        }
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesEnd, cellPoint(cells.back().first, cells.back().second));
    }
    void letNoticesPass(double seconds = 10.0)
    {
        gametest::letNoticesPass([this](double step) { frame(step); }, 1.0 / 20, seconds);
    }
    // The tutorial's lines on screen tapped away, as the player does.
    void tapAwayDialogLines(double seconds = 6.0)
    {
        gametest::tapAwayDialogLines([this](double time) { advance(time); },
                                     [this](kiln::Node* bubble) {
                                         const kiln::Size size = bubble->getContentSize();
                                         tap(bubble->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2)));
                                     },
                                     seconds);
    }
    // A tutorial's lesson popup (the fields' lesson of a new player's first
    // farm) closed with its OK, as the player does.
    void closeLessonPopup(MWScene* scene)
    {
        kiln::Node* ok = gametest::lessonPopupButton(scene);
        if (!ok)
            return;
        const kiln::Size size = ok->getContentSize();
        tap(ok->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2)));
        advance(1.0);
    }
    // What a new player's board shows first and takes the touches until the
    // player is done with it: a lesson popup and the tutorial's lines.
    void letTheTutorialPass(MWScene* scene)
    {
        closeLessonPopup(scene);
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
    }
    void advance(double seconds, double step = 1.0 / 20)
    {
        for (double t = 0; t < seconds - 1e-9; t += step)
            frame(step);
    }
    // Three pieces of one kind in a straight line, drawn; true when taken as a move.
    bool drawAnyRun()
    {
        Board* board = _scene->GetBoard();
        TimeFlowBar* bar = _scene->GetTimeFlowBar();
        const int used = bar->GetMovesUsed();
        for (int c = 0; c < board->GetColumnCount(); ++c)
            for (int r = 0; r < board->GetRowCount(); ++r)
                for (const auto& [dc, dr] : std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {1, 1}, {1, -1}}) {
                    Puzzle* a = board->GetPuzzle(c, r);
                    Puzzle* b = board->GetPuzzle(c + dc, r + dr);
                    Puzzle* e = board->GetPuzzle(c + 2 * dc, r + 2 * dr);
                    if (!a || !b || !e || a->GetPuzzleId() != b->GetPuzzleId() ||
                        a->GetPuzzleId() != e->GetPuzzleId() || a->GetMinimumChainLength() > 3)
                        continue;
                    drag({{c, r}, {c + dc, r + dr}, {c + 2 * dc, r + 2 * dr}});
                    advance(4.0);
                    if (bar->GetMovesUsed() != used)
                        return true;
                }
        return false;
    }

    // The centre of a button in window points.
    static kiln::Vec2 centreOf(kiln::Node* node)
    {
        const kiln::Size size = node->getContentSize();
        return node->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
    }

    std::unique_ptr<VillageRules> _rules;
    std::unique_ptr<FarmBoardSettings> _farm;
    std::unique_ptr<SeaBoardSettings> _sea;
    BoardScene* _scene = nullptr;
};

} // namespace boardscenetest
