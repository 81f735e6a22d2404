/*
 * Plays a chain of timed animations in which each stage starts the next through a callback. init
 * builds the nodes and works out the displayed amount and its steps; ShowPopup opens the chest,
 * OnChestOpened lifts the content out of it, and OnContentRisen either stops there for a
 * collection item or starts the count. While counting, ShowNextStep and OnCopyArrived hand over to
 * each other, with miStepIndex naming the copy whose turn it is. miState decides what a tap means,
 * and mbSkip makes the copy still under way end the chain.
 */
#include "UI/ChestOpenedPopup.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "Data/CollectionDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/TreasureDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "BoardScene/MWCounter.h"
#include "UI/CustomActions.h"
#include "UI/GeometryHelpers.h"
#include "UI/LoadingPopup.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"

namespace {

void playSound(int id, float pitch = 1.0f)
{
    if (id <= 0)
        return;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(id, false, 0.0f, pitch);
}

// Kind 2 with layer 'a' gives Animations/open_chest_02a.sam. Callers check the result for null and
// carry on without that layer.
SamAnim::SamAnimNode* chestAnimation(int kind, char layer)
{
    char name[64];
    std::snprintf(name, sizeof name, "Animations/open_chest_0%d%c.sam", kind, layer);
    const std::string path = kiln::FileUtils::getInstance()->fullPathForFilename(name);
    return SamAnim::SamAnimNode::create(path);
}

} // namespace

ChestOpenedPopup::ChestOpenedPopup(MWScene* scene)
    : MWPopup(scene, kType)
{
}

ChestOpenedPopup* ChestOpenedPopup::create(MWScene* scene, TreasureDefinition* treasure,
                                           CollectionDefinition* collection, int itemIndex, int boardMode)
{
    auto* popup = new ChestOpenedPopup(scene);
    if (!popup->init(treasure, collection, itemIndex, boardMode)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Picks 1 or a power of ten, the smallest step that keeps the count below 16, then falls back to
// one single step if fewer than three would result. An amount of 15 gives 15 steps of 1, 50 gives
// 5 steps of 10, and 20 would give 2 steps of 10, so it becomes one step of 20.
void ChestOpenedPopup::ComputeSteps(int amount, int& stepSize, int& stepCount)
{
    stepSize = 1;
    // Widened so that a huge amount cannot overflow 16 x step.
    if (16LL * stepSize <= amount) {
        long long step = 10;
        while (16LL * step <= amount)
            step *= 10;
        stepSize = static_cast<int>(std::min<long long>(step, INT_MAX));
    }
    stepCount = stepSize > 0 ? amount / stepSize : 0;
    if (stepCount < 3) {
        stepCount = 1;
        stepSize = amount;
    }
}

bool ChestOpenedPopup::init(TreasureDefinition* treasure, CollectionDefinition* collection, int itemIndex,
                            int boardMode)
{
    if (!MWPopup::init())
        return false;
    mpTreasure = treasure;
    mpCollection = collection;
    miItemIndex = itemIndex;
    miBoardMode = boardMode;
    const int type = treasure ? treasure->rewardType : 0;
    const int amount = treasure ? treasure->GetRewardAmount() : 0;
    miAmount = amount;
    // Board mode 4 shows type 2 as a flat 50 and type 4 as a tenth, cut to a whole number, so 255
    // becomes 25. The icon switch below picks the coin for the same two types, so the two places
    // must change together.
    if (boardMode == 4 && type == 2)
        miAmount = 50;
    else if (boardMode == 4 && type == 4)
        miAmount = static_cast<int>(amount * 0.1);
    // Runs after the mode 4 change so that the steps add up to the amount shown, not to the
    // treasure's own amount.
    ComputeSteps(miAmount, miStepSize, miStepCount);

    const kiln::Size size = kiln::Director::getInstance()->getVisibleSize();
    setContentSize(size);
    const kiln::Vec2 centre(size.width / 2, size.height / 2);

    mpRay = RotatingRay::create();
    if (mpRay) {
        mpRay->setScale(size.height / mpRay->getContentSize().height * 0.9f);
        mpRay->setPosition(centre);
        mpRay->setColor(kiln::Color3B(244, 190, 0));
        addChild(mpRay, -2);
    }
    const int kind = treasure ? treasure->chestImageNumber : 0;
    mpBackChest = chestAnimation(kind, 'b');
    mpFrontChest = chestAnimation(kind, 'a');
    // The back layer sits at -1 and the front at 1, with mpContent at 0 between them, so the
    // reward appears to come out of the chest.
    for (auto [chest, z] : {std::pair{mpBackChest, -1}, std::pair{mpFrontChest, 1}}) {
        if (!chest)
            continue;
        chest->setAnchorPoint(0.5f, 0.5f);
        chest->setPosition(centre);
        addChild(chest, z);
    }

    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const Profile* profile = Profile::getInstance();
    std::string frame;
    switch (type) {
    case 1:
        frame = treasure->rewardId == 1 ? "puzzle_coin.png"
                : treasure->rewardId == 2 ? "puzzle_rune.png"
                : treasure->rewardId == 3 ? "gui_influence.png"
                                          : "";
        break;
    case 2:
        if (boardMode == 4)
            frame = "puzzle_coin.png";
        else if (ResourceDefinition* resource = definitions ? definitions->GetResourceDefinition(treasure->rewardId) : nullptr)
            frame = resource->IconFrameName();
        break;
    case 3:
        if (EntityDefinition* tool = definitions ? definitions->GetToolDefinition(treasure->rewardId) : nullptr)
            frame = tool->graphicsName + ".png";
        break;
    case 4:
        frame = boardMode == 4 ? "puzzle_coin.png"
                : (profile && profile->IsXPBonusBoostActive()) ? "experience2.png"
                                                                : "experience.png";
        break;
    case 5:
        if (collection && itemIndex >= 0 && itemIndex < static_cast<int>(collection->itemFrames.size()))
            frame = collection->itemFrames[static_cast<size_t>(itemIndex)];
        break;
    default:
        break;
    }
    mpIcon = kiln::Sprite::createWithSpriteFrameName(frame);
    mpIcon->setAnchorPoint(0.5f, 0.5f);
    const float iconHeight = mpIcon->getContentSize().height;
    // Shrinks an icon taller than 100 units and never enlarges one: a height of 200 gives 0.5, a
    // height of 60 stays at 1. OnChestOpened later grows it to full size during the rise.
    mpIcon->setScale(iconHeight > 0 ? std::min(100.0f / iconHeight, 1.0f) : 1.0f);
    // Moves the anchor to the middle of the opaque part, so that the swing in ShowPopup turns
    // about the visible picture. An opaque area from 20 to 60 in a frame 100 wide gives 0.4.
    if (type == 5) {
        const kiln::Rect opaque = mpIcon->getSourceColorRect();
        const kiln::Size whole = mpIcon->getContentSize();
        if (whole.width > 0 && whole.height > 0 && opaque.size.width > 0)
            SetAnchorPointKeepingPosition(mpIcon, kiln::Vec2(opaque.getMidX() / whole.width, opaque.getMidY() / whole.height));
    }
    mpIcon->setPosition(0, 0);
    // Starts at the first step, because mpIcon itself stands for that step and only later ones get
    // a copy. It stays transparent until OnContentRisen fades it in, which does not happen for
    // type 5.
    mpCounter = MWCounter::create(std::min(miStepSize, miAmount), 0, MWCounter::DefaultFontConfig());
    mpCounter->setAnchorPoint(0.5f, 0.5f);
    mpCounter->setPosition(0, -80);
    mpCounter->setOpacity(0);
    mpContent = kiln::Node::create();
    mpContent->setPosition(size.width * 0.5f, size.height * 0.5f - 30);
    mpContent->addChild(mpIcon, 0);
    mpContent->addChild(mpCounter, 1);
    mpContent->setVisible(false);
    addChild(mpContent, 0);

    if (type == 5 && collection) {
        LocalisationManager* texts = LocalisationManager::getInstance();
        auto label = [texts](const std::string& text) {
            kiln::Label* made = texts ? texts->CreateLabel(text, kFontConfig30Bold, kiln::TextHAlignment::LEFT, 0)
                                      : kiln::Label::createWithSystemFont(text, "Helvetica", 24);
            made->setAnchorPoint(0.5f, 0.0f);
            return made;
        };
        std::string name = collection->nameKey;
        const std::string collectionName = texts ? texts->GetText(name) : name;
        char count[256];
        std::snprintf(count, sizeof count, "%s %d/5", collectionName.c_str(),
                      profile ? profile->CountFoundCollectionItems(collection->id) : 0);
        kiln::Label* header = label(texts ? texts->GetText("h_collection") : std::string("h_collection"));
        header->setTextColor(kiln::Color4B(208, 194, 155, 255));
        kiln::Label* counted = label(count);
        counted->setTextColor(kiln::Color4B(211, 169, 89, 255));
        mpCollectionTitle = kiln::Node::create();
        mpCollectionTitle->setCascadeOpacityEnabled(true);
        const float width = std::max(header->getContentSize().width, counted->getContentSize().width);
        mpCollectionTitle->setContentSize(
            kiln::Size(width, header->getContentSize().height + counted->getContentSize().height));
        counted->setPosition(width * 0.5f, 0);
        header->setPosition(width * 0.5f, counted->getContentSize().height);
        mpCollectionTitle->addChild(header);
        mpCollectionTitle->addChild(counted);
        mpCollectionTitle->setOpacity(0);
        mpCollectionTitle->setAnchorPoint(0.5f, 0.5f);
        mpCollectionTitle->setPosition(size.width * 0.5f, size.height * 0.5f + 300);
        addChild(mpCollectionTitle, INT_MAX);
    }
    return true;
}

// Used at the end of the rise and again for each arriving copy. A result of 0 means silence, since
// playSound ignores ids of zero or less.
int ChestOpenedPopup::LandingSound() const
{
    if (!mpTreasure)
        return 0;
    if (mpTreasure->rewardType == 1)
        return mpTreasure->rewardId == 1 ? 123 : (mpTreasure->rewardId == 2 || mpTreasure->rewardId == 3) ? 124 : 0;
    return 119;
}

// The duration argument is ignored. Touches stay off until OnContentRisen, so the opening itself
// cannot be skipped.
void ChestOpenedPopup::ShowPopup(float)
{
    if (mpScene)
        mpScene->OnPopupWillOpen(this);
    miState = kOpening;
    SetTouchEnabled(false);
    playSound(117);
    if (mpBackChest)
        mpBackChest->PlaySection("01", false);
    if (mpTreasure && mpTreasure->rewardType == 5) {
        mpIcon->setRotation(6);
        mpIcon->runAction(kiln::RepeatForever::create(
            kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::RotateBy::create(0.8f, -12)),
                                   kiln::EaseSineInOut::create(kiln::RotateBy::create(0.8f, 12)), nullptr)));
    }
    // A chest whose animation did not load, or whose section cannot play,
    // goes on at once instead of leaving the popup closed to every touch.
    if (!mpFrontChest || !mpFrontChest->PlaySectionWithCallback("01", [this] { OnChestOpened(); }, false))
        OnChestOpened();
}

void ChestOpenedPopup::OnChestOpened()
{
    const bool item = mpTreasure && mpTreasure->rewardType == 5;
    const int landing = LandingSound();
    // The content must be visible before it moves, and OnContentRisen comes last so that touches
    // and copies start only once the content is 200 higher.
    mpContent->runAction(kiln::Sequence::create(
        kiln::CallFunc::create([this] { mpContent->setVisible(true); }), PlaySoundAction::create(item ? 118 : 122),
        kiln::EaseSineInOut::create(kiln::MoveBy::create(1.0f, kiln::Vec2(0, 200))),
        kiln::CallFunc::create([landing] { playSound(landing); }),
        kiln::CallFunc::create([this] { OnContentRisen(); }), nullptr));
    mpIcon->runAction(kiln::EaseSineInOut::create(kiln::ScaleTo::create(1.0f, 1.0f)));
}

void ChestOpenedPopup::OnContentRisen()
{
    SetTouchEnabled(true);
    if (mpTreasure && mpTreasure->rewardType == 5) {
        if (mpCollectionTitle)
            mpCollectionTitle->runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.5f)));
        miState = kWaiting;
        return;
    }
    mpIcon->runAction(kiln::RepeatForever::create(
        kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::MoveBy::create(0.6f, kiln::Vec2(0, -10))),
                               kiln::EaseSineInOut::create(kiln::MoveBy::create(0.6f, kiln::Vec2(0, 10))), nullptr)));
    mpCounter->runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.5f)));
    StartRewardSteps();
}

// Prepares all the copies up front but sends off only the first; OnCopyArrived releases the rest
// in turn. The loop starts at 1 because mpIcon is the first step, so 5 steps make 4 copies.
void ChestOpenedPopup::StartRewardSteps()
{
    miState = kStepping;
    for (int i = 1; i < miStepCount; ++i) {
        kiln::Sprite* copy = kiln::Sprite::createWithSpriteFrame(mpIcon->getSpriteFrame());
        copy->setAnchorPoint(mpIcon->getAnchorPoint());
        // The content has risen by 200, so -200 inside it is the place in the chest where it
        // began. The z order of -1 keeps copies behind the main icon.
        copy->setPosition(0, -200);
        copy->setScale(mpContent->getScale());
        mpContent->addChild(copy, -1);
        mExtraIcons.push_back(copy);
    }
    if (mExtraIcons.empty()) {
        miState = kWaiting;
        return;
    }
    ShowNextStep(mExtraIcons[static_cast<size_t>(miStepIndex)]);
}

void ChestOpenedPopup::ShowNextStep(kiln::Sprite* icon)
{
    // Captured by value because a tap during the flight sets miStepIndex to the number of copies.
    const int index = miStepIndex;
    icon->runAction(kiln::Sequence::create(
        kiln::Spawn::create(kiln::EaseSineInOut::create(kiln::MoveBy::create(0.2f, kiln::Vec2(0, 200))),
                            kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.2f, 1.0f)), nullptr),
        kiln::CallFunc::create([this, icon, index] { OnCopyArrived(icon, index); }), nullptr));
}

// Advances the counter for one landed copy, then ends the count or schedules the next copy. With
// 50 in steps of 10, copy 0 shows 20, copy 1 shows 30, copy 2 shows 40 and copy 3 shows 50. The
// last copy shows the full amount, which also covers a remainder: 45 has 4 steps of 10 and goes
// from 30 to 45.
void ChestOpenedPopup::OnCopyArrived(kiln::Sprite* copy, int index)
{
    const int n = static_cast<int>(mExtraIcons.size());
    mpIcon->setScale(1.4f);
    mpIcon->runAction(kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.2f, 1.0f)));
    const bool last = index == n - 1;
    const long long shown = std::min<long long>(static_cast<long long>(index + 2) * miStepSize, miAmount);
    mpCounter->ChangeValue(mbSkip || last ? miAmount : static_cast<int>(shown), 1, 0);
    // With one copy the pitch rises by half; n - 1 would divide by zero.
    const float rise = n > 1 ? 0.5f * static_cast<float>(index + 1) / static_cast<float>(n - 1) : 0.5f;
    playSound(LandingSound(), 1.0f + rise);
    // mExtraIcons keeps the pointer after the removal, so a landed index must not be read again;
    // the size of the vector still gives the number of copies.
    copy->removeFromParentAndCleanup(true);
    if (mbSkip)
        return;
    miStepIndex = index + 1;
    if (miStepIndex >= n) {
        miState = kWaiting;
        return;
    }
    kiln::Sprite* next = mExtraIcons[static_cast<size_t>(miStepIndex)];
    // The pause runs on the next copy because this one has just been removed along with its
    // actions. Flight and pause together start a copy every 0.5 seconds.
    next->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.3f),
                                           kiln::CallFunc::create([this, next] { ShowNextStep(next); }), nullptr));
}

void ChestOpenedPopup::SetTouchEnabled(bool enable)
{
    mbTouchEnabled = enable;
    EnableTouchListener(enable, 0);
}

bool ChestOpenedPopup::onTouchBegan(kiln::Touch*, kiln::Event*)
{
    return true;
}

void ChestOpenedPopup::onTouchEnded(kiln::Touch*, kiln::Event*)
{
    if (miState == kWaiting) {
        if (mpScene) {
            playSound(89);
            mpScene->ClosePopup(mePopupType);
        }
    } else if (miState == kStepping) {
        // The counter is not changed here. The copy in flight, or the one waiting out its pause,
        // still lands, sees mbSkip and sets the full amount. The next tap closes the popup even if
        // that copy has not landed yet.
        miStepIndex = static_cast<int>(mExtraIcons.size());
        mbSkip = true;
        miState = kWaiting;
    }
}
