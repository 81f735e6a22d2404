// A new player's first session, played by a bot from the main menu: the
// first village, its fields, a farm played chain after chain. Each frame the
// bot taps an idle dialog line, or the ok of a question, or the place the
// tutorial's finger points at, or plays a chain when the board waits; where
// no finger points (the shop's row, the build's spot, the book's closing) it
// does what the lesson asked. The tutorials must complete in the order the
// content fixes, each once; while one is current, a dialog, a popup or a
// finger must show within 10 s.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <typeinfo>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacTab.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterFieldPopup.h"
#include "Data/DialogDefinition.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/MessagePopup.h"
#include "UI/TopBar.h"
#include "Kingdom/EnterVillageNamePopup.h"
#include "Village/VillageScene.h"
#include "game/support/ChainFinder.h"
#include "game/village/ShopRoad.h"
#include "kiln/base/EventDispatcher.h"

namespace {

class FirstSessionRoadTest : public gametest::ShopRoad {
protected:
    // The tutorial's finger that shows (faded in, on a shown branch), or null.
    static FingerPointer* shownFinger(kiln::Node* node)
    {
        if (!node || !node->isVisible())
            return nullptr;
        if (auto* finger = dynamic_cast<FingerPointer*>(node); finger && node->getOpacity() > 0)
            return finger;
        for (kiln::Node* child : node->getChildren())
            if (FingerPointer* finger = shownFinger(child))
                return finger;
        return nullptr;
    }
    static bool showsFinger(kiln::Node* node) { return shownFinger(node) != nullptr; }

    // What the village asks of the player where no finger points, else the
    // place the finger points at, tapped. False when there was nothing to do.
    bool followTheLesson(VillageScene* village)
    {
        TutorialManager* manager = TutorialManager::getInstance();
        const int current = manager ? manager->GetCurrentTutorial() : TutorialManager::kNoTutorial;
        if (auto* levelUp = dynamic_cast<LevelUpPopup*>(village->FindPopup(6))) {
            tap(levelUp->GetContinueButton());
            runFor(1.0);
            return true;
        }
        // The naming popup of the signpost's lesson: the name it offers, kept.
        if (auto* naming = dynamic_cast<EnterVillageNamePopup*>(village->FindPopup(EnterVillageNamePopup::kPopupType))) {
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
        // The book: the tab its finger points at, else closed once read.
        if (auto* book = dynamic_cast<Almanac*>(village->FindPopup(17))) {
            AlmanacTab* tab = book->GetTutorialFinger() ? book->FindTabButton(
                                                              static_cast<AlmanacMode>(book->GetPointedMode()))
                                                        : nullptr;
            if (tab) {
                tap(tab->GetIcon());
                runFor(0.5);
                return true;
            }
            if (current != 42 || manager->wasTutorialPlayed(42) || book->GetCurrentMode() == kAlmanacModeChallenges) {
                tap(book->GetCloseButton());
                runFor(1.0);
                return true;
            }
            return false;
        }
        // The influence counter's lesson: the counter, tapped for its tooltip.
        if (current == 46 && TopBar::GetCurrent()) {
            tapAt(TopBar::GetCurrent()->GetInfluenceIconWorldPosition());
            runFor(1.0);
            return true;
        }
        FingerPointer* finger = shownFinger(village);
        if (!finger || finger->getNumberOfRunningActions() > 0)
            return false;
        dragUntilShown(finger);
        tapAt(finger->getParent()->convertToWorldSpace(finger->getPosition()));
        runFor(1.0);
        return true;
    }

    // Notes the tutorials that completed since the last look, in order.
    void noteCompleted()
    {
        TutorialManager* manager = TutorialManager::getInstance();
        if (!manager)
            return;
        for (int type = 0; type <= TutorialManager::kLastTutorialType; ++type) {
            const int count = manager->GetPlayCount(type);
            if (count != counts_[type]) {
                EXPECT_EQ(count, counts_[type] + 1) << "tutorial " << type << " completed twice";
                counts_[type] = count;
                completed_.push_back(type);
            }
        }
    }

    // What lives beside the scene's own nodes: the listeners with a fixed
    // priority and those bound to nodes off the running scene, per id.
    static std::map<std::string, std::pair<size_t, size_t>> besideTheScene()
    {
        std::map<std::string, std::pair<size_t, size_t>> beside;
        for (const auto& [id, count] : kiln::Director::getInstance()->getEventDispatcher()->countListeners())
            beside[id] = {count.fixedPriority, count.sceneGraphNotRunning};
        return beside;
    }
    static std::string describe(const std::map<std::string, std::pair<size_t, size_t>>& beside)
    {
        std::ostringstream out;
        for (const auto& [id, count] : beside)
            out << id << ": " << count.first << " fixed, " << count.second << " off the scene; ";
        return out.str();
    }

    // Once a scene has come in and settled, what lives beside it is what
    // lived beside the first scene of its kind: a scene that went leaves
    // no listener behind.
    void checkListenersAfterSceneChange(kiln::Scene* scene)
    {
        if (scene != lastScene_) {
            lastScene_ = scene;
            settle_ = scene ? 60 : 0;
            return;
        }
        if (settle_ > 0 && --settle_ == 0) {
            ++sceneChanges_;
            const std::string kind = typeid(*scene).name();
            const auto now = besideTheScene();
            if (!listenerBaselines_.count(kind))
                listenerBaselines_[kind] = now;
            EXPECT_EQ(describe(now), describe(listenerBaselines_[kind]))
                << "listeners left behind on entering " << kind << " (scene change " << sceneChanges_ << ")";
        }
    }

    // One step of the bot; false when nothing was done but a frame.
    void step()
    {
        auto* scene = dynamic_cast<MWScene*>(kiln::Director::getInstance()->getRunningScene());
        checkListenersAfterSceneChange(scene);
        noteCompleted();
        TutorialManager* manager = TutorialManager::getInstance();
        const bool guided = scene && (scene->getChildByTag(PNManager::GetNotificationTag()) || scene->HasOpenPopups() ||
                                      showsFinger(scene));
        if (manager && manager->GetCurrentTutorial() != TutorialManager::kNoTutorial && !guided) {
            unguided_ += 1.0 / 60;
            EXPECT_LT(unguided_, 10.0) << "tutorial " << manager->GetCurrentTutorial() << " shows nothing for 10 s";
        } else {
            unguided_ = 0;
        }
        if (auto* notice = scene ? dynamic_cast<DialogNotification*>(scene->getChildByTag(PNManager::GetNotificationTag()))
                                 : nullptr) {
            if (!notice->IsHidden() && !notice->IsBusy()) {
                if (notice->GetDialog())
                    said_.emplace_back(notice->GetDialog()->GetId(), notice->GetSectionIndex());
                tap(notice->GetBubble());
                return;
            }
        } else if (auto* message = scene ? dynamic_cast<MessagePopup*>(scene->GetTopPopup()) : nullptr) {
            if (message->GetButton()) {
                tap(message->GetButton());
                runFor(0.5);
                return;
            }
        } else if (auto* question = scene ? dynamic_cast<ConfirmationPopup*>(scene->GetTopPopup()) : nullptr) {
            if (question->GetConfirmButton()) {
                tap(question->GetConfirmButton());
                runFor(0.5);
                return;
            }
        } else if (auto* village = dynamic_cast<VillageScene*>(scene)) {
            if (followTheLesson(village))
                return;
        } else if (auto* board = dynamic_cast<BoardScene*>(scene)) {
            if (board->GetBoard() && board->GetBoard()->GetState() == BOARD_STATE_WAITING_FOR_INPUT &&
                !board->HasOpenPopups()) {
                const std::vector<std::pair<int, int>> chain = gametest::findChain(board->GetBoard());
                if (!chain.empty()) {
                    playChain(board->GetBoard(), chain);
                    ++chains_;
                    return;
                }
            }
        }
        frame();
    }

    std::map<int, int> counts_;
    std::vector<int> completed_;
    std::vector<std::pair<int, int>> said_;
    double unguided_ = 0;
    int chains_ = 0;
    std::map<std::string, std::map<std::string, std::pair<size_t, size_t>>> listenerBaselines_;
    kiln::Scene* lastScene_ = nullptr;
    int settle_ = 0;
    int sceneChanges_ = 0;
};

TEST_F(FirstSessionRoadTest, TheFirstSessionsTutorialsCompleteInOrderAndNoneLeavesThePlayerAlone)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    // Led from the ship to the farm by the lessons alone.
    for (int i = 0; i < 60 * 90 && !dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene());
         ++i)
        step();
    ASSERT_NE(dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene()), nullptr)
        << "the lessons led into the farm; completed so far: " << ::testing::PrintToString(completed_);
    for (int i = 0; i < 60 * 90 && chains_ < 8; ++i)
        step();
    for (int i = 0; i < 300; ++i)
        step();
    EXPECT_GE(chains_, 3) << "the bot played the farm";

    // The content's order: the ship's drop, the camp, the influence counter,
    // the story challenges, the way to the fields, then the farm's first
    // lesson; each once.
    std::ostringstream seen;
    for (int type : completed_)
        seen << type << " ";
    seen << "(lines said:";
    for (const auto& [dialog, line] : said_)
        seen << " " << dialog << "/" << line;
    seen << "; asked for:";
    for (int type : TutorialManager::getInstance()->GetRequestLog())
        seen << " " << type;
    seen << ")";
    const std::vector<int> firstSteps = {1, 2, 46, 42, 9, 3, 5};
    ASSERT_GE(completed_.size(), firstSteps.size()) << seen.str();
    EXPECT_EQ(std::vector<int>(completed_.begin(), completed_.begin() + firstSteps.size()), firstSteps) << seen.str();
    TutorialManager* manager = TutorialManager::getInstance();
    ASSERT_NE(manager, nullptr);
    for (int type : completed_)
        EXPECT_EQ(manager->GetPlayCount(type), 1) << type;
    // Nothing is left waiting for the player's tap.
    EXPECT_FALSE(gametest::dialogLineWaiting()) << seen.str();
    auto* scene = dynamic_cast<MWScene*>(kiln::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->FindPopup(26), nullptr) << "the fields' lesson was closed";

    // The way back to the village is a scene change too.
    auto* board = dynamic_cast<BoardScene*>(scene);
    ASSERT_NE(board, nullptr);
    village = leaveTheBoard(board);
    ASSERT_NE(village, nullptr);
    for (int i = 0; i < 90; ++i) {
        checkListenersAfterSceneChange(village);
        frame();
    }
    EXPECT_GE(sceneChanges_, 3) << "the village, the farm and the village again";
}

} // namespace
