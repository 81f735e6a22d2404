// The snatcher (--player snatcher): the main road, but on the first board,
// once the badge's lesson has its finger on the bottom bar's book, she
// quits the game. Continue takes her straight back onto the board, and as
// it comes, while the calendar's page still flies to the bar (the board
// starts only once it lands, and with it the lessons), she opens the book
// at once with quick touches, turns it to the badges' page and takes the
// badge's reward there herself. The lesson, started again as the page
// lands, finds its reward taken and is over; then she plays on as the road.
#include "playthrough/Player.h"

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacMode.h"
#include "Almanac/AlmanacTab.h"
#include "Almanac/BadgesCell.h"
#include "Almanac/BadgesTab.h"
#include "BoardScene/BoardScene.h"
#include "Scenes/MWScene.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "kiln/2d/Transition.h"
#include "kiln/extensions/TableView.h"

namespace playthrough {

namespace {

// The calendar's page that flies from the board to the bar as a farm comes.
constexpr const char* kFlyingPagePicture = "gui_calendar_02.png";
// The frames she gives each of her quick touches' answers (the book open,
// its page turned) before she gives up on beating the page.
constexpr int kMostFramesPerTouch = 40;

bool pageFlies(kiln::Node* scene)
{
    return scene && !gametest::ScreenReader::showingPicture(scene, kFlyingPagePicture).empty();
}

} // namespace

bool Player::snatcherQuitsUnderTheBook(const gametest::Screen& screen)
{
    auto* board = dynamic_cast<BoardScene*>(screen.scene);
    if (!board || snatcher_.quit || screen.topPopup || screen.line || screen.notice || !fingerOnTheBook(board, screen))
        return false;
    snatcher_.quit = true;
    milestones_.push_back("the game quit on the first board under the book's finger (step " + std::to_string(steps_) +
                          ")");
    return relaunchAndCheck("mid-board, the book's finger on it");
}

bool Player::snatcherBeatsThePage(const gametest::Screen& screen)
{
    if (!snatcher_.quit || snatcher_.tried || !pendingCheck_)
        return false;
    // The scene she left comes after the menu's start (a transition, the
    // loading): she waits for it with her finger ready.
    const auto coming = [](kiln::Scene* scene) {
        return !scene || dynamic_cast<kiln::TransitionScene*>(scene) || !dynamic_cast<MWScene*>(scene);
    };
    if (!coming(screen.scene) && !dynamic_cast<BoardScene*>(screen.scene))
        return false;
    for (int i = 0; i < 1200 && coming(gametest::ScreenReader::read().scene); ++i)
        frame();
    const gametest::Screen now = gametest::ScreenReader::read();
    auto* board = dynamic_cast<BoardScene*>(now.scene);
    // Continue led elsewhere, or the menu came first (a launch's own
    // transition).
    if (!board)
        return true;
    snatcher_.tried = true;
    BottomMenuBar* bar = board->GetBottomMenuBar();
    const std::optional<kiln::Rect> button =
        bar && bar->GetAlmanacButton() ? gametest::ScreenReader::shownBox(bar->GetAlmanacButton()) : std::nullopt;
    if (!button || !pageFlies(board)) {
        log("the snatcher: back on " + now.describe() + ", " +
            (button ? "no calendar's page flying" : "no book on the bar") + "; she plays on");
        return true;
    }
    lastAction_ = "open the book quickly as the calendar's page flies";
    log(lastAction_);
    tapAt(kiln::Vec2(button->getMidX(), button->getMidY()));
    // The badges' tab, once the book shows it.
    AlmanacTab* badges = nullptr;
    for (int i = 0; i < kMostFramesPerTouch && !badges; ++i) {
        frame();
        auto* book = dynamic_cast<Almanac*>(gametest::ScreenReader::read().topPopup);
        if (book && book->GetCurrentMode() == kAlmanacModeBadges)
            break;
        if (book)
            for (AlmanacTab* tab : book->GetTabButtons())
                if (tab && tab->GetMode() == kAlmanacModeBadges && tab->IsTouchEnabled() && tab->GetIcon() &&
                    gametest::ScreenReader::isShown(tab->GetIcon()))
                    badges = tab;
    }
    if (badges) {
        const std::optional<kiln::Rect> icon = gametest::ScreenReader::shownBox(badges->GetIcon());
        if (icon) {
            log("tap the almanac's badges tab quickly" + std::string(pageFlies(board) ? " (the page still flies)" : ""));
            tapAt(kiln::Vec2(icon->getMidX(), icon->getMidY()));
        }
    }
    // The row whose reward is ready.
    for (int i = 0; i < kMostFramesPerTouch; ++i) {
        frame();
        auto* book = dynamic_cast<Almanac*>(gametest::ScreenReader::read().topPopup);
        auto* list = book && book->GetCurrentMode() == kAlmanacModeBadges ? dynamic_cast<BadgesTab*>(book->GetLeftTab())
                                                                           : nullptr;
        kiln::extension::TableView* table = list ? list->GetTableView() : nullptr;
        if (!table)
            continue;
        for (BadgesCell* row : gametest::ScreenReader::shownOfClass<BadgesCell>(table)) {
            MWRewardButton* reward = row->GetRewardButton();
            const std::optional<kiln::Vec2> at = reward && reward->isEnabled() ? middleInTheList(reward, table)
                                                                               : std::nullopt;
            if (!at)
                continue;
            const bool flies = pageFlies(board);
            std::string said;
            for (const std::string& line : gametest::ScreenReader::textsOf(row))
                said += " \"" + line + "\"";
            log("the badge's row says" + said);
            log(std::string("tap the badge's reward quickly") +
                (flies ? " (the page still flies)" : " (the page has landed)"));
            tapAt(*at);
            ++book_.badgeRewardsTaken;
            milestones_.push_back(std::string("the badge's reward taken ") +
                                  (flies ? "as the calendar's page flies" : "after the calendar's page landed") +
                                  " (step " + std::to_string(steps_) + ")");
            settle();
            return true;
        }
    }
    log("the snatcher: no badge's reward came in reach in time; she plays on");
    settle();
    return true;
}

} // namespace playthrough
