// Entering a board: the farm's calendar page flight, the board's start, the
// checks that wait for the scene to be on screen (daily reward, tutorials,
// the almanac's first flag), the achievements that count per board and the
// experience boost running out while a board is played.
#include <algorithm>
#include <climits>

#include "Board/Board.h"
#include "Board/BoardState.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/BoardSceneSheet.h"
#include "BoardScene/TimeFlowBar.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Challenges/AchievementManager.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CustomActions.h"
#include "UI/GeometryHelpers.h"
#include "UI/GuiHelpers.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {
// The experience boost's timed events.
constexpr uint64_t kXPBonusBoostKind = 8;
constexpr int kCalendarSound = 137;
// The achievements that count within one board.
constexpr int kBoardAchievementTypes[] = {1010, 1012, 1013, 1043, 1041};
} // namespace

// First half of entering a board: it reports the entry, then starts the board either directly or
// behind the calendar flight. A board that is missing or already finished is not started again.
void BoardScene::onEnterTransitionDidFinishBeforeAchievementCheck()
{
    Profile* profile = Profile::getInstance();
    // A missing profile counts as not being on the caravan, so the event still goes out; missing
    // rules hold it back.
    if (!(profile && profile->PlayerOnCaravan) && mpRules && mpRules->BoardMode != 4 && miEntryMode == 2)
        dispatchEvent(new ORVEvent("Entered Puzzle Board", 177, new ORVEventData<int>(miBoardType)));
    if (!mpBoard || mpBoard->GetState() == BOARD_STATE_FINISHED)
        return;
    if (miBoardType == 1 && mpTimeFlowBar && mpTimeFlowBar->GetCalendarNode()) {
        StartCalendarFlight();
        // The start is put off by 0.7 seconds to leave room for the page flight; the other branch
        // has no flight and starts the board immediately.
        mpBoard->ChangeStateAfter(BOARD_STATE_STARTED, 0.7f);
    } else {
        mpBoard->ChangeState(BOARD_STATE_STARTED);
    }
}

void BoardScene::StartCalendarFlight()
{
    kiln::Node* calendar = mpTimeFlowBar ? mpTimeFlowBar->GetCalendarNode() : nullptr;
    if (!calendar || !mpBoard)
        return;
    // While this is set, onEnterTransitionDidFinishAfterAchievementCheck returns at once, so the
    // daily reward and tutorials don't appear over the flying page. OnCalendarFlightFinished
    // clears it.
    mbCalendarFlightRunning = true;
    LoadBoardSceneSheet();
    // The bar's calendar waits empty until the page lands on it.
    calendar->setVisible(false);

    kiln::Sprite* page = kiln::Sprite::createWithSpriteFrameName("gui_calendar_02.png");
    const kiln::Size size = page->getContentSize();
    auto* flight = kiln::Node::create();
    flight->setContentSize(size);
    flight->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    page->setPosition(size.width / 2, size.height / 2);
    flight->addChild(page);
    LocalisationManager* texts = LocalisationManager::getInstance();
    const std::string moves = std::to_string(mpTimeFlowBar->GetMovesLeft());
    // Without the localisation manager, or if it returns no label, the system font is used, so the
    // label is set by the time it is coloured and placed below.
    kiln::Label* label = texts ? texts->CreateLabel(moves, kFontConfig40, kiln::TextHAlignment::CENTER, 0) : nullptr;
    if (!label)
        label = kiln::Label::createWithSystemFont(moves, "sans-serif", 40);
    label->setColor(kiln::Color3B(95, 84, 56));
    label->setPosition(size.width * 0.5f, size.height * 0.45f);
    flight->addChild(label);

    const kiln::Size boardSize = mpBoard->getContentSize();
    // Start and end are the centres of the board and of the bar's calendar, both in world space,
    // because the two nodes have different parents to measure from.
    const kiln::Vec2 start = mpBoard->convertToWorldSpace(kiln::Vec2(boardSize.width / 2, boardSize.height / 2));
    const kiln::Size calendarSize = calendar->getContentSize();
    const kiln::Vec2 end =
        calendar->convertToWorldSpace(kiln::Vec2(calendarSize.width / 2, calendarSize.height / 2));
    const kiln::Vec2 boardLeft = mpBoard->convertToWorldSpace(kiln::Vec2::ZERO);
    const kiln::Vec2 boardRight = mpBoard->convertToWorldSpace(kiln::Vec2(boardSize.width, 0));
    // The curve bends through a point 90% of the way across the board and 30% of the height from
    // start to end. With the board from x 300 to 900, start y 320 and end y 600, that is (840,
    // 404).
    const kiln::Vec2 middle(boardLeft.x + 0.9f * (boardRight.x - boardLeft.x), start.y + 0.3f * (end.y - start.y));
    kiln::BezierConfig toMiddle, toEnd;
    MakeSmoothBezierPair(start, middle, end, toMiddle, toEnd);
    flight->setPosition(start);
    addChild(flight, mpTimeFlowBar->getLocalZOrder() + 1, kCalendarFlightTag);

    // The scale at which the page is as wide as the calendar it lands on. A calendar 60 wide at
    // scale 0.5 shows 30, so a page 120 wide lands at 0.25. A page without width keeps its own
    // scale, which avoids dividing by zero.
    const float landingScale =
        size.width > 0 ? calendarSize.width * calendar->getScaleX() / size.width : flight->getScale();
    // Read now and captured by value, so the bounce at landing ends at the calendar's own scale.
    const float calendarScale = calendar->getScale();
    // The steps run in order: sound, bounce, flight, landing. The two curve halves take 0.15
    // seconds each, matching the 0.3 seconds of scaling beside them, so the page reaches its final
    // size just as it arrives.
    flight->runAction(kiln::Sequence::create(
        PlaySoundAction::create(kCalendarSound), CreateBoingAction(0, flight->getScale(), 0.7f),
        kiln::Spawn::create(kiln::Sequence::create(kiln::BezierTo::create(0.15f, toMiddle),
                                                   kiln::BezierTo::create(0.15f, toEnd), nullptr),
                            kiln::ScaleTo::create(0.3f, landingScale), nullptr),
        kiln::CallFunc::create([calendar, calendarScale] {
            calendar->setVisible(true);
            calendar->runAction(CreateBoingAction(0, calendarScale, 0.75f));
        }),
        // The scene's own follow-up runs before the page goes: its removal
        // stops the page's actions.
        kiln::CallFunc::create([this] { OnCalendarFlightFinished(); }), kiln::RemoveSelf::create(true), nullptr));
}

void BoardScene::OnCalendarFlightFinished()
{
    // Must be cleared before the call below, which would otherwise return without doing anything.
    mbCalendarFlightRunning = false;
    onEnterTransitionDidFinishAfterAchievementCheck();
}

// Second half of entering a board. It can be reached while the page is still flying, in which case
// it does nothing, and OnCalendarFlightFinished calls it again after the landing.
void BoardScene::onEnterTransitionDidFinishAfterAchievementCheck()
{
    if (mbCalendarFlightRunning)
        return;
    Profile* profile = Profile::getInstance();
    // A finished board skips the daily reward check; having no board at all does not.
    if (profile && !(mpBoard && mpBoard->GetState() == BOARD_STATE_FINISHED))
        profile->CheckDailyReward();
    TutorialManager* tutorials = TutorialManager::getInstance();
    if (tutorials)
        tutorials->resumeTutorials(this);
    // The empty branch keeps a missing tutorial manager away from the branches below, which use
    // the pointer unchecked.
    if (!tutorials) {
    } else if (miBoardType == 1) {
        // Several tutorials can be asked for on one entry, so the order of these calls is the
        // order in which they are requested: 5, 11, 12, then 64.
        tutorials->playOrQueueTutorial(this, 5);
        if (mpRules && std::any_of(mpRules->AvailableTools.begin(), mpRules->AvailableTools.end(),
                                   [](const EntityDefinition* tool) {
                                       return tool && tool->id == BoardInventoryNode::kTutorialTool;
                                   }))
            tutorials->playOrQueueTutorial(this, 11);
        if (mpRules && mpRules->IsPuzzleAvailable(1))
            tutorials->playOrQueueTutorial(this, 12);
        // Tutorial 64 needs all of this together: not yet played, building 7 next in the kingdom,
        // and village 1.
        if (!tutorials->wasTutorialPlayed(64) && profile && profile->NextKingdomBuilding &&
            profile->NextKingdomBuilding->id == 7 && mpVillage && mpVillage->GetId() == 1)
            tutorials->playOrQueueTutorial(this, 64);
    } else if (miBoardType == 3) {
        // One entry asks for at most one of these two: 24 gets its turn only on an entry where 23
        // has already been played.
        if (!tutorials->wasTutorialPlayed(23))
            tutorials->playOrQueueTutorial(this, 23);
        else if (!tutorials->wasTutorialPlayed(24))
            tutorials->playOrQueueTutorial(this, 24);
    }
    // The flag is tested before it is set, so the profile is saved here only the first time and
    // not on every entry.
    if (profile && profile->IsPuzzleUnlocked(2) && !profile->GetAlmanacTabFlag(0, 0)) {
        profile->SetAlmanacTabFlag(0, 0, true, true);
        profile->SaveWithAchievements();
    }
}

void BoardScene::resetBoardAchievements()
{
    AchievementManager* achievements = AchievementManager::getInstance();
    if (!achievements)
        return;
    for (int type : kBoardAchievementTypes)
        achievements->ResetAchievementsProgress(type, INT_MIN, false);
}

bool BoardScene::OnTimeEvent(const TimeManager::TimeEvent& event)
{
    // The low 32 bits of the tag carry the event's kind, and the upper bits are ignored in the
    // comparison: 0x500000008 matches kind 8. Events of other kinds return false and are left
    // untouched.
    if ((event.tag & 0xffffffffu) != kXPBonusBoostKind)
        return false;
    if (TimeManager* time = TimeManager::getInstance()) {
        // Removal takes the full tag, upper bits included, so it names this one event and not the
        // whole kind.
        time->RemoveEvent(event.tag);
        time->Save(false);
    }
    // Runs even without a time manager, so the end of the boost is still handled on the board.
    OnXPBonusFinished();
    return true;
}
