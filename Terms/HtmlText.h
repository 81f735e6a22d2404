#pragma once
// The HTML pieces the declaration of the age gate is built from: links in
// the link colour, a styled paragraph and a full-page block.
#include <optional>
#include <string>

#include "Terms/TermsUIConfig.h"

namespace terms::html {

// Escapes & < > " ' for a text or an attribute.
std::string escape(const std::string& text);

// Every occurrence of the anchor text becomes a link to the address. An
// address that is not http(s) is not linked (the text stays as it is); the
// address is escaped inside the attribute.
std::string markUpAnchorText(const std::string& text, const std::string& anchor, const std::optional<std::string>& url,
                             const std::optional<TermsColor>& linkColour);

struct ParagraphStyle {
    std::string displayType;
    std::optional<std::string> font;
    std::optional<TermsColor> colour;
    unsigned size = 0;
    std::optional<std::string> horizontalAlignment, verticalAlignment;
    unsigned outline = 0;
    std::optional<TermsColor> outlineColour;
    std::optional<std::string> textDirection;
};
// Every occurrence of the part in the text becomes a styled paragraph.
std::string applyStyleToText(const std::string& text, const std::string& part, const ParagraphStyle& style);
std::string wrapTextInDivElement(const std::string& text, const std::string& displayType, unsigned width, unsigned height,
                                 const std::optional<std::string>& textDirection);
std::string applyBodyStyle(const std::string& text, const std::optional<std::string>& font, unsigned size);
// Links to http addresses become the address; bookmark links their text.
std::string stripHTTPAnchorTags(const std::string& text);
std::string stripBookmarkAnchorTags(const std::string& text);

// The plain text of an HTML text: tags dropped, entities read.
std::string plainText(const std::string& htmlText);

} // namespace terms::html
