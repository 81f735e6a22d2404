/*
 * Shows a small framed panel naming the cargo group it was opened for, with a close button as its
 * only control. create() needs an opener and a village; the resource, level and guided arguments
 * are accepted but not used. Opener and village are kept as plain pointers that this code neither
 * retains nor frees.
 */
#include "Stand-ins/EnterSeaResourceLoadPopupStandIn.h"

#include "Options/OptionsControls.h"
#include "Scenes/MWScene.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"

namespace {
const kiln::Size kSize(300, 180);
} // namespace

EnterSeaResourceLoadPopupStandIn::EnterSeaResourceLoadPopupStandIn(MWScene* scene, EnterSeaPopupStandIn* opener,
                                                                   VillageDefinition* village, int group)
    : MWPopup(scene, kType)
    , mpOpener(opener)
    , mpVillage(village)
    , miGroup(group)
{
}

EnterSeaResourceLoadPopupStandIn* EnterSeaResourceLoadPopupStandIn::create(MWScene* scene,
                                                                           EnterSeaPopupStandIn* opener,
                                                                           VillageDefinition* village, int group,
                                                                           ResourceDefinition*, int, bool)
{
    if (!opener || !village)
        return nullptr;
    auto* popup = new EnterSeaResourceLoadPopupStandIn(scene, opener, village, group);
    if (!popup->init()) {
        // A plain delete is right here because autorelease() has not been called yet; doing both
        // would free the popup twice.
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool EnterSeaResourceLoadPopupStandIn::init()
{
    if (!MWPopup::init())
        return false;
    setContentSize(kSize);
    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kSize))
        addChild(frame);
    // Any group other than 1 reads "mine", as the value is not checked. The words are literals and
    // do not go through the localised texts. If the label cannot be made, the panel opens without
    // it.
    if (kiln::Label* label = OptionsControls::CreateLabel(miGroup == 1 ? "farm" : "mine", 2,
                                                          kiln::TextHAlignment::CENTER, 260)) {
        label->setColor(OptionsControls::kInk);
        label->setPosition(kiln::Vec2(kSize.width / 2, kSize.height / 2));
        addChild(label);
    }
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(kiln::Vec2(0, 0));
    mpMenu->setEnabled(false);
    addChild(mpMenu, 1);
    mpCloseButton = CreateCloseButton();
    // A missing close button does not fail init(); the popup then opens with an empty menu and has
    // to be closed by other code.
    if (mpCloseButton) {
        MWButton::SetCallbackWithSound(mpCloseButton, [this](kiln::Ref*) { Close(); });
        mpMenu->addChild(mpCloseButton);
    }
    return true;
}

void EnterSeaResourceLoadPopupStandIn::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    // There is no menu until init() has built one, and a call before that only stores the flag.
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}
