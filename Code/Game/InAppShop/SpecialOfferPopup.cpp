/*
 * Builds a popup around a single offer's row and sells the offer from the row's price button. The
 * constructor subscribes to events, initOffer starts the store and lays everything out from
 * measured sizes, and ShowPopup plays the ribbon ends. A touch passes through onTouchBegan and
 * onTouchEnded to either Buy or the row. miStoreState ties the parts together: HandleEvent keeps
 * it current, CreateRow is given it, and later changes are passed on to the finished row.
 */
#include "InAppShop/SpecialOfferPopup.h"

#include <algorithm>

#include "Animation/SamAnimNode.h"
#include "Data/InAppDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "InApp/InApp.h"
#include "InAppShop/InAppTableCell.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "UI/ConfirmationPopup.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"
#include "kiln/base/Touch.h"
#include "kiln/platform/FileUtils.h"

namespace {
// The row sizes for plain offers and for bundles; 739 is two plain rows of 366 and 7 more. The
// private offer's cell is created without a size.
const kiln::Size kSpecialOfferRowSize(366, 144);
const kiln::Size kSpecialOfferBundleRowSize(739, 144);
const kiln::Color3B kSpecialOfferTitleColour(242, 139, 13);
// Where the popups' close button stands, in from the top right corner.
constexpr float kCloseButtonInset = 13;
constexpr MWPopupType kSpecialOfferConfirmationType = 20;
constexpr int kSpecialOfferDescriptionFont = 6;
} // namespace

SpecialOfferPopup::SpecialOfferPopup(MWScene* scene)
    : MWPopup(scene, kType)
{
    // Listening before init: the store state that starting the store posts
    // at once (a rune-priced offer's, or a store already loaded) is the one
    // the row is built with; heard later, the price button would stay empty.
    StartListening();
}

SpecialOfferPopup* SpecialOfferPopup::create(MWScene* scene, InAppDefinition* offer, bool hideClose)
{
    auto* popup = new SpecialOfferPopup(scene);
    if (!popup->initOffer(offer, hideClose)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

SpecialOfferPopup::~SpecialOfferPopup() = default;

// Measures the text unscaled on a label that is not added to any node, then shrinks the factor
// until the width fits. Without a label the price keeps its full size.
float SpecialOfferPopup::PriceScaleFor(const std::string& price)
{
    kiln::Label* measure = CreateKitLabel(price, kFontConfig40Bold, 0, 0);
    if (!measure)
        return 1.0f;
    // The price button is 182 points wide; 5 are kept free.
    const float room = InAppTableCell::kPriceButtonWidth - 5;
    // A text 200 wide has 177 points of room: the factor falls through 0.97, 0.94 and 0.91 to
    // 0.88, where 176 fits. The lower bound ends the loop near 0.01 for a text that cannot fit, so
    // the factor stays above zero.
    float scale = 1.0f;
    while (scale > 0.03f && measure->getContentSize().width * scale > room)
        scale -= 0.03f;
    return std::min(scale, 1.0f);
}

// The category picks the cell class. A category without a case gives null, which makes initOffer
// fail and create return null, so a new category needs a case here before it can be offered.
InAppTableCell* SpecialOfferPopup::CreateRow(InAppDefinition* offer, int storeState, float priceScale)
{
    if (!offer)
        return nullptr;
    const int font = kSpecialOfferDescriptionFont;
    switch (offer->category) {
    case 4:
        return InAppTableBundleCell::create(offer, kSpecialOfferBundleRowSize, storeState, font, nullptr, priceScale);
    case 7: case 8: case 9:
        return InAppTableNonRewardCell::create(offer, kSpecialOfferRowSize, storeState, font, nullptr, priceScale);
    case kPrivateOfferCategory:
        return InAppTablePrivateOfferCell::create(offer, storeState, font, nullptr, priceScale);
    case 11: case 12:
        return InAppTableXPCell::create(offer, kSpecialOfferRowSize, storeState, font, nullptr, priceScale);
    case 1: case 2: case 3: case 5: case 6: case 13:
        return InAppTableCell::create(offer, kSpecialOfferRowSize, storeState, font, nullptr, priceScale);
    default:
        return nullptr;
    }
}

bool SpecialOfferPopup::initOffer(InAppDefinition* offer, bool hideClose)
{
    if (!offer || !MWPopup::init())
        return false;
    mpOffer = offer;
    // Has to come before CreateRow: a state posted during this call reaches HandleEvent while
    // mpRow is still null, is kept in miStoreState and is then read when the row is built.
    InApp::InitializeInApps(offer->downloadable, nullptr);
    const bool privateOffer = offer->category == kPrivateOfferCategory;

    // Created ahead of the frame because the popup's width and height depend on the title's
    // measured size.
    mpTitle = CreateKitLabel(MWScene::GetText(privateOffer ? "inapp_onetime_h" : "inapp_offer_popup_h"),
                             kFontConfig40Bold, 1, 0);
    if (!mpTitle)
        return false;
    mpTitle->setColor(kSpecialOfferTitleColour);
    mpTitle->setAnchorPoint(kiln::Vec2(0.5f, 1.0f));

    mpRow = CreateRow(offer, miStoreState, PriceScaleFor(offer->param2));
    if (!mpRow) {
        kiln::log("SpecialOfferPopup: offer %d of category %d is not shown here", offer->id, offer->category);
        return false;
    }
    const kiln::Size row = mpRow->getContentSize();
    const kiln::Size title = mpTitle->getContentSize();
    // The close button stands over the top right corner: a long title
    // ("Специальное предложение") widens the popup so that it keeps clear
    // of the button on both sides of its centre.
    if (!hideClose)
        mpCloseButton = CreateCloseButton();
    // How far the button reaches in from the right edge; zero when there is no button, so the
    // title then needs only its ordinary margin.
    const float closeReach = mpCloseButton ? kCloseButtonInset + mpCloseButton->getContentSize().width / 2 : 0.0f;
    // The widest demand wins. With a row of 366, a title of 500 and a button 90 wide, the reach is
    // 13 + 45 = 58 and the candidates are 466, 600 and 616, so the popup is 616 wide.
    const kiln::Size size(std::max({row.width + 100, title.width + 100, title.width + 2 * closeReach}),
                          title.height + 80 + row.height);
    setContentSize(size);

    if (MWScale9Node* frame = MWScale9Node::createFromSixImages("gui_book_01.png", "gui_book_05.png", "gui_book_06.png",
                                                                "gui_book_02.png", "gui_book_12.png",
                                                                "gui_book_09.png", size))
        addChild(frame, 0);
    mpTitle->setPosition(size.width / 2, size.height - 20);
    mpRow->setAnchorPoint(kiln::Vec2::ZERO);
    // Counted down from the top: 20 of margin, the title, 20 of gap, the row. Of the 80 points
    // added to the height, 40 therefore remain below the row.
    mpRow->setPosition((size.width - row.width) / 2, size.height - 20 - title.height - 20 - row.height);

    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(kiln::Vec2::ZERO);
    // Stays off until SetTouchEnabled(true), like the touch listener.
    mpMenu->setEnabled(false);
    if (!hideClose) {
        if (mpCloseButton) {
            mpCloseButton->setPosition(size.width - kCloseButtonInset, size.height - kCloseButtonInset);
            MWButton::SetCallbackWithSound(mpCloseButton, [this](kiln::Ref* sender) { CloseCallback(sender); });
            mpMenu->addChild(mpCloseButton);
        }
    }

    if (privateOffer) {
        if (kiln::Sprite* ribbon = kiln::Sprite::createWithSpriteFrameName("ribbon.png")) {
            const kiln::Size r = ribbon->getContentSize();
            // Stretched to 6 points more than the popup's width; the lower bound of 1 avoids a
            // division by zero for an empty picture.
            ribbon->setScaleX((size.width + 6) / std::max(r.width, 1.0f));
            ribbon->setPosition(size.width / 2, size.height - 18 - r.height / 2);
            addChild(ribbon, 1);
            mpRibbon = ribbon;
        }
        // If the file is not found both ends stay null, and the loops here and in ShowPopup skip
        // them.
        const std::string file = kiln::FileUtils::getInstance()->fullPathForFilename("Animations/ribbon_01.sam");
        mpRightRibbonEnd = file.empty() ? nullptr : SamAnim::SamAnimNode::create(file);
        mpLeftRibbonEnd = file.empty() ? nullptr : SamAnim::SamAnimNode::create(file);
        for (SamAnim::SamAnimNode* end : {mpRightRibbonEnd, mpLeftRibbonEnd}) {
            if (!end)
                continue;
            const kiln::Size e = end->getContentSize();
            // Both ends overlap the popup by 6 points. For a popup 466 wide and an end 40 wide,
            // the right centre is at 480 and covers 460 to 500, the left is at -14 and covers -34
            // to 6.
            const float x = end == mpRightRibbonEnd ? size.width + e.width / 2 - 6 : 6 - e.width / 2;
            end->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            end->setPosition(x, size.height - 62 - e.height / 2);
            if (end == mpLeftRibbonEnd)
                end->SetFlipX(true);
            // Shown with the popup.
            end->setVisible(false);
            addChild(end, 1);
        }
        mpTitle->setColor(kiln::Color3B::WHITE);
        // The title moves down onto the ribbon and the row makes way for it. The popup's height
        // stays the same, so the space below the row shrinks from 40 to 20.
        mpTitle->setPositionY(mpTitle->getPositionY() - 14);
        mpRow->setPositionY(mpRow->getPositionY() - 20);
    }
    // The title's order of 2 puts it above the ribbon, which shares order 1 with the row; the menu
    // goes on top of them all.
    addChild(mpTitle, 2);
    addChild(mpRow, 1);
    addChild(mpMenu, 3);
    return true;
}

void SpecialOfferPopup::ShowPopup(float duration)
{
    MWPopup::ShowPopup(duration);
    // Only a private offer has these ends; for other offers both pointers are null and nothing
    // plays.
    for (SamAnim::SamAnimNode* end : {mpRightRibbonEnd, mpLeftRibbonEnd})
        if (end) {
            end->setVisible(true);
            end->PlaySection("01", false);
        }
}

// Switches the listener and the menu together. Buy depends on both going off, or a second tap
// could start another purchase or close the popup.
void SpecialOfferPopup::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    EnableTouchListener(enabled, 0);
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}

bool SpecialOfferPopup::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    if (mpRow && touch)
        mpRow->PressPriceButton(convertToNodeSpace(touch->getLocation()));
    // Claims the touch wherever it lands, so that its release comes to onTouchEnded.
    return true;
}

void SpecialOfferPopup::onTouchEnded(kiln::Touch* touch, kiln::Event*)
{
    if (!mpRow || !touch)
        return;
    const kiln::Vec2 point = convertToNodeSpace(touch->getLocation());
    const Profile* profile = Profile::getInstance();
    // Ownership is looked up at each release, by id. Without a profile the offer counts as not
    // owned and can be bought.
    const bool owned = profile && mpOffer &&
                       std::find(profile->PurchasedNonConsumableIAPs.begin(),
                                 profile->PurchasedNonConsumableIAPs.end(),
                                 mpOffer->id) != profile->PurchasedNonConsumableIAPs.end();
    if (mpOffer && !owned && mpRow->IsInsidePriceButton(point)) {
        Buy();
        return;
    }
    // Reached by releases off the price button and by those on the button of an offer already
    // owned.
    mpRow->onTouchEnded(point);
}

void SpecialOfferPopup::Buy()
{
    dispatchEvent(new ORVEvent("HideInAppBubbles", kORVEventHideInAppBubbles, nullptr));
    // Untouchable until the purchase's events close the popup.
    SetTouchEnabled(false);
    InAppDefinition* offer = mpOffer;
    // The same call as in initOffer, but with the offer in place of null.
    InApp::InitializeInApps(offer->downloadable, offer);
    if (Profile* profile = Profile::getInstance()) {
        auto& seen = profile->AlreadySeenSpecialOffers;
        // Each id is kept once: with 4 and 9 in the list, buying 9 changes nothing, while buying
        // 12 appends it.
        if (std::find(seen.begin(), seen.end(), offer->id) == seen.end())
            seen.push_back(offer->id);
    }
    // Sent after the list is updated, so a listener that reads it finds this offer there.
    dispatchEvent(new ORVEvent("RefreshInAppButton", kORVEventRefreshInAppButton, nullptr));
}

void SpecialOfferPopup::CloseCallback(kiln::Ref*)
{
    dispatchEvent(new ORVEvent("HideInAppBubbles", kORVEventHideInAppBubbles, nullptr));
    // Anything but a private offer closes at once. For a private offer the popup stays open
    // beneath the question, and also when there is no scene to ask it.
    if (!mpOffer || mpOffer->category != kPrivateOfferCategory) {
        Close();
        return;
    }
    MWScene* scene = mpScene;
    if (!scene)
        return;
    // The answers capture the scene and not this popup, so they do not depend on the popup still
    // existing. Confirming closes both popups by type; going back closes only the question.
    scene->TryToAddPopup(kSpecialOfferConfirmationType,
                         new ConfirmationPopupData(
                             MWScene::GetText("inapp_offer_close_h"), MWScene::GetText("inapp_offer_close_t"),
                             [scene] {
                                 scene->ClosePopup(kType);
                                 scene->ClosePopup(kSpecialOfferConfirmationType);
                             },
                             [scene] { scene->ClosePopup(kSpecialOfferConfirmationType); },
                             MWScene::GetText("inapp_offer_close_yes"), false,
                             MWScene::GetText("inapp_offer_close_back")),
                         true);
}

void SpecialOfferPopup::RegisterEventTypes()
{
    // HandleEvent has a branch for each type registered here; a new event needs both.
    addEventListener(this, kORVEventStoreStateChanged);
    addEventListener(this, kORVEventHideSpecialOffer);
}

bool SpecialOfferPopup::HandleEvent(const ORVEvent* event)
{
    if (!event)
        return false;
    if (event->GetType() == kORVEventHideSpecialOffer) {
        const auto* data = event->GetDataAs<ORVEventData<InAppDefinition*>>();
        // Compared by pointer, so a request that names another offer leaves this popup open.
        if (data && data->GetValue() == mpOffer)
            Close();
    } else if (event->GetType() == kORVEventStoreStateChanged) {
        if (const auto* data = event->GetDataAs<ORVEventData<int>>()) {
            // Stored even while there is no row yet, because initOffer builds the row from it.
            miStoreState = data->GetValue();
            if (mpRow)
                mpRow->SetStoreState(miStoreState);
        }
    }
    return false;
}
