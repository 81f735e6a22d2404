#pragma once
// The almanac in a running village screen (the content tables, the profile
// and the save store as the loading makes them), opened where the player
// opens it: the bottom bar's almanac button.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include <set>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacLeftTab.h"
#include "Almanac/AlmanacRightTab.h"
#include "Almanac/KingdomDescriptionTab.h"
#include "Localisation/LocalisationManager.h"
#include "game/support/InTheLongestLanguages.h"
#include "Profile/Profile.h"
#include "UI/BottomMenuBar.h"
#include "game/village/VillagePopupFixture.h"
#include "UI/MWButton.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/extensions/ScrollView.h"
#include "kiln/platform/Image.h"

namespace almanactest {

using gametest::EventLog;

class AlmanacFixture : public villagepopuptest::VillagePopupFixture {
protected:
    // Every tab of the own book offered, none marked.
    static void unlockAllTabs()
    {
        Profile* profile = Profile::getInstance();
        for (int tab = 0; tab <= 5; ++tab)
            profile->UnlockedAlmanacTabs[tab] = {true, false, false, false};
    }

    // The player taps the bottom bar's almanac button.
    Almanac* openFromBottomBar()
    {
        BottomMenuBar* bar = _villageScene ? _villageScene->GetBottomMenuBar() : nullptr;
        if (!bar || !bar->GetAlmanacButton())
            return nullptr;
        letNoticesPass();
        // A line of the tutorial (an achievement just done brings one) takes
        // every touch until the player taps it away.
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        tap(worldCentre(bar->GetAlmanacButton()));
        advance(1.0);
        return dynamic_cast<Almanac*>(_villageScene->FindPopup(17));
    }

    // The kingdom page, reached by the badges tab's button of the book
    // opened from the bottom bar.
    KingdomDescriptionTab* openKingdomPage()
    {
        unlockAllTabs();
        Almanac* book = openFromBottomBar();
        if (!book || !book->FindTabButton(kAlmanacModeBadges))
            return nullptr;
        tap(worldCentre(book->FindTabButton(kAlmanacModeBadges)));
        advance(0.5);
        return dynamic_cast<KingdomDescriptionTab*>(book->GetRightTab());
    }

    static std::vector<int> modesOf(const Almanac* book)
    {
        std::vector<int> modes;
        for (const AlmanacTab* button : book->GetTabButtons())
            modes.push_back(button->GetMode());
        return modes;
    }

    // How many different colours a rectangle of the screenshot holds (in
    // window points): a drawn page has its texts and pictures.
    static size_t coloursIn(const kiln::Image& image, kiln::Rect rect)
    {
        std::set<int> colours;
        for (float y = rect.getMinY(); y < rect.getMaxY(); y += 3)
            for (float x = rect.getMinX(); x < rect.getMaxX(); x += 3) {
                const auto p = pixelAt(image, kiln::Vec2(x, y));
                colours.insert((p[0] << 16) | (p[1] << 8) | p[2]);
            }
        return colours.size();
    }

    static void inTheLongestLanguages(const std::function<void(LocalisationManager*)>& body)
    {
        gametest::inTheLongestLanguages(body);
    }

    // The texts of a page of the book that leave its paper: past the page's
    // sides, over the book's spine, under the book's buttons or under the
    // page's own (a button's own caption is its own). Empty texts (the blank
    // lines of a list) count as none. `read` counts the texts looked at.
    static std::vector<std::string> textsOffThePaper(kiln::Node* page, const Almanac* book, int* read)
    {
        std::vector<std::string> faults;
        const kiln::Rect paper = worldBox(page);
        const kiln::Rect spine = book && book->GetSpine() ? worldBox(book->GetSpine()) : kiln::Rect();
        // The book's own buttons (the close button) over the page, and the
        // page's buttons (the kingdom page's paint button).
        std::vector<std::pair<kiln::Node*, kiln::Rect>> buttons;
        std::function<void(kiln::Node*, bool)> findButtons = [&](kiln::Node* node, bool onThePage) {
            for (kiln::Node* child : node->getChildren()) {
                if (child == page && !onThePage)
                    continue;
                const bool button = dynamic_cast<MWButton*>(child) || (onThePage && dynamic_cast<kiln::MenuItem*>(child));
                if (button && child->isVisible())
                    buttons.emplace_back(child, worldBox(child));
                findButtons(child, onThePage);
            }
        };
        if (book)
            findButtons(const_cast<Almanac*>(book), false);
        findButtons(page, true);
        auto within = [](const kiln::Node* node, const kiln::Node* ancestor) {
            for (; node; node = node->getParent())
                if (node == ancestor)
                    return true;
            return false;
        };
        std::function<void(kiln::Node*)> visit = [&](kiln::Node* node) {
            for (kiln::Node* child : node->getChildren()) {
                visit(child);
                auto* label = dynamic_cast<kiln::Label*>(child);
                if (!label || !label->isVisible() || label->getString().find_first_not_of(' ') == std::string::npos)
                    continue;
                ++*read;
                kiln::Rect box = worldBox(label);
                // A text in a scrolled list shows only inside the list's view.
                for (const kiln::Node* up = label->getParent(); up; up = up->getParent())
                    if (const auto* list = dynamic_cast<const kiln::extension::ScrollView*>(up)) {
                        const kiln::Size view = list->getViewSize();
                        const kiln::Vec2 a = list->convertToWorldSpace(kiln::Vec2(0, 0));
                        const kiln::Vec2 b = list->convertToWorldSpace(kiln::Vec2(view.width, view.height));
                        const float x0 = std::max(box.getMinX(), std::min(a.x, b.x));
                        const float x1 = std::min(box.getMaxX(), std::max(a.x, b.x));
                        const float y0 = std::max(box.getMinY(), std::min(a.y, b.y));
                        const float y1 = std::min(box.getMaxY(), std::max(a.y, b.y));
                        box = kiln::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
                    }
                if (box.getMinX() < paper.getMinX() || box.getMaxX() > paper.getMaxX())
                    faults.push_back("past the page: " + label->getString());
                if (spine.size.width > 0 && box.getMaxX() > spine.getMinX() && box.getMinX() < spine.getMaxX())
                    faults.push_back("over the spine: " + label->getString());
                // Overlapping, not only touching (a caption set on a box's edge).
                auto overlaps = [](const kiln::Rect& a, const kiln::Rect& b) {
                    return std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX()) > 0.5f &&
                           std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY()) > 0.5f;
                };
                for (const auto& [button, rect] : buttons)
                    if (!within(label, button) && overlaps(box, rect))
                        faults.push_back("under a button: " + label->getString());
            }
        };
        visit(page);
        return faults;
    }

    // A node's box in world (window) points.
    static kiln::Rect worldBox(const kiln::Node* node)
    {
        const kiln::Size size = node->getContentSize();
        const kiln::Vec2 a = node->convertToWorldSpace(kiln::Vec2(0, 0));
        const kiln::Vec2 b = node->convertToWorldSpace(kiln::Vec2(size.width, size.height));
        return kiln::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
};

} // namespace almanactest
