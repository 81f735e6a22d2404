/*
 * Turns XML text into start, text and end callbacks on the delegator. The file overload of parse
 * loads the bytes and passes them to the buffer overload, which builds the whole tree before an
 * XmlSaxHander walks it. The handler looks up the parser's delegator at each event, so a parser
 * without one still parses and reports success.
 */
#include "kiln/platform/SAXParser.h"

#include <cstring>
#include <vector>

#include "kiln/platform/FileUtils.h"

namespace kiln {

bool XmlSaxHander::VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute)
{
    if (SAXDelegator* delegator = _parser->_delegator) {
        // Two attributes give five entries with the closing null. The array lasts only for this
        // callback.
        std::vector<const char*> attributes;
        for (const tinyxml2::XMLAttribute* attribute = firstAttribute; attribute; attribute = attribute->Next()) {
            attributes.push_back(attribute->Name());
            attributes.push_back(attribute->Value());
        }
        attributes.push_back(nullptr);
        delegator->startElement(_parser, element.Name(), attributes.data());
    }
    // True lets the walk go on into the children; false would skip them.
    return true;
}

bool XmlSaxHander::VisitExit(const tinyxml2::XMLElement& element)
{
    if (SAXDelegator* delegator = _parser->_delegator)
        delegator->endElement(_parser, element.Name());
    return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLText& text)
{
    if (SAXDelegator* delegator = _parser->_delegator)
        delegator->textHandler(_parser, text.Value(), static_cast<int>(std::strlen(text.Value())));
    return true;
}

bool SAXParser::init(const char*)
{
    return true;
}

bool SAXParser::parse(const char* xmlData, size_t dataLength)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // A document with errors is refused whole: what tinyxml2 kept of it is
    // not the document its author meant.
    if (!xmlData || document.Parse(xmlData, dataLength) != tinyxml2::XML_SUCCESS)
        return false;
    // Created only after a clean parse, so a delegator never sees part of a broken document.
    XmlSaxHander handler(this);
    return document.Accept(&handler);
}

bool SAXParser::parse(const std::string& filename)
{
    const Data data = FileUtils::getInstance()->getDataFromFile(filename);
    if (data.isNull())
        return false;
    return parse(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

} // namespace kiln
