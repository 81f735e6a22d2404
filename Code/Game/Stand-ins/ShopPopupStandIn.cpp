/*
 * Builds a popup that remembers a tab and an item and shows the tab's number in a label. create
 * checks the type and the tab, then init lays out frame, label, tab buttons and close button. The
 * menu that holds the buttons starts disabled and reacts only after SetTouchEnabled or
 * SetControlsEnabled turns it on. Hide also hides the scene's type 2 popup, and Close sends an
 * event before the base class closes.
 */
#include "Stand-ins/ShopPopupStandIn.h"

#include <string>

#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Options/OptionsControls.h"
#include "Scenes/MWScene.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"

namespace {
const kiln::Size kSize(480, 300);
} // namespace

ShopPopupStandIn::ShopPopupStandIn(MWScene* scene, MWPopupType type, int tab, int item)
    : MWPopup(scene, type)
    , miTab(tab)
    , miItem(item)
{
}

ShopPopupStandIn* ShopPopupStandIn::create(MWScene* scene, MWPopupType type, int tab, int item)
{
    if (type != 1 || tab < 0 || tab >= kTabCount)
        return nullptr;
    auto* popup = new ShopPopupStandIn(scene, type, tab, item);
    // Until autorelease is called nothing else owns the popup, so a failed init must delete it
    // here.
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool ShopPopupStandIn::init()
{
    if (!MWPopup::init())
        return false;
    setContentSize(kSize);
    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kSize))
        addChild(frame);
    mpTabLabel = OptionsControls::CreateLabel("", 2, kiln::TextHAlignment::CENTER, 400);
    if (mpTabLabel) {
        mpTabLabel->setColor(OptionsControls::kInk);
        mpTabLabel->setPosition(kiln::Vec2(kSize.width / 2, kSize.height * 0.6f));
        addChild(mpTabLabel);
    }
    RefreshTabLabel();
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(kiln::Vec2(0, 0));
    mpMenu->setEnabled(false);
    addChild(mpMenu, 1);
    // One button per tab along the bottom edge.
    for (int tab = 0; tab < kTabCount; ++tab) {
        MWButton* button = MWButton::create(2, nullptr, std::to_string(tab).c_str(), nullptr, 0);
        if (!button)
            return false;
        // The lambda copies tab, so each button keeps its own number after the loop variable has
        // moved on.
        MWButton::SetCallbackWithSound(button, [this, tab](kiln::Ref*) { SelectTab(tab); });
        // Five tabs cut the width of 480 into six equal steps: tab 0 stands at 480 * 1 / 6 = 80
        // and tab 4 at 480 * 5 / 6 = 400.
        button->setPosition(kiln::Vec2(kSize.width * (tab + 1) / (kTabCount + 1), 60));
        mpMenu->addChild(button);
        mTabButtons.push_back(button);
    }
    mpCloseButton = CreateCloseButton();
    if (mpCloseButton) {
        MWButton::SetCallbackWithSound(mpCloseButton, [this](kiln::Ref*) { Close(); });
        mpMenu->addChild(mpCloseButton);
    }
    return true;
}

void ShopPopupStandIn::RefreshTabLabel()
{
    if (mpTabLabel)
        mpTabLabel->setString("shop " + std::to_string(miTab));
}

bool ShopPopupStandIn::SelectTab(int tab)
{
    if (tab == miTab || tab < 0 || tab >= kTabCount)
        return false;
    miTab = tab;
    // The item came with the request for the former tab, so a switch drops it.
    miItem = -1;
    RefreshTabLabel();
    return true;
}

void ShopPopupStandIn::SetControlsEnabled(bool enabled)
{
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}

bool ShopPopupStandIn::AreControlsEnabled() const
{
    return mpMenu && mpMenu->isEnabled();
}

MWButton* ShopPopupStandIn::GetTabButton(int tab) const
{
    return tab >= 0 && tab < static_cast<int>(mTabButtons.size()) ? mTabButtons[static_cast<size_t>(tab)] : nullptr;
}

void ShopPopupStandIn::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    // SetControlsEnabled alone leaves mbTouchEnabled as it was, which is how the buttons can work
    // while the popup itself counts as untouchable.
    SetControlsEnabled(enabled);
}

void ShopPopupStandIn::Hide(bool removeAfterHide, float)
{
    if (mpScene)
        // Not twice: a companion already leaving (all popups hidden at once)
        // has told the scene so.
        if (MWPopup* companion = mpScene->FindPopup(2); companion && companion != this && !companion->mbRemoveAfterHide)
            companion->Hide(true, 0.1f);
    // The duration passed in is ignored: companion and shop both get 0.1.
    MWPopup::Hide(removeAfterHide, 0.1f);
}

void ShopPopupStandIn::Close()
{
    if (ORVEventDispatcher::getInstance())
        dispatchEvent(new ORVEvent("Shop Popup closed", kORVEventShopPopupClosed, nullptr));
    MWPopup::Close();
}
