#pragma once
// A director made for one test and purged after it, reading a clock that the
// test moves by hand; and scenes and nodes that log what happens to them.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kiln/2d/Scene.h"
#include "kiln/2d/Transition.h"
#include "kiln/base/Director.h"

namespace testsupport {

using Log = std::vector<std::string>;

// The time of day the director reads. It can be set back, or made to fail.
struct ManualClock {
    double seconds = 1000.0;
    bool failing = false;

    kiln::Director::TimeSource source()
    {
        return [this](timeval* now) {
            if (failing)
                return false;
            const long long microseconds = std::llround(seconds * 1e6);
            now->tv_sec = static_cast<time_t>(microseconds / 1000000);
            now->tv_usec = static_cast<suseconds_t>(microseconds % 1000000);
            return true;
        };
    }
};

class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        kiln::Director::createInstance();
        _director = kiln::Director::getInstance();
        ASSERT_NE(_director, nullptr);
        _director->setTimeSource(_clock.source());
    }

    void TearDown() override
    {
        if (kiln::Director* director = kiln::Director::getInstance())
            director->purgeDirector();
        ASSERT_EQ(kiln::Director::getInstance(), nullptr);
    }

    // Moves the clock on, then runs the display link's entry once.
    void frame(double seconds = 1.0 / 60)
    {
        _clock.seconds += seconds;
        kiln::Director::getInstance()->mainLoop();
    }

    ManualClock _clock;
    kiln::Director* _director = nullptr;
    // Outlives the director, so scenes and nodes may log their destruction
    // when it is purged.
    Log _log;
};

// Logs "<name>.<what>" for its enter, exit, cleanup, draw and destruction,
// on top of what Base does.
template <typename Base>
class Recording : public Base {
public:
    static Recording* create(std::string name, Log* log)
    {
        auto* node = new Recording(std::move(name), log);
        node->init();
        node->autorelease();
        return node;
    }

    ~Recording() override { record("destroyed"); }

    void onEnter() override
    {
        record("onEnter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        record("onEnterTransitionDidFinish");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        record("onExitTransitionDidStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override
    {
        record("onExit");
        Base::onExit();
    }
    void cleanup() override
    {
        record("cleanup");
        Base::cleanup();
    }
    void draw(kiln::Renderer* renderer, const kiln::Mat4& transform, bool transformUpdated) override
    {
        record("draw");
        Base::draw(renderer, transform, transformUpdated);
    }

    const std::string& name() const { return _name; }

private:
    Recording(std::string name, Log* log)
        : _name(std::move(name))
        , _log(log)
    {
    }

    void record(const char* what) { _log->push_back(_name + "." + what); }

    std::string _name;
    Log* _log;
};

using RecordingScene = Recording<kiln::Scene>;
using RecordingNode = Recording<kiln::Node>;

// The smallest transition: a scene the director must treat as one.
class BareTransition : public kiln::TransitionScene {};
using RecordingTransition = Recording<BareTransition>;

} // namespace testsupport
