/*
 * Builds a button whose face is a row of reward amounts and icons, and pays those rewards when it
 * is pressed. The create functions turn their input into RewardEntry objects, and initWithRewards
 * builds one row for each of the two looks and notes which icon stands for which entry. A press
 * runs through CallbackWrapper to GiveRewards, which pays by those icons: an entry that got no
 * icon is passed over. Payment takes one of three ways: by drops that carry the amount, at once
 * after a successful claim, or at once inside one save transaction. The claim and one-save modes
 * are read at the press, so they have to be set before it.
 */
#include "UI/MWRewardButton.h"

#include "Save/CloudSaveManager.h"

#include <cmath>

#include "Audio/AudioManager.h"
#include "Board/BonusDrop.h"
#include "Board/ExperienceDrop.h"
#include "Data/AchievementDefinition.h"
#include "Data/CrestDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MWScene.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "UI/KitText.h"
#include "UI/MWScaleBar.h"
#include "UI/TopBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

namespace {

// The largest 32-bit signed integer, so that drops and risen amounts go in front of the scene's
// other children.
constexpr int kTopZ = 2147483647;

// What the row shows after "+": 1 for a chest, else the amount by the
// multiplier, rounded up.
int ShownAmount(const RewardEntry* entry, float multiplier)
{
    // A chest's amount is an id, so scaling or printing it would give a meaningless number.
    if (entry->type == kRewardChest)
        return 1;
    return MWRewardButton::AmountShown(entry->amount, multiplier);
}

// Copies the entry into the form the profile takes. The amount lands in b, the field that Grant
// then overwrites with what is really credited.
RewardData AsRewardData(const RewardEntry* entry)
{
    RewardData data;
    data.type = entry->type;
    data.a = entry->id;
    data.b = entry->amount;
    data.c = entry->extra;
    return data;
}

// What is credited: a counted kind's amount as the row shows it (a failed
// royal quest pays the tenth it shows, not the whole); a chest's puzzle, a
// crest's id and a tool's count as they stand.
int GrantedAmount(const RewardEntry* entry, float multiplier)
{
    // With a multiplier of 0.1, 300 coins are credited as 30, while a crest with id 12 stays 12:
    // scaling an id would point to another crest.
    switch (entry->type) {
    case kRewardExperience: case kRewardCoins: case kRewardRunes: case kRewardInfluence:
        return ShownAmount(entry, multiplier);
    default:
        return entry->amount;
    }
}

// Works on a copy, so the entry keeps its base amount and the multiplier is not applied to it
// twice. Without a profile nothing is credited and nothing is reported.
void Grant(const RewardEntry* entry, const std::string& source, float multiplier)
{
    RewardData data = AsRewardData(entry);
    data.b = GrantedAmount(entry, multiplier);
    if (Profile* profile = Profile::getInstance())
        profile->GrantReward(&data, source);
}

// A reward credited on the spot (nothing flies to the top bar to count it
// in) shows in the top bar's counter at once.
void ShowGrantInTopBar(int type)
{
    // Both callers run Grant first, so the counters are refreshed after the credit. With no top
    // bar on screen there is nothing to update.
    TopBar* top = TopBar::GetCurrent();
    if (!top)
        return;
    switch (type) {
    case kRewardExperience:
        // Added experience can also raise the level, so the bar, its text and the level are
        // refreshed together.
        top->Refresh(TopBar::kExperienceBarElement | TopBar::kExperienceTextElement | TopBar::kLevelElement, true);
        break;
    case kRewardCoins: top->Refresh(TopBar::kCoinsElement, true); break;
    case kRewardRunes: top->Refresh(TopBar::kRunesElement, true); break;
    case kRewardInfluence: top->Refresh(TopBar::kInfluenceElement, true); break;
    // Chests and tools end here: no counter is refreshed for them.
    default: break;
    }
}

} // namespace

int MWRewardButton::AmountShown(int amount, float multiplier)
{
    if (multiplier == 1.0f)
        return amount;
    // The multiplier is a float (0.1 is a hair above a tenth): the product
    // is rounded to millionths first, so that 300's tenth is 30, not 31.
    const double product = std::round(static_cast<double>(amount) * multiplier * 1e6) / 1e6;
    // Rounding up keeps small rewards from vanishing: 25 by 0.1 is 2.5 and gives 3, and 1 by 0.1
    // still gives 1.
    return static_cast<int>(std::ceil(product));
}

int GetRewardTypeForCurrency(int currency)
{
    switch (currency) {
    case CurrencyGold: return kRewardCoins;
    case CurrencyRunes: return kRewardRunes;
    case CurrencyInfluence: return kRewardInfluence;
    // kRewardNone equals kTypeCount, so an entry made from such a currency falls outside the
    // accepted range and initWithRewards leaves it out.
    default: return kRewardNone;
    }
}

MWRewardButton* MWRewardButton::create(int style, const std::vector<RewardEntry*>& rewards, const Callback& callback,
                                       const std::string& source, bool darkText, bool showZero, float width,
                                       float multiplier)
{
    auto* button = new MWRewardButton(source);
    // On failure the entries are gone too: initWithRewards has stored them by then and the
    // destructor deletes them. A caller that gets null must not delete them again.
    if (!button->initWithRewards(style, rewards, callback, darkText, showZero, width, multiplier)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

MWRewardButton* MWRewardButton::createForReward(int style, const std::vector<std::pair<int, int>>& rewards,
                                                const Callback& callback, const std::string& source, bool darkText,
                                                float width, float multiplier)
{
    const Profile* profile = Profile::getInstance();
    std::vector<RewardEntry*> entries;
    for (const auto& [type, amount] : rewards) {
        int shown = amount;
        // The bonus is rounded up and put into the amount before the multiplier is applied. With a
        // bonus of 0.25, 10 experience become 10 + 3 = 13; a multiplier of 0.1 then makes 2 of
        // them.
        if (type == kRewardExperience && profile)
            shown = amount + static_cast<int>(std::ceil(amount * profile->GetExperienceBonus(true)));
        entries.push_back(new RewardEntry{type, -1, shown, 0});
    }
    return create(style, entries, callback, source, darkText, false, width, multiplier);
}

MWRewardButton* MWRewardButton::createForAchievement(int style, const AchievementDefinition* achievement,
                                                     const Callback& callback, const std::string& source,
                                                     bool darkText, float width, float multiplier)
{
    std::vector<RewardEntry*> entries;
    // For kind 5 rewardValue is the crest's id and goes into amount, where CreateRewardIcon looks
    // for it. For kind 1 it is a currency and rewardAmount is the count. A null achievement or
    // another kind leaves the list empty, and the button shows the caravan.
    if (achievement && achievement->rewardKind == 5)
        entries.push_back(new RewardEntry{kRewardCrest, -1, achievement->rewardValue, 0});
    else if (achievement && achievement->rewardKind == 1)
        entries.push_back(new RewardEntry{GetRewardTypeForCurrency(achievement->rewardValue), -1,
                                          achievement->rewardAmount, 0});
    return create(style, entries, callback, source, darkText, false, width, multiplier);
}

MWRewardButton* MWRewardButton::createForTool(int style, const EntityDefinition* tool, const Callback& callback,
                                              const std::string& source, int extra, float width)
{
    std::vector<RewardEntry*> entries;
    // The amount of 1 lets the tool past the zero check in CreateRewardsNode, which runs here with
    // showZero off. A null tool gives an empty list and so the caravan.
    if (tool)
        entries.push_back(new RewardEntry{kRewardTool, tool->id, 1, extra});
    return create(style, entries, callback, source, false, false, width, 1.0f);
}

MWRewardButton::~MWRewardButton()
{
    // The icons' user data and the list from GetRewards point at these entries, so neither may be
    // followed once the button is gone.
    for (RewardEntry* entry : mRewards)
        delete entry;
}

bool MWRewardButton::initWithRewards(int style, const std::vector<RewardEntry*>& rewards, const Callback& callback,
                                     bool darkText, bool showZero, float width, float multiplier)
{
    // The button owns the entries from here on, even when it fails.
    mRewards = rewards;
    // A reward of no known type would be granted as nothing and shown with
    // no icon: it is left out (with a log line) rather than placed blind.
    std::erase_if(mRewards, [](RewardEntry* entry) {
        // The accepted range 0 to 6 is also the range of mIcons, which CreateRewardsNode indexes
        // by type without a check of its own. The entry is deleted here because erase_if drops
        // just the pointer.
        if (entry && entry->type >= 0 && entry->type < kTypeCount)
            return false;
        kiln::log("MWRewardButton: reward of type %d left out", entry ? entry->type : -1);
        delete entry;
        return true;
    });
    // The normal row has to be built first. mEntryIcons keeps the first icon noted for an entry,
    // so IconOf finds the one in the normal look, and drops start from there.
    kiln::Node* normal = CreateRewardsNode(mRewards, darkText, showZero, multiplier);
    kiln::Node* selected = CreateRewardsNode(mRewards, darkText, showZero, multiplier);
    return initWithNodes(style, normal, selected, CallbackWrapper(callback), width);
}

MWButton::Callback MWRewardButton::CallbackWrapper(const Callback& callback)
{
    // The lambda holds a plain pointer to the button, so it must not be called after the button is
    // destroyed. The owner's callback is copied into it.
    return [this, callback](kiln::Ref* sender) {
        // A claim or a payment in one save acts once, however fast the
        // taps come.
        if (mbClaimButton || mbPaidInOneSave) {
            if (mbClaimed)
                return;
            // The mark is set before the claim runs, so a press that comes in during the claim is
            // ignored as well. A claim that returns false leaves the button disabled, with nothing
            // paid and the owner's callback not called.
            mbClaimed = true;
            setEnabled(false);
            if (mClaim && !mClaim())
                return;
        }
        // Stays null outside the one-save mode, and the steps below then run without a transaction
        // around them.
        CloudSaveManager* saves = mbPaidInOneSave ? CloudSaveManager::getInstance() : nullptr;
        if (saves)
            saves->startSaveTransaction();
        // The rewards go first and the owner's callback second. Outside the claim and one-save
        // modes, drops may still be in flight when the callback runs, so it must not count on
        // their amounts having been credited.
        GiveRewards();
        if (callback)
            callback(sender);
        if (saves)
            saves->finishSaveTransaction();
    };
}

void MWRewardButton::SetClaim(std::function<bool()> claim)
{
    // An empty function still makes this a claim button: the press tests mClaim before calling it
    // and, with none set, pays straight away.
    mClaim = std::move(claim);
    mbClaimButton = true;
}

void MWRewardButton::Activate()
{
    activate();
}

void MWRewardButton::SetActive(bool active)
{
    setEnabled(active);
    // Both looks are switched, so the bar stays hidden or shown whichever look is in use. Either
    // bar may be null.
    for (MWScaleBar* bar : {GetNormalBar(), GetSelectedBar()})
        if (bar)
            bar->setVisible(active);
}

// A null result matters beyond the picture: CreateRewardsNode then notes no icon for the entry,
// and both paying loops skip entries without one.
kiln::Node* MWRewardButton::CreateRewardIcon(const RewardEntry* entry)
{
    if (!entry)
        return nullptr;
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const Profile* profile = Profile::getInstance();
    switch (entry->type) {
    case kRewardExperience:
        return kiln::Sprite::createWithSpriteFrameName(profile && profile->IsXPBonusBoostActive() ? "gui_exp_star_03.png"
                                                                                                : "gui_exp_star_01.png");
    case kRewardCoins: return kiln::Sprite::createWithSpriteFrameName("gui_coins_02.png");
    case kRewardRunes: return kiln::Sprite::createWithSpriteFrameName("gui_rune_02.png");
    case kRewardChest: return kiln::Sprite::createWithSpriteFrameName("gui_package_01.png");
    case kRewardInfluence: return kiln::Sprite::createWithSpriteFrameName("gui_influence_02.png");
    case kRewardTool:
        return definitions ? EntityGraphicalRepresentation::create(definitions->GetEntityDefinition(entry->id)) : nullptr;
    case kRewardCrest: {
        // The crest is looked up by amount, whereas the tool above is looked up by id.
        CrestDefinition* crest = definitions ? definitions->GetCrestDefinition(entry->amount) : nullptr;
        return crest ? kiln::Sprite::createWithSpriteFrameName(crest->ImageName) : nullptr;
    }
    default:
        return nullptr;
    }
}

kiln::Node* MWRewardButton::CreateRewardsNode(const std::vector<RewardEntry*>& rewards, bool darkText, bool showZero,
                                              float multiplier)
{
    // GiveRewards pays with this stored value, so building another row on the same button with a
    // different multiplier also changes what is paid later.
    mfMultiplier = multiplier;
    // Nothing to give: the travelling caravan stands in the row.
    if (rewards.empty())
        return CreateTravellingCaravanNode();
    kiln::Node* row = kiln::Node::create();
    float x = 0;
    for (RewardEntry* entry : rewards) {
        // A skipped entry gets no icon and is therefore not paid either. With showZero on, it is
        // shown as "+0".
        if (!showZero && entry->amount <= 0)
            continue;
        kiln::Node* icon = CreateRewardIcon(entry);
        // A tool has a layout of its own: "+1" centred at 30 and the picture centred at 80, both
        // from the row's start, in a slot 110 wide.
        if (entry->type == kRewardTool) {
            kiln::Label* label = CreateKitLabel("+1", kFontConfig30Bold, 0, 0);
            label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            label->setColor(kiln::Color3B(255, 255, 255));
            label->setPosition(30, 23);
            row->addChild(label);
            if (icon) {
                icon->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
                icon->setUserData(entry);
                mEntryIcons.emplace(entry, icon);
                const float h = icon->getContentSize().height;
                // Limits tall pictures to 95: one that is 190 high is scaled by 0.5.
                if (h > 95)
                    icon->setScale(95 / h);
                icon->setPosition(80, 23);
                row->addChild(icon);
                mIcons[kRewardTool] = icon;
            }
            x += 110;
            continue;
        }
        // A crest's amount is its id, not a count: it shows its picture alone.
        float iconX = x;
        if (entry->type != kRewardCrest) {
            kiln::Label* label = CreateAmountLabel(ShownAmount(entry, multiplier), darkText);
            label->setPosition(x, 23);
            row->addChild(label);
            iconX = x + label->getContentSize().width + 4;
        }
        if (!icon)
            continue;
        // Anchored at its left edge, so iconX is where the picture begins.
        icon->setAnchorPoint(kiln::Vec2(0, 0.5f));
        icon->setPosition(iconX, 23);
        icon->setUserData(entry);
        mEntryIcons.emplace(entry, icon);
        const float h = icon->getScaledContentSize().height;
        if (h > 95)
            icon->setScale(95 / h);
        row->addChild(icon);
        // GetIcon asks by type and gets the first icon of that kind here; mEntryIcons is what
        // tells two entries of one kind apart.
        if (!mIcons[static_cast<size_t>(entry->type)])
            mIcons[static_cast<size_t>(entry->type)] = icon;
        // Uses the scaled width, so it has to come after the scaling above. A label 40 wide puts
        // the icon at 44, and an icon 30 wide moves x to 78.
        x = iconX + icon->getScaledContentSize().width + 4;
    }
    // Takes off the gap after the last icon: an x of 78 gives a width of 74. When every entry was
    // skipped x is 0, and the maximum keeps the width from going negative.
    row->setContentSize(kiln::Size(std::max(0.0f, x - 4), 46));
    row->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return row;
}

kiln::Node* MWRewardButton::CreateTravellingCaravanNode()
{
    kiln::Node* row = kiln::Node::create();
    kiln::Sprite* caravan = kiln::Sprite::createWithSpriteFrameName("travel_caravan.png");
    kiln::Sprite* arrow = kiln::Sprite::createWithSpriteFrameName("travel_caravan_arrow.png");
    // A missing picture gives an empty row instead of null, so the caller still has a node to
    // place.
    if (!caravan || !arrow)
        return row;
    const kiln::Size c = caravan->getContentSize();
    const kiln::Size a = arrow->getContentSize();
    // The two pictures overlap by 5: a caravan 100 wide and an arrow 30 wide make 125, and the
    // arrow, centred at 110, begins at 95.
    const kiln::Size size(c.width + a.width - 5, std::max(c.height, a.height));
    row->setContentSize(size);
    caravan->setPosition(c.width / 2, size.height / 2);
    arrow->setPosition(size.width - a.width / 2, size.height / 2);
    row->addChild(caravan);
    row->addChild(arrow);
    row->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return row;
}

kiln::Label* MWRewardButton::CreateAmountLabel(int amount, bool darkText)
{
    kiln::Label* label = CreateKitLabel("+" + std::to_string(amount), kFontConfig24Bold, 0, 0);
    // CreateRewardsNode relies on this left anchor: it sets the label at x and the icon just past
    // the label's width.
    label->setAnchorPoint(kiln::Vec2(0, 0.5f));
    if (darkText) {
        label->setColor(kiln::Color3B(97, 62, 34));
    } else {
        label->setColor(kiln::Color3B(255, 255, 255));
        label->enableShadow(kiln::Color4B(131, 145, 9, 255), kiln::Size(2, -2), 0);
    }
    return label;
}

kiln::Node* MWRewardButton::IconOf(const RewardEntry* entry) const
{
    const auto found = mEntryIcons.find(entry);
    return found == mEntryIcons.end() ? nullptr : found->second;
}

void MWRewardButton::GiveRewards()
{
    kiln::Director* director = kiln::Director::getInstance();
    // Null when nothing is running or the running scene is of another class; the rewards are then
    // credited without any flight.
    auto* scene = dynamic_cast<MWScene*>(director ? director->getRunningScene() : nullptr);
    if (mbClaimButton) {
        GiveClaimedRewards(scene);
        return;
    }
    BonusDrop* lastDrop = nullptr;
    // Every entry, two of one kind too (a quest's runes and its leader's).
    for (RewardEntry* entry : mRewards) {
        kiln::Node* icon = IconOf(entry);
        if (!icon)
            continue;
        const int type = entry->type;
        if (!scene) {
            Grant(entry, msSource, mfMultiplier);
            continue;
        }
        // Drops are numbered differently from RewardType: coins are 1 as a reward and 2 as a drop,
        // so the type can't be passed on as it is.
        int dropType = 0;
        switch (type) {
        case kRewardExperience:
            if (AudioManager* audio = AudioManager::getInstance())
                audio->PlaySound(89, false, 0.0f, 1.0f);
            dropType = 4;
            break;
        case kRewardCoins: dropType = 2; break;
        case kRewardRunes: dropType = 3; break;
        case kRewardInfluence: dropType = 5; break;
        case kRewardTool: dropType = 1; break;
        case kRewardChest:
            // A chest is credited straight away, with no drop and no risen amount, since its
            // amount is not a count.
            Grant(entry, msSource, mfMultiplier);
            continue;
        default:
            // A crest is unlocked by the owner's callback: nothing flies,
            // nothing is credited here.
            continue;
        }
        // Paid in one save: credited at once, nothing flies. Otherwise only a
        // drop with a counter to fly to is thrown, and the rest is credited at
        // once with its amount rising where the icon was.
        BonusDrop* drop = mbPaidInOneSave ? nullptr
                                          : ThrowDrop(scene, icon, dropType, *entry, GrantedAmount(entry, mfMultiplier));
        // The drop carries the amount and credits it itself, so going on to Grant would pay the
        // reward twice.
        if (drop) {
            lastDrop = drop;
            continue;
        }
        ShowRisenAmount(scene, icon, type, GrantedAmount(entry, mfMultiplier));
        Grant(entry, msSource, mfMultiplier);
        ShowGrantInTopBar(type);
    }
    if (!mOnRewardsGiven)
        return;
    // The listener is told when the last drop thrown is removed. The lambda holds a copy of the
    // function, not the button, so it still works if the button is gone by then.
    if (lastDrop) {
        std::function<void(kiln::Ref*)> told = mOnRewardsGiven;
        lastDrop->SetRemovedCallback([told](BonusDrop* drop) { told(drop); });
    }
    else
        mOnRewardsGiven(nullptr);
}

void MWRewardButton::GiveClaimedRewards(MWScene* scene)
{
    // Every entry, two of one kind too (a quest's runes and its leader's).
    for (const RewardEntry* entry : mRewards) {
        kiln::Node* icon = IconOf(entry);
        if (!icon)
            continue;
        const int type = entry->type;
        // What the row shows is what the player gets.
        RewardEntry shown = *entry;
        // A chest keeps its id, which Grant needs; ShownAmount would turn it into 1.
        shown.amount = type == kRewardChest ? entry->amount : ShownAmount(entry, mfMultiplier);
        int dropType = -1;
        switch (type) {
        case kRewardExperience: dropType = 4; break;
        case kRewardCoins: dropType = 2; break;
        case kRewardRunes: dropType = 3; break;
        case kRewardInfluence: dropType = 5; break;
        case kRewardTool: dropType = 1; break;
        // dropType stays -1, so no drop is thrown and the chest goes straight to Grant below.
        case kRewardChest: break;
        default:
            // A crest is unlocked by the owner's callback.
            continue;
        }
        if (scene && type == kRewardExperience)
            if (AudioManager* audio = AudioManager::getInstance())
                audio->PlaySound(89, false, 0.0f, 1.0f);
        if (BonusDrop* drop = scene && dropType >= 0 ? ThrowDrop(scene, icon, dropType, shown, shown.amount) : nullptr) {
            // Credited now; the flight only shows where it went.
            drop->GrantNow();
            continue;
        }
        // The shown amount has its multiplier already.
        Grant(&shown, msSource, 1.0f);
        ShowGrantInTopBar(type);
        // A chest is left out because the number rising over it would be its id.
        if (scene && type != kRewardChest)
            ShowRisenAmount(scene, icon, type, shown.amount);
    }
    if (mOnRewardsGiven)
        mOnRewardsGiven(nullptr);
}

BonusDrop* MWRewardButton::ThrowDrop(MWScene* scene, kiln::Node* icon, int dropType, const RewardEntry& entry,
                                     int count) const
{
    auto* data = new BonusDropData(dropType, count, icon->getPosition(), msSource, entry.id, entry.extra);
    Profile* profile = Profile::getInstance();
    // The drop owns its record from here on, also when it cannot be made.
    BonusDrop* drop = BonusDrop::create(profile ? profile->CurrentVillageDefinition : nullptr, data, 0);
    // Only a drop with a counter to fly to is thrown.
    if (!drop || drop->GetTargetWorldPosition() == kiln::Vec2::ZERO)
        return nullptr;
    // The icon's position counts from its row, so it is taken through the row to world space and
    // then into the scene. The drop then starts over the icon wherever the button stands.
    const kiln::Vec2 world = icon->getParent()->convertToWorldSpace(icon->getPosition());
    drop->setPosition(scene->convertToNodeSpace(world));
    scene->addChild(drop, kTopZ);
    // The drop is placed and added to the scene before its collecting state begins.
    drop->ChangeState(kBonusDropCollect);
    return drop;
}

void MWRewardButton::ShowRisenAmount(MWScene* scene, kiln::Node* icon, int type, int amount)
{
    // Experience and influence rise with an icon beside the number; other kinds show the number
    // alone.
    const int iconKind = type == kRewardExperience   ? ExperienceDrop::kExperienceStar
                         : type == kRewardInfluence ? ExperienceDrop::kInfluenceIcon
                                                    : ExperienceDrop::kNoIcon;
    // When this can't be made, just the display is lost: both callers credit the reward through a
    // separate call to Grant.
    if (ExperienceDrop* shown = ExperienceDrop::create(amount, iconKind)) {
        const kiln::Vec2 world = icon->getParent()->convertToWorldSpace(icon->getPosition());
        shown->setScale(0.5f);
        shown->setPosition(scene->convertToNodeSpace(world));
        scene->addChild(shown, kTopZ);
    }
}
