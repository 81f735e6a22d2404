/*
 * Builds and animates a notice made of three sibling nodes: a figure, a speech bubble and the
 * bubble's content. Each factory stores its ids and passes initWithContent a function that makes
 * the content, so layout and start state are shared by all three kinds. Show starts the slide and
 * the growth, OnShowFinish marks the notice shown and starts the auto-hide wait, and
 * hideWithCallback shrinks the bubble, hands over the figure and ends in OnHideFinish. miState
 * guards this path: it goes from kHidden to kShown, kHiding and back to kHidden, and a hide is
 * accepted only in kShown. The signs in mBubbleScale record how the bubble is mirrored, so every
 * scaling of the bubble has to keep them.
 */
#include "Notifications/WorkerBoughtNotification.h"

#include <algorithm>
#include <cmath>

#include "Audio/AudioManager.h"
#include "BoardScene/MWCounter.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/ResourceDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "UI/SpeechBubble.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"

namespace {

// Where the notice stands, in units of the visible screen: 80 % across, on
// the bottom edge.
const kiln::Vec2 kWorkerBoughtAnchor(0.8f, 0.f);
// Both the height that pictures are fitted to and the height of the content row; the 32.5 used in
// the layout below is half of it.
constexpr float kWorkerBoughtPictureHeight = 65.f;
const kiln::Color3B kWorkerBoughtTextColour(99, 63, 39);

DefinitionsManager* workerBoughtDefinitions()
{
    return DefinitionsManager::getInstance();
}

// A sprite of the frame; an empty sprite when the atlas has no such frame,
// so that a bubble always has its three pictures.
kiln::Sprite* workerBoughtSprite(const std::string& frame)
{
    kiln::Sprite* sprite = frame.empty() ? nullptr : kiln::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : kiln::Sprite::create();
}

float workerBoughtPictureScale(const kiln::Sprite* sprite)
{
    const float height = sprite->getContentSize().height;
    return height > 0 ? kWorkerBoughtPictureHeight / height : 1.f;
}

} // namespace

std::string WorkerBoughtNotification::PuzzlePicture(int puzzleId)
{
    DefinitionsManager* definitions = workerBoughtDefinitions();
    const PuzzleDefinition* puzzle = definitions ? definitions->GetPuzzleDefinition(puzzleId) : nullptr;
    // The empty name is a valid result: workerBoughtSprite turns it into an empty sprite, so an
    // unknown puzzle costs the bubble its picture but not its layout.
    if (!puzzle)
        return std::string();
    // Group 7, for example, asks the atlas for "puzzle_group_7_2.png".
    const std::string group = "puzzle_group_" + std::to_string(puzzle->groupId) + "_2.png";
    if (kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(group))
        return group;
    return puzzle->GetImageFileName();
}

int WorkerBoughtNotification::GroupSound(int groupId)
{
    DefinitionsManager* definitions = workerBoughtDefinitions();
    const PuzzleGroup* group = definitions ? definitions->GetPuzzleGroup(groupId) : nullptr;
    // A group that was found also proves that definitions is not null, which the lookup below
    // relies on.
    if (!group || group->GetPuzzles().empty())
        return 0;
    // The ids are kept sorted: the first is the lowest-numbered.
    const PuzzleDefinition* lowest = definitions->GetPuzzleDefinition(*group->GetPuzzles().begin());
    // 0 means silence: createSpeechBubbleContents plays nothing for it.
    return lowest ? lowest->soundId : 0;
}

WorkerBoughtNotification* WorkerBoughtNotification::createForResource(int workerId, int resourceId, int count,
                                                                      int change)
{
    auto* notice = new WorkerBoughtNotification();
    notice->miResourceId = resourceId;
    notice->miCount = count;
    notice->miChange = change;
    // The function runs inside initWithContent, before the factory returns. It captures by value,
    // so it depends on no local that could go out of scope.
    const bool built = notice->initWithContent(workerId, [=]() {
        DefinitionsManager* definitions = workerBoughtDefinitions();
        const ResourceDefinition* resource = definitions ? definitions->GetResourceDefinition(resourceId) : nullptr;
        // A resource is shown as made from its source puzzle. If the resource or the puzzle is
        // unknown, the bubble still gets empty pictures and no sound, and the notice is built all
        // the same.
        const int sourceId = resource ? resource->GetSourcePuzzleId() : -1;
        const PuzzleDefinition* source = definitions ? definitions->GetPuzzleDefinition(sourceId) : nullptr;
        return createSpeechBubbleContents(PuzzlePicture(sourceId), resource ? resource->IconFrameName() : std::string(),
                                          count, change, source ? GroupSound(source->groupId) : 0);
    });
    // Until autorelease is called the factory is the sole owner, so a failed build has to be
    // deleted here.
    if (!built) {
        delete notice;
        return nullptr;
    }
    notice->autorelease();
    return notice;
}

WorkerBoughtNotification* WorkerBoughtNotification::createForPuzzleGroup(int workerId, int puzzleGroupId, int count,
                                                                         int change)
{
    auto* notice = new WorkerBoughtNotification();
    notice->miPuzzleGroupId = puzzleGroupId;
    notice->miCount = count;
    notice->miChange = change;
    const bool built = notice->initWithContent(workerId, [=]() {
        DefinitionsManager* definitions = workerBoughtDefinitions();
        // The left picture is the group's active puzzle, the right one the active puzzle of the
        // group it results in. The second lookup needs the first, so without an active puzzle both
        // pictures stay empty, while the sound still comes from the group itself.
        const PuzzleDefinition* from = definitions ? definitions->GetActivePuzzleOfGroup(puzzleGroupId) : nullptr;
        const PuzzleDefinition* to = from ? definitions->GetActivePuzzleOfGroup(from->resultGroupId) : nullptr;
        return createSpeechBubbleContents(from ? PuzzlePicture(from->id) : std::string(),
                                          to ? PuzzlePicture(to->id) : std::string(), count, change,
                                          GroupSound(puzzleGroupId));
    });
    if (!built) {
        delete notice;
        return nullptr;
    }
    notice->autorelease();
    return notice;
}

// The plain kind has no numbers to show, so the resource, group, count and change fields keep
// their -1.
WorkerBoughtNotification* WorkerBoughtNotification::createForWorker(int workerId)
{
    auto* notice = new WorkerBoughtNotification();
    if (!notice->initWithContent(workerId, [] { return createHiredContents(); })) {
        delete notice;
        return nullptr;
    }
    notice->autorelease();
    return notice;
}

// The order of the steps matters: the pointer type and bubble direction are chosen first because
// the figure and the bubble are built from them, and the content is made before the bubble because
// the bubble takes its size from it. Returns false if the base init fails or if there is no
// content or no bubble; the factory then deletes the notice.
bool WorkerBoughtNotification::initWithContent(int workerId, const std::function<kiln::Node*()>& makeContent)
{
    if (!kiln::Node::init())
        return false;
    miWorkerId = workerId;
    choosePointerLayout(kWorkerBoughtAnchor);
    DefinitionsManager* definitions = workerBoughtDefinitions();
    const EntityDefinition* worker = definitions ? definitions->GetWorkerDefinition(workerId) : nullptr;
    // The id may belong to a general entity instead of a worker, so that table is tried second. If
    // neither knows it, the picture name stays empty.
    if (!worker && definitions)
        worker = definitions->GetEntityDefinition(workerId);
    const std::string picture = worker ? worker->graphicsName + ".png" : std::string();

    mpContent = makeContent();
    mpPointer = Notification::CreatePointerNode(picture, miPointerType);
    // A worker without a picture still arrives: an empty figure of its own.
    if (!mpPointer) {
        mpPointer = kiln::Node::create();
        kiln::Sprite* empty = kiln::Sprite::create();
        mpPointer->addChild(empty, 0, kWorkerSpriteTag);
    }
    mpBubble = createSpeechBubble(mpContent, miPointerType, miBubbleDirection);
    if (!mpContent || !mpBubble)
        return false;
    // The content is a sibling of the bubble, not its child, so mirroring the bubble does not
    // mirror the text and pictures. The rising z-order keeps the content in front of the bubble
    // and the bubble in front of the figure.
    addChild(mpPointer, 0);
    addChild(mpBubble, 1);
    addChild(mpContent, 2);

    // The slide is 1.2 times the figure's height, in the direction the figure is turned. At a
    // height of 100, a rotation of 0 gives (0, 120) and a rotation of 90 degrees gives (120, 0).
    const float h = mpPointer->getContentSize().height;
    const float r = mpPointer->getRotation() * static_cast<float>(M_PI) / 180.f;
    mMoveBy = kiln::Vec2(1.2f * h * std::sin(r), 1.2f * h * std::cos(r));
    // Has to be read before the bubble is shrunk below, since Show grows the bubble back to
    // exactly this scale.
    mBubbleScale = kiln::Vec2(mpBubble->getScaleX(), mpBubble->getScaleY());
    kiln::Director* director = kiln::Director::getInstance();
    const kiln::Vec2 origin = director->getVisibleOrigin();
    const kiln::Size visible = director->getVisibleSize();
    setPosition(origin + kiln::Vec2(kWorkerBoughtAnchor.x * visible.width, kWorkerBoughtAnchor.y * visible.height)
                + mMoveBy * 0.53f);

    mpBubble->setVisible(false);
    // The bubble starts at a tenth of its size with its signs kept, the content at the same size
    // without them. A bubble scale of (-1, 1) gives the bubble (-0.1, 0.1) and the content (0.1,
    // 0.1), so the bubble stays mirrored and the content readable.
    mpBubble->setScale(0.1f * mBubbleScale.x, 0.1f * mBubbleScale.y);
    mpContent->setVisible(false);
    mpContent->setScale(std::fabs(0.1f * mBubbleScale.x), std::fabs(0.1f * mBubbleScale.y));
    return true;
}

// Only records the two choices. The nodes read them while they are built, so a call after the
// build moves nothing.
void WorkerBoughtNotification::choosePointerLayout(const kiln::Vec2& anchor)
{
    miPointerType = Notification::ChoosePointerType(anchor.x, anchor.y);
    miBubbleDirection = Notification::ChooseBubbleDirection(anchor.x);
}

// Lays out picture, arrow and picture from left to right, each placed from the right edge of the
// one before with a gap of 10. With a left picture of 130 by 130, an arrow 20 wide and a right
// picture of 65 by 65, the left ends at 65, the arrow starts at 75, the right picture spans 105 to
// 170, and the container is 185 wide.
kiln::Node* WorkerBoughtNotification::createSpeechBubbleContents(const std::string& leftImage,
                                                                 const std::string& rightImage, int count, int change,
                                                                 int sound)
{
    kiln::Sprite* left = workerBoughtSprite(leftImage);
    const kiln::Size leftSize = left->getContentSize();
    left->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    left->setPosition(kiln::Vec2(leftSize.width / 2, leftSize.height / 2));
    // The holder carries the scale that fits the picture to the row, because the squash animation
    // below sets the picture's own scale and ends at 1. With both on one node, the animation would
    // undo the fit.
    kiln::Node* holder = kiln::Node::create();
    holder->setContentSize(leftSize);
    holder->setScale(workerBoughtPictureScale(left));
    holder->setAnchorPoint(kiln::Vec2(0.f, 0.5f));
    holder->setPosition(kiln::Vec2(0.f, 32.5f));
    holder->addChild(left);
    const float holderRight = holder->getPositionX() + leftSize.width * holder->getScaleX();

    kiln::Sprite* arrow = workerBoughtSprite("resource_tooltip_05.png");
    arrow->setAnchorPoint(kiln::Vec2(0.f, 0.5f));
    arrow->setPosition(kiln::Vec2(holderRight + 10.f, 26.5f));

    kiln::Sprite* right = workerBoughtSprite(rightImage);
    right->setScale(workerBoughtPictureScale(right));
    right->setAnchorPoint(kiln::Vec2(0.f, 0.5f));
    right->setPosition(kiln::Vec2(arrow->getPositionX() + arrow->getContentSize().width + 10.f, 32.5f));
    const float rightEdge = right->getPositionX() + right->getContentSize().width * right->getScaleX();

    kiln::Node* container = kiln::Node::create();
    container->setContentSize(kiln::Size(rightEdge + 15.f, kWorkerBoughtPictureHeight));
    container->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    container->setCascadeOpacityEnabled(true);
    container->addChild(holder, 0);
    container->addChild(arrow, 0);
    container->addChild(right, 0);

    // The left counter starts at the old count and changes to count + change while the notice is
    // up: a count of 5 with a change of -1 goes from 5 to 4. The right counter stays at 1, for the
    // single piece or resource produced.
    MWCounter* before = MWCounter::create(count, 0, MWCounter::DefaultFontConfig());
    MWCounter* after = MWCounter::create(1, 0, MWCounter::DefaultFontConfig());
    if (before) {
        before->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        // Each counter is centred on the lower right corner of its picture.
        before->setPosition(kiln::Vec2(holderRight, 0.f));
        container->addChild(before, 1);
    }
    if (after) {
        after->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        after->setPosition(kiln::Vec2(rightEdge, 0.f));
        container->addChild(after, 1);
    }
    // The delay of 0.7 seconds equals the one before the squash of the left picture, so the sound,
    // the new count and the squash belong to one moment. Change both delays together.
    container->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.7f), kiln::CallFunc::create([=] {
                                                    if (AudioManager* audio = AudioManager::getInstance(); audio && sound)
                                                        audio->PlaySound(sound, false, 0, 1);
                                                    if (before)
                                                        before->ChangeValue(count + change, 0, 0);
                                                }),
                                                nullptr));
    // Paused until the notice is in the scene: the count changes on screen.
    container->pause();
    // Width and height swing in opposite directions, which reads as a wobble, and the last step
    // restores the scale of 1. The swings take 0.45 seconds in all.
    left->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.7f),
                                           kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.05f, 0.8f, 1.2f)),
                                           kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.1f, 1.2f, 0.8f)),
                                           kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.1f, 0.8f, 1.2f)),
                                           kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.1f, 1.1f, 0.9f)),
                                           kiln::EaseSineInOut::create(kiln::ScaleTo::create(0.1f, 1.f, 1.f)), nullptr));
    return container;
}

kiln::Node* WorkerBoughtNotification::createHiredContents()
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    kiln::Node* holder = kiln::Node::create();
    holder->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    holder->setCascadeOpacityEnabled(true);
    kiln::Label* label = texts ? texts->CreateLabel(texts->GetText("hired_text"), kFontConfig20,
                                                    kiln::TextHAlignment::CENTER, 150)
                               : nullptr;
    // Without a label the holder is still returned, empty and without a size, so the notice can be
    // built; createSpeechBubble copes with the zero size.
    if (label) {
        label->setColor(kWorkerBoughtTextColour);
        label->setAnchorPoint(kiln::Vec2(0.f, 0.f));
        // The bubble is sized from the holder, so the holder has to take over the label's size.
        holder->setContentSize(label->getContentSize());
        holder->addChild(label);
    }
    return holder;
}

// Makes a bubble to fit the content and places the content over its inner area, but attaches
// neither: the caller adds both to the same parent. The content is changed too, as its anchor and
// position are overwritten. Returns null without content or when no bubble can be made.
SpeechBubble* WorkerBoughtNotification::createSpeechBubble(kiln::Node* content, int pointerType, int bubbleDirection)
{
    if (!content)
        return nullptr;
    const kiln::Size size = content->getContentSize();
    SpeechBubble* bubble = SpeechBubble::create(size, 1);
    if (!bubble)
        return nullptr;
    bubble->setAnchorPoint(kiln::Vec2(0.f, 0.f));
    // Read before the flips, so each flip below also has to negate the matching coordinate.
    kiln::Vec2 centre = bubble->GetInnerCenter();
    if (bubbleDirection == 8) {
        bubble->setPositionX(-20.f);
        bubble->setScaleX(-1.f);
        centre.x = -centre.x;
    } else {
        bubble->setPositionX(20.f);
    }
    if (pointerType == 1 || pointerType == 3 || pointerType == 9) {
        bubble->setScaleY(-1.f);
        centre.y = -centre.y;
    }
    // Keeps the divisions below valid for content without a size.
    const float w = size.width > 0 ? size.width : 1.f;
    const float h = size.height > 0 ? size.height : 1.f;
    // The content sits at the parent's origin with an anchor outside its middle, so that it grows
    // out of the origin along with the bubble and still ends up centred in it. For a width of 100,
    // a bubble at -20 and a centre of -60, the anchor is (50 + 80) / 100 = 1.3, which puts the
    // middle of the content at -80, the bubble's inner centre.
    content->setAnchorPoint(kiln::Vec2((w / 2 - (bubble->getPositionX() + centre.x)) / w, (h / 2 - centre.y) / h));
    content->setPosition(kiln::Vec2::ZERO);
    return bubble;
}

void WorkerBoughtNotification::Show(MWScene* scene)
{
    Notification::Show(scene);
    if (miState == kShown)
        return;
    // The slide takes 0.4 seconds and the growth ends at 0.5, so OnShowFinish comes after both.
    // Until then miState is not kShown and hideWithCallback ignores calls.
    runAction(kiln::EaseBackOut::create(kiln::MoveBy::create(0.4f, mMoveBy)));
    const float contentX = std::fabs(mBubbleScale.x);
    const float contentY = std::fabs(mBubbleScale.y);
    kiln::Node* content = mpContent;
    content->runAction(kiln::Sequence::create(kiln::DelayTime::create(0.2f),
                                              kiln::CallFunc::create([content] { content->setVisible(true); }),
                                              kiln::EaseBackOut::create(kiln::ScaleTo::create(0.3f, contentX, contentY)),
                                              nullptr));
    SpeechBubble* bubble = mpBubble;
    bubble->runAction(kiln::Sequence::create(
        kiln::DelayTime::create(0.2f), kiln::CallFunc::create([bubble] { bubble->setVisible(true); }),
        kiln::EaseBackOut::create(kiln::ScaleTo::create(0.3f, mBubbleScale.x, mBubbleScale.y)),
        kiln::CallFunc::create([this] { OnShowFinish(); }), nullptr));
}

void WorkerBoughtNotification::Hide()
{
    Notification::Hide();
}

void WorkerBoughtNotification::OnShowFinish()
{
    Notification::OnShowFinish();
    // Has to be set before the wait starts, because the hide at its end does nothing in another
    // state.
    miState = kShown;
    if (!mbAutoHide)
        return;
    kiln::Action* wait = kiln::Sequence::create(kiln::DelayTime::create(0.5f),
                                                kiln::CallFunc::create([this] { HideAndJumpWorker(); }), nullptr);
    // The tag lets hideWithCallback cancel the wait when the hide is started some other way.
    wait->setTag(kAutoHideActionTag);
    runAction(wait);
}

// The receiver gets the sprite while it is still a child of the pointer node, or null if there is
// no figure or it is not a sprite.
void WorkerBoughtNotification::HideAndJumpWorker()
{
    hideWithCallback([this] {
        kiln::Node* worker = mpPointer ? mpPointer->getChildByTag(kWorkerSpriteTag) : nullptr;
        if (mOnWorkerReleased)
            mOnWorkerReleased(dynamic_cast<kiln::Sprite*>(worker));
    });
}

// Shrinks the bubble for 0.2 seconds, calls done, waits another 0.4 and ends in OnHideFinish.
// Outside kShown it returns at once and done is never called, so a second hide cannot release the
// worker twice.
void WorkerBoughtNotification::hideWithCallback(const std::function<void()>& done)
{
    if (miState != kShown)
        return;
    miState = kHiding;
    Notification::Hide();
    stopActionByTag(kAutoHideActionTag);
    if (kiln::Node* worker = mpPointer->getChildByTag(kWorkerSpriteTag)) {
        // Whatever the figure is still playing is stopped first, so that it cannot work against
        // the turn back to upright.
        worker->stopAllActions();
        worker->runAction(kiln::EaseSineInOut::create(kiln::RotateTo::create(0.2f, 0.f)));
    }
    kiln::Node* content = mpContent;
    content->runAction(kiln::Sequence::create(
        kiln::EaseBackIn::create(kiln::ScaleTo::create(0.2f, std::fabs(0.1f * mBubbleScale.x),
                                                       std::fabs(0.1f * mBubbleScale.y))),
        kiln::CallFunc::create([content] { content->setVisible(false); }), nullptr));
    SpeechBubble* bubble = mpBubble;
    bubble->runAction(kiln::Sequence::create(
        kiln::EaseBackIn::create(kiln::ScaleTo::create(0.2f, 0.1f * mBubbleScale.x, 0.1f * mBubbleScale.y)),
        kiln::CallFunc::create([bubble] { bubble->setVisible(false); }), nullptr));
    // done runs before the figure is removed, since HideAndJumpWorker looks the figure up inside
    // it. If the receiver has moved the sprite to another parent by then, the search finds nothing
    // and the sprite is left alone.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(0.2f), kiln::CallFunc::create([this, done] {
                                         if (done)
                                             done();
                                         // The village has taken the worker's place; the notice's
                                         // own figure goes.
                                         if (kiln::Node* worker = mpPointer->getChildByTag(kWorkerSpriteTag))
                                             worker->removeFromParent();
                                     }),
                                     kiln::DelayTime::create(0.4f), kiln::CallFunc::create([this] { OnHideFinish(); }),
                                     nullptr));
}

void WorkerBoughtNotification::OnHideFinish()
{
    // Written first, so that whatever the base call sets off already finds the notice hidden.
    miState = kHidden;
    Notification::OnHideFinish();
}

bool WorkerBoughtNotification::onTouchBegan(kiln::Touch*, kiln::Event*)
{
    // A touch counts only on a fully shown notice that waits for the player; one that hides by
    // itself takes none.
    return miState == kShown && !IsBusy() && !mbAutoHide;
}

void WorkerBoughtNotification::onTouchEnded(kiln::Touch*, kiln::Event*)
{
    SetTouchEnabled(false);
    HideAndJumpWorker();
}
