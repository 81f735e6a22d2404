// When each tutorial may start: one table of every type the scripts play,
// each with the state that lets it start and the state that makes it
// decline (or complete at once, with nothing shown), checked against the
// tutorial manager of the running game. A test of the manager's rules, not
// of the player's road: in each place (the first village, its farm and
// sea, the second and third villages, the kingdom map) the rows' states are
// set directly on the profile, the book and the tutorial's record (tabs,
// runes, puzzles, lessons counted as played), and the manager is asked to
// play the type there.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacMode.h"
#include "Village/VillagePopupData.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterMinePopup.h"
#include "Data/BoosterDefinition.h"
#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/DialogDefinition.h"
#include "Data/LandDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Notifications/PNManager.h"
#include "Profile/LandSave.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Tutorial/TutorialManager.h"
#include "Tutorial/TutorialScripts.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "game/support/ChainFinder.h"
#include "game/support/SecondVillageRoad.h"
#include "game/support/StandUp.h"
#include "game/support/TutorialState.h"
#include "kiln/base/Director.h"

namespace tutorial_preconditions {

// Each value stands for a road that reach() walks once per test. The cases of one place then share
// the scene it ends in, so whatever a case changes there is met by the cases after it unless its
// restore step undoes it.
enum class Place { FirstVillage, FirstFarm, FirstSea, SecondVillage, SecondFarm, ThirdVillage, FifthVillage, Kingdom };

// The words go only into traces and failure messages. The return after the switch serves a value
// outside the enumerators.
const char* placeName(Place place)
{
    switch (place) {
    case Place::FirstVillage: return "the first village";
    case Place::FirstFarm: return "the first village's farm";
    case Place::FirstSea: return "the first village's sea";
    case Place::SecondVillage: return "the second village";
    case Place::SecondFarm: return "the second village's farm";
    case Place::ThirdVillage: return "the third village";
    case Place::FifthVillage: return "the island village (the fifth)";
    case Place::Kingdom: return "the kingdom map";
    }
    return "?";
}

// What checkCase expects of playTutorial. Starts: it returns true and the type is the current
// tutorial. Completes: it returns true, but the type is already counted as played and is not
// current. Declines: it returns false, nothing is current and the type is not counted.
enum class Outcome { Starts, Completes, Declines };

const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Starts: return "starts";
    case Outcome::Completes: return "completes at once";
    case Outcome::Declines: return "declines";
    }
    return "?";
}

// Declared ahead so that Step can name the fixture, whose own checkCase in turn takes a Case
// holding such steps.
class TutorialPreconditionsTest;
using Step = std::function<void(TutorialPreconditionsTest&, MWScene*)>;

// One state of a row: where, what the player has (the tutorials counted
// as played besides), and what the tutorial does there.
struct Case {
    // checkPlace passes over the case unless this equals the place it has reached. The table fills
    // the fields by position, so their order matters: a row that gives a log line but no steps has
    // to write {} for played, arrange and restore first.
    Place place;
    Outcome outcome;
    // Text for the trace only; the state itself comes from played and arrange.
    const char* state;
    // These types alone are counted as played when the tutorial is asked for. The list is applied
    // after arrange, which runs with every type counted, so {37} means that 37 is played and the
    // type under test is not.
    std::vector<int> played = {};
    // Brings the shared scene into the case's state. An empty step is skipped, since calling an
    // empty std::function would throw.
    Step arrange = {};
    // Runs after the popups and lines are taken down. It is needed where a later case of the same
    // place would otherwise meet this state.
    Step restore = {};
    // The manager's log line for the request, when the row names one.
    const char* log = nullptr;
};

// One tutorial type with its cases from several places; each place's test picks out its own.
struct Row {
    int type;
    std::vector<Case> cases;
};

// Declared before the fixture because checkPlace walks the table, while the table's steps need the
// complete fixture.
const std::vector<Row>& preconditions();

// checkPlace reaches a place and hands its cases to checkCase one by one: quiet the tutorials,
// arrange, set the played list, ask the manager, compare, take down, restore. The members are
// public, and some protected ones of GameRoad are brought out with using, because the table's
// steps are lambdas outside the class.
class TutorialPreconditionsTest : public gametest::SecondVillageRoad {
public:
    // The player's touches and the time, for the rows' states.
    using GameRoad::runFor;
    using GameRoad::tap;
    using GameRoad::tapAt;
    using GameRoad::letNoticesPass;

    static TutorialManager* manager() { return TutorialManager::getInstance(); }
    static Profile* profile() { return Profile::getInstance(); }

    // Null when the running scene is no MWScene, which checkCase treats as a fatal failure.
    static MWScene* running()
    {
        return dynamic_cast<MWScene*>(kiln::Director::getInstance()->getRunningScene());
    }

    // The tutorial state with these types counted as played (every one when
    // `all`), none current and none waiting; the lines seen are kept.
    static void countAsPlayed(const std::vector<int>& played, bool all = false)
    {
        // The state goes out as JSON, has three members replaced and goes back in, so whatever
        // else the manager saves, such as the lines seen, passes through unchanged.
        rapidjson::Document document;
        document.Parse(manager()->ToJson().c_str());
        ASSERT_TRUE(document.IsObject());
        auto& allocator = document.GetAllocator();
        rapidjson::Value plays(rapidjson::kArrayType);
        // The last type is included. Each counted type becomes a pair of type and number of plays:
        // played {3} gives [[3,1]].
        for (int type = 0; type <= TutorialManager::kLastTutorialType; ++type)
            if (all || std::find(played.begin(), played.end(), type) != played.end()) {
                rapidjson::Value entry(rapidjson::kArrayType);
                entry.PushBack(type, allocator).PushBack(1, allocator);
                plays.PushBack(entry, allocator);
            }
        // RapidJSON's operator[] asserts on a member that is not there, so these three names must
        // match what ToJson writes.
        document["meCurrentTutorial"].SetInt(TutorialManager::kNoTutorial);
        // Assignment in RapidJSON moves the value, leaving plays null afterwards; it must not be
        // used again below.
        document["mmTutorialPlaysCounts"] = plays;
        document["mvTutorialQueue"].SetArray();
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        document.Accept(writer);
        manager()->FromJson(text.GetString());
    }

    // Nothing the game asks for while a state is set up or taken down
    // starts.
    static void quietTutorials() { countAsPlayed({}, true); }

    // Whatever the played script left behind goes: its waits, its lines
    // (told as the back key tells them away), its popups, its fingers.
    void takeDown(MWScene* scene)
    {
        // Comes first, since telling lines away and closing popups can make the game ask for
        // lessons, and a lesson starting here would put up new things to take down.
        quietTutorials();
        // The script's waits go before the popups do, so that closing one does not carry the
        // script on to its next step.
        manager()->RemoveScriptListeners();
        manager()->SetSceneChangeCleanup({});
        // One pass may not be enough: a dismissed line can let a queued popup open, and a closed
        // popup can bring the next line. Four rounds, with at most ten popups closed in each,
        // bound the work so that something that keeps coming back cannot hang the test.
        for (int round = 0; round < 4; ++round) {
            gametest::dismissNotices([this](double seconds) { runFor(seconds); });
            for (int i = 0; i < 10 && scene->GetTopPopup(); ++i) {
                scene->ClosePopup(scene->GetTopPopup()->GetPopupType());
                runFor(0.6);
            }
            // Without a notice manager there are no notices to wait for. The loop ends early only
            // when the notices are finished and no popup is open or queued.
            const PNManager* notices = PNManager::getInstance();
            if ((!notices || notices->AreNotificationsFinished()) && !scene->GetTopPopup() && !scene->HasQueuedPopups())
                break;
        }
        // Fingers are no popups, so the loop above does not touch them; the bar's and the top
        // bar's are removed by hand.
        if (BottomMenuBar* bar = scene->GetBottomMenuBar())
            bar->RemoveFinger();
        if (TopBar* top = TopBar::GetCurrent())
            top->RemoveInfluenceFinger();
        runFor(0.5);
    }

    // ---- The places

    VillageScene* quietVillage(VillageScene* village)
    {
        // Passes a failed road on as null, so reach() can wrap the road's result directly and
        // checkPlace reports it.
        if (!village)
            return nullptr;
        // Notices and dialog lines from the arrival are let through as a player would before the
        // tutorials are silenced, and takeDown clears what is left.
        letNoticesPass();
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        quietTutorials();
        // The book's pages the lessons lead to are open to the player.
        for (int tab = 0; tab <= 3; ++tab)
            profile()->UnlockedAlmanacTabs[tab] = {true, false, false, false};
        takeDown(village);
        return village;
    }

    BoardScene* quietBoard(BoardScene* board)
    {
        // As in quietVillage, null comes in when the farm or sea was not reached and goes out
        // unchanged.
        if (!board)
            return nullptr;
        // Gives the board's arrival two seconds to bring up whatever it opens by itself, so that
        // takeDown finds it and it does not surface in the middle of a case.
        runFor(2.0);
        quietTutorials();
        takeDown(board);
        return board;
    }

    // What a player brings from the villages before: gold and runes to
    // enter the boards.
    static void bringSomething(Profile* player)
    {
        // Handed to reachALaterVillage as the change to make to the player; the amounts are a
        // start, and the rows set their own gold and runes where these matter.
        player->AddRunes(40, "test");
        player->AddGold(1000, "test");
    }

    // Walks the road to a place and returns its scene quiet: no tutorial current, every type
    // counted as played, popups and lines taken down. Null means that a step of the road failed.
    // Called once per test, so the cost of the road is shared by all the place's cases.
    MWScene* reach(Place place)
    {
        switch (place) {
        case Place::FirstVillage:
            return quietVillage(reachTheFirstVillage());
        // The village is silenced before the farm is entered; a lesson of the village still
        // running could get in the way of the taps that lead there.
        case Place::FirstFarm: {
            VillageScene* village = quietVillage(reachTheFirstVillage());
            return village ? quietBoard(enterTheFarm(village)) : nullptr;
        }
        case Place::FirstSea: {
            MainMenuScene* menu = backAtTheMenuAfterTheFirstVillage();
            if (!menu)
                return nullptr;
            // Silenced while still at the menu, so the sea does not open with a lesson already
            // begun.
            quietTutorials();
            // The run's board option: Continue's road onto the village's sea.
            menu->goToBoard(3);
            return quietBoard(runUntil<BoardScene>(15.0));
        }
        case Place::SecondVillage:
            return quietVillage(reachALaterVillage(2, bringSomething));
        case Place::SecondFarm: {
            VillageScene* village = reachALaterVillage(2, bringSomething);
            if (!village)
                return nullptr;
            // The farm's own lessons wait (they are the rows' to ask for).
            quietTutorials();
            // The tutorials are quiet already, but the village still has its notices and popups to
            // clear before the way to the farm is free.
            village = quietVillage(village);
            return village ? quietBoard(enterTheFarm(village)) : nullptr;
        }
        case Place::ThirdVillage:
            return quietVillage(reachALaterVillage(3, bringSomething));
        case Place::FifthVillage:
            return quietVillage(reachALaterVillage(5, bringSomething));
        case Place::Kingdom: {
            if (!reachTheFirstVillage())
                return nullptr;
            // Saved as the game saves a player who left for the map.
            profile()->PlayerOnKingdom = true;
            // The flag must be saved before quit(): the game started next reads the saved profile,
            // and its start item then leads to the kingdom map instead of the village.
            profile()->SaveWithAchievements();
            quit();
            MainMenuScene* menu = start();
            if (!menu)
                return nullptr;
            tap(menu->GetStartItem());
            KingdomScene* kingdom = runUntil<KingdomScene>(15.0);
            if (!kingdom)
                return nullptr;
            // The map is treated like a village on arrival: time to settle, notices and lines let
            // through, then silence. The almanac's tabs are not touched here, since no kingdom row
            // needs the book.
            runFor(2.0);
            letNoticesPass();
            if (gametest::dialogLineWaiting())
                tapAwayDialogLines();
            quietTutorials();
            takeDown(kingdom);
            return kingdom;
        }
        }
        return nullptr;
    }

    // ---- The states the rows set up

    // The dialog's lines handed to the notice queue by another request, and
    // still waiting there.
    static void linesWaiting(int dialogId)
    {
        // Queues the same dialog that the tutorial under test would tell, so its own request finds
        // the lines already waiting. The rows pair the dialog with the type, for example 123 with
        // type 17.
        DialogDefinition* dialog = DefinitionsManager::getInstance()->GetDialogDefinition(dialogId);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(manager()->displayDialog(dialog, -1, true, {}, {}));
    }

    // The map icon tapped as the player taps it; false when it opened no
    // popup of the type.
    bool openFromIcon(MWScene* scene, int iconTag, int popupType)
    {
        // A scene that is no village gives a null icon and so the same failure as a missing one.
        // Failures here are not fatal: the case goes on, and its outcome is checked as well.
        auto* village = dynamic_cast<VillageScene*>(scene);
        kiln::MenuItemSprite* icon = village ? village->GetMapIcon(iconTag) : nullptr;
        if (!icon) {
            ADD_FAILURE() << "the village shows icon " << iconTag;
            return false;
        }
        // The icon may lie outside the view, so the map is dragged first, and notices are let pass
        // before the tap so that they do not take it.
        dragUntilShown(icon);
        letNoticesPass();
        tap(icon);
        runFor(1.0);
        if (!scene->FindPopup(popupType)) {
            ADD_FAILURE() << "icon " << iconTag << " opens popup " << popupType << " (" << noticeState(scene) << ")";
            return false;
        }
        return true;
    }

    // Opens the book through the bar as a player does. It checks the top popup rather than any
    // open one, because the rows that use it speak of the book in front.
    bool openBook(MWScene* scene)
    {
        BottomMenuBar* bar = scene->GetBottomMenuBar();
        if (!bar || !bar->GetAlmanacButton()) {
            ADD_FAILURE() << "the bar has the almanac's button";
            return false;
        }
        letNoticesPass();
        tap(bar->GetAlmanacButton());
        runFor(1.0);
        if (!dynamic_cast<Almanac*>(scene->GetTopPopup())) {
            ADD_FAILURE() << "the almanac's button opens the book";
            return false;
        }
        return true;
    }

    // Makes sure the entity stands in the village, building it only when there is none. Cases of
    // one place can therefore each ask for the same entity, as the portal's two cases do with 17,
    // without relying on which of them ran first.
    bool standUp(MWScene* scene, int entity)
    {
        auto* village = dynamic_cast<VillageScene*>(scene);
        if (village && village->GetVillageDefinition()->GetEntityCount(entity) > 0)
            return true;
        // The helper gets the waiting as a callback of one second, so the game goes on running
        // between its steps.
        const bool stands = gametest::standUp(village, entity, [this] { runFor(1.0); });
        EXPECT_TRUE(stands) << "entity " << entity << " stands in " << (village ? village->GetVillageDefinition()->GetId() : -1);
        // What its putting up said or opened goes.
        takeDown(scene);
        return stands;
    }

    // The level-up popup, as the top bar opens it once the level is full.
    static void levelUpPopupOpen(MWScene* scene)
    {
        // The popup is added straight to the scene, without filling the level first. The assertion
        // on the result matters: a refused popup would turn a starting case into a declining one
        // for the wrong reason.
        ASSERT_TRUE(scene->TryToAddPopup(6, new VillagePopupData(0, scene->GetVillageDefinition(), false), false));
    }

    // The first achievement of a kind counted past its target, its reward
    // not taken; the ones done are remembered to be collected again.
    static std::vector<AchievementDefinition*>& completed()
    {
        // A static inside the function, so that completeFirst and collectCompleted, called from
        // separate steps, share one list. It holds plain pointers to definitions owned elsewhere
        // and is emptied by collectCompleted.
        static std::vector<AchievementDefinition*> done;
        return done;
    }
    static void completeFirst(bool badge)
    {
        AchievementManager* achievements = AchievementManager::getInstance();
        ASSERT_NE(achievements, nullptr);
        std::vector<AchievementDefinition*> tiers;
        // A badge is completed with its whole group of tiers. For an ordinary achievement the loop
        // takes the first one that is neither a badge nor done; the test on tiers.empty() keeps it
        // to one although the loop runs to its end.
        if (badge) {
            const std::vector<AchievementDefinition*> badges = achievements->GetAllBadges();
            ASSERT_FALSE(badges.empty());
            tiers = achievements->GetBadgeGroup(badges.front()->badgeGroup);
        } else {
            for (const auto& [id, entry] : achievements->GetAchievements())
                if (entry && !entry->badge && !entry->IsDone && tiers.empty())
                    tiers.push_back(entry);
        }
        ASSERT_FALSE(tiers.empty());
        for (AchievementDefinition* tier : tiers) {
            // Far past the target on purpose: a target of 5 gives 5000, and the max with 1 keeps a
            // target of 0 from giving no progress at all.
            tier->SetProgress(std::max(tier->target, 1) * 1000);
            completed().push_back(tier);
        }
    }
    static void collectCompleted()
    {
        // Only the reward is marked as taken, the progress stays. That is enough for the rows that
        // follow, which ask whether something still waits for its reward.
        for (AchievementDefinition* entry : completed())
            entry->RewardTaken = true;
        completed().clear();
    }

    // The first unlocked puzzle that can be researched, or 0.
    static int researchablePuzzle()
    {
        // Follows the order of the unlocked list, so as long as that list and the definitions stay
        // as they are, repeated calls name the same puzzle. Type 22 relies on this to put the
        // research state back on the puzzle it changed.
        for (int id : profile()->UnlockedPuzzles)
            if (const PuzzleDefinition* puzzle = DefinitionsManager::getInstance()->GetPuzzleDefinition(id);
                puzzle && puzzle->IsResearchable())
                return id;
        return 0;
    }

    static bool& newGameBefore()
    {
        // One slot, handed out by reference: newGame writes the profile's flag into it and
        // kNewGameBack reads it. Two newGame steps without a restore between them would lose the
        // first value.
        static bool before = false;
        return before;
    }

    // The castle's shop on the kingdom map, opened by the bar's castle
    // button once the land's castle is open (its parts unlocked).
    void openCastleShop(MWScene* scene)
    {
        LandDefinition* land = profile()->CurrentLandDefinition;
        // A failed assertion leaves only this function; checkCase looks for fatal failures after
        // arrange and stops there.
        ASSERT_NE(land, nullptr);
        const auto* entities = DefinitionsManager::getInstance()->GetCastleEntitiesOfLand(land->Id);
        ASSERT_NE(entities, nullptr);
        for (CastleEntityDefinition* entity : *entities)
            land->Save->UnlockDecor(entity->id);
        land->Save->CastleAvailable = true;
        BottomMenuBar* bar = scene->GetBottomMenuBar();
        ASSERT_NE(bar, nullptr);
        // The bar is refreshed after the castle is made available, so that its castle button
        // matches the changed save before it is tapped.
        bar->RefreshButtons();
        letNoticesPass();
        tap(bar->GetCastleButton());
        runFor(1.0);
        ASSERT_NE(scene->FindPopup(1), nullptr) << "the castle button opens the shop";
    }

    // The shop opened on the market by the bar's market button.
    void openMarket(MWScene* scene)
    {
        letNoticesPass();
        tapAt(scene->GetBottomMenuBar()->GetMarketButtonWorldPosition());
        runFor(1.0);
        // The castle button, the buildings button and the market button all lead to popup 1, so
        // the mode has to be checked too; the popup's type alone would not tell the market from
        // the buildings.
        auto* shop = dynamic_cast<ShopPopup*>(scene->FindPopup(1));
        ASSERT_NE(shop, nullptr) << "the market button opens the shop";
        ASSERT_EQ(shop->GetMode(), kShopModeResourceMarket);
    }

    // The castle's tower standing, the gatehouse (which wants resources)
    // its next part; or the castle as it was.
    static void gatehouseNext(bool next)
    {
        // Kept between the two calls, so each call with true needs one with false after it.
        // Calling with true twice would overwrite the remembered history with {1, 2}.
        static std::vector<int> before;
        if (next) {
            before = profile()->KingdomBuildingsHistory;
            profile()->KingdomBuildingsHistory = {1, 2};
        } else {
            profile()->KingdomBuildingsHistory = before;
        }
        // The next building is worked out from the history, so it has to be updated after either
        // change; otherwise the tutorials would still see the old one.
        profile()->UpdateNextKingdomBuilding();
        if (next) {
            ASSERT_NE(profile()->NextKingdomBuilding, nullptr);
            // Guards the table's data: the rows mean a next part that wants resources, and without
            // any the shop's lessons would decline for another reason.
            ASSERT_FALSE(profile()->NextKingdomBuilding->requiredResources.empty());
        }
    }

    // The first puzzle of our tables that can be researched, unlocked.
    static void unlockAResearchablePuzzle()
    {
        // Nothing to do when a fitting puzzle is already unlocked. The unlocking is not undone,
        // which is why type 21's case without such a puzzle stands before the one that calls this.
        if (researchablePuzzle())
            return;
        for (const auto& [id, puzzle] : DefinitionsManager::getInstance()->GetPuzzles())
            if (puzzle && puzzle->IsResearchable()) {
                profile()->UnlockPuzzle(id, false);
                break;
            }
        ASSERT_NE(researchablePuzzle(), 0);
    }

    static LandSave* firstLand()
    {
        LandDefinition* land = DefinitionsManager::getInstance()->GetLandDefinition(1);
        if (!land || !land->Save)
            return nullptr;
        // Loads the save on first use, so a call can change the land's state in memory; checkCase
        // makes one for each case while building its trace. The pointer returned stays owned by
        // the land definition.
        if (!land->Save->IsLoaded())
            land->Save->Load();
        return land->Save.get();
    }

    // Sets a spot's state and remembers the old one, or, with a negative state, puts the
    // remembered one back. So spot(1, 7) as arrange goes with spot(1, -1) as restore. The memory
    // is kept per spot, and a restore with no earlier set would write 0.
    static void setSpotState(int spot, int state)
    {
        LandSave* land = firstLand();
        ASSERT_NE(land, nullptr);
        static std::map<int, int> before;
        if (state < 0) {
            land->SetSpotState(spot, before[spot]);
            return;
        }
        before[spot] = land->GetSpotState(spot);
        land->SetSpotState(spot, state);
    }

    // Nothing the village offers can be paid for.
    static void nothingInReach(MWScene* scene)
    {
        // Adding the negative of the whole balance brings it to exactly zero, whatever the earlier
        // cases left.
        profile()->AddGold(-profile()->GetCurrencyAmount(CurrencyGold), "test");
        profile()->AddRunes(-profile()->GetCurrencyAmount(CurrencyRunes), "test");
        VillageDefinition* village = scene->GetVillageDefinition();
        // Walks a copy of the map, because SetResourceQuantity changes the village's own
        // quantities and could invalidate an iterator into them.
        for (const auto& [id, count] : std::map<int, int>(village->resourceQuantities))
            village->SetResourceQuantity(id, 0, false, false);
    }

    // Chains drawn on the farm until one brings a resource home: a chain of
    // pieces that yield one (what each piece's bubble tells) where the board
    // shows one, else another chain, as a player plays on for the pieces to
    // fall in.
    void playAChain(MWScene* scene)
    {
        auto* board = dynamic_cast<BoardScene*>(scene);
        ASSERT_NE(board, nullptr);
        // -1 stands for nothing harvested yet. If an earlier chain already brought something, the
        // loop does not run at all; otherwise it gives up after six moves and the last assertion
        // fails.
        for (int move = 0; move < 6 && board->GetLastHarvestedResource() == -1; ++move) {
            // The pieces must have settled before a chain is looked for, or the positions found
            // would no longer hold when it is drawn.
            waitForInput(board->GetBoard());
            const std::vector<std::pair<int, int>> chain = gametest::findHarvestChain(board->GetBoard());
            ASSERT_FALSE(chain.empty()) << "the farm offers a chain";
            playChain(board->GetBoard(), chain);
            runFor(2.0);
        }
        ASSERT_NE(board->GetLastHarvestedResource(), -1) << "the chains brought a resource";
    }

    // ---- The check

    void checkCase(int type, const Case& c)
    {
        MWScene* scene = running();
        ASSERT_NE(scene, nullptr);
        // Every type counts as played while the state is arranged, so opening a popup or raising a
        // building does not start a lesson before the one under test is asked for.
        quietTutorials();
        if (c.arrange)
            c.arrange(*this, scene);
        // An ASSERT inside a step returns only from that step, so the failure has to be looked for
        // here. It is asked of the whole test: after one fatal failure the later cases end here
        // too, without their restore.
        if (testing::Test::HasFatalFailure())
            return;
        // Taken again in case arrange led to another scene.
        scene = running();
        countAsPlayed(c.played);
        // Checked apart from the outcome, so that a manager that has not been started shows as its
        // own failure and not as a tutorial that declines.
        ASSERT_TRUE(manager()->IsStarted()) << "the scene resumed the tutorials";
        auto* villageScene = dynamic_cast<VillageScene*>(scene);
        // Read for the trace below only; it has no part in the outcome.
        const BoosterDefinition* booster =
            villageScene ? villageScene->GetVillageDefinition()->GetRolledToolsBooster() : nullptr;
        // The message is built for every case, passing or not, so each value guards against null:
        // boards have no map icons and the kingdom may have no village.
        SCOPED_TRACE(testing::Message()
                     << "open popups " << scene->HasOpenPopups() << ", queued popups " << scene->HasQueuedPopups()
                     << ", level " << profile()->Level << ", village state "
                     << (scene->GetVillageDefinition() ? scene->GetVillageDefinition()->GetVillageState() : -1)
                     << ", portal " << (villageScene && villageScene->GetMapIcon(VillageScene::kPortalIconTag))
                     << ", booster " << (booster ? booster->id : -1) << ", land "
                     << (scene->GetVillageDefinition() ? scene->GetVillageDefinition()->landId : -1)
                     << ", spot 2 by runes " << (firstLand() && firstLand()->IsSpotUnlockedByRunes(2)) << ", "
                     << noticeState(scene));
        // The capture covers the request alone, and nothing between it and GetCapturedStdout may
        // return, or the output would stay captured for the rest of the run.
        if (c.log)
            testing::internal::CaptureStdout();
        const bool played = manager()->playTutorial(scene, type);
        if (c.log) {
            const std::string said = testing::internal::GetCapturedStdout();
            EXPECT_NE(said.find(c.log), std::string::npos) << said;
        }
        // Read before takeDown, which sets the current tutorial to none.
        const int current = manager()->GetCurrentTutorial();
        switch (c.outcome) {
        case Outcome::Starts:
            EXPECT_TRUE(played);
            EXPECT_EQ(current, type);
            break;
        case Outcome::Completes:
            EXPECT_TRUE(played);
            // Another tutorial may have become current by now, so the check is only that this type
            // is not, and that it is counted as played.
            EXPECT_NE(current, type);
            EXPECT_TRUE(manager()->wasTutorialPlayed(type));
            break;
        case Outcome::Declines:
            EXPECT_FALSE(played);
            // A declined request must leave no trace: neither this type nor any other current, and
            // no play counted, so that the game can ask again later.
            EXPECT_EQ(current, TutorialManager::kNoTutorial);
            EXPECT_FALSE(manager()->wasTutorialPlayed(type));
            break;
        }
        // The scene is cleared before the restore step, so gold, levels or spots go back while
        // every type counts as played and no popup is open.
        takeDown(scene);
        if (c.restore)
            c.restore(*this, scene);
    }

    void checkPlace(Place place)
    {
        // One scene serves all the place's cases; its pointer is compared after each of them.
        MWScene* scene = reach(place);
        ASSERT_NE(scene, nullptr) << "the road reaches " << placeName(place);
        // The lessons that leave the village a suggestion of their own (a
        // hand on the map, an icon's click, a wait on the bar) come last,
        // so that no other row meets what they leave.
        const std::set<int> leaveSuggestions = {1, 2, 3, 4, 9, 29, 31, 32, 33, 36, 37, 40, 41, 56};
        int checked = 0;
        // Two passes over the table. In the first, suggesting is false and a type outside the set,
        // such as 5, has count 0 and runs; in the second, a type inside it, such as 9, has count 1
        // and runs. Within a pass the cases keep the table's order, on which several rows depend.
        for (bool suggesting : {false, true})
            for (const Row& row : preconditions())
                for (const Case& c : row.cases) {
                    if (c.place != place || leaveSuggestions.count(row.type) != static_cast<size_t>(suggesting))
                        continue;
                    SCOPED_TRACE("type " + std::to_string(row.type) + " " + outcomeName(c.outcome) + " in " +
                                 placeName(place) + ": " + c.state);
                    checkCase(row.type, c);
                    ++checked;
                    // Fatal, because the remaining cases are written for this place; running them
                    // in another scene would only report failures that follow from this one.
                    ASSERT_EQ(running(), scene) << "the state left " << placeName(place);
                }
        // Catches a place for which the table has no case, which would otherwise pass without
        // checking anything.
        EXPECT_GT(checked, 0);
    }
};

using T = TutorialPreconditionsTest;
constexpr Place V1 = Place::FirstVillage;
constexpr Place F1 = Place::FirstFarm;
constexpr Place S1 = Place::FirstSea;
constexpr Place V2 = Place::SecondVillage;
constexpr Place F2 = Place::SecondFarm;
constexpr Place V3 = Place::ThirdVillage;
constexpr Place V5 = Place::FifthVillage;
constexpr Place K = Place::Kingdom;
constexpr Outcome Starts = Outcome::Starts;
constexpr Outcome Completes = Outcome::Completes;
constexpr Outcome Declines = Outcome::Declines;

// The result is dropped: openFromIcon reports its own failure, and the request is still made
// afterwards.
const Step kFieldsPopup = [](T& road, MWScene* scene) { road.openFromIcon(scene, VillageScene::kFieldsIconTag, 3); };
const Step kBook = [](T& road, MWScene* scene) { road.openBook(scene); };
const Step kLevelUp = [](T&, MWScene* scene) { T::levelUpPopupOpen(scene); };
const Step kCollect = [](T&, MWScene*) { T::collectCompleted(); };
// The dialog's number is captured by value, since the step is stored in the table and runs long
// after this function has returned.
Step lines(int dialog)
{
    return [dialog](T&, MWScene*) { T::linesWaiting(dialog); };
}
// Nothing marks the line unseen again, so in each row that uses this the case with the line not
// yet seen comes first.
Step seen(int dialog)
{
    return [dialog](T&, MWScene*) { gametest::markDialogsSeen({dialog}); };
}
// Changes only the number in the profile, not the scene. This lets the first village's sea or farm
// stand for a board of the fifth village without walking the longer road.
Step currentVillage(int village)
{
    return [village](T&, MWScene*) { T::profile()->CurrentVillage = village; };
}
// Builds a step for setSpotState; the restoring steps below use it with the state -1.
Step spot(int id, int state)
{
    return [id, state](T&, MWScene*) { T::setSpotState(id, state); };
}
// Whether the game was begun on this version (not saved: a new game's own).
Step newGame(bool onThisVersion)
{
    // Remembers the profile's flag before changing it, so kNewGameBack has to follow as the
    // restore step.
    return [onThisVersion](T&, MWScene*) {
        T::newGameBefore() = T::profile()->NewPlayerSinceVersion1_4;
        T::profile()->NewPlayerSinceVersion1_4 = onThisVersion;
    };
}
// The rake's finger waits for a rake the touch can use.
const Step kRakeInHand = [](T&, MWScene*) { T::profile()->AddTools(BoardInventoryNode::kTutorialTool, 1); };
// Takes back the one rake given, so the next case finds none in hand and declines.
const Step kRakeBack = [](T&, MWScene*) { T::profile()->AddTools(BoardInventoryNode::kTutorialTool, -1); };
const Step kNewGameBack = [](T&, MWScene*) { T::profile()->NewPlayerSinceVersion1_4 = T::newGameBefore(); };
const Step kSpotBack1 = spot(1, -1);
const Step kSpotBack2 = spot(2, -1);
// The first three tests play in the first village and its boards, so 1 is the value to return to.
const Step kBackInVillage1 = currentVillage(1);

const std::vector<Row>& preconditions()
{
    // Built on the first call, when the steps defined above at namespace level already exist to be
    // copied. The order of the cases within a row counts: where a state cannot be undone, the
    // declining case stands before the one that brings it about.
    static const std::vector<Row> rows = {
        // The introduction's script always declines; type 8 has none.
        {0,
         {{V1, Declines, "the village's introduction is never played", {}, {}, {},
           "TutorialManager. Cannot play tutorial (playTutorial returned false) (tutorialType=0)"}}},
        {1,
         {{V1, Starts, "a village with the ship to tap"},
          {F1, Declines, "a board: no village to tap"}}},
        {2, {{V1, Starts, "the first village"}, {V2, Declines, "the first steps play only in the first village"}}},
        {3, {{V1, Starts, "the first village and its fields"}, {V2, Declines, "not the first village"}}},
        {4,
         {{V1, Starts, "the fields' first lesson played, nothing left in reach", {3},
           [](T&, MWScene* scene) { T::nothingInReach(scene); }},
          {V1, Declines, "the fields' first lesson not played", {}, [](T&, MWScene* scene) { T::nothingInReach(scene); }},
          {V1, Declines, "gold enough to buy something", {3},
           [](T&, MWScene*) { T::profile()->AddGold(10000, "test"); }, [](T&, MWScene* scene) { T::nothingInReach(scene); }}}},
        {5, {{F1, Starts, "a board with no popup open"}, {V1, Declines, "a village: no board"}}},
        {6, {{V1, Starts, "the first village"}, {V2, Declines, "not the first village"}}},
        {7, {{F1, Starts, "a board with moves left"}, {V1, Declines, "a village: no moves to count"}}},
        {8, {{V1, Declines, "no script", {}, {}, {}, "TutorialManager. TutorialType=8 not handled in switch."}}},
        {9, {{V1, Starts, "the first village without the carved signpost"}, {V2, Declines, "not the first village"}}},
        {10,
         {{V1, Declines, "no fields popup in front"},
          {V1, Starts, "the fields popup in front", {}, kFieldsPopup}}},
        {11,
         {{F1, Starts, "a board, a rake in hand", {}, kRakeInHand, kRakeBack},
          {F1, Declines, "a board, no rake and too few coins to buy one"},
          {V1, Declines, "not a board"}}},
        {12, {{V1, Starts, "any scene: counted on the next frame"}}},
        {13, {{F1, Starts, "a board"}, {V1, Declines, "not a board"}}},
        {14, {{F1, Starts, "a board"}, {V1, Declines, "not a board"}}},
        {15,
         {{K, Declines, "the first village's spot not finished", {}, spot(1, 1), kSpotBack1},
          {K, Starts, "the first village's spot finished", {}, spot(1, 7), kSpotBack1},
          {V1, Declines, "not the kingdom map"}}},
        {16,
         {{K, Starts, "the land's first decoration not built"},
          {K, Declines, "the first decoration built", {},
           [](T&, MWScene*) { T::firstLand()->DecorsCounts[1] = 1; },
           [](T&, MWScene*) { T::firstLand()->DecorsCounts.erase(1); }},
          {V1, Declines, "not the kingdom map"}}},
        {17, {{V1, Starts, "anywhere"}, {V1, Declines, "its lines still waiting in the notice queue", {}, lines(123)}}},
        // Every scene the manager resumes in has the bottom bar.
        {18,
         {{V1, Starts, "a scene with the bottom bar"},
          {F1, Starts, "a board with its bottom bar"},
          {V1, Declines, "its lines still waiting", {}, lines(67)}}},
        {19,
         {{V1, Declines, "no badge waits for its reward"},
          {V1, Starts, "a badge waits for its reward", {}, [](T&, MWScene*) { T::completeFirst(true); }, kCollect}}},
        {20,
         {{V1, Declines, "no achievement waits for its reward"},
          {V1, Starts, "an achievement waits for its reward", {}, [](T&, MWScene*) { T::completeFirst(false); },
           kCollect},
          {F1, Declines, "on a board the lesson waits for the village", {},
           [](T&, MWScene*) { T::completeFirst(false); }, kCollect}}},
        {21,
         {{V1, Declines, "the book not open"},
          {V1, Declines, "the book open in front, no unlocked puzzle to research", {}, kBook},
          {V1, Starts, "the book open in front, a puzzle to research", {},
           [](T& road, MWScene* scene) {
               // Unlocked before the book opens, so that the puzzle is there when the book is
               // shown.
               T::unlockAResearchablePuzzle();
               road.openBook(scene);
           }}}},
        {22,
         {{V1, Declines, "no puzzle in research"},
          {V1, Starts, "a puzzle in research", {},
           [](T&, MWScene*) {
               // The same puzzle must be found here and in the restore step; unlocking one that
               // can be researched, and checking that there is one, makes sure of it.
               T::unlockAResearchablePuzzle();
               ASSERT_NE(T::researchablePuzzle(), 0);
               T::profile()->SetPuzzleResearchState(T::researchablePuzzle(), 1);
           },
           [](T&, MWScene*) { T::profile()->SetPuzzleResearchState(T::researchablePuzzle(), 0); }}}},
        {23, {{S1, Starts, "the sea"}, {V1, Declines, "a village: no board"}}},
        {24, {{S1, Starts, "the sea"}, {V1, Declines, "a village: no board"}}},
        {25, {{V1, Starts, "anywhere"}, {V1, Declines, "its lines still waiting", {}, lines(114)}}},
        {26, {{V1, Completes, "anywhere, with nothing to show"}}},
        {27,
         {{F1, Declines, "nothing harvested on this board yet"},
          {F1, Starts, "a resource harvested", {}, [](T& road, MWScene* scene) { road.playAChain(scene); }}}},
        {28, {{V2, Starts, "the second village"}, {V1, Declines, "not the second village"}}},
        {29,
         {{V1, Declines, "no fields or cave popup in front"},
          {V1, Starts, "the fields popup in front", {}, kFieldsPopup}}},
        {30, {{F2, Starts, "the second village's farm on its first visit"}, {F1, Declines, "the first village's farm"}}},
        {31,
         {{V3, Declines, "no harbour master's hut"},
          {V3, Starts, "the hut standing", {}, [](T& road, MWScene* scene) { road.standUp(scene, 130); }},
          {V1, Declines, "not the third village"}}},
        {32,
         {{V2, Declines, "no mine hall"},
          {V2, Starts, "the mine hall standing", {}, [](T& road, MWScene* scene) { road.standUp(scene, 134); }},
          {V1, Declines, "not the second village"}}},
        {33,
         {{V2, Declines, "no portal on the map"},
          {V2, Declines, "the portal standing, its booster not paid for", {},
           [](T& road, MWScene* scene) {
               // The building goes up first and the money is taken afterwards, so nothing gained
               // on the way leaves the booster in reach. The icons are then refreshed to show the
               // portal on the map.
               road.standUp(scene, 17);
               T::nothingInReach(scene);
               dynamic_cast<VillageScene*>(scene)->RefreshMapIcons();
           }},
          {V2, Starts, "the portal standing, its booster paid for", {},
           [](T& road, MWScene* scene) {
               // The portal stands from the case before, so this only makes sure of it. The gold
               // and runes are taken away again by the restore step.
               road.standUp(scene, 17);
               T::profile()->AddRunes(1000, "test");
               T::profile()->AddGold(100000, "test");
               dynamic_cast<VillageScene*>(scene)->RefreshMapIcons();
           },
           [](T&, MWScene* scene) { T::nothingInReach(scene); }},
          {V2, Declines, "the portal standing, its booster paid for, a popup open", {},
           [](T& road, MWScene* scene) {
               // Counts on the portal raised by the two cases before it. The funds are the same as
               // in the starting case, so the open book is the one thing that differs.
               T::profile()->AddRunes(1000, "test");
               T::profile()->AddGold(100000, "test");
               road.openBook(scene);
           },
           [](T&, MWScene* scene) { T::nothingInReach(scene); }}}},
        {34,
         {{V3, Declines, "no mine popup open"},
          {V3, Starts, "the lift's mine popup open", {},
           [](T& road, MWScene* scene) {
               // Marked as seen before the lift is built and its icon tapped, so that dialog 45 is
               // not told in between and the popup can come up.
               gametest::markDialogsSeen({45});
               // The icon is looked for only when the lift stands; a failed building has already
               // been reported.
               if (road.standUp(scene, EnterMinePopup::kMineLiftEntity))
                   road.openFromIcon(scene, VillageScene::kMineIconTag, 5);
           }}}},
        {35,
         {{K, Declines, "the second site not settled", {}, spot(2, 1), kSpotBack2},
          {K, Starts, "the second site settled", {}, spot(2, 6), kSpotBack2}}},
        {36,
         {{V3, Declines, "no runes for the tier", {},
           [](T& road, MWScene* scene) {
               // The lift stays standing, so the next case needs nothing but runes to start.
               // Taking the runes comes after the building, as that may change the balance.
               road.standUp(scene, EnterMinePopup::kMineLiftEntity);
               T::profile()->AddRunes(-T::profile()->GetCurrencyAmount(CurrencyRunes), "test");
           }},
          {V3, Starts, "runes for the tier", {}, [](T&, MWScene*) { T::profile()->AddRunes(1000, "test"); }}}},
        {37,
         {{V2, Declines, "no settlement on the map"},
          {V2, Starts, "the settlement on the map", {},
           [](T& road, MWScene* scene) {
               // Left standing as well; type 56, later in the same pass, asks for the settlement
               // again and finds it there.
               road.standUp(scene, VillageScene::kSettlementEntity);
               dynamic_cast<VillageScene*>(scene)->RefreshMapIcons();
           }}}},
        {38, {{V1, Declines, "no social book open on the friends' tab"}}},
        {39, {{V1, Declines, "no social book open on the royal quests"}}},
        {40, {{V1, Starts, "a village"}, {F1, Declines, "a board"}}},
        {41, {{V3, Starts, "the third village"}, {V1, Declines, "not the third village"}}},
        {42,
         {{V1, Starts, "the challenges' page open to the player"},
          {V1, Declines, "the challenges' page closed", {},
           [](T&, MWScene*) { T::profile()->UnlockedAlmanacTabs.erase(kAlmanacModeChallenges); },
           [](T&, MWScene*) {
               // Puts back the same value that quietVillage gave the tab.
               T::profile()->UnlockedAlmanacTabs[kAlmanacModeChallenges] = {true, false, false, false};
           }}}},
        {43, {{V1, Starts, "anywhere"}, {V1, Declines, "its lines still waiting", {}, lines(49)}}},
        // The level-up popup opens on the new level; a level reached with no
        // such popup left to close (the lesson waited in the queue) speaks
        // at once.
        {44,
         {{V1, Declines, "the first level"},
          {V1, Starts, "the second level, its popup open", {},
           [](T&, MWScene* scene) {
               // The level is raised before the popup is added, so the popup opens on the new
               // level. Restore takes the level back to 1, which the other rows of the first
               // village expect.
               T::profile()->Level = 2;
               T::levelUpPopupOpen(scene);
           },
           [](T&, MWScene*) { T::profile()->Level = 1; }},
          {V1, Starts, "the second level, its popup gone", {}, [](T&, MWScene*) { T::profile()->Level = 2; },
           [](T&, MWScene*) { T::profile()->Level = 1; }}}},
        {45,
         {{V2, Starts, "the leaderboards' lesson played, the book in front", {37}, kBook},
          {V2, Declines, "the leaderboards' lesson not played", {}, kBook},
          {V1, Declines, "not the second village", {37}, kBook}}},
        {46,
         {{V1, Declines, "the influence counter not shown"},
          {V1, Starts, "the influence counter shown", {},
           [](T&, MWScene*) {
               // Not undone afterwards, so the case with the counter hidden has to come first. The
               // top bar is refreshed by hand because the flag is set directly on the profile.
               T::profile()->InfluenceUnlocked = true;
               TopBar::GetCurrent()->Refresh(TopBar::kInfluenceElement, false);
           }}}},
        {47,
         {{S1, Starts, "a sea, the player's village the fifth", {}, currentVillage(5), kBackInVillage1},
          {F1, Declines, "a farm, the player's village the fifth", {}, currentVillage(5), kBackInVillage1},
          {S1, Declines, "a sea of another village"}}},
        {48,
         {{F1, Starts, "a board, the player's village the fifth", {}, currentVillage(5), kBackInVillage1},
          {V1, Declines, "a village, the player's village the fifth", {}, currentVillage(5), kBackInVillage1},
          {F1, Declines, "a board of another village"}}},
        {49,
         {{V1, Starts, "the player's village the fifth", {}, currentVillage(5), kBackInVillage1},
          {V1, Declines, "another village"}}},
        {50, {{V1, Starts, "its line not yet seen"}, {V1, Completes, "its line seen", {}, seen(194)}}},
        {51, {{V1, Starts, "its line not yet seen"}, {V1, Completes, "its line seen", {}, seen(195)}}},
        {52, {{S1, Starts, "a sea"}, {F1, Declines, "a farm"}}},
        {53, {{S1, Starts, "a sea"}, {F1, Declines, "a farm"}}},
        {54, {{S1, Starts, "a sea"}, {F1, Declines, "a farm"}}},
        {55,
         {{V2, Completes, "a later village, which told its line on arrival"},
          {V1, Declines, "the first village not yet built, a game begun before this version", {}, newGame(false),
           kNewGameBack},
          {V1, Completes, "a game begun on this version", {}, newGame(true), kNewGameBack}}},
        {56,
         {{V2, Declines, "the leaderboards' lesson not played", {55},
           [](T& road, MWScene* scene) {
               // newGame returns a step; it is called at once here, with the case's own arguments,
               // to combine it with the building.
               newGame(false)(road, scene);
               road.standUp(scene, VillageScene::kSettlementEntity);
           },
           kNewGameBack},
          {V2, Starts, "the leaderboards' and endless lessons played", {55, 37},
           [](T& road, MWScene* scene) {
               // Differs from the case before only in the played list, which adds 37, so it is
               // that lesson which decides between declining and starting.
               newGame(false)(road, scene);
               road.standUp(scene, VillageScene::kSettlementEntity);
           },
           kNewGameBack},
          {V1, Declines, "a game begun on this version", {55, 37}, newGame(true), kNewGameBack}}},
        {57, {{V5, Starts, "the island village"}, {V1, Declines, "not the island village"}}},
        {58,
         {{K, Declines, "villages still to complete"},
          {K, Starts, "every village completed", {},
           [](T&, MWScene*) {
               // Walks a copy, since SetVillageStatus writes to the same map. The villages stay
               // completed, so the kingdom rows after this one run with every village done.
               for (const auto& [id, status] : std::map<int, int>(T::profile()->Villages))
                   T::profile()->SetVillageStatus(id, 3);
           }}}},
        {59,
         {{V2, Starts, "a later village with a building above the level, gold to buy it", {},
           [](T&, MWScene*) { T::profile()->AddGold(100000, "test"); }, [](T&, MWScene* scene) { T::nothingInReach(scene); }},
          {V2, Starts, "a building above the level, no gold to buy it", {},
           [](T&, MWScene* scene) { T::nothingInReach(scene); }},
          {V2, Declines, "no building above the player's level", {}, [](T&, MWScene*) { T::profile()->Level = 99; },
           [](T&, MWScene*) { T::profile()->Level = 1; }},
          {V1, Declines, "the first village"}}},
        {60, {{V1, Starts, "its line not yet seen"}, {V1, Completes, "its line seen", {}, seen(242)}}},
        {61,
         {{V1, Declines, "no level-up popup"},
          {V1, Starts, "the level-up popup open", {}, kLevelUp, [](T&, MWScene*) { T::profile()->Level = 1; }}}},
        {62,
         {{K, Declines, "no shop open"},
          {K, Declines, "the castle's shop open, the castle's next part wants no resources", {},
           [](T& road, MWScene* scene) { road.openCastleShop(scene); }},
          {K, Starts, "the castle's shop open, the gatehouse (wanting resources) next", {},
           [](T& road, MWScene* scene) {
               // The next part is set before the shop opens, so that the shop is built with the
               // gatehouse as the castle's next part.
               T::gatehouseNext(true);
               road.openCastleShop(scene);
           },
           [](T&, MWScene*) { T::gatehouseNext(false); }}}},
        {63,
         {{V1, Declines, "the shop open on the buildings, the gatehouse next", {},
           [](T& road, MWScene* scene) {
               // Here the gatehouse is right and the shop's page is wrong; the next case turns
               // this round, and only the last has both right.
               T::gatehouseNext(true);
               road.letNoticesPass();
               road.tap(scene->GetBottomMenuBar()->GetBuildingsButton());
               road.runFor(1.0);
               ASSERT_NE(scene->FindPopup(1), nullptr);
           },
           [](T&, MWScene*) { T::gatehouseNext(false); }},
          {V1, Declines, "the shop open on the market, the castle's next part wants no resources", {},
           [](T& road, MWScene* scene) { road.openMarket(scene); }},
          {V1, Starts, "the shop open on the market, the gatehouse (wanting resources) next", {},
           [](T& road, MWScene* scene) {
               // Both conditions together: the part wanting resources is set first, then the shop
               // opens on the market.
               T::gatehouseNext(true);
               road.openMarket(scene);
           },
           [](T&, MWScene*) { T::gatehouseNext(false); }}}},
        // Played at once; its waits bring the old map with the next chain.
        {64,
         {{F1, Declines, "the castle's next part is not the gatehouse"},
          {F1, Completes, "the gatehouse is the castle's next part", {},
           [](T&, MWScene*) {
               // The history is set directly, without gatehouseNext, and the restore step empties
               // it instead of putting back a remembered one.
               T::profile()->KingdomBuildingsHistory = {1, 2};
               T::profile()->UpdateNextKingdomBuilding();
           },
           [](T&, MWScene*) {
               T::profile()->KingdomBuildingsHistory.clear();
               T::profile()->UpdateNextKingdomBuilding();
           }}}},
        {65,
         {{K, Declines, "no village teaser shown"},
          {K, Completes, "the next village's teaser shown", {},
           [](T& road, MWScene* scene) {
               // The bubble is asked for from the land layer directly, for village 2, and gets a
               // second to appear before the tutorial looks for it.
               dynamic_cast<KingdomScene*>(scene)->GetLandLayer()->showVillageSpoilerBubble(2);
               road.runFor(1.0);
           }}}},
        // The village stays built for the rows after these.
        {66,
         {{V1, Declines, "the village not yet built"},
          {V1, Declines, "the village built, the kingdom map never seen (no land saved)", {},
           [](T&, MWScene* scene) { scene->GetVillageDefinition()->SetVillageState(3); }},
          {V1, Starts, "the village built, the land saved, the next site not opened by runes", {},
           [](T&, MWScene* scene) {
               // State 3 was already set by the case before; setting it again keeps this case
               // whole by itself. What is new is the saved land, which separates starting from
               // declining. The types of the second pass in checkPlace also run in the village as
               // it is left here.
               scene->GetVillageDefinition()->SetVillageState(3);
               T::firstLand()->Save();
           }},
          {V1, Declines, "the next site opened by runes", {},
           [](T&, MWScene*) {
               // Read back from what the case before saved, then changed and saved again, so the
               // land in memory and the saved one agree on the spot.
               T::firstLand()->Load();
               T::firstLand()->UnlockSpotByRunes(2);
               T::firstLand()->Save();
           },
           [](T&, MWScene*) {
               // The unlocking is taken out of memory and the land saved again, so the saved land
               // does not keep the spot open either.
               T::firstLand()->SpotsUnlockedByRunes.erase(2);
               T::firstLand()->Save();
           }}}},
    };
    return rows;
}

// The table names every type once, each with where it starts and where it
// declines, but for the few whose Parts give no other way.
TEST(TutorialPreconditionsTable, NamesEveryTypeWithWhereItStartsAndWhereItDeclines)
{
    // Never played: the introduction, the type without a script; 38 and 39
    // need the game server's leaderboard (their starts are in the social
    // suites).
    const std::set<int> neverStartHere = {0, 8, 38, 39};
    // No state makes them decline: they start wherever they are asked for,
    // or complete at once.
    const std::set<int> neverDecline = {12, 26, 50, 51, 60};
    // This test needs no running game: it reads the table only and runs no step, so a gap in it
    // shows without walking any road.
    std::set<int> seen;
    for (const Row& row : preconditions()) {
        SCOPED_TRACE("type " + std::to_string(row.type));
        // insert reports false for a type already there, so a second row for the same type fails
        // here.
        EXPECT_TRUE(seen.insert(row.type).second) << "one row per type";
        bool lets = false;
        bool declines = false;
        for (const Case& c : row.cases) {
            // Completing at once counts as being let through, so type 26, which has a single
            // completing case, passes.
            lets = lets || c.outcome != Outcome::Declines;
            declines = declines || c.outcome == Outcome::Declines;
        }
        // Compared both ways: a type missing a starting case fails, and so does one listed as
        // never starting that has gained such a case. The set above must then be changed with the
        // table.
        EXPECT_EQ(lets, !neverStartHere.count(row.type));
        EXPECT_EQ(declines, !neverDecline.count(row.type));
    }
    // Runs to the manager's last type inclusive, so a type added there without a row fails here.
    for (int type = 0; type <= TutorialManager::kLastTutorialType; ++type)
        EXPECT_TRUE(seen.count(type)) << "type " << type << " has a row";
}

TEST_F(TutorialPreconditionsTest, InTheFirstVillage)
{
    // The longest list of cases, and the one where the order matters most: type 55 needs the
    // village not yet built, and type 66 leaves it built.
    checkPlace(Place::FirstVillage);
}

TEST_F(TutorialPreconditionsTest, OnTheFirstVillagesFarm)
{
    // The cases on this board share its moves and pieces; only type 27 draws chains on it, after
    // checking the board with nothing harvested.
    checkPlace(Place::FirstFarm);
}

TEST_F(TutorialPreconditionsTest, OnTheFirstVillagesSea)
{
    // The cases of type 47 need the fifth village's number in the profile, which is changed for
    // them and put back; the sea itself is the first village's.
    checkPlace(Place::FirstSea);
}

TEST_F(TutorialPreconditionsTest, InTheSecondVillage)
{
    // Buildings accumulate here: the mine hall, the portal and the settlement stay once raised, so
    // each type's case without its building comes before the one that raises it.
    checkPlace(Place::SecondVillage);
}

TEST_F(TutorialPreconditionsTest, OnTheSecondVillagesFarm)
{
    // Only type 30 has a case here; it needs a farm entered for the first time.
    checkPlace(Place::SecondFarm);
}

TEST_F(TutorialPreconditionsTest, InTheThirdVillage)
{
    // Type 34 runs in the first pass and raises the lift, so type 36 in the second finds it
    // standing.
    checkPlace(Place::ThirdVillage);
}

TEST_F(TutorialPreconditionsTest, InTheIslandVillage)
{
    // Only type 57 is checked here; the other types that concern the fifth village change the
    // profile's number instead.
    checkPlace(Place::FifthVillage);
}

TEST_F(TutorialPreconditionsTest, OnTheKingdomMap)
{
    // None of the types checked here is among those that leave suggestions, so they all run in the
    // first pass, in the table's order.
    checkPlace(Place::Kingdom);
}

} // namespace tutorial_preconditions
