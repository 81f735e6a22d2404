/*
 * Turns a layout XML file into a LayoutDocument. Read loads the text, parses it and takes the root
 * values from the "object" element, then passes each item element to readItem. Missing numeric
 * attributes fall back to defaults instead of failing the read; only empty text, a parse error or
 * a missing "object" returns false.
 */
#include "Data/LayoutDocument.h"

#include <tinyxml2.h>

#include "Data/TableReader.h"

namespace {

float floatAttribute(const tinyxml2::XMLElement* element, const char* name)
{
    return element->FloatAttribute(name, 0.0f);
}

LayoutItem readItem(const tinyxml2::XMLElement* element)
{
    LayoutItem item;
    // Attribute returns null when absent, and a std::string must not be assigned null.
    if (const char* image = element->Attribute("image"))
        item.image = image;
    item.isAnim = element->BoolAttribute("isAnim", false);
    item.puzzleGroupId = element->IntAttribute("puzzleGroupId", 0);
    // idleMax counts only when idleMin is present; otherwise both keep the item's defaults.
    if (element->Attribute("idleMin")) {
        item.idleMin = element->IntAttribute("idleMin", -1);
        item.idleMax = element->IntAttribute("idleMax", 0);
    }
    item.position = kiln::Vec2(floatAttribute(element, "x"), floatAttribute(element, "y"));
    item.size = kiln::Size(floatAttribute(element, "width"), floatAttribute(element, "height"));
    // A missing scale is read as 0, not 1.
    item.scaleX = floatAttribute(element, "scaleX");
    item.scaleY = floatAttribute(element, "scaleY");
    item.rotation = floatAttribute(element, "rotation");
    item.anchor = kiln::Vec2(floatAttribute(element, "anchorX"), floatAttribute(element, "anchorY"));
    item.depth = element->IntAttribute("depth", 0);
    // The presence of "r" decides whether a colour is set; then a missing "a" gives alpha 0. The
    // mask keeps the low eight bits, so 300 becomes 44.
    if (element->Attribute("r")) {
        auto byte = [&](const char* name) { return static_cast<uint8_t>(element->IntAttribute(name, 0) & 0xFF); };
        item.color = kiln::Color4B(byte("r"), byte("g"), byte("b"), byte("a"));
    }
    return item;
}

} // namespace

bool LayoutDocument::Read(const std::string& resourcePath, LayoutDocument& out)
{
    const std::string text = ReadFileToString(resourcePath);
    if (text.empty())
        return false;
    tinyxml2::XMLDocument document;
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* object = document.FirstChildElement("object");
    if (!object)
        return false;

    // Filled separately so that nothing from an earlier read of out is mixed in.
    LayoutDocument layout;
    if (const char* name = object->Attribute("name"))
        layout.name = name;
    layout.size = kiln::Size(floatAttribute(object, "width"), floatAttribute(object, "height"));
    layout.anchor = kiln::Vec2(floatAttribute(object, "anchorX"), floatAttribute(object, "anchorY"));
    layout.groundAnchor = floatAttribute(object, "groundAnchor");

    // The items start at the first `item`; every later sibling is read as one,
    // whatever its name, as the layout files have always been read.
    if (const tinyxml2::XMLElement* items = object->FirstChildElement("items")) {
        for (const tinyxml2::XMLElement* element = items->FirstChildElement("item"); element;
             element = element->NextSiblingElement()) {
            layout.items.push_back(readItem(element));
            // Only an explicit -1 leaves an item ungrouped, since readItem turns a missing
            // puzzleGroupId into 0.
            if (layout.items.back().puzzleGroupId != -1)
                layout.hasGroupedItems = true;
        }
    }
    // Reached only on success, so a failed read leaves out unchanged.
    static_cast<LayoutDocument&>(out) = std::move(layout);
    return true;
}
