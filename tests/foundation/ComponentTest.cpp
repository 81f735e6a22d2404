// Components attached to nodes: attach and detach calls, updates with the
// node, and changes made by components while they are being updated.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kiln/2d/Component.h"
#include "kiln/2d/Node.h"
#include "foundation/DirectorTestSupport.h"
#include "kiln/base/AutoreleasePool.h"

using namespace kiln;

namespace {

// Logs what happens to it into a shared list.
class LoggingComponent : public Component {
public:
    static LoggingComponent* create(const std::string& name, std::vector<std::string>* log)
    {
        auto* component = new LoggingComponent();
        component->setName(name);
        component->_log = log;
        component->autorelease();
        return component;
    }
    ~LoggingComponent() override
    {
        if (_log)
            _log->push_back("destroyed " + getName());
    }

    void onEnter() override { _log->push_back("enter " + getName()); }
    void onExit() override { _log->push_back("exit " + getName()); }
    void update(float delta) override
    {
        _log->push_back("update " + getName());
        if (onUpdate)
            onUpdate();
    }

    std::function<void()> onUpdate;

private:
    std::vector<std::string>* _log = nullptr;
};

class ComponentTest : public testsupport::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        node = Node::create();
        node->retain();
    }
    void TearDown() override
    {
        node->release();
        DirectorFixture::TearDown();
    }

    size_t count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }

    Node* node = nullptr;
    std::vector<std::string> log;
};

} // namespace

TEST_F(ComponentTest, AddingTwiceUnderOneNameKeepsTheFirst)
{
    auto* first = LoggingComponent::create("physics", &log);
    auto* second = LoggingComponent::create("physics", &log);
    EXPECT_TRUE(node->addComponent(first));
    EXPECT_FALSE(node->addComponent(second));
    EXPECT_EQ(log, std::vector<std::string>{"enter physics"});
    EXPECT_EQ(first->getOwner(), node);
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_EQ(first->getReferenceCount(), 2u); // the creator's (autoreleased) and the container's
}

TEST_F(ComponentTest, RemovingDetachesAndUnknownNamesAreRefused)
{
    EXPECT_FALSE(node->removeComponent("none")); // no container yet
    auto* component = LoggingComponent::create("a", &log);
    component->retain();
    node->addComponent(component);
    EXPECT_FALSE(node->removeComponent("b"));
    EXPECT_TRUE(node->removeComponent("a"));
    EXPECT_EQ(component->getOwner(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a"}));
    EXPECT_EQ(component->getReferenceCount(), 2u); // ours and the pending autorelease: the container let go
    component->release();
}

TEST_F(ComponentTest, UpdateReachesEveryComponentDisabledOnesToo)
{
    auto* a = LoggingComponent::create("a", &log);
    a->setEnabled(false);
    node->addComponent(a);
    node->addComponent(LoggingComponent::create("b", &log));
    log.clear();
    node->update(0.016f);
    EXPECT_EQ(count("update a"), 1u);
    EXPECT_EQ(count("update b"), 1u);
}

TEST_F(ComponentTest, AfterRemovingEveryComponentTheUpdateSkipsThem)
{
    node->addComponent(LoggingComponent::create("a", &log));
    node->removeComponent("a");
    log.clear();
    node->update(0.016f);
    EXPECT_TRUE(log.empty());
}

TEST_F(ComponentTest, ComponentsMayRemoveComponentsWhileBeingUpdated)
{
    // Whichever of the two runs first removes both; the other must not be
    // updated after its removal, and nothing may be touched after release.
    auto* a = LoggingComponent::create("a", &log);
    auto* b = LoggingComponent::create("b", &log);
    node->addComponent(a);
    node->addComponent(b);
    a->onUpdate = [this] {
        node->removeComponent("b");
        node->removeComponent("a");
    };
    b->onUpdate = [this] {
        node->removeComponent("a");
        node->removeComponent("b");
    };
    log.clear();
    node->update(0.016f);
    EXPECT_EQ(count("update a") + count("update b"), 1u);
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(count("destroyed a"), 1u);
    EXPECT_EQ(count("destroyed b"), 1u);
}

TEST_F(ComponentTest, ComponentsMayAddComponentsWhileBeingUpdated)
{
    auto* a = LoggingComponent::create("a", &log);
    node->addComponent(a);
    a->onUpdate = [this] {
        if (!node->getComponent("late"))
            node->addComponent(LoggingComponent::create("late", &log));
    };
    log.clear();
    node->update(0.016f);
    EXPECT_EQ(count("enter late"), 1u);
    EXPECT_EQ(count("update late"), 0u); // it joins from the next update on
    node->update(0.016f);
    EXPECT_EQ(count("update late"), 1u);
}

TEST_F(ComponentTest, RemoveAllDetachesEverythingAndStopsTheUpdate)
{
    Scene* scene = Scene::create();
    _director->runWithScene(scene);
    frame(); // skipped: the first frame after starting
    frame(); // the scene takes over
    scene->addChild(node);
    node->scheduleUpdate();
    auto* a = LoggingComponent::create("a", &log);
    a->retain();
    node->addComponent(a);
    frame();
    EXPECT_EQ(count("update a"), 1u);

    node->removeAllComponents();
    EXPECT_EQ(a->getOwner(), nullptr);
    EXPECT_EQ(count("exit a"), 1u);
    EXPECT_EQ(a->getReferenceCount(), 1u); // the pool and the container let go
    // The node's update is no longer scheduled: a component added now is not updated.
    node->addComponent(LoggingComponent::create("b", &log));
    frame();
    EXPECT_EQ(count("update b"), 0u);
    a->release();
}

TEST_F(ComponentTest, RemoveAllWithoutComponentsKeepsTheUpdate)
{
    struct Counting : Node {
        int updates = 0;
        void update(float dt) override { ++updates; }
    };
    Scene* scene = Scene::create();
    _director->runWithScene(scene);
    frame(); // skipped: the first frame after starting
    frame(); // the scene takes over
    auto* counting = new Counting();
    counting->init();
    scene->addChild(counting);
    counting->release();
    counting->scheduleUpdate();
    counting->removeAllComponents();
    frame();
    EXPECT_EQ(counting->updates, 1);
}

TEST_F(ComponentTest, DestroyingTheNodeLeavesNoComponentPointingAtIt)
{
    auto* a = LoggingComponent::create("a", &log);
    a->retain();
    Node* owner = Node::create();
    owner->retain();
    owner->addComponent(a);
    owner->release();
    PoolManager::getInstance()->getCurrentPool()->clear(); // the node goes
    EXPECT_EQ(a->getOwner(), nullptr);
    a->release();
}
