#include "Village/InventoryActiveChallengesNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Board/Puzzle.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/ChallengeRepresentationNode.h"
#include "Almanac/NoChallengesTextField.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"

namespace {

constexpr int kCompletedState = 3;
constexpr int kRoyalQuestType = 4;

std::string activeChallengesText(const std::string& key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key.c_str()) : key;
}

kiln::Label* panelLabel(const std::string& text, FontConfigType font, const kiln::Color3B& colour)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, 0) : nullptr;
    if (!label)
        label = kiln::Label::createWithSystemFont(text, "Helvetica", 18);
    label->setColor(colour);
    return label;
}

std::string countText(int index, size_t count)
{
    char text[32];
    std::snprintf(text, sizeof text, "%i/%i", index + 1, static_cast<int>(count));
    return text;
}

} // namespace

VillageInventoryInfoNode::ActiveChallengesNode* VillageInventoryInfoNode::ActiveChallengesNode::create(
    int challengeType, const kiln::Size& size, int villageId)
{
    auto* node = new ActiveChallengesNode();
    if (!node->initNode(challengeType, size, villageId)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool VillageInventoryInfoNode::ActiveChallengesNode::initNode(int challengeType, const kiln::Size& size, int villageId)
{
    if (!kiln::Node::init())
        return false;
    miChallengeType = challengeType;
    miVillageId = villageId;
    mSize = size;
    setContentSize(size);
    Reload(0, true);
    return true;
}

ChallengeDefinition* VillageInventoryInfoNode::ActiveChallengesNode::shownChallenge() const
{
    // The list may have shrunk under the shown index.
    if (miShownIndex < 0 || static_cast<size_t>(miShownIndex) >= mChallenges.size())
        return nullptr;
    return mChallenges[static_cast<size_t>(miShownIndex)];
}

void VillageInventoryInfoNode::ActiveChallengesNode::Reload(int index, bool refetch)
{
    removeAllChildrenWithCleanup(true);
    mpClip = nullptr;
    mpCurrent = nullptr;
    mpIncoming = nullptr;
    mpEmptyText = nullptr;
    mpCounterLabel = nullptr;
    mpSwapLabel = nullptr;
    mpRoyalQuestLabel = nullptr;
    mbBusy = false;
    if (refetch) {
        mChallenges.clear();
        if (const ChallengeManager* manager = ChallengeManager::getInstance())
            if (const std::vector<ChallengeDefinition*>* list = manager->GetChallengeList(miChallengeType, miVillageId))
                for (ChallengeDefinition* challenge : *list)
                    if (challenge && challenge->State != kCompletedState)
                        mChallenges.push_back(challenge);
    }
    miShownIndex = index;
    ChallengeDefinition* shown = shownChallenge();
    const bool anyOpen = std::any_of(mChallenges.begin(), mChallenges.end(),
                                     [](const ChallengeDefinition* c) { return c->State != kCompletedState; });
    if (!anyOpen || !shown) {
        if (NoChallengesTextField* text = NoChallengesTextField::create(kiln::Size(mSize.width, 90))) {
            text->setAnchorPoint(0.0f, 1.0f);
            text->setPosition(13, mSize.height + 9);
            addChild(text);
            mpEmptyText = text;
        }
        kiln::Label* hint = panelLabel(activeChallengesText("info_missions_t2"), kFontConfig20,
                                       kiln::Color3B(128, 108, 92));
        hint->setAnchorPoint(0.0f, 0.0f);
        hint->setPosition(13, 1);
        addChild(hint);
        return;
    }
    mpCurrent = ChallengeRepresentationNode::create(shown, -1, true, mSize.width);
    if (!mpCurrent)
        return;
    const kiln::Size stencilSize = mpCurrent->getContentSize();
    kiln::LayerColor* stencil = kiln::LayerColor::create(kiln::Color4B(255, 0, 0, 255), stencilSize.width,
                                                         stencilSize.height);
    mpClip = kiln::ClippingNode::create(stencil);
    mpClip->setPosition(0, mSize.height - stencilSize.height);
    mpClip->addChild(mpCurrent);
    addChild(mpClip);
    const float clipY = mpClip->getPositionY();
    if (mChallenges.size() >= 2) {
        mpCounterLabel = panelLabel(countText(miShownIndex, mChallenges.size()), kFontConfig20Bold,
                                    kiln::Color3B(128, 101, 82));
        mpCounterLabel->setPosition(mSize.width - 6 - mpCounterLabel->getContentSize().width / 2,
                                    mpCounterLabel->getContentSize().height / 2 + 2);
        addChild(mpCounterLabel);
        mpSwapLabel =
            panelLabel(activeChallengesText("info_swap"), kFontConfig18, kiln::Color3B(128, 108, 92));
        mpSwapLabel->setPosition(mSize.width / 2, clipY / 2);
        addChild(mpSwapLabel);
    }
    if (miChallengeType == kRoyalQuestType) {
        mpRoyalQuestLabel = panelLabel("", kFontConfig18, kiln::Color3B(97, 62, 34));
        addChild(mpRoyalQuestLabel);
        writeRoyalQuestLabel();
    }
}

void VillageInventoryInfoNode::ActiveChallengesNode::writeRoyalQuestLabel()
{
    ChallengeDefinition* shown = shownChallenge();
    if (!mpRoyalQuestLabel || !shown)
        return;
    const ChallengeManager* manager = ChallengeManager::getInstance();
    const int progress = manager ? manager->GetActiveRoyalQuestUserProgress() : 0;
    // An objective of 0 or less reads as done rather than dividing by it.
    const int percent = shown->targetCount > 0
                            ? static_cast<int>(std::ceil(static_cast<double>(progress) / shown->targetCount * 100.0))
                            : 100;
    char text[160];
    std::snprintf(text, sizeof text, "%s %i%%", activeChallengesText("sq_collected").c_str(), percent);
    mpRoyalQuestLabel->setString(text);
    const float clipY = mpClip ? mpClip->getPositionY() : 0;
    mpRoyalQuestLabel->setPosition(mSize.width - 12 - mpRoyalQuestLabel->getContentSize().width / 2, clipY / 2 - 2);
}

void VillageInventoryInfoNode::ActiveChallengesNode::ReloadLater()
{
    stopActionByTag(kReloadActionTag);
    kiln::Action* reload = kiln::Sequence::create(kiln::DelayTime::create(1.0f),
                                                  kiln::CallFunc::create([this] { Reload(0, true); }), nullptr);
    reload->setTag(kReloadActionTag);
    runAction(reload);
}

int VillageInventoryInfoNode::ActiveChallengesNode::indexForPuzzle(const PuzzleDefinition* puzzle) const
{
    for (size_t i = 0; i < mChallenges.size(); ++i)
        if (puzzle && mChallenges[i]->targetItem == puzzle->id)
            return static_cast<int>(i);
    return static_cast<int>(mChallenges.size());
}

void VillageInventoryInfoNode::ActiveChallengesNode::ShowForPuzzle(PuzzleDefinition* puzzle)
{
    const int index = indexForPuzzle(puzzle);
    if (index != miShownIndex && static_cast<size_t>(index) < mChallenges.size())
        Reload(index, false);
}

void VillageInventoryInfoNode::ActiveChallengesNode::ShowForPuzzles(const std::vector<Puzzle*>& puzzles)
{
    for (Puzzle* piece : puzzles) {
        const int index = indexForPuzzle(piece ? piece->GetDefinition() : nullptr);
        if (index != miShownIndex && static_cast<size_t>(index) < mChallenges.size()) {
            Reload(index, false);
            return;
        }
    }
}

void VillageInventoryInfoNode::ActiveChallengesNode::UpdateProgress()
{
    if (mpCurrent)
        mpCurrent->Refresh();
    writeRoyalQuestLabel();
}

void VillageInventoryInfoNode::ActiveChallengesNode::SwapChallenges()
{
    if (mbBusy || mChallenges.size() < 2 || !mpCurrent || !mpClip)
        return;
    const int next = (miShownIndex + 1) % static_cast<int>(mChallenges.size());
    mpIncoming = ChallengeRepresentationNode::create(mChallenges[static_cast<size_t>(next)], -1, true, mSize.width);
    if (!mpIncoming)
        return;
    mpIncoming->setPosition(mpCurrent->getPosition() + kiln::Vec2(mSize.width, 0));
    mpClip->addChild(mpIncoming);
    const kiln::Vec2 shift(-mSize.width, 0);
    mpCurrent->runAction(kiln::Sequence::create(kiln::EaseSineOut::create(kiln::MoveBy::create(kSlideSeconds, shift)),
                                                kiln::RemoveSelf::create(true), nullptr));
    mpIncoming->runAction(kiln::Sequence::create(kiln::EaseSineOut::create(kiln::MoveBy::create(kSlideSeconds, shift)),
                                                 kiln::CallFunc::create([this] { mbBusy = false; }), nullptr));
    mpCurrent = mpIncoming;
    mpIncoming = nullptr;
    miShownIndex = next;
    if (mpCounterLabel)
        mpCounterLabel->setString(countText(next, mChallenges.size()));
    mbBusy = true;
}

void VillageInventoryInfoNode::ActiveChallengesNode::HandleTap(const kiln::Vec2& worldPoint)
{
    kiln::Node* parent = getParent();
    if (parent && getBoundingBox().containsPoint(parent->convertToNodeSpace(worldPoint)))
        SwapChallenges();
}

kiln::Vec2 VillageInventoryInfoNode::ActiveChallengesNode::GetIconWorldPosition(int resourceId) const
{
    ChallengeDefinition* shown = shownChallenge();
    if (!mpCurrent || !shown)
        return kiln::Vec2::ZERO;
    if (shown->targetItem == -1)
        return mpCurrent->GetIconWorldCenter();
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const PuzzleDefinition* puzzle = store ? store->GetPuzzleDefinition(shown->targetItem) : nullptr;
    if (puzzle && puzzle->resourceId == resourceId)
        return mpCurrent->GetIconWorldCenter();
    return kiln::Vec2::ZERO;
}
