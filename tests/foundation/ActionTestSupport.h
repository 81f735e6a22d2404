#pragma once
// Actions that write what is done to them into a journal: "a.start",
// "a(0.25)" for update(0.25), "a.stop", "a.destroyed". Interval probes may be
// made without a reverse; reversing one gives a probe named "a'".
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DirectorTestSupport.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionManager.h"
#include "kiln/2d/Node.h"

namespace testsupport {

using Journal = std::vector<std::string>;

// "a(0.25)": the progress rounded to 3 decimals.
inline std::string updateEntry(const std::string& name, float t)
{
    char text[32];
    std::snprintf(text, sizeof text, "(%.3g)", static_cast<double>(t));
    return name + text;
}

class ProbeInterval : public kiln::ActionInterval {
public:
    static ProbeInterval* create(std::string name, float duration, Journal* journal, bool reversible = true)
    {
        auto* probe = new ProbeInterval(std::move(name), journal, reversible);
        probe->initWithDuration(duration);
        probe->autorelease();
        return probe;
    }

    ~ProbeInterval() override { record(".destroyed"); }

    ProbeInterval* clone() const override { return create(_name, _duration, _journal, _reversible); }
    ProbeInterval* reverse() const override
    {
        return _reversible ? create(_name + "'", _duration, _journal) : nullptr;
    }
    void startWithTarget(kiln::Node* target) override
    {
        record(".start");
        ActionInterval::startWithTarget(target);
    }
    void stop() override
    {
        record(".stop");
        ActionInterval::stop();
    }
    void update(float t) override
    {
        _journal->push_back(updateEntry(_name, t));
        if (onUpdate)
            onUpdate(t);
    }

    // Runs after each update is recorded.
    std::function<void(float)> onUpdate;

private:
    ProbeInterval(std::string name, Journal* journal, bool reversible)
        : _name(std::move(name))
        , _journal(journal)
        , _reversible(reversible)
    {
    }

    void record(const char* what) { _journal->push_back(_name + what); }

    std::string _name;
    Journal* _journal;
    bool _reversible;
};

// Records "i!" each time it acts.
class ProbeInstant : public kiln::ActionInstant {
public:
    static ProbeInstant* create(std::string name, Journal* journal)
    {
        auto* probe = new ProbeInstant(std::move(name), journal);
        probe->autorelease();
        return probe;
    }

    ProbeInstant* clone() const override { return create(_name, _journal); }
    ProbeInstant* reverse() const override { return create(_name + "'", _journal); }
    void startWithTarget(kiln::Node* target) override
    {
        _journal->push_back(_name + ".start");
        ActionInstant::startWithTarget(target);
    }
    void stop() override
    {
        _journal->push_back(_name + ".stop");
        ActionInstant::stop();
    }
    void update(float) override { _journal->push_back(_name + "!"); }

private:
    ProbeInstant(std::string name, Journal* journal)
        : _name(std::move(name))
        , _journal(journal)
    {
    }

    std::string _name;
    Journal* _journal;
};

// A director and a running root node for actions to run on; step() moves
// the director's action manager on by hand.
class RunningRootFixture : public DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        _root = kiln::Node::create();
        _root->retain();
        _root->onEnter();
        _root->onEnterTransitionDidFinish();
    }

    void TearDown() override
    {
        _root->onExit();
        _root->cleanup();
        _root->release();
        DirectorFixture::TearDown();
    }

    void step(float dt) { _director->getActionManager()->update(dt); }

    kiln::Node* _root = nullptr;
    Journal _journal;
};

} // namespace testsupport
