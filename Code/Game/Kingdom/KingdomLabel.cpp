/*
 * Shows the kingdom's name on an animated banner and turns a tap into a request for the rename
 * popup. init stacks the ribbon text over the animation, ties the text to the movement of one
 * banner frame through a callback, then starts listening for touches and events. The name is read
 * from the profile at creation and again at each name-changed event, so the profile must hold the
 * new name before that event is handled.
 */
#include "Kingdom/KingdomLabel.h"

#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "Events/ORVEventDispatcher.h"
#include "Profile/Profile.h"
#include "Scenes/MWScene.h"
#include "UI/RibbonLabel.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/Touch.h"

namespace {

std::string kingdomLabelName()
{
    const Profile* profile = Profile::getInstance();
    return profile ? profile->GetKingdomName() : std::string();
}

} // namespace

KingdomLabel* KingdomLabel::create()
{
    auto* label = new KingdomLabel();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

KingdomLabel::~KingdomLabel()
{
    // The listener's callbacks hold this label's pointer, so it is removed before the label goes.
    // It is null when init failed before making it.
    if (mpTouchListener)
        if (kiln::Director* director = kiln::Director::getInstance())
            if (kiln::EventDispatcher* dispatcher = director->getEventDispatcher())
                dispatcher->removeEventListener(mpTouchListener);
}

bool KingdomLabel::init()
{
    if (!kiln::Layer::init())
        return false;
    mpBannerAnimation = SamAnim::SamAnimNode::create("Animations/kingdom_name.sam");
    if (!mpBannerAnimation)
        return false;
    const kiln::Size size = mpBannerAnimation->getContentSize();
    mpBannerAnimation->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    // With a centred anchor, half the size puts the animation's lower left corner at the label's
    // origin, where the ribbon starts too.
    mpBannerAnimation->setPosition(size.width / 2, size.height / 2);
    mpBannerAnimation->PlaySection("01", true);
    addChild(mpBannerAnimation, 0);
    setContentSize(size);
    setAnchorPoint(kiln::Vec2(0.5f, 0.5f));

    mpRibbonLabel = RibbonLabel::create(619, 103);
    if (!mpRibbonLabel)
        return false;
    mpRibbonLabel->setPosition(kiln::Vec2::ZERO);
    mpRibbonLabel->setAnchorPoint(kiln::Vec2::ZERO);
    mpRibbonLabel->setTextColor(kiln::Color3B(255, 255, 255));
    mpRibbonLabel->enableShadow(kiln::Color4B(218, 103, 16, 255));
    mpRibbonLabel->setText(kingdomLabelName(), kFontConfig65Bold);
    addChild(mpRibbonLabel, 1);

    // The name rides the banner: its two halves are the frame's two quads,
    // drawn 4 points above their edges. The banner and the ribbon share the
    // label's space.
    mpBannerAnimation->SetSpriteTransformCallback(
        kBannerFrame, [this](std::string, const std::vector<SamAnim::SamAnimTransformation>* quads) {
            mpRibbonLabel->FollowBannerHalves(quads);
        });

    mpTouchListener = kiln::EventListenerTouchOneByOne::create();
    // A touch that onTouchBegan accepts goes no further, so a tap on the banner does not also
    // reach listeners behind it.
    mpTouchListener->setSwallowTouches(true);
    mpTouchListener->onTouchBegan = [this](kiln::Touch* touch, kiln::Event* event) {
        return onTouchBegan(touch, event);
    };
    mpTouchListener->onTouchEnded = [this](kiln::Touch* touch, kiln::Event* event) { onTouchEnded(touch, event); };
    if (kiln::Director* director = kiln::Director::getInstance())
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(mpTouchListener, this);
    // Comes last, when the ribbon is certain to exist: HandleEvent uses it unchecked.
    StartListening();
    return true;
}

bool KingdomLabel::ContainsTouch(kiln::Touch* touch) const
{
    const kiln::Node* parent = getParent();
    // The bounding box is in the parent's space, so the touch is converted to that and not to the
    // label's own; without a parent nothing is hit.
    return touch && parent && getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
}

bool KingdomLabel::onTouchBegan(kiln::Touch* touch, kiln::Event*)
{
    return isVisible() && ContainsTouch(touch);
}

void KingdomLabel::onTouchEnded(kiln::Touch* touch, kiln::Event*)
{
    // A finger that slid off the banner before lifting is no tap.
    if (!ContainsTouch(touch))
        return;
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(1);
    if (auto* scene = dynamic_cast<MWScene*>(kiln::Director::getInstance()->getRunningScene()))
        scene->TryToAddPopup(kKingdomNamePopup, nullptr, false);
}

void KingdomLabel::RegisterEventTypes()
{
    addEventListener(this, kORVEventKingdomNameChanged);
}

bool KingdomLabel::HandleEvent(const ORVEvent* event)
{
    if (event && event->GetType() == kORVEventKingdomNameChanged)
        mpRibbonLabel->setText(kingdomLabelName(), kFontConfig65Bold);
    return false;
}
