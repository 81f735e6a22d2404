#pragma once
// The kingdom map as a player reaches it on GameRoad's road: a village
// finished and left by its caravan (the end-of-village popup's Yes and
// Continue), the map that follows, and touches on what the map shows:
// a site's marker, its spoiler bubble's button, the caravan and its popup,
// a barrier, the naming popup of a new village.
#include <functional>
#include <string>
#include <vector>

#include <algorithm>
#include <optional>

#include "Almanac/AchievementDescriptionTab.h"
#include "Almanac/AchievementsTab.h"
#include "Almanac/Almanac.h"
#include "Almanac/AlmanacTab.h"
#include "Almanac/BadgesCell.h"
#include "Almanac/BadgesTab.h"
#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/LandDefinition.h"
#include "Data/VillageDefinition.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Kingdom/CaravanPopup.h"
#include "Kingdom/CastleEntityTableCell.h"
#include "Kingdom/CastleInfoNode.h"
#include "Kingdom/LandDecorSpot.h"
#include "Shop/ShopPopup.h"
#include "Shop/ShopTableRow.h"
#include "UI/BottomMenuBar.h"
#include "Kingdom/EnterNamePopup.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandVillage.h"
#include "Kingdom/PathCaravan.h"
#include "Notifications/HeroldNotification.h"
#include "Notifications/PNManager.h"
#include "Profile/LandSave.h"
#include "Profile/Profile.h"
#include "UI/ConfirmationPopup.h"
#include "UI/LevelUpPopup.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "Village/EndOfVillagePopup.h"
#include "Village/EntityBubble.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/VillageCaravan.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "game/support/PixelsOfNextFrame.h"
#include "game/support/ShowsText.h"
#include "game/village/EndOfVillageRoad.h"
#include "Host/WallClock.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace gametest {

class KingdomRoad : public EndOfVillageRoad {
protected:

    static kiln::Scene* running() { return kiln::Director::getInstance()->getRunningScene(); }
    static KingdomScene* kingdom() { return dynamic_cast<KingdomScene*>(running()); }
    static LandLayer* map()
    {
        KingdomScene* scene = kingdom();
        return scene ? scene->GetLandLayer() : nullptr;
    }
  public:
    static LandSave* landSaveOf() { return landSave(); }
  protected:
    static LandSave* landSave()
    {
        return DefinitionsManager::getInstance()->GetLandDefinition(1)->Save.get();
    }
    static int spotState(int spotId)
    {
        LandSave* save = landSave();
        return save ? save->GetSpotState(spotId) : -1;
    }

    // The village's work done as a player does it: its granary, the great
    // granary over it and the bell tower built from the shop, once what the
    // village shows on arrival is answered.
    void finishTheVillage(VillageScene*& village)
    {
        clearTheWay(village);
        buildTheVillageToItsEnd(village);
    }

    // Quit and launched again; what the player brings is shaped at the main
    // menu, then Continue is tapped: the scene it leads to (the village or
    // the kingdom the player was in), once its notices have gone.
    template <typename Scene>
    Scene* continueAfterARestart(const std::function<void(Profile*)>& prepare = {})
    {
        quit();
        return continueFromTheMenu<Scene>(start(), prepare);
    }

    // The same from the menu of a launch.
    template <typename Scene>
    Scene* continueFromTheMenu(MainMenuScene* menu, const std::function<void(Profile*)>& prepare = {})
    {
        if (!menu)
            return nullptr;
        if (prepare)
            prepare(Profile::getInstance());
        tap(menu->GetStartItem());
        Scene* scene = runUntil<Scene>(15.0);
        if (scene)
            runFor(2.0);
        return scene;
    }

    // The herald's news in front takes every touch; in a village a touch
    // beside his scroll sends him off (one on the scroll keeps him), as the
    // player sends him. Whether he was there.
    bool sendTheHeraldOff()
    {
        const auto herald = [] {
            PNManager* notices = PNManager::getInstance();
            return notices ? dynamic_cast<HeroldNotification*>(notices->GetCurrentNotification()) : nullptr;
        };
        if (!herald())
            return false;
        // He walks in first, and hears no touch until his scroll is open.
        for (int i = 0; i < 600 && herald() && !herald()->IsOpen(); ++i)
            frame();
        if (!herald())
            return true;
        const kiln::Size win = kiln::Director::getInstance()->getWinSize();
        const std::optional<kiln::Rect> scroll = gametest::ScreenReader::shownBox(herald());
        kiln::Vec2 beside(win.width / 2, win.height / 2);
        for (const kiln::Vec2 at : {beside, kiln::Vec2(win.width / 4, win.height / 2),
                                    kiln::Vec2(3 * win.width / 4, win.height / 2)})
            if (!scroll || !scroll->containsPoint(at)) {
                beside = at;
                break;
            }
        tapAt(beside);
        runFor(1.5);
        return true;
    }

    // Whatever a scene shows in front when the player arrives (a level
    // reached, the offers of a returning player, the lines of a lesson, the
    // herald's news of the castle's taxes in a village), answered as the
    // player answers it.
    void clearTheWay(MWScene* scene)
    {
        for (int round = 0; round < 10; ++round) {
            letNoticesPass(3.0);
            if (dynamic_cast<VillageScene*>(scene) && sendTheHeraldOff())
                continue;
            // A popup in front holds the lines back: it is answered first.
            if (MWPopup* top = scene->GetTopPopup()) {
                if (auto* levelUp = dynamic_cast<LevelUpPopup*>(scene->FindPopup(6))) {
                    tap(levelUp->GetContinueButton());
                    runFor(2.0);
                } else if (scene->FindPopup(DailyRewardPopup::kType)) {
                    claimTheDailyReward(scene);
                } else if (!closeTheTopPopup(scene)) {
                    ADD_FAILURE() << "popup " << top->GetPopupType() << " shows a button that closes it";
                    return;
                }
                continue;
            }
            if (dialogLineWaiting()) {
                tapAwayDialogLines();
                continue;
            }
            if (followTheBadgeLesson(scene))
                continue;
            return;
        }
    }

    // A badge done points the bar's finger at the book and holds every
    // other button until its reward is collected: the player opens the
    // book, turns to the badges and taps the reward of the row the book
    // points at (an achievement done, the same at its trophy). False when
    // no finger points.
    bool followTheBadgeLesson(MWScene* scene)
    {
        BottomMenuBar* bar = scene->GetBottomMenuBar();
        // Only the finger on the book's button (a building lesson's points
        // at the shop's, and is followed by the build).
        if (!bar || !bar->GetFinger() || !bar->GetAlmanacButton() ||
            bar->GetFinger()->getParent() != bar->GetAlmanacButton())
            return false;
        tap(bar->GetAlmanacButton());
        runFor(1.0);
        auto* book = dynamic_cast<Almanac*>(scene->FindPopup(17));
        if (!book) {
            ADD_FAILURE() << "the finger's almanac button opens the book";
            return false;
        }
        // The first achievement's lesson points the same way, at its trophy.
        if (book->GetPointedMode() == kAlmanacModeAchievements)
            return collectThePointedAchievement(book);
        if (book->GetCurrentMode() != kAlmanacModeBadges && book->FindTabButton(kAlmanacModeBadges)) {
            tap(book->FindTabButton(kAlmanacModeBadges)->GetIcon());
            runFor(0.5);
        }
        auto* page = dynamic_cast<BadgesTab*>(book->GetLeftTab());
        const std::vector<int> groups = page ? page->GetGroups() : std::vector<int>();
        const auto row = page ? std::find(groups.begin(), groups.end(), page->GetHighlightedGroup()) : groups.end();
        if (row == groups.end()) {
            ADD_FAILURE() << "the book points at a badge's row";
            return false;
        }
        const int index = static_cast<int>(row - groups.begin());
        page->ScrollToRow(index);
        runFor(0.3);
        BadgesCell* cell = page->CellOfRow(index);
        if (!cell || !cell->GetRewardButton()) {
            ADD_FAILURE() << "the pointed badge shows its reward";
            return false;
        }
        tap(cell->GetRewardButton());
        runFor(1.0);
        return true;
    }

    // The book turned by its tab to the achievements, the trophy its lesson
    // points at shown and touched, and its reward collected.
    bool collectThePointedAchievement(Almanac* book)
    {
        if (book->GetCurrentMode() != kAlmanacModeAchievements && book->FindTabButton(kAlmanacModeAchievements)) {
            tap(book->FindTabButton(kAlmanacModeAchievements)->GetIcon());
            runFor(0.5);
        }
        auto* page = dynamic_cast<AchievementsTab*>(book->GetLeftTab());
        AchievementManager* achievements = AchievementManager::getInstance();
        AchievementDefinition* pointed =
            page && achievements ? achievements->GetAchievementDefinition(page->GetHighlightedAchievement()) : nullptr;
        kiln::Sprite* trophy = pointed ? page->FindTrophy(pointed) : nullptr;
        if (!trophy) {
            ADD_FAILURE() << "the book points at an achievement's trophy";
            return false;
        }
        page->ScrollToNode(trophy);
        runFor(0.5);
        tap(trophy);
        runFor(0.5);
        auto* description = dynamic_cast<AchievementDescriptionTab*>(book->GetRightTab());
        MWButton* collect = description ? description->GetCollectButton() : nullptr;
        if (!collect) {
            ADD_FAILURE() << "the pointed achievement shows its reward";
            return false;
        }
        tap(collect);
        runFor(1.0);
        return true;
    }

    // The finished village left as the player leaves it: its caravan
    // tapped, the end of the village accepted, its reward counted, and the
    // caravan's drive to the kingdom. The kingdom, or null.
    KingdomScene* leaveByTheCaravan(VillageScene* village)
    {
        EndOfVillagePopup* end = nullptr;
        // What the village shows a returning player (its lessons' lines,
        // offers) comes in its own time and takes the taps before it: the
        // player answers it and taps the caravan again.
        for (int attempt = 0; attempt < 6 && !end; ++attempt) {
            clearTheWay(village);
            VillageCaravan* caravan = village->GetCaravan();
            if (!caravan) {
                ADD_FAILURE() << "the finished village's caravan waits";
                return nullptr;
            }
            dragUntilShown(caravan);
            letNoticesPass();
            tap(caravan);
            for (int i = 0; i < 60 * 3 && !end; ++i) {
                frame();
                end = dynamic_cast<EndOfVillagePopup*>(village->FindPopup(kEndOfVillagePopup));
            }
        }
        if (!end || !end->GetYesButton()) {
            ADD_FAILURE() << "the caravan's tap asks for the end of the village (" << noticeState(village) << ")";
            return nullptr;
        }
        readWhatComesOver(village, end);
        tap(end->GetYesButton());
        for (int i = 0; i < 60 * 15 && !(end->GetContinueButton() && end->GetContinueButton()->isVisible()); ++i)
            frame();
        if (!end->GetContinueButton()) {
            ADD_FAILURE() << "the end of the village counts the wagon's load";
            return nullptr;
        }
        tap(end->GetContinueButton());
        KingdomScene* scene = runUntil<KingdomScene>(30.0);
        if (!scene)
            ADD_FAILURE() << "the caravan's arrival leads to the kingdom (" << noticeState(village)
                          << ", the caravan walks: " << (village->GetCaravan() && village->GetCaravan()->IsWalking())
                          << ", the end popup: " << (village->FindPopup(kEndOfVillagePopup) != nullptr) << ")";
        else
            runFor(2.0);
        return scene;
    }

    // The kingdom as a player first meets it: the first village finished,
    // the game quit and continued there (what the player brings shaped at
    // the menu), and the village left by its caravan; the map's first
    // words read and the next village's teaser closed.
    KingdomScene* kingdomAfterTheFirstVillage(const std::function<void(Profile*)>& prepare = {})
    {
        VillageScene* village = backInTheFinishedFirstVillage(prepare);
        if (!village)
            return nullptr;
        KingdomScene* scene = leaveByTheCaravan(village);
        if (!scene)
            return nullptr;
        clearTheWay(scene);
        tapTheGround();
        return kingdom();
    }

    // The village's work done, and the village left by its caravan after a
    // restart (as a returning player finds it); the map it leads to, its
    // first words read and a teaser closed.
    KingdomScene* finishAndLeave(VillageScene* village)
    {
        finishTheVillage(village);
        quit();
        return leaveAfterTheRestart(start());
    }

    // A finished village continued from the menu of a launch and left by
    // its caravan; the map it leads to, its first words read and a teaser
    // closed.
    KingdomScene* leaveAfterTheRestart(MainMenuScene* menu)
    {
        VillageScene* again = continueFromTheMenu<VillageScene>(menu);
        if (!again)
            return nullptr;
        KingdomScene* scene = leaveByTheCaravan(again);
        if (!scene)
            return nullptr;
        clearTheWay(scene);
        tapTheGround();
        return kingdom();
    }

    // An hour on (the first village's tax period), its tax falls due; a
    // tap on the village collects it. False when no tax showed to collect.
    bool collectTheFirstVillagesTaxAnHourOn()
    {
        host::WallClock::advance(3600 + 5);
        runFor(1.0);
        letNoticesPass();
        LandLayer* land = map();
        LandVillage* first = land ? land->mmVillages.at(1) : nullptr;
        if (!first || !first->hasExclamation())
            return false;
        tapOnMap(first);
        runFor(1.0);
        return !first->hasExclamation();
    }

    // Whether one of the lines said now shows the text: each line is read
    // as it comes in, and the others tapped away.
    bool lineShows(const std::string& text)
    {
        for (int read = 0; read < 6; ++read) {
            DialogNotification* line = nullptr;
            for (int i = 0; i < 180 && !line; ++i) {
                PNManager* notices = PNManager::getInstance();
                line = notices ? dynamic_cast<DialogNotification*>(notices->GetCurrentNotification()) : nullptr;
                if (line && (line->IsHidden() || line->IsBusy()))
                    line = nullptr;
                if (!line)
                    frame();
            }
            if (!line)
                return false;
            if (showsText(line, text))
                return true;
            tap(line->GetBubble());
            runFor(0.5);
        }
        return false;
    }

    // A name our black list refuses (its first word).
    static std::string refusedName()
    {
        const std::string table = kiln::FileUtils::getInstance()->getStringFromFile("Config/blacklist_ENG.csv");
        const size_t start = table.find('\n') + 1;
        return table.substr(start, table.find(',', start) - start);
    }

    // A point of the map as the screen shows it.
    static kiln::Vec2 pointOnScreen(kiln::Node* node)
    {
        const kiln::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(kiln::Vec2(box.getMidX(), box.getMidY()));
    }
    void tapOnMap(kiln::Node* node)
    {
        ASSERT_NE(node, nullptr);
        tapAt(pointOnScreen(node));
    }

    // Where the screen draws a node (in design points): the points of a
    // grid around it, 3 points apart, whose colour changes when the node is
    // hidden. Read without moving the clock, so nothing animates between
    // the two readings.
    std::vector<kiln::Vec2> drawnPoints(kiln::Node* node, float reach = 60)
    {
        std::vector<kiln::Vec2> grid, windowGrid;
        const kiln::Vec2 centre = node->getParent()->convertToWorldSpace(node->getPosition());
        for (float dx = -reach; dx <= reach; dx += 3)
            for (float dy = -reach; dy <= reach; dy += 3) {
                grid.push_back(centre + kiln::Vec2(dx, dy));
                windowGrid.push_back(toWindow(grid.back()));
            }
        host::Window& window = controller_->getView()->getWindow();
        const auto shown = pixelsOfNextFrame(window, windowGrid, [this] { frame(1e-6); });
        const bool visible = node->isVisible();
        node->setVisible(false);
        const auto hidden = pixelsOfNextFrame(window, windowGrid, [this] { frame(1e-6); });
        node->setVisible(visible);
        std::vector<kiln::Vec2> drawn;
        for (size_t i = 0; i < grid.size() && i < shown.size() && i < hidden.size(); ++i)
            if (shown[i] != hidden[i])
                drawn.push_back(grid[i]);
        return drawn;
    }

    // The middle of what the screen draws of a node, and a point near each
    // of its four sides: where a finger puts it down.
    std::vector<kiln::Vec2> fingerPointsOn(kiln::Node* node)
    {
        const std::vector<kiln::Vec2> drawn = drawnPoints(node);
        if (drawn.empty())
            return {};
        kiln::Vec2 sum, low = drawn.front(), high = drawn.front();
        for (const kiln::Vec2& p : drawn) {
            sum += p;
            low = kiln::Vec2(std::min(low.x, p.x), std::min(low.y, p.y));
            high = kiln::Vec2(std::max(high.x, p.x), std::max(high.y, p.y));
        }
        const kiln::Vec2 middle = sum * (1.0f / static_cast<float>(drawn.size()));
        std::vector<kiln::Vec2> points = {middle};
        // A quarter of the way in from each side, on a drawn point.
        for (const kiln::Vec2& aim : {kiln::Vec2(low.x + (middle.x - low.x) / 2, middle.y),
                                      kiln::Vec2(high.x - (high.x - middle.x) / 2, middle.y),
                                      kiln::Vec2(middle.x, low.y + (middle.y - low.y) / 2),
                                      kiln::Vec2(middle.x, high.y - (high.y - middle.y) / 2)}) {
            const kiln::Vec2* nearest = &drawn.front();
            for (const kiln::Vec2& p : drawn)
                if (p.distance(aim) < nearest->distance(aim))
                    nearest = &p;
            points.push_back(*nearest);
        }
        return points;
    }

    // A point of open ground on the screen: clear of every spot, village,
    // barrier, the caravan and what stands on the decoration spots.
    static kiln::Vec2 groundPoint()
    {
        LandLayer* land = map();
        const kiln::Size win = kiln::Director::getInstance()->getWinSize();
        for (float y = win.height * 0.3f; y < win.height * 0.7f; y += 20)
            for (float x = win.width * 0.1f; x < win.width * 0.9f; x += 20) {
                const kiln::Vec2 at = land->getMapNode()->convertToNodeSpace(kiln::Vec2(x, y));
                auto clear = [&at](const auto& nodes) {
                    for (const auto& entry : nodes)
                        if (entry.second->getBoundingBox().containsPoint(at))
                            return false;
                    return true;
                };
                if (clear(land->mmSpots) && clear(land->mmVillages) && clear(land->mmBarriers) &&
                    clear(land->mmDecorEntities) &&
                    !(land->getCaravan() && land->getCaravan()->getBoundingBox().containsPoint(at)))
                    return kiln::Vec2(x, y);
            }
        ADD_FAILURE() << "the map shows open ground";
        return kiln::Vec2();
    }

    // A tap on open ground: a shown bubble goes.
    void tapTheGround()
    {
        tapAt(groundPoint());
        runFor(0.5);
    }

    // A site's marker tapped; its spoiler bubble, once it shows, or null.
    EntityBubble* tapTheSite(int spotId)
    {
        LandLayer* land = map();
        if (!land || !land->mmSpots.count(spotId))
            return nullptr;
        tapOnMap(land->mmSpots.at(spotId));
        runFor(0.5);
        land = map();
        EntityBubble* bubble = land ? land->mpSpoilerBubble : nullptr;
        return bubble && bubble->isVisible() ? bubble : nullptr;
    }

    // The road as far as the castle's first parts: the first village
    // finished, the mill's and the miners' villages reached by the caravan
    // (their ways opened and the stops passed with runes, bought in the
    // in-app shop where the purse is short), founded, finished and left, and
    // the caravan sent to the ford, whose stop asks for the keep, which is
    // built. The map, or null (a failure added).
    KingdomScene* onTheMapWithTheKeepBuilt()
    {
        if (!leaveAfterTheRestart(atTheMenuWithTheMinersVillageDone(launchForAKeptRoad())))
            return nullptr;
        return fromTheMapToTheFordWithTheKeepBuilt();
    }

    // The first village's work done (finishTheVillage) and the game quit:
    // the next launch's menu.
    MainMenuScene* atTheMenuWithTheFirstVillageDone(MainMenuScene* menu)
    {
        return upToAQuit("the first village done", menu, [this](MainMenuScene* firstMenu) {
            VillageScene* first = fromTheMenuIntoTheFirstVillage(firstMenu);
            if (!first) {
                ADD_FAILURE() << "Play leads a new player into the first village";
                return false;
            }
            finishTheVillage(first);
            return true;
        });
    }

    // On from there: the mill's village reached by the caravan, its work
    // done and the game quit.
    MainMenuScene* atTheMenuWithTheMillsVillageDone(MainMenuScene* menu)
    {
        return upToAQuit("the mill's village done", menu, [this](MainMenuScene* startMenu) {
            VillageScene* first = continueFromTheMenu<VillageScene>(atTheMenuWithTheFirstVillageDone(startMenu));
            VillageScene* mills = first ? toTheMillsVillage(first) : nullptr;
            if (!mills)
                return false;
            finishTheVillage(mills);
            return true;
        });
    }

    // On again: the miners' village reached, its work done, the game quit.
    MainMenuScene* atTheMenuWithTheMinersVillageDone(MainMenuScene* menu)
    {
        return upToAQuit("the miners' village done", menu, [this](MainMenuScene* startMenu) {
            if (!leaveAfterTheRestart(atTheMenuWithTheMillsVillageDone(startMenu)))
                return false;
            VillageScene* miners = fromTheMapToTheMinersVillage();
            if (!miners)
                return false;
            finishTheVillage(miners);
            return true;
        });
    }

    // On again: the miners' village left, the keep built at the ford's
    // stop, the game quit on the map.
    MainMenuScene* atTheMenuWithTheKeepBuilt(MainMenuScene* menu)
    {
        return upToAQuit("the keep built", menu, [this](MainMenuScene* startMenu) {
            return leaveAfterTheRestart(atTheMenuWithTheMinersVillageDone(startMenu)) &&
                   fromTheMapToTheFordWithTheKeepBuilt();
        });
    }

    // The first village's work done and the game started again: Continue
    // leads back into it (what the player brings shaped at the menu).
    VillageScene* backInTheFinishedFirstVillage(const std::function<void(Profile*)>& prepare = {})
    {
        return continueFromTheMenu<VillageScene>(atTheMenuWithTheFirstVillageDone(launchForAKeptRoad()), prepare);
    }

    // From the test's first launch: the first village played, its work done
    // (finishTheVillage), left after a restart and the caravan taken on,
    // site after site as the road opens them, to the village: the mill's
    // (2), the miners' (3) beyond it, the island (5) over the ford, the game
    // quit and continued on the way (each village done, the keep built);
    // the stretches up to a quit played once per process (upToAQuit). The
    // village as the caravan's arrival enters it, or null (a failure added).
    // `beforeEntering` shapes the player's progress once the village is
    // named, before it is entered.
    VillageScene* byTheCaravanFromTheFirstVillage(int villageId, const std::function<void(Profile*)>& beforeEntering = {})
    {
        switch (villageId) {
        case 2: {
            VillageScene* first = backInTheFinishedFirstVillage();
            return first ? toTheMillsVillage(first, false, beforeEntering) : nullptr;
        }
        case 3:
            if (!leaveAfterTheRestart(atTheMenuWithTheMillsVillageDone(launchForAKeptRoad())))
                return nullptr;
            return fromTheMapToTheMinersVillage(beforeEntering);
        case 5:
            if (!continueFromTheMenu<KingdomScene>(atTheMenuWithTheKeepBuilt(launchForAKeptRoad())))
                return nullptr;
            return fromTheFordOverToTheIsland(beforeEntering);
        default:
            ADD_FAILURE() << "the caravan's road leads to village " << villageId;
            return nullptr;
        }
    }

    // The same road on from a first village the test played itself, its
    // work done: none of it kept for other tests.
    VillageScene* byTheCaravanFromThisFirstVillage(int villageId, const std::function<void(Profile*)>& beforeEntering = {})
    {
        const auto last = [&](int id) { return id == villageId ? beforeEntering : std::function<void(Profile*)>(); };
        VillageScene* village = continueAfterARestart<VillageScene>();
        if (!village || !(village = toTheMillsVillage(village, false, last(2))) || villageId == 2)
            return village;
        if (!(village = toTheMinersVillage(village, last(3))) || villageId == 3)
            return village;
        if (!toTheFordWithTheKeepBuilt(village) || !(village = overTheFordToTheIsland(last(5))) || villageId == 5)
            return village;
        ADD_FAILURE() << "the caravan's road leads to village " << villageId;
        return nullptr;
    }

    // The mill's village done and left; the miners' site opened with runes
    // and the caravan sent past its stops; the miners' village named and
    // entered, or null (a failure added).
    VillageScene* toTheMinersVillage(VillageScene* millsVillage, const std::function<void(Profile*)>& beforeEntering = {})
    {
        if (!finishAndLeave(millsVillage))
            return nullptr;
        return fromTheMapToTheMinersVillage(beforeEntering);
    }

    // The same from the map the mill's village was left for.
    VillageScene* fromTheMapToTheMinersVillage(const std::function<void(Profile*)>& beforeEntering = {})
    {
        if (!openTheWayWithRunes(4) || !sendTheCaravanTo(4)) {
            ADD_FAILURE() << "the caravan goes to the miners' site: " << states();
            return nullptr;
        }
        runFor(LandLayer::kLegTime + 0.5);
        passTheStops(4);
        if (testing::Test::HasFatalFailure())
            return nullptr;
        return nameAndEnter(4, "", beforeEntering);
    }

    // The miners' village done and left; the caravan sent to the ford,
    // whose stop asks for the keep, which is built. The map, or null (a
    // failure added).
    KingdomScene* toTheFordWithTheKeepBuilt(VillageScene* minersVillage)
    {
        if (!finishAndLeave(minersVillage))
            return nullptr;
        return fromTheMapToTheFordWithTheKeepBuilt();
    }

    // The same from the map the miners' village was left for.
    KingdomScene* fromTheMapToTheFordWithTheKeepBuilt()
    {
        tapOnMap(map()->mmSpots.at(3));
        runFor(0.5);
        if (spotState(3) != LandLayer::kSpotTravelledTo) {
            ADD_FAILURE() << "a tap on the ford sends the caravan: " << states();
            return nullptr;
        }
        runFor(LandLayer::kLegTime + 0.5);
        clearTheWay(kingdom());
        if (!buildTheKeep()) {
            ADD_FAILURE() << "the keep is built: " << states();
            return nullptr;
        }
        clearTheWay(kingdom());
        return kingdom();
    }

    // The road on from the keep: the castle standing, the next launch's map
    // passes the ford's stop, its story is told and its pass paid; over it,
    // the island's site opened with runes, the caravan sent past its stops,
    // and the island village named and entered, or null (a failure added).
    VillageScene* intoTheIsland()
    {
        if (!continueFromTheMenu<KingdomScene>(atTheMenuWithTheKeepBuilt(launchForAKeptRoad())))
            return nullptr;
        return fromTheFordOverToTheIsland();
    }

    VillageScene* overTheFordToTheIsland(const std::function<void(Profile*)>& beforeEntering = {})
    {
        if (!continueAfterARestart<KingdomScene>())
            return nullptr;
        return fromTheFordOverToTheIsland(beforeEntering);
    }

    // The same once the map is continued after the restart.
    VillageScene* fromTheFordOverToTheIsland(const std::function<void(Profile*)>& beforeEntering = {})
    {
        passTheStops(3);
        tapAwayDialogLines();
        if (!payThePass()) {
            ADD_FAILURE() << "the ford's pass is offered and paid (" << noticeState(kingdom()) << "): " << states();
            return nullptr;
        }
        if (!openTheWayWithRunes(6) || !sendTheCaravanTo(6)) {
            ADD_FAILURE() << "the caravan goes to the island's site: " << states();
            return nullptr;
        }
        runFor(LandLayer::kLegTime + 0.5);
        passTheStops(6);
        if (testing::Test::HasFatalFailure())
            return nullptr;
        return nameAndEnter(6, "", beforeEntering);
    }

    // A barrier's pass, offered, paid with its confirm: where the purse is
    // short, the in-app shop that opens instead sells a pack and the
    // confirm is touched again. True once the pass has gone.
    bool payThePass()
    {
        for (int attempt = 0; attempt < 24; ++attempt) {
            auto* pass = dynamic_cast<ConfirmationPopup*>(kingdom()->FindPopup(LandLayer::kPassBarrierPopup));
            if (!pass)
                return attempt > 0;
            runFor(0.5);
            tap(pass->GetConfirmButton());
            runFor(1.0);
            if (shopAfterAShortfall(kingdom()) && !buyWhereTheShopOpened(kingdom(), CurrencyRunes))
                return false;
        }
        return false;
    }

    // The castle's keep bought in the shop (buyTheKeep) and built on the
    // castle's spot with two taps on its marker; true once it stands.
    bool buildTheKeep()
    {
        KingdomScene* scene = kingdom();
        // Its price, bought first where the purse is short of it.
        if (!scene || !haveThePriceOf(scene, DefinitionsManager::getInstance()->GetCastleEntityDefinition(1)))
            return false;
        clearTheWay(scene);
        if (!buyTheKeep())
            return false;
        LandLayer* land = map();
        LandDecorSpot* spot = land ? land->getCastleDecorSpot() : nullptr;
        const kiln::Vec2 marker = land->getMapNode()->convertToWorldSpace(spot->mPosition + kiln::Vec2(0, 30));
        tapAt(marker);
        runFor(0.5);
        tapAt(marker);
        runFor(5.0);
        return land->isCastleBuilt();
    }

    // The keep bought in the shop as the player buys it, with the gold in
    // the purse: the bottom bar's castle button, the keep's tile, its
    // price, and the time given after it. True once the bought keep waits
    // to be placed (a failure added where it does not).
    bool buyTheKeep(double afterTheBuy = 0.6)
    {
        KingdomScene* scene = kingdom();
        BottomMenuBar* bar = scene ? scene->GetBottomMenuBar() : nullptr;
        if (!bar || !bar->GetCastleButton() || !bar->GetCastleButton()->isVisible()) {
            ADD_FAILURE() << "the bottom bar shows the castle's button";
            return false;
        }
        tap(bar->GetCastleButton());
        runFor(0.6);
        auto* shop = dynamic_cast<ShopPopup*>(scene->FindPopup(1));
        if (!shop) {
            ADD_FAILURE() << "the castle's button opens the shop (" << noticeState(scene) << ")";
            return false;
        }
        CastleEntityTableCell* keep = nullptr;
        for (kiln::extension::TableViewCell* used : shop->GetTable()->getCellsUsed())
            if (auto* row = dynamic_cast<ShopTableRow*>(used))
                for (size_t column = 0; column < row->GetCells().size() && !keep; ++column)
                    if (CastleEntityTableCell* cell = row->GetCastleCell(column);
                        cell && cell->isVisible() && cell->GetCastleEntity() && cell->GetCastleEntity()->id == 1)
                        keep = cell;
        if (!keep) {
            ADD_FAILURE() << "the shop offers the keep";
            return false;
        }
        tap(keep);
        runFor(0.3);
        MWButton* buy = shop->GetCastlePanel() ? shop->GetCastlePanel()->GetBuyButton() : nullptr;
        if (!buy || !buy->isVisible()) {
            ADD_FAILURE() << "the keep's panel shows its price";
            return false;
        }
        tap(buy);
        runFor(afterTheBuy);
        LandLayer* land = map();
        LandDecorSpot* spot = land ? land->getCastleDecorSpot() : nullptr;
        if (!spot || !land->mbPlacingDecor) {
            ADD_FAILURE() << "the bought keep waits to be placed";
            return false;
        }
        return true;
    }

    // A village left for the map by the top bar's arrow in its corner; the
    // map, once what it shows on arrival is answered, or null (a failure
    // added).
    KingdomScene* backOnTheMapByTheTopBarsArrow()
    {
        tapAt(kiln::Vec2(33, kiln::Director::getInstance()->getWinSize().height - 33));
        KingdomScene* scene = runUntil<KingdomScene>(15.0);
        if (!scene) {
            ADD_FAILURE() << "the top bar's arrow leads to the map";
            return nullptr;
        }
        runFor(2.0);
        clearTheWay(scene);
        return kingdom();
    }

    // A site whose pieces are not all found opened with runes: its
    // bubble's button pays them (the bubble goes; the site is free).
    bool openTheWayWithRunes(int spotId)
    {
        // Too few runes: the in-app shop opens instead, a pack is bought
        // there, and the site is tapped again.
        for (int attempt = 0; attempt < 12 && !landSave()->IsSpotUnlockedByRunes(spotId); ++attempt) {
            EntityBubble* bubble = tapTheSite(spotId);
            if (!bubble || !bubble->GetSpoilerButton()) {
                ADD_FAILURE() << "site " << spotId << " offers to open its way with runes";
                return false;
            }
            tap(bubble->GetSpoilerButton());
            runFor(1.0);
            if (shopAfterAShortfall(kingdom()) && !buyWhereTheShopOpened(kingdom(), CurrencyRunes))
                return false;
        }
        return landSave()->IsSpotUnlockedByRunes(spotId);
    }

    // The way to the mill's site opened with runes and the caravan sent
    // there: at its first stop, its words read, its popup; or null (a
    // failure added).
    CaravanPopup* caravansPopupAtTheMillsFirstStop()
    {
        if (!openTheWayWithRunes(2) || !sendTheCaravanTo(2)) {
            ADD_FAILURE() << "the caravan sets off for the mill's site:" << states();
            return nullptr;
        }
        runFor(LandLayer::kLegTime + 0.5);
        tapAwayDialogLines();
        auto* popup = dynamic_cast<CaravanPopup*>(kingdom()->FindPopup(CaravanPopup::kPopupType));
        if (!popup)
            ADD_FAILURE() << "the caravan's words end in its popup";
        runFor(0.5);
        return popup;
    }

    // The caravan sent from a site's bubble (its button tapped).
    bool sendTheCaravanTo(int spotId)
    {
        EntityBubble* bubble = tapTheSite(spotId);
        if (!bubble || !bubble->GetSpoilerButton()) {
            ADD_FAILURE() << "site " << spotId << " shows its bubble with the caravan's button (state "
                          << spotState(spotId) << ")";
            return false;
        }
        tap(bubble->GetSpoilerButton());
        runFor(0.5);
        // A dialog the site says before the journey.
        if (dialogLineWaiting())
            tapAwayDialogLines();
        return spotState(spotId) == LandLayer::kSpotTravelledTo;
    }

    // The caravan's stop passed as the player passes it when the board is
    // not played: the caravan tapped and its popup's runes paid for each of
    // the stop's challenges in turn, until the stop's notices have gone and
    // the caravan walks on to the next stop (or to the site). What the
    // player does while it walks (`whileWalking`) starts as it sets off; it
    // may quit the game and start it again.
    bool payTheCaravansStop(const std::function<void()>& whileWalking = {})
    {
        const int from = landSave()->CurrentObstacleIndex;
        const auto setOff = [&] { return landSave()->CurrentObstacleIndex != from || landSave()->TravellingToSpot == -1; };
        bool walkedWith = false;
        for (int challenge = 0; challenge < 24; ++challenge) {
            letNoticesPass();
            if (dialogLineWaiting())
                tapAwayDialogLines();
            if (setOff())
                break;
            KingdomScene* scene = kingdom();
            LandLayer* land = map();
            if (!scene || !land)
                return false;
            auto* popup = dynamic_cast<CaravanPopup*>(scene->FindPopup(CaravanPopup::kPopupType));
            if (!popup && land->getCaravan()) {
                tapOnMap(land->getCaravan());
                runFor(1.0);
                popup = dynamic_cast<CaravanPopup*>(scene->FindPopup(CaravanPopup::kPopupType));
            }
            if (!popup) {
                // The last challenge's notices may still be on their way.
                runFor(1.0);
                continue;
            }
            if (!popup->GetSkipButton()) {
                ADD_FAILURE() << "the caravan's popup offers the runes' way on (" << noticeState(scene) << ")";
                return false;
            }
            runFor(0.5);
            tap(popup->GetSkipButton());
            runFor(0.5);
            // Too few runes: the in-app shop opens over the popup; a pack is
            // bought there and the runes' way tapped again.
            if (shopAfterAShortfall(scene)) {
                if (!buyWhereTheShopOpened(scene, CurrencyRunes))
                    return false;
                continue;
            }
            // The stop's completed challenges are told; once they have gone
            // the caravan moves on a second later, and what the player does
            // while it walks starts as it sets off.
            letNoticesPass(20.0);
            double waited = 0;
            for (; waited < 1.5 && !setOff(); waited += 1.0 / 60)
                frame();
            if (setOff() && whileWalking && !walkedWith) {
                walkedWith = true;
                whileWalking();
            }
            runFor(1.5 - waited);
        }
        // The leg to the next stop or to the site.
        if (whileWalking && !walkedWith)
            whileWalking();
        runFor(LandLayer::kLegTime + 0.5);
        return setOff();
    }

    static std::string states()
    {
        std::string text;
        for (const auto& [spot, state] : landSave()->SpotsStates)
            text += " " + std::to_string(spot) + ":" + std::to_string(state);
        return text + " (travelling to " + std::to_string(landSave()->TravellingToSpot) + ", stop " +
               std::to_string(landSave()->CurrentObstacleIndex) + ")";
    }

    // The caravan's stops on the way to a site passed one after the other,
    // until it reaches the site. A restart after the first when asked.
    void passTheStops(int spotId, bool restartAfterTheFirst = false)
    {
        for (int stop = 0; stop < 4 && spotState(spotId) == LandLayer::kSpotTravelledTo; ++stop) {
            SCOPED_TRACE("stop " + std::to_string(stop) + " on the way to site " + std::to_string(spotId));
            // The caravan's words at the stop read.
            tapAwayDialogLines();
            ASSERT_TRUE(payTheCaravansStop()) << states();
            if (stop == 0 && restartAfterTheFirst) {
                ASSERT_NE(continueAfterARestart<KingdomScene>(), nullptr) << "Continue leads back to the map";
                clearTheWay(kingdom());
            }
        }
        // Arrived: the village is founded a second later.
        runFor(1.5);
    }

    // The finished first village left by its caravan, and the caravan sent
    // to the mill's site (its way opened with runes) past its stops; the
    // new village named and entered, or null.
    VillageScene* toTheMillsVillage(VillageScene* village, bool restartAfterTheFirstStop = false,
                                    const std::function<void(Profile*)>& beforeEntering = {})
    {
        if (!toTheMillsSite(village, restartAfterTheFirstStop))
            return nullptr;
        return nameAndEnter(2, "", beforeEntering);
    }

    // The same as far as the caravan's arrival at the site, where the
    // village is founded; false (a failure added) where the road breaks.
    bool toTheMillsSite(VillageScene* village, bool restartAfterTheFirstStop = false)
    {
        KingdomScene* scene = leaveByTheCaravan(village);
        if (!scene)
            return false;
        clearTheWay(scene);
        tapTheGround();
        if (!openTheWayWithRunes(2) || !sendTheCaravanTo(2)) {
            ADD_FAILURE() << "the caravan sets off for the mill's site:" << states();
            return false;
        }
        runFor(LandLayer::kLegTime + 0.5);
        passTheStops(2, restartAfterTheFirstStop);
        return !testing::Test::HasFatalFailure();
    }

    // The new village's naming popup answered with the name it offers (or
    // first with a name the black list refuses, which the herald refuses
    // while the popup still takes the player on); the village the player is
    // taken into. `beforeEntering` shapes the player's progress before the
    // popup's Continue is tapped.
    VillageScene* nameAndEnter(int spotId, const std::string& refused = "",
                               const std::function<void(Profile*)>& beforeEntering = {})
    {
        KingdomScene* scene = kingdom();
        EnterNamePopup* naming = nullptr;
        for (int i = 0; i < 60 * 10 && scene && !naming; ++i) {
            if (gametest::dialogLineWaiting())
                tapAwayDialogLines();
            letNoticesPass();
            naming = dynamic_cast<EnterNamePopup*>(scene->FindPopup(LandLayer::kVillageNamePopup));
            if (!naming)
                frame();
        }
        if (!naming) {
            ADD_FAILURE() << "site " << spotId << " asks for its village's name (" << states() << ")";
            return nullptr;
        }
        runFor(0.5);
        if (!refused.empty()) {
            tap(naming->GetEditBox());
            for (int i = 0; i < 20; ++i)
                controller_->getView()->deleteBackward();
            controller_->getView()->insertText(refused);
            tap(naming->GetContinueButton());
            // The herald says why; the popup stays for another name, which
            // the player types.
            EXPECT_TRUE(lineShows(MWScene::GetText("dlg_village_name_refused"))) << "the herald refuses the name";
            tapAwayDialogLines();
            EXPECT_EQ(scene->FindPopup(LandLayer::kVillageNamePopup), naming) << "the popup stays";
            EXPECT_NE(naming->GetEditBox()->getText(), refused);
            tap(naming->GetEditBox());
            controller_->getView()->insertText("Deepdelve");
        }
        if (beforeEntering)
            beforeEntering(Profile::getInstance());
        tap(naming->GetContinueButton());
        VillageScene* village = runUntil<VillageScene>(15.0);
        if (village && !refused.empty()) {
            EXPECT_EQ(Profile::getInstance()->GetVillageName(village->GetVillageDefinition()->GetId()), "Deepdelve");
        }
        if (village)
            runFor(2.0);
        return village;
    }
};

// The clock the map's road tests start from: they share the first
// village's kept end, which is kept for the clock it was played at.
inline constexpr int64_t kMapRoadClock = 1797400000;

class KingdomMapRoad : public KingdomRoad {
protected:
    void SetUp() override
    {
        KingdomRoad::SetUp();
        host::WallClock::set(kMapRoadClock);
    }
    void TearDown() override
    {
        KingdomRoad::TearDown();
        host::WallClock::clear();
    }
};

} // namespace gametest
