/*
 * Builds the credits page and keeps its list rising behind a clipping window. The title and the
 * dotted rule are placed first because the top of the window is worked out from them. The list is
 * then filled, shifted, given its rune and set in motion, in that order, as each step relies on
 * sizes or pictures from the one before. Scrolling restarts itself at the end of every run, and
 * touches are tested against the rune on its host picture.
 */
#include "UI/CreditsTab.h"

#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "UI/CreditsContentsNode.h"
#include "UI/GuiHelpers.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"

namespace {

// Expects text that is already translated; the caller does the key lookup.
kiln::Label* pageLabel(const std::string& value, FontConfigType font)
{
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        return texts->CreateLabel(value, font, kiln::TextHAlignment::LEFT, 0);
    return kiln::Label::createWithSystemFont(value, "Helvetica", 20);
}

} // namespace

CreditsTab* CreditsTab::create(float width, float height)
{
    auto* tab = new CreditsTab();
    if (!tab->init(width, height)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

bool CreditsTab::init(float width, float height)
{
    if (!kiln::Node::init())
        return false;
    mfWidth = width;
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* title = pageLabel(texts ? texts->GetText("credits_00") : std::string("credits_00"), kFontConfig30Bold);
    title->setColor(kiln::Color3B(97, 62, 34));
    title->setPosition(width / 2, 520);
    // Clear of the book's close button in the page's top corner.
    ScaleNodeToFit(title, kiln::Size(width - 2 * 45, title->getContentSize().height));
    addChild(title);
    // Across the page and no further, whatever the font's dots measure.
    kiln::Label* dots = CreateDottedRule(width - 20, 37, kFontConfig18Bold);
    // An empty label stands in when no rule could be made, so the layout below can use it without
    // null tests.
    if (!dots)
        dots = kiln::Label::create();
    dots->setColor(kiln::Color3B(167, 138, 140));
    dots->setPosition(width / 2, title->getPositionY() - title->getContentSize().height / 2);
    addChild(dots);
    // Both the stencil and the scroll distance depend on this value, so it must be set before
    // either is made.
    mfWindowTop = dots->getPositionY() + dots->getContentSize().height - 37;
    setContentSize(kiln::Size(width, height));
    setAnchorPoint(0.5f, 0.5f);

    // The window runs from y = 12 up to mfWindowTop: with a top of 508 the stencil is 496 high and
    // ends at 12 + 496 = 508.
    kiln::LayerColor* stencil = kiln::LayerColor::create(kiln::Color4B(255, 255, 255, 255), width, mfWindowTop - 12);
    stencil->setPosition(0, 12);
    stencil->setAnchorPoint(0.0f, 0.0f);
    kiln::ClippingNode* window = kiln::ClippingNode::create(stencil);
    addChild(window);

    mpContents = CreditsContentsNode::create(width);
    // Each row is one header followed by its names, in display order, which is not always numeric
    // order. Unused places in a row are null and end the loop below early; a row holds at most
    // four names.
    const char* order[][5] = {
        {"credits_01_1_h", "credits_01_2_n"},
        {"credits_02_1_h", "credits_02_2_n", "credits_02_3_n", "credits_02_4_n"},
        {"credits_03_1_h", "credits_03_5_n", "credits_03_2_n", "credits_03_3_n"},
        {"credits_03_4_h", "credits_03_4_n", "credits_03_6_n"},
        {"credits_04_1_h", "credits_04_2_n"},
        {"credits_04_3_h", "credits_04_4_n", "credits_04_5_n", "credits_04_6_n"},
        {"credits_05_1_h", "credits_05_2_n", "credits_05_3_n"},
        {"credits_06_1_h", "credits_06_2_n"},
        {"credits_061_1_h", "credits_061_2_n", "credits_061_3_n"},
        {"credits_062_1_h", "credits_062_2_n", "credits_062_3_n", "credits_062_4_n"},
        {"credits_07_1_h", "credits_07_2_n", "credits_07_3_n", "credits_07_4_n"},
        {"credits_08_1_h", "credits_08_2_n"},
    };
    for (const auto& group : order) {
        mpContents->AddHeader(group[0]);
        for (int i = 1; i < 5 && group[i]; ++i)
            mpContents->AddEntry(group[i], std::string());
    }
    mpContents->AddHeader("credits_09_1_h");
    // Naming the picture here bypasses the lookup by key that an empty name would start.
    mpContents->AddEntry("credits_09_2_n", "worker_trader_26_fish");
    mpContents->AddHeader("credits_10_1_h");
    mpContents->AddNumberedEntries();
    mpContents->AddHeader("credits_11_1_h");
    mpContents->AddEntry("credits_11_2_n", std::string());
    // Must follow the last header or entry, since it lifts the children by the final height.
    mpContents->ShiftChildrenUp();
    const Profile* profile = Profile::getInstance();
    // The rune is certain until the profile records it as collected, and also when there is no
    // profile. After that it is left to chance.
    mpContents->PlaceRune(!(profile && profile->MandatoryRuneCollected));
    // With the anchor on the top edge, the list's y position is the height of its first line,
    // which StartScrolling relies on.
    mpContents->setAnchorPoint(0.5f, 1.0f);
    mpContents->setPositionX(width / 2);
    window->addChild(mpContents);
    StartScrolling();

    mpListener = kiln::EventListenerTouchOneByOne::create();
    mpListener->setSwallowTouches(true);
    mpListener->onTouchBegan = [this](kiln::Touch* t, kiln::Event* e) { return onTouchBegan(t, e); };
    if (kiln::Director* director = kiln::Director::getInstance())
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(mpListener, this);
    SetTabEnabled(true);
    return true;
}

// Switches only the touch listener; the credits keep rising while the tab is disabled.
void CreditsTab::SetTabEnabled(bool enabled)
{
    if (mpListener)
        mpListener->setEnabled(enabled);
}

// The list starts with its top edge at 0, below the window, and rises until its bottom edge
// reaches the window's top. With a top of 500 and a list 2500 high that is 3000 units in 65
// seconds, about 46 a second. The duration is fixed, so a longer list moves faster.
void CreditsTab::StartScrolling()
{
    if (!mpContents)
        return;
    // Calling this while a run is in progress would otherwise leave two moves adding up on the
    // same node.
    mpContents->stopAllActions();
    mpContents->setPositionY(0);
    mpContents->runAction(kiln::Sequence::create(
        kiln::MoveBy::create(kScrollSeconds, kiln::Vec2(0, mfWindowTop + mpContents->getContentSize().height)),
        kiln::CallFunc::create([this] { StartScrolling(); }), nullptr));
}

bool CreditsTab::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    kiln::Sprite* host = mpContents ? mpContents->GetRuneHost() : nullptr;
    kiln::Node* rune = host ? host->getChildByTag(CreditsContentsNode::kRuneTag) : nullptr;
    if (!rune)
        return false;
    // A bounding box is given in the parent's space, and the rune's parent is the picture, so the
    // touch is converted to the picture's space first.
    if (!rune->getBoundingBox().containsPoint(host->convertToNodeSpace(touch->getLocation())))
        return false;
    // The rune pays through a flying bonus drop, which comes with the
    // board's drops; until then no drop is made and the touch goes on.
    return false;
}
