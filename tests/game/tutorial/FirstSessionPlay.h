#pragma once
// A new player's first session, played by a bot: the first village, its
// fields, a farm played chain after chain, and the village again until
// nothing asks for the player any more. Each frame the bot taps an idle
// dialog line, or the ok of a question, or the place the tutorial's finger
// points at, or plays a chain when the board waits; where no finger points
// (the shop's row, the build's spot, the book's closing) it does what the
// lesson asked. While a tutorial is current, a dialog, a popup or a finger
// must show within 10 s.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacTab.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterFieldPopup.h"
#include "Data/DialogDefinition.h"
#include "Host/WallClock.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Kingdom/EnterVillageNamePopup.h"
#include "Kingdom/KingdomScene.h"
#include "kiln/extensions/EditBox.h"
#include "kiln/platform/ios/KLEAGLView.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "UI/MessagePopup.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "game/support/ChainFinder.h"
#include "game/support/SecondVillageRoad.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"

namespace gametest {

// On the end of the village's road: a session played on builds its village
// to its end as any player does.
class FirstSessionPlay : public SecondVillageRoad {
protected:
    // The chains the bot plays in the farm before it goes back to the village.
    static constexpr int kChainsInTheFarm = 8;
    // The session's day and hour on the wall clock: the timed events of the
    // game run against it, so a run neither depends on the hour it is played
    // at nor crosses midnight.
    static constexpr int64_t kSessionStart = kFirstMorning;

    void SetUp() override
    {
        SecondVillageRoad::SetUp();
        followTheWallClock();
    }
    void TearDown() override
    {
        SecondVillageRoad::TearDown();
        host::WallClock::clear();
    }

    // The wall clock goes on with the frames' clock, from the session's start.
    void followTheWallClock()
    {
        host::WallClock::set(wallClockStart_ + static_cast<int64_t>(clock_.seconds));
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

    // Something on screen leads the player: a notice, a popup or a finger.
    static bool guided(MWScene* scene)
    {
        return scene && (scene->getChildByTag(PNManager::GetNotificationTag()) || scene->HasOpenPopups() ||
                         showsFinger(scene));
    }

    // A lesson's lock on every touch but the book's button holds only while
    // that button shows: a lock over a bar slid away (a build or swap mode)
    // or a button off the screen leaves the player no way on.
    void checkNoLockWithoutItsButton(MWScene* scene)
    {
        BottomMenuBar* bar = scene ? scene->GetBottomMenuBar() : nullptr;
        kiln::EventListener* lock = bar ? bar->GetForcingListener() : nullptr;
        if (!lock || !lock->isEnabled() || lockedWithoutButton_)
            return;
        kiln::Node* book = bar->GetAlmanacButton();
        const bool shown = bar->isVisible() && book && book->isVisible() &&
            (bar->GetShowState() == BottomMenuBar::kShown || bar->GetShowState() == BottomMenuBar::kShowing) &&
            insideTheWindow(book);
        if (!shown) {
            lockedWithoutButton_ = true;
            ADD_FAILURE() << "every touch is locked to the book's button, which does not show (show state "
                          << bar->GetShowState() << ", tutorial " << currentTutorial() << "); " << seen();
        }
    }

    // One step of the bot.
    void step()
    {
        followTheWallClock();
        MWScene* scene = runningScene();
        checkListenersAfterSceneChange(scene);
        checkNoLockWithoutItsButton(scene);
        noteCompleted();
        const int current = currentTutorial();
        if (current != TutorialManager::kNoTutorial && !guided(scene)) {
            unguided_ += 1.0 / 60;
            EXPECT_LT(unguided_, 10.0) << "tutorial " << current << " shows nothing for 10 s";
        } else {
            unguided_ = 0;
        }
        // A line on its way in or out holds every touch until it stands.
        const bool lineShows =
            scene && dynamic_cast<DialogNotification*>(scene->getChildByTag(PNManager::GetNotificationTag()));
        if (answerOnce(scene))
            return;
        if (auto* board = lineShows ? nullptr : dynamic_cast<BoardScene*>(scene)) {
            if (chainsPlayed() < kChainsInTheFarm && board->GetBoard() &&
                board->GetBoard()->GetState() == BOARD_STATE_WAITING_FOR_INPUT && !board->HasOpenPopups()) {
                const std::vector<std::pair<int, int>> chain = findChain(board->GetBoard());
                if (!chain.empty()) {
                    playChain(board->GetBoard(), chain);
                    chainPlayed();
                    return;
                }
            }
        }
        frame();
    }

    // The bot steps for at most the time (virtual seconds) until the
    // condition holds; true when it did.
    bool stepUntil(double seconds, const std::function<bool()>& done)
    {
        for (double t = clock_.seconds + seconds; clock_.seconds < t;) {
            if (done())
                return true;
            step();
        }
        return done();
    }

    // The session's three parts, from wherever the player stands: led from
    // the ship to the farm by the lessons, the farm played, and the village
    // again until it has stayed quiet for three seconds. False, with a
    // failure naming where, when a part did not end.
    bool playOn()
    {
        TutorialManager* manager = TutorialManager::getInstance();
        auto inTheBoard = [] { return dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene()); };
        if (!inTheBoard() && !(manager && manager->wasTutorialPlayed(5))) {
            // Where no lesson points any more and the farm's lesson is still
            // to come, the player goes into the fields as the short script
            // says.
            double quietFor = 0;
            auto intoTheFarm = [&] {
                quietFor = quiet(runningScene()) ? quietFor + 1.0 / 60 : 0;
                if (auto* village = dynamic_cast<VillageScene*>(runningScene()); village && quietFor >= 3.0) {
                    enterTheFarm(village);
                    quietFor = 0;
                }
                return inTheBoard() != nullptr;
            };
            if (!stepUntil(90, intoTheFarm)) {
                ADD_FAILURE() << "the lessons led into the farm; " << seen();
                return false;
            }
        }
        if (BoardScene* board = inTheBoard()) {
            stepUntil(90, [&] { return chainsPlayed() >= kChainsInTheFarm; });
            stepUntil(5, [] { return false; });
            EXPECT_GE(chainsPlayed(), 3) << "the bot played the farm";
            onTheWayOutOfTheFarm(board);
            if (!leaveTheBoard(board))
                return false;
        }
        double stillFor = 0;
        const bool settled = stepUntil(120, [&] {
            stillFor = quiet(runningScene()) ? stillFor + 1.0 / 60 : 0;
            return stillFor >= 3.0;
        });
        if (!settled)
            ADD_FAILURE() << "the village stays quiet once the lessons are done (current tutorial "
                          << currentTutorial() << ", " << noticeState(runningScene()) << "); " << seen();
        return settled;
    }

    // The first session played, the first village built to its end from
    // the shop (its bell tower finishes it), and its caravan taken to the
    // kingdom after Continue: the map, its first words heard and the day's
    // reward claimed, or null.
    KingdomScene* onTheMapAfterTheFirstVillage()
    {
        if (!reachTheFirstVillage() || !playOn())
            return nullptr;
        auto* first = dynamic_cast<VillageScene*>(runningScene());
        if (!first) {
            ADD_FAILURE() << "the first session ends in the village";
            return nullptr;
        }
        // The session's time has brought the shop's offers: the player
        // closes what comes over the village before each build.
        buildTheVillageToItsEnd(first, [&](int) { readWhatComesOver(first, first->FindPopup(1)); });
        if (HasFatalFailure())
            return nullptr;
        if (first->GetVillageDefinition()->GetVillageState() != 2) {
            ADD_FAILURE() << "the bell tower finishes the village";
            return nullptr;
        }
        VillageScene* village = continueIntoTheVillage();
        if (!village)
            return nullptr;
        hearTheLines(3.0);
        EndOfVillagePopup* end = tapTheCaravan(village);
        if (!end) {
            ADD_FAILURE() << "the finished village's caravan waits, and its tap asks to end the village";
            return nullptr;
        }
        if (!runTheSummary(end)) {
            ADD_FAILURE() << "the end of the village runs its summary to its continue";
            return nullptr;
        }
        tap(end->GetContinueButton());
        KingdomScene* kingdom = runUntil<KingdomScene>(30.0);
        if (!kingdom) {
            ADD_FAILURE() << "the caravan leads to the kingdom";
            return nullptr;
        }
        runFor(2.0);
        claimTheDailyReward(kingdom);
        hearTheLines(6.0);
        return kingdom;
    }

    // A line is read where it stands: on the screen; the bot keeps what
    // it read.
    void hearingALine(DialogNotification* notice) override
    {
        if (notice->GetDialog())
            said_.emplace_back(notice->GetDialog()->GetId(), notice->GetSectionIndex());
        EXPECT_TRUE(insideTheWindow(notice->GetBubble()))
            << "dialog " << (notice->GetDialog() ? notice->GetDialog()->GetId() : -1) << " line "
            << notice->GetSectionIndex() << " stands off the screen";
    }

    // What the test looks at before the bot leaves the farm.
    virtual void onTheWayOutOfTheFarm(BoardScene*) {}

    // What the bot saw, for a failure message.
    std::string seen() const
    {
        std::ostringstream out;
        out << "completed:";
        for (int type : completed_)
            out << " " << type;
        out << " (lines said:";
        for (const auto& [dialog, line] : said_)
            out << " " << dialog << "/" << line;
        out << "; asked for:";
        if (TutorialManager* manager = TutorialManager::getInstance())
            for (int type : manager->GetRequestLog())
                out << " " << type;
        out << ")";
        return out.str();
    }

    // The chains played in the farm so far; a run spread over launches
    // keeps its own count.
    // Typed as the host's keyboard delivers keys, over the name offered.
    void typeIntoTheNamingPopup(EnterVillageNamePopup* naming, const std::string& name)
    {
        tap(naming->GetEditBox());
        runFor(0.5);
        for (size_t i = naming->GetEditBox()->getText().size(); i > 0; --i)
            controller_->getView()->deleteBackward();
        controller_->getView()->insertText(name);
        runFor(0.5);
    }
    virtual int chainsPlayed() const { return chains_; }
    virtual void chainPlayed() { ++chains_; }

    int64_t wallClockStart_ = kSessionStart;
    std::map<int, int> counts_;
    std::vector<int> completed_;
    std::vector<std::pair<int, int>> said_;
    double unguided_ = 0;
    bool lockedWithoutButton_ = false;
    int chains_ = 0;
    std::map<std::string, std::map<std::string, std::pair<size_t, size_t>>> listenerBaselines_;
    kiln::Scene* lastScene_ = nullptr;
    int settle_ = 0;
    int sceneChanges_ = 0;
};

} // namespace gametest
