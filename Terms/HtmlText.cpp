/*
 * Builds and strips small pieces of HTML by plain text search, without a parser. The building
 * functions each return a new string, so their results can be passed from one to the next. The two
 * that mark up a part of a text share replaceAll, which changes every occurrence of that part.
 */
#include "Terms/HtmlText.h"

#include <regex>

namespace terms::html {

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // An empty search text is found at every position, so the loop below would not end.
    if (from.empty())
        return text;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // The search goes on after the inserted text. The links and paragraphs contain the very
        // text they replace, so starting again at the same place would wrap it without end.
        at += to.size();
    }
    return text;
}

bool isHttpAddress(const std::string& url)
{
    auto startsWith = [&](const char* prefix) {
        const std::string p(prefix);
        // A bare prefix with nothing after it is refused. Capitals in the scheme are accepted,
        // since the address is lowered before the comparison.
        if (url.size() <= p.size())
            return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

} // namespace

std::string escape(const std::string& text)
{
    std::string out;
    // Each character is looked at once, so the ampersands written here are not escaped again: a<b
    // becomes a&lt;b.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string markUpAnchorText(const std::string& text, const std::string& anchor, const std::optional<std::string>& url,
                             const std::optional<TermsColor>& linkColour)
{
    if (anchor.empty() || !url || !isHttpAddress(*url))
        return text;
    std::string style;
    if (linkColour)
        if (auto css = linkColour->cssRGBString())
            style = "color:" + *css;
    // Only the address is escaped. The anchor goes in as given, so it must already have the form
    // it has in the text.
    const std::string link = "<a href=\"" + escape(*url) + "\" style=\"" + style + "\">" + anchor + "</a>";
    return replaceAll(text, anchor, link);
}

std::string applyStyleToText(const std::string& text, const std::string& part, const ParagraphStyle& style)
{
    std::string css = "display: " + style.displayType + "; font-size: " + std::to_string(style.size) + "px";
    if (style.colour)
        css += "; color: " + style.colour->cssRGBString().value_or("");
    if (style.font)
        css += "; font-family: " + *style.font;
    if (style.horizontalAlignment)
        css += "; text-align: " + *style.horizontalAlignment;
    if (style.verticalAlignment)
        css += "; vertical-align: " + *style.verticalAlignment;
    if (style.outline > 0 && style.outlineColour) {
        const std::string w = std::to_string(style.outline);
        const std::string c = style.outlineColour->cssRGBString().value_or("");
        // Four shadows without blur imitate an outline. A width of 2 gives the offsets -2 0, 0 2,
        // 2 0 and 0 -2: left, below, right and above.
        css += "; text-shadow: -" + w + "px 0 " + c + ", 0 " + w + "px " + c + ", " + w + "px 0 " + c + ", 0 -" + w + "px " + c;
    }
    if (style.textDirection)
        css += "; direction: " + *style.textDirection;
    return replaceAll(text, part, "<p style=\"" + css + "\">" + part + "</p>");
}

std::string wrapTextInDivElement(const std::string& text, const std::string& displayType, unsigned width, unsigned height,
                                 const std::optional<std::string>& textDirection)
{
    std::string css = "display: " + displayType + "; width: " + std::to_string(width) + "px; height: " + std::to_string(height) + "px";
    if (textDirection)
        css += "; direction: " + *textDirection;
    css += "; position: absolute; top: 0; bottom: 0; left: 0; right: 0";
    return "<div style=\"" + css + "\">" + text + "</div>";
}

std::string applyBodyStyle(const std::string& text, const std::optional<std::string>& font, unsigned size)
{
    std::string css = "font-size: " + std::to_string(size) + "px";
    if (font)
        css += "; font-family: '" + *font + "'";
    // The rule is put in front of the text and does not enclose it.
    return "<style>body{" + css + "}</style>" + text;
}

std::string stripHTTPAnchorTags(const std::string& text)
{
    // The group holds the address, so the link's own text is dropped. The lazy matches end at the
    // first closing quote and closing tag that fit, which keeps two links in one text apart.
    static const std::regex link("<a[^>]+href=\"(http.*?)\"[^>]*>.*?</a>", std::regex::icase);
    return std::regex_replace(text, link, "$1");
}

std::string stripBookmarkAnchorTags(const std::string& text)
{
    static const std::regex link("<a[^>]+href=\"#.*?\"[^>]*>(.*?)</a>", std::regex::icase);
    return std::regex_replace(text, link, "$1");
}

std::string plainText(const std::string& htmlText)
{
    std::string out;
    bool inTag = false;
    for (char c : htmlText) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            out += c;
    }
    // Entities are read after the tags are gone, so a decoded < is not taken for a tag. The
    // ampersand comes last: &amp;lt; must end as &lt;, and reading &amp; first would turn it into
    // <.
    out = replaceAll(out, "&lt;", "<");
    out = replaceAll(out, "&gt;", ">");
    out = replaceAll(out, "&quot;", "\"");
    out = replaceAll(out, "&#39;", "'");
    return replaceAll(out, "&amp;", "&");
}

} // namespace terms::html
