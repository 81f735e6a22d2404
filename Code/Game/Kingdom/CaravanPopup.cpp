// The caravan popup: journey row, roadblock challenge, play and skip.
#include "Kingdom/CaravanPopup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BoardScene/BoardGuiSheet.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/StoryChallengeCell.h"
#include "Data/CaravanDefinition.h"
#include "Data/ChallengeDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Kingdom/CastleTradeSheet.h"
#include "Kingdom/LandLayer.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Tutorial/TutorialManager.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/PopupCloseMenu.h"
#include "UI/MWScaleBar.h"
#include "UI/TopBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {

// The price icon, the balance check and the offer of more currency all use this number, while
// onSkip charges through AddRunes, so all of them have to mean the same currency.
constexpr int kCaravanPopupRunes = 2;
constexpr float kCaravanPopupRowLength = 444;
// Used both between the tiles of a dotted line and between the pieces of the journey row.
constexpr float kCaravanPopupGap = 4;
constexpr float kCaravanPopupBadgeScale = 0.85f;
const char* const kCaravanPopupSource = "caravan popup";

// Named after its frame, so the row can be read back.
kiln::Sprite* CaravanPopupSprite(const char* frame)
{
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(frame);
    if (sprite)
        sprite->setName(frame);
    else
        kiln::log("CaravanPopup: no frame %s", frame);
    return sprite;
}

// Width after horizontal scaling, so a sprite 100 wide at scale 0.85 counts as 85. Null counts as
// 0, which lets a picture whose frame is missing drop out of the layout sums without a check at
// each call.
float CaravanPopupWidthOf(const kiln::Node* node)
{
    return node ? node->getContentSize().width * node->getScaleX() : 0;
}

// A dotted line of whole tiles 4 apart, no longer than the length given.
kiln::Node* CaravanPopupDottedLine(const char* tile, float length)
{
    auto* line = kiln::Node::create();
    kiln::Sprite* probe = CaravanPopupSprite(tile);
    const float tileWidth = probe ? probe->getContentSize().width : 0;
    const float tileHeight = probe ? probe->getContentSize().height : 0;
    // The first tile takes its own width and each further one its width plus the gap. A tile 6
    // wide and a length of 50 give 1 + floor(44 / 10) = 5 tiles, drawn 5 * 6 + 4 * 4 = 46 wide. A
    // missing frame or a length shorter than one tile, negative ones included, leaves the count at
    // 0.
    int count = 0;
    if (tileWidth > 0 && length >= tileWidth)
        count = 1 + static_cast<int>(std::floor((length - tileWidth) / (tileWidth + kCaravanPopupGap)));
    for (int i = 0; i < count; ++i) {
        // The sprite made for measuring becomes the first dot; the others need sprites of their
        // own, since a node can have only one parent.
        kiln::Sprite* dot = i == 0 ? probe : CaravanPopupSprite(tile);
        if (!dot)
            break;
        dot->setAnchorPoint(kiln::Vec2::ZERO);
        dot->setPosition(kiln::Vec2(i * (tileWidth + kCaravanPopupGap), 0));
        line->addChild(dot);
    }
    const float width = count > 0 ? count * tileWidth + (count - 1) * kCaravanPopupGap : 0;
    // createJourneyRow places the next piece by this size, so it is the width of the whole tiles
    // and not the length asked for.
    line->setContentSize(kiln::Size(width, tileHeight));
    return line;
}

} // namespace

CaravanPopup::CaravanPopup(MWScene* scene, CaravanDefinition* caravan, int obstaclesPassed, int obstacleCount,
                           bool wagon)
    : MWPopup(scene, kPopupType), miObstaclesPassed(obstaclesPassed), miObstacleCount(obstacleCount),
      mbWagon(wagon), mpCaravan(caravan)
{
}

// Returns null when init fails. The popup is deleted directly in that case because it has not been
// handed to autorelease yet; on success the caller has to add or retain it to keep it.
CaravanPopup* CaravanPopup::create(MWScene* scene, CaravanDefinition* caravan, int obstaclesPassed, int obstacleCount,
                                   bool wagon)
{
    auto* popup = new CaravanPopup(scene, caravan, obstaclesPassed, obstacleCount, wagon);
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Negative progress counts as none, and rounding up keeps the price at 1 or more while anything is
// left to do. Progress 0.25 with a full cost of 30 gives 0.75 * 30 = 22.5, so 23. A result of 0
// makes init build the popup without a skip button.
int CaravanPopup::SkipPriceFor(float progress, int fullCost)
{
    if (progress >= 1.0f || fullCost <= 0)
        return 0;
    const float left = 1.0f - std::max(progress, 0.0f);
    const float price = left * static_cast<float>(fullCost);
    return static_cast<int>(std::ceil(price));
}

// The order of the steps matters: the challenge gives the progress, the progress the price, the
// price decides which buttons exist, and their widths size the frame that everything else is
// placed in. Returning false makes create delete the half-built popup.
bool CaravanPopup::init()
{
    if (!MWPopup::init())
        return false;
    // The caravan's own pictures come with the castle sheet.
    LoadCastleTradeSheet();
    // The roadblock's challenge: the caravan list's first still open (the
    // first when all are done), so a roadblock of several challenges can be
    // skipped one by one. Without one (or without the record) there is
    // nothing to show.
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    std::vector<ChallengeDefinition*>* list = challenges ? challenges->GetChallengeList(3, -1) : nullptr;
    // The front entry must not be null because it is the fallback when no open challenge is found.
    // Null entries further back are passed over by the search.
    if (!mpCaravan || !list || list->empty() || !list->front()) {
        kiln::log("CaravanPopup: no caravan challenge to show");
        return false;
    }
    auto open = std::find_if(list->begin(), list->end(), [](const ChallengeDefinition* c) { return c && !c->completed; });
    mpChallenge = open != list->end() ? *open : list->front();
    // A count of 5 towards a target of 20 gives 0.25. A target of zero or less counts as finished,
    // which avoids the division and brings the price to 0.
    mfProgress = mpChallenge->targetCount > 0
                     ? static_cast<float>(mpChallenge->CurrentCount) / static_cast<float>(mpChallenge->targetCount)
                     : 1.0f;
    miSkipPrice = SkipPriceFor(mfProgress, mpCaravan->SkipPrice);

    // Widths first: the buttons decide how wide the popup is.
    kiln::Label* playProbe = CreateButtonLabel(KitText("caravan_button").c_str());
    mfPlayButtonWidth = CaravanPopupWidthOf(playProbe) + 28;
    kiln::Label* orLabel = nullptr;
    kiln::Sprite* badge = nullptr;
    if (miSkipPrice > 0) {
        kiln::Node* priceProbe = CreateAmountWithCurrencyIcon(miSkipPrice, kCaravanPopupRunes);
        mfSkipButtonWidth = CaravanPopupWidthOf(priceProbe) + 28;
        // The button that needs more room sets both widths, and play ends up 13 wider than skip.
        // Play 128 and skip 88 become 128 and 115; play 128 and skip 138 become 151 and 138.
        if (mfPlayButtonWidth >= mfSkipButtonWidth + 13)
            mfSkipButtonWidth = mfPlayButtonWidth - 13;
        else
            mfPlayButtonWidth = mfSkipButtonWidth + 13;
        orLabel = CreateKitLabel(KitText("caravan_or"), kFontConfig30Bold, 1, 0);
        // The badge lives in the boards' interface sheet, which the map
        // has not loaded when no board came before it.
        LoadBoardGuiSheet();
        badge = CaravanPopupSprite("store_badge_ico_01.png");
        if (badge)
            badge->setScale(kCaravanPopupBadgeScale);
        // This sum mirrors the placing further down: 20 on either side of the label between the
        // buttons, and a badge whose centre lies 10 past the skip button's right edge, so that
        // half of it sticks out beyond that. A changed offset there has to be changed here too.
        mfButtonsWidth = mfPlayButtonWidth + mfSkipButtonWidth + 40 + CaravanPopupWidthOf(orLabel) + 10 +
                         CaravanPopupWidthOf(badge) * 0.5f;
    } else {
        mfButtonsWidth = mfPlayButtonWidth;
    }

    // Buttons 343 wide would ask for 463 and get the minimum of 505; buttons 420 wide get 540.
    const kiln::Size size(std::max(mfButtonsWidth + 120, 505.0f), 466);
    MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size);
    if (!frame)
        return false;
    frame->setAnchorPoint(kiln::Vec2::ZERO);
    addChild(frame, -5);
    setContentSize(size);
    // The background is 22 smaller than the frame both ways and centred in it, which leaves a
    // border of 11 on each side.
    mpBackground = MWGUIBackground::create(kiln::Size(size.width - 22, 444), true);
    if (!mpBackground)
        return false;
    mpBackground->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpBackground->setPosition(kiln::Vec2(size.width / 2, size.height / 2));
    frame->addChild(mpBackground, 1);
    const kiln::Size panel = mpBackground->getContentSize();

    if (kiln::Label* title = CreateKitLabel(KitText("k_roadblock"), kFontConfig30Bold, 1, 0)) {
        title->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        title->setColor(kiln::Color3B(243, 231, 217));
        // This spot near the top edge serves only when the background has no top strip; otherwise
        // the title goes to the middle of the strip.
        kiln::Vec2 at(panel.width / 2, panel.height - 20);
        if (MWScaleBar* strip = mpBackground->GetTopStrip())
            at = strip->getPosition() + kiln::Vec2(strip->getContentSize().width / 2, strip->getContentSize().height / 2);
        mpBackground->addChild(title, 2);
        title->setPosition(at);
    }

    mpJourneyRow = createJourneyRow(kCaravanPopupRowLength);
    mpJourneyRow->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // Puts the row's lower edge at 260, ten above the challenge bar, which reaches from 104 to
    // 250.
    mpJourneyRow->setPosition(kiln::Vec2(panel.width / 2, mpJourneyRow->getContentSize().height / 2 + 260));
    mpBackground->addChild(mpJourneyRow, 1);

    if (MWScaleBar* bar = MWScaleBar::createWithParts("info_bg_07.png", "info_bg_08.png", "info_bg_09.png", panel.width)) {
        const float height = bar->getContentSize().height;
        if (height > 0)
            bar->setScaleY(146 / height);
        bar->setAnchorPoint(kiln::Vec2::ZERO);
        bar->setPosition(kiln::Vec2(0, 104));
        mpBackground->addChild(bar, 2);
        if (StoryChallengeCell* cell = StoryChallengeCell::create(nullptr, kiln::Size(438, 140), mpChallenge, false, false)) {
            cell->setAnchorPoint(kiln::Vec2::ZERO);
            cell->setPosition(kiln::Vec2((panel.width - 438) / 2, 104 + 146 / 2.0f));
            mpBackground->addChild(cell, 2);
        }
    }

    mpCloseMenu = AddPopupCloseMenu(this, [this] { onClose(); }, mpCloseButton);
    mpButtonsMenu = kiln::Menu::create();
    // With the menu at the panel's origin, button positions are panel coordinates as well. The
    // badge is a child of the panel but is placed from the skip button's position, so it relies on
    // this.
    mpButtonsMenu->setPosition(kiln::Vec2::ZERO);
    mpBackground->addChild(mpButtonsMenu, 2);

    const kiln::Vec2 centre(panel.width / 2, 55);
    const auto play = [this](kiln::Ref*) { onPlay(); };
    // The same test as in the measuring step, so the label, the badge and the skip width prepared
    // there are ready exactly when this branch needs them.
    if (miSkipPrice > 0) {
        const float orWidth = CaravanPopupWidthOf(orLabel);
        if (orLabel) {
            orLabel->setColor(kiln::Color3B(99, 63, 39));
            orLabel->setPosition(centre);
            mpBackground->addChild(orLabel, 2);
        }
        mpPlayButton = MWButton::createWithNodes(2, CreateButtonLabel(KitText("caravan_button").c_str()),
                                                 CreateButtonLabel(KitText("caravan_button").c_str()), play,
                                                 mfPlayButtonWidth);
        mpSkipButton = MWButton::createWithNodes(1, CreateAmountWithCurrencyIcon(miSkipPrice, kCaravanPopupRunes),
                                                 CreateAmountWithCurrencyIcon(miSkipPrice, kCaravanPopupRunes),
                                                 [this](kiln::Ref*) { onSkip(); }, mfSkipButtonWidth);
        if (!mpPlayButton || !mpSkipButton)
            return false;
        mpPlayButton->setPosition(centre - kiln::Vec2(20 + orWidth / 2 + CaravanPopupWidthOf(mpPlayButton) / 2, 0));
        const float skipWidth = CaravanPopupWidthOf(mpSkipButton);
        mpSkipButton->setPosition(centre + kiln::Vec2(20 + orWidth / 2 + skipWidth / 2, 0));
        mpButtonsMenu->addChild(mpPlayButton);
        mpButtonsMenu->addChild(mpSkipButton);
        if (badge) {
            badge->setPosition(mpSkipButton->getPosition() + kiln::Vec2(skipWidth / 2 + 10, 0));
            mpBackground->addChild(badge, 3);
            if (kiln::Sprite* picture =
                    CaravanPopupSprite(mbWagon ? "journey_caravan_skip.png" : "journey_caravan_02_skip.png")) {
                picture->setPosition(kiln::Vec2(badge->getContentSize().width / 2, badge->getContentSize().height / 2));
                badge->addChild(picture, 3);
            }
        }
    } else {
        mpPlayButton = MWButton::createWithNodes(2, CreateButtonLabel(KitText("caravan_button").c_str()),
                                                 CreateButtonLabel(KitText("caravan_button").c_str()), play, 0);
        if (!mpPlayButton)
            return false;
        mpPlayButton->setPosition(centre);
        mpButtonsMenu->addChild(mpPlayButton);
    }
    return true;
}

kiln::Node* CaravanPopup::createJourneyRow(float length) const
{
    auto* row = kiln::Node::create();
    // A negative count becomes 0, which keeps the divisor count + 1 at 1 or more and still draws
    // one line from start to end.
    const int count = std::max(miObstacleCount, 0);
    kiln::Sprite* start = CaravanPopupSprite("journey_dot_start.png");
    kiln::Sprite* end = CaravanPopupSprite("journey_newvillage.png");
    kiln::Sprite* stopProbe = CaravanPopupSprite("journey_dot_obstacle.png");
    const float stopWidth = stopProbe ? stopProbe->getContentSize().width : 0;
    const float middle =
        std::max(start ? start->getContentSize().height : 0, end ? end->getContentSize().height : 0) / 2;

    std::vector<kiln::Node*> pieces;
    if (start)
        pieces.push_back(start);
    // The lines share what is left after the ends, the stops and two gaps of 4 per stop. For a
    // length of 444, ends of 30 and 60 and three stops 20 wide, that is (444 - 60 - 30 - 60 - 24)
    // / 4 = 67.5 each.
    float lineLength = (length - CaravanPopupWidthOf(end) - CaravanPopupWidthOf(start) - count * stopWidth -
                        8.0f * count) / static_cast<float>(count + 1);
    kiln::Node* markerDot = nullptr;
    for (int i = 0; i <= count; ++i) {
        kiln::Node* line = CaravanPopupDottedLine(i < miObstaclesPassed ? "journey_dot_01.png" : "journey_dot_02.png",
                                                  lineLength);
        // The first line rounds down to whole tiles and the later ones ask for that rounded
        // length. With tiles 6 wide, 67.5 becomes 66.
        lineLength = line->getContentSize().width;
        pieces.push_back(line);
        if (i < count)
            if (kiln::Sprite* dot = CaravanPopupSprite(i < miObstaclesPassed ? "journey_dot_finished.png"
                                                                              : "journey_dot_obstacle.png")) {
                pieces.push_back(dot);
                if (i == miObstaclesPassed)
                    markerDot = dot;
            }
    }
    if (end)
        pieces.push_back(end);

    float x = 0;
    for (kiln::Node* piece : pieces) {
        piece->setAnchorPoint(kiln::Vec2(0, 0.5f));
        piece->setPosition(kiln::Vec2(x, middle));
        row->addChild(piece);
        x += CaravanPopupWidthOf(piece) + kCaravanPopupGap;
    }
    // By now x has run one gap past the last piece. init centres the row by this size, so the
    // extra gap is taken off again.
    row->setContentSize(kiln::Size(std::max(x - kCaravanPopupGap, 0.0f), middle * 2));
    if (markerDot)
        if (kiln::Sprite* marker =
                CaravanPopupSprite(mbWagon ? "journey_caravan_tooltip.png" : "journey_caravan_02_tooltip.png")) {
            const kiln::Size dot = markerDot->getContentSize();
            // The dot is anchored at its left middle, so half its width leads to its centre. Half
            // the dot's height, 4 and half the marker's height then leave the marker's lower edge
            // 4 above the dot: 10 + 4 + 20 = 34 for a dot 20 high and a marker 40 high.
            marker->setPosition(markerDot->getPosition() +
                                kiln::Vec2(dot.width / 2, dot.height * 0.5f + 4 + marker->getContentSize().height * 0.5f));
            row->addChild(marker, 1);
        }
    return row;
}

// Both menus stay null until init has built them, so an earlier call only records the flag.
void CaravanPopup::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    if (mpCloseMenu)
        mpCloseMenu->setEnabled(enabled);
    if (mpButtonsMenu)
        mpButtonsMenu->setEnabled(enabled);
}

// Asks for the tutorial only once the popup has finished appearing, and only for the caravan with
// Id 2 while the count of board entries is exactly 1.
void CaravanPopup::HandleShowAnimationFinished()
{
    MWPopup::HandleShowAnimationFinished();
    if (mpCaravan && mpCaravan->Id == 2 && LandLayer::GetCaravanBoardEntries() == 1)
        if (TutorialManager* tutorials = TutorialManager::getInstance())
            tutorials->playOrQueueTutorial(mpScene, kCaravanTutorial);
}

void CaravanPopup::onClose()
{
    if (TakeOnlyAction() && mpScene)
        mpScene->ClosePopup(kPopupType);
}

void CaravanPopup::onPlay()
{
    if (!TakeOnlyAction())
        return;
    // The map layer hears the request after the popup has gone.
    retain();
    if (mpScene)
        mpScene->ClosePopup(kPopupType);
    dispatchEvent(new ORVEvent("enter caravan board request", kORVEventEnterCaravanBoardRequest));
    release();
}

// Looks at HasTakenAction first and takes the action only once the runes suffice. A player who is
// short is sent to the offer of more currency and can still play, close or try the skip again. A
// balance equal to the price is enough.
void CaravanPopup::onSkip()
{
    Profile* profile = Profile::getInstance();
    if (HasTakenAction() || !profile || !mpChallenge)
        return;
    if (miSkipPrice > profile->GetCurrencyAmount(kCaravanPopupRunes)) {
        if (mpScene)
            mpScene->ShowPopupForMoreCurrency(kCaravanPopupRunes, kCaravanPopupSource);
        return;
    }
    TakeOnlyAction();
    retain();
    // The price was fixed in init, so the amount charged is the amount on the button. The runes
    // are taken and the top bar refreshed before the events go out; the challenge is finished
    // first, then the obstacle is skipped. Unlike in onPlay, the popup closes last, and retain
    // keeps it alive through all of this.
    const int price = miSkipPrice;
    profile->AddRunes(-price, kCaravanPopupSource);
    if (TopBar* bar = TopBar::GetCurrent())
        bar->Refresh(0x20, true);
    dispatchEvent(new ORVEvent("force caravan challenge finish", kORVEventForceCaravanChallengeFinish,
                               new ORVEventData<ChallengeDefinition*>(mpChallenge)));
    dispatchEvent(new ORVEvent("skip caravan obstacle request", kORVEventSkipCaravanObstacleRequest,
                               new ORVEventData<int>(price)));
    if (mpScene)
        mpScene->ClosePopup(kPopupType);
    release();
}
