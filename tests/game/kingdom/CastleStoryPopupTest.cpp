// The castle's story page as the tutorial shows it over the kingdom map: the
// page lays out its pictures, text and heading above the continue button,
// and a fast double tap on continue closes it once.
#include "KingdomFixture.h"

#include "Kingdom/StartEndGamePopup.h"
#include "UI/MWButton.h"
#include "kiln/2d/Label.h"

using kingdomtest::KingdomFixture;

namespace {

class CastleStoryPopupTest : public KingdomFixture {};

} // namespace

TEST_F(CastleStoryPopupTest, TheTutorialsStoryPageShowsOverTheMapAndClosesOnceForADoubleTap)
{
    ASSERT_NE(continueToKingdom(), nullptr);
    for (int i = 0; i < 20 && mScene->GetTopPopup(); ++i) {
        mScene->ClosePopup(mScene->GetTopPopup()->GetPopupType());
        advance(0.5);
    }
    // The tutorial's step asks for the page without a record, queued when
    // something else is showing.
    EXPECT_FALSE(mScene->TryToAddPopup(StartEndGamePopup::kPopupType, new PopupData(), false))
        << "a record of any kind is refused";
    ASSERT_TRUE(mScene->TryToAddPopup(StartEndGamePopup::kPopupType, nullptr, true));
    advance(0.5);
    auto* page = dynamic_cast<StartEndGamePopup*>(mScene->FindPopup(StartEndGamePopup::kPopupType));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getContentSize(), kiln::Size(500, 570));
    // Bottom to top: the button, the hill picture 8 above it, the text, the
    // heading; both texts within 430 points.
    MWButton* button = page->GetContinueButton();
    ASSERT_NE(button, nullptr);
    const float buttonTop = button->getPositionY() + button->getContentSize().height;
    std::vector<kiln::Label*> labels;
    for (kiln::Node* child : page->getChildren())
        if (auto* label = dynamic_cast<kiln::Label*>(child))
            labels.push_back(label);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_GT(labels[0]->getPositionY(), buttonTop + 8);
    EXPECT_GE(labels[1]->getPositionY(), labels[0]->getPositionY() + labels[0]->getContentSize().height + 16);
    for (kiln::Label* label : labels)
        EXPECT_LE(label->getContentSize().width, 430);

    gametest::EventLog events({kORVEventPopupClosed});
    const kiln::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition() +
                                                                   kiln::Vec2(0, button->getContentSize().height / 2));
    press(at);
    lift(at);
    press(at);
    lift(at);
    advance(0.6);
    EXPECT_EQ(mScene->FindPopup(StartEndGamePopup::kPopupType), nullptr);
    EXPECT_EQ(events.count(kORVEventPopupClosed), 1);
}
