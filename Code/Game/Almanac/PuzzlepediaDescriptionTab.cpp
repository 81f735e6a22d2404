/*
 * Shows the page of one puzzle and handles what the player does there: buying it, making it active
 * in its group, and touching pictures for explanations. FillWithPuzzle is the centre: it drops all
 * children and builds the page again from the puzzle, the profile and the village. Select events,
 * the closing discovery popup and the tutorial setters all lead back to it, so a pointer kept to a
 * child holds only until the next fill. The bubbles hang on the running scene instead and are
 * closed separately.
 */
#include "Almanac/PuzzlepediaDescriptionTab.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Almanac/AlmanacLabel.h"
#include "Almanac/AlmanacProgressFill.h"
#include "Almanac/AlmanacSilhouette.h"
#include "Almanac/PuzzleFacts.h"
#include "Audio/AudioManager.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Profile/PuzzleDiscoveryPopupData.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MWScene.h"
#include "Tutorial/FingerPointer.h"
#include "UI/GuiHelpers.h"
#include "UI/MWButton.h"
#include "UI/MWPopup.h"
#include "UI/ORVToggle.h"
#include "UI/PuzzleToResourceBubble.h"
#include "UI/TopBar.h"
#include "Village/EntityBubble.h"
#include "Village/VillageScene.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Touch.h"
#include "kiln/renderer/GLProgramCache.h"

namespace {

const kiln::Color3B kDescriptionInk(99, 63, 39);
const kiln::Color3B kDescriptionSilhouette(195, 171, 140);
constexpr int kDescriptionRunes = 2;
// The page's left edge lies under the book's spine: the group's icon and
// the rule under the name start past the binding, and the rule keeps a
// margin from the page's right edge.
constexpr float kPastTheBinding = 34;
constexpr float kRuleRightMargin = 10;

std::string descriptionText(const std::string& key)
{
    return AlmanacText(key);
}

kiln::Label* descriptionLabel(const std::string& text, FontConfigType font, kiln::TextHAlignment alignment,
                              unsigned int wrap, kiln::Color3B colour = kDescriptionInk)
{
    return CreateAlmanacLabel(text, font, colour, alignment, wrap);
}

// Null without a director, without a running scene, or when that scene is not an MWScene, so
// callers test the result.
MWScene* descriptionScene()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr;
}

void postDescriptionEvent(const char* name, int type, IORVEventData* data = nullptr)
{
    dispatchEvent(new ORVEvent(name, type, data));
}

// Width as drawn inside the parent, with the node's own scale; a missing node counts as 0. Layout
// here uses it for scaled sprites, so it must be called after setScale.
float nodeWidth(const kiln::Node* node)
{
    return node ? node->getContentSize().width * node->getScaleX() : 0.0f;
}

float nodeHeight(const kiln::Node* node)
{
    return node ? node->getContentSize().height * node->getScaleY() : 0.0f;
}

} // namespace

PuzzlepediaDescriptionTab::PuzzlepediaDescriptionTab() = default;

// The touch handlers and the bubbles' timers capture this tab, and the bubbles are children of the
// scene and can outlive it. The listener is switched off and the timers are stopped first, so that
// none of them calls into a destroyed tab.
PuzzlepediaDescriptionTab::~PuzzlepediaDescriptionTab()
{
    if (mpTouchListener)
        MWPopup::SwitchTouchListener(this, mpTouchListener, false, 0, {}, {});
    if (mpInfoBubble) {
        mpInfoBubble->stopAllActions();
        mpInfoBubble->removeFromParentAndCleanup(true);
    }
    if (mpDiscoveryBubble) {
        mpDiscoveryBubble->stopAllActions();
        mpDiscoveryBubble->fadeOutAndCleanup(true);
    }
}

// Returns an autoreleased tab, so a caller that wants to keep it must add it to a parent or retain
// it.
PuzzlepediaDescriptionTab* PuzzlepediaDescriptionTab::create(VillageDefinition* village, const kiln::Size& size)
{
    auto* tab = new PuzzlepediaDescriptionTab();
    if (!tab->init(village, size)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

bool PuzzlepediaDescriptionTab::init(VillageDefinition* village, const kiln::Size& size)
{
    if (!kiln::Node::init())
        return false;
    mpVillage = village;
    // Without a village from the caller, a running scene of kind 3, 4 or 5 lends its own.
    // mpVillage can still be null afterwards, so its users have to test it.
    if (!mpVillage)
        if (MWScene* scene = descriptionScene(); scene && scene->GetSceneKind() >= 3 && scene->GetSceneKind() <= 5)
            mpVillage = scene->GetVillageDefinition();
    setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    setContentSize(size);
    RegisterEventTypes();
    return true;
}

void PuzzlepediaDescriptionTab::RegisterEventTypes()
{
    addEventListener(this, kORVEventPuzzlepediaSelect);
    addEventListener(this, kORVEventPuzzleDiscoveryPopupClosed);
}

// Returns false in every case. A closed discovery popup means the shown puzzle may now be
// discovered, so the page is filled again, the puzzlepedia refreshed and the profile saved,
// including what the fill changed in it.
bool PuzzlepediaDescriptionTab::HandleEvent(const ORVEvent* event)
{
    if (event->GetType() == kORVEventPuzzleDiscoveryPopupClosed) {
        FillWithPuzzle(mpPuzzle);
        postDescriptionEvent("Refresh puzzlepedia screen", kORVEventRefreshPuzzlepedia);
        if (Profile* profile = Profile::getInstance())
            profile->SaveWithAchievements();
    } else if (event->GetType() == kORVEventPuzzlepediaSelect) {
        // The event's data is cast to the expected type, and an event carrying anything else is
        // ignored.
        if (const auto* data = event->GetDataAs<ORVEventData<PuzzleDefinition*>>())
            FillWithPuzzle(data->GetValue());
    }
    return false;
}

// The flag is kept as well as applied, because menus built by later fills read it. mpMenu is null
// until a page with a button has been built.
void PuzzlepediaDescriptionTab::SetTabEnabled(bool enabled)
{
    mbEnabled = enabled;
    if (mpMenu)
        mpMenu->setEnabled(enabled);
    MWPopup::SwitchTouchListener(
        this, mpTouchListener, enabled, 0, [this](kiln::Touch* t, kiln::Event* e) { return onTouchBegan(t, e); },
        [this](kiln::Touch* t, kiln::Event* e) { onTouchEnded(t, e); });
}

void PuzzlepediaDescriptionTab::CloseBubbles()
{
    // Goes over the addresses of the members so that each can be set to null. The actions are
    // stopped first, or a bubble's timer could still fire after its pointer is gone. The resource
    // bubble is not in the list, since it ends with its touch.
    for (EntityBubble** bubble : {&mpInfoBubble, &mpDiscoveryBubble})
        if (*bubble) {
            (*bubble)->stopAllActions();
            (*bubble)->fadeOutAndCleanup(true);
            *bubble = nullptr;
        }
}

void PuzzlepediaDescriptionTab::OnTabClosing()
{
    CloseBubbles();
}

// The finger is created only while the page is built, so the id is stored first and the page then
// filled again. With no puzzle set yet the fill does nothing, and the id waits for the first one.
void PuzzlepediaDescriptionTab::SetResearchTutorialPuzzle(int puzzleId)
{
    miResearchTutorialPuzzleId = puzzleId;
    FillWithPuzzle(mpPuzzle);
}

// Works as the research tutorial does, but the finger goes on the toggle that makes the puzzle
// active.
void PuzzlepediaDescriptionTab::SetActivePuzzleTutorialPuzzle(int puzzleId)
{
    miActivePuzzleTutorialPuzzleId = puzzleId;
    FillWithPuzzle(mpPuzzle);
}

void PuzzlepediaDescriptionTab::ClearTutorialPuzzles()
{
    // An id of -1 stands for no tutorial. Leaving early spares a rebuild when there is no finger
    // to remove.
    if (miResearchTutorialPuzzleId == -1 && miActivePuzzleTutorialPuzzleId == -1)
        return;
    miResearchTutorialPuzzleId = -1;
    miActivePuzzleTutorialPuzzleId = -1;
    FillWithPuzzle(mpPuzzle);
}

// A price of 100 at ratio 0.25 becomes 75. The ratio is held between 0 and 1 and the result at 1
// or more, so complete progress still costs 1.
float PuzzlepediaDescriptionTab::DiscountedPrice(float price, float ratio)
{
    return std::max(price * (1.0f - std::clamp(ratio, 0.0f, 1.0f)), 1.0f);
}

// Rebuilds the whole page. The order matters: bubbles closed, members reset and children removed,
// then header, picture, research icon and toggle, body, and the picture added last. Later parts
// are placed from the position and size of earlier ones. A null puzzle leaves the page as it is.
void PuzzlepediaDescriptionTab::FillWithPuzzle(PuzzleDefinition* puzzle)
{
    if (!puzzle)
        return;
    CloseBubbles();
    // These members point at children about to be removed. They are reset here because several are
    // set again only under some conditions, and touches test them for null.
    mpPuzzleSprite = nullptr;
    mvResourceCounters.clear();
    mpPuzzle = puzzle;
    removeAllChildrenWithCleanup(true);
    mpMenu = nullptr;
    mpResearchIcon = nullptr;
    mpActiveToggle = nullptr;
    miShownPrice = 0;
    Profile* profile = Profile::getInstance();
    // Showing the page takes the puzzle off the profile's newly unlocked objects. This comes
    // before the event below so that the bottom bar refreshes from the changed profile.
    if (profile)
        profile->RemoveNewlyUnlockedObject(0, puzzle->id, true, -1);
    postDescriptionEvent("RefreshBottomMenuBar", kORVEventRefreshBottomMenuBar);

    const float W = getContentSize().width;
    const float H = getContentSize().height;
    const bool discovered = PuzzleFacts::IsDiscovered(puzzle);
    const int state = PuzzleFacts::GetResearchState(puzzle);

    char frame[40];
    std::snprintf(frame, sizeof frame, "puzzle_group_%i.png", puzzle->groupId);
    kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(frame);
    // An empty sprite keeps the layout working, since the name and the rule are placed from the
    // icon.
    if (!icon)
        icon = kiln::Sprite::create();
    icon->setScale(0.81f);
    // An icon 60 wide after scaling gets the larger of 42 and 64, so its left edge lies at 34,
    // just past the binding. The first value wins only for icons wider than 170.
    icon->setPosition(kiln::Vec2(std::max(nodeWidth(icon) * 0.7f, kPastTheBinding + nodeWidth(icon) / 2), H * 0.94f));
    addChild(icon);

    // The name, in a smaller font while it does not fit beside the icon.
    const std::string name = descriptionText(discovered ? puzzle->nameKey : "puzzle_unknown");
    // On a page 360 wide, an icon at 64 that is 60 wide leaves 206 for the name.
    const float available = W - icon->getPositionX() - nodeWidth(icon) - 30;
    kiln::Label* title = nullptr;
    // Tries the largest font first and stops at the first that fits. If none does, the name stays
    // in the smallest.
    for (FontConfigType font : {kFontConfig40, kFontConfig30, kFontConfig24}) {
        title = descriptionLabel(name, font, kiln::TextHAlignment::LEFT, 0);
        if (title->getContentSize().width < available)
            break;
    }
    title->setPosition(kiln::Vec2(W * 0.5f, icon->getPositionY()));
    addChild(title);

    const float dot = descriptionLabel(".", kFontConfig20, kiln::TextHAlignment::LEFT, 0)->getContentSize().width;
    const float ruleLeft = icon->getPositionX() - nodeWidth(icon) / 2;
    // The rule is a row of dots, counted by the width of one: from 34 to 350 with dots 4 wide
    // there are 79. A dot of width 0, as from an empty label, gives no dots instead of a division
    // by zero.
    const int dots = dot > 0 ? static_cast<int>((W - ruleLeft - kRuleRightMargin) / dot) : 0;
    // A negative count would turn into a huge size in the cast, hence the maximum with 0.
    kiln::Label* rule = descriptionLabel(std::string(static_cast<size_t>(std::max(dots, 0)), '.'), kFontConfig20,
                                         kiln::TextHAlignment::LEFT, 0, kiln::Color3B(164, 144, 127));
    rule->setAnchorPoint(kiln::Vec2(0, 0.5f));
    rule->setPosition(kiln::Vec2(ruleLeft, icon->getPositionY() - nodeHeight(icon) / 2 - 5));
    addChild(rule);
    if (puzzle->rarity == 1) {
        kiln::Label* rare = descriptionLabel(descriptionText("puzzle_type_rare"), kFontConfig20, kiln::TextHAlignment::LEFT, 0);
        rare->setAnchorPoint(kiln::Vec2(0, 0.5f));
        // Measured in the label's own height, so the word stays clear below the rule in any font
        // size.
        rare->setPosition(kiln::Vec2(rule->getPositionX(), rule->getPositionY() - 1.3f * rare->getContentSize().height));
        addChild(rare);
    }

    kiln::Sprite* picture = kiln::Sprite::createWithSpriteFrameName(puzzle->GetImageFileName());
    if (!picture)
        picture = kiln::Sprite::create();
    picture->setScale(1.2f);
    picture->setPosition(kiln::Vec2(W * 0.5f, H * 0.75f));
    // Kept for onTouchBegan, which tests touches against it. The picture becomes a child only at
    // the end of this method, after the parts around it.
    mpPuzzleSprite = picture;

    // Shown once research has begun or is finished, and for a puzzle that needs none. A
    // researchable puzzle in state 0 has no icon and no toggle.
    if (discovered && (state != 0 || !puzzle->IsResearchable())) {
        mpResearchIcon = kiln::Sprite::createWithSpriteFrameName("menu_ico_workers_02.png");
        if (mpResearchIcon) {
            // While research runs the icon is a silhouette filling up with progress. The
            // percentage is cut to a whole number: 3 of 7 gives 42. In state 2, or without any
            // research, the icon keeps its normal look.
            if (state != 2 && puzzle->IsResearchable()) {
                DrawAsAlmanacSilhouette(mpResearchIcon, kDescriptionSilhouette);
                const int progress = profile ? profile->GetPuzzleResearchProgress(puzzle) : 0;
                AddAlmanacProgressFill(
                    mpResearchIcon, "menu_ico_workers_02.png",
                    static_cast<float>(static_cast<int>(static_cast<float>(progress) / puzzle->GetResearchRequirement() * 100)),
                    kFontConfig20, kiln::Vec2(0.5f, 0.5f));
            }
            mpResearchIcon->setPosition(kiln::Vec2(
                picture->getPositionX() - picture->getContentSize().width * 0.5f - mpResearchIcon->getContentSize().width * 0.5f - 15,
                picture->getPositionY()));
            addChild(mpResearchIcon);
        }
        VillageRules* rules = mpVillage ? mpVillage->GetRules() : nullptr;
        // The toggle needs a running VillageScene besides rules that allow research, so the same
        // puzzle opened elsewhere shows no toggle.
        if (dynamic_cast<VillageScene*>(descriptionScene()) && rules && rules->IsResearchAllowed()) {
            // A menu of its own at the page's origin, because mpMenu belongs to the button of the
            // research panel or the purchase.
            kiln::Menu* toggleMenu = kiln::Menu::create();
            toggleMenu->setPosition(kiln::Vec2(0, 0));
            toggleMenu->setAnchorPoint(kiln::Vec2(0, 0));
            addChild(toggleMenu);
            mpActiveToggle = ORVToggle::create(kiln::Sprite::createWithSpriteFrameName("options_uncheck_icon.png"),
                                               kiln::Sprite::createWithSpriteFrameName("options_check_icon.png"),
                                               [this](kiln::Ref*) { OnActivePuzzleToggled(); });
            if (mpActiveToggle) {
                DefinitionsManager* definitions = DefinitionsManager::getInstance();
                const PuzzleGroup* group = definitions ? definitions->GetPuzzleGroup(puzzle->groupId) : nullptr;
                // The group's active puzzle is ticked and locked. It cannot be switched off here,
                // only replaced by choosing another puzzle of the group.
                if (group && group->GetActivePuzzle() == puzzle->id) {
                    mpActiveToggle->SetChecked(true);
                    mpActiveToggle->setEnabled(false);
                }
                mpActiveToggle->setAnchorPoint(kiln::Vec2(0, 0.5f));
                // The toggle's left edge is 0.65 of the picture's width from its centre. For a
                // picture 120 wide that is 78, or 18 past the picture's edge.
                mpActiveToggle->setPosition(
                    kiln::Vec2(picture->getPositionX() + nodeWidth(picture) * 0.65f, picture->getPositionY() - 10));
                toggleMenu->addChild(mpActiveToggle);
                const kiln::Size box = mpActiveToggle->getContentSize();
                if (miActivePuzzleTutorialPuzzleId == puzzle->id)
                    if (FingerPointer* finger = FingerPointer::create(0, -40)) {
                        finger->setPosition(kiln::Vec2(box.width / 2, box.height / 2));
                        mpActiveToggle->addChild(finger);
                    }
                kiln::Label* set = descriptionLabel(descriptionText("puzzle_set"), kFontConfig20, kiln::TextHAlignment::LEFT, 0);
                // Centred over the box, but never over the piece's picture nor
                // past the page: a long word ("Активный") reaches back past the
                // box's left edge, and is made smaller where the room between
                // the picture and the page's edge is narrower than it.
                const float clear = picture->getPositionX() + nodeWidth(picture) * 0.5f + 4;
                const float room = W - 4 - clear;
                // With room for 50 a word 80 wide is scaled to 0.625. No scale is set when there
                // is no room at all, as it would be zero or negative.
                if (set->getContentSize().width > room && room > 0)
                    set->setScale(room / set->getContentSize().width);
                // Measured after the scaling, so the limits below use the width as drawn. The
                // page's edge is applied last and wins if both limits cannot be met.
                const float half = nodeWidth(set) * 0.5f;
                const float x = std::min(std::max(mpActiveToggle->getPositionX() + box.width * 0.5f, clear + half),
                                         W - 4 - half);
                set->setPosition(kiln::Vec2(x, mpActiveToggle->getPositionY() + box.height * 0.5f +
                                                   set->getContentSize().height * 0.5f));
                addChild(set);
            }
        }
    }

    const float fieldTop = picture->getPositionY() - nodeHeight(picture) * 0.5f - 10;
    if (discovered) {
        // The field's height without a research panel. The panel at the page's bottom is 160 high,
        // so with it the field shrinks to 153.
        float textHeight = 297;
        if (puzzle->IsResearchable() && state != 2) {
            kiln::Node* panel = CreateResearchPanel();
            panel->setAnchorPoint(kiln::Vec2(0.5f, 0));
            panel->setPosition(kiln::Vec2(W * 0.5f, 0));
            addChild(panel);
            textHeight = 153;
        }
        if (auto* field = PuzzlepediaDescriptionTextField::create(puzzle, kiln::Size(300, textHeight))) {
            field->setAnchorPoint(kiln::Vec2(0.5f, 1));
            field->setPosition(kiln::Vec2(W * 0.5f + 5, fieldTop));
            addChild(field);
        }
    } else {
        // Still undiscovered, so only the picture's outline is shown. AddBuyableBody may
        // afterwards fill part of it to show progress.
        DrawAsAlmanacSilhouette(picture, kDescriptionSilhouette);
        if (!PuzzleFacts::IsBuyable(puzzle, mpVillage)) {
            // Null for hint kinds that have no explanation, and the space below the picture then
            // stays empty.
            if (kiln::Node* info = CreateUnlockInfoNode()) {
                info->setAnchorPoint(kiln::Vec2(0.5f, 1));
                info->setPosition(kiln::Vec2(picture->getPositionX(), picture->getPositionY() - nodeHeight(picture) / 2 - 26));
                addChild(info);
            }
        } else {
            AddBuyableBody(picture);
            if (auto* field = PuzzlepediaDescriptionTextField::create(puzzle, kiln::Size(300, 190))) {
                field->setAnchorPoint(kiln::Vec2(0.5f, 1));
                field->setPosition(kiln::Vec2(W * 0.5f + 5, fieldTop));
                addChild(field);
            }
        }
    }
    if (puzzle->rarity == 1)
        if (kiln::Sprite* sign = kiln::Sprite::createWithSpriteFrameName("gui_rare_sign.png")) {
            sign->setAnchorPoint(kiln::Vec2(0.5f, 0));
            sign->setPosition(kiln::Vec2(picture->getContentSize().width * 0.5f, picture->getContentSize().height * -0.1f));
            // The sign is a child of the picture and would grow with it. The inverse of the
            // picture's scale, 1 / 1.2, brings it back to its own size. Its position uses the
            // unscaled content size, as positions inside a parent do.
            sign->setScale(1.0f / picture->getScale());
            picture->addChild(sign, 2);
        }
    addChild(picture);
}

// Adds the lower part for an undiscovered puzzle that can be bought: a line telling how else it is
// unlocked, and the button with its price. Progress through a prerequisite fills the picture and
// lowers the price.
void PuzzlepediaDescriptionTab::AddBuyableBody(kiln::Sprite* picture)
{
    const float W = getContentSize().width;
    const kiln::Vec2 line(W * 0.5f + 5, 76);
    float price = static_cast<float>(mpPuzzle->GetUnlockPrice());
    PuzzleDefinition* qualifying = PuzzleFacts::FindQualifyingPrerequisite(mpPuzzle);
    const Profile* profile = Profile::getInstance();
    kiln::Node* lineNode = nullptr;
    if (qualifying && PuzzleFacts::IsFarmAllowed(mpVillage)) {
        // The discovery is under way: the prerequisite's long chains so far.
        const int needed = std::max(1, qualifying->unlockTries);
        // Capped at 1, so extra chains do not overfill the picture. With 3 of 4 chains the fill is
        // 75 percent and a price of 80 drops to 20.
        const float ratio = std::min(static_cast<float>(profile ? profile->GetLongChainCount(qualifying->id) : 0) / needed, 1.0f);
        AddAlmanacProgressFill(picture, mpPuzzle->GetImageFileName(), static_cast<float>(static_cast<int>(ratio * 100)),
                               kFontConfig20, kiln::Vec2(0.5f, 0.5f));
        kiln::Sprite* prerequisite = kiln::Sprite::createWithSpriteFrameName(qualifying->GetImageFileName());
        if (prerequisite)
            prerequisite->setScale(0.3f);
        lineNode = CreateTextWithTrailingNode(descriptionText("puzzle_unlocked_2"), kFontConfig20, 1, kDescriptionInk,
                                              prerequisite, static_cast<int>(W));
        price = DiscountedPrice(price, ratio);
    } else {
        const int kind = mpPuzzle->unlockHintKind;
        const char* key = kind == 5 ? "puzzle_unlocked_5" : kind == 7 ? "puzzle_unlocked_7" : "puzzle_unlocked_challenge";
        // Kind 5, and kind 7 while the village condition is not met, get plain centred text. The
        // rest, including kind 7 once it is met, get their text with the challenge icon behind it.
        if (kind == 5 || (kind == 7 && !PuzzleFacts::IsVillageMet(mpPuzzle))) {
            lineNode = descriptionLabel(descriptionText(key), kFontConfig20, kiln::TextHAlignment::CENTER,
                                        static_cast<unsigned int>(W));
        } else {
            kiln::Sprite* challenge = kiln::Sprite::createWithSpriteFrameName("almanac_challenge_ico_2.png");
            if (challenge)
                challenge->setScale(0.7f);
            lineNode = CreateTextWithTrailingNode(descriptionText(key), kFontConfig20, 1, kDescriptionInk, challenge,
                                                  static_cast<int>(W));
        }
    }
    if (lineNode) {
        lineNode->setAnchorPoint(kiln::Vec2(0.5f, 0));
        lineNode->setPosition(line);
        addChild(lineNode);
    }
    // Tests the full price, since the discounted one does not fall below 1. A puzzle without a
    // price keeps the line above but gets no button.
    if (mpPuzzle->GetUnlockPrice() < 1)
        return;
    // Rounded down in the player's favour: 50 with one of three chains done is 33.3 and shows 33.
    miShownPrice = static_cast<int>(std::floor(price));
    const int currency = mpPuzzle->GetPriceCurrency();
    char text[16];
    std::snprintf(text, sizeof text, "%i", miShownPrice);
    // Copied into the click handler, so the click charges the amount on the button even if
    // miShownPrice, which each fill resets, has changed.
    const int shown = miShownPrice;
    MWButton* button = MWButton::create(GetButtonStyleForCurrency(currency), GetCurrencyPriceIconName(currency).c_str(),
                                        text, [this, shown](kiln::Ref*) { UnlockPuzzleForCurrency(shown); }, 0);
    if (!button)
        return;
    mpMenu = kiln::Menu::create();
    mpMenu->setEnabled(mbEnabled);
    button->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpMenu->addChild(button);
    mpMenu->setAnchorPoint(kiln::Vec2(1, 0.5f));
    mpMenu->setPosition(kiln::Vec2(W * 0.72f, 40));
    addChild(mpMenu);
    kiln::Label* now = descriptionLabel(descriptionText("puzzle_unlock_now"), kFontConfig24, kiln::TextHAlignment::LEFT, 0);
    now->setAnchorPoint(kiln::Vec2(1, 0.5f));
    // Right-aligned to the button's left edge, so a longer text grows away from the button.
    now->setPosition(kiln::Vec2(mpMenu->getPositionX() - button->getContentSize().width / 2, 40));
    addChild(now);
}

// Explains how a puzzle that cannot be bought yet is unlocked, with a picture below the text where
// one is found. The caller must handle a null result.
kiln::Node* PuzzlepediaDescriptionTab::CreateUnlockInfoNode() const
{
    int kind = mpPuzzle->unlockHintKind;
    // Kind 1 names another puzzle, which helps only where the village offers it; otherwise the
    // village hint, kind 4, is used. An unmet village condition below turns every kind into 4.
    if (kind == 1 && mpVillage && mpVillage->GetRules() && !mpVillage->GetRules()->IsPuzzleAvailable(1))
        kind = 4;
    if (!PuzzleFacts::IsVillageMet(mpPuzzle))
        kind = 4;
    const char* key = nullptr;
    kiln::Node* picture = nullptr;
    switch (kind) {
    case 1: {
        key = "puzzle_unlocked_1";
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        // Only the first of the unlocking puzzles is pictured. An empty list leaves the text
        // without a picture.
        const PuzzleDefinition* first = !mpPuzzle->unlockedByPuzzleIds.empty() && definitions
                                            ? definitions->GetPuzzleDefinition(mpPuzzle->unlockedByPuzzleIds.front())
                                            : nullptr;
        if (first) {
            picture = kiln::Sprite::createWithSpriteFrameName(first->GetImageFileName());
            if (picture) {
                picture->setScale(0.45f);
                // A puzzle the player has not discovered either appears as an outline here too, so
                // the hint does not reveal it.
                if (!PuzzleFacts::IsDiscovered(first))
                    DrawAsAlmanacSilhouette(picture, kDescriptionSilhouette);
            }
        }
        break;
    }
    case 3:
        key = "puzzle_unlocked_3";
        picture = kiln::Sprite::createWithSpriteFrameName("almanac_challenge_ico.png");
        break;
    case 4:
        key = "puzzle_unlocked_4";
        picture = kiln::Sprite::createWithSpriteFrameName("almanac_village_ico.png");
        break;
    case 6:
        key = "puzzle_unlocked_6";
        picture = kiln::Sprite::createWithSpriteFrameName("almanac_village_ico.png");
        break;
    default:
        return nullptr;
    }
    kiln::Label* label = descriptionLabel(descriptionText(key), kFontConfig20, kiln::TextHAlignment::CENTER, 300);
    // The picture stands at the bottom and the text above it with a gap of 5: a picture 45 high
    // puts the text at 50, and a text 24 high makes the node 74 high. Without a picture the text
    // starts at 0.
    const float pictureHeight = picture ? nodeHeight(picture) + 5 : 0.0f;
    kiln::Node* node = kiln::Node::create();
    node->setContentSize(kiln::Size(std::max(label->getContentSize().width, nodeWidth(picture)),
                                    label->getContentSize().height + pictureHeight));
    if (picture) {
        picture->setAnchorPoint(kiln::Vec2(0.5f, 0));
        picture->setPosition(kiln::Vec2(node->getContentSize().width * 0.5f, 0));
        node->addChild(picture);
    }
    label->setAnchorPoint(kiln::Vec2(0.5f, 0));
    label->setPosition(kiln::Vec2(node->getContentSize().width * 0.5f, pictureHeight));
    node->addChild(label);
    return node;
}

// Buys the shown puzzle for the price passed in, which the button fixed when it was built. The
// balance is read at the click, and too little money leads to the popup, if there is a scene, with
// nothing spent.
void PuzzlepediaDescriptionTab::UnlockPuzzleForCurrency(int price)
{
    Profile* profile = Profile::getInstance();
    if (!profile || !mpPuzzle)
        return;
    const int currency = mpPuzzle->GetPriceCurrency();
    MWScene* scene = descriptionScene();
    if (profile->GetCurrencyAmount(currency) < price) {
        if (scene)
            scene->ShowPopupForMoreCurrency(currency, "puzzle unlock");
        return;
    }
    // The price and the puzzle it buys go into one write of the save: a quit
    // before the reveal has played neither loses the puzzle nor the money.
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->startSaveTransaction();
    profile->SpendCurrency(currency, price, "puzzle unlock");
    profile->UnlockPuzzle(mpPuzzle->id, true);
    profile->SaveWithAchievements();
    saves->finishSaveTransaction();
    if (TopBar* bar = TopBar::GetCurrent())
        bar->RefreshCurrency(currency, true);
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // This method does not fill the page again. That happens in HandleEvent when the popup reports
    // that it has closed.
    if (scene && definitions)
        scene->TryToAddPopup(16, new PuzzleDiscoveryPopupData(definitions->GetPuzzleDefinition(mpPuzzle->id), 1, "Package"),
                             true);
    // If the village already has what the new puzzle's research costs, the almanac's flag is
    // raised and the screens are told. Puzzles without research costs raise nothing.
    if (mpVillage && !mpPuzzle->researchCosts.empty() && mpVillage->HasResources(mpPuzzle->researchCosts)) {
        profile->SetAlmanacTabFlag(0, 2, true, true);
        postDescriptionEvent("Refresh puzzlepedia screen", kORVEventRefreshPuzzlepedia);
        postDescriptionEvent("kORVEventAlmanacTabStateChanged", kORVEventAlmanacTabStateChanged, new ActionIntIntData(0, 2));
        postDescriptionEvent("RefreshBottomMenuBar", kORVEventRefreshBottomMenuBar);
    }
}

void PuzzlepediaDescriptionTab::OnActivePuzzleToggled()
{
    if (!mpActiveToggle || !mpPuzzle)
        return;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(1, false, 0.0f, 1.0f);
    if (DefinitionsManager* definitions = DefinitionsManager::getInstance())
        if (PuzzleGroup* group = definitions->GetPuzzleGroup(mpPuzzle->groupId))
            group->SetActivePuzzle(mpPuzzle->id);
    // Set by hand after the click so that the toggle ends ticked and locked, the same state a fill
    // gives to the active puzzle.
    mpActiveToggle->setEnabled(false);
    mpActiveToggle->SetChecked(true);
    // The village takes over the new choice before the events go out, so listeners find it already
    // changed.
    if (mpVillage)
        mpVillage->RefreshActivePuzzles();
    postDescriptionEvent("Refresh puzzlepedia screen", kORVEventRefreshPuzzlepedia);
    postDescriptionEvent("Active puzzle changed", kORVEventActivePuzzleChanged);
}

// ---- Touches: the bubbles

bool PuzzlepediaDescriptionTab::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    // Returns true only when a resource bubble was opened, because that one needs the matching
    // onTouchEnded to remove it. The other bubbles close by timer or by a later touch.
    if (!mpPuzzle)
        return false;
    // Remembered before the pointer is cleared. Otherwise the touch that closes the bubble by
    // hitting the picture would open it again at once.
    const bool closedDiscovery = mpDiscoveryBubble != nullptr;
    if (mpDiscoveryBubble) {
        mpDiscoveryBubble->stopAllActions();
        mpDiscoveryBubble->fadeOutAndCleanup(true);
        mpDiscoveryBubble = nullptr;
    }
    const kiln::Vec2 at = touch->getLocation();
    auto hit = [&at](const kiln::Node* node) {
        const kiln::Node* parent = node->getParent();
        // The bounding box is in the parent's space and the touch in world space. Only the origin
        // is converted and the size is used as it is, which fits as long as the parents are not
        // scaled.
        kiln::Rect box = node->getBoundingBox();
        if (parent)
            box.origin = parent->convertToWorldSpace(box.origin);
        return box.containsPoint(at);
    };
    kiln::Node* scene = kiln::Director::getInstance()->getRunningScene();
    const float lift = 38;
    const int state = PuzzleFacts::GetResearchState(mpPuzzle);
    // The icon answers only while the research is running, since its text is about a puzzle not
    // yet researched.
    if (mpResearchIcon && state == 1 && PuzzleFacts::IsDiscovered(mpPuzzle) && mpPuzzle->IsResearchable()) {
        if (hit(mpResearchIcon) && scene) {
            if (mpInfoBubble)
                mpInfoBubble->fadeOutAndCleanup(true);
            mpInfoBubble = EntityBubble::create(descriptionText("not_researched_h"), descriptionText("not_researched_t"), true);
            if (mpInfoBubble) {
                mpInfoBubble->show();
                mpInfoBubble->setPosition(scene->convertToNodeSpace(at + kiln::Vec2(0, lift)));
                // The highest order in the scene keeps the bubble above everything the page
                // belongs to.
                scene->addChild(mpInfoBubble, INT_MAX);
                // After three seconds the bubble closes itself and clears the member, so the tab
                // keeps no pointer to it. The callback uses this tab, which is why the destructor
                // stops the bubble's actions.
                mpInfoBubble->runAction(kiln::Sequence::create(kiln::DelayTime::create(3), kiln::CallFunc::create([this] {
                    if (mpInfoBubble)
                        mpInfoBubble->fadeOutAndCleanup(true);
                    mpInfoBubble = nullptr;
                }), nullptr));
            }
        }
    } else if (!closedDiscovery && mpPuzzleSprite && !PuzzleFacts::IsDiscovered(mpPuzzle) && mpPuzzle->unlockPrice > 0) {
        // Without a prerequisite that counts towards the discovery there is nothing to report, and
        // the touch on the picture has no effect.
        PuzzleDefinition* qualifying = PuzzleFacts::FindQualifyingPrerequisite(mpPuzzle);
        if (qualifying && hit(mpPuzzleSprite))
            SpawnPuzzleDiscoveryBubble(qualifying, at);
    }
    // A research cost: where the resource comes from, held until the touch ends.
    const auto counter = std::find_if(mvResourceCounters.begin(), mvResourceCounters.end(), hit);
    if (counter == mvResourceCounters.end() || !scene)
        return false;
    if (mpInfoBubble) {
        mpInfoBubble->fadeOutAndCleanup(true);
        mpInfoBubble = nullptr;
    }
    // The definition was stored by CreateResearchPanel when it made the counter.
    auto* resource = static_cast<ResourceDefinition*>((*counter)->getUserData());
    // These two resources get no bubble, and the touch is not claimed.
    if (!resource || resource->GetId() == VillageDefinition::kFreeWorkersResource ||
        resource->GetId() == VillageDefinition::kInfluenceResource)
        return false;
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    PuzzleDefinition* source = definitions ? definitions->GetPuzzleDefinition(resource->GetSourcePuzzleId()) : nullptr;
    // An older bubble is taken off the scene before its pointer is overwritten, or nothing could
    // remove it later.
    if (mpResourceBubble)
        mpResourceBubble->removeFromParentAndCleanup(true);
    // Without a source puzzle the bubble shows the general texts for an unknown resource, and no
    // progress is set on it.
    mpResourceBubble = source ? PuzzleToResourceBubble::create(source)
                              : PuzzleToResourceBubble::createWithTexts("unknown_resource_h", "unknown_resource_t");
    if (!mpResourceBubble)
        return false;
    mpResourceBubble->setAnchorPoint(kiln::Vec2(0.5f, 0));
    if (source && mpVillage)
        mpResourceBubble->SetProgress(mpVillage->GetCollectibleQuantity(source->id));
    // Kept on screen: moved left at the right edge, its arrow still at the touch.
    const float half = mpResourceBubble->getContentSize().width * 0.5f;
    const float screenWidth = kiln::Director::getInstance()->getWinSize().width;
    float x = at.x;
    // On a screen 640 wide, a bubble 200 wide touched at 600 moves to 540, and its arrow is
    // shifted by 60 back to the finger.
    if (x + half > screenWidth) {
        x = screenWidth - half;
        mpResourceBubble->MoveArrow(at.x - x);
    }
    mpResourceBubble->setPosition(scene->convertToNodeSpace(kiln::Vec2(x, at.y + lift)));
    scene->addChild(mpResourceBubble, INT_MAX);
    return true;
}

void PuzzlepediaDescriptionTab::SpawnPuzzleDiscoveryBubble(PuzzleDefinition* prerequisite, kiln::Vec2 worldPoint)
{
    kiln::Node* scene = kiln::Director::getInstance()->getRunningScene();
    const Profile* profile = Profile::getInstance();
    if (!prerequisite || !scene)
        return;
    // Five tries with three chains done leave 2. Tries below 1 count as 1, as in AddBuyableBody,
    // and extra chains give 0 instead of a negative number.
    const int left = std::max(std::max(1, prerequisite->unlockTries) - (profile ? profile->GetLongChainCount(prerequisite->id) : 0), 0);
    char text[256];
    std::snprintf(text, sizeof text, "%s %i %s", descriptionText("puzzle_unlocked_2_t1").c_str(), left,
                  descriptionText("puzzle_unlocked_2_t2").c_str());
    kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(prerequisite->GetImageFileName());
    if (icon)
        icon->setScale(0.3f);
    kiln::Node* body = CreateTextWithTrailingNode(text, kFontConfig20, 1, kiln::Color3B(97, 62, 34), icon, 300);
    mpDiscoveryBubble = EntityBubble::createWithNode(descriptionText("puzzle_unlocked_2_h"), body, true);
    if (!mpDiscoveryBubble)
        return;
    mpDiscoveryBubble->show();
    mpDiscoveryBubble->setPosition(scene->convertToNodeSpace(worldPoint + kiln::Vec2(0, 38)));
    scene->addChild(mpDiscoveryBubble, INT_MAX);
    // The same three-second closing as for the info bubble. CloseBubbles and onTouchBegan stop it
    // when they close the bubble earlier.
    mpDiscoveryBubble->runAction(kiln::Sequence::create(kiln::DelayTime::create(3), kiln::CallFunc::create([this] {
        if (mpDiscoveryBubble)
            mpDiscoveryBubble->fadeOutAndCleanup(true);
        mpDiscoveryBubble = nullptr;
    }), nullptr));
}

void PuzzlepediaDescriptionTab::onTouchEnded(kiln::Touch*, kiln::Event*)
{
    // Removed at once and without a fade, wherever the finger is lifted.
    if (mpResourceBubble) {
        mpResourceBubble->removeFromParentAndCleanup(true);
        mpResourceBubble = nullptr;
    }
}
