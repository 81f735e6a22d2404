/*
 * Builds a full-window layer with a centred title and text. The two steps must run in order:
 * create fetches both strings and sets the touch mode, present lays out the labels and adds the
 * layer to the presenter. It has no way to close itself, so whoever presents it must take it away.
 */
#include "Terms/HealthAdvisoryViewController.h"

#include "Terms/TermsBundle.h"
#include "kiln/2d/DrawNode.h"
#include "kiln/2d/Label.h"
#include "kiln/base/Director.h"

namespace terms {

HealthAdvisoryViewController* HealthAdvisoryViewController::create(std::shared_ptr<TermsBundle> bundle)
{
    auto* screen = new HealthAdvisoryViewController();
    if (!screen->Layer::init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    // A null bundle is allowed and gives the same placeholder for both strings.
    screen->_title = bundle ? bundle->localizedString("pellamore_healthAdvisoryDialogTitle", "<UNKNOWN>") : "<UNKNOWN>";
    screen->_text = bundle ? bundle->localizedString("pellamore_healthAdvisoryDialogText", "<UNKNOWN>") : "<UNKNOWN>";
    screen->setTouchMode(ONE_BY_ONE);
    return screen;
}

void HealthAdvisoryViewController::present(kiln::Node* presenter)
{
    kiln::Size size = kiln::Director::getInstance()->getVisibleSize();
    // Without a usable window size the layout falls back to 960 by 640. The title is then centred
    // at (480, 448), the text at (480, 288), and both labels are 768 wide.
    if (size.width <= 0 || size.height <= 0)
        size = kiln::Size(960, 640);
    setContentSize(size);
    auto* background = kiln::DrawNode::create();
    const kiln::Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    background->drawPolygon(corners, 4, kiln::Color4F(0.1f, 0.1f, 0.1f, 1), 0, kiln::Color4F(0, 0, 0, 0));
    addChild(background);
    kiln::Label* title = kiln::Label::createWithSystemFont(_title, "sans-serif", 32, kiln::Size(size.width * 0.8f, 0),
                                                           kiln::TextHAlignment::CENTER);
    title->setPosition(size.width / 2, size.height * 0.7f);
    addChild(title);
    kiln::Label* text = kiln::Label::createWithSystemFont(_text, "sans-serif", 22, kiln::Size(size.width * 0.8f, 0),
                                                          kiln::TextHAlignment::CENTER);
    text->setPosition(size.width / 2, size.height * 0.45f);
    addChild(text);
    presenter->addChild(this, 10001);
    setTouchEnabled(true);
}

} // namespace terms
