// The attribute component: descriptions it accepts and refuses, and a file
// that does not load reported as a failure.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/TempDir.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/studio/ObjectFactory.h"
#include "kiln/studio/component/ComAttribute.h"

namespace {

using namespace kilnstudio;

// Runs a table of descriptions through new components. A description is accepted only if it has
// the expected shape and the file it names parses, and the parsed content must then be readable
// from the component.
TEST(ComAttributeTest, DescriptionsAreCheckedAndTheFileMustLoad)
{
    testsupport::TempDir temp;
    // The stream is a temporary, destroyed at the end of the statement, so the file is written and
    // closed before a component opens it.
    std::ofstream(temp.path() / "good.json") << R"({"hp": 3})";
    std::ofstream(temp.path() / "bad.json") << "{not json";
    const std::string good = (temp.path() / "good.json").string();
    const std::string bad = (temp.path() / "bad.json").string();

    const struct {
        // A string and not a character pointer, because the rows are put together at run time from
        // the temporary folder's path.
        std::string description;
        bool accepted;
        // Null where no name is to be checked. The second row gives no name and expects the class
        // name instead.
        const char* name;
    } cases[] = {
        {R"({"classname":"ComAttribute","name":"stats","fileData":{"path":")" + good + R"(","resourceType":0}})",
         true, "stats"},
        {R"({"classname":"ComAttribute","fileData":{"path":")" + good + R"(","resourceType":0}})", true,
         "ComAttribute"},
        {R"({"classname":"ComAttribute","fileData":{"path":")" + good + R"(","resourceType":1}})", false, nullptr},
        {R"({"classname":"ComAttribute","fileData":{"path":")" + good + R"("}})", false, nullptr},
        {R"({"classname":"ComAttribute","fileData":{"path":")" + bad + R"(","resourceType":0}})", false, nullptr},
        {R"({"classname":"ComAttribute","fileData":null})", false, nullptr},
        {R"({"name":"nameless"})", false, nullptr},
        {"null", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        JsonDocument description;
        description.Parse(c.description.c_str());
        ComAttribute* component = ComAttribute::create();
        // Checked before reading, so a match further down shows that the description replaced this
        // default.
        EXPECT_EQ(component->getName(), "KLComAttribute");
        EXPECT_EQ(component->serialize(&description), c.accepted);
        if (c.name) {
            EXPECT_EQ(component->getName(), c.name);
        }
        if (c.accepted) {
            // Looked up only for accepted rows, since a refused component has no such member to
            // read.
            EXPECT_EQ(component->getDocument()["hp"].GetInt(), 3);
        }
    }
    std::string name = "ComAttribute";
    kiln::Ref* made = ObjectFactory::getInstance()->createWidget(name);
    EXPECT_NE(dynamic_cast<ComAttribute*>(made), nullptr) << "registered with the factory";
}

} // namespace
