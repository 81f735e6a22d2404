/*
 * Builds the parts of a challenge row and carries its claim from the button press to the saved and
 * logged reward. A derived row calls initCell first and then AddChallengeFrame, since the bubble
 * and the reward area take their places from the frame's size. On a completed challenge the reward
 * button gets three hooks: Claim asks the hub, OnRewardCollected saves and logs, and
 * ClaimRewardCallback shows the burst and has the lists refreshed. The static methods work from
 * their arguments and the shared managers, without a row.
 */
#include "Challenges/ChallengeCell.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/ChallengeManagerInterface.h"
#include "Challenges/ChallengeRepresentationNode.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MWScene.h"
#include "UI/KitText.h"
#include "UI/MWRewardButton.h"
#include "UI/MWScale9Node.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"

namespace {

constexpr int kChallengeCellAlmanacPopup = 17;

const char* challengeCellRewardIcon(int kind)
{
    switch (kind) {
    case 0: {
        const Profile* profile = Profile::getInstance();
        return profile && profile->IsXPBonusBoostActive() ? "gui_exp_star_03.png" : "gui_exp_star_01.png";
    }
    case 1: return "gui_coins_02.png";
    case 2: return "gui_rune_02.png";
    case 3: return "gui_package_01.png";
    case 4: return "gui_influence_02.png";
    default: return nullptr;
    }
}

} // namespace

ChallengeCell::ChallengeCell(ITableCellDestructionListener* listener) : TableCell(listener) {}

int ChallengeCell::ShownRewardAmount(int kind, int amount, float multiplier)
{
    // A puzzle's amount is its id: one puzzle.
    double shown = kind == 3 ? 1 : amount;
    if (multiplier != 1.0f)
        shown = std::ceil(shown * multiplier);
    if (kind == 0) {
        const Profile* profile = Profile::getInstance();
        if (profile)
            shown += std::ceil(shown * profile->GetExperienceBonus(true));
    }
    // The amount is kept in a double and capped here because converting a double beyond the int
    // range is undefined behaviour.
    if (shown > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(shown);
}

kiln::Node* ChallengeCell::CreateRewardsNode(ChallengeDefinition* challenge, bool darkText, float multiplier)
{
    if (challenge && challenge->category == ChallengeCategoryCaravan) {
        kiln::Node* caravan = MWRewardButton::CreateTravellingCaravanNode();
        // The preview hangs from its lower left corner.
        caravan->setAnchorPoint(kiln::Vec2::ZERO);
        return caravan;
    }
    kiln::Node* node = kiln::Node::create();
    if (!challenge)
        return node;
    // x is the running left edge: each label or icon moves it on by its width plus a gap of 4. A
    // 30 wide label and a 40 wide icon put the icon at 34 and leave x at 78, which becomes the
    // node's width if nothing follows.
    float x = 0;
    size_t walked = 0;
    for (const auto& [kind, amount] : challenge->rewards) {
        // The counter moves before the amount is tested, so a reward skipped for an amount below 1
        // still uses up one of the two places.
        if (walked++ == 2)
            break;
        const int shown = ShownRewardAmount(kind, amount, multiplier);
        if (shown < 1)
            continue;
        if (kiln::Label* label = MWRewardButton::CreateAmountLabel(shown, darkText)) {
            label->setPosition(x, 23);
            node->addChild(label);
            x += label->getContentSize().width + 4;
        }
        const char* iconName = challengeCellRewardIcon(kind);
        if (kiln::Sprite* icon = iconName ? kiln::Sprite::createWithSpriteFrameName(iconName) : nullptr) {
            icon->setAnchorPoint(kiln::Vec2(0, 0.5f));
            icon->setPosition(x, 23);
            node->addChild(icon);
            x += icon->getContentSize().width + 4;
        }
    }
    node->setContentSize(kiln::Size(x, 46));
    node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return node;
}

// Without a challenge the row is refused, which is what lets the other building steps use
// mpChallenge unchecked.
bool ChallengeCell::initCell(const kiln::Size& size, ChallengeCellMode mode, ChallengeDefinition* challenge)
{
    if (!challenge || !kiln::Node::init())
        return false;
    meMode = mode;
    mpChallenge = challenge;
    setContentSize(size);
    return true;
}

// Even a row without visible art gets a frame node of the same size, because AddRepresentation and
// AddRewardArea measure from it. The completed look is chosen from the state at this moment; a
// later change of state needs a new frame.
bool ChallengeCell::AddChallengeFrame(bool withFrame)
{
    const kiln::Size size(getContentSize().width, 150);
    if (!withFrame) {
        mpFrame = kiln::Node::create();
        mpFrame->setContentSize(size);
    } else if (mpChallenge->State == ChallengeStateCompleted) {
        mpFrame = MWScale9Node::create("tile_border_07.png", "tile_border_08.png", "tile_border_09.png", size);
    } else {
        mpFrame = MWScale9Node::create("tile_border_05.png", "tile_border_06.png", "", size);
    }
    if (!mpFrame)
        return false;
    mpFrame->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpFrame->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(mpFrame, -2);
    return true;
}

bool ChallengeCell::AddRepresentation(float width)
{
    mpRepresentation = ChallengeRepresentationNode::create(mpChallenge, -1, true, width);
    if (!mpRepresentation)
        return false;
    const kiln::Size frame = mpFrame->getContentSize();
    mpRepresentation->setAnchorPoint(kiln::Vec2(1, 1));
    mpRepresentation->setPosition(frame.width * 0.98f, frame.height * 0.96f);
    mpFrame->addChild(mpRepresentation);
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const EntityDefinition* giver = definitions ? definitions->GetEntityDefinition(mpChallenge->presenter) : nullptr;
    if (!giver)
        return true;
    if (kiln::Sprite* picture = kiln::Sprite::createWithSpriteFrameName(giver->graphicsName + ".png")) {
        picture->setAnchorPoint(kiln::Vec2(0.5f, 0));
        picture->setPosition(frame.width * 0.11f, frame.height * 0.1f);
        picture->setScale(0.8f);
        mpFrame->addChild(picture);
    }
    if (kiln::Sprite* tail = kiln::Sprite::createWithSpriteFrameName("text_bubble_tail.png")) {
        tail->setAnchorPoint(kiln::Vec2(1, 0.5f));
        tail->setPosition(4, mpRepresentation->getContentSize().height * 0.38f);
        mpRepresentation->addChild(tail);
    }
    return true;
}

void ChallengeCell::AddRewardArea(float y, const std::string& source, bool closeAlmanacOnClaim)
{
    // The x comes from the frame but is used in the cell's coordinates; the two agree because the
    // frame is as wide as the cell and centred in it.
    const float x = mpFrame->getContentSize().width * 0.95f;
    float width = 0;
    if (mpChallenge->State == ChallengeStateCompleted) {
        mpMenu = kiln::Menu::create();
        mpMenu->setAnchorPoint(kiln::Vec2(1, 0.5f));
        mpMenu->setPosition(kiln::Vec2::ZERO);
        // The reward hook below captures this pointer instead of the row, so it can save and log
        // without touching the row.
        ChallengeDefinition* challenge = mpChallenge;
        const bool caravan = challenge->category == ChallengeCategoryCaravan;
        mpClaimButton = MWRewardButton::createForReward(
            2, challenge->rewards,
            [this, caravan, closeAlmanacOnClaim](kiln::Ref* sender) {
                ClaimRewardCallback(sender);
                if (!closeAlmanacOnClaim || !caravan)
                    return;
                kiln::Director* director = kiln::Director::getInstance();
                if (auto* scene = dynamic_cast<MWScene*>(director ? director->getRunningScene() : nullptr))
                    scene->ClosePopup(kChallengeCellAlmanacPopup);
            },
            source, false, 0, 1);
        if (mpClaimButton) {
            mpClaimButton->SetClaim([this] { return Claim(); });
            mpClaimButton->mOnRewardsGiven = [challenge](kiln::Ref*) { OnRewardCollected(challenge); };
            mpClaimButton->setAnchorPoint(kiln::Vec2(1, 0.5f));
            mpClaimButton->setPosition(x, y);
            mpMenu->addChild(mpClaimButton);
            width = mpClaimButton->getContentSize().width;
        }
        addChild(mpMenu, 1);
    } else {
        // CreateRewardsNode sets its own anchor, a corner for the caravan and the centre
        // otherwise; it is replaced below so that the right edge meets x as the button's does.
        mpRewardPreview = CreateRewardsNode(mpChallenge, true, 1);
        mpRewardPreview->setAnchorPoint(kiln::Vec2(1, 0.5f));
        mpRewardPreview->setPosition(x, y);
        addChild(mpRewardPreview, 1);
        width = mpRewardPreview->getContentSize().width;
    }
    if (kiln::Label* label = CreateKitLabel(KitText("ch_reward"), kFontConfig24Bold, 2, 0)) {
        label->setColor(kiln::Color3B(150, 165, 21));
        label->setAnchorPoint(kiln::Vec2(1, 0.5f));
        // Beside wide rewards the word would start before the card does and
        // be cut by its list ("eward:"): the word and the rewards are made
        // smaller together to the card's room.
        const float room = x - mpFrame->getContentSize().width * 0.05f;
        // 8 is the gap between the word and the rewards. In a 600 wide frame x is 570 and room
        // 540; a word of 100 beside rewards of 500 needs 608, so both shrink to about 0.888. The
        // word's right edge then lands near 118.8 and its left edge at 30, the card's 5 percent
        // margin.
        const float need = label->getContentSize().width + 8 + width;
        const float scale = need > room && room > 0 ? room / need : 1.0f;
        if (scale < 1.0f) {
            label->setScale(scale);
            if (mpClaimButton)
                mpClaimButton->setScale(scale);
            if (mpRewardPreview)
                mpRewardPreview->setScale(scale);
        }
        label->setPosition(x - (width + 8) * scale, y);
        addChild(label, 1);
        mpRewardLabel = label;
    }
}

bool ChallengeCell::Claim()
{
    ChallengeManager* hub = ChallengeManager::getInstance();
    if (!mpChallenge || !hub)
        return false;
    // The claim's events may rebuild the list that holds this row; the row
    // stays until the frame ends, for the payment and the callback after it.
    retain();
    autorelease();
    if (!hub->ClaimChallenge(mpChallenge))
        return false;
    // The puzzle an unlock challenge asked for is recorded with the claim,
    // before anything is paid or saved.
    if (mpChallenge->objectiveKind == 4)
        if (Profile* profile = Profile::getInstance())
            profile->CompleteUnlockPuzzleChallenge(mpChallenge->targetCount);
    return true;
}

void ChallengeCell::ClaimRewardCallback(kiln::Ref* sender)
{
    kiln::Director* director = kiln::Director::getInstance();
    kiln::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (auto* button = dynamic_cast<kiln::Node*>(sender); button && scene && button->getParent()) {
        const char* file = mpChallenge->category == ChallengeCategoryStory
                               ? "Particles/challenge_big_particle.plist"
                               : "Particles/challenge_small_particle.plist";
        if (ORVParticle* burst = ParticleCache::getInstance()->GetParticle(file)) {
            burst->setAutoRemoveOnFinish(true);
            burst->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            // The button is anchored at its right middle, so half its width is taken off to reach
            // its middle: at x 570 with a width of 200 the burst starts at 470. The conversion to
            // world space is needed because the burst joins the scene, not the row.
            const kiln::Vec2 at = button->getPosition() - kiln::Vec2(button->getContentSize().width / 2, 0);
            burst->setPosition(button->getParent()->convertToWorldSpace(at));
            scene->addChild(burst, std::numeric_limits<int>::max());
        }
    }
    if (!scene)
        return;
    // The category is copied out and the action runs on the scene, so the refresh doesn't depend
    // on the row still existing when it fires. Sent at once, it could rebuild the lists while the
    // button's callback is still running.
    const int category = mpChallenge->category;
    scene->runAction(kiln::Sequence::create(kiln::DelayTime::create(0), kiln::CallFunc::create([category] {
        if (category == ChallengeCategoryGeneric || category == ChallengeCategoryRoyalQuest)
            dispatchEvent(new ORVEvent("ORVeventRefreshGenericChallenges", kORVEventRefreshGenericChallenges));
        else
            dispatchEvent(new ORVEvent("ORVeventRefreshStoryChallenges ", kORVEventRefreshStoryChallenges));
    }),
                                            nullptr));
}

void ChallengeCell::OnRewardCollected(ChallengeDefinition* challenge)
{
    // The transaction opens before the profile is saved and closes after the village, so it spans
    // both saves. Without a cloud save manager both are still saved, and the logging at the end
    // needs neither manager nor profile.
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    if (saves)
        saves->startSaveTransaction();
    Profile* profile = Profile::getInstance();
    if (profile) {
        profile->SaveWithAchievements();
        if (profile->CurrentVillageDefinition)
            profile->CurrentVillageDefinition->Save();
    }
    if (saves)
        saves->finishSaveTransaction();
    if (challenge)
        LogRewardCurrencies(*challenge, 0, FuseboxxCurrencyGainedData::kChallenges);
}

void ChallengeCell::LogRewardCurrencies(const ChallengeDefinition& challenge, int extraRunes, int source,
                                        float multiplier)
{
    // The sums are wider than int, so several large rewards can be added without overflow. The
    // extra runes start the rune sum and aren't scaled by the multiplier: rewards of 50 gold, 25
    // gold and 3 runes with 2 extra runes give 75, 5 and 0 at full share.
    long long sums[3] = {0, extraRunes, 0}; // gold, runes, influence
    for (const auto& [kind, full] : challenge.rewards) {
        // What the reward button pays.
        const long long amount = MWRewardButton::AmountShown(full, multiplier);
        if (kind == 1)
            sums[0] += amount;
        else if (kind == 2)
            sums[1] += amount;
        else if (kind == 4)
            sums[2] += amount;
    }
    const int currencies[3] = {CurrencyGold, CurrencyRunes, CurrencyInfluence};
    const auto slot = static_cast<FuseboxxCurrencyGainedData::Source>(source);
    // Index i means the same currency in sums and currencies, so both arrays must keep the same
    // order. A zero sum sends no event; experience and puzzles aren't summed at all.
    for (int i = 0; i < 3; ++i)
        if (sums[i] != 0)
            FuseboxxHelper::Log("Currency gained", "Currency type", FuseboxxHelper::GetCurrencyName(currencies[i]), 41,
                                FuseboxxCurrencyGainedData::ForSource(slot, sums[i]));
}
