/*
 * Shows a friend's badge counts as text lines, with an icon for each earned tier below them.
 * CollectLines first reduces the server's entries to one line per group and a list of earned
 * tiers; init then lays both out in a single content node, from the bottom up. The table scrolls
 * that node as one large cell instead of a cell per line. Touches are tested against the icons,
 * whose tags lead back to the tier for the bubble.
 */
#include "Almanac/FriendBadgesTab.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "Almanac/AlmanacBubble.h"
#include "Almanac/AlmanacLabel.h"
#include "Almanac/AlmanacTableScroll.h"
#include "Almanac/AlmanacTitleRow.h"
#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "Server/ServerUserKingdomData.h"
#include "UI/GuiHelpers.h"
#include "Village/EntityBubble.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/extensions/TableViewCell.h"

namespace {

const kiln::Color3B kFriendBadgesInk(97, 62, 34);

// The anchor is at the left edge, halfway up, so labels of different font sizes share a middle
// line when given the same y.
kiln::Label* friendBadgesLabel(const std::string& text, FontConfigType font, const kiln::Color3B& colour)
{
    kiln::Label* label = CreateAlmanacLabel(text, font, colour);
    label->setAnchorPoint(kiln::Vec2(0, 0.5f));
    return label;
}

} // namespace

FriendBadgesTab* FriendBadgesTab::create(ServerUserKingdomData* friendData, const kiln::Size& size)
{
    auto* tab = new FriendBadgesTab();
    if (!tab->init(friendData, size)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

// The table goes first, since it was given this tab as its source and delegate. The final release
// matches the retain in init; mpContent is still null if init stopped before creating it.
FriendBadgesTab::~FriendBadgesTab()
{
    if (mpTableView)
        mpTableView->removeFromParentAndCleanup(true);
    DropAlmanacBubble(mpBubble);
    if (mpContent)
        mpContent->release();
}

// Needs mpFriendData set beforehand. If a group is listed with counts 12 and 30, its line shows
// 30, and with tier targets of 10, 25 and 50 the first two tiers count as earned.
void FriendBadgesTab::CollectLines()
{
    const AchievementManager* manager = AchievementManager::getInstance();
    if (!mpFriendData || !manager)
        return;
    // One line per group: a server list that names a group twice (or the
    // same tier twice) shows it once, with the larger count.
    std::map<int, std::pair<AchievementDefinition*, int>> byGroup;
    for (const ServerBadgeData& entry : mpFriendData->Badges) {
        AchievementDefinition* tier = manager->GetAchievementDefinition(entry.BadgeID);
        if (!tier || !tier->badge)
            continue;
        // A negative count is treated as 0: the group still gets its line but earns no badge.
        const int progress = std::max(entry.Progress, 0);
        auto [at, added] = byGroup.emplace(tier->badgeGroup, std::make_pair(tier, progress));
        // emplace leaves an existing entry alone, so a larger count has to replace it here,
        // together with its tier, whose description the line shows. An equal count keeps the
        // first.
        if (!added && progress > at->second.second)
            at->second = {tier, progress};
    }
    // The map runs in ascending group order, which sets the order of the lines. The set keeps a
    // tier id from being added to the earned list twice.
    std::set<int> earned;
    for (const auto& [group, line] : byGroup) {
        mvLines.push_back(line);
        if (line.second <= 0)
            continue;
        for (AchievementDefinition* tier : manager->GetBadgeGroup(group))
            if (tier->target <= line.second && earned.insert(tier->id).second)
                mvEarned.push_back(tier);
    }
    // Within the same group and category the stable sort keeps the order in which the manager
    // lists the tiers.
    std::stable_sort(mvEarned.begin(), mvEarned.end(), [](const AchievementDefinition* a, const AchievementDefinition* b) {
        return a->badgeGroup != b->badgeGroup ? a->badgeGroup < b->badgeGroup : a->category < b->category;
    });
}

bool FriendBadgesTab::init(ServerUserKingdomData* friendData, const kiln::Size& size)
{
    if (!kiln::Node::init())
        return false;
    setContentSize(size);
    mpFriendData = friendData;
    const float w = size.width;
    const float h = size.height;
    mpHeader = CreateAlmanacTitleRow("hq_badges");
    mpHeader->setPosition(kiln::Vec2((w - 35) / 2 + 35, h - 10));
    addChild(mpHeader);

    // Must run before the layout, which takes its heights from the collected lines and earned
    // tiers.
    CollectLines();
    mpContent = kiln::Node::create();
    // The content gets detached and moved into a table cell later; this reference keeps it alive
    // while it has no parent.
    mpContent->retain();
    mpBadgeIcons = kiln::Node::create();
    mpContent->addChild(mpBadgeIcons);

    // The lines from the last up, so that the first ends at the top. A line
    // wider than the page has its description drawn smaller, so that its
    // count stays on the page rather than running into the spine.
    float y = 15;
    for (auto line = mvLines.rbegin(); line != mvLines.rend(); ++line) {
        kiln::Label* label =
            friendBadgesLabel(AlmanacText(line->first->descriptionKey) + ": ", kFontConfig24Bold, kFriendBadgesInk);
        label->setPosition(kiln::Vec2(0, y));
        mpContent->addChild(label);
        kiln::Label* value =
            friendBadgesLabel(std::to_string(line->second), kFontConfig30Bold, kiln::Color3B(150, 165, 21));
        // The count is measured first and the description gets the rest: on a page 400 wide with a
        // count 45 wide, 365 - 45 = 320. If nothing is left, the description keeps its scale.
        const float room = w - 35 - value->getContentSize().width;
        if (room > 0)
            ScaleNodeToFit(label, kiln::Size(room, label->getContentSize().height));
        // Uses the scaled width, so the count follows directly after a description that was
        // shrunk.
        value->setPosition(kiln::Vec2(label->getContentSize().width * label->getScaleX(), y));
        mpContent->addChild(value);
        y += label->getContentSize().height;
    }
    if (!mvEarned.empty())
        y += 30;
    // Nine icons fill a line at most: larger pictures are drawn smaller.
    kiln::SpriteFrame* badgeFrame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("stats_badge_01.png");
    const kiln::Size badgeSize = badgeFrame ? badgeFrame->getOriginalSize() : kiln::Size::ZERO;
    // Each icon takes an equal share of the line less a gap of 3. With nine to a line and 360
    // available, that is 37, so a picture 74 wide is drawn at half size. A missing frame has zero
    // width and keeps scale 1, avoiding a division by zero.
    const float fit = (w - 35) / kIconsPerLine - 3;
    const float iconScale = badgeSize.width > fit && badgeSize.width > 0 ? fit / badgeSize.width : 1.0f;
    const float iconWidth = badgeSize.width * iconScale;
    const float iconHeight = badgeSize.height * iconScale;
    // Rounds up, so 9 icons need one line and 10 need two; with none the result is 0.
    const int lines = static_cast<int>((mvEarned.size() + kIconsPerLine - 1) / kIconsPerLine);
    const float total = y + static_cast<float>(std::max(lines - 1, 0)) * 5 + static_cast<float>(lines) * iconHeight;
    float lineY = total - (iconHeight + 5);
    for (size_t i = 0; i < mvEarned.size(); ++i) {
        kiln::Sprite* icon = kiln::Sprite::createWithSpriteFrameName("stats_badge_01.png");
        if (!icon)
            break;
        const size_t column = i % kIconsPerLine;
        icon->setAnchorPoint(kiln::Vec2(0, 0));
        icon->setScale(iconScale);
        icon->setPosition(kiln::Vec2(static_cast<float>(column) * (iconWidth + 3), lineY));
        // The tag carries the tier's id, which onBadgeTouched uses to find the definition again.
        icon->setTag(mvEarned[i]->id);
        mpBadgeIcons->addChild(icon);
        if (column == kIconsPerLine - 1)
            lineY -= iconHeight + 5;
    }
    mpContent->setContentSize(kiln::Size(w - 35, total));

    const kiln::Size view(w - 35, h - 22 - mpHeader->getContentSize().height - 10);
    mpTableView = CreateAlmanacTable(this, this, view, kiln::Vec2(35, 12));
    if (!mpTableView)
        return false;
    mpTableView->reloadData();
    // Moves the top of the content to the top of the view. A view 300 high over 500 of content
    // needs -200; content only 200 high is lifted by 100. It follows reloadData so that the table
    // already knows its cell's size.
    mpTableView->setContentOffset(kiln::Vec2(0, view.height - total), false);
    addChild(mpTableView);
    return true;
}

// The cell is as large as the whole content, which holds all the lines and icons.
kiln::Size FriendBadgesTab::cellSizeForTable(kiln::extension::TableView*)
{
    return mpContent ? mpContent->getContentSize() : kiln::Size::ZERO;
}

kiln::extension::TableViewCell* FriendBadgesTab::tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx)
{
    if (kiln::extension::TableViewCell* free = table->dequeueCell())
        return free;
    kiln::extension::TableViewCell* cell = kiln::extension::TableViewCell::create();
    cell->setIdx(idx);
    if (mpContent) {
        // A node can have only one parent, so the content leaves its old cell before joining the
        // new one. Passing false takes it off without cleaning it up, as it is about to be used
        // again.
        mpContent->removeFromParentAndCleanup(false);
        cell->addChild(mpContent);
        cell->setContentSize(mpContent->getContentSize());
    }
    return cell;
}

void FriendBadgesTab::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell*,
                                       kiln::Vec2 touchInCell)
{
    if (!mpBadgeIcons)
        return;
    // The bounding box reflects the icon's drawn size, so shrunken icons have equally smaller
    // touch areas. The first hit ends the search.
    for (kiln::Node* icon : mpBadgeIcons->getChildren())
        if (icon->getBoundingBox().containsPoint(touchInCell)) {
            onBadgeTouched(icon);
            return;
        }
}

void FriendBadgesTab::CloseBubble()
{
    CloseAlmanacBubble(mpBubble);
}

void FriendBadgesTab::onBadgeTouched(kiln::Ref* sender)
{
    // Any open bubble closes first, even if the touched node turns out to have no known tier.
    CloseBubble();
    auto* icon = dynamic_cast<kiln::Node*>(sender);
    const AchievementManager* manager = AchievementManager::getInstance();
    const AchievementDefinition* tier = icon && manager ? manager->GetAchievementDefinition(icon->getTag()) : nullptr;
    if (!tier)
        return;
    const kiln::Size size = icon->getContentSize();
    const kiln::Vec2 point = icon->getPosition() + kiln::Vec2((0.5f - icon->getAnchorPoint().x) * size.width,
                                                             (0.25f - icon->getAnchorPoint().y) * size.height);
    // The close callback holds a plain pointer to this tab, so the destructor has to drop a bubble
    // that is still open.
    mpBubble = OpenAlmanacBubble(AlmanacText(tier->descriptionKey), std::to_string(tier->target),
                                 icon->getParent(), point, [this] { CloseBubble(); });
}
