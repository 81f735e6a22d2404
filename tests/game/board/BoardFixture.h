#pragma once
// A farm board on a real GL view, the real content tables, a seeded random
// source and the virtual clock. Tests lay out small boards cell by cell
// (through a snapshot, as a resumed board is laid out) and play them with
// touches on the view.
#include "game/support/ForgetTheSaves.h"
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Board/Board.h"
#include "Board/FarmBoard.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "App/Loading.h"
#include "Data/DefinitionsManager.h"
#include "InApp/IAPHelper.h"
#include "InApp/InApp.h"
#include "Time/TimeManager.h"
#include "Tutorial/TutorialManager.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Profile/BoardSave.h"
#include "Save/CloudSaveManager.h"
#include "Save/SaveGlobals.h"
#include "Settings/Settings.h"
#include "Challenges/AchievementManager.h"
#include "BoardScene/TimeFlowBar.h"
#include "Challenges/ChallengeManager.h"
#include "Profile/Profile.h"
#include "game/support/Analytics.h"
#include "game/support/GameEventLog.h"
#include "rendering/DirectorGLFixture.h"

namespace boardtest {

using gametest::EventLog;

// One kind on the fixture farm's list.
struct Kind {
    int id;
    float probability;
    int minChain;
};

class BoardFixture : public testsupport::DirectorGLFixture {
protected:
    void SetUp() override
    {
        DirectorGLFixture::SetUp();
        searchIn({MARLWICK_BUNDLE_DIR});
        ORVEventDispatcher::create();
        removeSaveFiles();
        // The board's snapshots go through the save store, ready as after
        // the loading steps.
        gSaveInitialized = true;
        Settings::create();
        DefinitionsManager::create();
        // The managers, tables and profile as the loading's dynamic step
        // makes them.
        testing::internal::CaptureStdout();
        DefinitionsManager::getInstance()->LoadStaticDefinitions();
        Loading::InitializeDynamicConfig();
        testing::internal::GetCapturedStdout();
        GameRandom::Seed(1234);
        _scene = kiln::Scene::create();
        // The board counts its moves on the current time bar, as in a scene.
        _bar = TimeFlowBar::create(BOARD_TYPE_FARM, 600);
        _bar->SetData(0, 100, 0, 0, 0, 1, {}, {}, -1);
        _scene->addChild(_bar);
        _director->runWithScene(_scene);
        frame();
        frame();
    }

    void TearDown() override
    {
        _board = nullptr;
        _bar = nullptr;
        if (kiln::Director* director = kiln::Director::getInstance())
            director->purgeDirector();
        DefinitionsManager::destroy();
        AchievementManager::destroy();
        ChallengeManager::destroy();
        gametest::closeAnalytics();
        Profile::destroy();
        TimeManager::destroy();
        InApp::destroy();
        IAPHelper::destroy();
        // The tutorial listens to this test's dispatcher, dropped below: the
        // game drops the two together.
        TutorialManager::destroy();
        Loading::ResetFlags();
        removeSaveFiles();
        gSaveInitialized = false;
        Settings::destroyForTests();
        ORVEventDispatcher::destroy();
        DirectorGLFixture::TearDown();
    }

    static void removeSaveFiles()
    {
        gametest::forgetTheSaves();
    }

    // Rules for a farm of the size with the kinds on its list (every kind
    // available, no experience).
    std::unique_ptr<VillageRules> makeRules(int columns, int rows, const std::vector<Kind>& kinds)
    {
        auto rules = std::make_unique<VillageRules>(nullptr, 0);
        _farm = std::make_unique<FarmBoardSettings>();
        _farm->Columns = columns;
        _farm->Rows = rows;
        rules->Farm = _farm.get();
        rules->AllPuzzlesAvailable = true;
        for (const Kind& kind : kinds) {
            auto record = std::make_unique<PuzzleBoardSettings>();
            record->id = kind.id;
            record->seasonProbabilities = {kind.probability, kind.probability, kind.probability, kind.probability};
            record->minChainLength = kind.minChain;
            record->isActivePuzzle = true;
            rules->FarmPuzzles.push_back(std::move(record));
        }
        rules->ActivateBoardPuzzles();
        return rules;
    }

    // The usual fixture farm: clover (1), haycock (2), haystack (3) and the
    // sheaf (5), chains of three.
    std::vector<Kind> plainKinds() const { return {{1, 0.3f, 3}, {2, 0.3f, 3}, {3, 0.2f, 3}, {5, 0.2f, 3}}; }

    Board* makeBoard(VillageRules* rules)
    {
        _board = Board::create(nullptr, BOARD_TYPE_FARM, rules);
        if (_board)
            _scene->addChild(_board, 1);
        return _board;
    }

    // Lays out the board from rows of kind ids, the top row first ("0" an
    // empty cell), as a resumed snapshot.
    // The adjuster may change the snapshot before it is resumed (flags,
    // counters, presents).
    bool layOut(const std::vector<std::string>& rowsTopFirst,
                const std::function<void(BoardSave&)>& adjust = nullptr)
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
            for (int r = 0; r < rows; ++r)
                save.Puzzles[static_cast<size_t>(c * rows + r)].puzzleId =
                    cells[static_cast<size_t>(rows - 1 - r)][static_cast<size_t>(c)];
        save.PuzzlesFreeMoves = _board->GetPuzzlesFreeMoves(); // as a real snapshot carries them
        if (adjust)
            adjust(save);
        // As a resumed board: the layout is the board's current snapshot.
        BoardSave* current = _board->GetCurrentSnapshot();
        const BoardSave kept = *current;
        *current = save;
        if (_board->RestoreFromStateSave(nullptr))
            return true;
        *current = kept;
        return false;
    }

    std::vector<int> kindsOnBoard() const { return _board->GetPuzzleIds(); }

    // The window point of a cell's centre (GL coordinates, y up).
    kiln::Vec2 cellPoint(int column, int row) const
    {
        const kiln::Vec2 local = _board->GetCellPosition(column, row) + kiln::Vec2(0, 50);
        return _board->convertToWorldSpace(local);
    }

    void touch(void (kiln::GLViewProtocol::*handler)(int, intptr_t[], float[], float[]), kiln::Vec2 at)
    {
        intptr_t ids[] = {1};
        float xs[] = {at.x};
        float ys[] = {static_cast<float>(_windowHeight) - at.y};
        (_glView->*handler)(1, ids, xs, ys);
    }
    void down(int c, int r) { touch(&kiln::GLViewProtocol::handleTouchesBegin, cellPoint(c, r)); }
    void moveTo(int c, int r) { touch(&kiln::GLViewProtocol::handleTouchesMove, cellPoint(c, r)); }
    void up(int c, int r) { touch(&kiln::GLViewProtocol::handleTouchesEnd, cellPoint(c, r)); }

    // Draws a chain through the cells and lets go on the last one.
    void drag(const std::vector<std::pair<int, int>>& cells)
    {
        down(cells.front().first, cells.front().second);
        for (size_t i = 1; i < cells.size(); ++i)
            moveTo(cells[i].first, cells[i].second);
        up(cells.back().first, cells.back().second);
    }

    // Runs frames until the virtual time has moved on by the seconds.
    void advance(double seconds, double step = 1.0 / 20)
    {
        for (double t = 0; t < seconds - 1e-9; t += step)
            frame(step);
    }

    // Starts the board's state machine and lets it settle.
    void start()
    {
        _board->ChangeState(BOARD_STATE_STARTED);
        advance(3.0);
    }

    kiln::Scene* _scene = nullptr;
    Board* _board = nullptr;
    TimeFlowBar* _bar = nullptr;
    std::unique_ptr<FarmBoardSettings> _farm;
};

} // namespace boardtest
