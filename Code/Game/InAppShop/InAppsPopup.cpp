/*
 * Builds the shop window and switches its product list. init lays out the frame, title and tab
 * strip and ends with SelectTab; later choices, from a tab button or from a change-tab event, take
 * the same road. SelectTab moves the buttons and sets miCurrentTab, then ShowTab throws the old
 * InAppsTab away and creates a new one. Purchase events meanwhile set flags, which OnClose reports
 * together with the count of selections.
 */
#include "InAppShop/InAppsPopup.h"

#include <algorithm>

#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "InApp/InApp.h"
#include "InAppShop/InAppsTab.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "UI/CustomActions.h"
#include "UI/GuiHelpers.h"
#include "UI/MWButton.h"
#include "UI/MWDecoratedLabel.h"
#include "UI/MWScale9Node.h"
#include "UI/PopupTab.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"

namespace {

const kiln::Size kInAppsPopupSize(816, 556);

// A row's place in the array decides just its height in the strip. The tab number is what
// SelectTab gets and what ends the title's text key, so rows can be reordered freely.
struct InAppsPopupTabButton {
    const char* image;
    const char* icon;
    int tab;
};

// Top to bottom.
const InAppsPopupTabButton kInAppsPopupTabs[] = {{"book_tab_02.png", "gui_extras.png", 3},
                                                 {"book_tab_06.png", "gui_rune.png", 1},
                                                 {"book_tab_04.png", "gui_coins.png", 2},
                                                 {"book_tab_01.png", "gui_exp2x.png", 4}};

// The tag lets RefreshMarkers find the marker again. The caller makes sure the button has none
// yet, or two would pulse on top of each other. If the sprite can't be created nothing is added,
// and the next refresh tries again.
void addInAppsPopupMarker(kiln::Node* button)
{
    kiln::Sprite* marker = kiln::Sprite::createWithSpriteFrameName("gui_almanac_notification_01.png");
    if (!marker)
        return;
    const kiln::Size size = button->getContentSize();
    marker->setPosition(kiln::Vec2(size.width * 0.1f, size.height * 0.8f));
    marker->runAction(CreatePulsateScaleAround(1.0f, 0.1f, 0.8f));
    button->addChild(marker, 1, InAppsPopup::kMarkerTag);
}

// Without a localisation manager the key itself is shown.
std::string inAppsPopupText(const std::string& key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key.c_str()) : key;
}

} // namespace

InAppsPopup::InAppsPopup(MWScene* scene) : MWPopup(scene, kType) {}

InAppsPopup::~InAppsPopup() = default;

InAppsPopup* InAppsPopup::create(MWScene* scene, int tab)
{
    auto* popup = new InAppsPopup(scene);
    if (!popup->init(tab)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void InAppsPopup::RegisterEventTypes()
{
    addEventListener(this, kORVEventInAppBought);
    addEventListener(this, kORVEventChangeInAppTab);
    addEventListener(this, kORVEventRefreshInAppButton);
}

bool InAppsPopup::init(int tab)
{
    if (!MWPopup::init())
        return false;
    RegisterEventTypes();
    setContentSize(kInAppsPopupSize);
    MWScale9Node* frame =
        MWScale9Node::createFromSixImages("gui_book_01.png", "gui_book_05.png", "gui_book_06.png", "gui_book_02.png",
                                          "gui_book_12.png", "gui_book_09.png", kInAppsPopupSize);
    mpTitle = MWDecoratedLabel::create("text_decoration.png", inAppsPopupText("store_runes"), kiln::Color3B(97, 62, 34),
                                       kFontConfig30Bold, 8);
    if (!frame || !mpTitle)
        return false;
    mpTitle->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpTitle->setPosition(kiln::Vec2(frame->getPositionX() + frame->getContentSize().width / 2, 520));
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(kiln::Vec2(0, 0));
    mpCloseButton = CreateCloseButton();
    if (mpCloseButton) {
        MWButton::SetCallbackWithSound(mpCloseButton, [this](kiln::Ref* sender) { OnClose(sender); });
        mpMenu->addChild(mpCloseButton);
    }
    addChild(frame);
    addChild(mpTitle);
    addChild(mpMenu);

    // Taken once before the loop, since the answer is the same for all the buttons.
    const std::vector<int> marked = MarkedTabs();
    int i = 0;
    for (const InAppsPopupTabButton& row : kInAppsPopupTabs) {
        PopupTab* button = PopupTab::create(row.image);
        if (!button)
            return false;
        addChild(button);
        button->SetIcon(row.icon);
        button->miTabIndex = row.tab;
        button->mSelectionCallback = [this](int selected) { SelectTab(selected); };
        button->SetTouchEnabled(true);
        button->SetSelected(false);
        button->setAnchorPoint(kiln::Vec2(0, 0.5f));
        const kiln::Size size = button->getContentSize();
        // The first tab sits at 497.2 and each next one 0.97 of a height lower, so neighbours
        // overlap slightly: buttons 100 high land at 497.2, 400.2, 303.2 and 206.2. The negative x
        // pushes 65% of the width out past the left edge.
        button->setPosition(kiln::Vec2(size.width * -0.65f, static_cast<float>(i) * (size.height * -0.97f) + 497.2f));
        mfTabStripOffset = size.width * 0.65f;
        if (std::find(marked.begin(), marked.end(), row.tab) != marked.end())
            addInAppsPopupMarker(button);
        mTabButtons.push_back(button);
        ++i;
    }
    // Comes last because it needs the title and all the buttons. miCurrentTab is still 0 here,
    // which no button carries, so the chosen button counts as changed and is drawn out. This call
    // also brings miTabSelections to 1.
    SelectTab(tab);
    return true;
}

// A tab appears once per unseen offer, so it can be in the result twice; the callers just search
// it. Without a profile the result is empty.
std::vector<int> InAppsPopup::MarkedTabs() const
{
    std::vector<int> marked;
    if (Profile* profile = Profile::getInstance())
        for (const InAppDefinition* offer : profile->GetActiveSpecialOffers())
            if (profile->IsSpecialOfferUnseen(offer->id))
                marked.push_back(static_cast<int>(InApp::GetTabForCategory(offer->category)));
    return marked;
}

PopupTab* InAppsPopup::GetTabButton(int tab) const
{
    for (PopupTab* button : mTabButtons)
        if (button->miTabIndex == tab)
            return button;
    return nullptr;
}

// Also serves as a refresh: with the current tab the buttons stay put, but the list is rebuilt and
// the selection is still counted.
bool InAppsPopup::SelectTab(int tab)
{
    const int previous = miCurrentTab;
    ++miTabSelections;
    dispatchEvent(new ORVEvent("HideInAppBubbles", kORVEventHideInAppBubbles));
    if (tab != previous)
        for (PopupTab* button : mTabButtons) {
            const float w = button->getContentSize().width;
            if (button->miTabIndex == tab) {
                button->SetSelected(true);
                // The selected tab slides right, towards the book, and the previous one back out:
                // for a button 100 wide, x is -52 when selected and -70 when not.
                button->setPositionX(w * -0.48f - 4);
            } else if (button->miTabIndex == previous) {
                button->SetSelected(false);
                button->setPositionX(w * -0.65f - 5);
            }
        }
    // Must be set before ShowTab, which reads it for the list and the title. The old value goes
    // along as the argument.
    miCurrentTab = tab;
    // The frame was added with the default order, so the selected tab lies above it and the others
    // are tucked behind it.
    for (PopupTab* button : mTabButtons)
        button->setLocalZOrder(button->IsSelected() ? 1 : -1);
    ShowTab(previous);
    return true;
}

void InAppsPopup::ShowTab(int previous)
{
    kiln::Vec2 offset = kiln::Vec2::ZERO;
    if (mpTabView) {
        // The scroll position has to be read before the old list is removed.
        offset = mpTabView->GetContentOffset();
        removeChild(mpTabView, true);
        mpTabView = nullptr;
    }
    // A fresh InAppsTab collects its products from the profile again, so changed offers show up
    // here.
    mpTabView = InAppsTab::create(kiln::Size(764, 490), miCurrentTab);
    mpTitle->SetText(inAppsPopupText("inapp_category_" + std::to_string(miCurrentTab)));
    if (!mpTabView)
        return;
    addChild(mpTabView);
    // A refresh of the same tab keeps the list where it was.
    if (miCurrentTab == previous)
        mpTabView->SetContentOffset(offset);
    mpTabView->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpTabView->setPosition(kiln::Vec2(18, 11));
    // A new list doesn't know about a lock set earlier. Without this, changing the tab while the
    // shop is locked would give a list that takes touches.
    mpTabView->SetTouchEnabled(mbTouchEnabled);
}

// Compares what should be marked with what is, and changes just the differences, so it can run at
// any time and a marker already pulsing isn't restarted.
void InAppsPopup::RefreshMarkers()
{
    const std::vector<int> marked = MarkedTabs();
    for (PopupTab* button : mTabButtons) {
        const bool mark = std::find(marked.begin(), marked.end(), button->miTabIndex) != marked.end();
        kiln::Node* marker = button->getChildByTag(kMarkerTag);
        if (mark && !marker)
            addInAppsPopupMarker(button);
        else if (!mark && marker)
            button->removeChild(marker, true);
    }
}

bool InAppsPopup::HandleEvent(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventChangeInAppTab:
        if (const auto* tab = event->GetDataAs<ORVEventData<int>>())
            SelectTab(tab->GetValue());
        break;
    case kORVEventRefreshInAppButton:
        RefreshMarkers();
        break;
    case kORVEventInAppBought:
        if (const auto* id = event->GetDataAs<ORVEventData<int>>()) {
            DefinitionsManager* definitions = DefinitionsManager::getInstance();
            // An id without an active definition leaves both flags alone. The flags are never
            // cleared here, so they cover the whole time the shop is open.
            if (const InAppDefinition* product = definitions ? definitions->GetActiveInAppDefinition(id->GetValue()) : nullptr) {
                for (const InAppReward& reward : product->param1)
                    if (reward.kind == 1 && reward.type == 1)
                        mbAnyCoinsBought = true;
                mbAnyProductBought = true;
            }
        }
        break;
    default:
        break;
    }
    return false;
}

// Leaves mbTouchEnabled and the product list as they are, unlike SetTouchEnabled.
void InAppsPopup::SetControlsEnabled(bool enabled)
{
    if (mpMenu)
        mpMenu->setEnabled(enabled);
    for (PopupTab* button : mTabButtons)
        button->SetTouchEnabled(enabled);
}

// Remembers the value as well, because ShowTab hands it to lists created later.
void InAppsPopup::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    SetControlsEnabled(enabled);
    if (mpTabView)
        mpTabView->SetTouchEnabled(enabled);
}

void InAppsPopup::OnClose(kiln::Ref*)
{
    if (Fuseboxx::IsEnabled()) {
        MWScene* scene = mpScene;
        Profile* profile = Profile::getInstance();
        auto payload = [this] {
            // The selection made by init counts as 1, so a shop opened and closed untouched
            // reports false and one more selection, making 2, reports true. Each Log call gets an
            // object of its own.
            return new FuseboxxIAPShopData{mbAnyProductBought, mbAnyCoinsBought, miTabSelections > 1};
        };
        FuseboxxHelper::Log("IAP shop open", "Scene", scene ? scene->GetSceneName() : "", 26, payload());
        FuseboxxHelper::Log("IAP shop open", "Current village", scene ? scene->GetActiveVillageDesc() : "", 26,
                            payload());
        FuseboxxHelper::Log("IAP shop open", "Source", profile ? profile->InAppPopupSource : "", 26, payload());
    }
    dispatchEvent(new ORVEvent("HideInAppBubbles", kORVEventHideInAppBubbles));
    // The popup leaves the dispatcher before it closes, so no event reaches it on its way out.
    removeEventListenerFromAllTypes(this);
    Close();
}
