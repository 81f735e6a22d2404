#pragma once
// The web view the phone's screens show HTML in, as far as this host offers
// one: it keeps the HTML it was given and the links in it, and a tap on a
// link goes through the owner's decision (load it here or not) the way the
// phone's web view asks its delegate. It draws nothing itself; its owner
// draws the text.
#include <functional>
#include <string>
#include <vector>

namespace host {

class WebView {
public:
    struct Link {
        std::string href; // as written in the attribute, entities read
        std::string text; // the link's text, tags dropped
    };
    // True lets the view load the address itself.
    using ShouldStartLoad = std::function<bool(const std::string& url)>;

    void setShouldStartLoad(ShouldStartLoad decide) { _decide = std::move(decide); }
    // Loads an HTML text with no base address (the delegate is asked for
    // "about:blank", as the phone does).
    void loadHTMLString(const std::string& html);
    const std::string& html() const { return _html; }
    const std::vector<Link>& links() const { return _links; }
    // The address the view shows: "about:blank" for an HTML string, else
    // the last link it was let load.
    const std::string& currentUrl() const { return _currentUrl; }

    void setScrollEnabled(bool enabled) { _scrollEnabled = enabled; }
    bool scrollEnabled() const { return _scrollEnabled; }

    // A tap on the first link with this text; false when there is none.
    bool tapLinkWithText(const std::string& text);
    bool tapLink(size_t index);

    // The links of an HTML text, in order.
    static std::vector<Link> parseLinks(const std::string& html);

private:
    void navigate(const std::string& url);

    ShouldStartLoad _decide;
    std::string _html;
    std::vector<Link> _links;
    std::string _currentUrl;
    bool _scrollEnabled = true;
};

} // namespace host
