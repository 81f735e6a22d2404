// The result popup at the end of a board lays the kinds left on the board in
// their row under "You collected" and the collected count with its icon, on
// the farm and on the sea alike: nothing of the row reaches into the line
// above it.
#include "BoardSceneFixture.h"
#include "UI/KitText.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "game/support/WorldBox.h"

namespace boardscenetest {
namespace {

// Opens the result popup on a board laid out by hand and measures where its parts end up on the
// screen. Each test enters its board, adds the popup directly instead of playing to the end, and
// hands it to one shared check. That check finds the title, the collected icon and the collected
// label, and compares their world boxes with the box of every tile in the row.
class SeaResultPopupTest : public BoardSceneFixture {
protected:
    void SetUp() override
    {
        BoardSceneFixture::SetUp();
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    }

    // The label of the given text among the node's descendants.
    static kiln::Label* findLabel(kiln::Node* node, const std::string& text)
    {
        // The node itself is tried first, then its children depth first. The first match wins, and
        // null means that no label has exactly this text.
        if (auto* label = dynamic_cast<kiln::Label*>(node); label && label->getString() == text)
            return label;
        for (kiln::Node* child : node->getChildren())
            if (kiln::Label* found = findLabel(child, text))
                return found;
        return nullptr;
    }

    static bool overlap(const kiln::Rect& a, const kiln::Rect& b)
    {
        // Boxes must share more than half a unit on both axes, so touching edges do not count. If
        // one ends at 100, a neighbour starting at 99.6 is clear of it, but one starting at 99
        // overlaps.
        return a.getMinX() < b.getMaxX() - 0.5f && b.getMinX() < a.getMaxX() - 0.5f &&
               a.getMinY() < b.getMaxY() - 0.5f && b.getMinY() < a.getMaxY() - 0.5f;
    }

    // Returns nothing because the fatal assertions inside need a void function; they end only this
    // helper. A null popup, as a failed cast in the caller gives, is reported by the first of
    // them.
    void expectRowBelowTheResultLine(BoardFinishedPopup* popup)
    {
        ASSERT_NE(popup, nullptr);
        advance(1.0);
        kiln::Node* row = popup->GetTileRow();
        ASSERT_NE(row, nullptr);
        // With an empty row the loop below would pass without checking anything.
        ASSERT_GT(row->getChildrenCount(), 0u);
        // The title is searched by the text its key gives, so the check does not depend on the
        // wording.
        kiln::Label* title = findLabel(popup, KitText("farm_finished_t"));
        ASSERT_NE(title, nullptr);
        ASSERT_NE(popup->GetCollectedIcon(), nullptr);
        ASSERT_NE(popup->GetCollectedLabel(), nullptr);
        // These nodes can have different parents, so their boxes are compared in world space.
        const kiln::Rect above[] = {gametest::worldBox(title), gametest::worldBox(popup->GetCollectedIcon()),
                                    gametest::worldBox(popup->GetCollectedLabel())};
        const kiln::Rect rowBox = gametest::worldBox(row);
        for (kiln::Node* tile : row->getChildren()) {
            const kiln::Rect box = gametest::worldBox(tile);
            // Y grows upwards, so getMaxY is a tile's top edge and getMinY the bottom edge of what
            // lies above.
            EXPECT_LE(box.getMaxY(), rowBox.getMaxY() + 0.5f) << "a tile stands out of its row";
            for (const kiln::Rect& other : above) {
                EXPECT_FALSE(overlap(box, other))
                    << "tile (" << box.getMinX() << ", " << box.getMinY() << ", " << box.size.width << " x "
                    << box.size.height << ") over (" << other.getMinX() << ", " << other.getMinY() << ", "
                    << other.size.width << " x " << other.size.height << ")";
                // Stricter than the overlap test: a tile standing beside the title, but as high as
                // it, overlaps nothing and still fails here.
                EXPECT_LE(box.getMaxY(), other.getMinY() + 0.5f) << "the row reaches into the line above it";
            }
        }
    }
};

TEST_F(SeaResultPopupTest, TheSeasKindsLieInTheirRowBelowTheResultLine)
{
    BoardScene* sea = enterSea({
        "28 28 28 28 28 28", "28 29 28 29 28 29", "25 24 25 24 25 24",
        "29 28 29 28 29 28", "28 29 28 29 28 29", "38 23 28 23 29 28",
    });
    ASSERT_NE(sea, nullptr);
    // The number 7 both adds the popup and finds it again below.
    sea->TryToAddPopup(7, new BoardFinishedData(sea, _rules.get(), 0, false), false);
    expectRowBelowTheResultLine(dynamic_cast<BoardFinishedPopup*>(sea->FindPopup(7)));
}

TEST_F(SeaResultPopupTest, TheFarmsKindsLieInTheirRowBelowTheResultLine)
{
    // The same rules object goes to the board and to the popup's data, so both describe one game.
    VillageRules* rules = farmRules({5, 0, 0, 0});
    BoardScene* farm = enter(rules, 1, {
        "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "1 1 1 5 5 5", "1 1 1 5 5 5", "1 1 1 2 2 2",
    });
    ASSERT_NE(farm, nullptr);
    farm->TryToAddPopup(7, new BoardFinishedData(farm, rules, 0, false), false);
    expectRowBelowTheResultLine(dynamic_cast<BoardFinishedPopup*>(farm->FindPopup(7)));
}

} // namespace
} // namespace boardscenetest
