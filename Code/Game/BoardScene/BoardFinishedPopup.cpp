/*
 * Builds and runs the popup shown when a board ends, and keeps the player's decision for the board
 * scene to read. createFromData unpacks popup data for create, which hands over to initPopup;
 * there the rescue price is fixed and the contents are stacked from the bottom up, because the
 * frame's height is known only once they are measured. ShowPopup later adds the ribbon, the title
 * and the record effects to the finished frame. OnSkip and OnBuyRescue are the two ways out and
 * share mbDecided, so just the first decision counts.
 */
#include "BoardScene/BoardFinishedPopup.h"

#include <algorithm>
#include <climits>

#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "Board/Board.h"
#include "BoardScene/BoardGuiSheet.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/MWCounter.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/FarmBoardSettings.h"
#include "Data/MineBoardSettings.h"
#include "Data/SeaBoardSettings.h"
#include "Data/VillageRules.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "UI/GuiHelpers.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "UI/TopBar.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"

namespace {
// Width of the background inside the frame. The frame adds 21 on either side, so the whole popup
// is 374 + 42 = 416 wide.
constexpr float kInnerWidth = 374.0f;
} // namespace

// Works from its arguments alone, so a price can be asked for without a popup. Zero means that no
// rescue is offered: the rules are missing, the board kind's switch is off, the price is zero or
// negative, or the type is unknown.
int BoardFinishedPopup::RescuePrice(int boardType, const VillageRules* rules, int popupCounter)
{
    if (!rules)
        return 0;
    switch (boardType) {
    case 1:
        // The counter plays no part here: the farm asks the same price at any finish.
        return rules->Farm && rules->Farm->BoardSwitch ? std::max(0, rules->GetSaveFieldsPrice()) : 0;
    case 2: {
        if (!rules->Mine || !rules->Mine->BoardSwitch)
            return 0;
        // Each finish of the same board asks once more the first price.
        const long long price = static_cast<long long>(std::max(0, rules->GetMineMoreMovesPrice())) *
                                (static_cast<long long>(std::max(0, popupCounter)) + 1);
        // With a first price of 5 and a counter of 2 the mine asks 5 * 3 = 15. The product is
        // taken in 64 bits and cut to INT_MAX, since an int product could overflow.
        return static_cast<int>(std::min<long long>(price, INT_MAX));
    }
    case 3:
        // The sea can be bought back at the first finish alone. With a counter of 1 or more the
        // price is 0, and OnSkip then reports the board as saved.
        return rules->Sea && rules->Sea->BoardSwitch && popupCounter == 0 ? std::max(0, rules->GetSaveSeaPrice()) : 0;
    default:
        return 0;
    }
}

BoardFinishedPopup* BoardFinishedPopup::createFromData(MWScene* scene, PopupData* data)
{
    // The cast gives null for missing data as well as for another kind of PopupData, so one test
    // covers both. The scene comes from the argument; the record's own mpScene is not read.
    auto* record = dynamic_cast<BoardFinishedData*>(data);
    if (!record)
        return nullptr;
    return create(scene, record->mpRules, record->miPopupCounter, record->mbNewRecord);
}

BoardFinishedPopup* BoardFinishedPopup::create(MWScene* scene, VillageRules* rules, int popupCounter, bool newRecord)
{
    // Checked once here, which is what allows initPopup and OnBuyRescue to use static_cast on the
    // scene.
    if (!rules || !dynamic_cast<BoardScene*>(scene))
        return nullptr;
    auto* popup = new BoardFinishedPopup(scene);
    if (!popup->initPopup(rules, popupCounter, newRecord)) {
        // Lowered before the delete, so the destructor already finds it false: a popup that failed
        // to build was never given to a caller.
        popup->mbNotifyOnDestroy = false;
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

std::vector<int> BoardFinishedPopup::KindsShown(const std::map<int, int>& leftOnBoard)
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    std::vector<std::pair<int, const PuzzleDefinition*>> kinds;
    // The map is walked in rising id order, and the stable sort keeps that order for equal sort
    // orders. Ids 1, 2, 3, 4 with orders 5, none, 9, 5 come out as 3, 1, 4, 2.
    for (const auto& [id, count] : leftOnBoard)
        kinds.emplace_back(id, store ? store->GetPuzzleDefinition(id) : nullptr);
    std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) {
        // Tested before b, so two kinds without a definition compare as equal. Answering true both
        // ways round would break the strict ordering std::stable_sort requires.
        if (!a.second)
            return false;
        return !b.second || a.second->sortOrder > b.second->sortOrder;
    });
    std::vector<int> shown;
    for (const auto& kind : kinds)
        shown.push_back(kind.first);
    // The test is needed because resize also lengthens: two kinds would be padded with two ids of
    // 0.
    if (shown.size() > 4)
        shown.resize(4);
    return shown;
}

// Gives null when the puzzle has no definition or no picture, so callers leave the tile out. The
// returned node has no parent yet.
kiln::Node* BoardFinishedPopup::CreateCountTile(int puzzleId, int count) const
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const PuzzleDefinition* puzzle = store ? store->GetPuzzleDefinition(puzzleId) : nullptr;
    kiln::Sprite* sprite = puzzle ? puzzle->CreateSprite(false, false, false, true) : nullptr;
    if (!sprite)
        return nullptr;
    // The tile is the picture's visible (trimmed) area at 0.8, filled by it.
    constexpr float kScale = 0.8f;
    auto* tile = kiln::Node::create();
    // A visible area of 100 by 90 makes a tile of 80 by 72.
    tile->setContentSize(kiln::Size(sprite->getTextureRect().size.width * kScale,
                                    sprite->getTextureRect().size.height * kScale));
    sprite->setScale(kScale);
    sprite->setAnchorPoint(kiln::Vec2::ZERO);
    // The sprite is placed by the corner of its untrimmed picture, so it moves back by the trimmed
    // margin, scaled like the picture: an offset of (6, 4) gives (-4.8, -3.2).
    sprite->setPosition(sprite->getOffsetPosition() * -kScale);
    tile->addChild(sprite, 0);
    if (MWCounter* counter = MWCounter::create(count, 0, MWCounter::DefaultFontConfig())) {
        counter->setAnchorPoint(kiln::Vec2::ZERO);
        // Flush with the lower right corner: on a tile 80 wide, a counter 20 wide starts at 60.
        counter->setPosition(tile->getContentSize().width - counter->getContentSize().width, 0);
        tile->addChild(counter, 1);
    }
    return tile;
}

// Returning false makes create delete the popup. The skip button, the frame and the background are
// required, and so is the rescue button when a rescue is offered; other labels and pictures that
// cannot be made are left out.
bool BoardFinishedPopup::initPopup(VillageRules* rules, int popupCounter, bool newRecord)
{
    if (!MWPopup::init())
        return false;
    // Has to come before the first count tile, whose counter takes its badge from this sheet.
    LoadBoardGuiSheet();
    auto* scene = static_cast<BoardScene*>(GetScene());
    mbNewRecord = newRecord;
    scene->SetNotificationsEnabled(false);
    mpRules = rules;
    miPopupCounter = popupCounter;
    // A copy, so the tiles and GetLeftOnBoard keep the board as it stood at this finish. Without a
    // board the map stays empty and the tile row is skipped.
    if (const Board* board = scene->GetBoard())
        mLeftOnBoard = board->CountPuzzlesByType();
    miBoardType = scene->GetBoardType();
    // Worked out once. The amount on the button, the balance test and the payment all use this
    // value, so the player pays the price shown.
    miRescuePrice = RescuePrice(miBoardType, rules, popupCounter);
    mbRescueOffered = miRescuePrice > 0;
    // Types 1, 2 and 3 become indexes 0, 1 and 2. Another type falls back to 0 instead of reading
    // outside the text array.
    const int kind = miBoardType >= 1 && miBoardType <= 3 ? miBoardType - 1 : 0;
    const float W = kInnerWidth;

    // Built from the bottom up; m is the height used so far.
    std::vector<kiln::Node*> content;
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(0, 0);
    content.push_back(mpMenu);
    mpSkipButton = MWButton::create(2, "", KitText(mbRescueOffered ? "_SKIP" : "_CONTINUE").c_str(),
                                    [this](kiln::Ref*) { OnSkip(); }, 0);
    if (!mpSkipButton)
        return false;
    mpSkipButton->SetPadding(27);
    mpMenu->addChild(mpSkipButton);
    const float buttonHeight = mpSkipButton->getContentSize().height;
    // Room for the button row alone: a button 50 high gives 50 + 21 below + 18 above = 89. The
    // question, when there is one, replaces this value.
    float m = buttonHeight + 21 + 18;
    if (mbRescueOffered) {
        mpRescueButton = MWButton::createWithNodes(1, CreateAmountWithCurrencyIcon(miRescuePrice, 2),
                                                   CreateAmountWithCurrencyIcon(miRescuePrice, 2),
                                                   [this](kiln::Ref*) { OnBuyRescue(); }, 0);
        if (!mpRescueButton)
            return false;
        mpRescueButton->SetPadding(27);
        mpMenu->addChild(mpRescueButton);
        const float s = mpSkipButton->getContentSize().width;
        const float b = mpRescueButton->getContentSize().width;
        // Half the width of the two buttons with a gap of 30. Widths of 120 and 100 give h = 125
        // and centres at 122 and 262, so the first button ends at 182 and the second begins at
        // 212.
        const float h = (s + b + 30) / 2;
        mpSkipButton->setPosition(W / 2 - h + s / 2, 21 + buttonHeight / 2);
        mpRescueButton->setPosition(W / 2 + h - b / 2, 21 + mpRescueButton->getContentSize().height / 2);
        // The taller button decides where the question goes. With buttons 50 and 54 high and a
        // question 40 high, top is 75, the question is centred at 113 and the next block starts at
        // 151.
        const float top = 21 + std::max(buttonHeight, mpRescueButton->getContentSize().height);
        static const char* kQuestions[] = {"farm_finished_question", "mine_finished_question", "sea_finished_question"};
        if (kiln::Label* question =
                CreateKitLabel(KitText(kQuestions[kind]), kFontConfig20, 1, static_cast<unsigned int>(0.8f * W))) {
            const float q = question->getContentSize().height;
            question->setColor(kiln::Color3B(99, 63, 39));
            question->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            question->setPosition(W / 2, top + 18 + q / 2);
            content.push_back(question);
            m = top + 18 + q + 18;
        }
    } else {
        mpSkipButton->setPosition(W / 2, 21 + buttonHeight / 2);
    }

    // The kinds left on the board, on a strip as high as a tile.
    const std::vector<int> shown = KindsShown(mLeftOnBoard);
    if (!shown.empty()) {
        // The row is as high as the board kind's usual tile, and never lower
        // than its tallest tile: a tile standing out of it would cover the
        // result line above.
        float T = 0;
        // Made just to be measured and never added to the row. Its count does not matter, because
        // the counter does not change the tile's size.
        if (kiln::Node* probe = CreateCountTile(miBoardType == 3 ? 31 : 1, 0))
            T = probe->getContentSize().height;
        std::vector<kiln::Node*> tiles;
        for (int id : shown)
            if (kiln::Node* tile = CreateCountTile(id, mLeftOnBoard[id])) {
                tiles.push_back(tile);
                T = std::max(T, tile->getContentSize().height);
            }
        if (MWScaleBar* strip = MWScaleBar::createWithParts("info_bg_07.png", "info_bg_08.png", "info_bg_09.png", W)) {
            const float stripHeight = strip->getContentSize().height;
            // With T = 60 the strip is scaled to 80 and put at m - 10, the row is centred at m +
            // 30, and m then grows by 78. A strip without height keeps its scale, which avoids
            // dividing by zero.
            strip->setScaleY(stripHeight > 0 ? (T + 20) / stripHeight : 1.0f);
            strip->setPosition(0, m - 10);
            content.push_back(strip);
        }
        mpTileRow = kiln::Node::create();
        float rowWidth = 0;
        for (size_t i = 0; i < tiles.size(); ++i) {
            kiln::Node* tile = tiles[i];
            tile->setPosition(rowWidth, 0);
            mpTileRow->addChild(tile);
            rowWidth += tile->getContentSize().width;
            if (i + 1 < mLeftOnBoard.size())
                rowWidth += 8;
        }
        mpTileRow->setContentSize(kiln::Size(rowWidth, T));
        mpTileRow->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpTileRow->setPosition(W / 2, m + T / 2);
        content.push_back(mpTileRow);
        m += T + 18;
    }

    // Stays 0 when the label cannot be made, so neither the result line nor the total height
    // reserves room for it.
    float q = 0;
    if (kiln::Label* label = CreateKitLabel(KitText("farm_finished_t"), kFontConfig24, 1, static_cast<unsigned int>(W))) {
        q = label->getContentSize().height;
        label->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        label->setColor(kiln::Color3B(97, 62, 34));
        label->setPosition(W / 2, m + 85 - 2 * q - 18);
        // The huge height limit leaves the width as the one that counts.
        ScaleNodeToFit(label, kiln::Size(W, 1e6f));
        content.push_back(label);
    }

    // The result line: the puzzles collected and, where the village grants
    // it, the experience gained with its star.
    const float R = m + q + 10;
    float countHeight = 0;
    mpCollectedLabel = CreateKitLabel(std::to_string(scene->GetPuzzlesCollected()), kFontConfig30Bold, 1, 0);
    if (mpCollectedLabel) {
        const kiln::Size c = mpCollectedLabel->getContentSize();
        countHeight = c.height;
        mpCollectedLabel->setColor(kiln::Color3B(234, 151, 31));
        mpCollectedLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        if (rules->GrantsExperience) {
            mpExperienceLabel =
                CreateKitLabel("+" + std::to_string(scene->GetExperienceGained()), kFontConfig30Bold, 1, 0);
            if (mpExperienceLabel) {
                const kiln::Size e = mpExperienceLabel->getContentSize();
                mpExperienceLabel->setColor(kiln::Color3B(234, 151, 31));
                mpExperienceLabel->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
                // Set out from the left edge: a label 60 wide is centred at 60 and ends at 90, and
                // a star 20 wide is then centred at 102, after a gap of 2.
                mpExperienceLabel->setPosition(e.width / 2 + 30, R + e.height / 2);
                content.push_back(mpExperienceLabel);
                const Profile* profile = Profile::getInstance();
                const bool boosted = profile && profile->IsXPBonusBoostActive();
                mpExperienceStar = kiln::Sprite::createWithSpriteFrameName(boosted ? "gui_exp_star_03.png"
                                                                                   : "gui_exp_star_01.png");
                if (kiln::Sprite* star = mpExperienceStar) {
                    star->setPosition(e.width + 30 + 2 + star->getContentSize().width / 2, R + e.height / 2);
                    if (boosted)
                        star->runAction(kiln::RepeatForever::create(kiln::RotateBy::create(4, 360)));
                    content.push_back(star);
                }
            }
            // Shares the line with the experience, so the number ends 30 short of the right edge,
            // at 344, and its icon stands to its left.
            mpCollectedLabel->setPosition(W - 30 - c.width / 2, R + c.height / 2);
        } else {
            // Alone on the line, the number starts at the middle, 187, and its icon ends at 179,
            // so the pair stands around the centre.
            mpCollectedLabel->setPosition(W / 2 + c.width / 2, R + c.height / 2);
        }
        content.push_back(mpCollectedLabel);
        mpCollectedIcon = kiln::Sprite::createWithSpriteFrameName("puzzle_group_0.png");
        if (mpCollectedIcon) {
            // Anchored by its right edge, so the gap of 8 to the number holds for an icon of any
            // width.
            mpCollectedIcon->setAnchorPoint(kiln::Vec2(1, 0.5f));
            mpCollectedIcon->setPosition(mpCollectedLabel->getPositionX() - c.width / 2 - 8,
                                         mpCollectedLabel->getPositionY());
            content.push_back(mpCollectedIcon);
        }
    }

    // Known only now that the contents are measured. With m = 229, q = 30 and a number 36 high, H
    // is 229 + 85 + 30 + 36 + 18 + 54 = 452, and the frame becomes 416 by 494.
    const float H = m + 85 + q + countHeight + 18 + 54;
    const kiln::Size frameSize(W + 42, H + 42);
    setContentSize(frameSize);
    mpFrame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", frameSize);
    if (!mpFrame)
        return false;
    addChild(mpFrame, -5);
    mpBackground = MWGUIBackground::create(kiln::Size(W, H), true);
    if (!mpBackground)
        return false;
    mpBackground->setPosition(21, 21);
    mpFrame->addChild(mpBackground, 1);
    // The nodes waited in the vector for the background to exist. They share one layer, so their
    // order matters: the strip was pushed before the tiles that stand on it.
    for (kiln::Node* node : content)
        mpBackground->addChild(node, 2);

    // A new record wears the store's badge with the influence icon.
    if (newRecord) {
        mpRecordBadge = kiln::Sprite::createWithSpriteFrameName("store_ico_bg.png");
        if (mpRecordBadge) {
            // A background without a top strip counts as a strip of height 0, which puts the badge
            // at H + 14.
            const float strip = mpBackground->GetTopStrip() ? mpBackground->GetTopStrip()->getContentSize().height : 0;
            mpRecordBadge->setPosition(W / 2, H - strip + 14);
            mpBackground->addChild(mpRecordBadge, 3);
            if (kiln::Sprite* influence = kiln::Sprite::createWithSpriteFrameName("gui_influence.png")) {
                const kiln::Size b = mpRecordBadge->getContentSize();
                influence->setPosition(b.width / 2, b.height / 2 + 24);
                mpRecordBadge->addChild(influence, 1);
            }
        }
    }
    return true;
}

void BoardFinishedPopup::ShowPopup(float duration)
{
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(49);
    MWPopup::ShowPopup(duration);
    // The ribbon, its title and the record's fireworks are put on once, even
    // when the popup is shown again after waiting in the queue.
    if (mbDressed || !mpFrame)
        return;
    // Without this flag a second showing would stack another ribbon on the frame and start a
    // second endless particle action.
    mbDressed = true;
    const kiln::Size frame = mpFrame->getContentSize();
    kiln::Node* ribbon = kiln::Sprite::createWithSpriteFrameName("ribbon.png");
    if (!ribbon) {
        // Without its picture the title still needs a place to stand.
        ribbon = kiln::Node::create();
        ribbon->setContentSize(kiln::Size(frame.width, 60));
        ribbon->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    }
    const kiln::Size r = ribbon->getContentSize();
    // The ribbon's upper edge lies 70 below the frame's: in a frame 494 high, a ribbon 60 high is
    // centred at 394.
    ribbon->setPosition(frame.width / 2, frame.height - 70 - r.height / 2);
    const float across = RibbonScaleForWidth(ribbon, frame.width);
    ribbon->setScaleX(across);
    mpFrame->addChild(ribbon, 5);

    if (mbNewRecord) {
        // The spawn stands before the delay, so the first particle comes as soon as the action
        // runs and not half a second later.
        runAction(kiln::RepeatForever::create(kiln::Sequence::create(
            kiln::CallFunc::create([this] { SpawnRecordParticle(); }), kiln::DelayTime::create(0.5f), nullptr)));
        const std::string file = kiln::FileUtils::getInstance()->fullPathForFilename("Animations/ribbon_01.sam");
        // An empty path leaves both ends null, and the loop below passes over them.
        mpRightEnd = file.empty() ? nullptr : SamAnim::SamAnimNode::create(file);
        mpLeftEnd = file.empty() ? nullptr : SamAnim::SamAnimNode::create(file);
        for (SamAnim::SamAnimNode* end : {mpRightEnd, mpLeftEnd}) {
            if (!end)
                continue;
            const kiln::Size e = end->getContentSize();
            // Both ends reach 7 points into the frame. In a frame 416 wide, ends 40 wide are
            // centred at 429 and -13, so they cover 409 to 449 and -33 to 7.
            const float x = end == mpRightEnd ? frame.width + e.width / 2 - 7 : 7 - e.width / 2;
            end->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            end->setPosition(x, frame.height - 114 - e.height / 2);
            // Both ends play the same animation, so the left one is mirrored to point outwards.
            if (end == mpLeftEnd)
                end->SetFlipX(true);
            end->setVisible(false);
            mpFrame->addChild(end, 1);
            end->setVisible(true);
            end->PlaySection("01", false);
        }
    }

    static const char* kTitles[] = {"FARM_FINISHED_H", "MINE_FINISHED_H", "SEA_FINISHED_H"};
    // Must match the mapping in initPopup, or the title and the question would speak of different
    // board kinds.
    const int kind = miBoardType >= 1 && miBoardType <= 3 ? miBoardType - 1 : 0;
    mpTitle = CreateKitLabel(KitText(mbNewRecord ? "BOARD_FINISHED_HIGHSCORE" : kTitles[kind]), kFontConfig40Bold, 1, 0);
    if (mpTitle) {
        mpTitle->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        mpTitle->setColor(kiln::Color3B(250, 241, 229));
        mpTitle->setPosition(r.width / 2, r.height / 2 + 4);
        // A long title shrinks to stay on its ribbon, and keeps its letters'
        // shape on the stretched ribbon.
        ScaleNodeToFit(mpTitle, kiln::Size(std::max(frame.width - 48, 1.0f), r.height));
        // The ribbon's stretch also applies to its children, so it is divided out: a fitted scale
        // of 0.65 on a ribbon stretched by 1.3 becomes 0.5, which shows as 0.65 again.
        mpTitle->setScaleX(mpTitle->getScaleX() / across);
        ribbon->addChild(mpTitle, 2);
    }
}

void BoardFinishedPopup::SpawnRecordParticle()
{
    // The particle goes one layer below the popup's own, and just those really made are counted.
    if (SpawnCelebrationParticleAround(mpFrame, GetScene(), getLocalZOrder() - 1))
        ++miParticlesSpawned;
}

void BoardFinishedPopup::OnSkip()
{
    if (!GetScene() || mbDecided)
        return;
    mbDecided = true;
    SetTouchEnabled(false);
    // A later sea finish offers no rescue, so leaving it counts as saved. Skipping the first
    // finish leaves the flag false.
    if (miBoardType == 3 && miPopupCounter > 0)
        mbBoardSaved = true;
    Close();
}

void BoardFinishedPopup::OnBuyRescue()
{
    if (!GetScene() || mbDecided || !mbRescueOffered)
        return;
    Profile* profile = Profile::getInstance();
    // The pending change counts towards what the player can spend. Without a profile the balance
    // is 0, which is below any offered price, so the code past the next test can use profile
    // unchecked.
    const long long balance = profile ? static_cast<long long>(profile->Runes) + profile->PendingRunesChange : 0;
    static const char* kShort[] = {"farm save", "mine extra moves", "sea save"};
    if (balance < miRescuePrice) {
        // mbDecided is still false here, so the popup stays open and the player can try again or
        // skip. An offered rescue implies type 1, 2 or 3, which keeps the index within kShort.
        GetScene()->ShowPopupForMoreCurrency(2, kShort[miBoardType - 1]);
        return;
    }
    // Decided before paying, so a second tap during the fade pays nothing.
    mbDecided = true;
    SetTouchEnabled(false);
    const char* reason = "save fields";
    if (miBoardType == 3) {
        mbBoardSaved = true;
        reason = "save sea";
    } else if (miBoardType == 2) {
        // The mine reports through HasBoughtExtraMoves and leaves IsBoardSaved false; its moves
        // are handed to the scene here, before the popup closes.
        mbExtraMovesBought = true;
        reason = "mine extra moves";
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        static_cast<BoardScene*>(GetScene())
            ->AddExtraMoves(definitions ? definitions->mine_extra_moves : 0, miRescuePrice);
    } else {
        mbBoardSaved = true;
    }
    profile->AddRunes(-miRescuePrice, reason);
    // Comes after AddRunes, so the bar is refreshed with the payment already made.
    if (TopBar* bar = TopBar::GetCurrent())
        bar->Refresh(TopBar::kRunesElement, true);
    // The same number the constructor passes to MWPopup.
    GetScene()->ClosePopup(7);
}

// Once a decision is made, a request to enable touches has no effect, so the buttons cannot come
// back to life while the popup closes.
void BoardFinishedPopup::SetTouchEnabled(bool enable)
{
    if (mpMenu)
        mpMenu->setEnabled(enable && !mbDecided);
}
