#pragma once
// The in-game shop as the player works it, on the road of GameRoad: the
// bottom bar's buttons open it on a category and a tap on an entity's cell
// selects it; a building bought there is placed with taps on its slot's
// marker. Its gold comes as a player's comes: from the in-app shop where it
// is open, else from the farm played through (the lessons that lead there
// and the ones on its board followed where their fingers point).
#include <algorithm>
#include <vector>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Almanac/Almanac.h"
#include "Board/BoardState.h"
#include "BoardScene/BoardFinishedPopup.h"
#include "BoardScene/BoardScene.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/MineBoardSettings.h"
#include "Data/ResourceDefinition.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Kingdom/EnterVillageNamePopup.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "UI/MessagePopup.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Settings/Settings.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Shop/ShopTableRow.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ConfirmationPopup.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityTableCell.h"
#include "UI/LevelUpPopup.h"
#include "UI/MWButton.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageEntityInfoNode.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "game/support/ArrivalRoad.h"
#include "game/support/ChainFinder.h"
#include "kiln/2d/Sprite.h"
#include "kiln/platform/ios/KLDirectorCaller.h"

namespace gametest {

// The granary's id in our entity table.
constexpr int kGranary = 1001;
// Barley, the first farm's crop, which the ship takes.
constexpr int kBarleyCrop = 1;
// The popup a board shows when its moves are spent.
constexpr int kBoardFinishedPopup = 7;

// In any village: the first, or a later one reached as a returning player.
class ShopRoad : public ArrivalRoad {
protected:
    ShopPopup* openShop(VillageScene* village, kiln::Node* button)
    {
        if (!button)
            return nullptr;
        tap(button);
        runFor(0.5);
        return dynamic_cast<ShopPopup*>(village->FindPopup(1));
    }
    // The bar's market button tapped in a village: the shop open on the
    // market, or null (a failure added).
    ShopPopup* openTheMarket(VillageScene* village)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        if (!bar || !bar->GetMarketButton() || !bar->GetMarketButton()->isVisible()) {
            ADD_FAILURE() << "the village's bar shows its market button";
            return nullptr;
        }
        ShopPopup* shop = openShop(village, bar->GetMarketButton());
        if (!shop || shop->GetMode() != kShopModeResourceMarket) {
            ADD_FAILURE() << "the market button opens the shop on the market (" << noticeState(village) << ")";
            return nullptr;
        }
        return shop;
    }

    // A lesson that takes every touch but one (the first badge's and the
    // first achievement's, pointing at the book's button and then at the
    // reward; on a board the rake's, pointing at the tool) followed where
    // its finger points, and the almanac closed once it is done.
    void followTheLessons(MWScene* scene)
    {
        TutorialManager* lessons = TutorialManager::getInstance();
        if (!lessons)
            return;
        // The first badge's and the first achievement's lessons, queued, come
        // by themselves once the notices are done.
        auto rewardLessonWaits = [lessons] {
            for (int type : {19, 20})
                if (!lessons->wasTutorialPlayed(type) &&
                    std::find(lessons->GetQueue().begin(), lessons->GetQueue().end(), type) != lessons->GetQueue().end())
                    return true;
            return false;
        };
        for (int i = 0; i < 600 && rewardLessonWaits() && lessons->GetCurrentTutorial() == TutorialManager::kNoTutorial; ++i)
            frame();
        // One that was waiting for a popup to close starts a moment later.
        for (int i = 0; i < 120 && lessons->GetCurrentTutorial() == TutorialManager::kNoTutorial; ++i)
            frame();
        for (int step = 0; step < 10 && TutorialManager::getInstance() &&
                           TutorialManager::getInstance()->GetCurrentTutorial() != TutorialManager::kNoTutorial;
             ++step) {
            FingerPointer* finger = nullptr;
            for (int i = 0; i < 900 && !(finger = shownFinger(scene)); ++i) {
                if (dialogLineWaiting())
                    tapAwayDialogLines(1.0);
                frame();
            }
            if (!finger)
                break;
            for (int i = 0; i < 120 && finger->getNumberOfRunningActions() > 0; ++i)
                frame();
            tapAt(finger->getParent()->convertToWorldSpace(finger->getPosition()));
            runFor(2.0);
            if (dialogLineWaiting())
                tapAwayDialogLines();
        }
        if (auto* book = dynamic_cast<Almanac*>(scene->FindPopup(17))) {
            tap(book->GetCloseButton());
            runFor(1.0);
        }
    }

    // What shows over a board on arrival (today's reward and the question
    // whether to be reminded of the next, lesson popups and lines) answered
    // as the player answers it, and the board ready for a finger.
    void settleOnTheBoard(BoardScene* board)
    {
        runFor(3.0);
        for (int i = 0; i < 4 && board->GetTopPopup(); ++i) {
            claimTheDailyReward(board);
            if (auto* question = dynamic_cast<ConfirmationPopup*>(board->FindPopup(20))) {
                tap(question->GetConfirmButton());
                runFor(1.0);
            }
            closeLessonPopup(board);
            if (dialogLineWaiting())
                tapAwayDialogLines();
            runFor(0.5);
        }
        waitForInput(board->GetBoard());
    }

    // What a lesson asks of the player on the board done as the player
    // does it: its lines tapped away, and a finger that points at a tool
    // (holding the other tools until it is followed) followed.
    void followTheBoardsLessons(BoardScene* scene)
    {
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        if (shownFinger(scene)) {
            followTheLessons(scene);
            waitForInput(scene->GetBoard());
        }
    }

    // A tool a lesson had the player take up (the rake's lesson ends with
    // the rake in hand, the board waiting for its piece) used as the lesson
    // teaches: on the ordinary pieces the board shows, one after the other,
    // until one takes it (a tool may want a kind, a patch of clovers).
    void useTheToolInHand(BoardScene* scene)
    {
        Board* cells = scene->GetBoard();
        int tries = 0;
        for (int c = 0; c < cells->GetColumnCount(); ++c)
            for (int r = 0; r < cells->GetRowCount(); ++r) {
                if (cells->GetState() != BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL || tries >= 12)
                    return;
                if (Puzzle* piece = cells->GetPuzzle(c, r); piece && !piece->IsRemoved() && piece->IsOrdinaryPiece()) {
                    ++tries;
                    tapAt(cellPoint(cells, {c, r}));
                    runFor(1.0);
                    if (cells->GetState() != BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL)
                        waitForInput(cells);
                }
            }
    }

    static bool showsFinger(kiln::Node* node) { return shownFinger(node) != nullptr; }

    static MWScene* runningScene()
    {
        kiln::Director* director = kiln::Director::getInstance();
        return director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
    }

    static int currentTutorial()
    {
        TutorialManager* manager = TutorialManager::getInstance();
        return manager ? manager->GetCurrentTutorial() : TutorialManager::kNoTutorial;
    }

    // Whether the node's middle lies inside the window.
    static bool insideTheWindow(kiln::Node* node)
    {
        const kiln::Size win = kiln::Director::getInstance()->getWinSize();
        const kiln::Size size = node->getContentSize();
        const kiln::Vec2 centre = node->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
        return centre.x >= 0 && centre.x <= win.width && centre.y >= 0 && centre.y <= win.height;
    }

    // The finger, once it stands still, tapped where it points. A finger
    // stands where the player sees it: the lesson brings its target into
    // view (the player drags the map only to reach what it points at).
    bool tapTheFinger(FingerPointer* finger)
    {
        if (!finger || finger->getNumberOfRunningActions() > 0)
            return false;
        EXPECT_TRUE(insideTheWindow(finger)) << "tutorial " << currentTutorial() << "'s finger points off the screen";
        dragUntilShown(finger);
        tapAt(finger->getParent()->convertToWorldSpace(finger->getPosition()));
        runFor(1.0);
        return true;
    }

    // What the village asks of the player where no finger points, else the
    // place the finger points at, tapped. False when there was nothing to do.
    bool followTheLesson(VillageScene* village)
    {
        TutorialManager* manager = TutorialManager::getInstance();
        const int current = currentTutorial();
        if (auto* levelUp = dynamic_cast<LevelUpPopup*>(village->FindPopup(6))) {
            tap(levelUp->GetContinueButton());
            runFor(1.0);
            return true;
        }
        // The naming popup of the signpost's lesson: the name it offers, kept.
        if (auto* naming = dynamic_cast<EnterVillageNamePopup*>(village->FindPopup(EnterVillageNamePopup::kPopupType))) {
            nameTheVillage(naming);
            tap(naming->GetContinueButton());
            runFor(1.0);
            return true;
        }
        // The camp's and the carved signpost's lessons: the row in the shop, bought.
        if (auto* shop = dynamic_cast<ShopPopup*>(village->FindPopup(1))) {
            if ((current == 2 && selectEntity(shop, 96)) || (current == 9 && selectEntity(shop, 169))) {
                tap(shop->GetInfoPanel()->GetBuyButton());
                runFor(1.0);
                return true;
            }
            return false;
        }
        // The building bought: its spot's marker, tapped twice.
        if (village->GetInteractionMode() == VillageScene::kBuildMode) {
            for (auto& [id, slot] : village->GetLayout().slots)
                if (village->GetSlotMarker(slot.get())) {
                    tapSlot(village, slot.get());
                    runFor(0.5);
                    tapSlot(village, slot.get());
                    runFor(4.0);
                    return true;
                }
            return false;
        }
        // The book: the tab its finger points at, then what the finger points
        // at inside the tab (the first badge's group), else closed once read.
        if (auto* book = dynamic_cast<Almanac*>(village->FindPopup(17))) {
            const bool tabPointed = book->GetTutorialFinger() && book->GetPointedMode() != book->GetCurrentMode();
            AlmanacTab* tab =
                tabPointed ? book->FindTabButton(static_cast<AlmanacMode>(book->GetPointedMode())) : nullptr;
            if (tab) {
                tap(tab->GetIcon());
                runFor(0.5);
                return true;
            }
            if (tapTheFinger(shownFinger(book)))
                return true;
            if (current != 42 || manager->wasTutorialPlayed(42) || book->GetCurrentMode() == kAlmanacModeChallenges) {
                tap(book->GetCloseButton());
                runFor(1.0);
                return true;
            }
            return false;
        }
        return tapTheFinger(shownFinger(village));
    }

    // What the player types into the naming popup before confirming: by
    // default nothing, the name it offers is kept.
    virtual void nameTheVillage(EnterVillageNamePopup*) {}

    // A line about to be read (a hook for what a test looks at).
    virtual void hearingALine(DialogNotification*) {}

    // What the scene asks of the player, answered once as the player
    // answers it: a line tapped where it stands, a message's button, a
    // question's yes, an offer turned down by its close; in a village, what
    // its lesson asks (followTheLesson). False when nothing asked.
    bool answerOnce(MWScene* scene)
    {
        if (!scene)
            return false;
        if (auto* notice = dynamic_cast<DialogNotification*>(scene->getChildByTag(PNManager::GetNotificationTag()))) {
            if (notice->IsHidden() || notice->IsBusy())
                return false;
            hearingALine(notice);
            tap(notice->GetBubble());
            return true;
        }
        if (auto* message = dynamic_cast<MessagePopup*>(scene->GetTopPopup())) {
            if (!message->GetButton())
                return false;
            tap(message->GetButton());
            runFor(0.5);
            return true;
        }
        if (auto* question = dynamic_cast<ConfirmationPopup*>(scene->GetTopPopup())) {
            if (!question->GetConfirmButton())
                return false;
            tap(question->GetConfirmButton());
            runFor(0.5);
            return true;
        }
        if (auto* offer = dynamic_cast<SpecialOfferPopup*>(scene->GetTopPopup())) {
            // An offer may open over a lesson (one that came while the game
            // was away): the player turns it down by its close button, and
            // the lesson's finger comes back.
            if (!offer->GetCloseButton() || !offer->GetCloseButton()->isVisible())
                return false;
            tap(offer->GetCloseButton());
            runFor(0.5);
            return true;
        }
        if (auto* village = dynamic_cast<VillageScene*>(scene))
            return followTheLesson(village);
        return false;
    }

    // Nothing on the screen asks for the player (a lesson may be current):
    // no notice shown or waiting, no popup open, no finger.
    static bool shownNothing(MWScene* scene)
    {
        PNManager* notices = PNManager::getInstance();
        return scene && notices && notices->AreNotificationsFinished() && notices->QueuedKinds().empty() &&
               !scene->HasOpenPopups() && !showsFinger(scene);
    }

    // Nothing asks for the player: no tutorial current, and nothing shown
    // (shownNothing).
    static bool quiet(MWScene* scene)
    {
        return currentTutorial() == TutorialManager::kNoTutorial && shownNothing(scene);
    }

    // The village answered as the player answers it (answerOnce; what
    // opens over it that no lesson asks for closed by its own buttons)
    // until nothing has asked for the player for three seconds (twelve
    // where a lesson stays current), two minutes at most. The scene the player stands in then: the village, or the
    // board a lesson led into; null (a failure added) where the village
    // kept asking.
    MWScene* answerTheVillage()
    {
        double quietFor = 0;
        for (double end = clock_.seconds + 120; clock_.seconds < end;) {
            MWScene* scene = runningScene();
            if (dynamic_cast<BoardScene*>(scene))
                return scene;
            // A lesson may wait for the player's own step with nothing on
            // the screen (the fields' lesson once its farm was left): past
            // the ten seconds a lesson may go unguided, nothing asks.
            const bool still = quiet(scene) || (shownNothing(scene) && !dialogLineWaiting());
            quietFor = still ? quietFor + 1.0 / 60 : 0;
            if (quietFor >= (quiet(scene) ? 3.0 : 12.0))
                return scene;
            if (answerOnce(scene))
                continue;
            if (scene && scene->GetTopPopup() && !showsFinger(scene) && closeTheTopPopup(scene))
                continue;
            frame();
        }
        ADD_FAILURE() << "the village stops asking for the player (tutorial " << currentTutorial() << ", "
                      << noticeState(runningScene()) << ")";
        return nullptr;
    }

    // A farm's board played through for what it brings, as a player
    // without the in-app shop earns the gold for the village's work: the
    // experience of its chains reaches the levels that pay gold. Chain after
    // chain of harvest until its moves are spent and its finish shows (the
    // lessons on the way followed, what they put in hand used, a piece
    // found or a level reached answered), then the finish's continue. The
    // village come back to, or null (a failure added).
    VillageScene* playTheBoardThrough(BoardScene* farm)
    {
        settleOnTheBoard(farm);
        Board* board = farm->GetBoard();
        MWPopup* finish = nullptr;
        int step = 0;
        for (; step < 400 && !(finish = farm->FindPopup(kBoardFinishedPopup)); ++step) {
            if (dialogLineWaiting()) {
                tapAwayDialogLines(1.0);
                continue;
            }
            if (shownFinger(farm)) {
                followTheBoardsLessons(farm);
                continue;
            }
            if (board->GetState() == BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL) {
                useTheToolInHand(farm);
                continue;
            }
            if (farm->GetTopPopup()) {
                if (!closeTheTopPopup(farm))
                    break;
                continue;
            }
            if (board->GetState() != BOARD_STATE_WAITING_FOR_INPUT) {
                runFor(0.5);
                continue;
            }
            const std::vector<std::pair<int, int>> chain = findAnyPlay(board);
            if (chain.empty()) {
                runFor(0.5);
                continue;
            }
            playChain(board, chain);
        }
        auto* finished = dynamic_cast<BoardFinishedPopup*>(finish);
        if (!finished || !finished->GetSkipButton()) {
            ADD_FAILURE() << "the farm's moves run out and its finish shows (after " << step << " steps, board state "
                          << board->GetState() << ", lesson " << currentTutorial() << ", finger "
                          << (shownFinger(farm) != nullptr) << ", " << noticeState(farm) << ")";
            return nullptr;
        }
        runFor(1.0);
        tap(finished->GetSkipButton());
        VillageScene* back = runUntil<VillageScene>(10.0);
        if (!back) {
            ADD_FAILURE() << "the finish's continue leads back into the village (" << noticeState(farm) << ")";
            return nullptr;
        }
        runFor(2.0);
        return back;
    }

    // Gold for the village's work, `price` in all: where the in-app shop is
    // open each price is bought there by touches as it comes
    // (haveThePriceOf). A first-village player whose guild hall does not
    // stand yet has no in-app shop: what the village asks is answered (its
    // lessons may lead into the farm themselves), and the farm played
    // through, a few times at most, until the purse holds it. False, with a
    // failure, where the farm did not pay it; `village` is the one the
    // player stands in at the end.
    bool earnTheGoldFor(VillageScene*& village, int price)
    {
        Profile* profile = Profile::getInstance();
        if (profile->InAppsUnlocked || profile->GetCurrencyAmount(CurrencyGold) >= price)
            return true;
        for (int round = 0; round < 4 && village && profile->GetCurrencyAmount(CurrencyGold) < price; ++round) {
            MWScene* at = answerTheVillage();
            auto* farm = dynamic_cast<BoardScene*>(at);
            if (!farm) {
                village = dynamic_cast<VillageScene*>(at);
                farm = village ? enterTheFarm(village) : nullptr;
            }
            village = farm ? playTheBoardThrough(farm) : nullptr;
        }
        if (village)
            village = dynamic_cast<VillageScene*>(answerTheVillage());
        if (!village) {
            ADD_FAILURE() << "the player stands in the village once the farm has paid";
            return false;
        }
        if (profile->GetCurrencyAmount(CurrencyGold) < price) {
            ADD_FAILURE() << "the farm pays the " << price << " gold of the village's work (the purse holds "
                          << profile->GetCurrencyAmount(CurrencyGold) << ")";
            return false;
        }
        return true;
    }

    // A resource brought home from the village's farm, as the player farms
    // it: the board entered, a chain of the pieces that bring it played
    // where the board shows one (another chain where it shows none, as a
    // player waits for them to fall in), move after move until the village
    // holds `wanted` of it or the moves are played, then the board left.
    // Few moves keep the pieces few (short of the first badge and the
    // lesson its reward brings). The village come back to, or null.
    VillageScene* harvest(VillageScene* village, int resourceId, int wanted, int moves)
    {
        VillageDefinition* definition = village->GetVillageDefinition();
        BoardScene* farm = enterTheFarmAndSettle(village);
        if (!farm)
            return nullptr;
        return harvestOn(farm, definition, {resourceId}, wanted, moves);
    }

    // The same on a board already entered from the village (the farm, the
    // mine), for any of the resources: played until the village holds
    // `wanted` of one of them or the moves are played, then left. The
    // village scene left for the board is gone by then: its definition
    // holds the stock.
    VillageScene* harvestOn(BoardScene* scene, VillageDefinition* definition, const std::vector<int>& resourceIds,
                            int wanted, int moves)
    {
        Board* board = scene->GetBoard();
        const auto bringsOne = [&resourceIds](Puzzle* piece) {
            return piece->GetDefinition() && std::find(resourceIds.begin(), resourceIds.end(),
                                                       piece->GetDefinition()->resourceId) != resourceIds.end();
        };
        const auto enough = [&] {
            return std::any_of(resourceIds.begin(), resourceIds.end(),
                               [&](int id) { return definition->GetResourceQuantity(id) >= wanted; });
        };
        for (int move = 0; move < moves && board && !enough(); ++move) {
            waitForInput(board);
            // What the board shows in front takes the touch (a message on
            // entering a closed village's farm): the player answers it first.
            if (scene->GetTopPopup() && !closeTheTopPopup(scene))
                break;
            std::vector<std::pair<int, int>> chain = findChain(board, bringsOne);
            if (chain.empty())
                chain = findChain(board);
            if (chain.empty())
                break;
            playChain(board, chain);
            tapAwayDialogLines(1.0);
        }
        VillageScene* back = leaveTheBoard(scene);
        if (back)
            runFor(2.0);
        return back;
    }

    // Cargo for the ship, brought home as the player brings it: barley
    // from the farm where the village holds less than `barley`, and an ore
    // the ship takes from the mine, entered by its cave (the cave's gold
    // earned on the farm where the in-app shop is closed, else bought) where
    // the village holds less than `ore` of every one. The first ore the
    // village holds so, or 0 (a failure added).
    int bringCargo(VillageScene*& scene, int barley = 1, int ore = 1)
    {
        VillageDefinition* home = scene->GetVillageDefinition();
        std::vector<int> ores;
        for (ResourceDefinition* each : EnterSeaResourceLoadPopup::CollectCandidates(2))
            ores.push_back(each->GetId());
        const auto heldOre = [&] {
            for (int id : ores)
                if (home->GetResourceQuantity(id) >= ore)
                    return id;
            return 0;
        };
        const int cave = home->Mine() ? std::max(0, home->Mine()->EnterPrice) : 0;
        Profile* profile = Profile::getInstance();
        if (!heldOre() && (!earnTheGoldFor(scene, cave) ||
                           (profile->GetCurrencyAmount(CurrencyGold) < cave && !buyGold(scene, cave))))
            return 0;
        // A few chains of barley a visit: a larger load takes more visits.
        for (int visit = 0; visit < 3 + barley / 5 && scene && home->GetResourceQuantity(kBarleyCrop) < barley;
             ++visit) {
            scene = harvest(scene, kBarleyCrop, barley, 12);
            if (scene)
                answerTheVillage(scene);
        }
        if (!scene || home->GetResourceQuantity(kBarleyCrop) < barley) {
            ADD_FAILURE() << "the farm brings barley home (" << home->GetResourceQuantity(kBarleyCrop) << " of "
                          << barley << ")";
            return 0;
        }
        for (int visit = 0; visit < 3 && scene && !heldOre(); ++visit) {
            BoardScene* mine = enterTheMine(scene);
            if (!mine) {
                ADD_FAILURE() << "the mine opens from the village";
                return 0;
            }
            answerTheBoard(mine);
            scene = harvestOn(mine, home, ores, ore, 15);
            if (scene && !heldOre() && profile->GetCurrencyAmount(CurrencyGold) < cave &&
                (!earnTheGoldFor(scene, cave) ||
                 (profile->GetCurrencyAmount(CurrencyGold) < cave && !buyGold(scene, cave))))
                return 0;
        }
        if (!scene || !heldOre()) {
            ADD_FAILURE() << "the mine brings home an ore the ship takes";
            return 0;
        }
        answerTheVillage(scene);
        return heldOre();
    }

    // What the board shows on arrival or after a move answered as the
    // player answers it: today's reward, lesson popups and lines, a
    // lesson's finger followed and the tool it had taken up used.
    void answerTheBoard(BoardScene* board)
    {
        for (int round = 0; round < 3; ++round) {
            settleOnTheBoard(board);
            followTheBoardsLessons(board);
            useTheToolInHand(board);
            if (!board->GetTopPopup() && !gametest::dialogLineWaiting() && !shownFinger(board) &&
                board->GetBoard()->GetState() == BOARD_STATE_WAITING_FOR_INPUT)
                return;
        }
    }

    // The lessons the village shows once a board is left followed (the
    // first achievement's, then the first badge's).
    void answerTheVillage(VillageScene* scene)
    {
        for (int lesson = 0; lesson < 2; ++lesson) {
            letNoticesPass();
            followTheLessons(scene);
        }
        letNoticesPass();
    }

    // The shop's close tapped; it has gone.
    void closeTheShop(MWScene* scene, ShopPopup* shop)
    {
        tap(shop->GetCloseButton());
        runFor(1.0);
        EXPECT_EQ(scene->FindPopup(ShopPopup::kType), nullptr) << "the shop's close closed it";
    }

    ShopPopup* openWorkersShop(VillageScene* village)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        return bar ? openShop(village, bar->GetWorkersButton()) : nullptr;
    }
    ShopPopup* openToolsShop(VillageScene* village)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        return bar ? openShop(village, bar->GetToolsButton()) : nullptr;
    }
    ShopPopup* openBuildingsShop(VillageScene* village)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        return bar ? openShop(village, bar->GetBuildingsButton()) : nullptr;
    }

    // The cell of the entity shown in the shop's table, or null.
    static EntityTableCell* entityCell(ShopPopup* shop, int entityId)
    {
        for (kiln::extension::TableViewCell* used : shop->GetTable()->getCellsUsed())
            if (auto* row = dynamic_cast<ShopTableRow*>(used))
                for (size_t column = 0; column < row->GetCells().size(); ++column)
                    if (EntityTableCell* cell = row->GetEntityCell(column);
                        cell && cell->isVisible() && cell->GetEntity() && cell->GetEntity()->id == entityId)
                        return cell;
        return nullptr;
    }

    // The shop's list dragged up, as the player drags it, until the entity's
    // cell shows (a few drags at most); its cell, or null.
    EntityTableCell* showEntity(ShopPopup* shop, int entityId)
    {
        kiln::Node* table = shop->GetTable();
        const kiln::Size size = table->getContentSize();
        const kiln::Vec2 middle = table->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
        for (int drag = 0; drag < 6 && !entityCell(shop, entityId); ++drag)
            dragMap(middle, kiln::Vec2(0, 120));
        return entityCell(shop, entityId);
    }

    // The cell of the entity in the shop's table, shown and tapped.
    bool selectEntity(ShopPopup* shop, int entityId)
    {
        EntityTableCell* cell = showEntity(shop, entityId);
        if (!cell)
            return false;
        tap(cell);
        return shop->GetSelectedEntity() && shop->GetSelectedEntity()->id == entityId;
    }

    // The building bought for gold in the buildings shop: the shop closes
    // and the village is in build mode. A lesson waiting its turn may begin
    // as the shop opens (the experience boost's offer, in a village with a
    // building its level still locks): its line takes the buy's tap, so the
    // player reads it, closes the offer it brings and buys again.
    void buyBuilding(VillageScene* village, int entity)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            auto* shop = dynamic_cast<ShopPopup*>(village->FindPopup(1));
            if (!shop)
                shop = openBuildingsShop(village);
            ASSERT_NE(shop, nullptr) << "the bottom bar opens the buildings shop";
            ASSERT_EQ(shop->GetMode(), kShopModeBuildings);
            ASSERT_TRUE(selectEntity(shop, entity)) << "the shop offers " << entity;
            MWButton* buy = shop->GetInfoPanel()->GetBuyButton();
            ASSERT_NE(buy, nullptr);
            ASSERT_TRUE(buy->isVisible());
            tap(buy);
            runFor(1.0);
            if (village->GetInteractionMode() == VillageScene::kBuildMode || !readWhatComesOver(village, shop))
                return;
        }
    }

    // A lesson waiting its turn may begin over a popup the player is
    // answering (the shop after a buy, the end of the village): the player
    // reads its lines and closes what it brings (the experience boost's
    // offer) by its own buttons, until the popup under it is on top again.
    // False when nothing came.
    bool readWhatComesOver(VillageScene* village, MWPopup* under)
    {
        bool answered = false;
        for (int round = 0; round < 8; ++round) {
            runFor(0.5);
            if (dialogLineWaiting()) {
                tapAwayDialogLines();
                answered = true;
                continue;
            }
            MWPopup* top = village->GetTopPopup();
            if (top && top != under) {
                if (!closeTheTopPopup(village)) {
                    ADD_FAILURE() << "popup " << top->GetPopupType() << " shows a button that closes it";
                    return answered;
                }
                answered = true;
                continue;
            }
            if (round >= 1)
                return answered;
        }
        return answered;
    }

    // Where the player taps a slot in build or swap mode: on its marker.
    // Every tap on the map waits for the notices on screen (a challenge the
    // building met collecting its reward) to go by themselves, and closes
    // the level-up popup the reward's experience brought.
    void letTheRewardPass(VillageScene* village)
    {
        letNoticesPass();
        // The reward's drops land on their bars.
        runFor(3.0);
        // One level may follow another.
        for (int i = 0; i < 3; ++i)
            if (auto* levelUp = dynamic_cast<LevelUpPopup*>(village->FindPopup(6))) {
                tap(levelUp->GetContinueButton());
                runFor(3.0);
            }
    }

    void tapSlot(VillageScene* village, MapSlotDefinition* slot)
    {
        letTheRewardPass(village);
        kiln::Sprite* marker = village->GetSlotMarker(slot);
        ASSERT_NE(marker, nullptr) << "slot " << slot->id << " is marked";
        dragUntilShown(marker);
        tapAt(village->GetMapNode()->convertToWorldSpace(slot->position + kiln::Vec2(0, 30)));
    }

    // The building bought in build mode placed on a slot: the marker tapped
    // once to preview, once more to build, and the building's time run.
    void placeOn(VillageScene* village, MapSlotDefinition* slot)
    {
        tapSlot(village, slot);
        runFor(0.5);
        tapSlot(village, slot);
        runFor(4.0);
    }

    // The first slot the build mode marks.
    static MapSlotDefinition* markedSlot(VillageScene* village)
    {
        for (auto& [id, slot] : village->GetLayout().slots)
            if (village->GetSlotMarker(slot.get()))
                return slot.get();
        return nullptr;
    }

    // A tap on the building standing on the slot, once the rewards passed.
    void tapBuilding(VillageScene* village, MapSlotDefinition* slot)
    {
        letTheRewardPass(village);
        ASSERT_NE(slot->graphics, nullptr);
        dragUntilShown(slot->graphics);
        tapAt(slot->graphics->convertToWorldSpace(kiln::Vec2(slot->graphics->getContentSize().width / 2, 40)));
        runFor(0.5);
    }

    // The building bought for gold and built on a slot the build mode
    // marks (the given one, or the first marked): the marker tapped until
    // the building's preview stands there (a lesson's hand may take the
    // first tap), then once more to build, its time run and its rewards
    // let pass. The slot it stands on, or null (a failure added).
    MapSlotDefinition* buildFromTheShop(VillageScene* village, int entity, MapSlotDefinition* slot = nullptr)
    {
        buyBuilding(village, entity);
        if (testing::Test::HasFatalFailure())
            return nullptr;
        if (village->GetInteractionMode() != VillageScene::kBuildMode) {
            ADD_FAILURE() << "the buy of " << entity << " puts the village in build mode";
            return nullptr;
        }
        if (!slot)
            slot = markedSlot(village);
        if (!slot) {
            ADD_FAILURE() << "the build mode marks a slot for " << entity;
            return nullptr;
        }
        for (int tap = 0; tap < 3 && village->GetPreviewedSlot() != slot; ++tap)
            tapSlot(village, slot);
        if (village->GetPreviewedSlot() != slot) {
            ADD_FAILURE() << "the tap previews " << entity << " on slot " << slot->id;
            return nullptr;
        }
        tapSlot(village, slot);
        runFor(3.5);
        if (slot->GetCurrentEntityId() != entity) {
            ADD_FAILURE() << entity << " stands on slot " << slot->id;
            return nullptr;
        }
        letTheRewardPass(village);
        return slot;
    }

    // The first village's granary bought and built as its player builds it
    // first: the building's unlock offers the farmhand for hire, and lights
    // the bar's workers button. The granary's slot, or null.
    MapSlotDefinition* buildTheGranary(VillageScene*& village)
    {
        EntityDefinition* granary = DefinitionsManager::getInstance()->GetEntityDefinition(kGranary);
        if (!earnTheGoldFor(village, granary->GetPrice()) || !haveThePriceOf(village, granary))
            return nullptr;
        letNoticesPass();
        MapSlotDefinition* slot = buildFromTheShop(village, kGranary);
        runFor(0.5);
        return slot;
    }

    static EntityDefinition* shopEntity(int id)
    {
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        return definitions ? definitions->GetEntityDefinition(id) : nullptr;
    }
};

} // namespace gametest
