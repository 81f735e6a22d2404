// The in-app shop as the player meets it: asked for by a scene (short of
// runes), its tabs and tiles, and a rune pack bought from its price button
// through the host's store simulation, also when the game dies between the
// store's charge and the credit.
#include <gtest/gtest.h>

#include "StoreSceneFixture.h"
#include "Data/DefinitionsManager.h"
#include "Data/InAppDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventListenerFunctional.h"
#include "InApp/IAPHelper.h"
#include "InApp/InApp.h"
#include "InAppShop/InAppTableCell.h"
#include "InAppShop/InAppsPopup.h"
#include "InAppShop/InAppsTab.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWScaleBar.h"
#include "Village/EntityBubble.h"
#include "kiln/2d/Label.h"
#include "UI/PopupTab.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "game/support/InTheLongestLanguages.h"

using namespace gametest;

namespace {

// Every test buys the same way: set the outcome in shop(), open the popup, tap the tile's price
// button, then advance time so that popups can come and go. Several tests call their popup store,
// which hides the inherited store() inside them; shop() still reaches the simulation there.
class InAppShopTest : public StoreSceneFixture {
protected:
    // Goes through the scene's own shortage call instead of building the popup, then gives it half
    // a second before looking it up as popup 10. The result is null when no such popup is open or
    // it has another type, so callers assert on it before use.
    InAppsPopup* openRunesShop()
    {
        scene_->ShowPopupForMoreCurrency(2, "top bar");
        advance(0.5);
        return dynamic_cast<InAppsPopup*>(scene_->FindPopup(10));
    }
    InAppDefinition* runePack() { return product(1); }
    host::StoreSimulation& shop() { return store(); }
};

TEST_F(InAppShopTest, ARunePackBoughtBeforeAKillIsCreditedOnceAtTheNextLaunch)
{
    // This pointer is good only until Profile::destroy() below; from then on the instance is
    // fetched anew. The rune count is copied into an int, so it outlives the restart and stays the
    // base for both later sums.
    Profile* profile = Profile::getInstance();
    const int runesBefore = profile->Runes;
    ASSERT_EQ(runePack()->category, 1);
    ASSERT_FALSE(shop().catalogue().empty()) << "the bundle's store catalogue";
    // The outcome is stored per product identifier and has to be in place before the tap, since
    // the tap starts the purchase.
    shop().setOutcome(runePack()->productIdentifier, {host::StorePurchaseOutcome::Kind::Interrupted});

    InAppsPopup* store = openRunesShop();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetTab(), 1) << "the runes tab";
    InAppTableCell* cell = store->GetTabView()->GetCell(runePack());
    ASSERT_NE(cell, nullptr) << "the rune pack's tile";
    // The three escaped bytes are the euro sign in UTF-8, so the comparison does not depend on how
    // this source is saved.
    EXPECT_EQ(runePack()->param2, "1,99 \xE2\x82\xAC") << "the store's price on its button";
    tap(cell->GetPriceButton());
    EXPECT_NE(scene_->FindPopup(30), nullptr) << "the loading popup waits for the store";
    EXPECT_EQ(profile->Runes, runesBefore) << "charged, but the game dies before the credit";
    // The rest of the test rests on this one open transaction: without it a relaunch would have
    // nothing to credit and the sums below would prove nothing.
    ASSERT_EQ(shop().unfinished().size(), 1u);

    // The next launch: the same saves and the same store account.
    gametest::quitWithoutFinishing();
    // The profile is rebuilt before the store starts, because startStore() is where the open
    // purchase gets credited and the runes need a profile to go to.
    Profile::destroy();
    Profile::create();
    startStore();
    // The pack's first reward is the amount. With 20 runes before and a reward of 100 this expects
    // 120, and again 120 after the second relaunch; 220 there would mean a second credit.
    EXPECT_EQ(Profile::getInstance()->Runes, runesBefore + runePack()->param1.front().value);
    EXPECT_TRUE(shop().unfinished().empty());

    // And once only.
    gametest::quitWithoutFinishing();
    // The runes are read from another new profile, so this round also shows that the credit was
    // saved and did not live only in the previous instance.
    Profile::destroy();
    Profile::create();
    startStore();
    EXPECT_EQ(Profile::getInstance()->Runes, runesBefore + runePack()->param1.front().value);
}

// Follows a refusal through its three popups: the loading popup (30) must go, the answer (21) must
// come and close on its button, and the shop underneath must be usable again. The runes stay as
// they were throughout.
TEST_F(InAppShopTest, AFailedPurchaseClosesTheLoadingPopupAndGivesTheShopBack)
{
    Profile* profile = Profile::getInstance();
    const int runesBefore = profile->Runes;
    shop().setOutcome(runePack()->productIdentifier, {host::StorePurchaseOutcome::Kind::Failed, 0});
    InAppsPopup* store = openRunesShop();
    ASSERT_NE(store, nullptr);
    InAppTableCell* cell = store->GetTabView()->GetCell(runePack());
    ASSERT_NE(cell, nullptr);
    tap(cell->GetPriceButton());
    advance(0.5);
    EXPECT_EQ(scene_->FindPopup(30), nullptr) << "the loading popup has gone";
    EXPECT_EQ(profile->Runes, runesBefore);
    // Looked up only after the half second above, in which the loading popup closes and the answer
    // takes its place.
    auto* answer = dynamic_cast<ConfirmationPopup*>(scene_->FindPopup(21));
    ASSERT_NE(answer, nullptr) << "the player is told";
    tap(answer->GetConfirmButton());
    advance(0.5);
    EXPECT_EQ(scene_->FindPopup(21), nullptr);
    // The purchase state is held in two places, the profile's flag and the popup's own touch flag.
    // Both are checked after the answer is closed, as either one left false fails the test.
    EXPECT_TRUE(profile->InAppsUnlocked);
    EXPECT_TRUE(store->mbTouchEnabled) << "the shop takes touches again";
}

TEST_F(InAppShopTest, TabsListTheirProductsTwoToARowAndTheExtrasTabItsFirstUndoneAction)
{
    InAppsPopup* store = openRunesShop();
    ASSERT_NE(store, nullptr);
    // Asserted first because the checks below take tab buttons by number, and those numbers start
    // at 1.
    ASSERT_EQ(store->GetTabButtons().size(), 4u);
    EXPECT_TRUE(store->GetTabButton(1)->IsSelected());
    EXPECT_FALSE(store->GetTabButton(3)->IsSelected());
    for (const InAppDefinition* product : store->GetTabView()->GetProducts())
        EXPECT_EQ(product->category, 1);

    store->SelectTab(3);
    advance(0.1);
    EXPECT_TRUE(store->GetTabButton(3)->IsSelected());
    EXPECT_FALSE(store->GetTabButton(1)->IsSelected());
    // The count includes the selection made when the shop opened on tab 1, so one further
    // SelectTab makes two.
    EXPECT_EQ(store->GetTabSelections(), 2);
    int actions = 0;
    for (const InAppDefinition* product : store->GetTabView()->GetProducts()) {
        EXPECT_NE(product->category, 10) << "private offers have their own popup";
        // Categories 5 to 8 are the one-time actions. The tab may show none once they are done,
        // hence an upper limit below and no exact count.
        if (product->category >= 5 && product->category <= 8)
            ++actions;
    }
    EXPECT_LE(actions, 1) << "at most one one-time action";
    // Two to a row, the second at x = 385.
    std::vector<float> xs;
    // Tiles of category 4 are left out, as they do not follow the two-column grid. A product
    // without a tile is skipped too, so xs holds the grid tiles in product order.
    for (const InAppDefinition* product : store->GetTabView()->GetProducts())
        if (InAppTableCell* cell = store->GetTabView()->GetCell(product); cell && product->category != 4)
            xs.push_back(cell->getPositionX());
    ASSERT_GE(xs.size(), 2u);
    EXPECT_FLOAT_EQ(xs[0], 12.0f);
    // The columns are 373 apart. For a tile 366 wide, as the next test builds them, that leaves a
    // gap of 7.
    EXPECT_FLOAT_EQ(xs[1], 385.0f);

    // A change asked for by the game turns the open shop.
    dispatchEvent(new ORVEvent("ChangeInAppTab", kORVEventChangeInAppTab, new ORVEventData<int>(2)));
    // No time is advanced before this check: the popup has to change its tab while the event is
    // being dispatched.
    EXPECT_EQ(store->GetTab(), 2);
    tap(store->GetCloseButton());
    advance(0.5);
    EXPECT_EQ(scene_->FindPopup(10), nullptr);
}

// Builds tiles directly from a definition and a store state, without opening the shop, so each
// state can be seen without bringing the store into it.
TEST_F(InAppShopTest, TilesFollowTheStoreStateAndTheirBadges)
{
    InAppDefinition* pack = runePack();
    struct Case {
        int state;
        bool priceText;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{4, false}}) {
        SCOPED_TRACE(c.state);
        InAppTableCell* cell = InAppTableCell::create(pack, kiln::Size(366, 144), c.state, 6, nullptr, 1.0f);
        ASSERT_NE(cell, nullptr);
        if (c.state == 4) {
            EXPECT_EQ(cell->GetPriceButton(), nullptr) << "display only";
            continue;
        }
        ASSERT_NE(cell->GetPriceButton(), nullptr);
        EXPECT_NE(cell->GetPriceContent(), nullptr);
    }
    // A sale shows the badge, the old price and the sale button.
    InAppDefinition sale = *pack;
    // The changes go into a copy; the definition itself is shared with the shop and the other
    // tests' lookups and must stay as loaded.
    sale.sale = 20;
    // The old price is given as a product id, not as an amount. The pack's own id will do here,
    // because only the label's presence is checked.
    sale.original_price = pack->id;
    InAppTableCell* onSale = InAppTableCell::create(&sale, kiln::Size(366, 144), 0, 6, nullptr, 1.0f);
    ASSERT_NE(onSale, nullptr);
    EXPECT_NE(onSale->GetBadge(), nullptr);
    ASSERT_NE(onSale->GetOldPrice(), nullptr);
    // Having the label and showing it are separate: it exists in both states, but hangs in the
    // tile only in state 0. In state 1 it has no parent, so code that uses it has to cope with a
    // detached label.
    EXPECT_NE(onSale->GetOldPrice()->getParent(), nullptr) << "shown while the prices are";
    EXPECT_EQ(onSale->GetButtonStyle(), 3);
    InAppTableCell* loading = InAppTableCell::create(&sale, kiln::Size(366, 144), 1, 6, nullptr, 1.0f);
    EXPECT_EQ(loading->GetOldPrice()->getParent(), nullptr) << "not while the store is asked";
    // No reward or icon: no tile.
    InAppDefinition empty = *pack;
    empty.png_filename.clear();
    EXPECT_EQ(InAppTableCell::create(&empty, kiln::Size(366, 144), 0, 6, nullptr, 1.0f), nullptr);
    // Experience boosts: whole hours, under a minute "<1".
    EXPECT_EQ(InAppTableXPCell::FormatBoostTime(7200).substr(0, 1), "2");
    // 7200 seconds are two whole hours. 1800 seconds are neither a whole hour nor under a minute,
    // so the text is empty. The other two compare only the beginning, which leaves the unit after
    // the number free.
    EXPECT_EQ(InAppTableXPCell::FormatBoostTime(1800), "");
    EXPECT_EQ(InAppTableXPCell::FormatBoostTime(30).substr(0, 2), "<1");
}

TEST_F(InAppShopTest, EveryTilesTextsStayInsideItAndClearOfItsPriceButtonInEveryLanguage)
{
    // Seen in German: "Gefaellt mir: Runen fuer dich" ran in two lines down
    // to the button's top edge. Every text of a tile keeps a gap from its
    // button and stays inside the tile's frame.
    inEveryOfferedLanguage([&](LocalisationManager* texts) {
        // The shop is opened afresh for each language and closed at the end of the round, so its
        // tiles are built with that language's texts.
        InAppsPopup* store = openRunesShop();
        ASSERT_NE(store, nullptr);
        for (int tab = 1; tab <= static_cast<int>(store->GetTabButtons().size()); ++tab) {
            store->SelectTab(tab);
            advance(0.1);
            for (InAppDefinition* product : store->GetTabView()->GetProducts()) {
                InAppTableCell* cell = store->GetTabView()->GetCell(product);
                // Without a price button there is nothing to keep clear of, so display-only tiles
                // and products without a tile are passed over.
                if (!cell || !cell->GetPriceButton())
                    continue;
                SCOPED_TRACE(testing::Message() << "tab " << tab << ", product " << product->id << " in language "
                                                << texts->GetCurrentLanguage());
                // The frame starts at 0,0 because the label and button boxes are compared in the
                // tile's own coordinates, not in the scene's.
                const kiln::Rect tile(0, 0, cell->getContentSize().width, cell->getContentSize().height);
                const kiln::Rect button = cell->GetPriceButton()->getBoundingBox();
                for (kiln::Label* label : {cell->GetTitle(), cell->GetDescription()}) {
                    if (!label->isVisible() || label->getString().empty())
                        continue;
                    SCOPED_TRACE(label->getString());
                    const kiln::Rect box = label->getBoundingBox();
                    EXPECT_GE(box.getMinX(), tile.getMinX());
                    EXPECT_LE(box.getMaxX(), tile.getMaxX());
                    EXPECT_LE(box.getMaxY(), tile.getMaxY());
                    // Only a text that shares some width with the button needs the gap. With a
                    // button from x 250 to 350 and its top at 50, a text ending at 240 may stand
                    // at any height, while one ending at 260 must have its lower edge at 53 or
                    // above.
                    if (box.getMaxX() > button.getMinX() && box.getMinX() < button.getMaxX()) {
                        EXPECT_GE(box.getMinY(), button.getMaxY() + 3) << "clear of the price button";
                    }
                }
            }
        }
        tap(store->GetCloseButton());
        advance(0.5);
    });
}

TEST_F(InAppShopTest, ATouchOnARewardIconNamesThatRewardInABubbleUntilTheNextOrThreeSeconds)
{
    InAppsPopup* store = openRunesShop();
    ASSERT_NE(store, nullptr);
    store->SelectTab(3);
    advance(0.1);
    // Two products of the extras tab are needed, since the test also checks that only one bubble
    // is open across tiles.
    InAppDefinition* colours = DefinitionsManager::getInstance()->GetInAppDefinition(3);
    InAppDefinition* workers = DefinitionsManager::getInstance()->GetInAppDefinition(13);
    InAppTableCell* first = store->GetTabView()->GetCell(colours);
    InAppTableCell* second = store->GetTabView()->GetCell(workers);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    tap(first->GetContent()->getChildByTag(InAppTableCell::kTagFirstRewardIcon));
    EntityBubble* bubble = first->GetBubble();
    ASSERT_NE(bubble, nullptr) << "the colours' effect is named";
    EXPECT_NE(bubble->getParent(), nullptr) << "over the running scene";
    // Popup 30 would be up if the touch had reached the price button and started a purchase.
    EXPECT_EQ(scene_->FindPopup(30), nullptr) << "a touch on an icon buys nothing";

    tap(second->GetContent()->getChildByTag(InAppTableCell::kTagFirstRewardIcon));
    EXPECT_EQ(first->GetBubble(), nullptr) << "the other tile's bubble closes the first";
    ASSERT_NE(second->GetBubble(), nullptr);
    // Just past the three seconds, so the check does not hang on the exact frame in which the
    // bubble closes.
    advance(3.1);
    EXPECT_EQ(second->GetBubble(), nullptr) << "gone after three seconds";
}

TEST_F(InAppShopTest, APrivateOfferTileSizesItselfByItsIconsAndNumbersItsBonusRewardsAfterThem)
{
    InAppDefinition offer = *DefinitionsManager::getInstance()->GetInAppDefinition(10);
    ASSERT_EQ(offer.category, 10);
    // Four rewards cover the largest case below, one main icon and three bonus icons, so each icon
    // has a reward behind it.
    offer.param1 = {{3, 1039, 5}, {1, 2, 10}, {3, 1040, 2}, {3, 1039, 1}};
    struct Case {
        size_t icons;
        size_t bonus;
        float width;
    };
    // Two bonus icons still fit the width of a single main icon. A third one, or a second main
    // icon, widens the tile by 99, from 376 to 475.
    for (const Case& c : {Case{1, 0, 376}, Case{1, 2, 376}, Case{2, 0, 475}, Case{1, 3, 475}}) {
        SCOPED_TRACE(testing::Message() << c.icons << " icons, " << c.bonus << " bonus icons");
        offer.png_filename.assign(c.icons, "shop_item_10.png");
        offer.bonus_png.assign(c.bonus, "bonus_scythe.png");
        for (int state : {0, 4}) {
            InAppTablePrivateOfferCell* cell = InAppTablePrivateOfferCell::create(&offer, state, 6, nullptr, 1.0f);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->getContentSize(), kiln::Size(c.width, 350));
            EXPECT_EQ(cell->GetContent()->getPosition(), kiln::Vec2(0, 0)) << "icons stand in tile coordinates";
            // Tags run on from the main icons into the bonus icons. With one main and three bonus
            // icons, offset 0 is the main one and offsets 1 to 3 are the bonus row.
            for (size_t i = 0; i < c.icons + c.bonus; ++i)
                EXPECT_NE(cell->GetContent()->getChildByTag(InAppTableCell::kTagFirstRewardIcon + static_cast<int>(i)),
                          nullptr)
                    << "reward " << i;
            // The description stands lower on a tile without a button: 262.5 of 350 in state 4,
            // against 301 in state 0.
            EXPECT_FLOAT_EQ(cell->GetDescription()->getPositionY(), 350 * (state == 4 ? 0.75f : 0.86f));
            kiln::Node* main = cell->GetContent()->getChildByTag(InAppTableCell::kTagFirstRewardIcon);
            if (state == 0) {
                // The main row stands on the price button's bottom, left of it.
                const float buttonBottom =
                    cell->GetPriceButton()->getPositionY() - cell->GetPriceButton()->getContentSize().height * 0.5f;
                EXPECT_FLOAT_EQ(main->getPositionY(), buttonBottom);
                // The button's position is its centre, so half its width is taken off to get its
                // left edge. The extra 1 allows the icon to come right up to it.
                EXPECT_LT(main->getPositionX() + main->getContentSize().width,
                          cell->GetPriceButton()->getPositionX() - InAppTableCell::kPriceButtonWidth * 0.5f + 1);
                // Compares two truths, so it holds both ways: with bonus icons the button's bottom
                // is above 17, and without them it must not be.
                EXPECT_EQ(buttonBottom > 17.0f, c.bonus > 0) << "the bonus row lifts the button";
            }
        }
    }
    // No icon: no tile.
    offer.png_filename.clear();
    EXPECT_EQ(InAppTablePrivateOfferCell::create(&offer, 0, 6, nullptr, 1.0f), nullptr);
}

TEST_F(InAppShopTest, APurchaseConfirmationShowsWhatWasBoughtAsItsTileWithoutPriceButton)
{
    struct Case {
        int product;
        const char* kind;
    };
    // One product for each kind of tile, and product 9 as the case that gets no tile.
    for (const Case& c : {Case{1, "plain"}, Case{3, "non-reward"}, Case{4, "bundle"}, Case{10, "private offer"},
                          Case{11, "boost"}, Case{9, "bubble"}}) {
        SCOPED_TRACE(c.kind);
        InAppDefinition* product = DefinitionsManager::getInstance()->GetInAppDefinition(c.product);
        ASSERT_NE(product, nullptr);
        ConfirmationPopup* popup =
            ConfirmationPopup::createInAppConfirmation(scene_, "t", "m", true, product, [] {}, "OK");
        ASSERT_NE(popup, nullptr);
        auto* tile = dynamic_cast<InAppTableCell*>(popup->GetContent());
        const std::string kind = c.kind;
        if (kind == "bubble") {
            EXPECT_EQ(tile, nullptr) << "a restore shows its message";
            continue;
        }
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->GetPriceButton(), nullptr);
        // Each of these four lines also checks the negative: a bundle must not pass as a boost,
        // and the plain pack must fail all four casts, which leaves the basic tile.
        EXPECT_EQ(kind == "bundle", dynamic_cast<InAppTableBundleCell*>(tile) != nullptr);
        EXPECT_EQ(kind == "non-reward", dynamic_cast<InAppTableNonRewardCell*>(tile) != nullptr);
        EXPECT_EQ(kind == "private offer", dynamic_cast<InAppTablePrivateOfferCell*>(tile) != nullptr);
        EXPECT_EQ(kind == "boost", dynamic_cast<InAppTableXPCell*>(tile) != nullptr);
    }
    // A failure tells its message whatever was asked for.
    ConfirmationPopup* failed = ConfirmationPopup::createInAppConfirmation(
        scene_, "t", "m", false, DefinitionsManager::getInstance()->GetInAppDefinition(1), [] {}, "OK");
    ASSERT_NE(failed, nullptr);
    // The same product with true gave a tile in the loop above, so the success flag alone makes
    // the difference here.
    EXPECT_EQ(dynamic_cast<InAppTableCell*>(failed->GetContent()), nullptr);
}

// The answer after a rune pack is paid for or refused speaks the outcome in
// the player's language: never a raw key, and a success never carries the
// failure's message.
TEST_F(InAppShopTest, ThePurchaseAnswerTellsEachOutcomeInItsOwnWords)
{
    struct Case {
        host::StorePurchaseOutcome::Kind outcome;
        const char* title;
        const char* message;
    };
    for (const Case& c : {Case{host::StorePurchaseOutcome::Kind::Purchased, "Thank you!", "Your purchase has arrived."},
                          Case{host::StorePurchaseOutcome::Kind::Failed, "Purchase failed",
                               "The purchase could not be completed. Please try again later."}}) {
        SCOPED_TRACE(c.title);
        std::vector<std::string> answers;
        // Records the texts carried by the event itself, apart from what the popup later shows. It
        // returns false, and the popup still appears below, so listening in does not keep the
        // event from the game.
        ORVEventListenerFunctional listener([&](ORVEventListenerFunctional*, const ORVEvent* event) {
            if (const auto* data = event->GetDataAs<InAppConfirmationData>())
                answers.push_back(data->mText1 + "|" + data->mText2);
            return false;
        });
        addEventListener(&listener, kORVEventShowInAppConfirmation);
        shop().setOutcome(runePack()->productIdentifier, {c.outcome, 0});
        InAppsPopup* store = openRunesShop();
        ASSERT_NE(store, nullptr);
        InAppTableCell* cell = store->GetTabView()->GetCell(runePack());
        ASSERT_NE(cell, nullptr);
        tap(cell->GetPriceButton());
        advance(0.5);
        // The listener is a local of this loop round and has to be taken out before it goes, or
        // the dispatcher would be left with a pointer to a dead object.
        removeEventListener(&listener, kORVEventShowInAppConfirmation);
        // Exactly one answer per purchase; a second event for the same outcome fails here.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], std::string(c.title) + "|" + c.message);
        auto* answer = dynamic_cast<ConfirmationPopup*>(scene_->FindPopup(21));
        ASSERT_NE(answer, nullptr);
        ASSERT_NE(answer->GetTitleLabel(), nullptr);
        EXPECT_EQ(answer->GetTitleLabel()->getString(), c.title) << "the title the player reads";
        tap(answer->GetConfirmButton());
        advance(0.5);
        // The shop is still open under the answer. It is closed so that the next outcome starts
        // from a newly opened one.
        scene_->ClosePopup(10);
        advance(0.5);
    }
}

} // namespace

TEST_F(InAppShopTest, ThePaintColoursTileWearsTheBestRibbonAlongTheFootOfItsCorner)
{
    InAppsPopup* store = openRunesShop();
    ASSERT_NE(store, nullptr);
    store->SelectTab(3);
    advance(0.5);
    InAppDefinition* colours = product(3);
    ASSERT_NE(colours, nullptr);
    ASSERT_TRUE(colours->best) << "our paint colours are the best value";
    InAppTableCell* tile = store->GetTabView()->GetCell(colours);
    ASSERT_NE(tile, nullptr) << "the paint colours are on the extras tab";

    // The ribbon is the sprite's 120 by 40 points at the tile's origin: the
    // UI kit's banner, its gold trims level near its top and bottom over its
    // whole length, the green band between them. A stripe across the corner
    // crosses each row in one place only.
    auto gold = [](const testsupport::Pixel& p) { return p[0] > 200 && p[1] > 170 && p[2] < 120; };
    // Green has to lead both other channels by more than 50. A pixel of 60,160,70 passes, while a
    // gold one of 230,190,80 does not, so neither colour can stand in for the other.
    auto green = [](const testsupport::Pixel& p) { return p[1] > p[0] + 50 && p[1] > p[2] + 50 && p[1] > 110; };
    struct Row {
        float y;
        bool gold;
        const char* what;
    };
    // Heights count from the tile's foot, so the upper trim has the larger y. The five x values
    // keep 16 points from either end of the 120-point ribbon.
    const Row rows[] = {{32.5f, true, "the upper trim"}, {22.0f, false, "the band"}, {11.5f, true, "the lower trim"}};
    for (const Row& row : rows)
        for (const float x : {16.0f, 40.0f, 60.0f, 80.0f, 104.0f}) {
            const kiln::Vec2 at = tile->convertToWorldSpace(kiln::Vec2(x, row.y));
            // Each sample draws its own frame and reads one pixel, its world position cut down to
            // whole numbers.
            const std::vector<testsupport::Pixel> pixels = pixelsOfNextFrame({{static_cast<int>(at.x), static_cast<int>(at.y)}});
            ASSERT_EQ(pixels.size(), 1u);
            const testsupport::Pixel& p = pixels[0];
            EXPECT_TRUE(row.gold ? gold(p) : green(p))
                << row.what << " at x " << x << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
        }
}
