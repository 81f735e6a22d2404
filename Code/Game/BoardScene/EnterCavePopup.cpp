/*
 * Shows the cave's entry popup and, on the enter button, takes the gold and switches to the cave
 * board. The factories build the popup through initPopup, and the finger and the stock lesson wait
 * until the show animation has finished. The price is read from the village's mine settings each
 * time it is needed, so the label, the lesson check and the payment share one source. mbLeaving is
 * the one-way latch: once paying begins, the close callback, the enter callback and
 * SetTouchEnabled all respect it.
 */
#include "BoardScene/EnterCavePopup.h"

#include <algorithm>
#include <string>

#include "BoardScene/BoardScene.h"
#include "Village/VillageScene.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/MineBoardSettings.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Scenes/TransitionDefferedFade.h"
#include "BoardScene/EnterFieldPopup.h"
#include "BoardScene/EnterMinePopup.h"
#include "Tutorial/TutorialManager.h"
#include "Village/VillagePopupData.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "UI/TopBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"

namespace {
// Null is a normal answer here, for a missing village, rules or mine settings alike. The pointer
// leads to the village's own settings rather than a copy, which is why BuyForMoneyCallback can
// write the visit's values through it.
MineBoardSettings* mineOf(VillageDefinition* village)
{
    VillageRules* rules = village ? village->GetRules() : nullptr;
    return rules ? rules->Mine : nullptr;
}
} // namespace

EnterCavePopup* EnterCavePopup::createFromData(MWScene* scene, PopupData* data)
{
    auto* record = dynamic_cast<VillagePopupData*>(data);
    // The cast gives null both for null data and for data of another popup's type, so one test
    // covers both before the village is checked.
    if (!record || !record->mpVillage)
        return nullptr;
    return create(scene, record->mpVillage, record->mbFlag);
}

EnterCavePopup* EnterCavePopup::create(MWScene* scene, VillageDefinition* village, bool finger)
{
    auto* popup = new EnterCavePopup(scene);
    if (!popup->initPopup(village, finger)) {
        // The popup joins autorelease only after initPopup succeeds, so a failed one is still
        // owned here and is deleted directly, with its destroy notification switched off first.
        popup->mbNotifyOnDestroy = false;
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// A negative price counts as 0 and so does a village without mine settings, so the AddGold(-price)
// on entry can never hand gold out.
int EnterCavePopup::GetEnterPrice() const
{
    const MineBoardSettings* mine = mineOf(mpVillage);
    return mine ? std::max(0, mine->EnterPrice) : 0;
}

bool EnterCavePopup::initPopup(VillageDefinition* village, bool finger)
{
    if (!MWPopup::init())
        return false;
    mpVillage = village;
    mbFinger = finger;
    kiln::Label* text = CreateKitLabel(KitText("mine_entry_t"), kFontConfig18, 1, 250);
    const float textHeight = text ? text->getContentSize().height : 0.0f;
    // The height follows the wrapped text: a text 60 high gives a popup of 316. The button, text
    // and lift picture are all placed from these numbers.
    const kiln::Size size(300, textHeight + 256);
    setContentSize(size);
    float stripHeight = 0.0f;
    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size)) {
        frame->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        frame->setPosition(size.width / 2, size.height / 2);
        addChild(frame, -5);
        if (MWGUIBackground* background = MWGUIBackground::create(kiln::Size(size.width - 26, size.height - 26), true)) {
            background->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            background->setPosition(size.width / 2, size.height / 2);
            frame->addChild(background, 1);
            if (kiln::Label* title = CreateKitLabel(KitText("mine_entry_h"), kFontConfig30Bold, 1, 0)) {
                title->setColor(kiln::Color3B(243, 231, 217));
                title->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
                MWScaleBar* strip = background->GetTopStrip();
                stripHeight = strip->getContentSize().height;
                title->setPosition(strip->getContentSize().width / 2, strip->getContentSize().height / 2 + 4);
                strip->addChild(title, 2);
            }
        }
    }
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(0, 0);
    addChild(mpMenu, 10);
    mpCloseButton = CreateCloseButton();
    if (mpCloseButton) {
        // The close button is a second way out, so it checks mbLeaving too; otherwise the popup
        // could be closed while the paid entry is under way.
        mpCloseButton->setCallback([this](kiln::Ref*) {
            if (!mbLeaving)
                GetScene()->ClosePopup(4);
        });
        // When the player is led to the entry, closing is switched off and the enter button is the
        // one to press.
        mpCloseButton->setEnabled(!finger);
        mpMenu->addChild(mpCloseButton);
    }
    mpEnterButton = MWButton::create(3, "gui_coins_02.png", std::to_string(GetEnterPrice()).c_str(),
                                     [this](kiln::Ref*) { BuyForMoneyCallback(); }, 147);
    // Without an enter button the popup has no use, so the whole creation fails and create returns
    // null. A missing frame, text or picture is tolerated.
    if (!mpEnterButton)
        return false;
    mpEnterButton->setPosition((size.width - 5) / 2, 64);
    mpMenu->addChild(mpEnterButton);
    if (text) {
        text->setColor(kiln::Color3B(99, 63, 39));
        text->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        text->setPosition(size.width / 2, 64 + mpEnterButton->getContentSize().height);
        addChild(text, 2);
        mpText = text;
        if (DefinitionsManager* store = DefinitionsManager::getInstance())
            if (EntityDefinition* lift = store->GetEntityDefinition(EnterMinePopup::kMineLiftEntity))
                if (kiln::Sprite* picture = kiln::Sprite::createWithSpriteFrameName(lift->graphicsName + ".png")) {
                    // The lift stands on the text, shrunk where it would
                    // reach into the title (centred on the text's top, a
                    // picture as tall as the lift's covered the text).
                    const float bottom = text->getPositionY() + textHeight / 2 + 4;
                    // The background is 26 smaller than the popup and centred, so its top edge
                    // lies 13 below the popup's. Example: text 60 high, button 70, strip 40. The
                    // text's centre is at 134, bottom is 134 + 30 + 4 = 168, top is 316 - 13 - 40
                    // = 263. That leaves 95, so a picture 190 high is scaled to 0.5.
                    const float top = size.height - 13 - stripHeight;
                    const float height = picture->getContentSize().height;
                    if (height > top - bottom && height > 0)
                        picture->setScale(std::max(0.0f, top - bottom) / height);
                    picture->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
                    picture->setPosition(size.width / 2, bottom);
                    addChild(picture, 2);
                    mpPicture = picture;
                }
    }
    return true;
}

void EnterCavePopup::HandleShowAnimationFinished()
{
    MWPopup::HandleShowAnimationFinished();
    // A village tutorial leads the player straight to the entry.
    if (mbFinger && mpEnterButton)
        putFingerOn(mpEnterButton);
    // Tutorial 29 is the same one the field popup plays, so having seen it there rules it out
    // here. It also needs no other tutorial running and a village with mine settings.
    TutorialManager* tutorials = TutorialManager::getInstance();
    Profile* profile = Profile::getInstance();
    if (!tutorials || !profile || tutorials->GetCurrentTutorial() != -1 || tutorials->wasTutorialPlayed(29) ||
        !mineOf(mpVillage))
        return;
    const int price = GetEnterPrice();
    // Pending changes count as already spent: 120 gold with -50 pending is 70, too little for a
    // price of 100. The sum is made in long long so two large ints cannot overflow. The lesson is
    // offered only when selling stock could cover the price.
    if (static_cast<long long>(profile->Gold) + profile->PendingGoldChange < price &&
        EnterFieldPopup::VillageStockCouldPay(mpVillage, price))
        tutorials->playOrQueueTutorial(GetScene(), 29);
}

void EnterCavePopup::SuggestClosing()
{
    putFingerOn(mpCloseButton);
}

void EnterCavePopup::putFingerOn(kiln::Node* target)
{
    mpFinger = EnterFieldPopup::MoveFinger(this, mpFinger, target);
}

void EnterCavePopup::BuyForMoneyCallback()
{
    if (mbLeaving)
        return;
    Profile* profile = Profile::getInstance();
    const int price = GetEnterPrice();
    // Too little gold returns before mbLeaving is set, so the popup stays usable and the player
    // can try again after getting more.
    if (!profile || static_cast<long long>(profile->Gold) + profile->PendingGoldChange < price) {
        GetScene()->ShowPopupForMoreCurrency(1, "cave enter coins");
        return;
    }
    // The cave is entered once: the buttons go dead before the gold is paid,
    // so a second tap during the fade pays nothing.
    mbLeaving = true;
    // This must follow mbLeaving: from here on even SetTouchEnabled(true) leaves the menu
    // disabled.
    SetTouchEnabled(false);
    GetScene()->SetNotificationsEnabled(false);
    profile->AddGold(-price, "cave enter coins");
    if (TopBar* bar = TopBar::GetCurrent())
        bar->Refresh(TopBar::kCoinsElement, true);
    mbEntered = true;
    // The cave always starts at the first tier, whatever the last visit
    // reached. The visit's own moves: the village's maximum (Moves, what the
    // enter-mine popup's bar holds) stays as it is.
    if (MineBoardSettings* mine = mineOf(mpVillage)) {
        mine->VisitMoves = kCaveMoves;
        mine->VisitValue = 0;
    }
    // Both events go out after the settings are written, so a listener that reads the mine
    // settings finds the same 10 moves and value 0 that the events carry.
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventMineMovesSet", kORVEventMineMovesSet,
                               new ORVEventData<int>(kCaveMoves)));
    dispatchEvent(new ORVEvent("ORVEventType::kORVEventReachedMineTier", kORVEventReachedMineTier,
                               new ORVEventData<int>(0)));
    VillageScene::EnterBoardFromPopup(GetScene(), mpVillage, 2, 4);
}

void EnterCavePopup::SetTouchEnabled(bool enable)
{
    if (mpMenu)
        mpMenu->setEnabled(enable && !mbLeaving);
    // The popup's own touch listener follows the same condition as the menu, so neither can come
    // back to life once the player is leaving.
    EnableTouchListener(enable && !mbLeaving, 0);
}
