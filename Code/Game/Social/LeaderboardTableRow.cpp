/*
 * Builds a row's nodes once and refills them for whichever entry the row is given. create runs
 * initRow, which lays out the fixed children and keeps plain pointers to them; SetData then writes
 * an entry into those children and ends in ShowGiftControls, which picks the gift state from
 * mbOwn, mpEntry and the gift manager. Art that fails to load leaves its pointer null and the row
 * goes on without it, while the labels have a fallback and are used untested. The touch methods
 * test points against the same children, and OnTouchEnded undoes the pressed look that
 * OnTouchBegan gave.
 */
#include "Social/LeaderboardTableRow.h"

#include <vector>

#include "Animation/SamAnimNode.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/KingdomLevelDefinition.h"
#include "Gifts/GiftMessengerCounter.h"
#include "Gifts/GiftMessengerManager.h"
#include "Helpers/JsonHelpers.h"
#include "Kingdom/CoatOfArms.h"
#include "Localisation/LocalisationManager.h"
#include "Scenes/MWScene.h"
#include "Server/ServerDataManager.h"
#include "Server/ServerUserKingdomData.h"
#include "Tutorial/FingerPointer.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/platform/FileUtils.h"

namespace {

const kiln::Color3B kLeaderboardRowBrown(97, 62, 34);

// Falls back to a plain system font when the localisation manager is absent or gives no label,
// because initRow and SetData use the result without a null check.
kiln::Label* leaderboardRowLabel(FontConfigType font, kiln::Color3B colour)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel("", font, kiln::TextHAlignment::LEFT, 0) : nullptr;
    if (!label)
        label = kiln::Label::createWithSystemFont("", "Helvetica", 18);
    label->setColor(colour);
    return label;
}

// A missing frame gives null, so callers test the result before adding or measuring it.
kiln::Sprite* leaderboardRowSprite(const char* frame, kiln::Vec2 at)
{
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(frame);
    if (sprite) {
        sprite->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        sprite->setPosition(at);
    }
    return sprite;
}

} // namespace

LeaderboardTableRow* LeaderboardTableRow::create(ssize_t idx)
{
    auto* row = new LeaderboardTableRow();
    // Autorelease comes only after a successful setup, so a failed row has no other owner and is
    // deleted directly.
    if (!row->initRow()) {
        delete row;
        return nullptr;
    }
    row->setIdx(idx);
    row->autorelease();
    return row;
}

bool LeaderboardTableRow::initRow()
{
    if (!kiln::Node::init())
        return false;
    setContentSize(kiln::Size(kWidth, kHeight));
    const kiln::Size frameSize(670, 114);
    // Both frames take the same place at the back of the row; SetData shows one and hides the
    // other, so a row can change between friend and own without being rebuilt.
    mpFriendFrame = MWScale9Node::create("tile_border_05.png", "tile_border_06.png", nullptr, frameSize);
    mpOwnFrame = MWScale9Node::create("tile_border_25.png", "tile_border_26.png", "tile_border_27.png", frameSize);
    for (MWScale9Node* frame : {mpFriendFrame, mpOwnFrame})
        if (frame) {
            frame->setAnchorPoint(kiln::Vec2::ZERO);
            frame->setPosition(30, 0);
            addChild(frame, 0);
        }
    mpRankBar = MWScaleBar::create("counter_bg_13.png", "counter_bg_14.png", 35);
    if (mpRankBar) {
        mpRankBar->setAnchorPoint(kiln::Vec2::ZERO);
        mpRankBar->setPosition(1, 39);
        addChild(mpRankBar, 5);
    }
    mpRankLabel = leaderboardRowLabel(kFontConfig30Bold, kiln::Color3B::WHITE);
    mpRankLabel->setAlignment(kiln::TextHAlignment::CENTER);
    mpRankLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // Without the bar its size is taken as 35 by 40, which still centres the rank at 1 + 17.5 =
    // 18.5 across and 39 + 20 = 59 up.
    const kiln::Size bar = mpRankBar ? mpRankBar->getContentSize() : kiln::Size(35, 40);
    mpRankLabel->setPosition(1 + bar.width / 2, 39 + bar.height / 2);
    addChild(mpRankLabel, 6);
    mpCoatOfArms = CoatOfArms::create();
    if (mpCoatOfArms) {
        mpCoatOfArms->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpCoatOfArms->setPosition(90, 62);
        addChild(mpCoatOfArms, 2);
    }
    mpNameLabel = leaderboardRowLabel(kFontConfig24Bold, kLeaderboardRowBrown);
    mpNameLabel->setAnchorPoint(kiln::Vec2(0, 1));
    mpNameLabel->setPosition(150, 105);
    addChild(mpNameLabel, 1);
    mpTitleLabel = leaderboardRowLabel(kFontConfig24Bold, kiln::Color3B(163, 136, 109));
    mpTitleLabel->setAnchorPoint(kiln::Vec2(0, 1));
    mpTitleLabel->setPosition(150, 79);
    addChild(mpTitleLabel, 4);
    mpLevelStar = leaderboardRowSprite("exp_bar_star.png", kiln::Vec2(165, 28));
    mpLevelLabel = leaderboardRowLabel(kFontConfig30Bold, kiln::Color3B::WHITE);
    mpLevelLabel->enableShadow(kiln::Color4B(0, 0, 0, 102), kiln::Size(2, -2), 0);
    mpLevelLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // As a child of the star the level label is placed in the star's own unscaled space and
    // shrinks with it by 0.72. Without the star it goes straight on the row, near where the star's
    // centre would have been.
    if (mpLevelStar) {
        mpLevelStar->setScale(0.72f);
        const kiln::Size star = mpLevelStar->getContentSize();
        mpLevelLabel->setPosition(star.width / 2, star.height / 2 + 2);
        mpLevelStar->addChild(mpLevelLabel);
        addChild(mpLevelStar, 2);
    } else {
        mpLevelLabel->setPosition(165, 30);
        addChild(mpLevelLabel, 2);
    }
    mpScoreIcon = leaderboardRowSprite("gui_influence_02.png", kiln::Vec2(215, 28));
    mpScoreLabel = leaderboardRowLabel(kFontConfig30Bold, kLeaderboardRowBrown);
    mpScoreLabel->setAnchorPoint(kiln::Vec2(0, 0.5f));
    if (mpScoreIcon) {
        addChild(mpScoreIcon, 2);
        // The bounding box is in the row's coordinates, so the score starts exactly at the icon's
        // right edge whatever the width of the art.
        const kiln::Rect box = mpScoreIcon->getBoundingBox();
        mpScoreLabel->setPosition(box.getMaxX(), box.getMidY());
    } else {
        mpScoreLabel->setPosition(215, 28);
    }
    addChild(mpScoreLabel, 2);
    mpAlmanacIcon = leaderboardRowSprite("almanac_ico_01.png", kiln::Vec2(690, 57));
    if (mpAlmanacIcon)
        addChild(mpAlmanacIcon, 5);
    mpGiftCounter = GiftMessengerCounter::create();
    if (mpGiftCounter) {
        mpGiftCounter->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpGiftCounter->setPosition(610, 57);
        addChild(mpGiftCounter, 3);
    }
    mpSendButton = MWButton::create(2, "arrow_button.png", nullptr, nullptr, 110);
    if (mpSendButton) {
        mpSendButton->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        // The reward button is later put at this same spot; ShowGiftControls never shows the two
        // together.
        mpSendButton->setPosition(595, 54);
        addChild(mpSendButton, 2);
    }
    // A missing animation leaves the row without its messenger.
    mpMessenger = SamAnim::SamAnimNode::create(
        kiln::FileUtils::getInstance()->fullPathForFilename("Animations/messenger.sam"));
    if (mpMessenger) {
        mpMessenger->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpMessenger->setPosition(540, 60);
        addChild(mpMessenger, 3);
    }
    mpCourierDisabled = leaderboardRowSprite("gui_courier_disable.png", kiln::Vec2(523, 60));
    if (mpCourierDisabled)
        addChild(mpCourierDisabled, 3);
    return true;
}

kiln::Node* LeaderboardTableRow::GetMessengerAnimation() const
{
    // Defined here and not in the header because turning the pointer into a kiln::Node needs the
    // full SamAnimNode type, which the header only forward declares.
    return mpMessenger;
}

// Uses the label itself as the ruler, so its text changes during the search and ends as the
// returned string. The label must already have its final font.
std::string LeaderboardTableRow::FitName(kiln::Label* label, const std::string& name, float width)
{
    label->setString(name);
    if (label->getContentSize().width <= width)
        return name;
    // The prefixes of whole UTF-8 characters, by their byte lengths.
    std::vector<size_t> cuts;
    // Bytes of the form 10xxxxxx continue a character, so a cut is recorded only where a character
    // starts. For the bytes 5A 6F C3 AB the cuts are 0, 1 and 2; AB gives 0x80 under the mask and
    // is skipped, so the two-byte character is never split.
    for (size_t i = 0; i < name.size(); ++i)
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80)
            cuts.push_back(i);
    // The longest prefix that, with "...", stays narrower than the width.
    size_t low = 0, high = cuts.size() - 1;
    // Binary search over the cuts, relying on longer prefixes being wider. Rounding the middle up
    // is needed for it to end: with low 2 and high 3 the middle is 3, whereas rounding down would
    // give 2 and low = middle would repeat for ever. If nothing fits, low stays 0 and the result
    // is just the dots.
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        label->setString(name.substr(0, cuts[middle]) + "...");
        if (label->getContentSize().width < width)
            low = middle;
        else
            high = middle - 1;
    }
    const std::string fitted = name.substr(0, cuts[low]) + "...";
    // The last text measured may be one that was too wide, so the chosen one is set again.
    label->setString(fitted);
    return fitted;
}

// Can be called again on the same row, so whatever depends on the entry is set in both directions
// here. The entry is kept as a plain pointer and handed out by GetEntry, so it must stay alive
// while the row shows it.
void LeaderboardTableRow::SetData(int rank, ServerUserKingdomData* entry)
{
    // A finger shown for the previous entry must not stay on the row once it shows another.
    RemoveFingerPointer();
    miRank = rank;
    mpEntry = entry;
    if (!entry)
        return;
    // Decided before the frames, the bar colour and the gift controls, which all depend on it.
    mbOwn = ServerDataManager::exists() && entry->UserID == ServerDataManager::getInstance()->getUserID();
    if (mpFriendFrame)
        mpFriendFrame->setVisible(!mbOwn);
    if (mpOwnFrame)
        mpOwnFrame->setVisible(mbOwn);
    if (mpRankBar)
        mpRankBar->setColor(mbOwn ? kiln::Color3B(165, 131, 90) : kiln::Color3B(185, 160, 131));
    mpRankLabel->setString(std::to_string(rank));

    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const KingdomLevelDefinition* level = definitions ? definitions->GetKingdomLevelDefinition(entry->KingdomLevel) : nullptr;
    if (mpCoatOfArms) {
        // Element 1 is passed to the coat as a string, while elements 0 and 2 are parsed as
        // colours. The three are used together or not at all, so a list of two falls back
        // completely.
        const std::vector<std::string>& crest = entry->CrestDescription;
        // A short description (only valid entries reach a row) takes the plain coat's parts.
        const bool full = crest.size() >= 3;
        mpCoatOfArms->Setup(level ? level->CrestLayerImages : std::vector<std::string>{}, full ? crest[1] : "",
                            full ? colorFromString(crest[0]) : kiln::Color3B::WHITE,
                            full ? colorFromString(crest[2]) : kiln::Color3B::WHITE, true);
    }
    // Names come from other players: shown as text only.
    FitName(mpNameLabel, entry->Name, kNameWidth);

    std::string title;
    if (LocalisationManager* texts = LocalisationManager::getInstance(); texts && level) {
        std::string key = level->TitleKey;
        title = entry->IsMale ? texts->GetMainText(key) : texts->GetAlternativeText(key);
    }
    title += " " + MWScene::GetText("hq_of") + " " + entry->KingdomName;
    mpTitleLabel->setString(title);
    // The scale from an earlier, longer title has to be cleared first, as a title that fits sets
    // none. Unlike the name, a long title is shrunk and not cut: one 650 wide gets 325 / 650 =
    // 0.5.
    mpTitleLabel->setScale(1);
    if (const float w = mpTitleLabel->getContentSize().width; w > kNameWidth)
        mpTitleLabel->setScale(kNameWidth / w);

    // Level 99 keeps kFontConfig30Bold and level 100 takes kFontConfig24Bold. The font is applied
    // on each call so that a reused row can go back to the other one.
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        texts->ApplyFontConfig(mpLevelLabel, entry->Level < 100 ? kFontConfig30Bold : kFontConfig24Bold);
    mpLevelLabel->setString(std::to_string(entry->Level));
    mpScoreLabel->setString(std::to_string(entry->Score));
    // Has to come last, since it reads the mpEntry and mbOwn set above.
    ShowGiftControls();
}

void LeaderboardTableRow::PlayMessenger(const char* section)
{
    if (!mpMessenger)
        return;
    mpMessenger->setVisible(true);
    mpMessenger->PlaySection(section, true);
}

// Hides everything first and then shows the controls of the first state that matches: own row,
// present to collect, present already sent, no messenger free, ready to send. With no entry or
// with gifting off, the row stays bare.
void LeaderboardTableRow::ShowGiftControls()
{
    if (mpGiftCounter)
        mpGiftCounter->setVisible(false);
    if (mpSendButton)
        mpSendButton->setVisible(false);
    if (mpCourierDisabled)
        mpCourierDisabled->setVisible(false);
    if (mpMessenger)
        mpMessenger->setVisible(false);
    // This button is built for one friend's tool, so it is removed and not just hidden. Clearing
    // the pointer keeps the touch methods off the removed node.
    if (mpRewardButton) {
        mpRewardButton->removeFromParentAndCleanup(true);
        mpRewardButton = nullptr;
    }
    GiftMessengerManager* gifts = GiftMessengerManager::getInstance();
    if (!mpEntry || !gifts || !GiftMessengerManager::IsGiftingEnabled())
        return;
    const std::string& friendId = mpEntry->UserID;
    if (mbOwn) {
        PlayMessenger("02");
        if (mpGiftCounter) {
            mpGiftCounter->setVisible(true);
            mpGiftCounter->Refresh();
        }
        return;
    }
    // A waiting present goes before sending: this branch returns even when no button could be
    // made, so the send arrow does not appear for that friend.
    if (gifts->CanReceivePresentFrom(friendId) && gifts->IsGiftingAvailable()) {
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        const int toolId = gifts->getGiftToolIdForFriend(friendId);
        // A negative tool id counts as no tool and is not looked up.
        const EntityDefinition* tool = definitions && toolId >= 0 ? definitions->GetEntityDefinition(toolId) : nullptr;
        // A friend whose gift tool is unknown here shows nothing to collect.
        if (tool) {
            // The server has given the present up when it is paid: the
            // village's tool limit must not swallow it (extra 1: grant all).
            mpRewardButton = MWRewardButton::createForTool(2, tool, nullptr, "gift", 1, 110);
            if (mpRewardButton) {
                // Credited the moment the server confirms; the drop only shows where it went.
                mpRewardButton->SetClaim([] { return true; });
                mpRewardButton->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
                mpRewardButton->setPosition(595, 54);
                addChild(mpRewardButton, 2);
            }
        }
        return;
    }
    if (gifts->HasSentPresentTo(friendId)) {
        PlayMessenger("01");
        return;
    }
    if (mpSendButton)
        mpSendButton->setVisible(true);
    // The arrow stays visible but takes the disabled style, which is what makes
    // IsTouchOnSendButton refuse it.
    if (gifts->GetAvailableMessengers() < 1) {
        if (mpSendButton)
            mpSendButton->SetStyle(kSendDisabledStyle);
        if (mpCourierDisabled)
            mpCourierDisabled->setVisible(true);
        return;
    }
    // An earlier pass may have left the disabled style on the button, and touches would still be
    // refused without this.
    if (mpSendButton)
        mpSendButton->SetStyle(2);
    PlayMessenger("02");
}

void LeaderboardTableRow::ShowFingerPointer()
{
    // Removing the old finger first keeps at most one on the row, as mpFinger can track just one.
    RemoveFingerPointer();
    FingerPointer* finger = FingerPointer::create(0, 50);
    if (!finger)
        return;
    finger->setFlippedX(true);
    // The icon and the finger are both children of the row, so the position can be copied as it
    // is.
    if (mpAlmanacIcon)
        finger->setPosition(mpAlmanacIcon->getPosition());
    finger->setOpacity(0);
    // The largest int as the z order draws the finger over the row's other children.
    addChild(finger, 2147483647);
    finger->runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.3f)));
    mpFinger = finger;
}

void LeaderboardTableRow::RemoveFingerPointer()
{
    if (mpFinger)
        mpFinger->removeFromParentAndCleanup(true);
    mpFinger = nullptr;
}

bool LeaderboardTableRow::IsTouchOnAlmanacIcon(const kiln::Vec2& pointInRow) const
{
    return IsPointOn(mpAlmanacIcon, pointInRow);
}

bool LeaderboardTableRow::IsTouchOnSendButton(const kiln::Vec2& pointInRow) const
{
    // The style is read only after the hit test has passed.
    return IsPointOn(mpSendButton, pointInRow) && mpSendButton->GetStyle() != kSendDisabledStyle;
}

bool LeaderboardTableRow::IsTouchOnRewardButton(const kiln::Vec2& pointInRow) const
{
    return IsPointOn(mpRewardButton, pointInRow);
}

void LeaderboardTableRow::OnTouchBegan(const kiln::Vec2& pointInRow)
{
    // At most one control reacts, the first that contains the point.
    if (IsTouchOnAlmanacIcon(pointInRow))
        mpAlmanacIcon->setSpriteFrame("almanac_ico_02.png");
    else if (IsTouchOnSendButton(pointInRow))
        mpSendButton->setScale(0.9f);
    else if (IsTouchOnRewardButton(pointInRow))
        mpRewardButton->setScale(0.9f);
}

// Gets no point, so it resets all three controls, whichever one was pressed.
void LeaderboardTableRow::OnTouchEnded()
{
    if (mpAlmanacIcon)
        mpAlmanacIcon->setSpriteFrame("almanac_ico_01.png");
    if (mpSendButton)
        mpSendButton->setScale(1);
    if (mpRewardButton)
        mpRewardButton->setScale(1);
}
