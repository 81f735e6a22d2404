// The kingdom's banner, driven on the map scene directly: the name it
// carries follows the halves the banner's animation hands it.
#include "KingdomFixture.h"

#include "Animation/SamAnimNode.h"
#include "Kingdom/KingdomLabel.h"
#include "UI/RibbonLabel.h"

using kingdomtest::KingdomFixture;

namespace {

class KingdomBannerTest : public KingdomFixture {};

} // namespace

// The name rides the banner's two halves. Handed fewer than two quads (a
// frame of the banner that omits one), the name hides instead of reading
// past the list; the banner's next draw brings it back.
TEST_F(KingdomBannerTest, TheBannersNameHidesWhenTheBannerHandsFewerThanTwoHalves)
{
    ASSERT_NE(enterKingdom(), nullptr);
    advance(1.0);
    KingdomLabel* banner = map()->getKingdomLabel();
    ASSERT_NE(banner, nullptr);
    RibbonLabel* ribbon = banner->GetRibbonLabel();
    ASSERT_NE(ribbon, nullptr);
    ASSERT_TRUE(ribbon->isVisible()) << "the banner draws both halves";
    const SamAnim::SamAnimTransformation half{{0, 0}, {0, 103}, {309, 103}, {309, 0}, {309, 103}};
    const std::vector<SamAnim::SamAnimTransformation> none, one{half}, two{half, half};
    struct Case {
        const std::vector<SamAnim::SamAnimTransformation>* halves;
        bool shown;
    };
    for (const Case& c : {Case{nullptr, false}, Case{&none, false}, Case{&one, false}, Case{&two, true}}) {
        SCOPED_TRACE(c.halves ? static_cast<int>(c.halves->size()) : -1);
        ribbon->FollowBannerHalves(c.halves);
        EXPECT_EQ(ribbon->isVisible(), c.shown);
    }
    ribbon->FollowBannerHalves(&none);
    advance(0.2);
    EXPECT_TRUE(ribbon->isVisible()) << "the next draw of the banner";
}

// The banner waves as one: over its whole loop its two halves meet at the
// middle, where the name's two quads join (no step between the halves).
TEST_F(KingdomBannerTest, TheBannersHalvesMeetAtTheMiddleAllThroughItsWave)
{
    ASSERT_NE(enterKingdom(), nullptr);
    SamAnim::SamAnimNode* wave = SamAnim::SamAnimNode::create("Animations/kingdom_name.sam");
    ASSERT_NE(wave, nullptr);
    std::vector<std::pair<SamAnim::SamAnimTransformation, SamAnim::SamAnimTransformation>> frames;
    wave->SetSpriteTransformCallback(
        KingdomLabel::kBannerFrame, [&frames](std::string, const std::vector<SamAnim::SamAnimTransformation>* quads) {
            if (quads && quads->size() == 2)
                frames.emplace_back((*quads)[0], (*quads)[1]);
        });
    wave->PlaySection("01", true);
    map()->addChild(wave, 1000);
    for (int frame = 0; frame < 30; ++frame) {
        kiln::Director::getInstance()->drawNextFrame();
        advance(1.0 / 24);
    }
    wave->removeFromParent();
    ASSERT_GE(frames.size(), 24u) << "a drawn frame for every step of the loop";
    float lowest = frames.front().first.br.y, highest = lowest;
    for (size_t k = 0; k < frames.size(); ++k) {
        const auto& [left, right] = frames[k];
        SCOPED_TRACE(k);
        EXPECT_NEAR(left.br.x, right.br.x, 0.5f);
        EXPECT_NEAR(left.br.y, right.br.y, 0.5f);
        EXPECT_NEAR(left.tr.y, right.tr.y, 0.5f);
        lowest = std::min(lowest, left.br.y);
        highest = std::max(highest, left.br.y);
    }
    EXPECT_GT(highest - lowest, 2.0f) << "the banner still waves";
}
