/*
 * Runs the reward popup from its factories to its close, driven by timed actions and the state
 * number miState. ShowPopup starts StartPlayingAnimation, which after a fixed wait calls
 * DropTools; that builds the tool nodes and glows, and the landing of the last tool lets touches
 * act. A touch then either hides an offer's popup or runs CollectTools, whose last flight closes
 * it. The state goes from 0 to 1 while playing, 2 once every tool has landed and 3 once a touch
 * has been accepted. mToolNodes and mGlows carry the nodes from the drop to the collection.
 */
#include "BoardScene/BoosterBoughtPopup.h"

#include <algorithm>
#include <cmath>

#include "Animation/SamAnimNode.h"
#include "Audio/AudioManager.h"
#include "BoardScene/BoardGuiSheet.h"
#include "BoardScene/MWCounter.h"
#include "Data/BoosterDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/InAppDefinition.h"
#include "Helpers/GameRandom.h"
#include "Scenes/MWScene.h"
#include "Scenes/SpecialOfferPopupData.h"
#include "UI/BottomMenuBar.h"
#include "UI/CustomActions.h"
#include "UI/GeometryHelpers.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"

namespace {
kiln::Sprite* frameSprite(const std::string& name)
{
    // Falls back to an empty sprite when the frame is not found, so callers can use the result
    // without a null check.
    kiln::Sprite* sprite = kiln::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : kiln::Sprite::create();
}
} // namespace

BoosterBoughtPopup* BoosterBoughtPopup::create(MWScene* scene, int boosterId)
{
    auto* popup = new BoosterBoughtPopup(scene);
    // A popup that fails to initialise has not been autoreleased yet, so it is deleted directly.
    if (!popup->initPopup(boosterId, nullptr)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

BoosterBoughtPopup* BoosterBoughtPopup::createForOffer(MWScene* scene, InAppDefinition* offer)
{
    if (!offer)
        return nullptr;
    auto* popup = new BoosterBoughtPopup(scene);
    // The booster id is -1 here and is not looked up, because ToolsToShow tests the offer first.
    if (!popup->initPopup(-1, offer)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

BoosterBoughtPopup* BoosterBoughtPopup::createFromData(MWScene* scene, PopupData* data)
{
    // A null record fails both casts and gives a null popup, as does a record of another type.
    if (auto* record = dynamic_cast<BoosterBoughtData*>(data))
        return create(scene, record->miBoosterId);
    if (auto* offer = dynamic_cast<SpecialOfferPopupData*>(data))
        return createForOffer(scene, offer->mpOffer);
    return nullptr;
}

std::vector<std::pair<std::string, int>> BoosterBoughtPopup::ToolsToShow(int boosterId, const InAppDefinition* offer)
{
    std::vector<std::pair<std::string, int>> tools;
    if (offer) {
        // The two lists are paired by index up to the shorter one: three pictures with two records
        // give two entries.
        const size_t n = std::min(offer->png_filename.size(), offer->param1.size());
        for (size_t i = 0; i < n; ++i)
            tools.emplace_back(offer->png_filename[i], offer->param1[i].type);
        return tools;
    }
    // Without a store or a definition for the id the list stays empty, which makes DropTools close
    // the popup.
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (BoosterDefinition* booster = store ? store->GetBoosterDefinition(boosterId) : nullptr)
        for (const auto& [id, count] : booster->tools)
            if (EntityDefinition* tool = store->GetEntityDefinition(id))
                tools.emplace_back(tool->graphicsName + ".png", count);
    return tools;
}

bool BoosterBoughtPopup::initPopup(int boosterId, InAppDefinition* offer)
{
    if (!MWPopup::init())
        return false;
    // The glows' rays are on the board's interface sheet, and the popup also
    // opens outside a board (at the portal, after an offer).
    LoadBoardGuiSheet();
    miBoosterId = boosterId;
    mpOffer = offer;
    const std::string path = kiln::FileUtils::getInstance()->fullPathForFilename("Animations/UI_booster_popup.sam");
    mpAnimation = path.empty() ? nullptr : SamAnim::SamAnimNode::create(path);
    // This size stands when the animation is missing or reports no width. The content size matters
    // beyond layout, since DropTools takes its middle as the centre of the row.
    kiln::Size size(600, 400);
    if (mpAnimation) {
        mpAnimation->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        if (mpAnimation->getContentSize().width > 0)
            size = mpAnimation->getContentSize();
        addChild(mpAnimation, 0);
    }
    setContentSize(size);
    if (mpAnimation)
        mpAnimation->setPosition(size.width / 2, size.height / 2);
    return true;
}

void BoosterBoughtPopup::ShowPopup(float)
{
    // Shown at once: the booster animation is the popup's entrance.
    MWPopup::ShowPopup(0);
    // The start goes through an action instead of a direct call, so it is run by the popup's own
    // action sequence after the base class has shown it.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(0),
                                     kiln::CallFunc::create([this] { StartPlayingAnimation(); }), nullptr));
}

void BoosterBoughtPopup::Hide(bool removeAfterHide, float)
{
    // Always at once, whatever the caller asked.
    MWPopup::Hide(removeAfterHide, 0);
}

void BoosterBoughtPopup::SetTouchEnabled(bool enable)
{
    EnableTouchListener(enable, 0);
}

void BoosterBoughtPopup::StartPlayingAnimation()
{
    // In state 1 touches are claimed but do nothing, until the last tool lands and sets state 2.
    miState = 1;
    SetTouchEnabled(true);
    AudioManager::PlaySoundIfAny(139);
    if (mpAnimation)
        mpAnimation->PlaySection("01", false);
    runAction(kiln::Sequence::create(kiln::DelayTime::create(2.5f), kiln::CallFunc::create([] { AudioManager::PlaySoundIfAny(162); }),
                                     nullptr));
    // The drop is timed by this delay and not by the animation's end, so the tools still come out
    // when there is no animation. The sound above uses the same 2.5 seconds and has to be changed
    // along with it.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(2.5f), kiln::CallFunc::create([this] { DropTools(); }),
                                     nullptr));
}

kiln::Node* BoosterBoughtPopup::createToolGlow()
{
    kiln::Sprite* glow = frameSprite("map_bonus_glow.png");
    auto* node = kiln::Node::create();
    // The holder takes the glow's size, so an anchor of 0.5, 0.5 set by the caller makes it turn
    // about the point where the rays meet.
    node->setContentSize(glow->getContentSize());
    const kiln::Vec2 centre(glow->getContentSize().width / 2, glow->getContentSize().height / 2);
    glow->setPosition(centre);
    glow->setScale(2);
    node->addChild(glow, 2);
    for (int i = 0; i < 8; ++i) {
        kiln::Sprite* ray = frameSprite("lvlup_ray.png");
        // The pivot is near the ray's lower end, so the rays fan outward from the centre instead
        // of crossing it. Eight steps of 45 degrees fill the circle.
        ray->setAnchorPoint(kiln::Vec2(0.5f, 0.1f));
        ray->setPosition(centre);
        ray->setRotation(45.0f * i);
        ray->setScale(0.3f);
        ray->setScaleX(0.3f * 1.3f);
        node->addChild(ray, 1);
    }
    // Lets the opacity set on the holder reach the glow and rays; the fades in DropTools and
    // CollectTools act on the holder alone.
    node->setCascadeOpacityEnabled(true);
    return node;
}

void BoosterBoughtPopup::DropTools()
{
    const kiln::Vec2 c(getContentSize().width / 2, getContentSize().height / 2);
    const std::vector<std::pair<std::string, int>> tools = ToolsToShow(miBoosterId, mpOffer);
    if (tools.empty()) {
        // Nothing to show: nothing would ever land, so the popup closes
        // instead of holding every touch.
        Close();
        return;
    }
    for (const auto& [image, count] : tools) {
        kiln::Sprite* sprite = frameSprite(image);
        auto* node = kiln::Node::create();
        node->setContentSize(sprite->getContentSize());
        const kiln::Vec2 middle(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2);
        sprite->setPosition(middle);
        node->addChild(sprite, 0, 124);
        // The counter is a child of the same node as the picture, so both jump, turn, shrink and
        // fade together. If it can't be created the tool drops without a number.
        if (MWCounter* counter = MWCounter::create(count, 0, MWCounter::DefaultFontConfig())) {
            counter->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            counter->setPosition(middle + kiln::Vec2(31, -31));
            counter->setScale(1.3f);
            node->addChild(counter, 1);
        }
        node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        node->setPosition(c);
        addChild(node, 2);
        mToolNodes.push_back(node);
    }
    // A uniform shuffle through the game's one random source.
    for (size_t i = mToolNodes.size(); i > 1; --i)
        std::swap(mToolNodes[i - 1], mToolNodes[static_cast<size_t>(GameRandom::NextBelow(static_cast<int>(i)))]);
    // From here the shuffled index decides a tool's place in the row, its delay and which node
    // counts as the last.
    const int n = static_cast<int>(mToolNodes.size());
    for (int i = 0; i < n; ++i) {
        kiln::Node* node = mToolNodes[static_cast<size_t>(i)];
        const float d = 0.05f * i;
        // With three tools and a centre of 300 the targets are 95, 300 and 505.
        const float targetX = ToolTargetX(i, n, c.x);
        node->setScale(0.38f);
        node->setCascadeOpacityEnabled(true);
        node->setOpacity(0);
        // Wraps an action in this tool's own delay. Each is run separately, so scaling, fading,
        // turning, jumping and moving across go on side by side.
        auto delayed = [d](kiln::FiniteTimeAction* action) {
            return kiln::Sequence::create(kiln::DelayTime::create(d), action, nullptr);
        };
        node->runAction(delayed(kiln::ScaleTo::create(1.12f, 1)));
        node->runAction(delayed(kiln::FadeIn::create(0.2f)));
        node->runAction(delayed(kiln::RotateBy::create(0.84f, 360)));
        // The jump goes 150 up and 150 down again, so the node ends at its starting height. Its
        // two halves of 0.56 seconds add up to the 1.12 seconds of the sideways move, which makes
        // both finish together.
        node->runAction(delayed(kiln::Sequence::create(
            PlaySoundAction::create(39), kiln::EaseSineOut::create(kiln::MoveBy::create(0.56f, kiln::Vec2(0, 150))),
            kiln::EaseBounceOut::create(kiln::MoveBy::create(0.56f, kiln::Vec2(0, -150))), nullptr)));
        kiln::FiniteTimeAction* across = kiln::EaseSineOut::create(kiln::MoveBy::create(1.12f, kiln::Vec2(targetX - c.x, 0)));
        // The last tool has the longest delay and the same move time as the others, so its landing
        // means the whole row is down. With three tools that is 0.1 + 1.12 = 1.22 seconds after
        // the drop begins.
        if (i == n - 1)
            across = kiln::Sequence::create(across, kiln::CallFunc::create([this] { miState = 2; }), nullptr);
        node->runAction(delayed(across));

        kiln::Node* glow = createToolGlow();
        glow->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        // The glow waits at the landing place and doesn't travel with the tool. It is added below
        // the tools and above the animation.
        glow->setPosition(targetX, c.y);
        glow->setOpacity(0);
        addChild(glow, 1);
        // The fade starts at 0.784 and takes 0.336 seconds, so the glow is fully visible at 1.12,
        // just as its tool lands.
        glow->runAction(kiln::Sequence::create(kiln::DelayTime::create(d + 0.784f), kiln::FadeIn::create(0.336f), nullptr));
        // Run apart from the fade sequence, because an endless action can't be a step in one.
        glow->runAction(kiln::RepeatForever::create(kiln::RotateBy::create(5, 360)));
        mGlows.push_back(glow);
    }
}

bool BoosterBoughtPopup::onTouchBegan(kiln::Touch*, kiln::Event*)
{
    return true;
}

void BoosterBoughtPopup::onTouchEnded(kiln::Touch*, kiln::Event*)
{
    // Ignores touches before the row has landed, and also after one was accepted, so a second
    // touch can't start the collection again.
    if (miState != 2)
        return;
    if (mpOffer) {
        // An offer's items only show what was bought: the touch closes at once.
        miState = 3;
        Hide(true, 0);
        return;
    }
    CollectTools();
}

void BoosterBoughtPopup::CollectTools()
{
    // Set before any flight starts, so that further touches are ignored while the tools are under
    // way.
    miState = 3;
    // The centre of the bottom bar's tools button; without one, the bottom
    // centre of the window, where the bar stands.
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    const BottomMenuBar* bar = BottomMenuBar::GetCurrent();
    // A zero vector stands for no button here: a missing bar and a bar that answers zero both lead
    // to the fallback point.
    const kiln::Vec2 button = bar ? bar->GetToolsButtonWorldPosition(kiln::Vec2(0.5f, 0.5f)) : kiln::Vec2::ZERO;
    // The tool nodes are children of the popup, so the target has to be in the popup's space
    // before the path is worked out.
    const kiln::Vec2 t = convertToNodeSpace(button != kiln::Vec2::ZERO ? button : kiln::Vec2(win.width / 2, 40));
    for (size_t i = 0; i < mToolNodes.size(); ++i) {
        kiln::Node* node = mToolNodes[i];
        const float x = 0.08f * static_cast<float>(i);
        // Has to come before the new actions are run, since it would stop those too.
        node->stopAllActions();
        // The shrink takes 0.4 seconds, the same as the two flight curves of 0.2 each, so the tool
        // is hidden as it reaches the button.
        node->runAction(kiln::Sequence::create(kiln::DelayTime::create(x),
                                               kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.4f, 0.5f)),
                                               kiln::ToggleVisibility::create(), nullptr));
        const kiln::Vec2 p = node->getPosition();
        const kiln::Vec2 v = t - p;
        // A vector at right angles to the flight, which bends the path sideways by 70. From (0, 0)
        // to (0, -300) the normal is (-1, 0) and the midpoint (-70, -150). A zero distance is left
        // unnormalised, as it has no direction.
        kiln::Vec2 normal(v.y, -v.x);
        if (normal.length() > 0)
            normal = normal.getNormalized();
        const kiln::Vec2 mid = p + v * 0.5f + normal * 70;
        kiln::BezierConfig first, second;
        MakeSmoothBezierPair(p, mid, t, first, second);
        kiln::FiniteTimeAction* flight = kiln::EaseSineInOut::create(kiln::Sequence::create(
            PlaySoundAction::create(40), kiln::BezierTo::create(0.2f, first), kiln::BezierTo::create(0.2f, second),
            PlaySoundAction::create(41), nullptr));
        // The last tool leaves last, so closing on its arrival lets the others finish first. With
        // three tools it arrives after 0.16 + 0.4 = 0.56 seconds.
        if (i + 1 == mToolNodes.size())
            node->runAction(kiln::Sequence::create(kiln::DelayTime::create(x), flight,
                                                   kiln::CallFunc::create([this] { Close(); }), nullptr));
        else
            node->runAction(kiln::Sequence::create(kiln::DelayTime::create(x), flight, nullptr));
    }
    if (mpScene)
        mpScene->HideShadowOverlayIfLast(0.4f);
    // The glows keep turning while they fade, because their actions are not stopped.
    for (kiln::Node* glow : mGlows)
        glow->runAction(kiln::FadeOut::create(0.32f));
}
