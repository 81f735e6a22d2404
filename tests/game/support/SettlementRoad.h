#pragma once
// The road to the settlement's book (leaderboard, presents and royal
// quests) as a player takes it: in the second village the buildings shop
// sells the settlement, which is built on its spot; standing, it opens the
// way to the book (its icon on the map), and the icon is tapped as the
// player taps it. For a game that talks to the tests' own server: frames
// with a little real time between them for the HTTP worker, and the
// player's id on the server.
#include <chrono>
#include <algorithm>
#include <functional>
#include <string>

#include "Server/ServerDataManager.h"
#include "Shop/ShopDataSource.h"
#include "Social/LeaderboardPopup.h"
#include "BoardScene/BoardScene.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Almanac/Almanac.h"
#include "InAppShop/InAppsPopup.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Notifications/PNManager.h"
#include "Notifications/SocialNotification.h"
#include "Social/LeaderboardTab.h"
#include "Social/LoginToFacebookPopup.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ConfirmationPopup.h"
#include "UI/SpeechBubble.h"
#include "UI/TopBar.h"
#include "kiln/2d/Label.h"
#include "kiln/base/EventDispatcher.h"
#include "Village/MapSlotDefinition.h"
#include "game/support/GameRoad.h"
#include "game/support/SecondVillageRoad.h"
#include "support/PumpUntil.h"

namespace gametest {

class SettlementRoad : public SecondVillageRoad {
protected:
    // The budget is generous and only spent when something is wrong.
    bool pumpUntil(const std::function<bool()>& condition)
    {
        return testsupport::pumpUntil([this] { frame(); }, condition, std::chrono::seconds(90));
    }

    static std::string serverUserId()
    {
        return ServerDataManager::exists() ? ServerDataManager::getInstance()->getUserID() : std::string();
    }

    // The village's spot of the settlement, or null.
    static MapSlotDefinition* settlementSpot(VillageScene* village)
    {
        for (auto& [id, slot] : village->GetLayout().slots)
            if (slot->spotType == kSettlementSpotType)
                return slot.get();
        return nullptr;
    }


    // The first village's ship, tapped where the first lesson's finger
    // points at it: its cargo of gold is the new player's first money.
    // False (a failure added) when no gold came.
    bool takeTheShipsCargo(VillageScene* village)
    {
        const int gold = Profile::getInstance()->GetCurrencyAmount(CurrencyGold);
        FingerPointer* finger = nullptr;
        for (int i = 0; i < 600 && !(finger = shownFinger(village)); ++i) {
            if (dialogLineWaiting())
                tapAwayDialogLines(1.0);
            frame();
        }
        if (!finger) {
            ADD_FAILURE() << "the first lesson points at the ship (" << noticeState(village) << ")";
            return false;
        }
        for (int i = 0; i < 300 && finger->getNumberOfRunningActions() > 0 && shownFinger(village) == finger; ++i)
            frame();
        dragUntilShown(finger);
        tapAt(finger->getParent()->convertToWorldSpace(finger->getPosition()));
        // The cargo's drop flies to the gold counter.
        runFor(4.0);
        if (dialogLineWaiting())
            tapAwayDialogLines();
        if (Profile::getInstance()->GetCurrencyAmount(CurrencyGold) <= gold) {
            ADD_FAILURE() << "the ship's cargo brings gold (" << noticeState(village) << ")";
            return false;
        }
        return true;
    }

    // The village's farm entered and left again, as a new player first goes
    // farming: meeting its clover opens the farm's tools. The village the
    // player comes back to, or null.
    VillageScene* visitTheFirstFarm(VillageScene* village)
    {
        BoardScene* farm = enterTheFarm(village);
        if (!farm)
            return nullptr;
        runFor(2.0);
        closeLessonPopup(farm);
        if (dialogLineWaiting())
            tapAwayDialogLines();
        VillageScene* back = leaveTheBoard(farm);
        if (back) {
            runFor(2.0);
            if (dialogLineWaiting())
                tapAwayDialogLines();
        }
        return back;
    }

    // A new player who took the first village's ship's gold (and, asked
    // for, went farming there), then (as a returning player who
    // finished the first village) came on to the second: the second
    // village, or null.
    VillageScene* reachTheSecondVillageWithTheShipsGold(bool farmedFirst = false)
    {
        VillageScene* first = reachTheFirstVillage();
        if (!first || !takeTheShipsCargo(first))
            return nullptr;
        if (farmedFirst && !visitTheFirstFarm(first))
            return nullptr;
        quit();
        return settleInto(continueFromTheMenuIntoALaterVillage(start(), kSecondVillage));
    }

    // The settlement bought in the buildings shop and built on its spot, as
    // the player builds it; the village,
    // now with the book's icon, or null (a failure added).
    VillageScene* buildTheSettlement(VillageScene* village)
    {
        if (!village)
            return nullptr;
        letTheRewardPass(village);
        if (village->GetMapIcon(VillageScene::kSettlementIconTag)) {
            ADD_FAILURE() << "the book's icon shows before the settlement stands";
            return nullptr;
        }
        ShopPopup* shop = openBuildingsShop(village);
        if (!shop || !selectEntity(shop, VillageScene::kSettlementEntity)) {
            std::string offered;
            for (const EntityDefinition* e : village->GetVillageDefinition()->GetBuildings())
                offered += " " + std::to_string(e->id);
            if (shop) {
                offered += "; the shop's:";
                for (const EntityDefinition* e : shop->GetDataSource()->GetEntities())
                    offered += " " + std::to_string(e->id);
            }
            ADD_FAILURE() << "the buildings shop sells the settlement (the village's buildings:" << offered << ")";
            return nullptr;
        }
        MWButton* buy = shop->GetInfoPanel()->GetBuyButton();
        if (!buy || !buy->isVisible()) {
            ADD_FAILURE() << "the settlement is bought for gold";
            return nullptr;
        }
        tap(buy);
        runFor(1.0);
        MapSlotDefinition* spot = settlementSpot(village);
        if (!spot || village->GetInteractionMode() != VillageScene::kBuildMode || !village->GetSlotMarker(spot)) {
            ADD_FAILURE() << "the settlement's spot waits for it in build mode (mode " << village->GetInteractionMode()
                          << ", spot " << (spot ? spot->id : -1) << ", markers " << village->GetSlotMarkerCount()
                          << ", gold " << Profile::getInstance()->Gold << ", " << noticeState(village) << ")";
            return nullptr;
        }
        placeOn(village, spot);
        letTheRewardPass(village);
        if (spot->GetCurrentEntityId() != VillageScene::kSettlementEntity) {
            ADD_FAILURE() << "the settlement stands on its spot";
            return nullptr;
        }
        if (!village->GetMapIcon(VillageScene::kSettlementIconTag)) {
            ADD_FAILURE() << "the settlement shows the book's icon";
            return nullptr;
        }
        return village;
    }

    // A player who came on to the second village and built its settlement.
    VillageScene* reachTheSettlement(bool farmedFirst = false)
    {
        return buildTheSettlement(reachTheSecondVillageWithTheShipsGold(farmedFirst));
    }

    // The settlement's icon scrolled into view and tapped; the book, or null.
    LeaderboardPopup* openBookFromTheSettlement(VillageScene* village)
    {
        kiln::MenuItemSprite* icon = village->GetMapIcon(VillageScene::kSettlementIconTag);
        EXPECT_NE(icon, nullptr) << "the settlement shows its icon";
        if (!icon)
            return nullptr;
        dragUntilShown(icon);
        letNoticesPass();
        tap(icon);
        runFor(0.5);
        return dynamic_cast<LeaderboardPopup*>(village->FindPopup(LeaderboardPopup::kType));
    }

    // The texts of every label under the node, "|" after each.
    static std::string textsUnder(kiln::Node* node)
    {
        std::string texts;
        if (auto* label = dynamic_cast<kiln::Label*>(node))
            texts += label->getString() + "|";
        for (kiln::Node* child : node->getChildren())
            texts += textsUnder(child);
        return texts;
    }

    // The questions the game asks on its own (whether to be reminded of the
    // next daily reward, of the messengers' return) answered yes.
    void answerTheGamesQuestions(MWScene* scene)
    {
        // A yes may lead off the scene (a quest's board entered): the scene
        // is asked nothing more once it has gone.
        for (int i = 0; i < 3 && kiln::Director::getInstance()->getRunningScene() == scene; ++i)
            if (auto* question = dynamic_cast<ConfirmationPopup*>(scene->FindPopup(20)); question && !isTheLeaveQuestion(question)) {
                tap(question->GetConfirmButton());
                runFor(1.0);
            }
    }

    // The lesson's lines said over the book tapped away and the game's
    // questions answered, as the player does before touching the book.
    void clearTheBook()
    {
        runFor(0.3);
        if (dialogLineWaiting())
            tapAwayDialogLines();
        if (auto* scene = dynamic_cast<MWScene*>(kiln::Director::getInstance()->getRunningScene()))
            answerTheGamesQuestions(scene);
    }

    // A touch in the open book as the player makes it: once the lesson's
    // lines said over the book are tapped away and the game's questions
    // answered.
    void touchInTheBook(kiln::Node* node)
    {
        ASSERT_NE(node, nullptr);
        // Held while the frames run: the book may rebuild its rows meanwhile.
        node->retain();
        clearTheBook();
        const bool shown = node->getParent() != nullptr && node->isRunning();
        if (shown)
            tap(node);
        node->release();
        ASSERT_TRUE(shown) << "the touched node is still on the screen";
    }

    // The book opened from the settlement; the courier's notice of a new
    // present, sliding in, takes the tap and opens the book itself.
    LeaderboardPopup* openTheBook(VillageScene* village)
    {
        LeaderboardPopup* book = nullptr;
        for (int attempt = 0; attempt < 3 && !book; ++attempt) {
            // An answer of the last attempt may have led off the village.
            if (kiln::Director::getInstance()->getRunningScene() != village) {
                ADD_FAILURE() << "the book opens from the village: the village has gone";
                return nullptr;
            }
            // A tap of the last attempt may have opened it late: its
            // lesson's line is left for the test to read.
            if ((book = dynamic_cast<LeaderboardPopup*>(village->FindPopup(LeaderboardPopup::kType))))
                break;
            // The day's reward and the offers a returning player is shown
            // come first.
            claimTheDailyReward(village);
            tapAwayTheOffers(village);
            answerTheGamesQuestions(village);
            // A lesson that takes the village's touches is followed first.
            if (TutorialManager::getInstance()->GetCurrentTutorial() != TutorialManager::kNoTutorial)
                followTheLessons(village);
            book = openBookFromTheSettlement(village);
            if (book)
                break;
            if (auto* notice = dynamic_cast<SocialNotification*>(PNManager::getInstance()->GetCurrentNotification())) {
                pumpUntil([&] { return !notice->IsHidden() && !notice->IsBusy(); });
                tap(notice->GetLayout().bubble);
                runFor(1.0);
                book = dynamic_cast<LeaderboardPopup*>(village->FindPopup(LeaderboardPopup::kType));
            }
        }
        if (!book)
            ADD_FAILURE() << "the book opens: lesson " << TutorialManager::getInstance()->GetCurrentTutorial() << ", "
                          << noticeState(village) << ", finger " << (shownFinger(village) != nullptr) << ", icon "
                          << (village->GetMapIcon(VillageScene::kSettlementIconTag) != nullptr) << ", "
                          << (village->GetTopPopup() ? textsUnder(village->GetTopPopup()) : std::string());
        return book;
    }

    // The book closed with its close button, as the player closes it.
    bool closeTheBook(VillageScene* village)
    {
        auto* book = dynamic_cast<LeaderboardPopup*>(village->FindPopup(LeaderboardPopup::kType));
        if (!book)
            return true;
        // A present's request holds every touch until it is answered.
        pumpUntil([&] {
            return kiln::Director::getInstance()->getEventDispatcher()->isEnabled() &&
                   (!book->GetLeaderboardTab() || book->GetLeaderboardTab()->IsIdle());
        });
        bool closed = false;
        for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
            answerTheGamesQuestions(village);
            // An offer shown over the book meanwhile is closed first.
            tapAwayTheOffers(village);
            if (village->GetTopPopup() != book)
                break;
            tapAt(book->convertToWorldSpace(book->GetCloseButtonPosition()));
            for (int i = 0; i < 180 && !closed; ++i) {
                frame();
                closed = village->FindPopup(LeaderboardPopup::kType) == nullptr;
            }
        }
        if (!closed)
            ADD_FAILURE() << "the book closes: top popup "
                          << (village->GetTopPopup() ? village->GetTopPopup()->GetPopupType() : -1);
        runFor(0.5);
        return closed;
    }

    // The Facebook log-in the book offers closed with its close button, as
    // the player declines it, and gone; false (a failure added) when none
    // shows or it stays.
    bool declineFacebook(VillageScene* village)
    {
        auto* login = dynamic_cast<LoginToFacebookPopup*>(village->FindPopup(LoginToFacebookPopup::kType));
        kiln::Menu* menu = login ? login->GetCloseMenu() : nullptr;
        if (!menu || menu->getChildren().empty()) {
            ADD_FAILURE() << "the log-in shows its close button";
            return false;
        }
        // A lesson's line said over the book meanwhile is tapped away first.
        clearTheBook();
        tap(menu->getChildren().front());
        const bool gone = pumpUntil([&] { return village->FindPopup(LoginToFacebookPopup::kType) == nullptr; });
        EXPECT_TRUE(gone) << "the log-in closes: lesson " << TutorialManager::getInstance()->GetCurrentTutorial()
                          << ", a line waiting " << dialogLineWaiting() << ", top popup "
                          << (village->GetTopPopup() ? village->GetTopPopup()->GetPopupType() : -1);
        return gone;
    }

    // The offers shown over the village (the special offer, the in-app
    // shop) closed with their close buttons, one after the other; a private
    // offer's question whether to leave it is answered with its Close it.
    void tapAwayTheOffers(VillageScene* village)
    {
        LocalisationManager* texts = LocalisationManager::getInstance();
        for (int i = 0; i < 5; ++i) {
            MWPopup* top = village->GetTopPopup();
            MWButton* close = nullptr;
            if (auto* offer = dynamic_cast<SpecialOfferPopup*>(top))
                close = offer->GetCloseButton();
            else if (auto* shop = dynamic_cast<InAppsPopup*>(top))
                close = shop->GetCloseButton();
            else if (auto* question = dynamic_cast<ConfirmationPopup*>(top);
                     question && texts && question->GetTitleLabel() &&
                     question->GetTitleLabel()->getString() == texts->GetText("inapp_offer_close_h"))
                close = question->GetConfirmButton();
            if (!close)
                return;
            tap(close);
            for (int frames = 0; frames < 120 && village->GetTopPopup() == top; ++frames)
                frame();
            runFor(0.3);
        }
    }

    // The top bar's back button touched once it takes touches (not while the
    // experience of a harvest flies to the bar), as the player leaves a
    // board by it; false when the bar shows none.
    bool tapTheBackButton(MWScene* scene)
    {
        TopBar* bar = scene ? scene->GetTopBar() : nullptr;
        kiln::Menu* menu = bar ? bar->GetBackMenu() : nullptr;
        // A lesson's line said meanwhile is tapped away first.
        for (int i = 0; i < 600 && menu && !menu->isEnabled(); ++i) {
            if (dialogLineWaiting())
                tapAwayDialogLines();
            frame();
        }
        if (!menu || menu->getChildren().empty() || !menu->isVisible() || !menu->isEnabled()) {
            ADD_FAILURE() << "the top bar shows its back button, enabled: lesson "
                          << TutorialManager::getInstance()->GetCurrentTutorial() << ", top popup "
                          << (scene->GetTopPopup() ? scene->GetTopPopup()->GetPopupType() : -1);
            return false;
        }
        tap(menu->getChildren().front());
        return true;
    }

    static constexpr int kSettlementSpotType = 500;
};

} // namespace gametest
