// Sprite batches: what batched sprites draw and in how many calls, the atlas
// kept in drawing order as children are added, reordered and removed, the
// atlas growth, sprites returning to drawing themselves, and the refusals
// that keep the atlas whole.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "SpriteFixture.h"
#include "rendering/GLTestContext.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"
#include "kiln/renderer/TextureCache.h"

namespace {

using kiln::Color3B;
using kiln::Node;
using kiln::Rect;
using kiln::Sprite;
using kiln::SpriteBatchNode;
using kiln::Texture2D;
using kiln::TextureAtlas;
using kiln::Vec3;
using testsupport::Pixel;
using testsupport::RefPtr;

// Blocks of sheet.png (8 x 8): red and green side by side, a red square and
// a blue square.
const Rect kRedGreen(0, 0, 4, 2);
// 2 x 2 is the red half of kRedGreen. At kScale it covers 20 x 20 pixels, so centred on the same
// point as the 4 x 4 blue block (40 x 40 pixels) it leaves a 10 pixel blue border to sample.
const Rect kRedRegion(0, 0, 2, 2);
const Rect kBlueRegion(0, 4, 4, 4);
// The left half of the sheet: red-green on top, yellow, then blue below.
const Rect kLeftColumn(0, 0, 4, 8);

using testsupport::kScale;

// Shows the reorder flag the batch keeps between a reorder and the next sort.
class ProbeBatch : public SpriteBatchNode {
public:
    // The batch comes back autoreleased, so a test that lets a frame run has to put it in a scene
    // first. EXPECT_TRUE is used because the ASSERT macros return without a value and cannot stand
    // in a function that returns a pointer.
    static ProbeBatch* create(Texture2D* texture)
    {
        auto* batch = new ProbeBatch();
        EXPECT_TRUE(batch->initWithTexture(texture, 0));
        return kiln::autoreleased(batch);
    }

    // Reads the flag of the base class without changing it, so a test can tell a reorder that was
    // ignored from one that waits for the next visit.
    bool reorderPending() const { return _reorderChildDirty; }
};

// Keeps an autoreleased object alive for the rest of a scope. RefPtr takes over a reference that
// already exists, as it does with a bare `new Texture2D()`, so the object needs a retain of its
// own first; without it the RefPtr would give up a reference that belongs to the pool.
template <typename T>
RefPtr<T> batchHeld(T* object)
{
    object->retain();
    return RefPtr<T>(object);
}

class SpriteBatchNodeTest : public testsupport::SpriteFixture {
protected:
    // Asks the texture cache each time. The tests rely on getting the same pointer again, both for
    // batching sprites of one texture and for comparing textures by address.
    Texture2D* sheet() { return _director->getTextureCache()->addImage("sheet.png"); }

    // A capacity of 0 does not make an atlas without room: it starts at 29 quads, as
    // TheAtlasGrowsByAThirdWhenFull checks.
    SpriteBatchNode* makeBatch(ssize_t capacity = 0)
    {
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet(), capacity);
        EXPECT_NE(batch, nullptr);
        return batch;
    }

    // A sprite of a block of the sheet, centred at (x, y).
    Sprite* block(const Rect& rect, float x = 0, float y = 0, float scale = kScale)
    {
        // Children of another sprite are made with scale 1, because the parent's scale applies to
        // them as well. A child left at kScale under a parent at kScale would be drawn a hundred
        // times its size.
        Sprite* sprite = Sprite::createWithTexture(sheet(), rect);
        EXPECT_NE(sprite, nullptr);
        sprite->setScale(scale);
        sprite->setPosition(x, y);
        return sprite;
    }

    // A batch of `count` sprites spread over the screen.
    SpriteBatchNode* batchOf(int count)
    {
        // Sprites stand ten to a row, 80 apart, with rows 50 apart. Sprite 99 has i % 10 = 9 and i
        // / 10 = 9, so it lands at (770, 500). At scale 1 each covers only 4 x 2 pixels, so none
        // overlap.
        SpriteBatchNode* batch = makeBatch();
        for (int i = 0; i < count; ++i) {
            const auto x = static_cast<float>(50 + (i % 10) * 80);
            const auto y = static_cast<float>(50 + (i / 10) * 50);
            batch->addChild(block(kRedGreen, x, y, 1));
        }
        return batch;
    }

    // The figure belongs to the frame drawn last and does not add up over frames: it falls to 0
    // when a frame draws nothing. Read it only after the frame in question has been drawn.
    size_t drawCalls() const { return _director->getRenderer()->getDrawnBatches(); }

    // Every listed sprite sits at its atlas index and owns the quad there.
    static void expectListMatchesAtlas(SpriteBatchNode* batch)
    {
        const std::vector<Sprite*>& sprites = batch->getDescendants();
        TextureAtlas* atlas = batch->getTextureAtlas();
        // The sizes have to agree before the loop, which reads one quad for each listed sprite. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(atlas->getTotalQuads(), static_cast<ssize_t>(sprites.size()));
        const kiln::V3F_C4B_T2F_Quad* quads = atlas->getQuads();
        for (size_t i = 0; i < sprites.size(); ++i) {
            EXPECT_EQ(sprites[i]->getAtlasIndex(), static_cast<ssize_t>(i));
            EXPECT_EQ(sprites[i]->getBatchNode(), batch);
            // Compares the sprite's own copy of its quad with the atlas byte by byte, so position,
            // colour and texture coordinates must all match. Tests that move quads about give
            // their sprites different positions, since equal quads would hide a wrong move.
            EXPECT_EQ(std::memcmp(&quads[i], &sprites[i]->getQuad(), sizeof quads[i]), 0) << "quad " << i;
        }
    }
};

// Turns the vector into an array whose == compares the three floats exactly. That suits the
// corners tested here, which are whole numbers.
std::array<float, 3> xyz(const Vec3& v)
{
    return {v.x, v.y, v.z};
}

// A sprite that draws itself has no batch, no atlas and no index. All three must be reset together
// when it leaves a batch, or when a batch refuses it, because an old atlas pointer or index would
// send its later changes to a quad it no longer owns.
void expectSelfRendering(const Sprite* sprite)
{
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    EXPECT_EQ(sprite->getTextureAtlas(), nullptr);
    EXPECT_EQ(sprite->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);
}

// Puts turned, flipped, tinted, nested and hidden sprites into one batch and samples the middle of
// their colour blocks. The plain sprite is 40 x 20 pixels around (150, 200), so it spans x 130 to
// 170 with the colours meeting at 150; 140 and 160 are the centres of red and green.
TEST_F(SpriteBatchNodeTest, BatchedSpritesDrawLikeSpritesDrawingThemselves)
{
    SpriteBatchNode* batch = makeBatch();
    batch->addChild(block(kRedGreen, 150, 200));
    Sprite* turned = block(kRedGreen, 300, 200);
    turned->setRotation(90);
    batch->addChild(turned);
    Sprite* mirrored = block(kRedGreen, 450, 200);
    mirrored->setFlippedX(true);
    batch->addChild(mirrored);
    Sprite* tinted = block(kRedGreen, 600, 200);
    // The tint multiplies channel by channel: red (255, 0, 0) under (0, 255, 255) becomes black,
    // while green stays as it is.
    tinted->setColor(Color3B(0, 255, 255));
    batch->addChild(tinted);
    // The column is 40 x 80 pixels, so it spans y 160 to 240. Flipped, the blue half fills 200 to
    // 240, yellow lies below it and red-green ends up at 160 to 180, which is why the samples are
    // taken at y 220 and 165.
    Sprite* upsideDown = block(kLeftColumn, 750, 200);
    upsideDown->setFlippedY(true);
    batch->addChild(upsideDown);
    // A child sprite, placed in its parent's space: its centre lands at
    // (150, 450).
    Sprite* parent = block(kRedGreen, 150, 400);
    // The parent's lower left corner is at (130, 390) and its scale is 10, so the child's (2, 6)
    // becomes (130 + 20, 390 + 60).
    parent->addChild(block(kBlueRegion, 2, 6, 1));
    batch->addChild(parent);
    // A hidden sprite hides its children too.
    Sprite* hidden = block(kRedGreen, 300, 400);
    // Placed like the child above, so without the hiding it would show blue at (300, 450).
    hidden->addChild(block(kBlueRegion, 2, 6, 1));
    hidden->setVisible(false);
    batch->addChild(hidden);
    runScene({batch});

    expectPixelsOfNextFrame({
        {140, 200, testsupport::kRed, "plain, left"},
        {160, 200, testsupport::kGreen, "plain, right"},
        {300, 210, testsupport::kRed, "turned a quarter clockwise, top"},
        {300, 190, testsupport::kGreen, "turned a quarter clockwise, bottom"},
        {440, 200, testsupport::kGreen, "mirrored, left"},
        {460, 200, testsupport::kRed, "mirrored, right"},
        {590, 200, testsupport::kBlack, "red under a cyan tint"},
        {610, 200, testsupport::kGreen, "green under a cyan tint"},
        {740, 220, testsupport::kBlue, "upside down, top"},
        {740, 165, testsupport::kRed, "upside down, bottom"},
        {150, 450, testsupport::kBlue, "child of a batched sprite"},
        {290, 400, testsupport::kBlack, "hidden sprite"},
        {300, 450, testsupport::kBlack, "child of a hidden sprite"},
    });
    // Neither the transforms nor the tint, the nesting or the hidden sprites split the batch:
    // everything in it shares one atlas and goes out in a single call.
    EXPECT_EQ(drawCalls(), 1u);
}

TEST_F(SpriteBatchNodeTest, ManySpritesDrawInOneCall)
{
    // A hundred sprites outgrow the 29 quads the atlas starts with, so it has been enlarged
    // several times before the first draw.
    runScene({batchOf(100)});
    frame();
    EXPECT_EQ(drawCalls(), 1u);
    EXPECT_EQ(_director->getRenderer()->getDrawnVertices(), 600u) << "six indices a quad";
}

// Places the batch between two sprites that draw themselves and counts the calls. With quads in
// the batch the run is broken into sprite, batch, sprite, which makes 3; without quads the two
// neighbours still merge into 1.
TEST_F(SpriteBatchNodeTest, ABatchWithoutQuadsAddsNoCommand)
{
    // Two sprites drawing themselves merge into one call unless a command
    // between them breaks the run.
    struct Case {
        int sprites;
        // Covers an atlas that has held quads and was emptied, as distinct from one that was never
        // filled. Both have to stay out of the command queue.
        bool removeAll;
        size_t drawCalls;
    };
    const Case cases[] = {
        {0, false, 1},
        {2, false, 3},
        {2, true, 1},
    };
    for (const Case& c : cases) {
        SpriteBatchNode* batch = batchOf(c.sprites);
        if (c.removeAll)
            batch->removeAllChildren();
        kiln::Scene* scene = kiln::Scene::create();
        // The order of these three adds matters. All have the same z, so they are drawn as added,
        // and the batch can only break the run if it stands between the two sprites.
        scene->addChild(block(kRedGreen, 100, 500));
        scene->addChild(batch);
        scene->addChild(block(kRedGreen, 300, 500));
        showScene(scene);
        EXPECT_EQ(drawCalls(), c.drawCalls) << c.sprites << (c.removeAll ? " removed" : "");
    }
}

// Sorting is part of the visit, and an invisible batch skips it. A reorder requested meanwhile is
// kept and carried out in the first frame in which the batch is visible again.
TEST_F(SpriteBatchNodeTest, AnInvisibleBatchNeitherSortsNorDraws)
{
    SpriteBatchNode* batch = makeBatch();
    Sprite* first = block(kRedGreen, 100, 100);
    Sprite* second = block(kBlueRegion, 200, 100);
    batch->addChild(first);
    batch->addChild(second);
    runScene({batch});

    batch->setVisible(false);
    // Changes the z at once but not the list: `second` still stands behind `first` after the
    // hidden frame.
    batch->reorderChild(second, -1);
    frame();
    EXPECT_EQ(drawCalls(), 0u);
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{first, second}));

    batch->setVisible(true);
    frame();
    EXPECT_EQ(drawCalls(), 1u);
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{second, first}));
    expectListMatchesAtlas(batch);
}

// Each growth takes capacity + 1 and adds a third, rounded down: 29 gives 30 * 4 / 3 = 40, 40
// gives 41 * 4 / 3 = 54, then 73 and 98.
TEST_F(SpriteBatchNodeTest, TheAtlasGrowsByAThirdWhenFull)
{
    SpriteBatchNode* batch = makeBatch(0);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
    struct Step {
        int sprites;
        ssize_t capacity;
    };
    // The steps stand on either side of a growth: 29 and 40 sprites fill the atlas exactly and
    // must not enlarge it, while 30, 41, 55 and 74 are the first that no longer fit.
    const Step steps[] = {{29, 29}, {30, 40}, {40, 40}, {41, 54}, {55, 73}, {74, 98}};
    int added = 0;
    for (const Step& step : steps) {
        // `added` runs on from step to step, so the sprite counts are totals. The x position
        // differs for each sprite, which lets the final check notice a quad lost or swapped while
        // the atlas was copied.
        for (; added < step.sprites; ++added)
            batch->addChild(block(kRedRegion, static_cast<float>(added), 0, 1));
        EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), step.capacity) << step.sprites << " sprites";
    }
    expectListMatchesAtlas(batch);
}

// A sprite that joins brings its whole subtree, parent first, and takes consecutive indices from
// the end of the atlas. Here `first` has 0, so the parent and its two children get 1, 2 and 3.
TEST_F(SpriteBatchNodeTest, ASpriteJoinsWithItsChildrenInChildOrder)
{
    SpriteBatchNode* batch = makeBatch();
    Sprite* first = block(kRedRegion, 10, 10);
    batch->addChild(first);
    Sprite* parent = block(kRedGreen, 100, 100);
    Sprite* childA = block(kRedRegion, 1, 1, 1);
    Sprite* childB = block(kBlueRegion, 3, 1, 1);
    parent->addChild(childA);
    parent->addChild(childB);
    batch->addChild(parent);
    EXPECT_EQ(parent->getAtlasIndex(), 1);
    EXPECT_EQ(childA->getAtlasIndex(), 2);
    EXPECT_EQ(childB->getAtlasIndex(), 3);
    expectListMatchesAtlas(batch);

    // A grandchild added while batched goes to the end, then to its place
    // (after its parent) at the next visit.
    Sprite* grandchild = block(kRedRegion, 0, 0, 1);
    childA->addChild(grandchild);
    EXPECT_EQ(grandchild->getAtlasIndex(), 4);
    EXPECT_EQ(grandchild->getBatchNode(), batch);
    // The visit sorts: the grandchild moves from 4 to 3, directly behind childA, and childB gives
    // way from 3 to 4.
    runScene({batch});
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{first, parent, childA, grandchild, childB}));
    expectListMatchesAtlas(batch);
}

// Joining ignores z and lists the subtree in the order the children were added; only the visit
// applies z. A sprite and its descendants move as one group, with negative children before the
// sprite and the others behind it, in rising z.
TEST_F(SpriteBatchNodeTest, SortingPutsNegativeChildrenBeforeTheirParentAndTheRestAfter)
{
    SpriteBatchNode* batch = makeBatch();
    Sprite* parent = block(kRedGreen, 100, 100);
    Sprite* plusOne = block(kRedRegion, 1, 1, 1);
    Sprite* minusOne = block(kRedRegion, 2, 1, 1);
    Sprite* zero = block(kRedRegion, 3, 1, 1);
    Sprite* minusTwo = block(kRedRegion, 4, 1, 1);
    Sprite* underMinusOne = block(kBlueRegion, 0, 0, 1);
    parent->addChild(plusOne, 1);
    parent->addChild(minusOne, -1);
    // With its z of 0 this sprite follows its own parent, minusOne, and so still comes before the
    // outer parent. The z values of different levels are never compared with each other.
    minusOne->addChild(underMinusOne);
    parent->addChild(zero, 0);
    parent->addChild(minusTwo, -2);
    batch->addChild(parent);
    EXPECT_EQ(batch->getDescendants(),
              (std::vector<Sprite*>{parent, plusOne, minusOne, underMinusOne, zero, minusTwo}));

    runScene({batch});
    EXPECT_EQ(batch->getDescendants(),
              (std::vector<Sprite*>{minusTwo, minusOne, underMinusOne, parent, zero, plusOne}));
    expectListMatchesAtlas(batch);

    // Sorting again without a reorder moves nothing.
    frame();
    EXPECT_EQ(batch->getDescendants(),
              (std::vector<Sprite*>{minusTwo, minusOne, underMinusOne, parent, zero, plusOne}));
}

// The reorder can come from the parent or from the child's own setter, and both must mark the
// batch for sorting even though the change happens one level below it.
TEST_F(SpriteBatchNodeTest, AChildGivenANegativeZIsDrawnUnderItsParentAfterTheNextVisit)
{
    // A red square child in the middle of a blue parent.
    const std::function<void(Sprite*, Sprite*)> reorders[] = {
        [](Sprite* parent, Sprite* child) { parent->reorderChild(child, -1); },
        [](Sprite*, Sprite* child) { child->setLocalZOrder(-1); },
    };
    for (const auto& reorder : reorders) {
        SpriteBatchNode* batch = makeBatch();
        Sprite* parent = block(kBlueRegion, 300, 300);
        // The parent spans 280 to 320 in both directions. The child's (2, 2) lands on the centre
        // (300, 300) and covers 290 to 310, so (285, 285) shows the parent whatever the order.
        Sprite* child = block(kRedRegion, 2, 2, 1);
        parent->addChild(child);
        batch->addChild(parent);
        kiln::Scene* scene = kiln::Scene::create();
        scene->addChild(batch);
        showScene(scene);
        std::vector<Pixel> pixels = pixelsOfNextFrame({{300, 300}, {285, 285}});
        ASSERT_EQ(pixels.size(), 2u);
        EXPECT_EQ(pixels[0], testsupport::kRed) << "the child on top";
        EXPECT_EQ(pixels[1], testsupport::kBlue);

        reorder(parent, child);
        EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{parent, child})) << "sorted at the next visit";
        pixels = pixelsOfNextFrame({{300, 300}, {285, 285}});
        ASSERT_EQ(pixels.size(), 2u);
        EXPECT_EQ(pixels[0], testsupport::kBlue) << "the child underneath";
        EXPECT_EQ(pixels[1], testsupport::kBlue);
        EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{child, parent}));
        expectListMatchesAtlas(batch);
    }
}

// Both sprites share a centre, so whichever is drawn last decides the pixel. With equal z that is
// red, added later; raising blue to 1 puts it last, and being larger it covers red completely.
TEST_F(SpriteBatchNodeTest, ChangingTheZOfATopLevelSpriteReordersTheBatch)
{
    SpriteBatchNode* batch = makeBatch();
    Sprite* blue = block(kBlueRegion, 300, 300);
    Sprite* red = block(kRedRegion, 300, 300);
    batch->addChild(blue);
    batch->addChild(red);
    runScene({batch});
    std::vector<Pixel> pixels = pixelsOfNextFrame({{300, 300}});
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_EQ(pixels[0], testsupport::kRed);

    blue->setLocalZOrder(1);
    pixels = pixelsOfNextFrame({{300, 300}});
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_EQ(pixels[0], testsupport::kBlue);
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{red, blue}));
    expectListMatchesAtlas(batch);
}

TEST_F(SpriteBatchNodeTest, ReorderingAChildToTheZItHasChangesNothing)
{
    ProbeBatch* batch = ProbeBatch::create(sheet());
    Sprite* first = block(kRedRegion, 100, 100);
    Sprite* second = block(kBlueRegion, 200, 100);
    batch->addChild(first);
    batch->addChild(second);
    runScene({batch});
    // The first visit has sorted and cleared the flag. Without this check the next expectation
    // could not tell an ignored reorder from one still pending from the adds.
    ASSERT_FALSE(batch->reorderPending());

    // A plain reorder would give `first` a fresh order of arrival and sort
    // it after its equal.
    batch->reorderChild(first, 0);
    EXPECT_FALSE(batch->reorderPending());
    frame();
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{first, second}));

    // A z that really differs does set the flag, and the sort in the next frame puts `first`
    // behind `second`.
    batch->reorderChild(first, 1);
    EXPECT_TRUE(batch->reorderPending());
    frame();
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{second, first}));
}

// Taking out index 3 closes the gap: the sprites at 4 and 5 move to 3 and 4, in the list as well
// as in the atlas, and the three before the gap keep their places.
TEST_F(SpriteBatchNodeTest, RemovingASpriteMovesTheLaterOnesDown)
{
    SpriteBatchNode* batch = makeBatch();
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 6; ++i) {
        sprites.push_back(block(kRedRegion, static_cast<float>(10 * i), 0));
        batch->addChild(sprites.back());
    }
    // The batch gives up its hold on the sprite when it removes it, and the test still reads it
    // afterwards.
    const RefPtr<Sprite> removed = batchHeld(sprites[3]);
    batch->removeChild(removed.get(), true);
    EXPECT_EQ(batch->getDescendants(),
              (std::vector<Sprite*>{sprites[0], sprites[1], sprites[2], sprites[4], sprites[5]}));
    EXPECT_EQ(sprites[4]->getAtlasIndex(), 3);
    EXPECT_EQ(sprites[5]->getAtlasIndex(), 4);
    expectListMatchesAtlas(batch);
    expectSelfRendering(removed.get());
    EXPECT_EQ(removed->getParent(), nullptr);
}

// The six quads are a single sprite, the parent, childA, childB, the grandchild and another single
// sprite. Removing childB through its parent must free two quads, its own and the grandchild's,
// and shift the last sprite from 5 to 3; clearing the parent then frees childA's.
TEST_F(SpriteBatchNodeTest, ABatchedSpriteTakesTheChildrenItRemovesOutOfTheAtlas)
{
    SpriteBatchNode* batch = makeBatch();
    Sprite* parent = block(kRedGreen, 100, 100);
    Sprite* childA = block(kRedRegion, 1, 1, 1);
    Sprite* childB = block(kBlueRegion, 2, 1, 1);
    Sprite* grandchild = block(kRedRegion, 0, 0, 1);
    childB->addChild(grandchild);
    parent->addChild(childA);
    parent->addChild(childB);
    batch->addChild(block(kRedRegion, 10, 10));
    batch->addChild(parent);
    batch->addChild(block(kRedRegion, 20, 20));
    ASSERT_EQ(batch->getTextureAtlas()->getTotalQuads(), 6);

    const RefPtr<Sprite> heldB = batchHeld(childB);
    parent->removeChild(childB, true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 4);
    expectListMatchesAtlas(batch);
    expectSelfRendering(childB);
    expectSelfRendering(grandchild);

    const RefPtr<Sprite> heldA = batchHeld(childA);
    parent->removeAllChildren();
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 3);
    expectListMatchesAtlas(batch);
    expectSelfRendering(childA);
}

// Leaving a batch takes more than leaving the atlas: a batched sprite keeps its corners in the
// batch's space, so they must be computed anew before the sprite can be drawn with its own
// transform.
TEST_F(SpriteBatchNodeTest, RemovingAllChildrenReturnsTheSpritesToDrawingThemselves)
{
    SpriteBatchNode* batch = makeBatch();
    const RefPtr<Sprite> redGreen = batchHeld(block(kRedGreen, 150, 200));
    const RefPtr<Sprite> blue = batchHeld(block(kBlueRegion, 300, 200));
    batch->addChild(redGreen.get());
    batch->addChild(blue.get());
    runScene({batch});

    batch->removeAllChildrenWithCleanup(true);
    EXPECT_TRUE(batch->getDescendants().empty());
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
    EXPECT_EQ(batch->getChildrenCount(), 0);
    for (const Sprite* sprite : {redGreen.get(), blue.get()}) {
        expectSelfRendering(sprite);
        // Corners in the sprite's own space again, not the batch's.
        EXPECT_EQ(xyz(sprite->getQuad().bl.vertices), (std::array<float, 3>{0, 0, 0}));
    }

    Node* holder = Node::create();
    holder->addChild(redGreen.get());
    holder->addChild(blue.get());
    // The emptied batch is still in the running scene, so the next frame visits it along with the
    // two freed sprites.
    _director->getRunningScene()->addChild(holder);
    const std::vector<Pixel> pixels = pixelsOfNextFrame({{140, 200}, {160, 200}, {300, 200}});
    ASSERT_EQ(pixels.size(), 3u);
    EXPECT_EQ(pixels[0], testsupport::kRed);
    EXPECT_EQ(pixels[1], testsupport::kGreen);
    EXPECT_EQ(pixels[2], testsupport::kBlue);
    EXPECT_EQ(drawCalls(), 1u) << "two quads of one texture, and nothing from the empty batch";
}

// insertQuadFromSprite gives a sprite a batch, an atlas index and a quad, but no parent and no
// entry in the descendant list. Sorting and removing work from that list, so such sprites are
// outside what expectListMatchesAtlas can check.
TEST_F(SpriteBatchNodeTest, SpritesPlacedByIndexAreNeitherChildrenNorListed)
{
    SpriteBatchNode* batch = makeBatch();
    Sprite* first = block(kRedRegion, 10, 20);
    Sprite* second = block(kBlueRegion, 30, 40);
    Sprite* far = block(kRedRegion, 50, 60);
    batch->insertQuadFromSprite(second, 0);
    // Inserting at 0 again pushes the quad of `second` up to 1 and does not overwrite it.
    batch->insertQuadFromSprite(first, 0);
    TextureAtlas* atlas = batch->getTextureAtlas();
    ASSERT_EQ(atlas->getTotalQuads(), 2);
    EXPECT_EQ(std::memcmp(&atlas->getQuads()[0], &first->getQuad(), sizeof(first->getQuad())), 0);
    EXPECT_EQ(std::memcmp(&atlas->getQuads()[1], &second->getQuad(), sizeof(second->getQuad())), 0);
    // The quad is in batch space: centred on the position, ten times bigger.
    EXPECT_EQ(xyz(first->getQuad().bl.vertices), (std::array<float, 3>{0, 10, 0}));
    EXPECT_EQ(xyz(first->getQuad().tr.vertices), (std::array<float, 3>{20, 30, 0}));

    // An index past the capacity grows the atlas; the quads between stay
    // empty.
    batch->insertQuadFromSprite(far, 40);
    EXPECT_EQ(atlas->getCapacity(), 54);
    EXPECT_EQ(atlas->getTotalQuads(), 41);
    EXPECT_EQ(far->getAtlasIndex(), 40);
    EXPECT_EQ(xyz(atlas->getQuads()[20].tr.vertices), (std::array<float, 3>{0, 0, 0}));
    for (const Sprite* sprite : {first, second, far}) {
        EXPECT_EQ(sprite->getBatchNode(), batch);
        EXPECT_EQ(sprite->getParent(), nullptr);
    }
    EXPECT_TRUE(batch->getDescendants().empty());
}

// The opposite of placing by index: these sprites become children and are listed, but the atlas
// gets no quad for them. The index also serves as z, so the list ends up as 0, 1, 2 although the
// sprites arrive as 2, 0, 1, and no later sort is needed.
TEST_F(SpriteBatchNodeTest, SpritesAddedWithoutQuadsAreListedByTheirIndex)
{
    ProbeBatch* batch = ProbeBatch::create(sheet());
    Sprite* two = block(kRedRegion);
    Sprite* zero = block(kRedRegion);
    Sprite* one = block(kRedRegion);
    EXPECT_EQ(batch->addSpriteWithoutQuad(two, 2, 12), batch);
    batch->addSpriteWithoutQuad(zero, 0, 10);
    batch->addSpriteWithoutQuad(one, 1, 11);
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{zero, one, two}));
    EXPECT_EQ(one->getAtlasIndex(), 1);
    EXPECT_EQ(batch->getChildByTag(11), one);
    EXPECT_EQ(one->getLocalZOrder(), 1);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
    EXPECT_FALSE(batch->reorderPending());
}

TEST_F(SpriteBatchNodeTest, TheDescriptionNamesTheTag)
{
    SpriteBatchNode* batch = makeBatch();
    batch->setTag(7);
    EXPECT_EQ(batch->getDescription(), "<SpriteBatchNode | tag = 7>");
}

// The blend function follows the texture: setTexture replaces it to suit the alpha of the new one.
// The first expectation accepts either kind of alpha for the sheet.
TEST_F(SpriteBatchNodeTest, ATextureWithoutPremultipliedAlphaBlendsStraight)
{
    SpriteBatchNode* batch = makeBatch();
    const kiln::BlendFunc expected = sheet()->hasPremultipliedAlpha() ? kiln::BlendFunc::ALPHA_PREMULTIPLIED
                                                                      : kiln::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    EXPECT_EQ(batch->getBlendFunc(), expected);
    RefPtr<Texture2D> straight(new Texture2D());
    ASSERT_FALSE(straight->hasPremultipliedAlpha());
    // Sets the opposite of what the new texture calls for, so that the last expectation can only
    // hold if setTexture has changed it.
    batch->setBlendFunc(kiln::BlendFunc::ALPHA_PREMULTIPLIED);
    batch->setTexture(straight.get());
    EXPECT_EQ(batch->getTexture(), straight.get());
    EXPECT_EQ(batch->getBlendFunc(), kiln::BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

// ---- Refusals ----

TEST_F(SpriteBatchNodeTest, OnlyUnparentedSpritesCanJoinABatch)
{
    SpriteBatchNode* batch = makeBatch();
    Sprite* batched = block(kRedGreen, 100, 100);
    batch->addChild(batched);
    Node* otherParent = Node::create();
    otherParent->addChild(block(kRedRegion));

    struct Case {
        const char* what;
        std::function<Node*()> make;
        const char* logged;
    };
    const Case cases[] = {
        {"a plain node", [] { return Node::create(); }, "takes sprites only"},
        {"no node", [] { return static_cast<Node*>(nullptr); }, ""},
        {"a sprite with a parent", [&] { return otherParent->getChildren().front(); }, "already has a parent"},
    };
    // The casts give the braced list a single element type and make both calls go through Node,
    // the way a caller with only a node pointer would make them.
    for (Node* target : {static_cast<Node*>(batch), static_cast<Node*>(batched)}) {
        for (const Case& c : cases) {
            testing::internal::CaptureStdout();
            target->addChild(c.make());
            const std::string logged = testing::internal::GetCapturedStdout();
            EXPECT_NE(logged.find(c.logged), std::string::npos) << c.what << ": " << logged;
            EXPECT_FALSE(logged.empty()) << c.what;
            // The batch keeps its one sprite, and that sprite, the second target, has no children.
            EXPECT_EQ(target->getChildrenCount(), target == batch ? 1 : 0) << c.what;
            EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1) << c.what;
        }
    }
    expectListMatchesAtlas(batch);
}

// Covers a sprite of another batch, a sprite of no batch and a null pointer. Each is refused with
// a log line before anything changes. The foreign sprite has a valid index in its own atlas, so
// going by the index alone would take out the wrong quad here.
TEST_F(SpriteBatchNodeTest, SpritesOfAnotherBatchAreNotRemoved)
{
    SpriteBatchNode* batch = makeBatch();
    SpriteBatchNode* other = makeBatch();
    batch->addChild(block(kRedRegion, 10, 10));
    batch->addChild(block(kRedRegion, 20, 10));
    Sprite* foreign = block(kBlueRegion, 30, 10);
    other->addChild(foreign);
    Sprite* loose = block(kBlueRegion);

    const std::function<void()> removals[] = {
        [&] { batch->removeSpriteFromAtlas(foreign); },
        [&] { batch->removeChild(foreign, true); },
        [&] { batch->removeSpriteFromAtlas(loose); },
        [&] { batch->removeSpriteFromAtlas(nullptr); },
    };
    for (const auto& remove : removals) {
        testing::internal::CaptureStdout();
        remove();
        EXPECT_NE(testing::internal::GetCapturedStdout().find("is not in"), std::string::npos);
        EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2);
        expectListMatchesAtlas(batch);
        EXPECT_EQ(foreign->getBatchNode(), other);
        expectListMatchesAtlas(other);
    }
}

TEST_F(SpriteBatchNodeTest, AtlasIndicesOutsideTheAtlasAreRefused)
{
    SpriteBatchNode* batch = makeBatch();
    batch->addChild(block(kRedRegion, 10, 10));

    // GoogleTest allows one stdout capture at a time, so this one is read before the second
    // begins.
    testing::internal::CaptureStdout();
    Sprite* negative = block(kRedRegion);
    batch->insertQuadFromSprite(negative, -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("refusing"), std::string::npos);
    // The index is checked before the sprite is tied to the batch, so a refused sprite still draws
    // itself.
    expectSelfRendering(negative);
    expectListMatchesAtlas(batch);

    // A sprite whose index was spoilt is neither sorted, updated nor removed
    // at that index.
    Sprite* spoilt = batch->getDescendants().front();
    spoilt->setAtlasIndex(100);
    // Changing the index marks nothing for sorting, so the flag is set by hand to make the next
    // visit come across the spoilt index.
    batch->reorderBatch(true);
    testing::internal::CaptureStdout();
    runScene({batch});
    batch->removeChild(spoilt, true);
    const std::string logged = testing::internal::GetCapturedStdout();
    // One message for each step that met index 100 in an atlas of one quad: the sort, the update
    // during the visit and the removal.
    for (const char* refusal : {"left out of the order", "updateQuad", "removeQuadAtIndex"})
        EXPECT_NE(logged.find(refusal), std::string::npos) << refusal << " in " << logged;
    EXPECT_TRUE(batch->getDescendants().empty());
    // The sprite leaves the list, but its quad stays, because the index it gave did not lead to
    // it. The list and the atlas therefore no longer match at this point.
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1);
}

TEST_F(SpriteBatchNodeTest, AnAtlasThatCannotGrowRefusesTheQuadAndKeepsItsOwn)
{
    SpriteBatchNode* batch = makeBatch();
    batch->addChild(block(kRedRegion, 100, 100));
    batch->addChild(block(kBlueRegion, 200, 100));
    Sprite* beyond = block(kRedRegion);
    testing::internal::CaptureStdout();
    // Indices start at 0, so the last possible one is MAX_CAPACITY - 1 and this needs one place
    // more than an atlas may have. The atlas grows as far as it can, which copies the two quads it
    // holds, and then refuses the new one.
    batch->insertQuadFromSprite(beyond, TextureAtlas::MAX_CAPACITY);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot grow"), std::string::npos);
    expectSelfRendering(beyond);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), TextureAtlas::MAX_CAPACITY);
    expectListMatchesAtlas(batch);

    runScene({batch});
    frame();
    // 2 quads of 6 indices each: the refused sprite adds none.
    EXPECT_EQ(_director->getRenderer()->getDrawnVertices(), 12u) << "both sprites still drawn";
}

// Creation returns null if the image is missing or the capacity is negative or above MAX_CAPACITY.
// A capacity in range is taken as given, here 5.
TEST_F(SpriteBatchNodeTest, BatchesWithoutAnImageOrWithABadCapacityAreNotMade)
{
    EXPECT_EQ(SpriteBatchNode::create("no_such_image.png"), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(SpriteBatchNode::createWithTexture(sheet(), -1), nullptr);
    EXPECT_EQ(SpriteBatchNode::createWithTexture(sheet(), TextureAtlas::MAX_CAPACITY + 1), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no atlas"), std::string::npos);
    SpriteBatchNode* fromFile = SpriteBatchNode::create("sheet.png", 5);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getTexture(), sheet());
    EXPECT_EQ(fromFile->getTextureAtlas()->getCapacity(), 5);
}

TEST_F(SpriteBatchNodeTest, ASpriteThatOutlivesItsBatchDrawsItselfAgain)
{
    Sprite* raw = block(kRedGreen, 150, 200);
    const RefPtr<Sprite> survivor = batchHeld(raw);
    {
        // The inner scope decides when the batch dies. The frame empties the pool, which leaves
        // this RefPtr with the last reference, and the closing brace then destroys the batch while
        // `survivor` keeps the sprite.
        const RefPtr<SpriteBatchNode> batch = batchHeld(makeBatch());
        batch->addChild(raw);
        frame(); // empties the autorelease pool
    }
    expectSelfRendering(raw);
    // Would write into the freed atlas if the sprite still thought itself
    // batched.
    raw->setColor(Color3B(0, 255, 0));
    // The sprite is drawn without a batch now. The green tint leaves the green half, sampled at x
    // 160, unchanged.
    runScene({raw});
    const std::vector<Pixel> pixels = pixelsOfNextFrame({{160, 200}});
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_EQ(pixels[0], testsupport::kGreen);
}

} // namespace
