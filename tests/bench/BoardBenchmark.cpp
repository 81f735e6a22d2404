// The puzzle board's costs on a 7 by 7 farm:
//   BM_PossibleMove/<layout>: the search for any chain the player could
//     still draw, run after every move. "typical" is a dealt board with
//     moves; "blocked_pairs" has pairs everywhere and no chain of three, so
//     every start piece is searched to the end; "long_chains" asks for
//     chains of twelve over one kind with holes punched in it. Aim: well
//     under 1 ms for the worst, tens of microseconds typically. `steps`
//     counts the chains the search tried.
//   BM_BoardFrame: one director frame of the board with every piece
//     running an endless pulse (update, visit, render, present).
//   BM_MineBoardFrame/<class>: one frame of a 6 by 6 mine with every piece
//     animating as the pieces do in play: active gas breathing and shaking
//     with its light, lava and rune lights wobbling, ores shining, coal and
//     ores drawn through the light shader with the lights around them
//     (class 2: no lights, the baseline; class 3: one light per piece;
//     class 4: up to ten), countdown numbers,
//     the pulse of the chain's newest piece and a chalk line with stars.
#include "BuildPaths.h"
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Board/Board.h"
#include "Board/ChalkLine.h"
#include "Board/MineBoard.h"
#include "Board/Puzzle.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/MineBoardSettings.h"
#include "UI/ShaderCache.h"
#include "Data/DefinitionsManager.h"
#include "Data/VillageRules.h"
#include "Events/ORVEventDispatcher.h"
#include "Helpers/GameRandom.h"
#include "Host/RefreshClock.h"
#include "Profile/BoardSave.h"
#include "Settings/Settings.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/AchievementManager.h"
#include "game/support/ProgressManagers.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLDirectorCaller.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace {
constexpr int kSize = 7;

class BoardField {
public:
    explicit BoardField(const std::vector<std::pair<int, int>>& kinds, int boardKind = BOARD_TYPE_FARM,
                        int performanceClass = 3)
    {
        kiln::Director::createInstance();
        _director = kiln::Director::getInstance();
        _director->setTimeSource(kiln::timeSourceFromClock(_clock));
        _clock.start();
        _view = kiln::KLEAGLView::viewWithFrame(kiln::Rect(0, 0, 960, 640), kiln::kEAGLColorFormatRGBA8, 0x88F0,
                                                false, false, 0);
        if (!_view) {
            _error = "no offscreen GL view";
            return;
        }
        _view->retain();
        _director->setOpenGLView(kiln::GLView::createWithEAGLView(_view));
        kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
        ORVEventDispatcher::create();
        Settings::create();
        Settings::getInstance()->miDevicePerformanceClass = performanceClass;
        ShaderCache::create();
        gametest::createProgressManagers();
        DefinitionsManager::create();
        DefinitionsManager::getInstance()->LoadStaticDefinitions();
        DefinitionsManager::getInstance()->LoadDynamicDefinitions();
        GameRandom::Seed(5);
        _farm.Columns = kSize;
        _farm.Rows = kSize;
        _mine.Moves = 100;
        _mine.TierCost = {10, 10, 10, 10};
        _mine.TierUnlocked = {1, 1, 1, 1};
        _rules = std::make_unique<VillageRules>(nullptr, 0);
        _rules->Farm = &_farm;
        _rules->Mine = &_mine;
        _rules->AllPuzzlesAvailable = true;
        for (const auto& [id, minChain] : kinds) {
            auto record = std::make_unique<PuzzleBoardSettings>();
            record->id = id;
            record->seasonProbabilities = {0.25f, 0.25f, 0.25f, 0.25f};
            record->minChainLength = minChain;
            record->isActivePuzzle = true;
            (boardKind == BOARD_TYPE_MINE ? _rules->MinePuzzles : _rules->FarmPuzzles).push_back(std::move(record));
        }
        _rules->ActivateBoardPuzzles();
        kiln::Scene* scene = kiln::Scene::create();
        if (boardKind == BOARD_TYPE_MINE) {
            // The mine counts its tiers on the scene's time bar.
            TimeFlowBar* bar = TimeFlowBar::create(BOARD_TYPE_MINE, 600);
            bar->SetData(0, 100, 0, 0, 0, 1, {50, 50}, {1, 2}, -1);
            scene->addChild(bar);
        }
        _board = Board::create(nullptr, boardKind, _rules.get());
        if (!_board) {
            _error = "no board";
            return;
        }
        scene->addChild(_board);
        _director->runWithScene(scene);
        frame();
        frame();
    }

    ~BoardField()
    {
        if (kiln::Director* director = kiln::Director::getInstance())
            director->purgeDirector();
        ShaderCache::destroy();
        DefinitionsManager::destroy();
        AchievementManager::destroy();
        ChallengeManager::destroy();
        Settings::destroyForTests();
        ORVEventDispatcher::destroy();
        kiln::KLDirectorCaller::destroy();
        if (_view)
            _view->release();
    }

    // Kinds by cell, column x 7 + row; 0 leaves the cell empty.
    bool layOut(const std::vector<int>& cells)
    {
        BoardSave save(false, false);
        save.Cleared = false;
        save.Puzzles.resize(cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            save.Puzzles[i].puzzleId = cells[i];
            // Gas is laid out awake, so that it shakes and glows.
            save.Puzzles[i].SetFlag(0, cells[i] == 36);
        }
        return _board->RestoreFromStateSave(&save);
    }

    void frame()
    {
        _clock.step();
        _director->mainLoop();
    }

    Board* board() const { return _board; }
    const std::string& error() const { return _error; }

private:
    host::RefreshClock _clock{host::RefreshClock::Mode::virtualTime};
    kiln::Director* _director = nullptr;
    kiln::KLEAGLView* _view = nullptr;
    FarmBoardSettings _farm;
    MineBoardSettings _mine;
    std::unique_ptr<VillageRules> _rules;
    Board* _board = nullptr;
    std::string _error;
};

std::vector<int> layoutFor(int which)
{
    std::vector<int> cells(kSize * kSize, 1);
    for (int c = 0; c < kSize; ++c)
        for (int r = 0; r < kSize; ++r) {
            int& cell = cells[static_cast<size_t>(c * kSize + r)];
            if (which == 0) {
                cell = (GameRandom::NextBelow(4) + 1);
                if (cell == 4)
                    cell = 5;
            } else if (which == 1) {
                // Horizontal pairs in a 2x2 tiling of four kinds shifted every
                // other row: each piece has one twin, never two.
                const int kinds[4] = {1, 2, 3, 5};
                cell = kinds[((c / 2) + 2 * (r % 2)) % 4];
            } else {
                // One kind with every third cell of a diagonal lattice empty.
                cell = ((c + 2 * r) % 5 == 0) ? 0 : 1;
            }
        }
    return cells;
}

void BM_PossibleMove(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const int minChain = which == 2 ? 12 : 3;
    BoardField field({{1, minChain}, {2, 3}, {3, 3}, {5, 3}});
    if (!field.error().empty() || !field.layOut(layoutFor(which))) {
        state.SkipWithError(field.error().empty() ? "layout refused" : field.error().c_str());
        return;
    }
    bool possible = false;
    for (auto _ : state) {
        possible = field.board()->HasPossibleMove();
        benchmark::DoNotOptimize(possible);
    }
    state.counters["steps"] = static_cast<double>(field.board()->GetLastSearchSteps());
    state.counters["possible"] = possible ? 1 : 0;
    state.SetLabel(which == 0 ? "typical" : which == 1 ? "blocked_pairs" : "long_chains");
}
BENCHMARK(BM_PossibleMove)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_BoardFrame(benchmark::State& state)
{
    BoardField field({{1, 3}, {2, 3}, {3, 3}, {5, 3}});
    if (!field.error().empty()) {
        state.SkipWithError(field.error().c_str());
        return;
    }
    field.board()->BuildGrid();
    for (int c = 0; c < kSize; ++c)
        for (int r = 0; r < kSize; ++r)
            if (Puzzle* piece = field.board()->GetPuzzle(c, r))
                piece->GetContainer()->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
                    kiln::ScaleTo::create(0.5f, 0.8f), kiln::ScaleTo::create(0.5f, 0.857f))));
    field.frame();
    for (auto _ : state)
        field.frame();
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

void BM_MineBoardFrame(benchmark::State& state)
{
    const int performance = static_cast<int>(state.range(0));
    BoardField field({{11, 3}, {13, 3}, {14, 3}, {17, 3}, {36, 3}, {254, 99}, {264, 99}}, BOARD_TYPE_MINE, performance);
    if (!field.error().empty()) {
        state.SkipWithError(field.error().c_str());
        return;
    }
    // Coal and ores with gas, lava and runes among them: column x 6 + row.
    const int kinds[] = {13, 14, 36, 13, 17, 254};
    std::vector<int> cells(36);
    for (int i = 0; i < 36; ++i)
        cells[static_cast<size_t>(i)] = (i % 7 == 3) ? 264 : kinds[(i * 5 + i / 6) % 6];
    if (!field.layOut(cells)) {
        state.SkipWithError("mine layout refused");
        return;
    }
    Board* board = field.board();
    if (auto* mine = dynamic_cast<MineBoard*>(board))
        mine->RefreshLights();
    int lit = 0;
    int glowing = 0;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) {
            Puzzle* piece = board->GetPuzzle(c, r);
            if (!piece)
                continue;
            lit += piece->GetLitProgramState() ? 1 : 0;
            glowing += piece->GetOwnLight() ? 1 : 0;
            piece->Glitter(0.1f * static_cast<float>(c + r)); // ores shine, the others ignore it
            if (PuzzleDefinition::IsMorpher(piece->GetPuzzleId()) || piece->GetPuzzleId() == 264) {
                piece->SetObstacleActive(true);
                piece->SetObstacleCounter(1 + (c + r) % 3);
            }
            if ((c + r) % 4 == 0)
                piece->ChangeVisualState(Puzzle::Newest);
        }
    if (ChalkLine* line = board->GetChainLine()) {
        line->SetPointsPerStar(2);
        for (int c = 0; c < 6; ++c)
            line->AddPoint(board->GetCellPosition(c, c % 2) + kiln::Vec2(0, 50));
    }
    field.frame();
    for (auto _ : state)
        field.frame();
    state.counters["lit"] = lit;
    state.counters["glowing"] = glowing;
}
BENCHMARK(BM_MineBoardFrame)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
