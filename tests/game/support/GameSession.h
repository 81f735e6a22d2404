#pragma once
// The game started as marlwick2 starts it (the real AppController and
// loading steps, in this process, on a virtual clock), quit as the window's
// close quits it, and touched where the screen shows things, through the
// view as the window delivers touches. No test framework here: the road
// tests' fixture (GameRoad.h) and the playthrough both stand on it.
#include "BuildPaths.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "App/AppController.h"
#include "App/Loading.h"
#include "Helpers/Stopwatch.h"
#include "Host/RefreshClock.h"
#include "Host/WallClock.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/SystemNotificationsManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MainMenuScene.h"
#include "Settings/Settings.h"
#include "UI/TooltipsManager.h"
#include "foundation/DirectorTestSupport.h"
#include "game/support/TermsGateAnswer.h"
#include "kiln/2d/Node.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventKeyboard.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/ios/KLDirectorCaller.h"

namespace gametest {

class GameSession {
public:
    virtual ~GameSession() = default;

protected:
    // Before the first launch: the frames' clock drives the display link and
    // the drags, and the bundle is where marlwick2 finds it.
    void openSession()
    {
        kiln::KLDirectorCaller::setRefreshClock(&refresh_);
        kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
        Stopwatch::SetClock([this] { return clock_.seconds; });
        // A process starts with no tooltips' manager: one another session
        // left behind would listen on a director that has gone, and no
        // counter's tooltip would ever show.
        TooltipsManager::destroyInstance();
    }

    void closeSession()
    {
        quit();
        Stopwatch::SetClock({});
        kiln::KLDirectorCaller::setRefreshClock(nullptr);
        if (wallClockFollows_)
            host::WallClock::clear();
        LocalisationManager::destroyForTests();
    }

    // A launch as marlwick2 makes it, its frames run until the main menu
    // shows (at most the given number); the menu, or null.
    MainMenuScene* launch(int frames = 900)
    {
        Loading::ResetFlags();
        ++launches_;
        // The bundle, as marlwick2 finds it (the last quit dropped the file
        // helper).
        kiln::FileUtils::getInstance()->setSearchPaths({std::string(MARLWICK_BUNDLE_DIR) + "/"});
        kiln::Director::createInstance();
        kiln::Director::getInstance()->setTimeSource(clock_.source());
        beforeLaunch();
        controller_ = std::make_unique<AppController>();
        // A seed of our own, as the headless runs give one: every run deals
        // the same boards and drops.
        AppController::LaunchOptions options;
        options.seed = launchSeed_;
        options.screenWidth = launchScreen_.width;
        options.screenHeight = launchScreen_.height;
        launched_ = controller_->didFinishLaunchingWithOptions(options);
        onLaunched();
        MainMenuScene* menu = nullptr;
        for (int i = 0; i < frames && !(menu && menu->IsMenuShown()); ++i) {
            frame();
            menu = dynamic_cast<MainMenuScene*>(kiln::Director::getInstance()->getRunningScene());
        }
        return menu && menu->IsMenuShown() ? menu : nullptr;
    }

    // Each launch, once the game's core is up (its event post office among
    // it) and before the main menu's loading makes the managers of the
    // player's progress: a listener added here hears what the loading tells.
    virtual void onLaunched() { plainHooks_ |= kPlainOnLaunched; }

    // Each launch, before the game starts: what the device brings to every
    // start (an account it stays signed in to, say).
    virtual void beforeLaunch() { plainHooks_ |= kPlainBeforeLaunch; }

    // Quitting as the window's close does: the save is written, the process
    // state goes.
    void quit()
    {
        if (!controller_)
            return;
        controller_->applicationWillTerminate();
        controller_.reset();
        dropProcessState();
        // The notifications' manager lives as long as the process: kept, it
        // would ask the next launch's player about notifications with the
        // permission and the open questions of this one.
        SystemNotificationsManager::destroy();
        // So does the tooltips' manager, whose touch listener sits on the
        // event dispatcher of the director that just went: kept, the next
        // run's touches would never reach it.
        TooltipsManager::destroyInstance();
    }

    // The process ends without its closing save: what the next launch
    // finds is what reached the disk.
    void kill()
    {
        controller_.reset();
        dropProcessState();
    }

    // A Monday morning in March, 10:00 UTC: a wall clock that follows the
    // frames from it puts every timed event at the same point of a road on
    // any machine, and a session that starts then crosses no midnight.
    static constexpr int64_t kFirstMorning = 1772445600;

    // The game's wall clock (the timed events' clock) from this time on,
    // moving with the frames; a player who comes back later is a jump of it.
    void followTheWallClockFrom(int64_t secondsSince1970)
    {
        wallClockFollows_ = true;
        wallClockStart_ = secondsSince1970 - static_cast<int64_t>(clock_.seconds);
        host::WallClock::set(secondsSince1970);
    }
    void moveTheWallClockOn(int64_t seconds)
    {
        wallClockStart_ += seconds;
        host::WallClock::advance(seconds);
    }
    int64_t wallClockNow() const { return host::WallClock::now(); }
    bool wallClockFollows() const { return wallClockFollows_; }

    void frame(double seconds = 1.0 / 60)
    {
        clock_.seconds += seconds;
        if (wallClockFollows_)
            host::WallClock::set(wallClockStart_ + static_cast<int64_t>(clock_.seconds));
        kiln::Director::getInstance()->mainLoop();
        onFrame();
    }

    // After each frame: what a driver follows the frames with.
    virtual void onFrame() { plainHooks_ |= kPlainOnFrame; }

    // The hooks (above, and a road's own) whose plain forms ran since the
    // flags were cleared: a fixture that overrides one brings something of
    // its own to the road.
    static constexpr unsigned kPlainBeforeLaunch = 1, kPlainOnLaunched = 2, kPlainOnFrame = 4, kPlainOnMenuShown = 8;
    unsigned plainHooks_ = 0;

    void runFor(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 60)
            frame();
    }

    template <typename Scene>
    Scene* runUntil(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (auto* scene = dynamic_cast<Scene*>(kiln::Director::getInstance()->getRunningScene()))
                return scene;
            frame();
        }
        return nullptr;
    }

    // Design points (from the bottom left) as window pixels (from the bottom left).
    static kiln::Vec2 toWindow(kiln::Vec2 at)
    {
        kiln::GLView* view = kiln::Director::getInstance()->getOpenGLView();
        const kiln::Size frameSize = view->getFrameSize();
        const kiln::Size design = view->getDesignResolutionSize();
        return kiln::Vec2(at.x * frameSize.width / design.width, at.y * frameSize.height / design.height);
    }

    // A touch at a point of the scene (design points from the bottom left),
    // through the view as the window delivers it.
    static void touch(void (kiln::GLViewProtocol::*handler)(int, intptr_t[], float[], float[]), kiln::Vec2 at)
    {
        kiln::GLView* view = kiln::Director::getInstance()->getOpenGLView();
        const kiln::Vec2 pixel = toWindow(at);
        intptr_t ids[] = {1};
        float xs[] = {pixel.x};
        float ys[] = {view->getFrameSize().height - pixel.y};
        (view->*handler)(1, ids, xs, ys);
    }

    // The device's back key, delivered as the host delivers it: a released
    // back key sent through the director's event dispatcher to whatever
    // listens.
    static void pressTheBackKey()
    {
        if (kiln::Director* director = kiln::Director::getInstance()) {
            kiln::EventKeyboard released(kiln::EventKeyboard::KeyCode::KEY_BACK, false);
            director->getEventDispatcher()->dispatchEvent(&released);
        }
    }

    void tapAt(kiln::Vec2 at)
    {
        touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
        frame();
    }

    // The middle of a node, in design points.
    static kiln::Vec2 middleOf(const kiln::Node* node)
    {
        const kiln::Size size = node->getContentSize();
        return node->convertToWorldSpace(kiln::Vec2(size.width / 2, size.height / 2));
    }

    // A tap on the node's middle; false (nothing touched) for no node.
    bool tapNode(kiln::Node* node)
    {
        if (!node)
            return false;
        tapAt(middleOf(node));
        return true;
    }

    // A finger pressed at a point and held there for the time, then lifted.
    void holdAt(kiln::Vec2 at, double seconds)
    {
        touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
        runFor(seconds);
        touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
        frame();
    }

    // A slow drag by a distance in the given steps, held still at its end so
    // that what was dragged does not glide on.
    void drag(kiln::Vec2 from, kiln::Vec2 by, int steps = 20)
    {
        touch(&kiln::GLViewProtocol::handleTouchesBegin, from);
        for (int step = 1; step <= steps; ++step) {
            frame();
            touch(&kiln::GLViewProtocol::handleTouchesMove, from + by * (static_cast<float>(step) / steps));
        }
        runFor(0.2);
        touch(&kiln::GLViewProtocol::handleTouchesEnd, from + by);
        runFor(0.5);
    }

    // Where the middle of a node shows clear of the bars at the top and
    // bottom of the screen.
    static bool clearOfTheBars(const kiln::Node* node)
    {
        const kiln::Size win = kiln::Director::getInstance()->getWinSize();
        const kiln::Vec2 centre = middleOf(node);
        return centre.x > 60 && centre.x < win.width - 60 && centre.y > 110 && centre.y < win.height - 90;
    }

    // The player drags the map until the node shows clear of the bars. The
    // node is held meanwhile: the frames of a drag may take it off the
    // scene (false then, and the node must not be used).
    bool dragUntilClear(kiln::Node* node)
    {
        const kiln::Size win = kiln::Director::getInstance()->getWinSize();
        const kiln::Vec2 middle(win.width / 2, win.height / 2);
        node->retain();
        for (int attempt = 0; attempt < 8 && node->isRunning() && !clearOfTheBars(node); ++attempt) {
            kiln::Vec2 by = middle - middleOf(node);
            // One finger's drag at a time.
            by.x = std::clamp(by.x, -300.0f, 300.0f);
            by.y = std::clamp(by.y, -200.0f, 200.0f);
            drag(middle - by * 0.5f, by);
        }
        const bool stays = node->isRunning();
        node->release();
        return stays;
    }

    testsupport::ManualClock clock_;
    host::RefreshClock refresh_{host::RefreshClock::Mode::virtualTime};
    std::unique_ptr<AppController> controller_;
    uint32_t launchSeed_ = 7;
    // The window the game is launched in (a phone's screen in points).
    kiln::Size launchScreen_{960, 640};
    bool launched_ = false;
    // The launches this session has made.
    int launches_ = 0;
    // The first launch's age gate, answered as a run nobody plays answers it;
    // a player who answers it by touch leaves it out.
    std::unique_ptr<TermsGateAnswer> terms_ = std::make_unique<TermsGateAnswer>();

private:
    static void dropProcessState()
    {
        kiln::KLDirectorCaller::destroy();
        Settings::destroyForTests();
        CloudSaveManager::destroyInstance();
        Profile::destroy();
    }

    bool wallClockFollows_ = false;
    int64_t wallClockStart_ = 0;
};

} // namespace gametest
