/*
 * Runs the popup with a ship's two cargo slots, where each slot button asks the scene for a
 * loading popup that points back to this one. SetMenuEnabled() switches the buttons alone, while
 * SetTouchEnabled() also sets the popup's touch flag. Hiding this popup first hides a loading
 * popup lying on top of it.
 */
#include "Stand-ins/EnterSeaPopupStandIn.h"

#include "Scenes/MWScene.h"
#include "Stand-ins/EnterSeaResourceLoadPopupDataStandIn.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Menu.h"

namespace {
const kiln::Size kSize(520, 400);
constexpr int kSlotSound = 87;
} // namespace

EnterSeaPopupStandIn::EnterSeaPopupStandIn(MWScene* scene, VillageDefinition* village)
    : MWPopup(scene, kType)
    , mpVillage(village)
{
}

EnterSeaPopupStandIn* EnterSeaPopupStandIn::create(MWScene* scene, VillageDefinition* village)
{
    if (!village)
        return nullptr;
    auto* popup = new EnterSeaPopupStandIn(scene, village);
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool EnterSeaPopupStandIn::init()
{
    if (!MWPopup::init())
        return false;
    setContentSize(kSize);
    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", kSize))
        addChild(frame);
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(kiln::Vec2(0, 0));
    // The buttons stay dead until SetTouchEnabled(true) or SetMenuEnabled(true) is called.
    mpMenu->setEnabled(false);
    addChild(mpMenu, 1);
    // The two cargo slots in the upper half, clear of the ship-loading
    // popup's panel that opens 20 points below this popup's centre.
    for (int group : {1, 2}) {
        MWButton* slot = MWButton::create(2, nullptr, MWScene::GetText("t_load_ship").c_str(), nullptr, 0);
        // Both slots are required: if one cannot be made, init() fails and create() returns null.
        // The close button further down is optional.
        if (!slot)
            return false;
        // The group is captured by value because the loop variable is gone by the time the button
        // is clicked.
        MWButton::SetCallbackWithSound(slot, [this, group](kiln::Ref*) { SlotCallback(group); });
        // On the 520 x 400 panel, group 1 sits at x 104 and group 2 at x 416, both at y 340.
        slot->setPosition(kiln::Vec2(kSize.width * (group == 1 ? 0.2f : 0.8f), kSize.height - 60));
        mpMenu->addChild(slot);
        (group == 1 ? mpFarmSlot : mpMineSlot) = slot;
    }
    mpCloseButton = CreateCloseButton();
    if (mpCloseButton) {
        MWButton::SetCallbackWithSound(mpCloseButton, [this](kiln::Ref*) { Close(); });
        mpMenu->addChild(mpCloseButton);
    }
    return true;
}

void EnterSeaPopupStandIn::SetMenuEnabled(bool enabled)
{
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}

bool EnterSeaPopupStandIn::IsMenuEnabled() const
{
    return mpMenu && mpMenu->isEnabled();
}

void EnterSeaPopupStandIn::SlotCallback(int group)
{
    if (!mpScene)
        return;
    MWScene::PlayGameSound(kSlotSound, false);
    // The record carries this popup and its village, which create() has checked for null; the
    // loading popup's own create() returns null without either.
    mpScene->TryToAddPopup(9, new EnterSeaResourceLoadPopupData(this, mpVillage, group, nullptr, 0, false), false);
}

void EnterSeaPopupStandIn::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    SetMenuEnabled(enabled);
}

void EnterSeaPopupStandIn::Hide(bool removeAfterHide, float)
{
    // Only the scene's top popup is looked at, so a loading popup covered by another one is not
    // hidden here. The caller's duration is ignored, but removeAfterHide is passed on to both
    // popups.
    if (mpScene)
        // Not twice: a loading popup already leaving (all popups hidden at
        // once) has told the scene so.
        if (MWPopup* top = mpScene->GetTopPopup();
            top && top != this && top->GetPopupType() == 9 && !top->mbRemoveAfterHide)
            top->Hide(removeAfterHide, 0.1f);
    MWPopup::Hide(removeAfterHide, 0.1f);
}
