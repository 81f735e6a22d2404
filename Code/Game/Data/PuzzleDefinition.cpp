/*
 * Answers questions about one puzzle kind from its table fields and from two live sources, the
 * player's profile and the definitions store. Chain lengths and piece counts go through
 * BeforeResearch, which picks between two sets of values. Sprites come from the seasonal, small or
 * layered picture, with a question mark laid over kinds still to be researched. LeadsTo walks from
 * kind to kind through the active puzzles of the result groups. Either singleton may be absent,
 * and the lookups here then give false, null or a plain default.
 */
#include "Data/PuzzleDefinition.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "Audio/AudioManager.h"
#include "Board/BoardSheet.h"
#include "Data/DefinitionsManager.h"
#include "Data/ExperienceBonus.h"
#include "Data/PuzzleGroup.h"
#include "Data/TableReader.h"
#include "Profile/Profile.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

namespace {
// More steps than any result chain has tiers; a cycle in the data stops here.
constexpr int kMaxUpgradeSteps = 64;
} // namespace

void PuzzleDefinition::SetId(int value)
{
    id = value;
    idText = IdText(value);
}

// Any research state other than 2 counts as before research. A kind without a requirement, or a
// missing profile, gives false and so selects the normal values.
bool PuzzleDefinition::BeforeResearch() const
{
    const Profile* profile = Profile::getInstance();
    return profile && researchRequirement > 0 && profile->GetPuzzleResearchState(id) != 2;
}

int PuzzleDefinition::GetMinimumChainLength() const
{
    // The bonus is added only to the researched length; before research it has no effect.
    return BeforeResearch() ? minChainLengthBeforeResearch : minChainLength + minChainLengthBonus;
}

int PuzzleDefinition::GetChainLengthPerResult() const
{
    return BeforeResearch() ? chainLengthPerResultBeforeResearch : chainLengthPerResult;
}

int PuzzleDefinition::GetPiecesPerResource() const
{
    return BeforeResearch() ? piecesPerResourceBeforeResearch : piecesPerResource;
}

bool PuzzleDefinition::NeedsResearchMark() const
{
    const Profile* profile = Profile::getInstance();
    // Only state 0 earns the mark. A kind in state 1 loses it but still uses the before-research
    // values, since BeforeResearch waits for state 2.
    return IsResearchable() && profile && profile->GetPuzzleResearchState(id) == 0;
}

int PuzzleDefinition::GetExperienceWithBonus() const
{
    return WithExperienceBonus(collectExperience);
}

int PuzzleDefinition::GetResultExperienceWithBonus() const
{
    return WithExperienceBonus(resultExperience);
}

void PuzzleDefinition::SetUnlockChance(float chance)
{
    unlockChance = chance;
    // Written as a negation so that NaN, which fails every comparison, also lands here.
    if (!(chance > 0.0f)) {
        unlockTries = INT_MAX;
        return;
    }
    // A chance of 0.3 gives 3.33, rounded up to 4 tries. A tiny chance gives a quotient beyond
    // int, and converting that would be undefined, so it is held at INT_MAX.
    const double tries = std::ceil(1.0 / static_cast<double>(chance));
    unlockTries = tries >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(tries);
}

void PuzzleDefinition::AddUnlockedBy(int puzzleId)
{
    for (int existing : unlockedByPuzzleIds)
        if (existing == puzzleId)
            return;
    unlockedByPuzzleIds.push_back(puzzleId);
}

void PuzzleDefinition::AddExtraSound(int sound)
{
    for (int existing : extraSoundIds)
        if (existing == sound)
            return;
    extraSoundIds.push_back(sound);
}

bool PuzzleDefinition::AddProperty(int bit)
{
    bool known = false;
    // Accepts exactly one of the nine bits; a mask of two, such as 3, is refused.
    for (int n = 1; n <= kHighestPropertyValue; ++n)
        known = known || bit == (1 << (n - 1));
    if (!known) {
        kiln::log("Puzzle with ID: %i has an unknown property bit %i", id, bit);
        return false;
    }
    // The pairs are tested on the combined value, so it does not matter which half was set first,
    // and a refusal leaves properties unchanged.
    const int combined = properties | bit;
    if ((combined & (RatAttractor | RatRepeller)) == (RatAttractor | RatRepeller)) {
        kiln::log("Puzzle with ID: %i has both RatAttractor and RatRepeller properties set!", id);
        return false;
    }
    if ((combined & (WolfAttractor | WolfRepeller)) == (WolfAttractor | WolfRepeller)) {
        kiln::log("Puzzle with ID: %i has both WolfAttractor and WolfRepeller properties set!", id);
        return false;
    }
    properties = combined;
    return true;
}

std::vector<int> PuzzleDefinition::GetProperties() const
{
    std::vector<int> bits;
    for (int n = 1; n <= kHighestPropertyValue; ++n)
        if (properties & (1 << (n - 1)))
            bits.push_back(1 << (n - 1));
    return bits;
}

void PuzzleDefinition::PlaySounds() const
{
    AudioManager* audio = AudioManager::getInstance();
    if (!audio)
        return;
    audio->PlaySound(soundId, false, 0.0f, 1.0f);
    for (int sound : extraSoundIds)
        audio->PlaySound(sound, false, 0.0f, 1.0f);
}

void PuzzleDefinition::UpdateCurrentProbability()
{
    int phase = 0;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (store && store->tierOrSeasonSource)
        phase = store->tierOrSeasonSource();
    // Phases 1 to 4 map to indexes 0 to 3. Any other phase, including the 0 used when no source is
    // set, takes the first entry.
    const float value = (phase >= 1 && phase <= 4) ? seasonProbabilities[static_cast<size_t>(phase - 1)]
                                                   : seasonProbabilities[0];
    // Negative entries, and NaN, become 0 here.
    currentProbability = value > 0.0f ? value : 0.0f;
}

std::string PuzzleDefinition::GetImageFileName() const
{
    if (!hasSeasonImages)
        return imageName;
    // Cuts at the first dot and always ends in .png: "a.png" becomes "a_2.png". Without a dot,
    // find returns npos and the whole name is kept.
    const std::string base = imageName.substr(0, imageName.find('.'));
    return base + "_2.png";
}

std::string PuzzleDefinition::GetSmallImageName() const
{
    const size_t dot = imageName.find('.');
    if (dot == std::string::npos)
        return imageName + "_small";
    // Keeps the extension, so "a.png" becomes "a_small.png". This ignores season images, whereas
    // the small picture of CreateSprite starts from GetImageFileName and would ask for
    // "a_2_small.png".
    return imageName.substr(0, dot) + "_small" + imageName.substr(dot);
}

kiln::Sprite* PuzzleDefinition::CreateSprite(bool researchMark, bool bushesWhenLocked, bool small, bool layered) const
{
    const Profile* profile = Profile::getInstance();
    const bool unlocked = profile && profile->IsPuzzleUnlocked(id);
    // A missing profile counts as locked, so a discoverable kind shows bushes then too.
    if (bushesWhenLocked && !unlocked && isDiscoverable)
        return kiln::Sprite::createWithSpriteFrameName("bushes.png");

    kiln::Sprite* sprite = nullptr;
    if (small) {
        const std::string file = GetImageFileName();
        sprite = kiln::Sprite::createWithSpriteFrameName(file.substr(0, file.find('.')) + "_small.png");
    } else if (layered && isLayered) {
        sprite = CreateLayeredSprite(tintColor);
    } else {
        // The picture is the boards' sheet's, wherever it is shown.
        LoadBoardSheet();
        sprite = kiln::Sprite::createWithSpriteFrameName(GetImageFileName());
    }
    if (sprite && researchMark && unlocked && NeedsResearchMark()) {
        kiln::Sprite* mark = kiln::Sprite::createWithSpriteFrameName("gui_almanac_questionmark.png");
        if (mark) {
            mark->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            const float scale = sprite->getScale();
            // The mark is a child and inherits the sprite's scale; the inverse cancels it, so the
            // mark keeps its own size. A scale of 0 has no inverse and leaves the mark at 1.
            mark->setScale(scale != 0.0f ? 1.0f / scale : 1.0f);
            const kiln::Size size = sprite->getContentSize();
            mark->setPosition(kiln::Vec2(size.width / 2, size.height / 2));
            sprite->addChild(mark);
        }
    }
    return sprite;
}

kiln::Sprite* PuzzleDefinition::CreateLayeredSprite(const kiln::Color3B& color) const
{
    kiln::Sprite* sprite = kiln::Sprite::create();
    if (!sprite)
        return nullptr;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const PuzzleLayout* layout = store ? store->GetPuzzleLayout(id) : nullptr;
    // Without a layout the caller still gets a sprite, empty and without a content size.
    if (!layout)
        return sprite;
    sprite->setContentSize(layout->size);
    for (const LayoutItem& item : layout->items) {
        kiln::Sprite* part = kiln::Sprite::createWithSpriteFrameName(item.image);
        if (!part)
            continue;
        part->setScaleX(item.scaleX);
        part->setScaleY(item.scaleY);
        part->setAnchorPoint(item.anchor);
        part->setPosition(item.position);
        part->setRotation(item.rotation);
        part->setOpacity(item.color.a);
        int tag = 0;
        // Two exact colours act as markers: pure blue paints the part blue, pure green takes the
        // caller's colour and tag 717. Any other colour leaves the part untinted, though its alpha
        // has already been applied above.
        if (item.color.r == 0 && item.color.g == 0 && item.color.b == 255) {
            part->setColor(kiln::Color3B(0, 0, 255));
        } else if (item.color.r == 0 && item.color.g == 255 && item.color.b == 0) {
            part->setColor(color);
            tag = 717;
        }
        sprite->addChild(part, item.depth + 10, tag);
    }
    return sprite;
}

int PuzzleDefinition::GetChestImageNumber() const
{
    if (IsTreasureMap(id)) {
        DefinitionsManager* store = DefinitionsManager::getInstance();
        // Maps 85 to 102 pair with chests 103 to 120, always 18 apart, so map 85 shows the picture
        // of chest 103. If the chest has no record, the map's own number is used.
        const PuzzleDefinition* chest = store ? store->GetPuzzleDefinition(id + 18) : nullptr;
        return chest ? chest->chestImageNumber : chestImageNumber;
    }
    return chestImageNumber;
}

std::string PuzzleDefinition::GetOpenChestImageName() const
{
    char name[64];
    std::snprintf(name, sizeof(name), "chest_%02d_open.png", GetChestImageNumber());
    return name;
}

bool PuzzleDefinition::IsRequiredVillageReached() const
{
    const Profile* profile = Profile::getInstance();
    return profile && profile->GetVillageStatus(requiredVillageId) > 0;
}

bool PuzzleDefinition::LeadsTo(PUZZLE_ID target) const
{
    return LeadsTo(this, target);
}

bool PuzzleDefinition::LeadsTo(const PuzzleDefinition* from, PUZZLE_ID target)
{
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const PuzzleDefinition* goal = store ? store->GetPuzzleDefinition(target) : nullptr;
    if (!from || !goal)
        return false;
    const PuzzleDefinition* current = from;
    // Stops on reaching the goal, on a group with no active puzzle (null), or once the tier is no
    // longer below the goal's. Only the first case makes the final comparison true, so another
    // kind of the goal's tier gives false, and a kind leads to itself.
    for (int step = 0; current && current != goal && current->tier < goal->tier; ++step) {
        if (step >= kMaxUpgradeSteps)
            return false;
        current = store->GetActivePuzzleOfGroup(current->resultGroupId);
    }
    return current == goal;
}

int PuzzleDefinition::GetObstacleSortKey() const
{
    // In ascending order 264 comes first, then the pieces with hit points, which share one key,
    // then the rest by id, with 247 behind every id below 1000.
    if (HasHitPoints(id))
        return -1000;
    if (id == 247)
        return 1000;
    if (id == 264)
        return -1001;
    return id;
}

bool PuzzleDefinition::IsSelectable() const
{
    // A ship qualifies whatever its tier or free-collect value; the tiers count only when that
    // value is exactly -1.
    return (freeCollectValue == -1 && (tier == 6 || tier == 7 || tier == 10)) || IsShip(id);
}

bool PuzzleDefinition::IsSpecialPiece(int id)
{
    return IsChangerObstacle(id) || IsDestroyerObstacle(id) || IsImmovableObstacle(id);
}

bool PuzzleDefinition::IsChangerObstacle(int id)
{
    // Id 80 is also in the destroyer range 79 to 81, so both tests are true for it.
    switch (id) {
    case 34: case 35: case 36: case 80: case 246: case 247: case 249: case 250:
    case 251: case 252: case 253: case 264: case 265:
        return true;
    default:
        return false;
    }
}

bool PuzzleDefinition::IsReachableFromPuzzle28() const
{
    // These two are refused before the walk, even if the result groups would lead to them.
    if (id == 33 || id == 121)
        return false;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    return store && LeadsTo(store->GetPuzzleDefinition(28), id);
}

bool PuzzleDefinition::IsReachableFromPuzzle23() const
{
    if (id == 33 || id == 121)
        return false;
    DefinitionsManager* store = DefinitionsManager::getInstance();
    return store && LeadsTo(store->GetPuzzleDefinition(23), id);
}

bool PuzzleDefinition::IsSameKind(const PuzzleDefinition* a, const PuzzleDefinition* b)
{
    if (!a || !b)
        return false;
    // Compares families rather than ids: 251 matches 253, and 85 matches 102, but two records of
    // an ordinary kind such as 5 do not match.
    return (HasHitPoints(a->id) && HasHitPoints(b->id)) || (IsTreasureMap(a->id) && IsTreasureMap(b->id)) ||
           (a->id == 264 && b->id == 264);
}

int PuzzleDefinition::GetLoopSoundId(PUZZLE_ID id)
{
    if (id == 246)
        return 93;
    if (IsMorpher(id))
        return 108;
    if (id == 263)
        return 106;
    return 0;
}

const std::set<int>& PuzzleDefinition::GetTreasureChestIds()
{
    // Built once, on the first call, so the returned reference stays valid. Id 266 is not in the
    // set, although IsTreasureChest accepts it.
    static const std::set<int> ids = [] {
        std::set<int> s;
        for (int i = 103; i <= 120; ++i)
            s.insert(i);
        return s;
    }();
    return ids;
}

bool PuzzleDefinition::containsPuzzleOfGroup(int group, const std::map<PUZZLE_ID, PuzzleDefinition*>& puzzles)
{
    for (const auto& [pid, puzzle] : puzzles)
        if (puzzle && puzzle->groupId == group)
            return true;
    return false;
}
