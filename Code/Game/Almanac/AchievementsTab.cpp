/*
 * Shows all achievement categories as one tall table cell: init works out its height, and
 * tableCellAtIndex fills it from the top down, one BuildCategory call after another. Each trophy
 * carries its record as user data, which is how taps and events find their way between nodes and
 * records. A tap selects a trophy and sends the select event; change and reward events update
 * single trophies in place, while a refresh or a new highlight rebuilds the cell. The node members
 * and the counter map point into the current cell and start afresh with each build.
 */
#include "Almanac/AchievementsTab.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Almanac/AlmanacLabel.h"
#include "Almanac/AlmanacProgressFill.h"
#include "Almanac/AlmanacSilhouette.h"
#include "Almanac/AlmanacTableScroll.h"
#include "Audio/AudioManager.h"
#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Tutorial/FingerPointer.h"
#include "UI/CustomActions.h"
#include "UI/GuiHelpers.h"
#include "UI/ShaderCache.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/extensions/TableViewCell.h"

namespace {

const kiln::Color3B kAchievementsInk(99, 63, 39);
const kiln::Color3B kAchievementsLeader(164, 144, 127);

std::string achievementsCounterText(int done, int size)
{
    char text[32];
    std::snprintf(text, sizeof text, "%i/%i", done, size);
    return text;
}

// Null stands both for no manager and for a category the manager gives no list for; callers treat
// either as an empty category.
const std::vector<AchievementDefinition*>* achievementsOfCategory(int category)
{
    const AchievementManager* manager = AchievementManager::getInstance();
    return manager ? manager->GetAchievementsInCategory(category) : nullptr;
}

int achievementsCategorySize(int category)
{
    const std::vector<AchievementDefinition*>* records = achievementsOfCategory(category);
    return records ? static_cast<int>(records->size()) : 0;
}

float achievementsPercent(const AchievementDefinition* record)
{
    return record->GetProgressRatio().first * 100.0f;
}

} // namespace

AchievementsTab* AchievementsTab::create(float width, float height)
{
    auto* tab = new AchievementsTab();
    if (!tab->init(width, height)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

AchievementsTab::~AchievementsTab()
{
    // The list asks this page for its cell: it goes while the page is whole.
    if (mpTableView)
        mpTableView->removeFromParentAndCleanup(true);
    mmCategoryCounters.clear();
}

bool AchievementsTab::init(float width, float height)
{
    if (!kiln::Node::init())
        return false;
    if (!ShaderCache::getInstance())
        ShaderCache::create();
    setContentSize(kiln::Size(width, height));
    // A category takes a title line and a row of trophies per five (one more
    // than a full last row needs); an empty category still takes its title
    // and one row, so every height stays positive.
    mfContentHeight = -40;
    // A category of 7 counts 7 / 5 + 1 = 2 rows, so 40 + 200 = 240. BuildCategory goes down by the
    // same steps, 140 for the title with the first row and 100 for each further row, so a change
    // to one needs the other changed too.
    for (int category = 1; category <= kCategoryCount; ++category)
        mfContentHeight += 40 + 100 * static_cast<float>(achievementsCategorySize(category) / 5 + 1);
    mTableViewSize = kiln::Size(width, height - 22);
    mpTableView = CreateAlmanacTable(this, this, mTableViewSize, kiln::Vec2(30, 12));
    if (!mpTableView)
        return false;
    addChild(mpTableView, 2);
    // The height must be known before this, because the cell is laid out down from it. Building
    // the cell also sets mpScrollTarget, so the scroll below has to come after the reload.
    mpTableView->reloadData();
    RegisterEventTypes();
    ScrollToNode(mpScrollTarget);
    return true;
}

void AchievementsTab::RegisterEventTypes()
{
    addEventListener(this, kORVEventAchievementRewardCollected);
    addEventListener(this, kORVEventAchievementOrBadgeChanged);
    addEventListener(this, kORVEventRefreshAchievements);
}

void AchievementsTab::SetTabEnabled(bool enabled)
{
    if (mpTableView)
        mpTableView->setTouchEnabled(enabled);
}

bool AchievementsTab::HandleEvent(const ORVEvent* event)
{
    const auto* payload = event->GetDataAs<ORVEventData<AchievementDefinition*>>();
    AchievementDefinition* record = payload ? payload->GetValue() : nullptr;
    // A refresh rebuilds the list, while the two record events touch only the trophy concerned and
    // so keep the selection marker and the running animations of the others.
    switch (event->GetType()) {
    case kORVEventRefreshAchievements:
        ReloadKeepingScroll();
        break;
    case kORVEventAchievementOrBadgeChanged:
        RefreshAchievement(record);
        // tableCellTouched ignores a tap on the selected node. Forgetting the node lets the player
        // tap the same trophy again and have the select event sent anew.
        mpSelectedNode = nullptr;
        break;
    case kORVEventAchievementRewardCollected:
        OnRewardCollected(record);
        break;
    default:
        break;
    }
    return false;
}

// The whole list is the cell at index 0. The result can be null, so each user tests it before
// looking for children.
kiln::extension::TableViewCell* AchievementsTab::Cell() const
{
    return mpTableView ? mpTableView->cellAtIndex(0) : nullptr;
}

// Gives the number done as it is shown now, or -1 when there is no cell or no counter for the
// category.
int AchievementsTab::GetCategoryCount(int category) const
{
    kiln::extension::TableViewCell* cell = Cell();
    kiln::Node* counter = cell ? cell->getChildByTag(kCounterTag + category) : nullptr;
    const auto found = mmCategoryCounters.find(counter);
    return found != mmCategoryCounters.end() ? found->second : -1;
}

kiln::extension::TableViewCell* AchievementsTab::tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx)
{
    kiln::extension::TableViewCell* cell = TakeEmptyAlmanacCell(table, idx);
    // Everything the last build pointed at has just gone with it.
    mmCategoryCounters.clear();
    mpSelectedNode = nullptr;
    mpScrollTarget = nullptr;

    mpSelectionMarker = kiln::Sprite::createWithSpriteFrameName("gui_almanac_select.png");
    if (mpSelectionMarker) {
        mpSelectionMarker->setVisible(false);
        mpSelectionMarker->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        cell->addChild(mpSelectionMarker);
    }
    // The dot is measured once and its width handed to all categories.
    const float dot = CreateAlmanacLabel(".", kFontConfig20, kAchievementsLeader)->getContentSize().width;
    float y = mfContentHeight - 5;
    for (int category = 1; category <= kCategoryCount; ++category)
        BuildCategory(cell, category, y, dot);
    return cell;
}

void AchievementsTab::BuildCategory(kiln::extension::TableViewCell* cell, int category, float& y, float dotWidth)
{
    char key[32];
    std::snprintf(key, sizeof key, "achievement_level_%i", category);
    kiln::Label* title = CreateAlmanacLabel(AlmanacText(key), kFontConfig30, kAchievementsInk);
    title->setPosition(kiln::Vec2(title->getContentSize().width / 2, y));
    title->setAnchorPoint(kiln::Vec2(0, 1));
    cell->addChild(title, -static_cast<int>(y));

    // With y = 1000 the first row stands at 860. In a category of 7 the sixth trophy (k = 5)
    // starts a second row at 760, and 760 is what y becomes at the end. An empty category still
    // goes down by 140.
    float rowBase = y - 140;
    float x = 0;
    int done = 0;
    const std::vector<AchievementDefinition*>* records = achievementsOfCategory(category);
    const int size = records ? static_cast<int>(records->size()) : 0;
    for (int k = 0; k < size; ++k) {
        AchievementDefinition* record = (*records)[static_cast<size_t>(k)];
        if (k > 0 && k % 5 == 0) {
            rowBase -= 100;
            x = 0;
        }
        const std::string image = record->GetTrophyImageName();
        kiln::Sprite* trophy = kiln::Sprite::createWithSpriteFrameName(image);
        if (!trophy)
            continue;
        trophy->setTag(kTrophyTag);
        // This raw pointer links the node to its record: SelectAchievementNode reads it back,
        // FindTrophy and OnRewardCollected compare it. The records therefore have to stay in place
        // as long as the cell shows them.
        trophy->setUserData(record);
        trophy->setScale(0.75f);
        trophy->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        const kiln::Size scaled(trophy->getContentSize().width * 0.75f, trophy->getContentSize().height * 0.75f);
        // The anchor is the centre, so half the scaled size is added to x and to the row's base. A
        // picture 80 wide is shown 60 wide: its centre is at 30, and the next slot starts at 75.
        trophy->setPosition(kiln::Vec2(x + scaled.width / 2, rowBase + scaled.height / 2));
        cell->addChild(trophy, -k);
        x += scaled.width + 15;
        const kiln::Vec2 centre(trophy->getContentSize().width / 2, trophy->getContentSize().height / 2);
        if (record->IsDone) {
            ++done;
            if (!record->RewardTaken) {
                // The first trophy with a reward waiting, in list order, is the one init scrolls
                // to.
                if (!mpScrollTarget)
                    mpScrollTarget = trophy;
                // The pulse swings around the trophy's own scale of 0.75 and is tagged so that
                // OnRewardCollected can stop just this action.
                kiln::Action* pulse = CreatePulsateScaleAround(0.75f, 0.1f, 0.8f);
                pulse->setTag(kPulseTag);
                trophy->runAction(pulse);
            }
        } else {
            DrawAsAlmanacSilhouette(trophy, kiln::Color3B(195, 171, 140));
            const float percent = achievementsPercent(record);
            // A trophy without progress gets no fill and no percent text; RefreshAchievement adds
            // them when the first progress comes.
            if (percent > 0)
                AddAlmanacProgressFill(trophy, image, percent, kFontConfig20, kiln::Vec2(0.5f, 0), kPercentTag,
                                       kFillTag);
        }
        if (miHighlightedAchievementId != -1 && miHighlightedAchievementId == record->id)
            if (FingerPointer* finger = FingerPointer::create(0, -40)) {
                finger->setPosition(centre);
                finger->setTag(kFingerTag);
                trophy->addChild(finger, INT_MAX);
            }
    }

    kiln::Label* counter = CreateAlmanacLabel(achievementsCounterText(done, size), kFontConfig30, kAchievementsInk);
    counter->setAnchorPoint(kiln::Vec2(0, 1));
    // The tag holds the category, so GetCategoryCount and IncrementCategoryCounter can find the
    // label again. The number done is kept in the map under the same node, which saves reading it
    // back from the text.
    counter->setTag(kCounterTag + category);
    mmCategoryCounters[counter] = done;
    cell->addChild(counter);
    const float titleRight = title->getPositionX() + title->getContentSize().width;
    float counterX = titleRight + 5;
    // The leader ends where the counter still fits inside the list.
    const float free = 400 - titleRight - counter->getContentSize().width - 5;
    // With the title ending at 150 and a counter 50 wide, 195 are free; dots 5 wide make that 39,
    // and 44 are drawn.
    const int dots = dotWidth > 0 ? static_cast<int>(free / dotWidth) : -5;
    // From -4 up at least one dot is drawn. Anything lower would turn negative in the cast to
    // size_t and ask for a huge text, so the leader is left out and the counter stays 5 to the
    // right of the title. A dot width of zero takes the same way through the -5.
    if (dots >= -4) {
        kiln::Label* leader =
            CreateAlmanacLabel(std::string(static_cast<size_t>(dots + 5), '.'), kFontConfig20, kAchievementsLeader);
        leader->setAnchorPoint(kiln::Vec2(0, 0));
        leader->setPosition(kiln::Vec2(titleRight, title->getPositionY() - title->getContentSize().height));
        cell->addChild(leader);
        counterX = leader->getPositionX() + leader->getContentSize().width + 5;
    }
    counter->setPosition(kiln::Vec2(counterX, title->getPositionY()));
    y = rowBase;
}

void AchievementsTab::ScrollToNode(kiln::Node* node)
{
    if (!node || !mpTableView)
        return;
    // An offset of 0 shows the bottom of the list, and a negative one moves the content down to
    // show what is higher up. With a view of 500, a node at 700 and 100 high gives -300. One at
    // 300 would give 100 and is held at 0, so that no gap opens under the list.
    kiln::Vec2 offset(0, mTableViewSize.height - node->getPositionY() - node->getContentSize().height);
    if (offset.y > 0)
        offset.y = 0;
    mpTableView->setContentOffset(offset, false);
}

void AchievementsTab::ReloadKeepingScroll()
{
    ReloadAlmanacTableKeepingTop(mpTableView);
}

void AchievementsTab::SetHighlightedAchievement(int id)
{
    miHighlightedAchievementId = id;
    // The fingers are placed while the cell is built, so a new highlight shows only after a
    // rebuild.
    ReloadKeepingScroll();
}

void AchievementsTab::ClearHighlightedAchievement()
{
    // Without a highlight there is nothing to take away, and the costly rebuild is spared.
    if (miHighlightedAchievementId == -1)
        return;
    miHighlightedAchievementId = -1;
    ReloadKeepingScroll();
}

void AchievementsTab::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                       kiln::Vec2 touchInCell)
{
    if (!cell)
        return;
    // The touch is given in the cell's space, the same space as the bounding boxes of its
    // children. Titles, counters and the marker are passed over by their tag, and the first trophy
    // under the touch ends the search.
    for (kiln::Node* child : cell->getChildren()) {
        if (child->getTag() != kTrophyTag || !child->getBoundingBox().containsPoint(touchInCell))
            continue;
        if (child == mpSelectedNode)
            return;
        if (AudioManager* audio = AudioManager::getInstance())
            audio->PlaySound(87);
        SelectAchievementNode(child);
        return;
    }
}

void AchievementsTab::SelectAchievementNode(kiln::Node* trophy)
{
    if (!trophy)
        return;
    trophy->setScale(0.7f);
    if (mpSelectedNode) {
        mpSelectedNode->setScale(0.8f);
        // The finger of the trophy left behind is shown again, while the finger of the one now
        // selected is hidden below, as the player has followed it.
        if (auto* finger = dynamic_cast<FingerPointer*>(mpSelectedNode->getChildByTag(kFingerTag)))
            finger->fadeIn();
    }
    mpSelectedNode = trophy;
    mpSelectedAchievement = static_cast<AchievementDefinition*>(trophy->getUserData());
    if (kiln::Node* finger = trophy->getChildByTag(kFingerTag))
        finger->setOpacity(0);
    if (mpSelectionMarker) {
        // The marker sits 20 above the trophy's upper edge: a picture 100 high at scale 0.7
        // reaches 35 above its centre, so the marker goes 55 above it.
        const float trophyHeight = trophy->getContentSize().height * trophy->getScaleY();
        const float markerHeight = mpSelectionMarker->getContentSize().height * mpSelectionMarker->getScaleY();
        mpSelectionMarker->setVisible(true);
        mpSelectionMarker->setPosition(
            kiln::Vec2(trophy->getPositionX(), trophy->getPositionY() + trophyHeight / 2 + 20));
        // The old bobbing is stopped first, or two endless moves would add up. The way down and
        // the way up are equal, so the marker does not drift: one 40 high goes 18 down and 18 up
        // in each second.
        mpSelectionMarker->stopAllActions();
        mpSelectionMarker->runAction(kiln::RepeatForever::create(kiln::Sequence::create(
            kiln::EaseSineIn::create(kiln::MoveBy::create(0.5f, kiln::Vec2(0, -0.45f * markerHeight))),
            kiln::EaseSineOut::create(kiln::MoveBy::create(0.5f, kiln::Vec2(0, 0.45f * markerHeight))), nullptr)));
    }
    // The node and the record are stored before the event goes out, so a listener that asks this
    // page already sees the new selection. AchievementDescriptionTab fills its page from this
    // record.
    dispatchEvent(new ORVEvent("Almanach achievement selected", kORVEventAchievementSelect,
                               new ORVEventData<AchievementDefinition*>(mpSelectedAchievement)));
}

// Records are compared by address, and a null record is turned away first, since a child without
// user data would equal it.
kiln::Sprite* AchievementsTab::FindTrophy(const AchievementDefinition* record) const
{
    kiln::extension::TableViewCell* cell = Cell();
    if (!cell || !record)
        return nullptr;
    for (kiln::Node* child : cell->getChildren())
        if (child->getTag() == kTrophyTag && child->getUserData() == record)
            return dynamic_cast<kiln::Sprite*>(child);
    return nullptr;
}

void AchievementsTab::RefreshAchievement(AchievementDefinition* record)
{
    kiln::Sprite* trophy = FindTrophy(record);
    // FindTrophy gives null for a null record, so the test of the trophy must come first to keep
    // record from being read through null. A collected achievement has nothing left to change
    // here.
    if (!trophy || record->RewardTaken)
        return;
    kiln::Node* fill = trophy->getChildByTag(kFillTag);
    kiln::Node* label = trophy->getChildByTag(kPercentTag);
    if (record->IsDone) {
        if (!fill)
            return;
        // Setting the plain shader and white undoes the silhouette, so the trophy shows its own
        // colours without a rebuild of the list.
        if (kiln::GLProgramCache* cache = kiln::GLProgramCache::getInstance())
            if (kiln::GLProgram* normal =
                    cache->getGLProgram(kiln::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP))
                trophy->setGLProgram(normal);
        trophy->setColor(kiln::Color3B::WHITE);
        fill->removeFromParentAndCleanup(true);
        if (label)
            label->removeFromParentAndCleanup(true);
        IncrementCategoryCounter(record->category);
        if (!mpScrollTarget)
            mpScrollTarget = trophy;
        // The pulse is built around the present scale, not a fixed 0.75, because a selection may
        // have changed it.
        kiln::Action* pulse = CreatePulsateScaleAround(trophy->getScale(), 0.1f, 0.8f);
        pulse->setTag(kPulseTag);
        trophy->runAction(pulse);
        return;
    }
    const float percent = achievementsPercent(record);
    // No fill means the progress was zero when the trophy was built, so the fill and its text are
    // made now, with the same tags as in BuildCategory.
    if (!fill) {
        if (percent > 0)
            AddAlmanacProgressFill(trophy, record->GetTrophyImageName(), percent, kFontConfig20, kiln::Vec2(0.5f, 0),
                                   kPercentTag, kFillTag);
        return;
    }
    // The text and the fill are changed in place. The cast of a missing label gives null, so the
    // fill is updated even without one.
    if (auto* text = dynamic_cast<kiln::Label*>(label))
        text->setString(AlmanacPercentText(percent));
    if (auto* timer = dynamic_cast<kiln::ProgressTimer*>(fill))
        timer->setPercentage(percent);
}

void AchievementsTab::IncrementCategoryCounter(int category)
{
    kiln::extension::TableViewCell* cell = Cell();
    auto* counter = cell ? dynamic_cast<kiln::Label*>(cell->getChildByTag(kCounterTag + category)) : nullptr;
    if (!counter)
        return;
    // The count goes up by one from the number BuildCategory stored, while the total is read
    // again: "3/12" becomes "4/12". It must be called once per achievement that gets done, since
    // it does not count the records anew.
    const int count = ++mmCategoryCounters[counter];
    counter->setString(achievementsCounterText(count, achievementsCategorySize(category)));
}

void AchievementsTab::OnRewardCollected(AchievementDefinition* record)
{
    kiln::extension::TableViewCell* cell = Cell();
    if (!cell || !record)
        return;
    // The record is known not to be null here, so children without user data cannot match.
    for (kiln::Node* child : cell->getChildren())
        if (child->getUserData() == record) {
            // The pulse has to stop first, or it would go on setting the scale against the new
            // action. It may stop at any point of its swing, so the trophy is brought back to 0.75
            // from wherever it is.
            child->stopActionByTag(kPulseTag);
            child->runAction(kiln::ScaleTo::create(0.15f, 0.75f));
            return;
        }
}
