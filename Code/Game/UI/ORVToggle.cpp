/*
 * A menu item with two states, shown either by a mark over a base image or by swapping an off and
 * an on image. Every factory goes through make and an init into build, which stores the images,
 * sizes the item and starts it unchecked. A tap flips the state in activate, while selected and
 * unselected only scale the inner container.
 */
#include "UI/ORVToggle.h"

namespace {

struct BuildableToggle : ORVToggle {
};

// Takes the init step as a callable, so the three factories share the same clean-up on failure.
template <typename Init>
ORVToggle* make(Init init)
{
    ORVToggle* toggle = new BuildableToggle();
    if (!init(toggle)) {
        delete toggle;
        return nullptr;
    }
    toggle->autorelease();
    return toggle;
}

} // namespace

ORVToggle* ORVToggle::create(kiln::Node* base, kiln::Node* mark, const kiln::klMenuCallback& callback)
{
    return make([&](ORVToggle* t) { return t->initWithCenteredImages(base, mark, callback); });
}

ORVToggle* ORVToggle::createWithAnchoredImages(kiln::Node* base, kiln::Node* mark, const kiln::klMenuCallback& callback)
{
    return make([&](ORVToggle* t) { return t->initWithAnchoredImages(base, mark, callback); });
}

ORVToggle* ORVToggle::createWithOffAndOnImages(kiln::Node* off, kiln::Node* on, const kiln::klMenuCallback& callback)
{
    return make([&](ORVToggle* t) { return t->initWithOffAndOnImages(off, on, callback); });
}

bool ORVToggle::initWithOffAndOnImages(kiln::Node* offImage, kiln::Node* onImage, const kiln::klMenuCallback& callback)
{
    // Without overlay the second image replaces the first instead of lying on it.
    return build(offImage, onImage, false, false, callback);
}

bool ORVToggle::initWithCenteredImages(kiln::Node* base, kiln::Node* mark, const kiln::klMenuCallback& callback)
{
    return build(base, mark, true, true, callback);
}

bool ORVToggle::initWithAnchoredImages(kiln::Node* base, kiln::Node* mark, const kiln::klMenuCallback& callback)
{
    return build(base, mark, true, false, callback);
}

// overlay decides whether the second image is stored as mpMark or mpOnImage. Only one of them gets
// set, and SetChecked picks its behaviour by testing mpMark.
bool ORVToggle::build(kiln::Node* base, kiln::Node* second, bool overlay, bool centred,
                      const kiln::klMenuCallback& callback)
{
    if (!base || !second || !initWithCallback(callback))
        return false;
    mpContainer = kiln::Node::create();
    addChild(mpContainer);
    mpBaseImage = base;
    (overlay ? mpMark : mpOnImage) = second;
    const kiln::Size& baseSize = base->getContentSize();
    kiln::Size box;
    if (centred) {
        base->setPosition(kiln::Vec2(baseSize.width / 2, baseSize.height / 2));
        second->setPosition(base->getPosition());
        box = baseSize;
    } else {
        // Both images keep their own anchors at the origin, and the box covers only the part of
        // the base right of and above it. A 40 by 40 base anchored at its middle gives 20 by 20;
        // anchored at its lower left corner, the full 40 by 40.
        base->setPosition(kiln::Vec2(0, 0));
        second->setPosition(kiln::Vec2(0, 0));
        const kiln::Vec2& anchor = base->getAnchorPoint();
        box = kiln::Size((1 - anchor.x) * baseSize.width, (1 - anchor.y) * baseSize.height);
    }
    mpContainer->addChild(base);
    mpContainer->addChild(second);
    setContentSize(box);
    mpContainer->setContentSize(box);
    // The middle anchor makes the pressed scaling shrink the images towards their centre.
    mpContainer->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpContainer->setPosition(kiln::Vec2(box.width / 2, box.height / 2));
    SetChecked(false);
    return true;
}

// Changes only the state and the visible images; the callback is not run from here.
void ORVToggle::SetChecked(bool checked)
{
    mbChecked = checked;
    if (mpMark) {
        if (mpBaseImage)
            mpBaseImage->setVisible(true);
        mpMark->setVisible(checked);
    } else {
        if (mpBaseImage)
            mpBaseImage->setVisible(!checked);
        if (mpOnImage)
            mpOnImage->setVisible(checked);
    }
}

void ORVToggle::activate()
{
    // The state flips before the base class runs the callback, so the callback already reads the
    // new value.
    SetChecked(!mbChecked);
    kiln::MenuItem::activate();
}

void ORVToggle::selected()
{
    kiln::MenuItem::selected();
    // Scaling the container leaves the item's own scale and content size alone.
    if (mpContainer)
        mpContainer->setScale(0.9f);
}

void ORVToggle::unselected()
{
    kiln::MenuItem::unselected();
    // Sets the scale to exactly 1 rather than undoing a factor, so repeated calls do no harm.
    if (mpContainer)
        mpContainer->setScale(1.0f);
}
