// The book's own pages, as a player reads them once the first village has
// ended: the mark on the bottom bar's book button opens the book (once in a
// visit), and the marks on its tabs lead to the pages they mark. On the
// puzzlepedia a piece found but not yet researched (its question mark) is
// looked at, and where the village's stock covers its cost its research is
// started; the boards then research it as its pieces are collected, so the
// piece in research is made its group's active one (the boards bring only
// that one), and once it is researched the group's former piece is put back.
// The notice of a research's end is touched. In the museum a marked row is
// touched and a whole collection's reward taken. On the achievements' and
// the badges' pages a reward that waits is taken (a trophy that pulses
// touched, its page's button; a badge row's lit button). In a friend's book
// a picture of each page is touched and its bubble read.
#include "playthrough/Player.h"

#include <algorithm>
#include <functional>

#include "Almanac/AchievementDescriptionTab.h"
#include "Almanac/AchievementsTab.h"
#include "Almanac/Almanac.h"
#include "Almanac/AlmanacFriendListTab.h"
#include "Almanac/AlmanacMode.h"
#include "Almanac/AlmanacSlotRow.h"
#include "Almanac/AlmanacTab.h"
#include "Almanac/BadgesCell.h"
#include "Almanac/BadgesTab.h"
#include "Almanac/FriendBadgesTab.h"
#include "Almanac/MuseumTab.h"
#include "Almanac/MuseumTabCell.h"
#include "Almanac/PuzzlepediaDescriptionTab.h"
#include "Almanac/PuzzlepediaTab.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterFieldPopup.h"
#include "UI/ResourceCounter.h"
#include "Animation/SamAnimNode.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/ResearchCompleteNotification.h"
#include "Scenes/MWScene.h"
#include "Data/VillageDefinition.h"
#include "UI/BottomMenuBar.h"
#include "UI/MWButton.h"
#include "UI/MWRewardButton.h"
#include "UI/ORVParticle.h"
#include "UI/ORVToggle.h"
#include "Village/EntityBubble.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/extensions/TableView.h"

namespace playthrough {

namespace {

// The book's tab of a mode, where its icon shows and takes a touch; null
// where it does not.
AlmanacTab* shownTab(const Almanac* book, AlmanacMode mode)
{
    for (AlmanacTab* tab : book->GetTabButtons())
        if (tab && tab->GetMode() == mode && tab->IsTouchEnabled() && tab->GetIcon() &&
            gametest::ScreenReader::isShown(tab->GetIcon()))
            return tab;
    return nullptr;
}

// The looks of the book its button's mark opens at most in the run (the
// mark may stay for what the road leaves, such as challenges not taken).
constexpr int kMostMarkedBookLooks = 24;
// The looks of the player's own for a piece found and not researched yet
// (once in a visit of a village: what its stock pays for changes).
constexpr int kMostResearchLooks = 8;
// Swipes along the puzzlepedia's list in one look, in search of a piece
// to look at.
constexpr int kMostListSwipes = 4;
// Up to the list's top: it is some twenty views tall.
constexpr int kMostListSwipesUp = 24;
// A piece is bought in the book only from a purse this many times its price.
constexpr int kPurseOverPrice = 3;
constexpr int kGold = 1;
// The browser's swipes down the puzzlepedia's list in a look.
constexpr int kMostBrowsingSwipes = 40;
// The gleaner's touches on the piece her group had first, over the fields.
constexpr int kMostFormerTouches = 3;
// The fields' entries over which she opens the book, at most.
constexpr int kMostFieldsLooks = 8;
// The books she opens on a blocked board, at most.
constexpr int kMostBlockedBooks = 3;
// The watcher's steps of half a second on the page she touched, the board
// blocked: its pieces are collected a second after it shows "No chain left!".
constexpr int kWatchedSteps = 4;
// Her presses on the book's button while a blocked board shows: a popup
// still on its way out (a discovery's) turns the first away.
constexpr int kMostBookPresses = 3;
// Her quick touches' settling, and her quick looks at a book still opening.
constexpr double kQuickSettle = 0.1;
constexpr int kMostQuickLooks = 10;

// A menu item shown that a finger can press: it and its menu enabled.
bool pressableItem(kiln::Node* node)
{
    auto* item = dynamic_cast<kiln::MenuItem*>(node);
    auto* menu = item ? dynamic_cast<kiln::Menu*>(item->getParent()) : nullptr;
    return item && item->isEnabled() && (!menu || menu->isEnabled()) && gametest::ScreenReader::shownBox(item);
}

template <class T>
bool showsA(kiln::Node* root)
{
    return !gametest::ScreenReader::shownOfClass<T>(root).empty();
}

// Where a piece stands in the puzzlepedia's list (its place in the list's
// one tall row: the list is laid out the same on every build).
std::string placeOf(kiln::Node* container)
{
    return std::to_string(static_cast<int>(container->getPositionX())) + "," +
           std::to_string(static_cast<int>(container->getPositionY()));
}

// The pieces the list shows, each the box that holds its picture and marks.
std::vector<kiln::Node*> piecesShown(PuzzlepediaTab* list)
{
    std::vector<kiln::Node*> pieces;
    kiln::extension::TableView* table = list->GetTableView();
    if (!table)
        return pieces;
    gametest::ScreenReader::walkShown(table, [&](kiln::Node* node) {
        if (node->getChildByTag(PuzzlepediaTab::kPuzzleSpriteTag) && gametest::ScreenReader::shownBox(node))
            pieces.push_back(node);
    });
    return pieces;
}

bool checkedInItsGroup(kiln::Node* piece)
{
    return !gametest::ScreenReader::showingPicture(piece, "options_check_icon.png").empty();
}

// Where a list shows its rows and hears a finger: its view on the screen.
// The table's own size is its content's (the puzzlepedia's one row is
// thousands of points tall), so its shown box runs past the view up to
// the book's edge, where a finger that lands moves nothing.
std::optional<kiln::Rect> listViewShown(kiln::extension::TableView* table)
{
    std::optional<kiln::Rect> box = table ? gametest::ScreenReader::shownBox(table) : std::nullopt;
    if (!box)
        return std::nullopt;
    const kiln::Rect view = table->getViewRect();
    const float left = std::max(box->getMinX(), view.getMinX());
    const float right = std::min(box->getMaxX(), view.getMaxX());
    const float bottom = std::max(box->getMinY(), view.getMinY());
    const float top = std::min(box->getMaxY(), view.getMaxY());
    if (right <= left || top <= bottom)
        return std::nullopt;
    return kiln::Rect(left, bottom, right - left, top - bottom);
}

// The middle of a node shown inside the view of a list: where a finger on
// it touches the row (the list's own box is its content's, which a short
// list does not fill).
bool middleInListView(kiln::extension::TableView* table, kiln::Node* node)
{
    const std::optional<kiln::Rect> box = table && node ? gametest::ScreenReader::shownBox(node) : std::nullopt;
    return box && gametest::ScreenReader::isShown(table) &&
           table->getViewRect().containsPoint(kiln::Vec2(box->getMidX(), box->getMidY()));
}

} // namespace

// The bottom bar's book shows its mark: the book opened, once in a visit.
// And a look the player takes without a mark: once a collection the chests
// made whole (its reward waits in the museum), and in a village's visit
// while a piece found waits for its research (the village's stock may pay
// for it now).
bool Player::openTheMarkedBook(VillageScene* village)
{
    BottomMenuBar* bar = village->GetBottomMenuBar();
    if (!firstVillageEnded_ || !bar || !bar->GetAlmanacButton())
        return false;
    const VillageDefinition* here = village->GetVillageDefinition();
    const std::string visit =
        std::to_string(here ? here->GetId() : -1) + "|" + std::to_string(reach_.scenesEntered());
    std::string why;
    if (!book_.wholeCollection.empty() && book_.rewardsTaken == 0 && !book_.rewardLookTaken) {
        book_.rewardLookTaken = true;
        why = "the collection " + book_.wholeCollection + " is whole";
    } else if (static_cast<int>(book_.researchLooks.size()) < kMostResearchLooks &&
               !book_.markedLookAt.count(reach_.scenesEntered())) {
        // A research's notice has said it is over: the group's former piece
        // is to be put back on the boards.
        const bool toStart = !book_.researchableAt.empty() && book_.researchesStarted == 0;
        const bool toFinish = book_.noticesTouched > 0 && (!book_.researching.empty() || !book_.formerActive.empty());
        if ((toStart || toFinish) && book_.researchLooks.insert(visit).second)
            why = toStart ? "a piece found waits for its research" : "a research is over";
    }
    if (!why.empty()) {
        book_.markedLookAt.insert(reach_.scenesEntered());
        return pressButton(bar->GetAlmanacButton(), "the bottom bar's book (" + why + ")");
    }
    if (book_.markedLooks >= kMostMarkedBookLooks)
        return false;
    kiln::Node* mark = bar->GetAlmanacButton()->getChildByTag(BottomMenuBar::kMarkerTag);
    if (!mark || !gametest::ScreenReader::isShown(mark) || !book_.markedLookAt.insert(reach_.scenesEntered()).second)
        return false;
    if (!pressButton(bar->GetAlmanacButton(), "the bottom bar's book (its mark shows)"))
        return false;
    ++book_.markedLooks;
    return true;
}

// The book's own pages: a marked tab turned to, then the page on show
// played. False when the page holds nothing more for the player.
bool Player::playTheBook(Almanac* book)
{
    if (!firstVillageEnded_ || book->IsFriendMode())
        return false;
    const std::string look = std::to_string(reach_.popupsOpened());
    if (book->GetCurrentMode() == kAlmanacModePuzzlepedia && playThePuzzlepedia(book))
        return true;
    if (book->GetCurrentMode() == kAlmanacModeMuseum && playTheMuseum(book))
        return true;
    if (book->GetCurrentMode() == kAlmanacModeAchievements && readTheAchievementsPage(book))
        return true;
    // The rewards waiting on the achievements' and the badges' pages are
    // taken once every village has ended: taken earlier, their coins and
    // runes move the purchases of the whole road on (and with them the
    // deals of its boards).
    if (everyVillageEnded() && book->GetCurrentMode() == kAlmanacModeAchievements && playTheAchievements(book))
        return true;
    if (everyVillageEnded() && book->GetCurrentMode() == kAlmanacModeBadges && playTheBadges(book))
        return true;
    // A tab marked (its new entries' mark, or pulsing for attention) is
    // turned to, once in a look; and the puzzlepedia while a research of the
    // player's is still to be seen to.
    for (AlmanacTab* tab : book->GetTabButtons()) {
        if (!tab || !tab->IsTouchEnabled() || !tab->GetIcon() || !gametest::ScreenReader::isShown(tab->GetIcon()) ||
            tab->GetMode() == book->GetCurrentMode())
            continue;
        kiln::Node* mark = tab->getChildByTag(Almanac::kNewEntriesMarkTag);
        const bool marked = mark && gametest::ScreenReader::isShown(mark);
        const bool research = tab->GetMode() == kAlmanacModePuzzlepedia &&
                              (!book_.researching.empty() || !book_.formerActive.empty() ||
                               (!book_.researchableAt.empty() && book_.researchesStarted == 0));
        const bool reward = tab->GetMode() == kAlmanacModeMuseum && !book_.wholeCollection.empty() &&
                            book_.rewardsTaken == 0;
        if (!marked && !tab->IsHighlighted() && !research && !reward)
            continue;
        // A mark once in a look; a tab that only pulses (a reward the road
        // leaves, or a research to be seen to) once in a visit of a village.
        const gametest::Screen screen = gametest::ScreenReader::read();
        const std::string visit = screen.gameScene && screen.gameScene->GetVillageDefinition()
                                      ? std::to_string(screen.gameScene->GetVillageDefinition()->GetId()) + "|" +
                                            std::to_string(reach_.scenesEntered())
                                      : "away|" + look;
        if (!book_.tabsTurned.insert(std::to_string(tab->GetMode()) + "|" + (marked ? look : visit)).second)
            continue;
        const std::string why = marked                 ? "its mark"
                                : tab->IsHighlighted() ? "it pulses"
                                : reward               ? "a whole collection's reward"
                                                       : "the research";
        if (++book_.marksRead == 1)
            milestones_.push_back("the book's tab markers read (step " + std::to_string(steps_) + ")");
        return tapShown(tab->GetIcon(), "the almanac's tab " + std::to_string(tab->GetMode()) + " (" + why + ")");
    }
    return false;
}

// The puzzlepedia: the research of a piece started, its piece brought to
// the boards, the former piece put back once it is done.
bool Player::playThePuzzlepedia(Almanac* book)
{
    auto* list = dynamic_cast<PuzzlepediaTab*>(book->GetLeftTab());
    auto* page = dynamic_cast<PuzzlepediaDescriptionTab*>(book->GetRightTab());
    const gametest::Screen screen = gametest::ScreenReader::read();
    if (!list || !page || !dynamic_cast<VillageScene*>(screen.scene))
        return false;
    const std::string look = std::to_string(reach_.popupsOpened());
    // The piece looked at is this look's: a book opens on a piece of its own.
    if (book_.lookingAtIn != look) {
        book_.lookingAtIn = look;
        book_.lookingAt.clear();
    }
    const std::vector<kiln::Node*> pieces = piecesShown(list);
    auto pieceAt = [&](const std::string& place) -> kiln::Node* {
        for (kiln::Node* piece : pieces)
            if (placeOf(piece) == place)
                return piece;
        return nullptr;
    };
    if (book_.listRead.insert(look + "|" + std::to_string(tries_["puzzlepedia swipe|" + look])).second) {
        int questions = 0, inResearchShown = 0, marks = 0;
        for (kiln::Node* piece : pieces) {
            // A piece found and not researched yet: the book is looked at
            // again for it until its research starts.
            if (showsA<ORVParticle>(piece) && book_.researchableAt.empty()) {
                book_.researchableAt = placeOf(piece);
                log("the puzzlepedia shows a piece to research at " + book_.researchableAt);
            }
            questions += showsA<ORVParticle>(piece) ? 1 : 0;
            inResearchShown += showsA<SamAnim::SamAnimNode>(piece) ? 1 : 0;
            kiln::Node* badge = piece->getChildByTag(PuzzlepediaTab::kNewBadgeTag);
            marks += badge && gametest::ScreenReader::isShown(badge) ? 1 : 0;
        }
        log("the puzzlepedia shows " + std::to_string(pieces.size()) + " pieces: " + std::to_string(questions) +
            " with a question mark, " + std::to_string(inResearchShown) + " in research, " + std::to_string(marks) +
            " marked new");
    }
    kiln::Node* shownPiece = book_.lookingAt.empty() ? nullptr : pieceAt(book_.lookingAt);
    kiln::Node* button = page->GetMenu() && !page->GetMenu()->getChildren().empty() ? page->GetMenu()->getChildren().front() : nullptr;
    ORVToggle* toggle = page->GetActiveToggle();
    const bool inResearch = gametest::ScreenReader::showsText(page, text("puzzle_speedup"));
    if (readThePuzzlepediaPage(page))
        return true;

    // The piece looked at can be researched with what the village holds.
    if (book_.researching.empty() && button && pressableItem(button) &&
        gametest::ScreenReader::showsText(button, text("puzzle_button_research")) && shownPiece) {
        book_.researching = book_.lookingAt;
        // The piece its group has on the boards now, beside it in its row.
        book_.formerActive.clear();
        for (kiln::Node* piece : pieces)
            if (piece != shownPiece && checkedInItsGroup(piece) &&
                static_cast<int>(piece->getPositionY()) == static_cast<int>(shownPiece->getPositionY()))
                book_.formerActive = placeOf(piece);
        ++book_.researchesStarted;
        milestones_.push_back("a piece's research started in the book (step " + std::to_string(steps_) + ")");
        return tapShown(button, "the puzzlepedia's research (piece at " + book_.lookingAt + ")");
    }
    // The piece in research: what is left to collect read, and the piece
    // made its group's active one (a lesson may have done so already).
    if (inResearch && book_.lookingAt == book_.researching) {
        for (const std::string& line : gametest::ScreenReader::texts(page))
            if (line.find(text("ch_collect")) != std::string::npos && book_.progressRead.insert(line + "|" + look).second)
                log("the research's page says \"" + line + "\"");
        if (toggle && !toggle->IsChecked() && pressableItem(toggle))
            return tapShown(toggle, "the active-piece box of the piece in research");
    }
    // The research over (the list no longer shows its piece in research):
    // the group's former piece back on the boards.
    if (!book_.researching.empty()) {
        kiln::Node* researched = pieceAt(book_.researching);
        if (researched && !showsA<SamAnim::SamAnimNode>(researched) && !showsA<ORVParticle>(researched)) {
            ++book_.researchesDone;
            milestones_.push_back("a piece researched, the book shows it (step " + std::to_string(steps_) + ")");
            book_.researching.clear();
        }
    }
    if (book_.researching.empty() && !book_.formerActive.empty()) {
        kiln::Node* former = pieceAt(book_.formerActive);
        if (former && checkedInItsGroup(former)) {
            book_.formerActive.clear();
        } else if (book_.lookingAt == book_.formerActive && toggle && !toggle->IsChecked() && pressableItem(toggle)) {
            book_.formerActive.clear();
            return tapShown(toggle, "the active-piece box of the piece the group had before the research");
        } else if (former && book_.looked.insert(book_.formerActive + "|former|" + look).second) {
            book_.lookingAt = book_.formerActive;
            return tapShown(former, "the puzzlepedia's piece the group had before the research");
        }
    }
    // A piece to look at: one new (its mark), one found and not researched
    // yet (its question mark), or the one in research; each once in a look.
    for (kiln::Node* piece : pieces) {
        kiln::Node* badge = piece->getChildByTag(PuzzlepediaTab::kNewBadgeTag);
        const bool marked = badge && gametest::ScreenReader::isShown(badge);
        const bool question = showsA<ORVParticle>(piece);
        const bool researching = placeOf(piece) == book_.researching;
        if (!marked && (!question || !book_.researching.empty()) && !researching)
            continue;
        if (!book_.looked.insert(placeOf(piece) + "|" + look).second)
            continue;
        book_.lookingAt = placeOf(piece);
        return tapShown(piece, std::string("the puzzlepedia's piece at ") + placeOf(piece) +
                                   (researching ? " (in research)" : question ? " (its question mark)" : " (its mark)"));
    }
    // No research started yet: every piece the list shows looked at once in
    // the run, its page read (what it says of its research).
    if (book_.researchesStarted == 0 && book_.researching.empty()) {
        if (!book_.lookingAt.empty() && book_.pagesRead.insert(book_.lookingAt).second) {
            std::string said;
            for (const std::string& line : gametest::ScreenReader::texts(page))
                said += " \"" + line + "\"";
            log("the puzzlepedia's page of the piece at " + book_.lookingAt + " says" + said);
        }
        for (kiln::Node* piece : pieces) {
            if (!book_.looked.insert(placeOf(piece) + "|read").second)
                continue;
            book_.lookingAt = placeOf(piece);
            return tapShown(piece, "the puzzlepedia's piece at " + placeOf(piece) + " (read once)");
        }
    }
    // No piece found to research yet: one the book sells for gold (its
    // silhouette shows the price's coin) looked at, and bought where the
    // purse shown holds well over its price (the road's buildings come
    // first). The hedger buys none: the spelt it sells stays locked.
    if (book_.researchesStarted == 0 && book_.researching.empty() && !plays("hedger")) {
        if (shownPiece && book_.lookingAt == book_.buying && button && pressableItem(button) &&
            !gametest::ScreenReader::showingPicture(button, GetCurrencyPriceIconName(kGold)).empty()) {
            int price = -1;
            for (const std::string& line : gametest::ScreenReader::textsOf(button))
                price = std::max(price, numberShown(line));
            if (price > 0 && goldShown() >= kPurseOverPrice * price && book_.piecesBought == 0) {
                ++book_.piecesBought;
                milestones_.push_back("a piece bought in the book, to research it (step " + std::to_string(steps_) + ")");
                return tapShown(button, "the puzzlepedia's unlock now, for " + std::to_string(price) + " gold");
            }
        }
        for (kiln::Node* piece : pieces) {
            if (gametest::ScreenReader::showingPicture(piece, GetCurrencyPriceIconName(kGold)).empty() ||
                !book_.looked.insert(placeOf(piece) + "|buy|" + look).second)
                continue;
            book_.lookingAt = book_.buying = placeOf(piece);
            return tapShown(piece, "the puzzlepedia's piece at " + placeOf(piece) + " (sold for gold)");
        }
    }
    // Further down the list, a few swipes in a look: while no research has
    // been started, or the piece still to be seen to is not in sight.
    const bool searching = (book_.researchesStarted == 0 && book_.researching.empty()) ||
                           (!book_.researching.empty() && !pieceAt(book_.researching)) ||
                           (!book_.formerActive.empty() && !pieceAt(book_.formerActive));
    // The book may open the list anywhere (at a piece it marks): up to its
    // top first (until a swipe up shows the same pieces again), then down.
    if (kiln::extension::TableView* table = searching ? list->GetTableView() : nullptr)
        if (std::optional<kiln::Rect> box = listViewShown(table)) {
            std::string shown;
            for (kiln::Node* piece : pieces)
                shown += placeOf(piece) + ";";
            int& up = tries_["puzzlepedia swipe up|" + look];
            int& down = tries_["puzzlepedia swipe down|" + look];
            if (up > 0 && up < kMostListSwipesUp && shown == book_.shownBeforeSwipe)
                up = kMostListSwipesUp;
            book_.shownBeforeSwipe = shown;
            if (up < kMostListSwipesUp) {
                ++up;
                ++tries_["puzzlepedia swipe|" + look];
                swipe(kiln::Vec2(box->getMidX(), box->getMinY() + box->size.height * 0.9f),
                      kiln::Vec2(0, -box->size.height * 0.8f), "the puzzlepedia's list, further up");
                return true;
            }
            if (down < kMostListSwipes) {
                ++down;
                ++tries_["puzzlepedia swipe|" + look];
                swipe(kiln::Vec2(box->getMidX(), box->getMinY() + box->size.height * 0.25f),
                      kiln::Vec2(0, box->size.height * 0.5f), "the puzzlepedia's list, further down");
                return true;
            }
        }
    return false;
}

// The museum: a marked row touched, a whole collection's reward taken.
bool Player::playTheMuseum(Almanac* book)
{
    const std::string look = std::to_string(reach_.popupsOpened());
    for (MuseumTabCell* cell : gametest::ScreenReader::shownOfClass<MuseumTabCell>(book)) {
        if (MWButton* collect = cell->GetCollectButton(); collect && pressableItem(collect)) {
            ++book_.rewardsTaken;
            milestones_.push_back("a museum collection's reward taken (step " + std::to_string(steps_) + ")");
            return tapShown(collect, "the museum's collect of a whole collection");
        }
        kiln::Node* row = cell->getParent();
        kiln::Node* mark = row ? row->getChildByTag(MuseumTab::kMarkTag) : nullptr;
        if (mark && gametest::ScreenReader::isShown(mark) && tries_["museum mark|" + placeOf(row) + "|" + look]++ == 0)
            return tapShown(mark, "the museum's marked row");
    }
    // The museum's tab still marked (or pulsing): the rows further down,
    // a few swipes in a look.
    AlmanacTab* tab = nullptr;
    for (AlmanacTab* button : book->GetTabButtons())
        if (button && button->GetMode() == kAlmanacModeMuseum)
            tab = button;
    kiln::Node* tabMark = tab ? tab->getChildByTag(Almanac::kNewEntriesMarkTag) : nullptr;
    auto* museum = dynamic_cast<MuseumTab*>(book->GetLeftTab());
    if (!tab || !museum || !museum->GetTableView() ||
        !((tabMark && gametest::ScreenReader::isShown(tabMark)) || tab->IsHighlighted()))
        return false;
    std::optional<kiln::Rect> box = listViewShown(museum->GetTableView());
    if (!box || tries_["museum swipe|" + look]++ >= kMostListSwipes)
        return false;
    swipe(kiln::Vec2(box->getMidX(), box->getMinY() + box->size.height * 0.25f), kiln::Vec2(0, box->size.height * 0.5f),
          "the museum's rows, further down");
    return true;
}

// The achievements' page: a trophy that pulses (done, its reward waiting)
// touched, once in a look, and the reward its page then shows taken by its
// button.
bool Player::playTheAchievements(Almanac* book)
{
    auto* list = dynamic_cast<AchievementsTab*>(book->GetLeftTab());
    auto* page = dynamic_cast<AchievementDescriptionTab*>(book->GetRightTab());
    if (!list || !page)
        return false;
    const std::string look = std::to_string(reach_.popupsOpened());
    std::string title;
    for (const std::string& line : page->GetTitle() ? gametest::ScreenReader::textsOf(page->GetTitle())
                                                    : std::vector<std::string>())
        title += line;
    if (MWButton* collect = page->GetCollectButton();
        collect && pressableItem(collect) && tries_["achievement reward|" + title + "|" + look]++ == 0) {
        std::string said;
        for (const std::string& line : gametest::ScreenReader::texts(page))
            said += " \"" + line + "\"";
        log("the achievement's page says" + said);
        if (++book_.achievementRewardsTaken == 1)
            milestones_.push_back("an achievement's reward taken in the book (step " + std::to_string(steps_) + ")");
        return tapShown(collect, "the achievement's reward (" + title + ")");
    }
    kiln::extension::TableView* table = list->GetTableView();
    if (!table)
        return false;
    kiln::Node* pulsing = nullptr;
    gametest::ScreenReader::walkShown(table, [&](kiln::Node* node) {
        if (!pulsing && node->getTag() == AchievementsTab::kTrophyTag &&
            node->getActionByTag(AchievementsTab::kPulseTag) && middleInListView(table, node) &&
            !book_.trophiesTouched.count(placeOf(node) + "|" + look))
            pulsing = node;
    });
    if (!pulsing)
        return false;
    book_.trophiesTouched.insert(placeOf(pulsing) + "|" + look);
    return tapShown(pulsing, "the achievements' trophy at " + placeOf(pulsing) + " (it pulses)");
}

// The badges' page: a row whose reward is ready (its button lit) has it
// taken, once in a look; the list then moves on to the next waiting row.
bool Player::playTheBadges(Almanac* book)
{
    auto* list = dynamic_cast<BadgesTab*>(book->GetLeftTab());
    kiln::extension::TableView* table = list ? list->GetTableView() : nullptr;
    if (!table)
        return false;
    const std::string look = std::to_string(reach_.popupsOpened());
    for (BadgesCell* row : gametest::ScreenReader::shownOfClass<BadgesCell>(table)) {
        MWRewardButton* reward = row->GetRewardButton();
        if (!reward || !reward->isEnabled() || !middleInListView(table, reward))
            continue;
        std::string said;
        for (const std::string& line : gametest::ScreenReader::textsOf(row))
            said += " \"" + line + "\"";
        if (tries_["badge reward|" + said + "|" + look]++ > 0)
            continue;
        log("the badge's row says" + said);
        if (++book_.badgeRewardsTaken == 1)
            milestones_.push_back("a badge's reward taken in the book (step " + std::to_string(steps_) + ")");
        return tapShown(reward, "the badge's reward");
    }
    return false;
}

// A friend's book: on each page it turns to, one picture in the list's view
// touched (a piece, a badge, a trophy) and the bubble it opens read while
// it shows; it goes by itself. Her museum's rows are read.
bool Player::playTheFriendsPage(Almanac* book)
{
    if (!book->IsFriendMode())
        return false;
    const int mode = book->GetCurrentMode();
    readTheFriendsKingdomPage(book);
    if (book_.friendPagesTouched.count(mode))
        return false;
    kiln::Node* left = book->GetLeftTab();
    kiln::extension::TableView* table = nullptr;
    std::vector<kiln::Node*> pictures;
    if (auto* list = dynamic_cast<AlmanacFriendListTab*>(left)) {
        table = list->GetTableView();
        for (AlmanacSlotRow* row : gametest::ScreenReader::shownOfClass<AlmanacSlotRow>(table))
            for (kiln::Node* slot : row->getChildren())
                if (dynamic_cast<kiln::Sprite*>(slot) && gametest::ScreenReader::isShown(slot))
                    pictures.push_back(slot);
    } else if (auto* badges = dynamic_cast<FriendBadgesTab*>(left)) {
        table = badges->GetTableView();
        if (badges->GetBadgeIcons())
            for (kiln::Node* icon : badges->GetBadgeIcons()->getChildren())
                if (gametest::ScreenReader::isShown(icon))
                    pictures.push_back(icon);
    } else if (auto* museum = dynamic_cast<MuseumTab*>(left)) {
        book_.friendPagesTouched.insert(mode);
        int rows = 0;
        for (MuseumTabCell* cell : gametest::ScreenReader::shownOfClass<MuseumTabCell>(museum)) {
            std::string said;
            for (const std::string& line : gametest::ScreenReader::textsOf(cell))
                said += " \"" + line + "\"";
            log("the friend's museum shows the row" + said);
            ++rows;
        }
        if (rows == 0)
            log("the friend's museum shows no row");
        return false;
    }
    if (!table || !gametest::ScreenReader::isShown(table))
        return false;
    book_.friendPagesTouched.insert(mode);
    kiln::Node* picture = nullptr;
    for (kiln::Node* candidate : pictures)
        if (!picture && middleInListView(table, candidate))
            picture = candidate;
    log("the friend's page " + std::to_string(mode) + " shows " + std::to_string(pictures.size()) + " pictures");
    if (!picture)
        return false;
    if (book_.friendPagesTouched.size() == 1)
        milestones_.push_back("a friend's book read page by page (step " + std::to_string(steps_) + ")");
    tapShown(picture, "a picture of the friend's page " + std::to_string(mode));
    const gametest::Screen screen = gametest::ScreenReader::read();
    if (EntityBubble* bubble = gametest::ScreenReader::firstShownOfClass<EntityBubble>(screen.scene)) {
        std::string said;
        for (const std::string& line : gametest::ScreenReader::textsOf(bubble))
            said += " \"" + line + "\"";
        log("the friend's bubble says" + said);
        wait(3.5);
        // (The bubble has gone with its scene's child: it is looked for anew.)
        if (gametest::ScreenReader::firstShownOfClass<EntityBubble>(gametest::ScreenReader::read().scene))
            note("friend's bubble stays", "a friend's page's bubble still shows 3.5 s after it opened");
    } else {
        note("friend's bubble", "a picture of a friend's page (mode " + std::to_string(mode) + ") opened no bubble");
    }
    return true;
}

// The reader, on the puzzlepedia's page of a piece: its picture touched (a
// piece not found yet tells how it is found), each cost of its research
// touched (where the resource comes from), the mark of a piece in research
// touched; once for each page (by its title), a few of each kind in the run.
// A research under way is sped up for runes once, from a purse that holds
// many times the price it shows.
bool Player::readThePuzzlepediaPage(PuzzlepediaDescriptionTab* page)
{
    if (!plays("reader") || !page || !gametest::ScreenReader::isShown(page))
        return false;
    const std::vector<std::string> lines = gametest::ScreenReader::texts(page);
    const std::string title = lines.empty() ? std::string() : lines.front();
    auto touch = [&](kiln::Node* node, const std::string& kind, int most) {
        if (!node || !gametest::ScreenReader::shownBox(node) || book_.pageTouchCounts[kind] >= most ||
            !book_.pageTouches.insert(kind + "|" + title + "|" + placeOf(node)).second)
            return false;
        ++book_.pageTouchCounts[kind];
        if (book_.pageTouches.size() == 1)
            milestones_.push_back("the book's pages touched where they explain (step " + std::to_string(steps_) + ")");
        tapShown(node, "the puzzlepedia page's " + kind + " (" + title + ")");
        std::string said;
        if (EntityBubble* bubble = gametest::ScreenReader::firstShownOfClass<EntityBubble>(gametest::ScreenReader::read().scene))
            for (const std::string& line : gametest::ScreenReader::textsOf(bubble))
                said += " \"" + line + "\"";
        log(said.empty() ? "no bubble shows" : "its bubble says" + said);
        return true;
    };
    if (touch(page->GetPuzzleSprite(), "picture", 10))
        return true;
    for (ResourceCounter* cost : gametest::ScreenReader::shownOfClass<ResourceCounter>(page))
        if (touch(cost, "research cost", 8))
            return true;
    if (touch(page->GetResearchIcon(), "research mark", 3))
        return true;
    // The research under way, sped up: its button shows the runes' price.
    int price = -1;
    kiln::Node* button = book_.researchSpedUp ? nullptr : researchSpeedUpShown(page, &price);
    if (button && price > 0 && runesShown() >= kPurseOverPrice * price) {
        book_.researchSpedUp = true;
        milestones_.push_back("a research sped up for runes (step " + std::to_string(steps_) + ")");
        return tapShown(button, "the research's speed-up, for " + std::to_string(price) + " runes");
    }
    return false;
}

kiln::Node* researchSpeedUpShown(PuzzlepediaDescriptionTab* page, int* price)
{
    kiln::Node* button = page && page->GetMenu() && !page->GetMenu()->getChildren().empty()
                             ? page->GetMenu()->getChildren().front()
                             : nullptr;
    if (!button || !pressableItem(button) || !gametest::ScreenReader::showsText(page, text("puzzle_speedup")) ||
        gametest::ScreenReader::showingPicture(button, GetCurrencyPriceIconName(2)).empty())
        return nullptr;
    int shown = -1;
    for (const std::string& line : gametest::ScreenReader::textsOf(button))
        shown = std::max(shown, numberShown(line));
    if (price)
        *price = shown;
    return button;
}

// The reader, on an achievement's page: its Game Center button, once in the
// run (the phone's own view of the achievements opens, and goes).
bool Player::readTheAchievementsPage(Almanac* book)
{
    auto* page = dynamic_cast<AchievementDescriptionTab*>(book->GetRightTab());
    if (!plays("reader") || !page || book_.gameCenterOpened)
        return false;
    for (kiln::Node* item : gametest::ScreenReader::showingPicture(page, "ios_achiev_icon.png")) {
        kiln::Node* button = item;
        while (button && !dynamic_cast<kiln::MenuItem*>(button))
            button = button->getParent();
        if (!button || !pressableItem(button))
            continue;
        book_.gameCenterOpened = true;
        milestones_.push_back("an achievement's Game Center button touched (step " + std::to_string(steps_) + ")");
        return tapShown(button, "the achievement page's Game Center button");
    }
    return false;
}

// The reader, in a friend's book: the page beside the list read once on
// each of its pages (her kingdom's page beside the badges: its counts).
void Player::readTheFriendsKingdomPage(Almanac* book)
{
    kiln::Node* right = book->GetRightTab();
    if (!plays("reader") || !right || !gametest::ScreenReader::isShown(right) ||
        tries_["friend's page beside|" + social_.friendsBookOf + "|" + std::to_string(book->GetCurrentMode())]++ > 0)
        return;
    std::string said;
    for (const std::string& line : gametest::ScreenReader::texts(right))
        said += " \"" + line + "\"";
    log(social_.friendsBookOf + "'s page " + std::to_string(book->GetCurrentMode()) + " beside the list says" + said);
    for (const std::string& line : gametest::ScreenReader::texts(right))
        if (line.find("-1 ") != std::string::npos)
            note("friend's count -1", "a friend's page shows a count of -1: \"" + line + "\"");
}

// The browser's look at the book: the puzzlepedia turned to, and every
// piece its list shows in view looked at once. On each piece's page its
// picture is touched (a piece not found yet tells how it is found) and its
// research's mark where it shows, each bubble left to go by itself; then the
// book is closed.
bool Player::browseTheBook(Almanac* book)
{
    if (browser_.book != 1 || book->IsFriendMode())
        return false;
    if (browser_.piecesDone)
        return browseTheBadges(book);
    if (book->GetCurrentMode() != kAlmanacModePuzzlepedia) {
        if (AlmanacTab* tab = shownTab(book, kAlmanacModePuzzlepedia);
            tab && tries_["browser puzzlepedia tab|" + std::to_string(reach_.popupsOpened())]++ == 0)
                return tapShown(tab->GetIcon(), "the almanac's puzzlepedia (the browser)");
        browser_.book = 2;
        log("the browser: the book shows no puzzlepedia");
        return closePopup(book, "the browser's look at the book done");
    }
    auto* list = dynamic_cast<PuzzlepediaTab*>(book->GetLeftTab());
    auto* page = dynamic_cast<PuzzlepediaDescriptionTab*>(book->GetRightTab());
    if (!list || !page)
        return false;
    // The page of the piece last touched: what it explains when touched.
    const auto touchAndWait = [&](kiln::Node* node, const std::string& what) {
        if (!node || !gametest::ScreenReader::shownBox(node) ||
            !browser_.pageTouched.insert(browser_.pageOf + "|" + what).second)
            return false;
        tapShown(node, "the puzzlepedia page's " + what + " (the piece at " + browser_.pageOf + ")");
        std::string said;
        if (EntityBubble* bubble = gametest::ScreenReader::firstShownOfClass<EntityBubble>(gametest::ScreenReader::read().scene))
            for (const std::string& line : gametest::ScreenReader::textsOf(bubble))
                said += " \"" + line + "\"";
        if (said.empty()) {
            log("no bubble shows");
            return true;
        }
        log("its bubble says" + said);
        if (++browser_.bubblesSeen == 1)
            milestones_.push_back("a bubble of the puzzlepedia's page left to go by itself (step " +
                                  std::to_string(steps_) + ")");
        // It goes by itself after a few seconds.
        wait(3.5);
        return true;
    };
    if (!browser_.pageOf.empty()) {
        if (touchAndWait(page->GetPuzzleSprite(), "picture") || touchAndWait(page->GetResearchIcon(), "research mark"))
            return true;
        // A piece not found yet that the book sells: bought once, from a
        // purse that holds many times its price (gold or runes, by the
        // picture on its button).
        kiln::Node* button = page->GetMenu() && !page->GetMenu()->getChildren().empty()
                                 ? page->GetMenu()->getChildren().front()
                                 : nullptr;
        const bool inGold = button && !gametest::ScreenReader::showingPicture(button, GetCurrencyPriceIconName(kGold)).empty();
        const bool inRunes = button && !gametest::ScreenReader::showingPicture(button, GetCurrencyPriceIconName(2)).empty();
        if (!browser_.pieceBought && button && pressableItem(button) && (inGold || inRunes) &&
            !gametest::ScreenReader::showsText(page, text("puzzle_button_research")) &&
            !gametest::ScreenReader::showsText(page, text("puzzle_speedup")) &&
            browser_.pageTouched.insert(browser_.pageOf + "|price").second) {
            int price = -1;
            for (const std::string& line : gametest::ScreenReader::textsOf(button))
                price = std::max(price, numberShown(line));
            const int purse = inGold ? goldShown() : runesShown();
            log("the puzzlepedia sells the piece at " + browser_.pageOf + " for " + std::to_string(price) +
                (inGold ? " gold" : " runes") + " (the purse shows " + std::to_string(purse) + ")");
            if (price > 0 && purse >= kPurseOverPrice * price) {
                browser_.pieceBought = true;
                milestones_.push_back("a piece bought in the puzzlepedia by the browser (step " + std::to_string(steps_) +
                                      ")");
                return tapShown(button, "the puzzlepedia's price of the piece at " + browser_.pageOf);
            }
        }
    }
    kiln::extension::TableView* table = list->GetTableView();
    const std::vector<kiln::Node*> pieces = piecesShown(list);
    std::string shown;
    for (kiln::Node* piece : pieces) {
        if (!middleInListView(table, piece))
            continue;
        shown += placeOf(piece) + " ";
        if (!browser_.piecesLooked.insert(placeOf(piece)).second)
            continue;
        browser_.pageOf = placeOf(piece);
        return tapShown(piece, "the puzzlepedia's piece at " + placeOf(piece) + " (the browser)");
    }
    // Every piece in view looked at: the list further down, while a swipe
    // shows others.
    std::optional<kiln::Rect> box = listViewShown(table);
    int& swipes = tries_["browser puzzlepedia swipes|" + std::to_string(reach_.popupsOpened())];
    if (box && swipes < kMostBrowsingSwipes && shown != browser_.shownBeforeSwipe) {
        ++swipes;
        browser_.shownBeforeSwipe = shown;
        swipe(kiln::Vec2(box->getMidX(), box->getMinY() + box->size.height * 0.25f), kiln::Vec2(0, box->size.height * 0.5f),
              "the puzzlepedia's list, further down (the browser)");
        return true;
    }
    browser_.piecesDone = true;
    milestones_.push_back("the puzzlepedia's pieces looked at by the browser, " +
                          std::to_string(browser_.piecesLooked.size()) + " (step " + std::to_string(steps_) + ")");
    return browseTheBadges(book);
}

// In the puzzlepedia: its list run down, and each piece not found yet that
// it sells for gold (its price shows on the piece) bought on its page while
// the purse pays for it, up to the most wanted; then the book is closed (or,
// with the last piece bought, left to the discovery that shows it).
bool Player::buyPiecesInTheBook(Almanac* book, PieceBuying& buying, const std::string& who, size_t most)
{
    const auto done = [&](const std::string& why) {
        buying.look = 2;
        log(who + "'s look at the book: " + why);
        return closePopup(book, who + "'s look at the book done");
    };
    if (book->IsFriendMode())
        return false;
    if (book->GetCurrentMode() != kAlmanacModePuzzlepedia) {
        if (AlmanacTab* tab = shownTab(book, kAlmanacModePuzzlepedia); tab && tries_[who + "'s puzzlepedia tab"]++ < 3)
                return tapShown(tab->GetIcon(), "the almanac's puzzlepedia (" + who + " looks for pieces it sells)");
        return done("it shows no puzzlepedia");
    }
    auto* list = dynamic_cast<PuzzlepediaTab*>(book->GetLeftTab());
    auto* page = dynamic_cast<PuzzlepediaDescriptionTab*>(book->GetRightTab());
    if (!list || !page)
        return false;
    if (!buying.pieceAt.empty()) {
        const std::string place = buying.pieceAt;
        kiln::Node* button = page->GetMenu() && !page->GetMenu()->getChildren().empty()
                                 ? page->GetMenu()->getChildren().front()
                                 : nullptr;
        if (button && pressableItem(button) &&
            !gametest::ScreenReader::showingPicture(button, GetCurrencyPriceIconName(kGold)).empty() &&
            !gametest::ScreenReader::showsText(page, text("puzzle_button_research")) &&
            !gametest::ScreenReader::showsText(page, text("puzzle_speedup"))) {
            buying.pieceAt.clear();
            int price = -1;
            for (const std::string& line : gametest::ScreenReader::textsOf(button))
                price = std::max(price, numberShown(line));
            log("the puzzlepedia sells the piece at " + place + " for " + std::to_string(price) + " gold (" + who +
                "'s purse shows " + std::to_string(goldShown()) + ")");
            if (price <= 0 || goldShown() < price)
                return true;
            buying.bought.insert(place);
            if (buying.bought.size() >= most)
                buying.look = 2;
            milestones_.push_back("a piece bought in the puzzlepedia by " + who + " (step " + std::to_string(steps_) + ")");
            return tapShown(button, "the puzzlepedia's price of the piece at " + place + " (" + who + ")");
        }
        // Its page still on its way: waited for a moment.
        if (tries_[who + "'s piece page|" + place]++ < 3) {
            lastAction_ = who + " waits for the page of the piece at " + place;
            wait(0.3);
            return true;
        }
        buying.pieceAt.clear();
    }
    kiln::extension::TableView* table = list->GetTableView();
    std::string shown;
    for (kiln::Node* piece : piecesShown(list)) {
        if (!middleInListView(table, piece))
            continue;
        shown += placeOf(piece) + " ";
        if (gametest::ScreenReader::showingPicture(piece, GetCurrencyPriceIconName(kGold)).empty() ||
            buying.bought.count(placeOf(piece)) || tries_[who + "'s piece|" + placeOf(piece)]++ > 0)
            continue;
        buying.pieceAt = placeOf(piece);
        return tapShown(piece, "the puzzlepedia's piece at " + placeOf(piece) + " (its price in gold shows)");
    }
    std::optional<kiln::Rect> box = listViewShown(table);
    int& swipes = tries_[who + "'s puzzlepedia swipes"];
    if (box && swipes < kMostBrowsingSwipes && shown != buying.shownBeforeSwipe) {
        ++swipes;
        buying.shownBeforeSwipe = shown;
        swipe(kiln::Vec2(box->getMidX(), box->getMinY() + box->size.height * 0.25f), kiln::Vec2(0, box->size.height * 0.5f),
              "the puzzlepedia's list, further down (" + who + ")");
        return true;
    }
    return done(std::to_string(buying.bought.size()) + " pieces bought");
}

// Then the badges' page, where the book shows it: its list run down to its
// end (rows go out of view and come back as others), then the book closed.
bool Player::browseTheBadges(Almanac* book)
{
    const auto done = [&](const std::string& why) {
        browser_.book = 2;
        return closePopup(book, "the browser's look at the book done (" + why + ")");
    };
    if (book->GetCurrentMode() != kAlmanacModeBadges) {
        if (AlmanacTab* tab = shownTab(book, kAlmanacModeBadges);
            tab && tries_["browser badges tab|" + std::to_string(reach_.popupsOpened())]++ == 0)
                return tapShown(tab->GetIcon(), "the almanac's badges (the browser)");
        return done("no badges' page");
    }
    auto* list = dynamic_cast<BadgesTab*>(book->GetLeftTab());
    kiln::extension::TableView* table = list ? list->GetTableView() : nullptr;
    std::optional<kiln::Rect> box = listViewShown(table);
    if (!box)
        return done("no badges' list in view");
    std::string shown;
    for (BadgesCell* row : gametest::ScreenReader::shownOfClass<BadgesCell>(table))
        if (middleInListView(table, row))
            for (const std::string& line : gametest::ScreenReader::textsOf(row))
                shown += line + "|";
    int& swipes = tries_["browser badges swipes|" + std::to_string(reach_.popupsOpened())];
    if (swipes >= kMostBrowsingSwipes || shown == browser_.shownBeforeSwipe)
        return done("the badges' list read to its end");
    if (swipes++ == 0)
        log("the badges' page shows \"" + shown + "\"");
    browser_.shownBeforeSwipe = shown;
    swipe(kiln::Vec2(box->getMidX(), box->getMinY() + box->size.height * 0.25f), kiln::Vec2(0, box->size.height * 0.5f),
          "the badges' list, further down (the browser)");
    return true;
}

// The notice that a research has ended: touched, as it asks (it opens the
// book on the piece).
bool Player::touchTheResearchNotice(const gametest::Screen& screen)
{
    auto* notice = dynamic_cast<ResearchCompleteNotification*>(screen.notice);
    if (!notice || !notice->IsOpen() || !notice->IsTouchEnabled())
        return false;
    if (++book_.noticesTouched == 1)
        milestones_.push_back("a research's notice touched (step " + std::to_string(steps_) + ")");
    return tapShown(notice, "the notice of a research's end");
}


// --- the gleaner ---------------------------------------------------------------

bool Player::gleanerInThePopup(const gametest::Screen& screen, MWPopup* popup)
{
    // The fields' entry popup with a choice of pieces: the book opened over
    // it, once in the run.
    if (auto* fields = dynamic_cast<EnterFieldPopup*>(popup)) {
        auto* village = dynamic_cast<VillageScene*>(screen.scene);
        BottomMenuBar* bar = village ? village->GetBottomMenuBar() : nullptr;
        if (gleaner_.fields != 0 || !bar || !pressableShown(bar->GetAlmanacButton()) ||
            reach_.popupsOpened() <= gleaner_.fieldsTriedAt + 1 || gleaner_.fieldsTries >= kMostFieldsLooks)
            return false;
        const bool choice = std::any_of(fields->GetRowMenus().begin(), fields->GetRowMenus().end(), [](kiln::Menu* row) {
            return !gametest::ScreenReader::pressableItems(row).empty();
        });
        if (!choice)
            return false;
        gleaner_.fields = 1;
        gleaner_.fieldsTriedAt = reach_.popupsOpened();
        if (gleaner_.fieldsTries++ == 0)
            milestones_.push_back("the book opened over the fields' entry (step " + std::to_string(steps_) + ")");
        return pressButton(bar->GetAlmanacButton(), "the bottom bar's book, over the fields' entry (the gleaner)");
    }
    // The book, once no lesson points or speaks in it.
    auto* book = dynamic_cast<Almanac*>(popup);
    if (!book || book->IsFriendMode() || screen.finger || screen.line)
        return false;
    if (!gleaner_.unfoundRead && dynamic_cast<BoardScene*>(screen.scene))
        return gleanerReadsAnUnfoundPiece(book);
    if (gleaner_.fields == 1 && dynamic_cast<VillageScene*>(screen.scene))
        return gleanerTogglesOverTheFields(book);
    return false;
}

bool Player::gleanerOpensTheBookOnABlockedBoard(const gametest::Screen& screen)
{
    auto* board = dynamic_cast<BoardScene*>(screen.scene);
    if (!board)
        return false;
    // The book just opened: turned at once (as soon as its tabs take a
    // touch) to the page that counts, the badges' the first time, the
    // achievements' the second, and so on by turns.
    if (auto* book = dynamic_cast<Almanac*>(screen.topPopup)) {
        if (!gleaner_.blockedBookOpen)
            return false;
        const AlmanacMode wanted = gleaner_.blockedBooks % 2 == 1 ? kAlmanacModeBadges : kAlmanacModeAchievements;
        if (book->GetCurrentMode() == wanted) {
            gleaner_.blockedBookOpen = false;
            log("the book opened on the blocked board shows page " + std::to_string(book->GetCurrentMode()));
            return false;
        }
        if (AlmanacTab* tab = shownTab(book, wanted); tab) {
                gleaner_.blockedBookOpen = false;
                return tapShown(tab->GetIcon(), wanted == kAlmanacModeBadges
                                                    ? "the almanac's badges, on the blocked board (the gleaner)"
                                                    : "the almanac's achievements, on the blocked board (the gleaner)");
            }
        return false;
    }
    gleaner_.blockedBookOpen = false;
    BottomMenuBar* bar = board->GetBottomMenuBar();
    if (screen.topPopup || gleaner_.blockedBooks >= kMostBlockedBooks || !bar ||
        !pressableShown(bar->GetAlmanacButton()) || !gametest::ScreenReader::showsText(board, text("t_board_blocked")) ||
        tries_["gleaner blocked|" + std::to_string(reach_.popupsOpened())]++ > 0)
        return false;
    ++gleaner_.blockedBooks;
    gleaner_.blockedBookOpen = true;
    milestones_.push_back("the book opened on a blocked board (step " + std::to_string(steps_) + ")");
    return pressButton(bar->GetAlmanacButton(), "the bottom bar's book, the board blocked (the gleaner)");
}

// The watcher's book on a blocked board: opened as "No chain left!" shows
// (pressed again while a lesson's or a popup's last moment turns it away),
// turned to the badges' page on the first such board and to the
// achievements' on the later ones; there a badge's reward that waits is
// taken (its row's next tier then fills), or of the trophies of the page's
// first row that show a fill the one furthest from its end is touched (its
// own page shows beside). Either is watched as the board collects all its
// pieces a second later; the book is then closed on the achievements' page.
bool Player::watcherOpensTheBookOnABlockedBoard(const gametest::Screen& screen)
{
    auto* board = dynamic_cast<BoardScene*>(screen.scene);
    if (!board)
        return false;
    // The harvest comes a second after the board shows it is blocked: her
    // touches then follow one another quickly (each lets the screen settle
    // a tenth of a second), and a book still opening is looked at again a
    // few frames later.
    const auto quickTap = [this](kiln::Node* node, const std::string& what) {
        const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(node);
        if (!box)
            return false;
        lastAction_ = "tap " + what;
        log(lastAction_ + " at (" + std::to_string(static_cast<int>(box->getMidX())) + ", " +
            std::to_string(static_cast<int>(box->getMidY())) + ")");
        tapAt(kiln::Vec2(box->getMidX(), box->getMidY()));
        settle(kQuickSettle);
        return true;
    };
    const auto lookAgainSoon = [this] {
        if (watcher_.looksAgain++ >= kMostQuickLooks)
            return false;
        lastAction_ = "look at the opening book again (the watcher)";
        wait(kQuickSettle);
        return true;
    };
    if (auto* book = dynamic_cast<Almanac*>(screen.topPopup)) {
        if (watcher_.watching > 0) {
            --watcher_.watching;
            lastAction_ = "watch the book's page (the watcher)";
            wait(0.5);
            if (watcher_.watching == 0) {
                std::string shown;
                if (kiln::Node* page = book->GetLeftTab())
                    for (const std::string& line : gametest::ScreenReader::textsOf(page))
                        if (line.find_first_not_of('.') != std::string::npos)
                            shown += " \"" + line + "\"";
                log("the watcher's page, the board's pieces collected, shows" + shown);
                watcher_.leaving = true;
            }
            return true;
        }
        // Left on the achievements' page, where the next book opens (it
        // opens on the tab used last).
        if (watcher_.leaving) {
            watcher_.leaving = false;
            if (book->GetCurrentMode() != kAlmanacModeAchievements)
                if (AlmanacTab* tab = shownTab(book, kAlmanacModeAchievements); tab) {
                        watcher_.leaving = true;
                        return tapShown(tab->GetIcon(), "the almanac's achievements, to open there next (the watcher)");
                    }
            return closePopup(book, "the watcher has seen the board's harvest");
        }
        if (!watcher_.turning)
            return false;
        const AlmanacMode wanted = watcher_.blockedBooks == 1 ? kAlmanacModeBadges : kAlmanacModeAchievements;
        if (book->GetCurrentMode() != wanted) {
            if (watcher_.turned)
                return false;
            if (AlmanacTab* tab = shownTab(book, wanted); tab) {
                    watcher_.turned = true;
                    return quickTap(tab->GetIcon(), wanted == kAlmanacModeBadges
                                                        ? "the almanac's badges, on the blocked board (the watcher)"
                                                        : "the almanac's achievements, on the blocked board (the watcher)");
                }
            return lookAgainSoon();
        }
        watcher_.turning = false;
        watcher_.watching = kWatchedSteps;
        if (wanted == kAlmanacModeBadges) {
            auto* list = dynamic_cast<BadgesTab*>(book->GetLeftTab());
            kiln::extension::TableView* table = list ? list->GetTableView() : nullptr;
            for (BadgesCell* row : table ? gametest::ScreenReader::shownOfClass<BadgesCell>(table)
                                         : std::vector<BadgesCell*>()) {
                MWRewardButton* reward = row->GetRewardButton();
                if (!reward || !reward->isEnabled() || !middleInListView(table, reward))
                    continue;
                std::string said;
                for (const std::string& line : gametest::ScreenReader::textsOf(row))
                    said += " \"" + line + "\"";
                log("the badge's row says" + said);
                if (++watcher_.badgesTaken == 1)
                    milestones_.push_back("a badge's reward taken on a blocked board (step " + std::to_string(steps_) + ")");
                return quickTap(reward, "the badge's reward, on the blocked board (the watcher)");
            }
            return false;
        }
        auto* list = dynamic_cast<AchievementsTab*>(book->GetLeftTab());
        kiln::extension::TableView* table = list ? list->GetTableView() : nullptr;
        if (!table)
            return false;
        // The trophies in view with a fill, by their row (the first row is
        // the highest) and their figure.
        struct Filling {
            kiln::Node* trophy;
            float row;
            int percent;
        };
        std::vector<Filling> filling;
        gametest::ScreenReader::walkShown(table, [&](kiln::Node* node) {
            if (node->getTag() != AchievementsTab::kTrophyTag || !middleInListView(table, node))
                return;
            for (const std::string& line : gametest::ScreenReader::textsOf(node)) {
                const size_t sign = line.find('%');
                if (sign != std::string::npos && sign > 0 &&
                    std::all_of(line.begin(), line.begin() + static_cast<long>(sign),
                                [](char c) { return c >= '0' && c <= '9'; }))
                    filling.push_back({node, node->getPositionY(), std::stoi(line.substr(0, sign))});
            }
        });
        if (filling.empty())
            return false;
        const float firstRow =
            std::max_element(filling.begin(), filling.end(), [](const Filling& a, const Filling& b) {
                return a.row < b.row;
            })->row;
        const Filling* furthest = nullptr;
        for (const Filling& each : filling)
            if (each.row == firstRow && (!furthest || each.percent < furthest->percent))
                furthest = &each;
        if (++watcher_.trophiesTouched == 1)
            milestones_.push_back("a trophy touched on a blocked board (step " + std::to_string(steps_) + ")");
        return quickTap(furthest->trophy, "the achievements' trophy at " + placeOf(furthest->trophy) + " (" +
                                              std::to_string(furthest->percent) + "%, on the blocked board)");
    }
    watcher_.turning = watcher_.turned = watcher_.leaving = false;
    watcher_.watching = watcher_.looksAgain = 0;
    BottomMenuBar* bar = board->GetBottomMenuBar();
    const std::string look = std::to_string(reach_.popupsOpened());
    if (screen.topPopup || screen.line || screen.finger || !bar || !pressableShown(bar->GetAlmanacButton()) ||
        !gametest::ScreenReader::showsText(board, text("t_board_blocked")) ||
        tries_["watcher blocked|" + look]++ >= kMostBookPresses)
        return false;
    if (tries_["watcher blocked|" + look] == 1 && ++watcher_.blockedBooks == 1)
        milestones_.push_back("the book opened on a blocked board (step " + std::to_string(steps_) + ")");
    watcher_.turning = true;
    return quickTap(bar->GetAlmanacButton(), "the bottom bar's book, the board blocked (the watcher)");
}

// The puzzlepedia's tab turned to, once in a look; false where the book
// shows none (or it did not turn).
static bool turnedToThePuzzlepedia(Almanac* book, int& tries, const std::function<bool(kiln::Node*)>& tap)
{
    if (book->GetCurrentMode() == kAlmanacModePuzzlepedia)
        return false;
    if (AlmanacTab* tab = shownTab(book, kAlmanacModePuzzlepedia); tab && tries++ == 0)
            return tap(tab->GetIcon());
    return false;
}

bool Player::gleanerSwipesTheList(Almanac* book, const std::string& what)
{
    auto* list = dynamic_cast<PuzzlepediaTab*>(book->GetLeftTab());
    kiln::extension::TableView* table = list ? list->GetTableView() : nullptr;
    const std::optional<kiln::Rect> box = listViewShown(table);
    if (!box)
        return false;
    const std::string look = std::to_string(reach_.popupsOpened());
    if (gleaner_.swipesIn != look) {
        gleaner_.swipesIn = look;
        gleaner_.swipesUp = gleaner_.swipesDown = 0;
        gleaner_.shownBeforeSwipe.clear();
    }
    std::string shown;
    for (kiln::Node* piece : piecesShown(list))
        shown += placeOf(piece) + ";";
    // A swipe that shows the same pieces has reached the list's end.
    const bool same = shown == gleaner_.shownBeforeSwipe;
    gleaner_.shownBeforeSwipe = shown;
    if (gleaner_.swipesUp > 0 && gleaner_.swipesUp < kMostListSwipesUp && same)
        gleaner_.swipesUp = kMostListSwipesUp;
    else if (gleaner_.swipesDown > 0 && same)
        return false;
    if (gleaner_.swipesUp < kMostListSwipesUp) {
        ++gleaner_.swipesUp;
        swipe(kiln::Vec2(box->getMidX(), box->getMinY() + box->size.height * 0.9f),
              kiln::Vec2(0, -box->size.height * 0.8f), "the puzzlepedia's list, further up (" + what + ")");
        return true;
    }
    if (gleaner_.swipesDown >= kMostBrowsingSwipes)
        return false;
    ++gleaner_.swipesDown;
    swipe(kiln::Vec2(box->getMidX(), box->getMinY() + box->size.height * 0.25f), kiln::Vec2(0, box->size.height * 0.5f),
          "the puzzlepedia's list, further down (" + what + ")");
    return true;
}

// On a board, a piece the book sells that is not found yet: its page looked
// at, and where it tells of its discovery under way (the long chains of the
// piece before it), its picture touched and its bubble left to go.
bool Player::gleanerReadsAnUnfoundPiece(Almanac* book)
{
    const auto giveUp = [&](const std::string& why) {
        gleaner_.unfoundRead = true;
        log("the gleaner: " + why);
        return false;
    };
    if (turnedToThePuzzlepedia(book, tries_["gleaner puzzlepedia tab|" + std::to_string(reach_.popupsOpened())],
                               [&](kiln::Node* icon) { return tapShown(icon, "the almanac's puzzlepedia (the gleaner)"); }))
        return true;
    if (book->GetCurrentMode() != kAlmanacModePuzzlepedia)
        return giveUp("the book shows no puzzlepedia");
    auto* list = dynamic_cast<PuzzlepediaTab*>(book->GetLeftTab());
    auto* page = dynamic_cast<PuzzlepediaDescriptionTab*>(book->GetRightTab());
    if (!list || !page)
        return false;
    // The page of the piece looked at: its picture touched once.
    if (!gleaner_.lookingAt.empty() && !gleaner_.pictureTouched && page->GetPuzzleSprite() &&
        gametest::ScreenReader::shownBox(page->GetPuzzleSprite())) {
        gleaner_.pictureTouched = true;
        tapShown(page->GetPuzzleSprite(), "the puzzlepedia page's picture (the piece at " + gleaner_.lookingAt + ")");
        EntityBubble* bubble = gametest::ScreenReader::firstShownOfClass<EntityBubble>(gametest::ScreenReader::read().scene);
        if (!bubble) {
            log("no bubble shows");
            return true;
        }
        std::string said;
        for (const std::string& line : gametest::ScreenReader::textsOf(bubble))
            said += " \"" + line + "\"";
        log("its bubble says" + said);
        gleaner_.unfoundRead = true;
        milestones_.push_back("an unfound piece's discovery read in the book on a board (step " +
                              std::to_string(steps_) + ")");
        // It goes by itself after a few seconds.
        wait(3.5);
        return true;
    }
    kiln::extension::TableView* table = list->GetTableView();
    for (kiln::Node* piece : piecesShown(list)) {
        if (!middleInListView(table, piece) ||
            gametest::ScreenReader::showingPicture(piece, GetCurrencyPriceIconName(kGold)).empty() ||
            !gleaner_.looked.insert("unfound|" + placeOf(piece)).second)
            continue;
        gleaner_.lookingAt = placeOf(piece);
        gleaner_.pictureTouched = false;
        return tapShown(piece, "the puzzlepedia's piece at " + placeOf(piece) + " (sold for gold; the gleaner)");
    }
    if (gleanerSwipesTheList(book, "the gleaner"))
        return true;
    return giveUp("no piece the book sells tells of its discovery");
}

// Over the fields' entry popup: a piece beside its group's active one made
// the active one, then the first put back; the book closed. A row whose
// active piece shows no box on its page (a piece chosen on the fields' popup
// before its research) could not be put back from the book: it is left as
// it is, and the book tried again over a later entry.
bool Player::gleanerTogglesOverTheFields(Almanac* book)
{
    const auto done = [&](const std::string& why) {
        gleaner_.fields = gleaner_.toggles == 2 ? 2 : 0;
        if (gleaner_.fields == 2)
            milestones_.push_back("a group's active piece changed in the book over the fields' entry, and put back (step " +
                                  std::to_string(steps_) + ")");
        gleaner_.toggles = 0;
        gleaner_.former.clear();
        gleaner_.candidate.clear();
        gleaner_.lookingAt.clear();
        return closePopup(book, why + " (the gleaner)");
    };
    const std::string look = std::to_string(reach_.popupsOpened());
    if (turnedToThePuzzlepedia(book, tries_["gleaner fields puzzlepedia tab|" + look],
                               [&](kiln::Node* icon) { return tapShown(icon, "the almanac's puzzlepedia (the gleaner)"); }))
        return true;
    if (book->GetCurrentMode() != kAlmanacModePuzzlepedia)
        return done("the book shows no puzzlepedia");
    auto* list = dynamic_cast<PuzzlepediaTab*>(book->GetLeftTab());
    auto* page = dynamic_cast<PuzzlepediaDescriptionTab*>(book->GetRightTab());
    if (!list || !page)
        return false;
    kiln::extension::TableView* table = list->GetTableView();
    const std::vector<kiln::Node*> pieces = piecesShown(list);
    auto pieceAt = [&](const std::string& place) -> kiln::Node* {
        for (kiln::Node* piece : pieces)
            if (placeOf(piece) == place && middleInListView(table, piece))
                return piece;
        return nullptr;
    };
    ORVToggle* toggle = page->GetActiveToggle();
    const bool tickable = toggle && !toggle->IsChecked() && pressableItem(toggle);
    const auto says = [&] {
        std::string said;
        for (const std::string& line : gametest::ScreenReader::texts(page))
            said += " \"" + line + "\"";
        return said;
    };
    // A page that has not answered a touch on the list yet is touched again.
    const auto show = [&](const std::string& place, const std::string& what) {
        kiln::Node* piece = pieceAt(place);
        if (!piece || tries_["gleaner shows|" + look + "|" + place]++ >= kMostFormerTouches)
            return false;
        gleaner_.lookingAt = place;
        return tapShown(piece, "the puzzlepedia's piece " + what + " (the gleaner)");
    };
    if (gleaner_.toggles == 2)
        return done("the group's first piece back on the boards");
    if (gleaner_.toggles == 1) {
        if (gleaner_.lookingAt == gleaner_.former && tickable) {
            gleaner_.toggles = 2;
            return tapShown(toggle, "the active-piece box, over the fields' entry (the first piece back)");
        }
        if (show(gleaner_.former, "its group had first"))
            return true;
        return done("the group's first piece not shown again; the page says" + says());
    }
    if (!gleaner_.former.empty()) {
        // The active piece's page: a box, ticked, that can be ticked again.
        if (gleaner_.lookingAt == gleaner_.former && toggle && toggle->IsChecked()) {
            if (show(gleaner_.candidate, "beside its group's active one"))
                return true;
        } else if (gleaner_.lookingAt == gleaner_.candidate && tickable) {
            gleaner_.toggles = 1;
            return tapShown(toggle, "the active-piece box, over the fields' entry (another piece)");
        } else if (gleaner_.lookingAt.empty() || !pieceAt(gleaner_.lookingAt) ||
                   tries_["gleaner shows|" + look + "|" + gleaner_.lookingAt] < kMostFormerTouches) {
            if (show(gleaner_.lookingAt, "again"))
                return true;
        }
        log("the gleaner leaves the row: its page says" + says());
        gleaner_.former.clear();
        gleaner_.candidate.clear();
        gleaner_.lookingAt.clear();
    }
    // A piece beside its group's active one in the list's row, not active:
    // the active one's page looked at first (can it be put back?).
    for (kiln::Node* piece : pieces) {
        if (!middleInListView(table, piece) || checkedInItsGroup(piece) ||
            !gleaner_.looked.insert("fields|" + look + "|" + placeOf(piece)).second)
            continue;
        for (kiln::Node* other : pieces)
            if (other != piece && checkedInItsGroup(other) && middleInListView(table, other) &&
                static_cast<int>(other->getPositionY()) == static_cast<int>(piece->getPositionY())) {
                gleaner_.candidate = placeOf(piece);
                gleaner_.former = placeOf(other);
                if (show(gleaner_.former, "its group has on the boards"))
                    return true;
            }
    }
    if (gleanerSwipesTheList(book, "the gleaner, over the fields' entry"))
        return true;
    return done("no piece to make active and put back");
}
} // namespace playthrough
