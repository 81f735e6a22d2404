// The GUI file reader: version texts, both file formats read into the widget
// trees they describe, the object factory's names, custom classes, and files
// that are broken or nested without end.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/SourcePaths.h"
#include "support/TempDir.h"
#include "ui/UIFixture.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/studio/GUIReader.h"
#include "kiln/studio/ObjectFactory.h"
#include "kiln/studio/WidgetPropertiesReader0300.h"
#include "kiln/studio/reader/ButtonReader.h"
#include "kiln/studio/reader/WidgetReader.h"
#include "kiln/ui/UIButton.h"
#include "kiln/ui/UIImageView.h"
#include "kiln/ui/UILayout.h"
#include "kiln/ui/UIListView.h"
#include "kiln/ui/UIPageView.h"
#include "kiln/ui/UIScrollView.h"
#include "kiln/ui/UIText.h"

namespace {

using kilnstudio::GUIReader;
using kilnstudio::ObjectFactory;
using namespace kiln::ui;
using kiln::Node;

class GUIReaderTest : public uitest::UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        searchIn({guiFolder()});
    }

    static std::filesystem::path guiFolder() { return testsupport::fixturesFolder() / "studio" / "gui"; }

    static Widget* child(Node* parent, const char* name)
    {
        Node* found = parent ? parent->getChildByName(name) : nullptr;
        return dynamic_cast<Widget*>(found);
    }
};

TEST(GUIReaderVersionTest, VersionTextsGiveTheirNumbersWithoutOverflow)
{
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"0.2.5.0", 250},   {"0.2.4.9", 249},  {"1.2.0.0", 1200}, {"1.0", 0},       {"abc.def.g", 0},
        {"", 0},            {"10.0.0.0", 10000},
        // Parts past int are saturated and the sum is clamped, never wrapped.
        {"99999999999.0.0.0", INT_MAX}, {"-99999999999.0.0.0", INT_MIN}, {"2147483647.9.9.9", INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GUIReader::getInstance()->parseVersionNumber(c.text), c.expected) << c.text;
}

TEST_F(GUIReaderTest, EveryWidgetAndReaderNameIsThereBeforeTheFirstFile)
{
    const char* const readers[] = {"WidgetReader",     "ButtonReader",    "CheckBoxReader",   "ImageViewReader",
                                   "LayoutReader",     "ListViewReader",  "LoadingBarReader", "PageViewReader",
                                   "ScrollViewReader", "SliderReader",    "TextAtlasReader",  "TextBMFontReader",
                                   "TextFieldReader",  "TextReader"};
    ObjectFactory* factory = ObjectFactory::getInstance();
    for (const char* name : readers) {
        EXPECT_TRUE(factory->isRegistered(name)) << name;
        kilnstudio::WidgetReaderProtocol* reader = factory->createReader(name);
        ASSERT_NE(reader, nullptr) << name;
        EXPECT_EQ(reader, factory->createReader(name)) << name << ": one instance";
    }
    EXPECT_EQ(factory->createReader("ButtonReader"), kilnstudio::ButtonReader::getInstance());
    EXPECT_EQ(factory->createReader("Button"), nullptr);
    EXPECT_EQ(factory->createReader("PanelReader"), nullptr);
    EXPECT_EQ(kilnstudio::WidgetPropertiesReader0300::readerNameFor("Panel"), "LayoutReader");
    EXPECT_EQ(kilnstudio::WidgetPropertiesReader0300::readerNameFor("LabelBMFont"), "TextBMFontReader");
}

TEST_F(GUIReaderTest, CurrentFormatGivesTheDescribedTree)
{
    Widget* root = GUIReader::getInstance()->createWidgetFromFile("current.json");
    ASSERT_NE(root, nullptr);
    const std::string directory = GUIReader::getInstance()->getFileDirectory();
    EXPECT_EQ(directory, guiFolder().string() + "/");

    auto* layout = dynamic_cast<Layout*>(root);
    ASSERT_NE(layout, nullptr) << "Panel becomes a Layout";
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getTag(), 7);
    // A zero-sized root layout takes the design size.
    EXPECT_EQ(root->getContentSize(), kiln::Size(480, 320));
    EXPECT_EQ(GUIReader::getInstance()->getDesignSize("current.json"), kiln::Size(480, 320));

    auto* swatch = dynamic_cast<ImageView*>(child(root, "swatch"));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->getPosition(), kiln::Vec2(20, 30));
    EXPECT_EQ(swatch->getAnchorPoint(), kiln::Vec2(0, 0));
    EXPECT_EQ(swatch->getColor(), kiln::Color3B(44, 128, 255)) << "300 keeps its low 8 bits";
    EXPECT_EQ(swatch->getActionTag(), 41);
    EXPECT_EQ(swatch->getContentSize(), kiln::Size(8, 8)) << "the local image loaded";

    auto* button = dynamic_cast<Button*>(child(root, "framed"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getPositionType(), Widget::PositionType::PERCENT);
    EXPECT_EQ(button->getPositionPercent(), kiln::Vec2(0.25f, 0.5f));
    EXPECT_EQ(button->getAnchorPoint(), kiln::Vec2(0.5f, 1.0f)) << "only y was given";
    EXPECT_EQ(button->getOpacity(), 200);
    EXPECT_EQ(button->getTitleText(), "Go");
    EXPECT_EQ(button->getContentSize(), kiln::Size(8, 8)) << "the sprite frame of the sheet loaded";
    EXPECT_NE(kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("studio_green.png"), nullptr);

    auto* list = dynamic_cast<ListView*>(child(root, "list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(list->getItems()[0]->getName(), "first");
    EXPECT_EQ(list->getItems()[1]->getName(), "second");
    EXPECT_EQ(list->getItems()[2]->getName(), "third");
    EXPECT_EQ(list->getDirection(), ScrollView::Direction::VERTICAL) << "1.9 truncates to 1";

    auto* pages = dynamic_cast<PageView*>(child(root, "pages"));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPages().size(), 2u);
    EXPECT_EQ(pages->getPages().at(0)->getName(), "pageA");
    EXPECT_EQ(pages->getPages().at(1)->getName(), "pageB");

    // Under a plain widget, file positions are relative to its anchor point.
    Widget* anchored = child(root, "anchored");
    ASSERT_NE(anchored, nullptr);
    Widget* under = child(anchored, "underImage");
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->getPosition(), kiln::Vec2(3, 4) + anchored->getAnchorPointInPoints());

    // Unknown class names and non-widgets build nothing, children included.
    EXPECT_EQ(child(root, "ghost"), nullptr);
    EXPECT_EQ(child(root, "notAWidget"), nullptr);
    EXPECT_EQ(root->getChildByName("ghostChild"), nullptr);
}

TEST_F(GUIReaderTest, OlderFormatGivesTheDescribedTree)
{
    Widget* root = GUIReader::getInstance()->createWidgetFromFile("older.json");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(dynamic_cast<Layout*>(root), nullptr);
    EXPECT_EQ(root->getName(), "oldRoot");
    EXPECT_EQ(root->getContentSize(), kiln::Size(100, 80));
    EXPECT_EQ(root->getColor(), kiln::Color3B(12, 255, 255));

    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("studio_sheet.plist");
    auto* button = dynamic_cast<Button*>(child(root, "oldButton"));
    ASSERT_NE(button, nullptr) << "TextButton becomes a Button";
    EXPECT_EQ(button->getPosition(), kiln::Vec2(5, 6));
    auto* scroll = dynamic_cast<ScrollView*>(child(root, "oldScroll"));
    ASSERT_NE(scroll, nullptr) << "DragPanel becomes a ScrollView";
    EXPECT_EQ(scroll->getDirection(), ScrollView::Direction::VERTICAL);
    EXPECT_EQ(scroll->getInnerContainerSize(), kiln::Size(30, 90));
    auto* label = dynamic_cast<Text*>(child(root, "oldLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringValue(), "hello");
    EXPECT_EQ(child(root, "oldPages"), nullptr) << "no page views in the older format";
    auto* image = dynamic_cast<ImageView*>(child(root, "oldImage"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getContentSize(), kiln::Size(8, 8)) << "file under the GUI file's directory";
    Widget* oldChild = child(image, "oldChild");
    ASSERT_NE(oldChild, nullptr);
    EXPECT_EQ(oldChild->getPosition(), kiln::Vec2(3, 4)) << "older children keep their file position";
    EXPECT_EQ(GUIReader::getInstance()->getDesignSize("older.json"), kiln::Size(100, 80));
}

TEST_F(GUIReaderTest, ATreeReadFromAFileDrawsItsImages)
{
    Widget* root = GUIReader::getInstance()->createWidgetFromFile("current.json");
    ASSERT_NE(root, nullptr);
    // Leave only the local swatch (blue, 8 x 8 at 20,30) and the background.
    for (const char* name : {"framed", "list", "pages", "anchored"})
        child(root, name)->setVisible(false);
    runScene({root});
    expectPixelsOfNextFrame({
        {24, 34, testsupport::kBlue, "the swatch image"},
        {200, 200, testsupport::Pixel{10, 20, 30, 255}, "the root layout's solid background"},
    });
}

TEST_F(GUIReaderTest, BrokenMissingAndBottomlessFilesGiveNoTreeOrACappedOne)
{
    testsupport::TempDir temp;
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(temp.path() / name) << text;
        return (temp.path() / name).string();
    };
    GUIReader* reader = GUIReader::getInstance();
    EXPECT_EQ(reader->createWidgetFromFile("no_such_file.json"), nullptr);
    EXPECT_EQ(reader->createWidgetFromFile(write("bad.json", "{\"version\": ").c_str()), nullptr);
    EXPECT_EQ(reader->createWidgetFromFile(write("array.json", "[1,2,3]").c_str()), nullptr);
    EXPECT_EQ(reader->createWidgetFromFile(
                  write("wrongkinds.json", R"({"version":"1.2.0.0","widgetTree":{"classname":5,"children":"x"}})").c_str()),
              nullptr);
    // Wrong kinds everywhere inside a real node: defaults, no crash.
    Widget* odd = reader->createWidgetFromFile(
        write("odd.json", R"({"version":"1.2.0.0","textures":"nope","widgetTree":{"classname":"Button",
            "options":{"name":3,"x":"1","scale9Enable":"true","normalData":[1],"fontSize":1.5,
            "layoutParameter":{"type":2,"align":999},"colorR":-1},"children":[null,7,{"classname":"Text"}]}})")
            .c_str());
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getName(), "default");
    EXPECT_EQ(odd->getColor().r, 255);
    EXPECT_EQ(odd->getChildrenCount() >= 1, true);
    // Deep nesting is cut at the depth cap rather than exhausting the stack.
    Widget* deep = reader->createWidgetFromFile("deep.json");
    ASSERT_NE(deep, nullptr);
    int depth = 0;
    for (Node* node = deep; node && node->getChildByName("level" + std::to_string(depth + 1)); ++depth)
        node = node->getChildByName("level" + std::to_string(depth + 1));
    EXPECT_EQ(depth, kilnstudio::WidgetPropertiesReader::kMaxTreeDepth - 1);
    std::string text(100000, '[');
    EXPECT_EQ(reader->createWidgetFromFile(write("brackets.json", text).c_str()), nullptr);
}

// A custom widget class: a list view subclass with its own property hook.
class TallyList : public ListView {
public:
    static kiln::Ref* createInstance()
    {
        auto* list = new TallyList();
        list->init();
        list->autorelease();
        return list;
    }
};

kiln::Ref* makePlainObject()
{
    auto* object = new kiln::Ref();
    object->autorelease();
    return object;
}

TEST_F(GUIReaderTest, CustomClassesGetTheirBaseReader)
{
    ObjectFactory::TInfo registration("TallyList", &TallyList::createInstance);
    // A registered class that is no widget never becomes one.
    ObjectFactory::TInfo plain("PlainGuiThing", &makePlainObject);
    testsupport::TempDir temp;
    const std::string path = (temp.path() / "custom.json").string();
    std::ofstream(path) << R"({"version":"1.2.0.0","widgetTree":{"classname":"TallyList",
        "options":{"name":"tally","width":30,"height":40,"direction":2,"itemMargin":6,"customProperty":"{\"a\":1}"},
        "children":[{"classname":"Text","options":{"name":"row"}}]}})";
    auto* list = dynamic_cast<TallyList*>(GUIReader::getInstance()->createWidgetFromFile(path.c_str()));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getName(), "tally");
    EXPECT_EQ(list->getDirection(), ScrollView::Direction::HORIZONTAL) << "set up by the list view reader";
    EXPECT_EQ(list->getItemsMargin(), 6.0f);
    ASSERT_EQ(list->getItems().size(), 1u);

    const std::string plainPath = (temp.path() / "plain.json").string();
    std::ofstream(plainPath) << R"({"version":"1.2.0.0","widgetTree":{"classname":"Panel",
        "children":[{"classname":"PlainGuiThing","options":{"name":"p"}}]}})";
    Widget* root = GUIReader::getInstance()->createWidgetFromFile(plainPath.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildByName("p"), nullptr);
}

} // namespace
