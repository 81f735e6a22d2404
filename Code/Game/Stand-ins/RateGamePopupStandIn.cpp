/*
 * Finds the rate product in the in-app definitions, then builds a framed question around it with a
 * rate and a close button. Both buttons write the profile's reminder flag before closing the
 * popup; rating also passes the product to the in-app layer. The buttons react only after
 * SetTouchEnabled switches their menu on.
 */
#include "Stand-ins/RateGamePopupStandIn.h"

#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "Options/OptionsControls.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "InApp/InApp.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"

namespace {
constexpr float kWidth = 370.0f;
const kiln::Color3B kHeaderColour(243, 231, 217);
} // namespace

RateGamePopupStandIn::RateGamePopupStandIn(MWScene* scene)
    : MWPopup(scene, kType)
{
}

RateGamePopupStandIn* RateGamePopupStandIn::create(MWScene* scene)
{
    auto* popup = new RateGamePopupStandIn(scene);
    // A missing definitions manager or rate product makes init fail, so callers must expect null.
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool RateGamePopupStandIn::init()
{
    if (!MWPopup::init())
        return false;
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!definitions)
        return false;
    for (const auto& [id, product] : definitions->GetInApps())
        if (product->category == kRateCategory) {
            // The first product of the category wins. The pointer is borrowed from the
            // definitions, so they must outlive the popup's use of it.
            mpRateDefinition = product.get();
            break;
        }
    if (!mpRateDefinition)
        return false;
    // Recorded only after the product is found, so a popup that fails for lack of one leaves the
    // profile untouched.
    if (Profile* profile = Profile::getInstance())
        profile->OnRateGamePopupShown(false);

    // Made before the frame because its wrapped height decides the popup's height. The wrap width
    // is 370 - 48 = 322.
    kiln::Label* message = OptionsControls::CreateLabel(MWScene::GetText("rate_our_game_t"), 2,
                                                        kiln::TextHAlignment::CENTER, static_cast<unsigned>(kWidth - 48));
    const float messageHeight = message ? message->getContentSize().height : 0.0f;
    // Half the text height is added: a message 80 high gives 360 + 40 = 400, and without a message
    // the height is 360.
    const kiln::Size size(kWidth, 360 + messageHeight / 2);
    setContentSize(size);
    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size))
        addChild(frame);
    if (kiln::Label* header = OptionsControls::CreateLabel(MWScene::GetText("rate_our_game_h"), 7,
                                                           kiln::TextHAlignment::CENTER, static_cast<unsigned>(kWidth))) {
        header->setColor(kHeaderColour);
        header->setPosition(kiln::Vec2(size.width / 2, size.height - 40));
        addChild(header);
    }
    if (message) {
        message->setColor(OptionsControls::kInk);
        message->setPosition(kiln::Vec2(size.width / 2, size.height * 0.5f));
        addChild(message);
    }
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(kiln::Vec2(0, 0));
    // Stays off until SetTouchEnabled(true), so a tap cannot reach the buttons before the popup is
    // given touch.
    mpMenu->setEnabled(false);
    addChild(mpMenu, 10);
    mpRateButton = MWButton::create(2, nullptr, MWScene::GetText("rate_button").c_str(), nullptr, 0);
    if (mpRateButton) {
        MWButton::SetCallbackWithSound(mpRateButton, [this](kiln::Ref*) { OnRateClicked(); });
        mpRateButton->setPosition(kiln::Vec2(size.width / 2, 60));
        mpMenu->addChild(mpRateButton);
    }
    mpCloseButton = CreateCloseButton();
    if (mpCloseButton) {
        MWButton::SetCallbackWithSound(mpCloseButton, [this](kiln::Ref*) { OnCloseClicked(); });
        mpMenu->addChild(mpCloseButton);
    }
    return true;
}

void RateGamePopupStandIn::OnRateClicked()
{
    if (Profile* profile = Profile::getInstance())
        profile->ShowRateGamePopup = false;
    // The definition is not null here, since init fails without one. It is read before Close,
    // while the popup's members are still needed.
    InApp::InitializeInApps(mpRateDefinition->downloadable, mpRateDefinition);
    Close();
}

void RateGamePopupStandIn::OnCloseClicked()
{
    // Asked again at a level-up of a later run in a new two-day period.
    if (Profile* profile = Profile::getInstance())
        profile->ShowRateGamePopup = true;
    Close();
}

void RateGamePopupStandIn::SetTouchEnabled(bool enabled)
{
    // The listener and the menu are switched together; the menu is null until init has made it.
    mbTouchEnabled = enabled;
    // The question claims every touch while it is the one to answer.
    EnableTouchListener(enabled, 0);
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}
