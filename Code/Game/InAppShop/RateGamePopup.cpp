/*
 * Builds the rating question as a framed popup whose height follows its message, and turns the two
 * buttons into a profile flag and a hand-off to the in-app layer. create succeeds only when init
 * has found a product of the rate category, and the rate handler relies on that. The menu starts
 * disabled, and SetTouchEnabled switches it together with the popup's own touch listener. Both
 * handlers write ShowRateGamePopup before they close the popup.
 */
#include "InAppShop/RateGamePopup.h"

#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "Options/OptionsControls.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "InApp/InApp.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScaleBar.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"

namespace {
constexpr float kRateGameWidth = 370.0f;
const kiln::Color3B kRateGameHeaderColour(243, 231, 217);
} // namespace

RateGamePopup::RateGamePopup(MWScene* scene)
    : MWPopup(scene, kType)
{
}

RateGamePopup* RateGamePopup::create(MWScene* scene)
{
    // Until autorelease the popup belongs to this function, so a failed init has to delete it by
    // hand.
    auto* popup = new RateGamePopup(scene);
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool RateGamePopup::init()
{
    if (!MWPopup::init())
        return false;
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!definitions)
        return false;
    // The first match in the table's order wins. The pointer is borrowed from the definitions,
    // which go on owning the product and must outlive the popup.
    for (const auto& [id, product] : definitions->GetInApps())
        if (product->category == kRateCategory) {
            mpRateDefinition = product.get();
            break;
        }
    if (!mpRateDefinition)
        return false;
    // Stays below the product check, so that a popup which cannot be built leaves no trace in the
    // profile.
    if (Profile* profile = Profile::getInstance())
        profile->OnRateGamePopupShown(false);

    // Made before anything is placed, because its height decides the popup's size; 370 - 48 leaves
    // 322 points for the text.
    kiln::Label* message = OptionsControls::CreateLabel(MWScene::GetText("rate_our_game_t"), 2,
                                                        kiln::TextHAlignment::CENTER,
                                                        static_cast<unsigned>(kRateGameWidth - 48));
    const float messageHeight = message ? message->getContentSize().height : 0.0f;
    // Only half of the message's height is added: a message 80 high gives 360 + 40 = 400.
    const kiln::Size size(kRateGameWidth, 360 + messageHeight / 2);
    setContentSize(size);
    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size))
        addChild(frame);
    MWGUIBackground* background = MWGUIBackground::create(kiln::Size(size.width - 32, size.height - 32), false);
    if (background) {
        background->setPosition(kiln::Vec2(16, 16));
        addChild(background);
    }
    if (kiln::Label* header = OptionsControls::CreateLabel(MWScene::GetText("rate_our_game_h"), 7,
                                                           kiln::TextHAlignment::CENTER,
                                                           static_cast<unsigned>(kRateGameWidth))) {
        header->setColor(kRateGameHeaderColour);
        // On the strip the header is placed in the strip's own coordinates; without one it falls
        // back to the popup's, 40 below the top.
        MWScaleBar* strip = background ? background->GetTopStrip() : nullptr;
        if (strip) {
            header->setPosition(kiln::Vec2(strip->getContentSize().width / 2, strip->getContentSize().height / 2 + 4));
            strip->addChild(header);
        } else {
            header->setPosition(kiln::Vec2(size.width / 2, size.height - 40));
            addChild(header);
        }
    }
    // Used when the picture is missing. With one 120 high in a popup of 400, the centre is at 240
    // and the message starts at 240 - 60 - 5 = 175.
    float messageTop = size.height * 0.5f;
    if (kiln::Sprite* picture = kiln::Sprite::createWithSpriteFrameName("rate_game.png")) {
        picture->setPosition(kiln::Vec2(size.width / 2, size.height * 0.6f));
        addChild(picture);
        messageTop = picture->getPositionY() - picture->getContentSize().height / 2 - 5;
    }
    if (message) {
        message->setColor(OptionsControls::kInk);
        // Anchored at its top edge, so longer text grows downwards, away from the picture.
        message->setAnchorPoint(kiln::Vec2(0.5f, 1.0f));
        message->setPosition(kiln::Vec2(size.width / 2, messageTop));
        addChild(message);
    }
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(kiln::Vec2(0, 0));
    // No button answers until SetTouchEnabled(true).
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

void RateGamePopup::OnRateClicked()
{
    if (Profile* profile = Profile::getInstance())
        profile->ShowRateGamePopup = false;
    // mpRateDefinition needs no check here, since init fails without it.
    InApp::InitializeInApps(mpRateDefinition->downloadable, mpRateDefinition);
    Close();
}

void RateGamePopup::OnCloseClicked()
{
    // Asked again at a level-up of a later run in a new two-day period.
    if (Profile* profile = Profile::getInstance())
        profile->ShowRateGamePopup = true;
    Close();
}

void RateGamePopup::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    // The question claims every touch while it is the one to answer.
    EnableTouchListener(enabled, 0);
    // The menu is null until init has made it.
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}
