/*
 * Builds the result window of a challenge board in two stages. init takes a snapshot of the
 * counts, turns them into a result tier and lays out the frame, icon, counts, title and OK button.
 * ShowPopup then runs its own entrance and adds what goes with the tier: ribbon, text, sound,
 * ribbon ends and, at tier 100, a repeating particle. The tier is therefore fixed before the popup
 * shows, and later changes to the challenge do not reach it.
 */
#include "Challenges/ChallengeSummaryPopup.h"

#include <algorithm>
#include <cmath>

#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "BoardScene/ChallengeSummaryPopupData.h"
#include "BoardScene/MWCounter.h"
#include "Data/ChallengeDefinition.h"
#include "Scenes/MWScene.h"
#include "Challenges/ChallengeManager.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"

namespace {

constexpr int kChallengeSummaryShowSound = 43;

// The progress of a royal quest is the player's own share of it.
int challengeSummaryRoyalQuestProgress()
{
    // Without a hub the share is 0, which for a goal above 0 ends in the lowest royal tier, 10.
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    return challenges ? challenges->GetActiveRoyalQuestUserProgress() : 0;
}

} // namespace

// Only stores its arguments; everything that can fail is left to init. The challenge is a plain
// pointer which this class never frees.
ChallengeSummaryPopup::ChallengeSummaryPopup(MWScene* scene, ChallengeDefinition* challenge, bool isRoyalQuest)
    : MWPopup(scene, kType)
    , mbIsRoyalQuest(isRoyalQuest)
    , mpChallenge(challenge)
{
}

// Two-step creation: the constructor cannot report failure, so init does, and a popup that fails
// is deleted here before anyone else sees it.
ChallengeSummaryPopup* ChallengeSummaryPopup::create(MWScene* scene, ChallengeDefinition* challenge, bool isRoyalQuest)
{
    if (!challenge)
        return nullptr;
    auto* popup = new ChallengeSummaryPopup(scene, challenge, isRoyalQuest);
    if (!popup->init()) {
        // Has to be cleared before the delete, because the destructor is the last code that could
        // read it.
        popup->mbNotifyOnDestroy = false;
        delete popup;
        return nullptr;
    }
    // From here the caller must add the popup to a node or retain it to keep it alive.
    popup->autorelease();
    return popup;
}

// A null record also ends in null, since dynamic_cast passes null through, and so does a record
// whose challenge is null, through create.
ChallengeSummaryPopup* ChallengeSummaryPopup::createFromData(MWScene* scene, PopupData* data)
{
    auto* record = dynamic_cast<ChallengeSummaryPopupData*>(data);
    return record ? create(scene, record->mpChallenge, record->mbRoyalQuest) : nullptr;
}

int ChallengeSummaryPopup::ResultTierFor(int current, int objective, bool isRoyalQuest)
{
    // A goal of 0 is reached by anything; dividing by it would show nonsense.
    const float ratio = objective > 0 ? static_cast<float>(current) / static_cast<float>(objective) : 1.0f;
    // Rounding down keeps a near miss a miss: 999 of 1000 is 99 percent and gives tier 0. For a
    // royal quest 109 of 1000 becomes 10 percent and stays in tier 10, while 7 of 50 is 14 percent
    // and gives tier 20.
    const int percent = static_cast<int>(std::floor(ratio * 100.0f));
    if (isRoyalQuest)
        return percent <= 10 ? 10 : percent <= 20 ? 20 : 100;
    // Going beyond the goal still reaches it.
    return percent >= 100 ? 100 : 0;
}

const char* ChallengeSummaryPopup::RibbonTextKeyFor(int tier)
{
    // The default serves tier 0, a missed ordinary goal. Royal quests do not get there, because
    // their lowest tier is 10.
    switch (tier) {
    case 10: return "social_finish_1";
    case 20: return "social_finish_2";
    case 100: return "social_finish_3";
    default: return "caravan_tryagain";
    }
}

// Needs both counts set first. They start at 0, and a goal of 0 counts as reached, so an earlier
// call would give tier 100.
void ChallengeSummaryPopup::ComputeResultTier()
{
    miResultTier = ResultTierFor(miCurrentCount, miObjectiveCount, mbIsRoyalQuest);
}

bool ChallengeSummaryPopup::init()
{
    if (!MWPopup::init() || !mpChallenge)
        return false;
    miObjectiveCount = mpChallenge->targetCount;
    // A royal quest ignores the challenge's own CurrentCount and takes the player's share from the
    // hub instead.
    miCurrentCount = mbIsRoyalQuest ? challengeSummaryRoyalQuestProgress() : mpChallenge->CurrentCount;
    // Must come before the layout below, which decides on the badge by the tier.
    ComputeResultTier();

    const kiln::Size size(416, 450);
    mpFrame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size);
    if (!mpFrame)
        return false;
    setContentSize(mpFrame->getContentSize());
    // Anchored at its middle so that the entrance in ShowPopup grows it from the centre. It starts
    // at a tenth of its size and stays so until ShowPopup runs.
    mpFrame->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpFrame->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    mpFrame->setScale(0.1f);
    addChild(mpFrame, 2);

    const kiln::Size frame = mpFrame->getContentSize();
    // 28 less in both directions leaves a border of 14 on each side, matching the position set
    // below.
    MWGUIBackground* panel = MWGUIBackground::create(kiln::Size(frame.width - 28, frame.height - 28), true);
    if (!panel)
        return false;
    panel->setPosition(14, 14);
    mpFrame->addChild(panel, 1);
    const kiln::Size inner = panel->getContentSize();

    mpMenu = kiln::Menu::create();
    mpMenu->setAnchorPoint(kiln::Vec2::ZERO);
    mpMenu->setPosition(kiln::Vec2::ZERO);
    panel->addChild(mpMenu, 2);
    const std::string ok = KitText("OK_BUTTON");
    mpOkButton = MWButton::create(2, nullptr, ok.c_str(), [this](kiln::Ref* sender) { OnOkClicked(sender); }, 0);
    // The upper edge of the button, from which the icon is stacked. A button 60 high centred at 48
    // gives 78, so the icon holder starts at 96. Without a button the stack starts from 48.
    float buttonTop = 48;
    if (mpOkButton) {
        mpOkButton->SetPadding(50);
        mpOkButton->setPosition(inner.width * 0.5f, 48);
        mpMenu->addChild(mpOkButton);
        buttonTop = 48 + mpOkButton->getContentSize().height * 0.5f;
    }

    kiln::Sprite* iconBackground = kiln::Sprite::createWithSpriteFrameName("store_ico_bg.png");
    kiln::Node* iconHolder = iconBackground;
    if (!iconHolder) {
        // Without its picture the icon and counts still need their place.
        iconHolder = kiln::Node::create();
        iconHolder->setContentSize(kiln::Size(150, 150));
        iconHolder->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    }
    const kiln::Size holder = iconHolder->getContentSize();
    iconHolder->setPosition(inner.width * 0.5f, buttonTop + 18 + holder.height * 0.5f);
    panel->addChild(iconHolder, 1);

    if (mpChallenge->targetItem != -1 || mpChallenge->objectiveKind == 25)
        mpIcon = mpChallenge->CreateIcon();
    else
        mpIcon = kiln::Sprite::createWithSpriteFrameName("puzzle_group_0_2.png");
    if (mpIcon) {
        mpIcon->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpIcon->setPosition(holder.width * 0.5f, holder.height * 0.5f);
        iconHolder->addChild(mpIcon, 1);
        // The counts hang on the icon's holder and are made only when there is an icon. As the
        // group is anchored at its slash, the slash stays 55 right of and 37 below the centre
        // however many digits the counts have.
        if (kiln::Node* progress = CreateProgressGroup()) {
            progress->setPosition(holder.width * 0.5f + 55, holder.height * 0.5f - 37);
            iconHolder->addChild(progress, 2);
        }
    }

    // The wrap width is cast to unsigned, and casting a negative float is undefined, so it is kept
    // at 1 or more.
    if (kiln::Label* title = CreateKitLabel(KitText("social_finish_t"), kFontConfig24, 0,
                                            static_cast<unsigned int>(std::max(inner.width - 3, 1.0f)))) {
        title->setColor(kiln::Color3B(99, 63, 39));
        title->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        title->setPosition(inner.width * 0.5f,
                           iconHolder->getPositionY() + holder.height * 0.5f + 13 + title->getContentSize().height * 0.5f);
        panel->addChild(title, 1);
    }

    if (miResultTier == 100) {
        kiln::Sprite* badge = kiln::Sprite::createWithSpriteFrameName("store_ico_bg.png");
        if (badge) {
            // The badge straddles the lower edge of the header strip: with a strip 50 high its
            // centre lies 36 below the panel's top. Without a strip it lies 14 above the top.
            const float strip = panel->GetTopStrip() ? panel->GetTopStrip()->getContentSize().height : 0;
            badge->setPosition(inner.width * 0.5f, inner.height - strip + 14);
            panel->addChild(badge, 1);
            if (kiln::Sprite* influence = kiln::Sprite::createWithSpriteFrameName("gui_influence.png")) {
                influence->setPosition(badge->getContentSize().width * 0.5f,
                                       badge->getContentSize().height * 0.5f + 24);
                badge->addChild(influence, 1);
            }
            // Set only here, so GetInfluenceBadge returns null for each tier but 100.
            mpInfluenceBadge = badge;
        }
    }
    return true;
}

// Lines up current count, slash and goal with gaps of 2 between them, the 4 in the group's width.
// Widths 30, 8 and 40 give a group of 82 with the slash centred at 36 and the goal at 62, so the
// anchor is 36/82, about 0.44.
kiln::Node* ChallengeSummaryPopup::CreateProgressGroup() const
{
    MWCounter* current = MWCounter::create(miCurrentCount, 0, MWCounter::DefaultFontConfig());
    MWCounter* objective = MWCounter::create(miObjectiveCount, 0, MWCounter::DefaultFontConfig());
    kiln::Label* slash = CreateKitLabel("/", kFontConfig24Bold, 1, 0);
    // All three parts or none: a lone number without its goal would mislead.
    if (!current || !objective || !slash)
        return nullptr;
    slash->setColor(kiln::Color3B(0, 0, 0));
    const kiln::Size a = current->getContentSize();
    const kiln::Size s = slash->getContentSize();
    const kiln::Size b = objective->getContentSize();
    const float height = std::max(a.height, s.height);
    kiln::Node* group = kiln::Node::create();
    group->setContentSize(kiln::Size(a.width + s.width + b.width + 4, height));
    current->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    objective->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    slash->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    current->setPosition(a.width * 0.5f, height * 0.5f);
    slash->setPosition(a.width + 2 + s.width * 0.5f, height * 0.5f);
    objective->setPosition(a.width + 2 + s.width + 2 + b.width * 0.5f, height * 0.5f);
    group->addChild(current);
    group->addChild(slash);
    group->addChild(objective);
    // The group hangs from the slash's centre.
    group->setAnchorPoint(kiln::Vec2(slash->getPositionX() / group->getContentSize().width, 0.5f));
    return group;
}

void ChallengeSummaryPopup::ShowPopup(float)
{
    // Its own entrance: the base's (and its opened report) never runs.
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(kChallengeSummaryShowSound);
    if (mpScene)
        mpScene->OnPopupWillOpen(this);
    setVisible(true);
    // The OK button answers from the start: nothing else would enable it.
    SetTouchEnabled(true);
    // A second call repeats the sound, the notice to the scene and the touch switch, but must not
    // add another ribbon or start a second particle loop.
    if (mbShown || !mpFrame)
        return;
    mbShown = true;
    // Overshoots to 1.085 and settles at 1, in 0.2 seconds altogether.
    mpFrame->runAction(kiln::Sequence::create(kiln::EaseSineOut::create(kiln::ScaleTo::create(0.1f, 1.085f)),
                                              kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.1f, 1.0f)),
                                              nullptr));

    const kiln::Size frame = mpFrame->getContentSize();
    kiln::Node* ribbon = kiln::Sprite::createWithSpriteFrameName("ribbon.png");
    if (!ribbon) {
        ribbon = kiln::Node::create();
        ribbon->setContentSize(kiln::Size(frame.width, 60));
        ribbon->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    }
    const kiln::Size r = ribbon->getContentSize();
    // In the frame's own space: 70 points plus half the ribbon below its top.
    const kiln::Vec2 centre(frame.width * 0.5f, frame.height * 0.5f);
    // With a frame 450 high and a ribbon 60 high this is 225 + 225 - 70 - 30 = 350. The label
    // further down uses the same point, so both move together.
    const kiln::Vec2 ribbonAt = centre + kiln::Vec2(0, frame.height * 0.5f - 70 - r.height * 0.5f);
    ribbon->setPosition(ribbonAt);
    mpFrame->addChild(ribbon, 5);

    // Tiers 0 and 10 get the plain ribbon; their two end pointers stay null.
    if (miResultTier == 20 || miResultTier == 100) {
        const std::string file = kiln::FileUtils::getInstance()->fullPathForFilename("Animations/ribbon_01.sam");
        mpRightRibbon = file.empty() ? nullptr : SamAnim::SamAnimNode::create(file);
        mpLeftRibbon = file.empty() ? nullptr : SamAnim::SamAnimNode::create(file);
        for (SamAnim::SamAnimNode* end : {mpRightRibbon, mpLeftRibbon}) {
            if (!end)
                continue;
            const kiln::Size e = end->getContentSize();
            // Puts each end outside the frame with 7 points tucked in. For a frame 416 wide and an
            // end 100 wide dx is 251, so the inner edge lies 201 from the centre, where the frame
            // reaches 208.
            const float dx = frame.width * 0.5f + e.width * 0.5f - 7;
            const float dy = frame.height * 0.5f - 114 - e.height * 0.5f;
            end->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            end->setPosition(centre + kiln::Vec2(end == mpRightRibbon ? dx : -dx, dy));
            // Both ends come from the same animation file, so the left one is mirrored.
            if (end == mpLeftRibbon)
                end->SetFlipX(true);
            // Hidden until PlayRibbonAnimations below reveals and starts both ends together.
            end->setVisible(false);
            mpFrame->addChild(end, 1);
        }
        PlayRibbonAnimations();
    }

    static const int kSounds[] = {0, 152, 153, 151};
    // Maps the tier to a slot of kSounds; tier 0 and any unknown tier take slot 0. The order of
    // the table must follow this line.
    const int index = miResultTier == 10 ? 1 : miResultTier == 20 ? 2 : miResultTier == 100 ? 3 : 0;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(kSounds[index]);
    mpRibbonLabel = CreateKitLabel(KitText(RibbonTextKeyFor(miResultTier)), kFontConfig40Bold, 1, 0);
    if (mpRibbonLabel) {
        mpRibbonLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpRibbonLabel->setColor(kiln::Color3B(250, 241, 229));
        mpRibbonLabel->enableShadow(kiln::Color4B(171, 72, 8, 255), kiln::Size(2, -2), 0);
        mpRibbonLabel->setPosition(ribbonAt + kiln::Vec2(0, 4));
        mpFrame->addChild(mpRibbonLabel, 5);
    }

    // The first particle comes at once, then one every half second. The loop runs on the popup
    // itself, whose pointer the callback captures, so it must not be moved to a node that outlives
    // it.
    if (miResultTier == 100)
        runAction(kiln::RepeatForever::create(kiln::Sequence::create(
            kiln::CallFunc::create([this] { SpawnCelebrationParticle(); }), kiln::DelayTime::create(0.5f), nullptr)));
}

void ChallengeSummaryPopup::PlayRibbonAnimations()
{
    // Either end may be null, from a lower tier or a missing animation file, and is then skipped.
    for (SamAnim::SamAnimNode* end : {mpRightRibbon, mpLeftRibbon}) {
        if (!end)
            continue;
        end->setVisible(true);
        end->PlaySection("01", false);
    }
}

void ChallengeSummaryPopup::SpawnCelebrationParticle()
{
    // The particle goes one layer beneath the popup, and only a spawn that succeeded is counted.
    if (SpawnCelebrationParticleAround(mpFrame, GetScene(), getLocalZOrder() - 1))
        ++miParticlesSpawned;
}

// Switches the touch listener and the menu together, so that the OK button never differs from the
// popup's own state. The menu is null until init has reached it.
void ChallengeSummaryPopup::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    EnableTouchListener(enabled, 0);
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}

void ChallengeSummaryPopup::OnOkClicked(kiln::Ref*)
{
    if (mpScene)
        Close();
}
