/*
 * Runs XML text and one bundled file through SAXParser and checks the callbacks that come out. The
 * fixture initialises the parser and installs a recorder as its delegator; the recorder turns each
 * start, end and text callback into one string. The tests then compare that list in order, so a
 * missing, extra or misplaced callback fails them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/files/FilesFixture.h"
#include "kiln/platform/SAXParser.h"

namespace {

using filestest::FilesFixture;
using kiln::SAXParser;
using Strings = std::vector<std::string>;

// Writes every callback down as one line, and checks the context each time.
class SAXRecorder : public kiln::SAXDelegator {
public:
    explicit SAXRecorder(SAXParser* parser)
        : _parser(parser)
    {
    }

    void startElement(void* ctx, const char* name, const char** atts) override
    {
        EXPECT_EQ(ctx, _parser);
        std::string line = std::string("start ") + name;
        // The attributes come as one flat array of name, value, name, value, closed by a null
        // pointer, so the loop steps by two.
        for (const char** att = atts; *att; att += 2)
            line += std::string(" ") + att[0] + "=" + att[1];
        events.push_back(line);
    }
    void endElement(void* ctx, const char* name) override
    {
        EXPECT_EQ(ctx, _parser);
        events.push_back(std::string("end ") + name);
    }
    void textHandler(void* ctx, const char* text, int len) override
    {
        EXPECT_EQ(ctx, _parser);
        events.push_back("text " + std::string(text, static_cast<size_t>(len)));
    }

    Strings events;

private:
    SAXParser* _parser;
};

class SAXParserTest : public FilesFixture {
protected:
    bool parse(const std::string& xml) { return _parser.parse(xml.data(), xml.size()); }

    SAXParser _parser;
    // Declared after _parser because it takes that object's address, which it expects back as the
    // context of each callback.
    SAXRecorder _recorder{&_parser};

    void SetUp() override
    {
        FilesFixture::SetUp();
        ASSERT_TRUE(_parser.init("UTF-8"));
        _parser.setDelegator(&_recorder);
    }
};

TEST_F(SAXParserTest, ReportsElementsAttributesAndTextInDocumentOrder)
{
    ASSERT_TRUE(parse("<?xml version=\"1.0\"?><!-- a comment --><map w=\"2\" h=\"1\">"
                      "<tile id=\"7\"/>a &amp; b<![CDATA[<raw>]]><empty></empty></map>"));
    // The declaration and the comment leave no line, &amp; arrives decoded, and the CDATA section
    // is a text callback of its own. An element closed in its own tag still gets an end.
    EXPECT_EQ(_recorder.events, (Strings{"start map w=2 h=1", "start tile id=7", "end tile", "text a & b",
                                         "text <raw>", "start empty", "end empty", "end map"}));
}

TEST_F(SAXParserTest, ReadsOnlyTheGivenLength)
{
    const std::string xml = "<a/><b/>";
    // Four bytes are exactly "<a/>". Reading on into "<b/>" would add two more events.
    ASSERT_TRUE(_parser.parse(xml.data(), 4));
    EXPECT_EQ(_recorder.events, (Strings{"start a", "end a"}));
}

TEST_F(SAXParserTest, MalformedDocumentsAreRefusedWithoutCallbacks)
{
    const char* cases[] = {
        "<map><layer></map>",
        "<map>",
        "<map a=\"1></map>",
        "just text",
        "",
    };
    for (const char* xml : cases) {
        _recorder.events.clear();
        EXPECT_FALSE(parse(xml)) << xml;
        EXPECT_TRUE(_recorder.events.empty()) << xml;
    }
    EXPECT_FALSE(_parser.parse(nullptr, 0));
}

TEST_F(SAXParserTest, ParsesAFileFromTheBundle)
{
    ASSERT_TRUE(_parser.parse(std::string("sax/tiles.xml")));
    // tinyxml2 keeps no text node that is only white space.
    EXPECT_EQ(_recorder.events, (Strings{"start map version=1.0 orientation=orthogonal width=2 height=1",
                                         "start layer name=ground", "start data encoding=csv", "text 1,2", "end data",
                                         "end layer", "end map"}));
    EXPECT_FALSE(_parser.parse(std::string("sax/missing.xml")));
    EXPECT_FALSE(_parser.parse(std::string("")));
}

TEST_F(SAXParserTest, ParsesWithoutADelegator)
{
    SAXParser parser;
    const std::string xml = "<a x=\"1\">text</a>";
    // This parser has had neither init nor setDelegator called, and parsing still succeeds.
    EXPECT_TRUE(parser.parse(xml.data(), xml.size()));
}

} // namespace
