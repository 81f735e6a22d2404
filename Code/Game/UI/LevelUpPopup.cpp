/*
 * Builds the level-up popup in two stages: init makes the frame, the background and the Continue
 * button, and ShowPopup adds the ribbon, title, reward and tiles and starts their animations.
 * Touch is switched off while these play, and the reward's sequence ends by calling
 * HandleShowAnimationFinished. mCrestChoices decides between two layouts: with crests on offer,
 * Continue stays disabled until a tap on a tile sets mpSelected. The tap runs through
 * onTouchBegan, which notes the cell, and onTouchEnded, which makes the choice. OnContinueClicked
 * then unlocks that crest, sends the level event and closes the popup.
 */
#include "UI/LevelUpPopup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "Data/CrestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Helpers/GameRandom.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Tutorial/TutorialManager.h"
#include "UI/MWButton.h"
#include "UI/GuiHelpers.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "UI/TopBar.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Touch.h"
#include "kiln/platform/FileUtils.h"

namespace {

// ShowPopup spaces the cells by these sizes, and the 122 by 126 border in onTouchEnded is made to
// fit around them, so they must change together.
constexpr float kTileWidth = 112;
constexpr float kTileHeight = 116;
constexpr float kTileGap = 12;

kiln::Label* popupLabel(const std::string& text, FontConfigType font)
{
    // With the manager the label follows the font configuration; without it the size is 24
    // whatever font was asked for.
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        return texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, 0);
    return kiln::Label::createWithSystemFont(text, "Helvetica", 24);
}

std::string text(const char* key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    // The key stands in for its text when there is no manager, so it must not be null: std::string
    // cannot be built from a null pointer.
    return texts ? texts->GetText(key) : std::string(key);
}

} // namespace

LevelUpPopup::LevelUpPopup(MWScene* scene)
    : MWPopup(scene, kType)
{
}

LevelUpPopup* LevelUpPopup::create(MWScene* scene, const std::vector<CrestDefinition*>& crestChoices)
{
    // The constructor only sets up the base, so a popup whose init fails is deleted here and the
    // caller gets null. A finished one goes to the autorelease pool, and the caller does not
    // delete it.
    auto* popup = new LevelUpPopup(scene);
    if (!popup->init(crestChoices)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

LevelUpPopup* LevelUpPopup::createWithProfileChoices(MWScene* scene)
{
    // The profile offers crests only once every village is completed: up to
    // three still-locked crests that a level-up can give, in a random order.
    const Profile* profile = Profile::getInstance();
    // Without a profile the list is empty, which gives the plain reward popup with no crests.
    return create(scene, profile ? profile->GetRandomLockedCrests() : std::vector<CrestDefinition*>{});
}

bool LevelUpPopup::init(const std::vector<CrestDefinition*>& crestChoices)
{
    if (!MWPopup::init())
        return false;
    // At most three crests are offered.
    mCrestChoices.assign(crestChoices.begin(), crestChoices.begin() + std::min<size_t>(crestChoices.size(), 3));
    // An empty list is what selects the plain layout; ShowPopup makes the same test, so the frame
    // height chosen here and the contents added there agree.
    const bool choice = !mCrestChoices.empty();
    kiln::Size size(416, choice ? 467 : 300);
    mpFrame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size);
    if (!mpFrame)
        return false;
    addChild(mpFrame, 2);
    const kiln::Size frame = mpFrame->getContentSize();
    // The background is 36 smaller than the frame and sits at 18, 18, which leaves an even rim: a
    // frame of 416 by 300 gets a background of 380 by 264.
    MWGUIBackground* background = MWGUIBackground::create(kiln::Size(frame.width - 36, frame.height - 36), false);
    background->setPosition(18, 18);
    mpFrame->addChild(background, 1);
    mpMenu = kiln::Menu::create();
    mpMenu->setAnchorPoint(0.0f, 0.0f);
    mpMenu->setPosition(0, 0);
    background->addChild(mpMenu, 2);
    // Style 5 marks a Continue that still waits for a crest; onTouchEnded changes it to 2 with the
    // first pick. The last argument, width 0, lets the button size itself to its text, and
    // SetPadding would do nothing on a button of fixed width.
    mpContinue = MWButton::create(choice ? 5 : 2, "", text("mw_continue").c_str(),
                                  [this](kiln::Ref* sender) { OnContinueClicked(sender); }, 0);
    if (mpContinue) {
        mpContinue->SetPadding(50);
        mpContinue->setPosition(background->getContentSize().width * 0.5f, 53);
        // With crests on offer the player cannot continue before choosing one, since nothing but a
        // pick in onTouchEnded enables the button.
        mpContinue->setEnabled(!choice);
        mpMenu->addChild(mpContinue);
    }
    // The popup takes the frame's size, and ShowPopup derives its centre from it.
    setContentSize(frame);
    return true;
}

// Draws the letter twice, a dark copy shifted 2 right and 2 down beneath a yellow one, as a single
// node that can be scaled about its middle.
kiln::Node* LevelUpPopup::CreateLetter(const char* letter)
{
    kiln::Node* node = kiln::Node::create();
    node->setAnchorPoint(0.5f, 0.5f);
    kiln::Label* face = popupLabel(letter, kFontConfig65Bold);
    face->setColor(kiln::Color3B(255, 210, 0));
    face->setAnchorPoint(0.0f, 0.0f);
    kiln::Label* shadow = popupLabel(letter, kFontConfig65Bold);
    shadow->setColor(kiln::Color3B(171, 72, 8));
    shadow->setAnchorPoint(0.0f, 0.0f);
    shadow->setPosition(2, -2);
    node->addChild(shadow, 0);
    node->addChild(face, 1);
    // The 2 extra units make room for the shadow's shift, because ShowPopup sets the letters side
    // by side by this width.
    node->setContentSize(kiln::Size(face->getContentSize().width + 2, face->getContentSize().height + 2));
    return node;
}

kiln::Node* LevelUpPopup::CreateRewardAmountNode()
{
    // Without a profile the level counts as 1, and without definitions the amount is 0 in currency
    // 1.
    const int level = Profile::getInstance() ? Profile::getInstance()->Level : 1;
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const int amount = definitions ? definitions->GetLevelRewardAmount(level) : 0;
    const int currency = definitions ? definitions->GetLevelRewardCurrency(level) : 1;
    kiln::Node* node = kiln::Node::create();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "+%i", amount);
    kiln::Label* label = popupLabel(buffer, kFontConfig30);
    label->setColor(kiln::Color3B(229, 112, 15));
    label->setAnchorPoint(0.0f, 0.0f);
    kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName(GetCurrencyIconName(currency));
    const kiln::Size l = label->getContentSize();
    const kiln::Size i = icon->getContentSize();
    // The sprite is placed by its middle, hence the half width: a label 40 wide and an icon 30
    // wide put the icon at 40 + 15 + 5 = 60, leaving a gap of 5.
    icon->setPosition(l.width + i.width * 0.5f + 5, l.height * 0.5f);
    node->addChild(label);
    node->addChild(icon);
    node->setContentSize(kiln::Size(l.width + i.width, std::max(l.height, i.height)));
    return node;
}

// Makes the faint plate under an unselected crest. ShowPopup puts one in each cell, and
// onTouchEnded puts one back when the choice moves to another cell.
kiln::Node* LevelUpPopup::CreateTile()
{
    kiln::Node* tile = MWScale9Node::create("tile_01_01.png", "tile_01_02.png", "tile_01_03.png",
                                            kiln::Size(kTileWidth, kTileHeight));
    // Without its frame the tile is an empty place that still takes a touch.
    if (!tile) {
        tile = kiln::Node::create();
        tile->setContentSize(kiln::Size(kTileWidth, kTileHeight));
    }
    // 51 of 255 is one fifth, so the background shows through.
    tile->setOpacity(51);
    tile->setAnchorPoint(0.0f, 0.0f);
    // onTouchBegan looks for this tag, so a cell can be tapped just as long as it holds a tile.
    tile->setTag(kTileTag);
    return tile;
}

// Ignores the duration it is given: the delays below are fixed and tuned to one another, so
// changing one step may mean changing those that follow it.
void LevelUpPopup::ShowPopup(float)
{
    AudioManager::PlaySoundIfAny(43);
    AudioManager::PlaySoundIfAny(76);
    // Keeps taps away from tiles and Continue while they are still moving into place.
    SetTouchEnabled(false);
    if (mpScene)
        mpScene->OnPopupWillOpen(this);
    const kiln::Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    const kiln::Size frame = mpFrame->getContentSize();

    // Scaling works about the anchor, so it moves to the middle first; otherwise the frame would
    // grow out of a corner. It overshoots to 1.052 and settles at 1 after 0.27 seconds.
    mpFrame->setAnchorPoint(0.5f, 0.5f);
    mpFrame->setPosition(centre);
    mpFrame->setScale(0.42f);
    mpFrame->runAction(kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.15f, 1.052f)),
                                              kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.12f, 1.0f)), nullptr));

    kiln::Sprite* ray = kiln::Sprite::createWithSpriteFrameName("yellow_ray.png");
    ray->setColor(kiln::Color3B(244, 190, 0));
    ray->setPosition(centre);
    ray->setScale(4);
    ray->setOpacity(0);
    // Child order, from back to front: ray -1, ribbon ends 1, frame 2, ribbon and reward 5, title
    // 6.
    addChild(ray, -1);
    ray->runAction(kiln::FadeIn::create(0.15f));
    ray->runAction(kiln::RepeatForever::create(kiln::RotateBy::create(12.0f, 360.0f)));

    kiln::Sprite* ribbon = kiln::Sprite::createWithSpriteFrameName("ribbon.png");
    const kiln::Size r = ribbon->getContentSize();
    // Puts the ribbon's top edge 38 below the frame's: with a frame 300 high and a ribbon 80 high
    // its middle lies 150 - 38 - 40 = 72 above the centre.
    ribbon->setPosition(centre + kiln::Vec2(0, frame.height * 0.5f - 38 - r.height * 0.5f));
    // This is the ribbon's final horizontal scale, so the start and overshoot values are
    // multiplied by it; plain numbers would end at the wrong width.
    const float across = RibbonScaleForWidth(ribbon, frame.width);
    ribbon->setScaleX(3.05f * across);
    ribbon->setScaleY(0.08f);
    ribbon->runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.15f, 1.054f * across, 1.0f),
                                             kiln::ScaleTo::create(0.12f, across, 1.0f), nullptr));
    addChild(ribbon, 5);
    mpRibbon = ribbon;

    const std::string ribbonFile = kiln::FileUtils::getInstance()->fullPathForFilename("Animations/ribbon_01.sam");
    // One animation file serves both ends, and the left one is mirrored further down. A missing
    // file leaves the popup without ends, so every use of them tests for null.
    mpRightEnd = SamAnim::SamAnimNode::create(ribbonFile);
    mpLeftEnd = SamAnim::SamAnimNode::create(ribbonFile);
    for (SamAnim::SamAnimNode* end : {mpRightEnd, mpLeftEnd}) {
        if (!end)
            continue;
        const kiln::Size e = end->getContentSize();
        // The offset takes half of both widths less 6, which tucks the end under the frame: 416
        // and 60 give 208 + 30 - 6 = 232, used as 232 on the right and -232 on the left.
        const float x = frame.width * 0.5f + e.width * 0.5f - 6;
        end->setPosition(centre + kiln::Vec2(end == mpRightEnd ? x : -x, frame.height * 0.5f - 82 - e.height * 0.5f));
        end->setVisible(false);
        addChild(end, 1);
    }
    if (mpLeftEnd)
        mpLeftEnd->SetFlipX(true);
    // The ends stay hidden for 0.15 seconds, the time the frame takes to reach its largest size,
    // and would otherwise show around a frame that is still small.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(0.15f),
                                     kiln::CallFunc::create([this] { PlayRibbonEnds(nullptr); }), nullptr));

    // LEVEL and the number, letter by letter.
    kiln::Node* title = kiln::Node::create();
    const int level = Profile::getInstance() ? Profile::getInstance()->Level : 1;
    char digits[50];
    std::snprintf(digits, sizeof digits, "%i", level);
    // The word is spelled out here and not looked up, so it reads the same in every language; the
    // digits are appended one string each. Level 12 gives seven letters.
    std::vector<std::string> letters{"L", "E", "V", "E", "L"};
    for (const char* d = digits; *d; ++d)
        letters.emplace_back(1, *d);
    float x = 0;
    float lastHeight = 0;
    for (size_t i = 0; i < letters.size(); ++i) {
        kiln::Node* letter = CreateLetter(letters[i].c_str());
        const kiln::Size s = letter->getContentSize();
        letter->setPosition(x + s.width * 0.5f, s.height * 0.5f);
        x += s.width;
        // Index 4 is the last L, so the wider gap falls between the word and the number. Another
        // word length would need another index.
        if (i == 4)
            x += 20;
        lastHeight = s.height;
        letter->setVisible(false);
        letter->setScale(0.85f, 1.15f);
        // ToggleVisibility flips the current state, so the letter must be hidden beforehand or it
        // would vanish here. Each letter starts 0.03 seconds after the one before: at level 12 the
        // last has index 6, appears at 0.33 and comes to rest at 0.60.
        letter->runAction(kiln::Sequence::create(
            kiln::DelayTime::create(0.15f + 0.03f * static_cast<float>(i)), kiln::ToggleVisibility::create(),
            kiln::ScaleTo::create(0.09f, 1.1f, 0.9f), kiln::ScaleTo::create(0.09f, 0.95f, 1.05f),
            kiln::ScaleTo::create(0.09f, 1.0f), nullptr));
        title->addChild(letter, 6);
        // These pointers own nothing; the letters belong to the title node.
        mLetters.push_back(letter);
    }
    title->setContentSize(kiln::Size(x, lastHeight));
    title->setAnchorPoint(0.5f, 0.5f);
    title->setPosition(ribbon->getPosition() + kiln::Vec2(0, 10));
    addChild(title, 6);

    // The reward, and the crests to choose from.
    const bool choice = !mCrestChoices.empty();
    kiln::Node* reward = kiln::Node::create();
    kiln::Label* heading = popupLabel(text(choice ? "level_choose_reward" : "mw_reward"), kFontConfig30);
    heading->setColor(kiln::Color3B(99, 63, 39));
    heading->setAnchorPoint(0.0f, 0.0f);
    kiln::Node* amount = CreateRewardAmountNode();
    reward->addChild(heading);
    reward->addChild(amount);
    const kiln::Size h = heading->getContentSize();
    const kiln::Size a = amount->getContentSize();
    // Without crests, heading and amount share one line. With them, heading, tiles and amount are
    // stacked from top to bottom.
    if (!choice) {
        // A word's space between the heading and its amount.
        constexpr float kHeadingGap = 10.0f;
        amount->setPosition(h.width + kHeadingGap, 0);
        reward->setContentSize(kiln::Size(h.width + kHeadingGap + a.width, std::max(h.height, a.height)));
        reward->setAnchorPoint(0.5f, 0.5f);
        reward->setPosition(centre);
    } else {
        const size_t n = mCrestChoices.size();
        mpTiles = kiln::Node::create();
        // There is at least one crest in this branch, so n - 1 cannot wrap around. Three tiles
        // take 3 * 112 + 2 * 12 = 360.
        mpTiles->setContentSize(
            kiln::Size(kTileWidth * static_cast<float>(n) + kTileGap * static_cast<float>(n - 1), kTileHeight));
        // Cells are added in the order of mCrestChoices, and onTouchEnded relies on that to find
        // the crest from a cell's position in the list.
        for (size_t i = 0; i < n; ++i) {
            kiln::Node* cell = kiln::Node::create();
            cell->setContentSize(kiln::Size(kTileWidth, kTileHeight));
            cell->setPosition(static_cast<float>(i) * (kTileWidth + kTileGap), 0);
            cell->addChild(CreateTile(), 0);
            // The crest's picture; the coat of arms around it comes with the kingdom.
            kiln::Sprite* crest = kiln::Sprite::createWithSpriteFrameName(mCrestChoices[i]->ImageName);
            crest->setPosition(kTileWidth / 2, kTileHeight / 2 + 5);
            cell->addChild(crest, 1);
            mpTiles->addChild(cell);
        }
        const kiln::Size c = mpTiles->getContentSize();
        reward->addChild(mpTiles);
        const float width = std::max(h.width + a.width, c.width);
        // The height is that of the tallest part, not of the whole stack, so the lower parts lie
        // at negative positions. With heading and amount 30 high and tiles 116, height is 116, the
        // heading sits at 86, the tiles at 86 - 12 - 116 = -42 and the amount at -42 - 6 - 30 =
        // -78. The shift of 45 upwards belongs to this layout.
        const float height = std::max({h.height, a.height, c.height});
        reward->setContentSize(kiln::Size(width, height));
        reward->setAnchorPoint(0.5f, 0.5f);
        reward->setPosition(centre + kiln::Vec2(0, 45));
        heading->setPosition((width - h.width) * 0.5f, height - h.height);
        mpTiles->setPosition((width - c.width) * 0.5f - 2, heading->getPositionY() - 12 - c.height);
        amount->setPosition((width - a.width) * 0.5f, mpTiles->getPositionY() - 6 - a.height);
    }
    reward->setVisible(false);
    reward->setScale(1.1f);
    // The reward must start hidden for the toggle to show it. Its sequence lasts 0.56 + 0.12 +
    // 0.15 = 0.83 seconds, longer than the other opening steps at usual level lengths, which is
    // why the end of the opening is reported from here.
    reward->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.56f), kiln::ToggleVisibility::create(),
                                             kiln::ScaleTo::create(0.12f, 0.9f), kiln::ScaleTo::create(0.15f, 1.0f),
                                             kiln::CallFunc::create([this] { HandleShowAnimationFinished(); }),
                                             nullptr));
    addChild(reward, 5);

    // The first particle comes at once and another every half second for as long as the popup's
    // actions run.
    runAction(kiln::RepeatForever::create(kiln::Sequence::create(
        kiln::CallFunc::create([this] { SpawnParticles(); }), kiln::DelayTime::create(0.5f), nullptr)));
}

void LevelUpPopup::PlayRibbonEnds(kiln::Node*)
{
    // Either end may be null when its animation could not be created; the other still plays.
    for (SamAnim::SamAnimNode* end : {mpLeftEnd, mpRightEnd}) {
        if (!end)
            continue;
        end->setVisible(true);
        end->PlaySection("01", false);
    }
}

void LevelUpPopup::SpawnParticles()
{
    ParticleCache* cache = ParticleCache::getInstance();
    ORVParticle* particle = cache ? cache->GetParticle("Particles/LevelUp.plist") : nullptr;
    if (!particle || !mpScene)
        return;
    const kiln::Size window = kiln::Director::getInstance()->getWinSize();
    // Maps a random number from 0 to kMax onto -1 to 1: 0 gives -1, half of kMax gives 0 and kMax
    // gives 1.
    auto spread = [] { return 2.0f * static_cast<float>(GameRandom::NextCosmetic()) / GameRandom::kMax - 1.0f; };
    const kiln::Vec2 centre = mpFrame->convertToWorldSpace(
        kiln::Vec2(mpFrame->getContentSize().width / 2, mpFrame->getContentSize().height / 2));
    // A new particle arrives twice a second, so finished ones must remove themselves or they would
    // pile up in the scene.
    particle->setAutoRemoveOnFinish(true);
    // Scatters up to 0.4 of the window to either side of the frame's middle, so in a window 1000
    // wide at most 400 left or right. The centre is in world coordinates but the particle becomes
    // the scene's child, which fits while the scene itself is neither moved nor scaled.
    particle->setPosition(centre + kiln::Vec2(spread() * window.width * 0.4f, spread() * window.height * 0.4f));
    // One step below the popup's own order, so particles do not cover it.
    mpScene->addChild(particle, getLocalZOrder() - 1);
}

void LevelUpPopup::SetTouchEnabled(bool enable)
{
    mbTouchEnabled = enable;
    // Tiles are reached through the touch listener and Continue through the menu, so both have to
    // be switched together.
    EnableTouchListener(enable, 0);
    if (mpMenu)
        mpMenu->setEnabled(enable);
}

void LevelUpPopup::HandleShowAnimationFinished()
{
    MWPopup::HandleShowAnimationFinished();
    // The bar is refreshed once the reward has been shown, so coins and runes do not change before
    // the player sees why.
    if (TopBar* bar = TopBar::GetCurrent()) {
        bar->Refresh(TopBar::kCoinsElement, false);
        bar->Refresh(TopBar::kRunesElement, false);
    }
    // The first crest choice explains itself.
    constexpr int kCrestTutorial = 61;
    TutorialManager* tutorials = TutorialManager::getInstance();
    // Needs crests on offer and a tutorial not yet played; a plain level-up leaves it for a later
    // popup.
    if (tutorials && !mCrestChoices.empty() && !tutorials->wasTutorialPlayed(kCrestTutorial))
        tutorials->playOrQueueTutorial(mpScene, kCrestTutorial);
}

// Notes the cell under the finger and claims the touch just when there is one. The chosen cell
// holds a border in place of its tile, so tapping it again finds nothing and the choice stays.
bool LevelUpPopup::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    mpTouchedCell = nullptr;
    if (!mpTiles)
        return false;
    for (kiln::Node* cell : mpTiles->getChildren()) {
        kiln::Node* tile = cell->getChildByTag(kTileTag);
        if (!tile)
            continue;
        // Comparing in the tile's own space takes the position and scale of all its parents into
        // account.
        const kiln::Vec2 point = tile->convertToNodeSpace(touch->getLocation());
        const kiln::Size s = tile->getContentSize();
        if (point.x >= 0 && point.y >= 0 && point.x <= s.width && point.y <= s.height) {
            mpTouchedCell = cell;
            return true;
        }
    }
    return false;
}

// Makes the choice when the finger lifts. The cell is the one noted at the start of the touch;
// where the finger lifts plays no part.
void LevelUpPopup::onTouchEnded(kiln::Touch*, kiln::Event*)
{
    if (!mpTiles || !mpTouchedCell)
        return;
    AudioManager::PlaySoundIfAny(87);
    size_t index = 0;
    // Moves the selection in one pass while index counts along with mCrestChoices. With cell 0
    // chosen and cell 2 touched, cell 0 trades its border for a tile, cell 1 is left alone and
    // cell 2 trades its tile for a border. The changes are made inside the cells, so the list
    // being walked stays as it is.
    for (kiln::Node* cell : mpTiles->getChildren()) {
        if (cell == mpTouchedCell && cell->getChildByTag(kTileTag)) {
            cell->removeChildByTag(kTileTag, true);
            kiln::Node* border = MWScale9Node::create("tile_border_37.png", "tile_border_36.png",
                                                      "tile_border_38.png", kiln::Size(122, 126));
            // Even without its pictures the border must exist as a tagged node, because the tag is
            // how the next pick finds the cell to reset.
            if (!border)
                border = kiln::Node::create();
            border->setAnchorPoint(0.0f, 0.0f);
            // The border is 10 larger than the tile each way, so -5 centres it.
            border->setPosition(-5, -5);
            cell->addChild(border, 0, kBorderTag);
            mpSelected = mCrestChoices[index];
            if (mpContinue) {
                mpContinue->setEnabled(true);
                // True for the first pick; later ones find style 2 already set.
                if (mpContinue->GetStyle() == 5)
                    mpContinue->SetStyle(2);
            }
        } else if (cell != mpTouchedCell && cell->getChildByTag(kBorderTag)) {
            cell->removeChildByTag(kBorderTag, true);
            cell->addChild(CreateTile(), 0);
        }
        ++index;
    }
    mpTouchedCell = nullptr;
}

void LevelUpPopup::OnContinueClicked(kiln::Ref*)
{
    if (!mpScene)
        return;
    Profile* profile = Profile::getInstance();
    // mpSelected is null in the plain layout, and then the event and the closing are all that
    // happens.
    if (mpSelected && profile)
        profile->UnlockCrest(mpSelected->Id);
    // Sent after the unlocking, so whoever handles the event finds that step done. Without a
    // profile it carries level 1.
    dispatchEvent(new ORVEventPlayerLeveledUp(new ORVEventData<int>(profile ? profile->Level : 1)));
    // Comes last, and nothing in the popup is used after it.
    Close();
}
