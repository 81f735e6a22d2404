/*
 * Shows the challenges of the player's present place as a table, or a speaking herald when no
 * table was made. init() settles which kind of list the page shows, and the table callbacks then
 * ask ChallengeManager for counts and entries of that kind, with the village id read anew at each
 * call. Cells report their destruction to the page, which keeps mvCells and mpSelectedCell free of
 * dead pointers, and the destructor cuts that link from the other side. Touching a row clears its
 * mark on screen and in the profile.
 */
#include "Challenges/StoryChallengesTab.h"

#include <algorithm>

#include "Almanac/AlmanacHeraldSpeech.h"
#include "Almanac/AlmanacTableScroll.h"
#include "Challenges/ChallengeManager.h"
#include "Challenges/StoryChallengeCell.h"
#include "Data/ChallengeDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWDecoratedLabel.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"

namespace {

// An endless village (and the first village once finished) is past its story.
constexpr int kStoryTabLastStoryKind = 2;
// The closed village: its rows carry no "new" marks.
constexpr int kStoryTabClosedKind = 4;
const kiln::Color3B kStoryTabTextColour(99, 65, 37);

// Read from the profile each time, so the page keeps no village id of its own. Without a profile
// the answer is -1.
int storyTabCurrentVillageId()
{
    const Profile* profile = Profile::getInstance();
    return profile ? profile->CurrentVillage : -1;
}

} // namespace

StoryChallengesTab* StoryChallengesTab::create(float width, float height)
{
    auto* tab = new StoryChallengesTab();
    if (!tab->init(width, height)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

// Only cells still listed need this: those destroyed earlier took themselves out through
// OnTableCellDestroyed().
StoryChallengesTab::~StoryChallengesTab()
{
    for (TableCell* cell : mvCells)
        cell->SetDestructionListener(nullptr);
}

// -1 covers a missing profile, missing definitions and an unknown village alike; init() then stays
// with kNoList unless the player is on a journey.
int StoryChallengesTab::CurrentVillageKind()
{
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const VillageDefinition* village =
        definitions ? definitions->GetVillageDefinition(storyTabCurrentVillageId()) : nullptr;
    return village ? village->GetVillageState() : -1;
}

bool StoryChallengesTab::init(float width, float height)
{
    if (!kiln::Node::init())
        return false;
    // The journey test comes first, so missions win over whatever village is current. Being in the
    // kingdom counts as a journey only while ActiveCaravan is not -1. For villages, kind 2 still
    // gives the story list and kind 3 the endless one.
    const Profile* profile = Profile::getInstance();
    if (profile && (profile->PlayerOnCaravan || (profile->PlayerOnKingdom && profile->ActiveCaravan != -1)))
        miListKind = kCaravanList;
    else if (const int kind = CurrentVillageKind(); kind != -1)
        miListKind = kind > kStoryTabLastStoryKind ? kEndlessList : kStoryList;
    setContentSize(kiln::Size(width, height));
    if (MWDecoratedLabel* header = MWDecoratedLabel::create("text_decoration.png", KitText("alm_quests"),
                                                            kiln::Color3B(97, 62, 34), kFontConfig24Bold, 8)) {
        header->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        header->setPosition(width / 2, height - 42);
        addChild(header);
    }
    // The row count depends on miListKind, so the kind must be settled before this test. A caravan
    // gets its table even with no rows; the other lists need at least one.
    if (miListKind == kCaravanList || numberOfCellsInTableView(nullptr) > 0) {
        // The table starts 25 above the bottom and is 95 shorter than the page, which leaves a
        // strip of 70 at the top for the header.
        mTableSize = kiln::Size(width, height - 95);
        mpTableView = CreateAlmanacTable(this, this, mTableSize, kiln::Vec2(0, 25));
        if (mpTableView)
            addChild(mpTableView, 2);
    }
    if (!mpTableView)
        CreateEmptyStateNode();
    ReloadKeepingOffset();
    RegisterEventTypes();
    return true;
}

void StoryChallengesTab::SetTabEnabled(bool enabled)
{
    if (mpTableView)
        mpTableView->setTouchEnabled(enabled);
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}

void StoryChallengesTab::OnTableCellDestroyed(TableCell* cell)
{
    // Both the selection and the list hold plain pointers, so both must forget the cell here.
    if (cell == mpSelectedCell)
        mpSelectedCell = nullptr;
    mvCells.erase(std::remove(mvCells.begin(), mvCells.end(), cell), mvCells.end());
}

ssize_t StoryChallengesTab::numberOfCellsInTableView(kiln::extension::TableView*)
{
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    if (!challenges)
        return 0;
    const int village = storyTabCurrentVillageId();
    // An endless list with everything claimed counts as empty, which makes init() choose the
    // herald over a table.
    if (miListKind == kEndlessList && challenges->AreAllEndlessChallengesClaimed(miListKind, village))
        return 0;
    return challenges->GetChallengesCount(miListKind, village);
}

kiln::extension::TableViewCell* StoryChallengesTab::tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx)
{
    kiln::extension::TableViewCell* row = TakeEmptyAlmanacCell(table, idx);
    // Row 0 gets order 0 and row 3 gets -3, so where rows overlap the earlier one is drawn on top.
    row->setLocalZOrder(static_cast<int>(-idx));
    const ChallengeManager* challenges = ChallengeManager::getInstance();
    ChallengeDefinition* challenge =
        challenges ? challenges->GetChallengeAt(static_cast<int>(idx), miListKind, storyTabCurrentVillageId()) : nullptr;
    // A row the list no longer has (it changed under the table) stays empty.
    StoryChallengeCell* cell = StoryChallengeCell::create(this, cellSizeForTable(table), challenge, true, true);
    if (!cell)
        return row;
    mvCells.push_back(cell);
    const kiln::Size size = cell->getContentSize();
    // Centres the cell across the table and on the middle of the 160 high slot; a cell of height
    // 160 ends up at y = 80 - 80 = 0.
    cell->setPosition(mTableSize.width / 2 - size.width / 2, 80 - size.height / 2);
    row->addChild(cell, 0, kCellTag);
    if (idx == miSelectedRow) {
        cell->SetSelected(true);
        mpSelectedCell = cell;
    }
    // From here on challenge is not null: create() gives no cell for a null one, and that case has
    // already returned.
    const Profile* profile = Profile::getInstance();
    if (profile && profile->IsNewlyUnlockedObject(2, challenge->id, -1) && CurrentVillageKind() != kStoryTabClosedKind)
        if (kiln::Sprite* mark = kiln::Sprite::createWithSpriteFrameName("gui_almanac_notification_01.png")) {
            mark->setPosition(size.width * 0.05f + mark->getContentSize().width / 2, size.height * 0.9f);
            mark->runAction(CreateBreathingAction());
            // The mark hangs on the row and not on the cell, because tableCellTouched() looks it
            // up by tag among the row's children.
            row->addChild(mark, 1, kNewMarkTag);
        }
    return row;
}

void StoryChallengesTab::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* row, kiln::Vec2)
{
    // Rows of the closed village show no marks, so a touch there leaves the profile's entry as it
    // is.
    if (!row || CurrentVillageKind() == kStoryTabClosedKind)
        return;
    if (kiln::Node* mark = row->getChildByTag(kNewMarkTag))
        mark->removeFromParentAndCleanup(true);
    // A row left without a cell passes through harmlessly: no child has the tag, and the cast of
    // null gives null.
    if (auto* cell = dynamic_cast<StoryChallengeCell*>(row->getChildByTag(kCellTag)))
        if (Profile* profile = Profile::getInstance(); profile && cell->GetChallenge())
            profile->RemoveNewlyUnlockedObject(2, cell->GetChallenge()->id, true, -1);
}

void StoryChallengesTab::ReloadKeepingOffset()
{
    ReloadAlmanacTableKeepingTop(mpTableView);
}

void StoryChallengesTab::CreateEmptyStateNode()
{
    kiln::Node* panel = kiln::Node::create();
    panel->setContentSize(kiln::Size(440, 160));
    panel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    panel->setPosition(getContentSize().width / 2, getContentSize().height * 0.74f);
    addChild(panel, 0, kEmptyStateTag);
    // Both labels are children of the speech frame and are placed by its size, so without a frame
    // no text is added.
    MWScale9Node* frame = AddAlmanacHeraldSpeech(panel, 0.1f);
    if (!frame)
        return;
    // Once the story is told (or in an endless village) the herald says it
    // is all done here; the caravan has its own words.
    const bool caravan = miListKind == kCaravanList;
    const kiln::Size size = frame->getContentSize();
    if (kiln::Label* heading = CreateKitLabel(KitText(caravan ? "info_missions_h" : "quests_after_h"),
                                              kFontConfig24Bold, 0, 0)) {
        heading->setColor(kStoryTabTextColour);
        heading->setPosition(size.width / 2, size.height * 0.8f);
        frame->addChild(heading);
    }
    if (kiln::Label* text = CreateKitLabel(KitText(caravan ? "info_missions_t" : "quests_after_t"), kFontConfig20, 1,
                                           static_cast<unsigned int>(size.width * 0.9f))) {
        text->setColor(kStoryTabTextColour);
        text->setPosition(size.width / 2, size.height * 0.4f);
        frame->addChild(text);
    }
}
