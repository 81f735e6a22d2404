// A new player's first session, played by a bot from the main menu: the
// first village, its fields, a farm played chain after chain. Each frame the
// bot taps an idle dialog line, or the ok of a question, or plays a chain
// when the board waits. The tutorials must complete in the order the
// content fixes, each once; while one is current, a dialog, a popup or a
// finger must show within 10 s.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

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
#include "Village/VillageScene.h"
#include "game/support/ChainFinder.h"
#include "game/support/GameRoad.h"

namespace {

class FirstSessionRoadTest : public gametest::GameRoad {
protected:
    static bool showsFinger(kiln::Node* node)
    {
        if (!node || !node->isVisible())
            return false;
        if (dynamic_cast<FingerPointer*>(node) && node->getOpacity() > 0)
            return true;
        for (kiln::Node* child : node->getChildren())
            if (showsFinger(child))
                return true;
        return false;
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

    // One step of the bot; false when nothing was done but a frame.
    void step()
    {
        auto* scene = dynamic_cast<MWScene*>(kiln::Director::getInstance()->getRunningScene());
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
};

TEST_F(FirstSessionRoadTest, TheFirstSessionsTutorialsCompleteInOrderAndNoneLeavesThePlayerAlone)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    for (int i = 0; i < 120; ++i)
        step();

    kiln::MenuItemSprite* fields = village->GetMapIcon(VillageScene::kFieldsIconTag);
    ASSERT_NE(fields, nullptr);
    dragUntilShown(fields);
    tap(fields);
    runFor(1.0);
    auto* popup = dynamic_cast<EnterFieldPopup*>(village->FindPopup(3));
    ASSERT_NE(popup, nullptr);
    tap(popup->GetEnterButton());
    auto* board = runUntil<BoardScene>(10.0);
    ASSERT_NE(board, nullptr);
    for (int i = 0; i < 60 * 90 && chains_ < 8; ++i)
        step();
    for (int i = 0; i < 300; ++i)
        step();
    EXPECT_GE(chains_, 3) << "the bot played the farm";

    // The content's order: the fields' lesson on entering the farm first; each once.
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
    ASSERT_GE(completed_.size(), 1u) << seen.str();
    EXPECT_EQ(completed_[0], 5) << seen.str();
    TutorialManager* manager = TutorialManager::getInstance();
    ASSERT_NE(manager, nullptr);
    for (int type : completed_)
        EXPECT_EQ(manager->GetPlayCount(type), 1) << type;
    // Nothing is left waiting for the player's tap.
    EXPECT_FALSE(gametest::dialogLineWaiting()) << seen.str();
    auto* scene = dynamic_cast<MWScene*>(kiln::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->FindPopup(26), nullptr) << "the fields' lesson was closed";
}

} // namespace
