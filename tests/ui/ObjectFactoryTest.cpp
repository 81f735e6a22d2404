// The studio object factory: every widget class name is there before the
// first lookup, legacy names are rewritten, and names of other things never
// become widgets.
#include <gtest/gtest.h>

#include <string>

#include "UIFixture.h"
#include "kiln/studio/ObjectFactory.h"
#include "kiln/ui/UILayout.h"

namespace {

using kilnstudio::ObjectFactory;

using ObjectFactoryTest = uitest::UIFixture;

TEST_F(ObjectFactoryTest, EveryWidgetNameIsRegisteredBeforeTheFirstLookup)
{
    const char* const names[] = {"Layout", "Text", "Button", "CheckBox", "ImageView", "LoadingBar", "Slider",
                                 "TextAtlas", "TextBMFont", "TextField", "PageView", "ScrollView", "ListView"};
    ObjectFactory* factory = ObjectFactory::getInstance();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(factory->isRegistered(name));
        std::string asked = name;
        kiln::Ref* made = factory->createWidget(asked);
        auto* widget = dynamic_cast<kiln::ui::Widget*>(made);
        ASSERT_NE(widget, nullptr);
        // The class made is the one named: its description (or its class
        // for "Text", whose description is the label's) matches.
        if (std::string(name) != "Text") {
            EXPECT_EQ(widget->getDescription(), name);
        }
    }
}

TEST_F(ObjectFactoryTest, LegacyNamesAreRewrittenInPlaceAndNamesAreCaseSensitive)
{
    struct Case {
        const char* asked;
        const char* rewritten;
        bool made;
    } cases[] = {
        {"Panel", "Layout", true},       {"TextArea", "Text", true},         {"TextButton", "Button", true},
        {"Label", "Text", true},         {"LabelAtlas", "TextAtlas", true},  {"LabelBMFont", "TextBMFont", true},
        {"panel", "panel", false},       {"Sprite", "Sprite", false},        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        std::string name = c.asked;
        kiln::Ref* made = ObjectFactory::getInstance()->createWidget(name);
        EXPECT_EQ(name, c.rewritten);
        EXPECT_EQ(made != nullptr, c.made);
    }
    std::string panel = "Panel";
    EXPECT_NE(dynamic_cast<kiln::ui::Layout*>(ObjectFactory::getInstance()->createWidget(panel)), nullptr);
}

kiln::Ref* makePlainRef()
{
    auto* ref = new kiln::Ref();
    ref->autorelease();
    return ref;
}

kiln::Ref* makeNothing()
{
    return nullptr;
}

TEST_F(ObjectFactoryTest, ANameThatIsNotAWidgetNeverBecomesOne)
{
    ObjectFactory* factory = ObjectFactory::getInstance();
    // The first registration wins: "Button" stays a button.
    ObjectFactory::TInfo again("Button", &makePlainRef);
    std::string button = "Button";
    EXPECT_NE(dynamic_cast<kiln::ui::Widget*>(factory->createWidget(button)), nullptr);

    ObjectFactory::TInfo plain("PlainThingForTest", &makePlainRef);
    ObjectFactory::TInfo empty("NothingForTest", &makeNothing);
    EXPECT_EQ(factory->createReader("Button"), nullptr) << "a widget is no reader";
    EXPECT_EQ(factory->createReader("PlainThingForTest"), nullptr);
    EXPECT_EQ(factory->createReader("PanelReader"), nullptr) << "no renaming for readers";
    std::string nothing = "NothingForTest";
    EXPECT_EQ(factory->createWidget(nothing), nullptr);
    std::string unknown = "NeverRegistered";
    EXPECT_EQ(factory->createWidget(unknown), nullptr);
}

} // namespace
