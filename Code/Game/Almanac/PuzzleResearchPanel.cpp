// The research panel of the puzzlepedia's description page: start a research
// with village resources, or finish one at once for runes.
#include "Almanac/PuzzlepediaDescriptionTab.h"

#include <algorithm>
#include <climits>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Almanac/PuzzleFacts.h"
#include "Audio/AudioManager.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MWScene.h"
#include "Tutorial/FingerPointer.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "UI/ResourceCounter.h"
#include "UI/TopBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"

namespace {

const kiln::Color3B kResearchInk(99, 63, 39);
constexpr int kResearchRunes = 2;
// The resource id drawn in place of one that the profile reports as not visible.
constexpr int kUnseenResource = 99;

// Takes a text key, not a finished text, and returns an empty label rather than null when no text
// can be made.
kiln::Label* researchLabel(const std::string& key, FontConfigType font, unsigned int wrap)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label =
        texts ? texts->CreateLabel(texts->GetText(key.c_str()), font, kiln::TextHAlignment::LEFT, wrap) : nullptr;
    if (!label)
        label = kiln::Label::create();
    label->setColor(kResearchInk);
    return label;
}

void postResearchEvent(const char* name, int type, IORVEventData* data = nullptr)
{
    dispatchEvent(new ORVEvent(name, type, data));
}

void logResearchEvent(const char* name, int type, const PuzzleDefinition* puzzle, int runes)
{
    // Tested first, so the event's data object is not allocated when nothing will be logged.
    if (!Fuseboxx::IsEnabled())
        return;
    const Profile* profile = Profile::getInstance();
    FuseboxxHelper::Log(name, "Puzzle name", puzzle->nameKey, type,
                        new FuseboxxPuzzleResearchedData{profile ? profile->Level : 0, runes});
}

} // namespace

int PuzzlepediaDescriptionTab::ComputeSpeedUpPrice(int basePrice, int progress, int requirement)
{
    // What is left of the base price (a research not yet counted, progress
    // -1, costs a little more); a research never comes for nothing.
    const float base = static_cast<float>(basePrice);
    // Dividing by requirement + 1 avoids a zero divisor and leaves a remainder even at full
    // progress. With base 16 and requirement 7, progress 4 costs 8, progress 7 costs 2 and
    // progress -1 costs 18. The cast drops fractions, so a base of 3 at progress 7 gives 0.375,
    // then 0, which the next line raises to 1.
    const int price = static_cast<int>(base - (static_cast<float>(progress) / static_cast<float>(requirement + 1)) * base);
    return std::max(price, 1);
}

// Needs mpPuzzle to be set. The result is not stored: the price nodes and the click handler each
// ask again, so a click works with the progress of that moment.
int PuzzlepediaDescriptionTab::SpeedUpPrice() const
{
    const Profile* profile = Profile::getInstance();
    const int progress = profile ? profile->GetPuzzleResearchProgress(mpPuzzle) : -1;
    return ComputeSpeedUpPrice(mpPuzzle->extraValue, progress, mpPuzzle->GetResearchRequirement());
}

// Replaces mpMenu and returns half the button's height, which callers use to stack things above
// it. A button 60 high gives 30: the menu stands at y 30, the button covers 0 to 60, and mpMenu's
// y plus the result is its top edge.
float PuzzlepediaDescriptionTab::PlacePanelButton(kiln::Node* panel, MWButton* button, float x)
{
    // The panel's one button, in the page's current menu, standing on the
    // panel's bottom edge.
    mpMenu = kiln::Menu::create();
    // The page can be filled while the tab is disabled, and a new menu must then start disabled as
    // well.
    mpMenu->setEnabled(mbEnabled);
    button->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpMenu->addChild(button);
    const float half = button->getContentSize().height / 2;
    mpMenu->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    mpMenu->setPosition(kiln::Vec2(x, half));
    panel->addChild(mpMenu);
    return half;
}

// FillWithPuzzle asks for this panel when the puzzle is discovered, researchable and not in state
// 2. It shows the start button with its costs, the running research with its price in runes, or a
// line saying there is no research. If none applies, or the button cannot be made, the panel comes
// back without one, but not as null.
kiln::Node* PuzzlepediaDescriptionTab::CreateResearchPanel()
{
    kiln::Node* panel = kiln::Node::create();
    panel->setContentSize(kiln::Size(320, 160));
    const float W = getContentSize().width;
    const int state = PuzzleFacts::GetResearchState(mpPuzzle);
    VillageRules* rules = mpVillage ? mpVillage->GetRules() : nullptr;
    // The village's rules decide about starting only. A research already running, state 1, goes to
    // the next branch without asking them.
    if (state != 1 && rules && rules->IsResearchAllowed()) {
        LocalisationManager* texts = LocalisationManager::getInstance();
        const std::string text = texts ? texts->GetText("puzzle_button_research") : "puzzle_button_research";
        MWButton* button = MWButton::create(2, "", text.c_str(), [this](kiln::Ref* sender) { OnResearchClicked(sender); }, 0);
        if (!button)
            return panel;
        const float half = PlacePanelButton(panel, button, W * 0.5f);
        kiln::Sprite* cloud = kiln::Sprite::createWithSpriteFrameName("gui_almanac_price_cloud.png");
        if (!cloud)
            return panel;
        cloud->setAnchorPoint(kiln::Vec2(0.5f, 0));
        // The menu's y plus half is the button's top edge, so the cloud's bottom edge floats 5
        // above it.
        cloud->setPosition(kiln::Vec2(mpMenu->getPositionX(), mpMenu->getPositionY() + half + 5));
        panel->addChild(cloud);
        // The finger is a child of the button, so it goes away with the button at the next fill.
        if (miResearchTutorialPuzzleId == mpPuzzle->id)
            if (FingerPointer* finger = FingerPointer::create(0, -40)) {
                finger->setPosition(kiln::Vec2(button->getContentSize().width / 2, half));
                button->addChild(finger);
            }
        // The costs, a resource the player has not seen yet as the unseen one.
        const Profile* profile = Profile::getInstance();
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        std::vector<std::pair<int, int>> costs;
        // Without a profile the real resource is shown. The swap comes before the sort, so a
        // hidden resource takes the place of the unseen one and its order gives nothing away.
        for (const auto& [resource, amount] : mpPuzzle->researchCosts)
            costs.emplace_back(profile && !profile->IsResourceVisible(resource) ? kUnseenResource : resource, amount);
        auto sortValue = [definitions](int resource) {
            const ResourceDefinition* definition = definitions ? definitions->GetResourceDefinition(resource) : nullptr;
            // Resources without a definition or without a DefinitionsManager sort to the end.
            return definition ? definition->sortOrder : INT_MAX;
        };
        // Stable, so entries with equal sort values, such as two unseen resources, keep their
        // order from researchCosts.
        std::stable_sort(costs.begin(), costs.end(),
                         [&](const auto& a, const auto& b) { return sortValue(a.first) < sortValue(b.first); });
        const float middle = cloud->getContentSize().height / 2;
        for (int i = 0; i < 3; ++i)
            if (kiln::Sprite* divider = kiln::Sprite::createWithSpriteFrameName("gui_almanac_divide.png")) {
                // The dividers fall at 79, 153 and 227, between counters centred at 43, 117, 191
                // and 265, which makes four slots. They are drawn however many costs there are.
                divider->setPosition(kiln::Vec2(79 + 74 * static_cast<float>(i), middle + 4));
                cloud->addChild(divider);
            }
        bool short_ = false;
        for (size_t k = 0; k < costs.size(); ++k) {
            ResourceDefinition* definition = definitions ? definitions->GetResourceDefinition(costs[k].first) : nullptr;
            if (!definition)
                continue;
            // mpVillage cannot be null here, since this branch is entered only with rules taken
            // from it.
            const int have = mpVillage->GetResourceQuantity(definition->GetId());
            const int need = costs[k].second;
            short_ = short_ || have < need;
            ResourceCounter* counter = ResourceCounter::create(definition, have, need, have < need);
            if (!counter)
                continue;
            counter->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            // onTouchBegan reads the definition back from the user data to tell where the resource
            // comes from, so a counter put in mvResourceCounters must carry it.
            counter->setUserData(definition);
            // The slot follows k, so a cost skipped above leaves its slot empty and the others do
            // not move up.
            counter->setPosition(kiln::Vec2(43 + 74 * static_cast<float>(k), middle));
            cloud->addChild(counter, 10);
            mvResourceCounters.push_back(counter);
        }
        if (short_) {
            // One missing resource is enough to lock the button. OnResearchClicked compares the
            // amounts again before it takes anything.
            mpMenu->setEnabled(false);
            if (kiln::Sprite* lock = kiln::Sprite::createWithSpriteFrameName("gui_locked.png")) {
                lock->setPosition(kiln::Vec2(cloud->getContentSize().width / 2, 0));
                cloud->addChild(lock, 2);
            }
        }
    } else if (state == 1) {
        kiln::Label* label = researchLabel("puzzle_speedup", kFontConfig20, 0);
        label->setAnchorPoint(kiln::Vec2(0, 0.5f));
        panel->addChild(label);
        // The price node is built twice because a node can have only one parent.
        MWButton* button = MWButton::createWithNodes(1, CreateSpeedUpPriceNode(), CreateSpeedUpPriceNode(),
                                                     [this](kiln::Ref* sender) { OnSpeedUpClicked(sender); }, 0);
        if (!button)
            return panel;
        // The button is moved right by half the label's width to make room for the label on its
        // left.
        const float half = PlacePanelButton(panel, button, W * 0.5f + label->getContentSize().width * 0.5f);
        kiln::Node* progress = CreateResearchProgressNode();
        progress->setAnchorPoint(kiln::Vec2(0.5f, 0));
        progress->setPosition(kiln::Vec2(W * 0.5f, mpMenu->getPositionY() + half + 10));
        panel->addChild(progress);
        // Set last because the label is centred on the button, whose half height is known only
        // after PlacePanelButton.
        label->setPositionY(half);
    } else if (!mpVillage || mpVillage->GetVillageState() >= 3) {
        // Reached when no research runs and none may start here. In a village whose state is below
        // 3 even this line is left out and the panel stays empty.
        kiln::Label* label = researchLabel("puzzle_no_research", kFontConfig20, static_cast<unsigned int>(W * 0.9f));
        label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        label->setPosition(kiln::Vec2(W * 0.5f, 100));
        panel->addChild(label);
    }
    return panel;
}

kiln::Node* PuzzlepediaDescriptionTab::CreateSpeedUpPriceNode() const
{
    kiln::Node* node = kiln::Node::create();
    kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName("gui_rune_02.png");
    // A missing icon counts as zero width and height, so the price then starts at x 5.
    const kiln::Size iconSize = icon ? icon->getContentSize() : kiln::Size::ZERO;
    if (icon) {
        icon->setAnchorPoint(kiln::Vec2(0, 0));
        node->addChild(icon);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%i", SpeedUpPrice());
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(text, kFontConfig30Bold, kiln::TextHAlignment::LEFT, 0) : nullptr;
    if (!label)
        label = kiln::Label::create();
    label->setAnchorPoint(kiln::Vec2(0, 0.5f));
    label->setPosition(kiln::Vec2(iconSize.width + 5, iconSize.height / 2));
    node->addChild(label);
    // An icon 40 wide puts the label at 45, and a label 30 wide then makes the node 80 wide, with
    // 5 of margin at the right.
    node->setContentSize(kiln::Size(label->getPositionX() + label->getContentSize().width + 5,
                                    std::max(label->getContentSize().height, iconSize.height)));
    node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return node;
}

// Without its frame the node comes back empty but not null, so the caller can place it untested.
kiln::Node* PuzzlepediaDescriptionTab::CreateResearchProgressNode() const
{
    kiln::Node* node = kiln::Node::create();
    MWScale9Node* frame = MWScale9Node::create("tile_04_01.png", "tile_04_02.png", "tile_04_03.png", kiln::Size(324, 68));
    if (!frame)
        return node;
    const kiln::Size box = frame->getContentSize();
    kiln::Sprite* picture = mpPuzzle->CreateSprite(false, false, false, false);
    float pictureWidth = 0;
    if (picture) {
        // Shrinks the picture to a height of 64 but does not enlarge it: 128 high gives 0.5, 40
        // high stays at 1. The inner maximum keeps a height of 0 out of the division.
        picture->setScale(std::min(64 / std::max(1.0f, picture->getContentSize().height), 1.0f));
        picture->setAnchorPoint(kiln::Vec2(0, 0.5f));
        picture->setPosition(kiln::Vec2(box.width * 0.05f, box.height * 0.5f));
        frame->addChild(picture, 1);
        pictureWidth = picture->getContentSize().width * picture->getScaleX();
    }
    const Profile* profile = Profile::getInstance();
    const int requirement = mpPuzzle->GetResearchRequirement();
    const int progress = profile ? profile->GetPuzzleResearchProgress(mpPuzzle) : 0;
    LocalisationManager* texts = LocalisationManager::getInstance();
    auto text = [texts](const char* key) { return texts ? texts->GetText(key) : std::string(key); };
    char line[256];
    // Names the whole requirement and what is left of it: 10 needed with 4 done prints 10 and 6.
    // No space stands before the second number, so the text of ch_left_1 has to bring its own.
    // Text beyond the buffer is cut off.
    std::snprintf(line, sizeof line, "%s %i %s%i %s", text("ch_collect").c_str(), requirement, text("ch_left_1").c_str(),
                  requirement - progress, text("ch_left_2").c_str());
    // The label gets 90 percent of the frame less the picture: a frame 324 wide with a picture 64
    // wide wraps at 227.
    kiln::Label* label = texts ? texts->CreateLabel(line, kFontConfig18, kiln::TextHAlignment::LEFT,
                                                    static_cast<unsigned int>(std::max(1.0f, box.width * 0.9f - pictureWidth)))
                               : kiln::Label::create();
    label->setColor(kiln::Color3B(97, 62, 34));
    label->setAnchorPoint(kiln::Vec2(0, 1));
    label->setPosition(kiln::Vec2(box.width * 0.05f + pictureWidth + 4, box.height * 0.8f));
    frame->addChild(label, 1);
    frame->setAnchorPoint(kiln::Vec2(0, 0));
    node->addChild(frame);
    node->setContentSize(box);
    node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    return node;
}

// Checks every cost, takes the resources and starts the research in one save transaction, then
// tells the other screens and rebuilds the page. The local puzzle pointer serves the whole method,
// including the final fill.
void PuzzlepediaDescriptionTab::OnResearchClicked(kiln::Ref*)
{
    if (!mpPuzzle || !mpVillage)
        return;
    PuzzleDefinition* puzzle = mpPuzzle;
    mvResourceCounters.clear();
    // A separate pass before anything is taken, so that a shortage in the last cost cannot leave
    // the earlier ones already spent. On a shortage the page is rebuilt to show the present
    // amounts.
    for (const auto& [resource, amount] : puzzle->researchCosts) {
        if (!mpVillage->GetOwnedResourceDefinition(resource))
            return;
        if (mpVillage->GetResourceQuantity(resource) < amount) {
            FillWithPuzzle(puzzle);
            return;
        }
    }
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(90, false, 0.0f, 1.0f);
    Profile* profile = Profile::getInstance();
    // The resources taken and the research started are written together:
    // the village's document with the profile's.
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->startSaveTransaction();
    for (const auto& [resource, amount] : puzzle->researchCosts)
        mpVillage->AddResource(resource, -amount, true);
    if (TopBar* bar = TopBar::GetCurrent())
        bar->Refresh(TopBar::kWorkersElement, true);
    if (profile) {
        // State 1 marks the research as running, and the explicit 0 starts the count, which may
        // stand at -1 before.
        profile->SetPuzzleResearchState(puzzle->id, 1);
        profile->SetPuzzleResearchProgress(puzzle->id, 0);
    }
    postResearchEvent("research status changed", kORVEventResearchStatusChanged, new ORVEventData<PuzzleDefinition*>(puzzle));
    if (BottomMenuBar* bar = BottomMenuBar::GetCurrent())
        bar->UpdateResearchNotification(true);
    // Counted after the costs are taken, so it tells whether another research is still affordable.
    // The flag derived from it is set before the saves below and is written with them.
    const int affordable = mpVillage->CountAffordableResearches(nullptr);
    if (profile) {
        profile->SetAlmanacTabFlag(0, 2, affordable != 0, true);
        profile->SaveWithAchievements();
    }
    mpVillage->Save();
    saves->finishSaveTransaction();
    // With nothing affordable left the flag has just been cleared, and the screens that show it
    // must be told to redraw.
    if (affordable == 0) {
        postResearchEvent("Refresh puzzlepedia screen", kORVEventRefreshPuzzlepedia);
        postResearchEvent("kORVEventAlmanacTabStateChanged", kORVEventAlmanacTabStateChanged, new ActionIntIntData(0, 2));
        postResearchEvent("RefreshBottomMenuBar", kORVEventRefreshBottomMenuBar);
    }
    logResearchEvent("Puzzle research started", 13, puzzle, 0);
    FillWithPuzzle(puzzle);
}

// Finishes the running research for runes. Too few runes change nothing and lead to the popup for
// more, if the running scene is an MWScene.
void PuzzlepediaDescriptionTab::OnSpeedUpClicked(kiln::Ref*)
{
    Profile* profile = Profile::getInstance();
    if (!mpPuzzle || !profile)
        return;
    PuzzleDefinition* puzzle = mpPuzzle;
    // Taken once, before the state changes, so the check, the log and the payment all use the same
    // amount.
    const int price = SpeedUpPrice();
    if (profile->GetCurrencyAmount(kResearchRunes) < price) {
        kiln::Director* director = kiln::Director::getInstance();
        if (auto* scene = director ? dynamic_cast<MWScene*>(director->getRunningScene()) : nullptr)
            scene->ShowPopupForMoreCurrency(kResearchRunes, "puzzle research speed up");
        return;
    }
    logResearchEvent("Puzzle researched", 14, puzzle, price);
    profile->AddRunes(-price, "puzzle research speed up");
    // State 2 is finished. The later FillWithPuzzle then leaves out the research panel and gives
    // the description the taller field.
    profile->SetPuzzleResearchState(puzzle->id, 2);
    postResearchEvent("research status changed", kORVEventResearchStatusChanged, new ORVEventData<PuzzleDefinition*>(puzzle));
    postResearchEvent("Puzzle research completed", kORVEventResearchComplete, new PuzzleResearchedData(puzzle->id, true));
    if (TopBar* bar = TopBar::GetCurrent())
        bar->Refresh(TopBar::kRunesElement, true);
    profile->SaveWithAchievements();
    FillWithPuzzle(puzzle);
    postResearchEvent("Refresh puzzlepedia screen", kORVEventRefreshPuzzlepedia);
}
