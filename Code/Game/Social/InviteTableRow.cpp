/*
 * Builds the invitation row in one pass and gives its button press feedback. initRow places
 * everything from the frame's corner and moves x along the first line as each piece is added. The
 * button exists only under certain conditions, so mpInviteButton may stay null for the row's whole
 * life, and the touch methods allow for that.
 */
#include "Social/InviteTableRow.h"

#include <cmath>
#include <cstdio>

#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "Settings/Settings.h"
#include "Social/SocialManager.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

// Falls back to a system font when there is no localisation manager or it makes no label, so
// callers use the result without a check.
kiln::Label* inviteTableRowLabel(const std::string& text, FontConfigType font, kiln::Color3B colour,
                                 unsigned int width = 0)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, width) : nullptr;
    if (!label)
        label = kiln::Label::createWithSystemFont(text, "Helvetica", 18);
    label->setColor(colour);
    return label;
}

} // namespace

// A row that fails to build is deleted directly, as it is not yet in the autorelease pool. A
// returned row must be retained or added to a parent to stay alive.
InviteTableRow* InviteTableRow::create()
{
    auto* row = new InviteTableRow();
    if (!row->initRow()) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

bool InviteTableRow::initRow()
{
    if (!kiln::Node::init())
        return false;
    setContentSize(kiln::Size(kWidth, kHeight));
    // The dashed line under the row.
    if (kiln::Sprite* probe = kiln::Sprite::createWithSpriteFrameName("gui_dash.png")) {
        const float dash = probe->getContentSize().width;
        // A row of n dashes with gaps of 3 is n * (dash + 3) - 3 wide, hence the 3 added to the
        // width. With dashes of 12, 753 / 15 gives 50 pieces, 747 wide. A frame without width
        // gives none.
        const int count = dash > 0 ? static_cast<int>(std::floor((kWidth + 3) / (dash + 3))) : 0;
        kiln::Node* line = kiln::Node::create();
        for (int i = 0; i < count; ++i) {
            // The sprite made for measuring serves as the first dash.
            kiln::Sprite* piece = i == 0 ? probe : kiln::Sprite::createWithSpriteFrameName("gui_dash.png");
            piece->setAnchorPoint(kiln::Vec2::ZERO);
            piece->setPosition(static_cast<float>(i) * (dash + 3), 0);
            line->addChild(piece);
        }
        line->setPosition(0, 13);
        addChild(line, 0);
    }
    const kiln::Size frameSize(670, 100);
    MWScale9Node* frame = MWScale9Node::create("tile_border_13.png", "tile_border_14.png", "tile_border_15.png", frameSize);
    if (frame) {
        frame->setAnchorPoint(kiln::Vec2::ZERO);
        frame->setPosition(30, 30);
        addChild(frame, 0);
    }
    // The frame stands at (30, 30) and its content keeps 15 from the edges, so text starts at x 45
    // and y 115.
    const float left = 30 + 15;
    const float top = 30 + frameSize.height - 15;
    const kiln::Color3B brown(97, 62, 34);
    const kiln::Color3B pale(168, 142, 115);

    kiln::Label* bonusTitle = inviteTableRowLabel(MWScene::GetText("experience_bonus_t"), kFontConfig24Bold, brown);
    bonusTitle->setAnchorPoint(kiln::Vec2(0, 1));
    bonusTitle->setPosition(left, top);
    addChild(bonusTitle, 1);
    const Profile* profile = Profile::getInstance();
    char bonusText[32];
    // The bonus is a fraction: 0.15 prints as "+15%". Without a profile the row shows "+0%".
    std::snprintf(bonusText, sizeof bonusText, "+%.0f%%", (profile ? profile->GetFriendsExperienceBonus() : 0.0) * 100);
    kiln::Label* bonus = inviteTableRowLabel(bonusText, kFontConfig30Bold, kiln::Color3B(150, 165, 21));
    // The rest of the line is anchored at half height on the title's middle, so labels of
    // different font sizes and the icon line up.
    const float lineMiddle = top - bonusTitle->getContentSize().height / 2;
    bonus->setAnchorPoint(kiln::Vec2(0, 0.5f));
    float x = left + bonusTitle->getContentSize().width + 5;
    bonus->setPosition(x, lineMiddle);
    addChild(bonus, 1);
    x += bonus->getContentSize().width + 5;
    if (kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName("gui_exp_bonus_01.png")) {
        icon->setAnchorPoint(kiln::Vec2(0, 0.5f));
        icon->setPosition(x, lineMiddle);
        addChild(icon, 1);
        x += icon->getContentSize().width;
    }
    x += 5;
    const int friends = profile ? static_cast<int>(profile->FriendList.size()) : 0;
    // Each label starts where the last one ended, so the line fits any translation and any number
    // of digits.
    for (const std::string& text : {MWScene::GetText("friends_number_left"), std::to_string(friends),
                                    MWScene::GetText("friends_number_right")}) {
        kiln::Label* part = inviteTableRowLabel(text, kFontConfig24Bold, pale);
        part->setAnchorPoint(kiln::Vec2(0, 0.5f));
        part->setPosition(x, lineMiddle);
        addChild(part, 1);
        x += part->getContentSize().width;
    }

    const Settings* settings = Settings::getInstance();
    // Mode 2 is child-safe: it changes the invitation text and rules out the button.
    const bool childSafe = settings && settings->meCoppaMode == 2;
    // Without a button the text may take 640, the frame less 15 on each side. Otherwise it ends by
    // x 465, clear of a button 160 wide, which spans 520 to 680.
    kiln::Label* invite = inviteTableRowLabel(MWScene::GetText(childSafe ? "invite_text_coppa" : "invite_text"),
                                              kFontConfig18, brown,
                                              childSafe ? static_cast<unsigned int>(frameSize.width - 30) : 420u);
    invite->setAnchorPoint(kiln::Vec2(0, 0.5f));
    const float inviteTop = top - bonusTitle->getContentSize().height - 4;
    // The anchor is at half height, so taking off half the height keeps the text's top edge 4
    // below the title however many lines it wraps to.
    invite->setPosition(left, inviteTop - invite->getContentSize().height / 2);
    addChild(invite, 1);

    if (!childSafe && SocialManager::isFacebookAvailable()) {
        mpInviteButton = MWButton::create(2, nullptr, MWScene::GetText("invite_button").c_str(), nullptr, 160);
        if (mpInviteButton) {
            mpInviteButton->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            const float right = 30 + frameSize.width;
            mpInviteButton->setPosition(right - 20 - mpInviteButton->getContentSize().width / 2,
                                        30 + frameSize.height / 2);
            addChild(mpInviteButton, 5);
        }
    }
    return true;
}

bool InviteTableRow::IsTouchOnInviteButton(const kiln::Vec2& pointInRow) const
{
    return IsPointOn(mpInviteButton, pointInRow);
}

void InviteTableRow::OnTouchBegan(const kiln::Vec2& pointInRow)
{
    // A hit implies that the button exists, because a null node is never hit.
    if (IsTouchOnInviteButton(pointInRow))
        mpInviteButton->setScale(0.9f);
}

// Restores the size wherever the finger was lifted, also when the touch did not begin on the
// button.
void InviteTableRow::OnTouchEnded()
{
    if (mpInviteButton)
        mpInviteButton->setScale(1);
}
