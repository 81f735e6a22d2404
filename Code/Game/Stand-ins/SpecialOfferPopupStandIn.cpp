/*
 * Shows the description of one offer in a framed panel whose close button asks the scene to close
 * the popup by its type. The offer is kept as a plain pointer and is not deleted here, so it must
 * outlive the popup. The menu starts disabled, and SetTouchEnabled switches it together with the
 * touch flag.
 */
#include "Stand-ins/SpecialOfferPopupStandIn.h"

#include "Data/InAppDefinition.h"
#include "Options/OptionsControls.h"
#include "Scenes/MWScene.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"

SpecialOfferPopupStandIn::SpecialOfferPopupStandIn(MWScene* scene, InAppDefinition* offer)
    : MWPopup(scene, kType)
    , mpOffer(offer)
{
}

SpecialOfferPopupStandIn* SpecialOfferPopupStandIn::create(MWScene* scene, InAppDefinition* offer, bool)
{
    // init reads the offer's description without a check of its own, so a null offer has to stop
    // here.
    if (!offer)
        return nullptr;
    auto* popup = new SpecialOfferPopupStandIn(scene, offer);
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool SpecialOfferPopupStandIn::init()
{
    if (!MWPopup::init())
        return false;
    const kiln::Size size(420, 240);
    setContentSize(size);
    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size))
        addChild(frame);
    if (kiln::Label* label = OptionsControls::CreateLabel(MWScene::GetText(mpOffer->desc), 2,
                                                          kiln::TextHAlignment::CENTER, 360)) {
        label->setColor(OptionsControls::kInk);
        label->setPosition(kiln::Vec2(size.width / 2, size.height / 2));
        addChild(label);
    }
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(kiln::Vec2(0, 0));
    mpMenu->setEnabled(false);
    addChild(mpMenu, 1);
    if (MWButton* close = CreateCloseButton()) {
        MWButton::SetCallbackWithSound(close, [this](kiln::Ref*) { OnCloseClicked(); });
        mpMenu->addChild(close);
    }
    return true;
}

void SpecialOfferPopupStandIn::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    // The menu is null until init creates it; before that only the flag changes.
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}

void SpecialOfferPopupStandIn::OnCloseClicked()
{
    if (mpScene)
        mpScene->ClosePopup(kType);
}
