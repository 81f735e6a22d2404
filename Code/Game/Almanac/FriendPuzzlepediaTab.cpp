#include "Almanac/FriendPuzzlepediaTab.h"

#include <algorithm>
#include <climits>

#include "Almanac/PuzzleDataSource.h"
#include "Almanac/PuzzleTableRow.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "Server/ServerUserKingdomData.h"
#include "Village/EntityBubble.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"

FriendPuzzlepediaTab* FriendPuzzlepediaTab::create(ServerUserKingdomData* friendData, const kiln::Size& size)
{
    auto* tab = new FriendPuzzlepediaTab();
    if (!tab->init(friendData, size)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

FriendPuzzlepediaTab::~FriendPuzzlepediaTab()
{
    // The list goes before its data source; an open bubble goes at once.
    if (mpTableView)
        mpTableView->removeFromParentAndCleanup(true);
    if (mpBubble) {
        mpBubble->stopAllActions();
        mpBubble->removeFromParentAndCleanup(true);
    }
}

bool FriendPuzzlepediaTab::init(ServerUserKingdomData* friendData, const kiln::Size& size)
{
    if (!kiln::Node::init())
        return false;
    setContentSize(size);
    mpFriendData = friendData;
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* title = texts ? texts->CreateLabel(texts->GetText("hq_puzzles"), kFontConfig24Bold,
                                                    kiln::TextHAlignment::LEFT, 0)
                               : kiln::Label::create();
    title->setColor(kiln::Color3B(97, 62, 34));
    title->setAnchorPoint(kiln::Vec2(0, 0.5f));
    kiln::Sprite* left = kiln::Sprite::createWithSpriteFrameName("text_decoration.png");
    kiln::Sprite* right = kiln::Sprite::createWithSpriteFrameName("text_decoration.png");
    const float decoration = left ? left->getContentSize().width : 0.0f;
    const float h = std::max(left ? left->getContentSize().height : 0.0f, title->getContentSize().height);
    mpHeader = kiln::Node::create();
    mpHeader->setContentSize(kiln::Size(title->getContentSize().width + 2 * decoration + 20, h));
    if (left && right) {
        right->setFlippedY(true);
        left->setAnchorPoint(kiln::Vec2(0, 0.5f));
        right->setAnchorPoint(kiln::Vec2(0, 0.5f));
        left->setPosition(kiln::Vec2(0, h / 2));
        right->setPosition(kiln::Vec2(decoration + 10 + title->getContentSize().width + 10, h / 2));
        mpHeader->addChild(left);
        mpHeader->addChild(right);
    }
    title->setPosition(kiln::Vec2(decoration + 10, h / 2));
    mpHeader->addChild(title);
    mpHeader->setAnchorPoint(kiln::Vec2(0.5f, 1));
    mpHeader->setPosition(kiln::Vec2((size.width - 35) * 0.5f + 35, size.height - 22 + 12));
    addChild(mpHeader);

    // The friend's puzzles this game knows, in the almanac's order.
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    std::vector<int> ids;
    if (friendData && definitions)
        for (int id : friendData->Puzzles)
            if (definitions->GetPuzzleDefinition(id))
                ids.push_back(id);
    std::sort(ids.begin(), ids.end(), [definitions](int a, int b) {
        return definitions->GetPuzzleDefinition(a)->sortOrder < definitions->GetPuzzleDefinition(b)->sortOrder;
    });
    mpDataSource = std::make_unique<PuzzleDataSource>(std::move(ids));
    mpTableView = kiln::extension::TableView::create(mpDataSource.get(), kiln::Size::ZERO);
    if (!mpTableView)
        return false;
    mpTableView->setDirection(kiln::extension::ScrollView::Direction::VERTICAL);
    mpTableView->setDelegate(this);
    mpTableView->setVerticalFillOrder(kiln::extension::TableView::VerticalFillOrder::TOP_DOWN);
    mpTableView->setViewSize(kiln::Size(size.width - 35, size.height - 22 - h - 10));
    mpTableView->setPosition(kiln::Vec2(35, 12));
    mpTableView->reloadData();
    addChild(mpTableView);
    return true;
}

void FriendPuzzlepediaTab::CloseBubble()
{
    if (!mpBubble)
        return;
    mpBubble->fadeOutAndCleanup(true);
    mpBubble = nullptr;
}

void FriendPuzzlepediaTab::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                            kiln::Vec2 touchInCell)
{
    auto* row = dynamic_cast<PuzzleTableRow*>(cell);
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const int id = row ? row->GetPuzzleIdAt(touchInCell) : -1;
    const PuzzleDefinition* puzzle = id != -1 && definitions ? definitions->GetPuzzleDefinition(id) : nullptr;
    kiln::Node* scene = kiln::Director::getInstance()->getRunningScene();
    if (!puzzle || !scene)
        return;
    CloseBubble();
    LocalisationManager* texts = LocalisationManager::getInstance();
    const std::string descriptionKey = "pd_" + std::to_string(id);
    mpBubble = EntityBubble::create(texts ? texts->GetText(puzzle->nameKey.c_str()) : puzzle->nameKey,
                                    texts ? texts->GetText(descriptionKey.c_str()) : descriptionKey, false);
    if (!mpBubble)
        return;
    mpBubble->show();
    mpBubble->setPosition(scene->convertToNodeSpace(row->convertToWorldSpace(row->GetPuzzleCenterAt(touchInCell))));
    scene->addChild(mpBubble, INT_MAX);
    mpBubble->runAction(kiln::Sequence::create(kiln::DelayTime::create(3),
                                               kiln::CallFunc::create([this] { CloseBubble(); }), nullptr));
}
