/*
 * Fills the right page of an endless village according to how many endless challenges the manager
 * lists for it. With at least one left, the text of the latest used preset goes to the base page;
 * with none, the base page gets an empty text and a framed note is added on top.
 */
#include "Almanac/EndlessChallengesInstructionsTab.h"

#include "Data/DefinitionsManager.h"
#include "Data/VillageDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "Challenges/ChallengeManager.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"

namespace {

constexpr int kEndlessChallengeCategory = 2;

// The instructions of the village's current endless scenario (the preset it
// plays now); empty when it has none.
std::string endlessScenarioText(const VillageDefinition* village)
{
    // The preset in play is the last of the used ids, so the emptiness test must come before
    // back(). Any missing link on the way to the text gives an empty string.
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (!village || !definitions || village->usedEndlessPresetIds.empty())
        return {};
    const EndlessPresetDefinition* preset = definitions->GetFinishedVillageDefinition(village->usedEndlessPresetIds.back());
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!preset || !preset->Info || preset->Info->Text.empty() || !texts)
        return {};
    return texts->GetText(preset->Info->Text.c_str());
}

} // namespace

EndlessChallengesInstructionsTab* EndlessChallengesInstructionsTab::create(VillageDefinition* village, float width,
                                                                           float height)
{
    auto* tab = new EndlessChallengesInstructionsTab();
    if (!tab->init(village, width, height)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

// A null village or a missing challenge manager counts as no challenges, so it leads to the
// finished note as well.
bool EndlessChallengesInstructionsTab::init(VillageDefinition* village, float width, float height)
{
    setContentSize(kiln::Size(width, height));
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    const std::vector<ChallengeDefinition*>* found =
        village && challenges ? challenges->GetChallengeList(kEndlessChallengeCategory, village->GetId()) : nullptr;
    const size_t count = found ? found->size() : 0;
    const std::string text = count >= 1 ? endlessScenarioText(village) : std::string();
    if (!InstructionsTab::init(text, width, height))
        return false;
    if (count != 0)
        return true;
    // Every endless challenge of the village is done.
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(texts->GetText("alm_finished_text"), kFontConfig18,
                                                    kiln::TextHAlignment::LEFT, 260)
                               : nullptr;
    // The note is optional: without its label or frame the page still succeeds, and mpFinishedNote
    // stays null.
    if (!label)
        return true;
    label->setColor(kiln::Color3B(97, 62, 34));
    const kiln::Size labelSize = label->getContentSize();
    // The frame leaves 15 around the label on each side. A label of 200 by 40 gets a frame of 230
    // by 70, and its top left corner goes to (15, 55) inside it.
    MWScale9Node* frame = MWScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png",
                                               kiln::Size(labelSize.width + 30, labelSize.height + 30));
    if (!frame)
        return true;
    frame->setAnchorPoint(kiln::Vec2(0, 1));
    frame->setPosition(kiln::Vec2(15, height - 69));
    addChild(frame);
    label->setAnchorPoint(kiln::Vec2(0, 1));
    label->setPosition(kiln::Vec2(15, frame->getContentSize().height - 15));
    frame->addChild(label);
    // Set only once the note is on the page, so a non-null value means that it is shown.
    mpFinishedNote = frame;
    return true;
}
