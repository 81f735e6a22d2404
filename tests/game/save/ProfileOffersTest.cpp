// The shop's offers: level promotions over the offered products, special
// offers seen and unseen, and the daily bundle rotation.
#include <gtest/gtest.h>

#include "Data/InAppDefinition.h"
#include "ProfileTestSupport.h"

namespace {

using namespace profiletest;

const char* kHeader = "id,c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12,c13,c14,c15,c16\n";

// Writes one active product row that grants 10 of currency 1. Only the id, category, sale rank and
// identifier vary, since the offer rules tested here depend on these; the default "-" stands for
// no identifier.
std::string product(int id, int category, int sale, const char* identifier = "-")
{
    return std::to_string(id) + ",p,1," + std::to_string(category) + ",1;1;10,-,0,a.png,-1,1,1,0,0," +
           std::to_string(sale) + ",0,-," + identifier + "\n";
}

class ProfileOffers : public ProfileTest {
protected:
    // Both tables must be in place before the two loads. The default promotions text is a header
    // alone, so a test that passes none gets a shop without promotions.
    Profile& shop(const std::string& inapps, const std::string& promos = "village,level,on,off\n")
    {
        table("inapps.csv", kHeader + inapps);
        table("promos.csv", promos);
        store().LoadInApps();
        store().LoadPromos();
        Profile& p = createProfile();
        store().RebuildActiveInApps({0});
        return p;
    }
    // Keeps the order of the list, because several tests check positions as well as membership.
    static std::vector<int> ids(const std::vector<InAppDefinition*>& list)
    {
        std::vector<int> out;
        for (const InAppDefinition* d : list)
            out.push_back(d->id);
        return out;
    }
};

// By sale the order is 32 (5), 33 (3), 31 (1), while CurrentBundleIndeces keeps the table order.
// DailyIAPIndex counts within the sorted bundles that are still unused, so the same index can name
// another bundle once one is used.
TEST_F(ProfileOffers, TheRotationStartsAtTheBiggestSaleAndMovesOncePerDay)
{
    Profile& p = shop(product(31, 4, 1) + product(32, 4, 5) + product(33, 4, 3));
    p.RefreshDailyOffers(true);
    EXPECT_EQ(p.CurrentBundleIndeces, (std::vector<int>{31, 32, 33}));
    EXPECT_EQ(p.DailyIAPIndex, 0);
    ASSERT_NE(p.CurrentDailyOffer, nullptr);
    EXPECT_EQ(p.CurrentDailyOffer->id, 32);

    p.UpdateDailyOffer(true);
    EXPECT_EQ(p.DailyIAPIndex, 0) << "the same day changes nothing";
    // 86400 seconds are exactly one day, the smallest step that must move the rotation.
    host::WallClock::advance(86400);
    p.UpdateDailyOffer(true);
    EXPECT_EQ(p.DailyIAPIndex, 1);
    EXPECT_EQ(p.CurrentDailyOffer->id, 33);

    // With 32 used, 33 and 31 remain, and index 1 now names 31. Using 31 as well leaves only 33,
    // so index 1 is past the end: the used list is emptied and the rotation begins again at 32.
    p.MarkDailyOfferUsed(32, true);
    EXPECT_EQ(p.DailyIAPIndex, 1) << "marking keeps the index";
    EXPECT_EQ(p.CurrentDailyOffer->id, 31) << "the bundle now at that index among the rest";
    p.MarkDailyOfferUsed(31, true);
    EXPECT_EQ(p.DailyIAPIndex, 0) << "past the end: the rotation restarts";
    EXPECT_TRUE(p.UsedBundleIndeces.empty());
    EXPECT_EQ(p.CurrentDailyOffer->id, 32);
}

// The argument chooses between tidying and starting over. With false, 31 stays marked and only the
// unknown 99 is dropped; with true, every mark goes.
TEST_F(ProfileOffers, RefreshingKeepsOrForgetsUsedMarks)
{
    Profile& p = shop(product(31, 4, 1) + product(32, 4, 5));
    p.RefreshDailyOffers(true);
    p.MarkDailyOfferUsed(31, false);
    p.UsedBundleIndeces.push_back(99); // a bundle no longer offered
    p.RefreshDailyOffers(false);
    EXPECT_EQ(p.UsedBundleIndeces, (std::vector<int>{31}));
    p.RefreshDailyOffers(true);
    EXPECT_TRUE(p.UsedBundleIndeces.empty());
}

// The only product is of category 1, so there is nothing to rotate. The offer set beforehand must
// survive, and the index stays at -1, the value for no rotation.
TEST_F(ProfileOffers, NoBundleLeavesTheDailyOfferAlone)
{
    Profile& p = shop(product(1, 1, 0));
    InAppDefinition* before = store().GetInAppDefinition(1);
    p.CurrentDailyOffer = before;
    p.UpdateDailyOffer(true);
    EXPECT_EQ(p.CurrentDailyOffer, before);
    EXPECT_EQ(p.DailyIAPIndex, -1);
}

TEST_F(ProfileOffers, PromotionsSwitchProductsOffAndOn)
{
    // At level 1 the global promotion removes 2 and 3 and adds 3 and 4.
    Profile& p = shop(product(1, 1, 0) + product(2, 1, 0) + product(3, 1, 2) + product(4, 1, 0),
                      "village,level,on,off\n-1,1,3;4,2;3;-1\n");
    store().RebuildActiveInApps({0});
    // Product 3 stands in both lists: it is removed first and then appended, which puts it at the
    // end. Product 4 was offered already, so it is neither doubled nor moved.
    EXPECT_EQ(ids(p.GetOfferedInApps()), (std::vector<int>{1, 4, 3})) << "the added ones come last";
    EXPECT_EQ(store().GetInAppDefinition(2)->enabledOverride, 0);
    EXPECT_EQ(store().GetInAppDefinition(3)->enabledOverride, 1) << "left out, then added with the override on";
    // The list is worked out anew from the level on each call. Product 2 returns although its
    // override is still 0, so the override alone does not tell whether a product is offered.
    p.Level = 2;
    EXPECT_EQ(ids(p.GetOfferedInApps()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(store().GetInAppDefinition(2)->enabledOverride, 0) << "the override is not reset here";
}

// Products 5 and 6 have a sale rank and 7 has none. Fetching the unseen offers uses up a flag and
// so works once per batch, while HasUnseenSpecialOffers looks at the offers themselves and can be
// asked repeatedly.
TEST_F(ProfileOffers, UnseenSpecialOffersComeOncePerNewBatch)
{
    Profile& p = shop(product(5, 1, 2) + product(6, 3, 1) + product(7, 1, 0));
    EXPECT_TRUE(p.IsSpecialOfferUnseen(5));
    EXPECT_FALSE(p.IsSpecialOfferUnseen(7)) << "not on sale";
    EXPECT_EQ(ids(p.GetUnseenSpecialOffers()), (std::vector<int>{5, 6}));
    EXPECT_TRUE(p.GetUnseenSpecialOffers().empty()) << "HasNewSpecialOffers was used up";
    EXPECT_TRUE(p.HasUnseenSpecialOffers()) << "the shop still finds them";

    p.MarkSpecialOfferSeen(6);
    p.AddPurchasedNonConsumable(6);
    EXPECT_EQ(ids(p.GetActiveSpecialOffers()), (std::vector<int>{5}));
    EXPECT_TRUE(p.AlreadySeenSpecialOffers.empty()) << "a bought offer leaves the seen list";
    // Two empty lists do not count as the same, so a false result must not be read as proof that
    // the lists differ.
    EXPECT_FALSE(Profile::AreSameIdLists(&p.UsedBundleIndeces, &p.CurrentBundleIndeces)) << "two empty lists";
}

// Only category 4 is filtered: product 2 repeats the identifier of 1 and is dropped, the first one
// staying. Products 3 and 4 also share an identifier, but as category 1 both remain.
TEST_F(ProfileOffers, StoreProductsDropRepeatedDailyIdentifiers)
{
    Profile& p = shop(product(1, 4, 0, "com.mw.a") + product(2, 4, 0, "com.mw.a") + product(3, 1, 0, "com.mw.b") +
                      product(4, 1, 0, "com.mw.b"));
    EXPECT_EQ(ids(p.GetStoreProductDefinitions()), (std::vector<int>{1, 3, 4}));
}

} // namespace
