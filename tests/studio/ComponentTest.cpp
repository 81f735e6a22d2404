// Studio components: render components build their node from a description
// and put it into their owner, refuse descriptions and resources that do not
// load; audio components check their file; the input delegate registers one
// listener per kind and rebuilds it when its mode changes.
#include <gtest/gtest.h>

#include <string>

#include "support/SourcePaths.h"
#include "ui/UIFixture.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/studio/ObjectFactory.h"
#include "kiln/studio/armature/Armature.h"
#include "kiln/studio/armature/ArmatureAnimation.h"
#include "kiln/studio/armature/ArmatureDataManager.h"
#include "kiln/studio/component/ComAudio.h"
#include "kiln/studio/component/ComController.h"
#include "kiln/studio/component/ComRender.h"
#include "kiln/ui/UILayout.h"

namespace {

using namespace kilnstudio;

// Sets the search folder that the relative paths in the descriptions need, and offers a helper
// that feeds JSON text to a component. The tests then look at the node, name or listener that
// results.
class ComponentTest : public uitest::UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        searchIn({testsupport::fixturesFolder() / "studio"});
    }
    void TearDown() override
    {
        // Armature descriptions are loaded here by the render components themselves, not in SetUp,
        // so their records have to be removed after each test.
        ArmatureDataManager::getInstance()->unloadConfigFile("");
        UIFixture::TearDown();
    }

    // The parsed document lives only for this call, so a component has to take what it needs from
    // it before serialize returns.
    static bool serialize(kiln::Component* component, const std::string& text)
    {
        JsonDocument description;
        description.Parse(text.c_str());
        return component->serialize(&description);
    }
};

// Goes through the kinds of node a render component can build, with matching rows that must be
// refused, then follows one accepted component into its owner and out again.
TEST_F(ComponentTest, RenderComponentsBuildTheirNodeOrReportFailure)
{
    kiln::Node* owner = kiln::Node::create();
    runScene({owner});
    // The refused rows differ from accepted ones in one respect where possible: a missing file, no
    // resource type, a frame name that is not in the sheet, a class name that is not known, or no
    // file data at all.
    const struct {
        const char* description;
        bool accepted;
    } cases[] = {
        {R"({"classname":"KLSprite","fileData":{"path":"gui/swatch.png","resourceType":0}})", true},
        {R"({"classname":"KLSprite","fileData":{"path":"gui/missing.png","resourceType":0}})", false},
        {R"({"classname":"KLSprite","fileData":{"path":"gui/swatch.jpg","resourceType":0}})", false},
        {R"({"classname":"KLSprite","fileData":{"path":"gui/swatch.png"}})", false},
        {R"({"classname":"KLSprite","fileData":{"plistFile":"gui/studio_sheet.plist","path":"studio_red.png",
             "resourceType":1}})", true},
        {R"({"classname":"KLSprite","fileData":{"plistFile":"gui/studio_sheet.plist","path":"no_frame.png",
             "resourceType":1}})", false},
        {R"({"classname":"GUIComponent","fileData":{"path":"gui/older.json","resourceType":0}})", true},
        {R"({"classname":"GUIComponent","fileData":{"path":"gui/missing.json","resourceType":0}})", false},
        {R"({"classname":"KLArmature","selectedactionname":"spin",
             "fileData":{"path":"armature/runner.ExportJson","resourceType":0}})", true},
        {R"({"classname":"KLArmature","fileData":{"path":"gui/swatch.png","resourceType":0}})", false},
        {R"({"classname":"KLUnknown","fileData":{"path":"gui/swatch.png","resourceType":0}})", false},
        {R"({"classname":"KLSprite"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        ComRender* render = ComRender::create();
        EXPECT_EQ(serialize(render, c.description), c.accepted);
        // A refused description must leave no node behind, so that a caller who ignores the result
        // does not add a half-built one to the scene.
        EXPECT_EQ(render->getNode() != nullptr, c.accepted);
    }

    ComRender* armature = ComRender::create();
    ASSERT_TRUE(serialize(armature, R"({"classname":"KLArmature","name":"hero","selectedactionname":"spin",
        "fileData":{"path":"armature/runner.ExportJson","resourceType":0}})"));
    EXPECT_EQ(armature->getName(), "hero");
    auto* played = dynamic_cast<Armature*>(armature->getNode());
    ASSERT_NE(played, nullptr);
    // The movement named in the description is already playing when serialize returns; the caller
    // does not have to start it.
    EXPECT_EQ(played->getAnimation()->getCurrentMovementID(), "spin");

    // The node joins the owner with the component and leaves with it.
    owner->addComponent(armature);
    EXPECT_EQ(played->getParent(), owner);
    // Components are removed by name, and this one's name came from its description, so the
    // current name is asked for instead of the default.
    owner->removeComponent(armature->getName());
    EXPECT_EQ(played->getParent(), nullptr);
}

// Checks refused audio descriptions, so no sound has to be played, and then that the factory can
// create each of the four components by its class name.
TEST_F(ComponentTest, AudioComponentsCheckTheirFileAndTheFactoryKnowsEveryComponent)
{
    ComAudio* audio = ComAudio::create();
    EXPECT_EQ(audio->getName(), "KLComAudio");
    EXPECT_FALSE(serialize(audio, R"({"classname":"KLComAudio","fileData":{"path":"missing.wav","resourceType":0}})"));
    // This file exists, unlike the one before, but the description has no resource type, so it is
    // refused as well.
    EXPECT_FALSE(serialize(audio, R"({"classname":"KLComAudio","fileData":{"path":"gui/swatch.png"}})"));
    EXPECT_FALSE(serialize(audio, "null"));

    for (const char* name : {"ComAttribute", "ComAudio", "ComController", "ComRender"}) {
        std::string asked = name;
        EXPECT_NE(dynamic_cast<kiln::Component*>(ObjectFactory::getInstance()->createWidget(asked)), nullptr) << name;
    }
}

// Follows the touch listener through storing a setting, enabling, a repeated enable, a change of
// mode and disabling.
TEST_F(ComponentTest, InputDelegateRegistersOneListenerAndRebuildsIt)
{
    kiln::Node* owner = kiln::Node::create();
    runScene({owner});
    ComController* controller = ComController::create();
    EXPECT_EQ(controller->getName(), "KLComController");
    // Set before touches are enabled: the value is remembered for the listener made later, and
    // must not create one now.
    controller->setTouchPriority(5);
    EXPECT_EQ(controller->getTouchListener(), nullptr) << "only stored while touches are off";
    controller->setTouchEnabled(true);
    kiln::EventListener* first = controller->getTouchListener();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<kiln::EventListenerTouchAllAtOnce*>(first), nullptr);
    controller->setTouchEnabled(true);
    // Comparing addresses shows that no second listener was made. Two registered listeners would
    // deliver each touch twice.
    EXPECT_EQ(controller->getTouchListener(), first) << "enabling twice registers one listener";
    // The two modes use different listener classes, so the existing one cannot be adjusted and has
    // to be replaced. The earlier pointer must not be used after this line.
    controller->setTouchMode(1);
    EXPECT_NE(dynamic_cast<kiln::EventListenerTouchOneByOne*>(controller->getTouchListener()), nullptr);
    controller->setKeyboardEnabled(true);
    // The keyboard is left enabled, so switching touches off has to remove the touch listener
    // alone, and the controller later joins and leaves its owner with a listener still registered.
    controller->setTouchEnabled(false);
    EXPECT_EQ(controller->getTouchListener(), nullptr);
    // The owner gets its per-frame update once the controller joins it.
    owner->addComponent(controller);
    frame();
    owner->removeComponent(controller->getName());
}

} // namespace
