/*
 * Keeps a registry of touch areas and opens a bubble when a touch lands in one of them.
 * onTouchBegan looks the touch up, ShowTooltip builds the bubble, picks the side where it fits
 * best and adds it to the running scene, and SetShown keeps a counted reference to it. The bubble
 * before it is hidden in the same touch. TooltipNode does its own layout, arrow and animations,
 * and removes itself from the scene at the end of Hide.
 */
#include "UI/TooltipsManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Localisation/LocalisationManager.h"
#include "Scenes/MWScene.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"

namespace {

// The single slot behind the three static accessors. It is handed out by reference so that
// getInstance can fill it and destroyInstance can clear it.
TooltipsManager*& instance()
{
    static TooltipsManager* manager = nullptr;
    return manager;
}

// Without a localisation manager the label falls back to a system font, so a bubble can still be
// built.
kiln::Label* bubbleLabel(const std::string& text, FontConfigType font)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Label* label = texts ? texts->CreateLabel(text, font, kiln::TextHAlignment::LEFT, 0)
                               : kiln::Label::createWithSystemFont(text, "Helvetica", 20);
    label->setColor(kiln::Color3B(97, 62, 34));
    return label;
}

} // namespace

// The bubble.

TooltipsManager::TooltipNode* TooltipsManager::TooltipNode::create(int id, const std::string& title,
                                                                   const std::string& text,
                                                                   const std::string& secondText,
                                                                   kiln::Node* content)
{
    auto* node = new TooltipNode();
    if (!node->init(id, title, text, secondText, content)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

TooltipsManager::TooltipNode::~TooltipNode() = default;

bool TooltipsManager::TooltipNode::init(int id, const std::string& title, const std::string& text,
                                        const std::string& secondText, kiln::Node* content)
{
    if (!kiln::Node::init())
        return false;
    miId = id;
    kiln::Label* titleLabel = bubbleLabel(title, kFontConfig24Bold);
    kiln::Label* textLabel = bubbleLabel(text, kFontConfig20);
    kiln::Label* secondLabel = bubbleLabel(secondText, kFontConfig20);
    titleLabel->setAnchorPoint(0.5f, 0.0f);
    textLabel->setAnchorPoint(0.0f, 0.0f);
    secondLabel->setAnchorPoint(0.0f, 0.0f);

    const float contentWidth = content ? content->getContentSize().width : 0.0f;
    // The widest of text, second text and content sets the wrap width, up to the maximum. Widths
    // of 300, 520 and 100 give 470. The title has no say, so a long title wraps to the width of
    // the others.
    const float wrap = std::min(
        std::max({textLabel->getContentSize().width, secondLabel->getContentSize().width, contentWidth}),
        kMaxTextWidth);
    for (kiln::Label* label : {titleLabel, textLabel, secondLabel})
        label->setMaxLineWidth(static_cast<float>(static_cast<int>(wrap)));

    // The heights are read after the wrap width is set, because wrapping adds lines and makes a
    // label taller.
    const float th = titleLabel->getContentSize().height;
    const float xh = textLabel->getContentSize().height;
    const float sh = secondLabel->getContentSize().height;
    const float ch = content ? content->getContentSize().height : 0.0f;
    // The constants are the sum of the gaps used below: margins of 12 at the top and bottom and 8
    // between rows. Without content that is 12 + 8 + 8 + 12 = 40, or 24 + 16; a content row adds
    // one more gap of 8, so 24 + 24.
    kiln::Size size(wrap + 24, th + xh + sh + 24 + (content ? ch + 24 : 16));
    mpFrame = MWScale9Node::createFromSixImages("bonustime_tooltip_01.png", "bonustime_tooltip_05.png",
                                                "bonustime_tooltip_03.png", "bonustime_tooltip_02.png",
                                                "bonustime_tooltip_06.png", "bonustime_tooltip_04.png", size);
    if (!mpFrame)
        return false;
    setContentSize(size);
    const float w = size.width;
    const float h = size.height;

    titleLabel->setPosition(w / 2, h - 12 - th);
    // y is the lower edge of the row placed last. The rows go from top to bottom, each 8 under the
    // one before, so the content must be placed before the text.
    float y = titleLabel->getPositionY();
    if (content) {
        content->setAnchorPoint(0.0f, 0.0f);
        content->setPosition(12, y - 8 - ch);
        y = content->getPositionY();
    }
    textLabel->setPosition(12, y - 8 - xh);
    secondLabel->setPosition(12, textLabel->getPositionY() - 8 - sh);

    addChild(mpFrame);
    mpFrame->addChild(titleLabel, 1);
    mpFrame->addChild(textLabel, 1);
    mpFrame->addChild(secondLabel, 1);
    if (content)
        mpFrame->addChild(content, 1);
    setVisible(false);
    return true;
}

// Gives false while the opening animation is still running. The flag is cleared by the last step
// of that animation, 0.2 seconds later.
bool TooltipsManager::TooltipNode::Show()
{
    if (mbShowing)
        return false;
    stopAllActions();
    setVisible(true);
    setScale(0.5f);
    runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.1f, 1.05f), kiln::ScaleTo::create(0.1f, 1.0f),
                                     kiln::CallFunc::create([this] { mbShowing = false; }), nullptr));
    mbShowing = true;
    return true;
}

// A second call is ignored, as it would restart the shrinking. RemoveSelf takes the bubble out of
// the scene at the end, so whoever still needs the node must hold a reference of their own.
void TooltipsManager::TooltipNode::Hide()
{
    if (mbHiding)
        return;
    stopAllActions();
    runAction(kiln::Sequence::create(kiln::ScaleTo::create(0.1f, 0.5f), kiln::RemoveSelf::create(true), nullptr));
    mbHiding = true;
}

// The direction says where the bubble stands as seen from the touched point, so the arrow goes on
// the opposite side: a bubble to the right of the point has its arrow on its left edge. An unknown
// value is treated as above. The content size must be final by now.
void TooltipsManager::TooltipNode::SetArrowDirection(int direction)
{
    kiln::Sprite* arrow = kiln::Sprite::createWithSpriteFrameName("bonustime_tooltip_07.png");
    arrow->setAnchorPoint(0.5f, 0.5f);
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    switch (direction) {
    case kTooltipRight:
        arrow->setRotation(90);
        arrow->setPosition(-4, h / 2);
        break;
    case kTooltipBelow:
        arrow->setFlippedY(true);
        arrow->setPosition(w / 2, h + 4);
        break;
    case kTooltipLeft:
        arrow->setRotation(-90);
        arrow->setPosition(w + 4, h / 2);
        break;
    default:
        arrow->setPosition(w / 2, -4);
        break;
    }
    addChild(arrow, 2);
    mpArrow = arrow;
}

// The manager.

TooltipsManager* TooltipsManager::getInstance()
{
    if (!instance())
        instance() = new TooltipsManager();
    return instance();
}

TooltipsManager* TooltipsManager::getExistingInstance()
{
    return instance();
}

void TooltipsManager::destroyInstance()
{
    delete instance();
    instance() = nullptr;
}

TooltipsManager::TooltipsManager()
{
    mpListener = kiln::EventListenerTouchOneByOne::create();
    mpListener->setSwallowTouches(true);
    mpListener->onTouchBegan = [this](kiln::Touch* touch, kiln::Event* event) { return onTouchBegan(touch, event); };
    mpListener->onTouchEnded = [this](kiln::Touch* touch, kiln::Event* event) { onTouchEnded(touch, event); };
    // The manager holds its own references to the listener and the dispatcher, as the destructor
    // uses both to unregister.
    mpListener->retain();
    if (kiln::Director* director = kiln::Director::getInstance()) {
        mpDispatcher = director->getEventDispatcher();
        if (mpDispatcher) {
            mpDispatcher->retain();
            mpDispatcher->addEventListenerWithFixedPriority(mpListener, 1);
        }
    }
    StartListening();
}

TooltipsManager::~TooltipsManager()
{
    // Event and touch callbacks both capture or point at this object, so both registrations are
    // taken back before it goes.
    removeEventListenerFromAllTypes(this);
    SetShown(nullptr);
    if (mpDispatcher) {
        mpDispatcher->removeEventListener(mpListener);
        mpDispatcher->release();
    }
    mpListener->release();
}

// The new bubble is retained before the old one is released, so passing the bubble already held
// does not drop its last reference in between.
void TooltipsManager::SetShown(TooltipNode* bubble)
{
    if (bubble)
        bubble->retain();
    if (mpShown)
        mpShown->release();
    mpShown = bubble;
}

void TooltipsManager::AddTooltip(int id, TextProvider title, TextProvider text, TextProvider secondText,
                                 const kiln::Rect& area, const std::vector<int>& directions)
{
    AddTooltip(id, std::move(title), std::move(text), std::move(secondText), ContentProvider(), area, directions);
}

void TooltipsManager::AddTooltip(int id, TextProvider title, TextProvider text, TextProvider secondText,
                                 ContentProvider content, const kiln::Rect& area, const std::vector<int>& directions)
{
    // The first registration of an id wins. To change a tooltip's area or text, remove it and then
    // add it again.
    if (mRegistry.count(id))
        return;
    mRegistry[id] = TooltipData{area, std::move(title), std::move(text), std::move(secondText), std::move(content),
                                directions};
}

void TooltipsManager::RemoveTooltip(int id)
{
    mRegistry.erase(id);
}

bool TooltipsManager::HasTooltip(int id) const
{
    return mRegistry.count(id) != 0;
}

// Builds and shows the bubble but does not record it as shown; onTouchBegan does that with the
// result. Null means that no new bubble came up: the id is unknown, its bubble is already on
// screen, the bubble could not be built, or the running scene is not an MWScene.
TooltipsManager::TooltipNode* TooltipsManager::ShowTooltip(int id, const kiln::Vec2& point)
{
    auto found = mRegistry.find(id);
    if (found == mRegistry.end())
        return nullptr;
    // This makes a second touch on the same area close the bubble: the null result clears the
    // record, and onTouchBegan then hides the previous bubble.
    if (mpShown && mpShown->GetId() == id && mpShown->getParent())
        return nullptr;
    const TooltipData& data = found->second;
    // The providers run each time a bubble is built, so the texts follow the state of the game at
    // that moment. An empty provider gives an empty string.
    auto call = [](const TextProvider& provider) { return provider ? provider() : std::string(); };
    kiln::Node* content = data.content ? data.content() : nullptr;
    TooltipNode* bubble = TooltipNode::create(id, call(data.title), call(data.text), call(data.secondText), content);
    if (!bubble)
        return nullptr;

    kiln::Director* director = kiln::Director::getInstance();
    const kiln::Size screen = director->getWinSize();
    const float gap = DefinitionsManager::getInstance() ? DefinitionsManager::getInstance()->GetNotificationOffset()
                                                        : 38.0f;
    const float w = bubble->getContentSize().width;
    const float h = bubble->getContentSize().height;
    // Directions outside 0..3 are skipped; with none left the bubble goes above.
    std::vector<int> directions;
    for (int d : data.directions)
        if (d >= kTooltipAbove && d <= kTooltipLeft)
            directions.push_back(d);
    if (directions.empty())
        directions.push_back(kTooltipAbove);

    // Each direction is rated by how far the bubble would have to be pushed to fit on the screen,
    // and the shortest push wins. On a screen 640 high, with a touch at y = 600, a gap of 38 and a
    // bubble 100 high, above spans 638 to 738 and needs -98, while below spans 462 to 562 and
    // needs nothing.
    double best = 2147483648.0;
    kiln::Vec2 keptCentre = point;
    kiln::Vec2 keptCorrection;
    int keptDirection = directions.front();
    for (int d : directions) {
        kiln::Vec2 c = point;
        if (d == kTooltipAbove)
            c.y += gap + h / 2;
        else if (d == kTooltipRight)
            c.x += gap + w / 2;
        else if (d == kTooltipBelow)
            c.y -= gap + h / 2;
        else
            c.x -= gap + w / 2;
        const float minX = c.x - w / 2;
        const float minY = c.y - h / 2;
        // The push along one axis: a low edge at -20 gives 20, and a high edge at 1000 on a screen
        // of 960 gives -40. The low edge is tested first, so it wins when the bubble sticks out on
        // both sides.
        auto correct = [](float lo, float hi, float screenMax) {
            if (lo < 0.0f)
                return -lo;
            if (hi > screenMax)
                return screenMax - hi;
            return 0.0f;
        };
        const kiln::Vec2 correction(correct(minX, minX + w, screen.width), correct(minY, minY + h, screen.height));
        const double distance = std::sqrt(static_cast<double>(correction.x) * correction.x
                                          + static_cast<double>(correction.y) * correction.y);
        // The strict comparison lets the earlier direction win a tie, so the order of the caller's
        // list is an order of preference.
        if (distance < best) {
            best = distance;
            keptCentre = c;
            keptCorrection = correction;
            keptDirection = d;
        }
        if (distance == 0.0)
            break;
    }

    auto* scene = dynamic_cast<MWScene*>(director->getRunningScene());
    // The bubble has no parent yet and is autoreleased, so it is dropped by itself when this
    // returns.
    if (!scene)
        return nullptr;
    scene->addChild(bubble, INT_MAX);
    bubble->setAnchorPoint(0.5f, 0.5f);
    bubble->setPosition(keptCentre + keptCorrection);
    bubble->SetArrowDirection(keptDirection);
    bubble->Show();
    dispatchEvent(new ORVEvent("tooltip showed", kORVEventTooltipShowed, new ORVEventData<int>(id)));
    return bubble;
}

bool TooltipsManager::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    kiln::Scene* running = kiln::Director::getInstance()->getRunningScene();
    if (!running || !running->isRunning())
        return false;
    const kiln::Vec2 location = touch->getLocation();
    TooltipNode* previous = mpShown;
    // SetShown may release the manager's reference, yet the old bubble is still needed below to be
    // hidden.
    if (previous)
        previous->retain();
    bool hit = false;
    // The map is walked by ascending id, so where areas overlap the lowest id takes the touch.
    for (const auto& [id, data] : mRegistry) {
        if (data.area.containsPoint(location)) {
            SetShown(ShowTooltip(id, location));
            // The touch counts as taken even if ShowTooltip gave null, so the touch that closes a
            // bubble is swallowed as well.
            hit = true;
            break;
        }
    }
    if (previous) {
        // A bubble that went with its scene is no longer on screen.
        if (previous->getParent())
            previous->Hide();
        previous->release();
    }
    if (!hit)
        SetShown(nullptr);
    // A touch outside all areas closes the open bubble but is not claimed.
    return hit;
}

void TooltipsManager::onTouchEnded(kiln::Touch*, kiln::Event*)
{
}

bool TooltipsManager::HandleEvent(const ORVEvent* event)
{
    if (event->GetType() == kORVEventHideTopBarTooltips && mpShown) {
        // A bubble that already left with its scene needs no closing animation; its record is just
        // dropped.
        if (mpShown->getParent())
            mpShown->Hide();
        SetShown(nullptr);
    }
    return false;
}

void TooltipsManager::RegisterEventTypes()
{
    addEventListener(this, kORVEventHideTopBarTooltips);
}
