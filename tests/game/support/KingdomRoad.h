#pragma once
// The kingdom map as a player reaches it on GameRoad's road: a village
// finished and left by its caravan (the end-of-village popup's Yes and
// Continue), the map that follows, and touches on what the map shows:
// a site's marker, its spoiler bubble's button, the caravan and its popup,
// a barrier, the naming popup of a new village.
#include <string>
#include <vector>

#include "Data/DefinitionsManager.h"
#include "Data/LandDefinition.h"
#include "Data/VillageDefinition.h"
#include "Kingdom/CaravanPopup.h"
#include "Kingdom/EnterNamePopup.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandVillage.h"
#include "Kingdom/PathCaravan.h"
#include "Profile/LandSave.h"
#include "Profile/Profile.h"
#include "UI/LevelUpPopup.h"
#include "UI/MWButton.h"
#include "Village/EndOfVillagePopup.h"
#include "Village/EntityBubble.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/VillageCaravan.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "game/support/PixelsOfNextFrame.h"
#include "game/support/SecondVillageRoad.h"
#include "kiln/platform/ios/KLEAGLView.h"

namespace gametest {

class KingdomRoad : public SecondVillageRoad {
protected:
    static constexpr int kEndOfVillagePopup = 11;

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

    // The village's work done: the action its finishing building carries
    // (19) run and kept, as the build commits it.
    static void finishTheVillage(VillageScene* village)
    {
        VillageDefinition* definition = village->GetVillageDefinition();
        definition->HandleAction(19, 0, 0);
        definition->Save();
    }

    // Whatever a scene shows in front when the player arrives (a level
    // reached, the offers of a returning player, the lines of a lesson),
    // answered as the player answers it.
    void clearTheWay(MWScene* scene)
    {
        for (int round = 0; round < 6; ++round) {
            letNoticesPass();
            if (dialogLineWaiting()) {
                tapAwayDialogLines();
                continue;
            }
            claimTheDailyReward(scene);
            if (auto* levelUp = dynamic_cast<LevelUpPopup*>(scene->FindPopup(6))) {
                tap(levelUp->GetContinueButton());
                runFor(2.0);
                continue;
            }
            MWPopup* top = scene->GetTopPopup();
            if (!top)
                return;
            scene->ClosePopup(top->GetPopupType());
            runFor(0.5);
        }
    }

    // The finished village left as the player leaves it: its caravan
    // tapped, the end of the village accepted, its reward counted, and the
    // caravan's drive to the kingdom. The kingdom, or null.
    KingdomScene* leaveByTheCaravan(VillageScene* village)
    {
        clearTheWay(village);
        VillageCaravan* caravan = village->GetCaravan();
        if (!caravan) {
            ADD_FAILURE() << "the finished village's caravan waits";
            return nullptr;
        }
        dragUntilShown(caravan);
        letNoticesPass();
        tap(caravan);
        EndOfVillagePopup* end = nullptr;
        for (int i = 0; i < 60 * 20 && !end; ++i) {
            frame();
            end = dynamic_cast<EndOfVillagePopup*>(village->FindPopup(kEndOfVillagePopup));
        }
        if (!end || !end->GetYesButton()) {
            ADD_FAILURE() << "the caravan's tap asks for the end of the village (" << noticeState(village) << ")";
            return nullptr;
        }
        runFor(1.0);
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
            ADD_FAILURE() << "the caravan's arrival leads to the kingdom";
        else
            runFor(2.0);
        return scene;
    }

    // A point of the map as the screen shows it.
    static kiln::Vec2 onScreen(kiln::Node* node)
    {
        const kiln::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(kiln::Vec2(box.getMidX(), box.getMidY()));
    }
    void tapOnMap(kiln::Node* node)
    {
        ASSERT_NE(node, nullptr);
        tapAt(onScreen(node));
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
    // not played: the caravan tapped and its popup's runes paid. The stop's
    // challenge notices go by and the caravan walks on.
    bool payTheCaravansStop()
    {
        letNoticesPass();
        if (dialogLineWaiting())
            tapAwayDialogLines();
        KingdomScene* scene = kingdom();
        LandLayer* land = map();
        if (!scene || !land || !land->getCaravan())
            return false;
        auto* popup = dynamic_cast<CaravanPopup*>(scene->FindPopup(CaravanPopup::kPopupType));
        if (!popup) {
            tapOnMap(land->getCaravan());
            runFor(1.0);
            popup = dynamic_cast<CaravanPopup*>(scene->FindPopup(CaravanPopup::kPopupType));
        }
        if (!popup || !popup->GetSkipButton()) {
            ADD_FAILURE() << "the caravan's tap opens its popup with the runes' way on (" << noticeState(scene) << ")";
            return false;
        }
        runFor(0.5);
        tap(popup->GetSkipButton());
        runFor(0.5);
        // The stop's completed challenges are told, then the caravan goes on.
        letNoticesPass(20.0);
        runFor(1.0 + LandLayer::kLegTime + 0.5);
        return true;
    }
};

} // namespace gametest
