/*
 * Turns HTML into a list of links with regular expressions and routes each load, whether of a new
 * text or of a tapped link, through navigate(), where the owner's callback may refuse it.
 */
#include "Host/WebView.h"

#include <regex>

namespace host {

namespace {

std::string readEntities(std::string text)
{
    // &amp; comes last so that nothing is read twice: "&amp;lt;" becomes "&lt;" and stays so,
    // where reading &amp; first would end in "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        const std::string f(from);
        for (size_t at = 0; (at = text.find(f, at)) != std::string::npos; at += std::char_traits<char>::length(to))
            text.replace(at, f.size(), to);
    }
    return text;
}

std::string dropTags(const std::string& text)
{
    static const std::regex tag("<[^>]*>");
    return std::regex_replace(text, tag, "");
}

} // namespace

std::vector<WebView::Link> WebView::parseLinks(const std::string& html)
{
    static const std::regex anchor("<a\\b[^>]*\\bhref=\"([^\"]*)\"[^>]*>([\\s\\S]*?)</a>", std::regex::icase);
    std::vector<Link> links;
    // Tags are dropped before entities are read, so an escaped "&lt;b&gt;" stays in the text as
    // "<b>".
    for (auto it = std::sregex_iterator(html.begin(), html.end(), anchor); it != std::sregex_iterator(); ++it)
        links.push_back({readEntities((*it)[1].str()), readEntities(dropTags((*it)[2].str()))});
    return links;
}

void WebView::loadHTMLString(const std::string& html)
{
    _html = html;
    _links = parseLinks(html);
    navigate("about:blank");
}

void WebView::navigate(const std::string& url)
{
    if (!_decide || _decide(url))
        _currentUrl = url;
}

bool WebView::tapLinkWithText(const std::string& text)
{
    for (size_t i = 0; i < _links.size(); ++i)
        if (_links[i].text == text)
            return tapLink(i);
    return false;
}

bool WebView::tapLink(size_t index)
{
    if (index >= _links.size())
        return false;
    // The result says that the link exists, even when the callback refuses to load it.
    navigate(_links[index].href);
    return true;
}

} // namespace host
