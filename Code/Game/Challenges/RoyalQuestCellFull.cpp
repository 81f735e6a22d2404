/*
 * Builds one row of the royal quest list: either a dashed separator, or a framed quest with its
 * owner's coat, a speech bubble, the other participants' coats and the controls its state allows.
 * Setup clears the old content and picks the builder; BuildQuest then lays out the row from left
 * to right, since later parts measure the earlier ones. The cell keeps plain pointers to its child
 * nodes and to the quest's participants, and the hit tests, button presses and animations work
 * from these. A server time event brings the countdown up to date without rebuilding the row.
 */
#include "Challenges/RoyalQuestCellFull.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "Challenges/ChallengeManager.h"
#include "Challenges/RoyalQuestsManager.h"
#include "Data/ChallengeDefinition.h"
#include "Profile/Profile.h"
#include "Data/DefinitionsManager.h"
#include "Data/KingdomLevelDefinition.h"
#include "Data/RoyalQuestDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Helpers/JsonHelpers.h"
#include "Localisation/LocalisationManager.h"
#include "Server/ServerDataManager.h"
#include "Server/ServerQuestData.h"
#include "Challenges/ChallengeRepresentationNode.h"
#include "Kingdom/CoatOfArms.h"
#include "Tutorial/FingerPointer.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "UI/MWScale9Node.h"
#include "UI/TimerLabel.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/renderer/GLProgramCache.h"

namespace {

constexpr const char* kRoyalQuestCellAtlas = "Atlases/royal_quests.plist";
constexpr float kRoyalQuestCellSlotScale = 0.7395833f;
const kiln::Color3B kRoyalQuestCellBrown(97, 62, 34);
const kiln::Color3B kRoyalQuestCellGreen(150, 165, 21);
const kiln::Color3B kRoyalQuestCellRed(198, 32, 12);

// Falls back to the key itself when there is no localisation manager, so a caller gets a printable
// string in either case.
std::string royalQuestCellText(const char* key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key) : std::string(key);
}

// A width of 0 is passed for text that should stay on one line, a positive one for text to be
// wrapped. The system font fallback ignores both font and width, but it means callers can measure
// and place the result without a null check.
kiln::Label* royalQuestCellLabel(const std::string& text, FontConfigType font, unsigned int width,
                                 const kiln::Color3B& colour)
{
    kiln::Label* label = nullptr;
    if (LocalisationManager* texts = LocalisationManager::getInstance())
        label = texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, width);
    if (!label)
        label = kiln::Label::createWithSystemFont(text, "Helvetica", 18);
    label->setColor(colour);
    return label;
}

// Null without a definitions store or a quest, so callers test the result before they reach for
// its challenge or price.
const RoyalQuestDefinition* royalQuestCellDefinition(const ServerQuestData* quest)
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    return store && quest ? store->GetRoyalQuestDefinition(quest->QuestDefinitionID) : nullptr;
}

// State 2 alone is not success: a quest that ended there short of its goal is shown as failed.
// State 3 gives false even with the goal reached, which is why the abandoned text and the reduced
// reward follow from this one test.
bool royalQuestCellSucceeded(const ServerQuestData& quest)
{
    return quest.QuestState == 2 && quest.isGoalReached();
}

// The group of equal progress the participant stands in, 0 the leaders; -1
// when absent.
int royalQuestCellPlace(const ServerQuestData& quest, const ServerQuestParticipantData* participant)
{
    // Members are matched by address, so the participant must come from this same quest and not be
    // a copy. With a ranking of {A, B}, {C}, both A and B get 0 and C gets 1; the badges later
    // show these as 1, 1 and 2.
    const auto ranking = quest.getRanking();
    for (size_t group = 0; group < ranking.size(); ++group)
        for (const ServerQuestParticipantData* member : ranking[group])
            if (member == participant)
                return static_cast<int>(group);
    return -1;
}

} // namespace

// The new cell is empty until Setup is called. It is handed over autoreleased, so the caller must
// retain it or add it to a parent to keep it.
RoyalQuestCellFull* RoyalQuestCellFull::create(ssize_t idx)
{
    auto* cell = new RoyalQuestCellFull();
    if (!cell->kiln::Node::init()) {
        delete cell;
        return nullptr;
    }
    cell->StartListening();
    cell->setIdx(idx);
    cell->autorelease();
    return cell;
}

void RoyalQuestCellFull::RegisterEventTypes()
{
    addEventListener(this, kORVEventServerTimeRefreshed);
}

bool RoyalQuestCellFull::HandleEvent(const ORVEvent* event)
{
    if (event && event->GetType() == kORVEventServerTimeRefreshed)
        RefreshTimer();
    return false;
}

// Does nothing unless the bubble was built with a countdown, the one case in which mpRefreshTimer
// is set.
void RoyalQuestCellFull::RefreshTimer()
{
    if (!mpRefreshTimer)
        return;
    mpRefreshTimer->SetTime(0.0f);
    ChallengeManager* hub = ChallengeManager::getInstance();
    const uint64_t now = ServerDataManager::exists() ? ServerDataManager::getInstance()->getServerTime(false) : 0;
    const uint64_t refresh = hub ? hub->GetRoyalQuestsRefreshTime() : 0;
    // Both times are unsigned, so subtracting a later now from an earlier refresh would wrap round
    // to a huge number. The comparison prevents that, and a refresh time already past leaves the
    // timer at the 0 set above.
    if (refresh > now)
        mpRefreshTimer->SetTime(static_cast<float>(refresh - now));
}

// The child nodes belong to the node tree, and removing them may destroy them, so each pointer to
// one has to be cleared in the same step. The cell goes on listening for time events afterwards,
// and a stale mpRefreshTimer would be used by the next one. Clearing mParticipants also drops the
// pointers into the old quest.
void RoyalQuestCellFull::Forget()
{
    removeAllChildren();
    mpOwnerCoat = nullptr;
    mpFrame = nullptr;
    mpStartButton = mpJoinButton = mpAbandonButton = mpBuyMoreButton = nullptr;
    mpRewardButton = nullptr;
    mpBubble = nullptr;
    mpRefreshTimer = nullptr;
    mpFinger = nullptr;
    mParticipants.clear();
}

// May be called again on the same cell to show another row. The quest is kept by pointer, and the
// participant entries point into it, so it must stay alive and its participants must not move
// until the next Setup. A null quest makes the row a separator.
void RoyalQuestCellFull::Setup(ServerQuestData* quest)
{
    Forget();
    mpQuest = quest;
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    // The atlas has to be loaded before either builder runs, because both create sprites by frame
    // name.
    if (!frames->isFileLoaded(kRoyalQuestCellAtlas))
        frames->addSpriteFramesWithFile(kRoyalQuestCellAtlas);
    if (quest) {
        miMode = 1;
        BuildQuest();
    } else {
        miMode = 0;
        BuildSeparator();
    }
}

void RoyalQuestCellFull::BuildSeparator()
{
    auto* row = kiln::Node::create();
    float x = 0, dashHeight = 0;
    const float dashWidth = kiln::Sprite::createWithSpriteFrameName("gui_dash.png")->getContentSize().width;
    // A row of n dashes has n - 1 gaps of 3, so adding one gap to the width lets a plain division
    // count them. For a width of 100 and dashes of 17, 103 / 20 gives 5 dashes, which take 5 * 17
    // + 4 * 3 = 97; a sixth would not fit.
    const int count = static_cast<int>((kWidth + 3) / (dashWidth + 3));
    for (int i = 0; i < count; ++i) {
        kiln::Sprite* dash = kiln::Sprite::createWithSpriteFrameName("gui_dash.png");
        dashHeight = dash->getContentSize().height;
        dash->setPosition(x + dashWidth / 2, dashHeight / 2);
        row->addChild(dash);
        x += dashWidth + 3;
    }
    // The last step of the loop added a gap with no dash after it, so it is taken off here to
    // centre the row exactly. The lower bound keeps the width from going to -3 when no dash fits.
    row->setContentSize(kiln::Size(std::max(0.0f, x - 3), dashHeight));
    row->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    setContentSize(GetSeparatorSize());
    row->setPosition(kWidth / 2, kSeparatorHeight / 2);
    addChild(row);
}

CoatOfArms* RoyalQuestCellFull::CreateCoat(const ServerUserKingdomData& kingdom) const
{
    // A short crest description or an unknown level falls back to the
    // defaults the coat itself knows.
    return CoatOfArms::createFromDescription(kingdom.KingdomLevel, kingdom.CrestDescription, true);
}

// Fills the frame in a fixed order: the bubble must be placed before the controls, which measure
// it, and the participant entries must be complete before the controls look up the player's place
// and the badges are added.
void RoyalQuestCellFull::BuildQuest()
{
    setContentSize(GetCellSize());
    ChallengeManager* hub = ChallengeManager::getInstance();
    ServerDataManager* server = ServerDataManager::exists() ? ServerDataManager::getInstance() : nullptr;
    const std::string playerQuestId = hub ? hub->GetRoyalQuestsUserID() : std::string();
    // A quest without an owner is treated as the player's own: the id and the name then come from
    // the player.
    const ServerQuestParticipantData* owner = mpQuest->getOwner();
    std::string ownerId = owner ? owner->UserID : playerQuestId;
    std::string ownerName = owner ? owner->KingdomData.Name : (server ? server->getUserName() : std::string());
    ServerUserKingdomData ownerKingdom;
    // The player's own kingdom is taken from the server manager's current data, not from the data
    // stored with the quest. Any other owner is looked up among the participants; if nothing is
    // found, the coat is made from a default kingdom record.
    if (ownerId == playerQuestId && server) {
        if (auto own = server->createCurrentUserKingdomData())
            ownerKingdom = *own;
    } else if (const ServerQuestParticipantData* found = mpQuest->findParticipant(ownerId)) {
        ownerKingdom = found->KingdomData;
    }
    // When the manager has no id for the player, the progress record filed under this quest's
    // owner may still supply one. Whether the row counts as the player's own, and so which buttons
    // it gets, depends on this id.
    std::string playerId = playerQuestId;
    if (playerId.empty() && hub)
        if (const RoyalQuestProgress* record = hub->FindRoyalQuestProgressByOwner(ownerId))
            playerId = record->userId;

    // 1. The owner's coat; without a level record the row shows nothing.
    mpOwnerCoat = CreateCoat(ownerKingdom);
    if (!mpOwnerCoat)
        return;

    // 2. The frame: the player's own row, a succeeded quest, the others.
    const bool own = playerId == ownerId;
    if (own)
        mpFrame = MWScale9Node::create("tile_border_25.png", "tile_border_26.png", "tile_border_27.png",
                                       kiln::Size(kWidth, kFrameHeight));
    else if (royalQuestCellSucceeded(*mpQuest))
        mpFrame = MWScale9Node::create("tile_border_07.png", "tile_border_08.png", "tile_border_09.png",
                                       kiln::Size(kWidth, kFrameHeight));
    else
        mpFrame = MWScale9Node::create("tile_border_05.png", "tile_border_06.png", nullptr,
                                       kiln::Size(kWidth, kFrameHeight));
    if (!mpFrame)
        return;
    mpFrame->setAnchorPoint(kiln::Vec2::ZERO);
    mpFrame->setPosition(0, 3);
    addChild(mpFrame, -1);

    // 3. The owner's coat and entry.
    mpOwnerCoat->setPosition(60, kFrameHeight - 60);
    mpFrame->addChild(mpOwnerCoat);
    // Without an owner record there is no entry, so the coat is still drawn but gets no place
    // badge and does not answer to touches.
    if (owner)
        mParticipants.push_back({mpOwnerCoat, owner, royalQuestCellPlace(*mpQuest, owner)});

    // 4. The owner's name.
    kiln::Label* name = royalQuestCellLabel(ownerName, kFontConfig20Bold, 0, kRoyalQuestCellBrown);
    name->setPosition(name->getContentSize().width * 0.5f + 7,
                      mpOwnerCoat->getPositionY() - 55 - name->getContentSize().height * 0.5f);
    mpFrame->addChild(name);

    // 5. The bubble: the challenge, or the text of the empty slot.
    const RoyalQuestDefinition* definition = royalQuestCellDefinition(mpQuest);
    // An unknown definition or one without a challenge leaves the bubble empty here, and the text
    // bubble takes its place. The same happens when the challenge node cannot be created.
    ChallengeDefinition* challenge = definition ? definition->challenge : nullptr;
    if (challenge) {
        auto* node = ChallengeRepresentationNode::create(challenge, mpQuest->getTotalProgress(), true, kBubbleWidth);
        if (node) {
            AddTextBubbleTail(node);
            mpBubble = node;
        }
    }
    if (!mpBubble)
        BuildTextBubble();
    if (mpBubble) {
        // With the anchor at the top left, the position is that corner. The controls rely on this:
        // they take x plus the width as the right edge, y as the top, and y minus half the height
        // as the middle.
        mpBubble->setAnchorPoint(kiln::Vec2(0, 1));
        mpBubble->setPosition(103, kFrameHeight - 6);
        mpFrame->addChild(mpBubble, 1);
    }

    // 6. The participants' slots beside the bubble.
    const float slotsX = 103 + kBubbleWidth + 40;
    std::vector<const ServerQuestParticipantData*> others;
    for (const ServerQuestParticipantData& participant : mpQuest->Participants)
        if (&participant != owner)
            others.push_back(&participant);
    // A running quest shows its free places as well, one fewer than the maximum because the owner
    // stands on the left. In the other states there are just as many slots as other participants,
    // so nothing invites the player to join.
    const size_t slots = mpQuest->QuestState == 1 ? ServerQuestData::kMaxParticipants - 1 : others.size();
    kiln::GLProgram* shape = kiln::GLProgramCache::getInstance() ? kiln::GLProgramCache::getInstance()->getGLProgram("ShapeShader") : nullptr;
    for (size_t i = 0; i < slots; ++i) {
        kiln::Node* icon = nullptr;
        const ServerQuestParticipantData* participant = i < others.size() ? others[i] : nullptr;
        CoatOfArms* coat = participant ? CreateCoat(participant->KingdomData) : nullptr;
        if (coat) {
            coat->setScale(kRoyalQuestCellSlotScale);
            icon = coat;
            if (!participant->ProgressUpdated) {
                // Not played yet: the coat faded.
                coat->setOpacity(100);
                coat->setCascadeOpacityEnabled(true);
            }
            mParticipants.push_back({icon, participant, royalQuestCellPlace(*mpQuest, participant)});
        } else {
            // An empty slot, or a participant without a coat to show.
            kiln::Sprite* solid = kiln::Sprite::createWithSpriteFrameName("coat_of_arms_solid.png");
            if (shape)
                solid->setGLProgram(shape);
            solid->setColor(kiln::Color3B(195, 171, 140));
            kiln::Sprite* mark = kiln::Sprite::createWithSpriteFrameName("question_mark_icon_02.png");
            mark->setPosition(solid->getContentSize().width / 2, solid->getContentSize().height / 2);
            solid->addChild(mark, 2);
            solid->setScale(kRoyalQuestCellSlotScale);
            icon = solid;
            // A participant whose coat could not be made still gets an entry, so the question mark
            // can carry a badge and be touched. A free slot gets none and is skipped by both.
            if (participant)
                mParticipants.push_back({icon, participant, royalQuestCellPlace(*mpQuest, participant)});
        }
        icon->setPosition(slotsX + static_cast<float>(i) * 70, kFrameHeight - 38);
        mpFrame->addChild(icon, 100);
    }

    // 7. The controls of the state; 8. the places.
    BuildStateControls(ownerId, playerId);
    // A failed or abandoned quest shows no places, and neither does one that has not been started.
    if (mpQuest->QuestState == 1 || royalQuestCellSucceeded(*mpQuest))
        AddPlaceBadges();
}

// Chooses between three texts, in this order: an invitation while the player may still join quests
// today, a notice when there is no server time, and otherwise the wait until new quests with a
// countdown. Only the last one creates mpRefreshTimer.
void RoyalQuestCellFull::BuildTextBubble()
{
    MWScale9Node* bubble = CreateTextBubble(true, kBubbleWidth, 70);
    if (!bubble)
        return;
    mpBubble = bubble;
    const float height = bubble->getContentSize().height;
    ChallengeManager* hub = ChallengeManager::getInstance();
    const uint64_t now = ServerDataManager::exists() ? ServerDataManager::getInstance()->getServerTime(false) : 0;
    if (hub && hub->CanJoinMoreRoyalQuestsToday()) {
        kiln::Label* text = royalQuestCellLabel(royalQuestCellText("sq_start_quest"), kFontConfig18, 306,
                                                kRoyalQuestCellBrown);
        const float line = text->getCommonLineHeight();
        // Text of more than two lines is centred vertically, so that it spreads evenly in the
        // bubble; shorter text hangs from the top with a margin of 12.
        if (text->getContentSize().height > 2 * line) {
            text->setAnchorPoint(kiln::Vec2(0, 0.5f));
            text->setPosition(12, height / 2);
        } else {
            text->setAnchorPoint(kiln::Vec2(0, 1));
            text->setPosition(12, height - 12);
        }
        bubble->addChild(text, 1);
        return;
    }
    // A time of 0 stands for no server time, and without it the countdown below would have nothing
    // to count from.
    if (now == 0) {
        kiln::Label* text = royalQuestCellLabel(royalQuestCellText("rq_no_join_without_internet"), kFontConfig24Bold,
                                                0, kRoyalQuestCellBrown);
        text->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        text->setPosition(kBubbleWidth / 2, 38);
        bubble->addChild(text, 1);
        return;
    }
    // The words of "sq_next_quests" on up to two lines, then the countdown.
    std::vector<std::string> words;
    std::istringstream split(royalQuestCellText("sq_next_quests"));
    for (std::string word; split >> word;)
        words.push_back(word);
    // The text is broken by hand because the countdown has to follow the last word, and a wrapped
    // label tells its overall size but not where its last line ends. This label is used for
    // measuring and is not added to the bubble.
    kiln::Label* measure = royalQuestCellLabel("", kFontConfig18, 0, kRoyalQuestCellBrown);
    std::string measured;
    size_t breakAt = words.size();
    for (size_t i = 0; i < words.size(); ++i) {
        measured += words[i];
        if (i + 1 < words.size())
            measured += " ";
        measure->setString(measured);
        // The word that makes the line wider than 306 starts the second line. If words 0 to 3 fit
        // and adding word 4 does not, breakAt is 4 and the first line holds the four words before
        // it. If the text fits as a whole, breakAt keeps its start value, the word count, and no
        // second line is made.
        if (measure->getContentSize().width > 306) {
            breakAt = i;
            break;
        }
    }
    std::string first, second;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i < breakAt)
            first += (first.empty() ? "" : " ") + words[i];
        else
            second += words[i] + " ";
    }
    kiln::Label* lineOne = royalQuestCellLabel(first, kFontConfig18, 306, kRoyalQuestCellBrown);
    lineOne->setAnchorPoint(kiln::Vec2(0, 1));
    lineOne->setPosition(12, height - 12);
    bubble->addChild(lineOne, 3);
    kiln::Label* last = lineOne;
    if (!second.empty()) {
        // Made without a wrapping width, so its content width is that of the text and the
        // countdown can be put right behind it.
        kiln::Label* lineTwo = royalQuestCellLabel(second, kFontConfig18, 0, kRoyalQuestCellBrown);
        lineTwo->setAnchorPoint(kiln::Vec2(0, 1));
        lineTwo->setPosition(12, lineOne->getPositionY() - lineOne->getContentSize().height);
        bubble->addChild(lineTwo, 4);
        last = lineTwo;
    }
    const uint64_t refresh = hub ? hub->GetRoyalQuestsRefreshTime() : 0;
    mpRefreshTimer = TimerLabel::createWithMode(kFontConfig18, 0, 0, refresh > now ? static_cast<float>(refresh - now) : 0.0f);
    if (!mpRefreshTimer)
        return;
    mpRefreshTimer->setColor(kRoyalQuestCellBrown);
    mpRefreshTimer->setAnchorPoint(kiln::Vec2(0, 1));
    float x = last->getPositionX() + last->getContentSize().width + 3;
    float y = last->getPositionY();
    // A countdown that would run past the text area moves to a line of its own, back at the left
    // margin and one text height lower.
    if (12 + x + mpRefreshTimer->getContentSize().width > 306) {
        x = 12;
        y -= last->getContentSize().height;
    }
    mpRefreshTimer->setPosition(x, y);
    bubble->addChild(mpRefreshTimer, 1);
}

// Adds what the state calls for: a reward to collect for an ended quest (2 or 3), abandoning or
// joining for a running one (1), and starting or buying more for the player's own unstarted one
// (-1). Any other state gets nothing. Buttons that are not created stay null, as Forget left them,
// and the hit tests then report no touch on them.
void RoyalQuestCellFull::BuildStateControls(const std::string& ownerId, const std::string& playerId)
{
    ChallengeManager* hub = ChallengeManager::getInstance();
    const RoyalQuestDefinition* definition = royalQuestCellDefinition(mpQuest);
    ChallengeDefinition* challenge = definition ? definition->challenge : nullptr;
    const float bubbleRight = mpBubble ? mpBubble->getPositionX() + mpBubble->getContentSize().width : 103 + kBubbleWidth;
    const float right = bubbleRight - 4;
    // The middle of the free space between the bubble and the right edge of the row, where the
    // state texts and the main buttons are centred.
    const float centre = (bubbleRight + kWidth) / 2;
    auto addStateLabel = [&](const char* key, FontConfigType font, const kiln::Color3B& colour) {
        kiln::Label* label = royalQuestCellLabel(royalQuestCellText(key), font, 0, colour);
        label->setAnchorPoint(kiln::Vec2(0.5f, 0));
        label->setPosition(centre, 28);
        mpFrame->addChild(label, 1);
    };
    // Reads the position and size of the reward, so it must be called after that has been placed.
    // With a reward 80 wide at x 400 and a gap of 10, the text ends at 400 - 40 - 10 = 350.
    auto addRewardLabel = [&](kiln::Node* beside, float gap) {
        kiln::Label* label = royalQuestCellLabel(royalQuestCellText("ch_reward"), kFontConfig24Bold, 0, kRoyalQuestCellGreen);
        label->setAnchorPoint(kiln::Vec2(1, 0.5f));
        label->setPosition(beside->getPositionX() - beside->getContentSize().width * 0.5f - gap, beside->getPositionY());
        mpFrame->addChild(label, 1);
    };

    if (mpQuest->QuestState == 2 || mpQuest->QuestState == 3) {
        if (!challenge)
            return;
        const bool succeeded = royalQuestCellSucceeded(*mpQuest);
        // A quest that did not reach its goal pays a tenth.
        const float multiplier = succeeded ? 1.0f : 0.1f;
        const ParticipantEntry* mine = FindParticipantEntry(playerId);
        if (mine && succeeded && mine->place == 0) {
            // A copy, because the winner's bonus belongs to this row alone; adding it to the
            // challenge's own list would raise the reward wherever that challenge is used, and
            // again at each rebuild. Tied leaders share place 0, so a tie does not cost the player
            // the bonus.
            std::vector<std::pair<int, int>> rewards = challenge->rewards;
            rewards.emplace_back(kRewardRunes, definition->winnerBonus);
            mpRewardButton = MWRewardButton::createForReward(2, rewards, {}, "reward button - royal quest", false, 0,
                                                             multiplier);
        } else {
            mpRewardButton = MWRewardButton::createForReward(2, challenge->rewards, {}, "reward button - royal quest",
                                                             false, 0, multiplier);
        }
        if (mpRewardButton) {
            // Paid at once, with the amounts the row shows: the collect that
            // taps it records and saves the reward with the quest.
            mpRewardButton->SetClaim({});
            const kiln::Size size = mpRewardButton->getContentSize();
            mpRewardButton->setPosition(right - size.width * 0.5f, size.height * 0.5f + 7);
            mpFrame->addChild(mpRewardButton, 1);
            addRewardLabel(mpRewardButton, 10);
        }
        if (!succeeded)
            addStateLabel(mpQuest->QuestState == 3 ? "sq_quest_abandoned" : "sq_quest_failed", kFontConfig30Bold,
                          kRoyalQuestCellRed);
        return;
    }

    if (mpQuest->QuestState == 1) {
        // Only the owner may abandon, and the small button sits on the bubble's top right corner,
        // so it needs a bubble to be placed.
        if (playerId == ownerId && mpBubble) {
            mpAbandonButton = MWButton::create(4, "x_icon.png", "", {}, 0);
            if (mpAbandonButton) {
                mpAbandonButton->setScale(0.52f);
                const kiln::Size size = mpAbandonButton->getContentSize() * 0.52f;
                mpAbandonButton->setPosition(bubbleRight - size.width / 2 + 2,
                                             mpBubble->getPositionY() - size.height / 2 + 2);
                mpFrame->addChild(mpAbandonButton, 2);
            }
        }
        // A player whose progress is already in waits for the others and is not offered to join. A
        // player who has not played sees the join button only while today's quota allows it and
        // the definition supplies a price.
        if (mpQuest->hasParticipantUpdatedProgress(playerId)) {
            addStateLabel("sq_waiting", kFontConfig24Bold, kRoyalQuestCellBrown);
        } else if (hub && hub->CanJoinMoreRoyalQuestsToday() && definition) {
            char price[16];
            std::snprintf(price, sizeof price, "%i", definition->price);
            mpJoinButton = MWButton::create(GetButtonStyleForCurrency(definition->priceCurrency),
                                            GetCurrencyPriceIconName(definition->priceCurrency).c_str(), price, {}, 0);
            kiln::Label* join = royalQuestCellLabel(royalQuestCellText("sq_join"), kFontConfig24Bold, 0, kRoyalQuestCellBrown);
            if (mpJoinButton) {
                const kiln::Size b = mpJoinButton->getContentSize();
                const kiln::Size l = join->getContentSize();
                // Text and button are centred as one pair with a gap of 10. For a text 60 wide and
                // a button 100 wide the pair takes 170, so it starts 85 left of the centre; the
                // text's middle is then at centre - 55 and the button's at centre + 35.
                const float left = centre - (l.width + 10 + b.width) / 2;
                const float y = b.height * 0.5f + 7;
                join->setPosition(left + l.width / 2, y);
                mpJoinButton->setPosition(left + l.width + 10 + b.width / 2, y);
                mpFrame->addChild(join, 1);
                mpFrame->addChild(mpJoinButton, 1);
            }
        }
        if (challenge) {
            // A preview of the full reward while the quest runs. It is made inactive and is not
            // stored in mpRewardButton, so the reward hit test and ActivateRewardButton pass it by
            // and it cannot be collected early.
            kiln::Node* reward = MWRewardButton::createForReward(2, challenge->rewards, {}, "", false, 0, 1.0f);
            if (reward) {
                static_cast<MWRewardButton*>(reward)->SetActive(false);
                reward->setPosition(right - reward->getContentSize().width * 0.5f, 38);
                mpFrame->addChild(reward, 1);
                addRewardLabel(reward, 8);
            }
        }
        return;
    }

    if (mpQuest->QuestState == -1 && playerId == ownerId && hub) {
        kiln::Node* button = nullptr;
        // Starting comes first and buying is offered only once no more quests can be joined today.
        // When neither is possible, no button is made and the text below explains why.
        if (hub->CanJoinMoreRoyalQuestsToday()) {
            mpStartButton = MWButton::create(2, "", royalQuestCellText("sq_start_button").c_str(), {}, 0);
            button = mpStartButton;
        } else if (hub->CanBuyMoreRoyalQuestsPerDay()) {
            const int price = hub->GetBuyMoreRoyalQuestsPrice();
            mpBuyMoreButton = MWButton::createWithNodes(GetButtonStyleForCurrency(CurrencyRunes),
                                                        CreateAmountWithCurrencyIcon(price, CurrencyRunes),
                                                        CreateAmountWithCurrencyIcon(price, CurrencyRunes), {}, 0);
            button = mpBuyMoreButton;
        }
        if (button) {
            button->setPosition(centre, button->getContentSize().height * 0.5f + 7);
            mpFrame->addChild(button, 1);
        }
        const int most = hub->GetMaxRoyalQuestsJoinedDaily();
        const int left = most - hub->GetRoyalQuestsJoinedToday();
        const char* a = "sq_max_1_a";
        const char* b = "sq_max_1_b";
        std::string leftText, d;
        // With a maximum of 3 and 1 joined, left is 2 and the text names the maximum and what is
        // left. With 3 joined and more on sale, the second pair of texts replaces the first. With
        // nothing on sale either, the first pair stays and the closing text follows on a new line.
        if (left > 0) {
            leftText = KitLeftText(left);
        } else if (hub->CanBuyMoreRoyalQuestsPerDay()) {
            a = "sq_max_2_a";
            b = "sq_max_2_b";
        }
        if (!hub->CanJoinMoreRoyalQuestsToday() && !hub->CanBuyMoreRoyalQuestsPerDay())
            d = royalQuestCellText("sq_max_3");
        const std::string text = royalQuestCellText(a) + " " + std::to_string(most) + " " + KitTextForCount(b, most)
                                 + " " + leftText + "\n" + d;
        // Clamped at 0 before the conversion, because turning a negative float into an unsigned
        // integer is undefined in C++.
        const float wrap = kWidth - bubbleRight - 50;
        kiln::Label* quota = royalQuestCellLabel(text, kFontConfig18, static_cast<unsigned int>(std::max(0.0f, wrap)),
                                                 kRoyalQuestCellBrown);
        const float bubbleMiddle = mpBubble ? mpBubble->getPositionY() - mpBubble->getContentSize().height / 2 : 100;
        quota->setPosition(centre, bubbleMiddle);
        mpFrame->addChild(quota, 1);
    }
}

// Badges are added to the icon's parent and not to the icon, so they take on neither its scale nor
// its faded look. Entries without a place in the ranking are skipped.
void RoyalQuestCellFull::AddPlaceBadges()
{
    for (const ParticipantEntry& entry : mParticipants) {
        if (!entry.icon || entry.place < 0 || !entry.icon->getParent())
            continue;
        kiln::Sprite* badge = kiln::Sprite::createWithSpriteFrameName("royal_quest_place_bg.png");
        kiln::Label* number = royalQuestCellLabel(std::to_string(entry.place + 1), kFontConfig24Bold, 0,
                                                  kRoyalQuestCellBrown);
        number->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2 - 2);
        badge->addChild(number);
        float h = entry.icon->getContentSize().height * entry.icon->getScale();
        // A coat is measured by its drawn shape, so that the badge sits on the visible lower edge
        // and not on that of the node's content box.
        if (auto* coat = dynamic_cast<CoatOfArms*>(entry.icon))
            h = coat->GetShapeBoundingBox().size.height * coat->getScale();
        // Puts the badge's lower edge 9% of the icon's height below the icon's own. For an icon
        // 100 high and a badge 30 high the offset is 15 - 50 - 9 = -44, so the badge reaches down
        // to 59 below the middle, where the icon ends at 50.
        const kiln::Vec2 at = entry.icon->getPosition()
                              + kiln::Vec2(0, badge->getContentSize().height * 0.5f - h * 0.5f - 0.09f * h);
        badge->setPosition(at);
        entry.icon->getParent()->addChild(badge, entry.icon->getLocalZOrder() + 1);
        // Each tied leader gets a rune, scaled to a height of 31 whatever its picture measures;
        // one 62 high gets a scale of 0.5. The tag is how PlayFirstPlaceRewardBounce finds it
        // later.
        if (entry.place == 0) {
            kiln::Sprite* rune = kiln::Sprite::createWithSpriteFrameName(GetCurrencyPriceIconName(CurrencyRunes));
            if (rune->getContentSize().height > 0)
                rune->setScale(31.0f / rune->getContentSize().height);
            rune->setPosition(at + kiln::Vec2(20, -8));
            entry.icon->getParent()->addChild(rune, entry.icon->getLocalZOrder() + 1, kFirstPlaceRuneTag);
        }
    }
}

// The result points into mParticipants, so it holds only until entries are added or the row is
// cleared.
const RoyalQuestCellFull::ParticipantEntry* RoyalQuestCellFull::FindParticipantEntry(const std::string& userId) const
{
    for (const ParticipantEntry& entry : mParticipants)
        if (entry.participant && entry.participant->UserID == userId)
            return &entry;
    return nullptr;
}

// The point is in the cell's coordinates, but the buttons are children of the frame and their
// bounding boxes are in its space, so the point goes through world space first. A separator row or
// a button that was not created gives false.
bool RoyalQuestCellFull::IsTouchOn(const MWButton* button, const kiln::Vec2& point) const
{
    if (miMode != 1 || !button || !mpFrame)
        return false;
    const kiln::Vec2 inFrame = mpFrame->convertToNodeSpace(convertToWorldSpace(point));
    return button->getBoundingBox().containsPoint(inFrame);
}

bool RoyalQuestCellFull::IsTouchOnStartButton(const kiln::Vec2& point) const { return IsTouchOn(mpStartButton, point); }
bool RoyalQuestCellFull::IsTouchOnJoinButton(const kiln::Vec2& point) const { return IsTouchOn(mpJoinButton, point); }
bool RoyalQuestCellFull::IsTouchOnRewardButton(const kiln::Vec2& point) const { return IsTouchOn(mpRewardButton, point); }
bool RoyalQuestCellFull::IsTouchOnAbandonButton(const kiln::Vec2& point) const { return IsTouchOn(mpAbandonButton, point); }
bool RoyalQuestCellFull::IsTouchOnBuyMoreButton(const kiln::Vec2& point) const { return IsTouchOn(mpBuyMoreButton, point); }

void RoyalQuestCellFull::PressButtonAt(const kiln::Vec2& point)
{
    // The first button under the point takes the press and the search ends, so two that overlap
    // are not pressed together. The reward button is cast because a braced list in a loop needs
    // one common element type.
    for (MWButton* button : {mpStartButton, mpJoinButton, static_cast<MWButton*>(mpRewardButton), mpAbandonButton,
                             mpBuyMoreButton})
        if (IsTouchOn(button, point)) {
            button->SetPressed(true);
            return;
        }
}

void RoyalQuestCellFull::ReleaseButtons()
{
    // Releases whatever exists without asking where the finger is, so a press is undone even when
    // the touch has moved off the button.
    for (MWButton* button : {mpStartButton, mpJoinButton, static_cast<MWButton*>(mpRewardButton), mpAbandonButton,
                             mpBuyMoreButton})
        if (button)
            button->SetPressed(false);
}

const ServerQuestParticipantData* RoyalQuestCellFull::FindParticipantAt(const kiln::Vec2& point,
                                                                       kiln::Vec2* worldPosition) const
{
    if (miMode != 1)
        return nullptr;
    const kiln::Vec2 world = convertToWorldSpace(point);
    for (const ParticipantEntry& entry : mParticipants) {
        kiln::Node* icon = entry.icon;
        if (!icon || !icon->getParent())
            continue;
        // The bounding box is a cheap first test. A coat must then also contain the point within
        // its shape, so touches on the empty corners around it do not count; a question mark is
        // tested by its box alone.
        if (!icon->getBoundingBox().containsPoint(icon->getParent()->convertToNodeSpace(world)))
            continue;
        if (auto* coat = dynamic_cast<CoatOfArms*>(icon))
            if (!coat->ShapeContainsPoint(coat->convertToNodeSpace(world)))
                continue;
        // Written only on a hit; after a miss the caller's value is unchanged.
        if (worldPosition)
            *worldPosition = icon->getParent()->convertToWorldSpace(icon->getPosition());
        return entry.participant;
    }
    return nullptr;
}

// Gives the zero point when the row has no join button, so check for that before pointing anything
// at the result.
kiln::Vec2 RoyalQuestCellFull::GetJoinButtonWorldPosition() const
{
    if (!mpJoinButton || !mpJoinButton->getParent())
        return kiln::Vec2::ZERO;
    return mpJoinButton->getParent()->convertToWorldSpace(mpJoinButton->getPosition());
}

void RoyalQuestCellFull::ActivateRewardButton()
{
    if (mpRewardButton)
        mpRewardButton->Activate();
}

// Works only on a row that offers the start button. The finger is a child of the cell while the
// button belongs to the frame, hence the way through world space; being a child, it is also
// removed by the next Setup.
void RoyalQuestCellFull::ShowStartFinger()
{
    if (!mpStartButton || !mpStartButton->getParent())
        return;
    mpFinger = FingerPointer::create(0, 50);
    if (!mpFinger)
        return;
    mpFinger->setFlippedX(true);
    mpFinger->setPosition(convertToNodeSpace(mpStartButton->getParent()->convertToWorldSpace(mpStartButton->getPosition())));
    addChild(mpFinger, kFingerZOrder);
    mpFinger->setOpacity(0);
    mpFinger->runAction(kiln::EaseSineInOut::create(kiln::FadeIn::create(0.3f)));
}

void RoyalQuestCellFull::PlayFirstPlaceRewardBounce()
{
    for (const ParticipantEntry& entry : mParticipants) {
        if (!entry.icon || !entry.icon->getParent())
            continue;
        // The icons share the frame as their parent, so asking the first entry that has one is
        // enough, and the loop ends there whether or not a rune was found. When several leaders
        // are tied, a single rune bounces. Its current scale is passed on because AddPlaceBadges
        // resized it.
        if (kiln::Node* rune = entry.icon->getParent()->getChildByTag(kFirstPlaceRuneTag))
            rune->runAction(CreateBoingAction(0, rune->getScale(), 1));
        return;
    }
}
