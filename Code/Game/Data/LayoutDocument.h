#pragma once
// A layered picture: a root `object` with its `items`, read from the XML
// layouts of Puzzles_xml/ (one per layered puzzle kind) and Buildings_xml/
// (buildings and castle parts drawn from several pictures).
#include <string>
#include <vector>

#include "Data/LayoutItem.h"

struct LayoutDocument {
    std::string name;
    kiln::Vec2 anchor = kiln::Vec2::ZERO;
    float groundAnchor = 0.0f;
    kiln::Size size = kiln::Size::ZERO;
    bool hasGroupedItems = false;
    std::vector<LayoutItem> items;

    // Reads the document at a resource path. False (and nothing filled) when
    // the file is missing, is not XML or has no `object` element.
    static bool Read(const std::string& resourcePath, LayoutDocument& out);
};

struct PuzzleLayout : LayoutDocument {
    int ownerId = 0;
};

using BuildingLayout = LayoutDocument;
