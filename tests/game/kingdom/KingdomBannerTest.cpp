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
