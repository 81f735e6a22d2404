#pragma once
// The almanac in a running village screen (the content tables, the profile
// and the save store as the loading makes them), opened where the player
// opens it: the bottom bar's almanac button.
#include <algorithm>
#include <set>

#include "Almanac/Almanac.h"
#include "Almanac/AlmanacLeftTab.h"
#include "Almanac/AlmanacRightTab.h"
#include "Almanac/KingdomDescriptionTab.h"
#include "Profile/Profile.h"
#include "UI/BottomMenuBar.h"
#include "game/village/VillagePopupFixture.h"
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
