#pragma once
// A small event-driven XML reader: tinyxml2 parses the document whole, then
// a visitor walks it in document order and calls the delegator back for
// every element start, element end and run of text.
#include <cstddef>
#include <string>

#include <tinyxml2.h>

namespace kiln {

class SAXParser;

class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;
    // `ctx` is the parser. `atts` holds each attribute's name and value in
    // document order, then a null entry.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    virtual void textHandler(void* ctx, const char* text, int len) = 0;
};

// Reports a parsed document to a parser's delegator.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(SAXParser* parser)
        : _parser(parser)
    {
    }

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override;
    bool VisitExit(const tinyxml2::XMLElement& element) override;
    bool Visit(const tinyxml2::XMLText& text) override;

private:
    SAXParser* _parser;
};

class SAXParser {
public:
    // Any encoding is accepted; the text is read as UTF-8.
    bool init(const char* encoding);
    void setDelegator(SAXDelegator* delegator) { _delegator = delegator; }

    // False, with no callback made, when the text is not well-formed XML.
    bool parse(const char* xmlData, size_t dataLength);
    // Reads the file through the file utilities; false when it cannot be read
    // or is not well-formed XML.
    bool parse(const std::string& filename);

private:
    friend class XmlSaxHander;

    SAXDelegator* _delegator = nullptr;
};

} // namespace kiln
