/*
 * Checks how the ad manager keeps each banner slot in step with the last show or hide wish, how
 * the remote switches gate showing, and how the store page address is built. The wish is stored
 * apart from the loaded view, so it outlives a removal and decides what a banner does when its
 * load finishes. Most checks mark the trace after preparing a slot, so that lines from start-up do
 * not count.
 */
#include "ads/ads_fixture.h"

namespace kr::testing {
namespace {

using MobAdsNetworkBannersTest = AdsTest;

TEST_F(MobAdsNetworkBannersTest, ABannerThatLoadsLateObeysTheLastWish) {
    BootReady();
    struct Case {
        bool hideBeforeLoad;
        const char* lastLine;
        size_t visible;
    };
    // With the hide sent before the load ends, the sequence is create, then hide, and no B1 banner
    // is visible. Without it the last line is show and one is visible.
    for (Case c : {Case{true, "ad banner B1 hide", 0}, Case{false, "ad banner B1 show", 1}}) {
        // Empties the slot filled at start-up; otherwise ShowBanner would show the loaded view and
        // request nothing.
        ads().RemoveBanner();
        trace.Mark();
        ads().ShowBanner();  // an empty slot: requested
        EXPECT_TRUE(TracedContaining("ad banner B1 create"));
        if (c.hideBeforeLoad) ads().HideBanner();
        Seconds(0.6);
        ASSERT_FALSE(trace.lines().empty());
        std::string last;
        // The last line that begins with the slot's name is the state the banner ended in,
        // whatever came before it.
        for (size_t i = trace.markIndex(); i < trace.lines().size(); ++i)
            if (trace.lines()[i].text.rfind("ad banner B1", 0) == 0) last = trace.lines()[i].text;
        EXPECT_EQ(last, c.lastLine);
        size_t b1 = 0;
        // Counting by slot keeps other visible banners out of the number.
        for (auto& b : primary.visibleBanners()) b1 += b.slot == "B1";
        EXPECT_EQ(b1, c.visible);
    }
}

TEST_F(MobAdsNetworkBannersTest, ShowingALoadedSlotOnlyShowsIt) {
    BootReady();
    ads().HideBanner();
    trace.Mark();
    ads().ShowBanner();
    // Hiding kept the loaded view, so one show line without a create is enough.
    EXPECT_EQ(Count("ad banner B1 show"), 1);
    EXPECT_FALSE(TracedContaining("ad banner B1 create"));
    EXPECT_EQ(ads().statusBannerB1, BannerStatus::Show);
}

TEST_F(MobAdsNetworkBannersTest, ASwitchThatIsOffKeepsTheOlderWish) {
    BootReady();
    ads().HideBanner();
    ads().RemoveBanner();
    EXPECT_EQ(ads().statusBannerB1, BannerStatus::Hide);  // removing leaves the wish alone
    EXPECT_EQ(ads().bannerViewB1, nullptr);
    // The capital letter matters: "True" does not count as on, so ShowBanner returns without
    // touching the wish or the slot.
    RemoteAdSwitches::instance->BannerHandler = "True";
    trace.Mark();
    ads().ShowBanner();
    EXPECT_EQ(ads().statusBannerB1, BannerStatus::Hide);
    EXPECT_FALSE(TracedContaining("ad banner B1"));
    // A request made now loads hidden, as the older wish says.
    ads().RequestBannerB1();
    Seconds(0.6);
    EXPECT_TRUE(Traced("ad banner B1 hide"));
    EXPECT_FALSE(Traced("ad banner B1 show"));
    // Hiding never asks the switch.
    RemoteAdSwitches::instance->CustomBannerHandler = "false";
    ads().HideCustomBanner();
    EXPECT_TRUE(Traced("ad banner custom hide"));
}

TEST_F(MobAdsNetworkBannersTest, WithoutASwitchReaderNothingShows) {
    BootReady();
    for (auto* r : engine.FindComponents<RemoteAdSwitches>()) engine.Destroy(r->gameObject());
    Frames(1);
    // With the slot empty and the wish at Hide, a ShowBanner that went ahead would have to trace a
    // create line. A missing reader therefore acts like a switch that is off.
    ads().RemoveBanner();
    ads().HideBanner();
    trace.Mark();
    ads().ShowBanner();
    EXPECT_FALSE(TracedContaining("ad banner"));
}

TEST_F(MobAdsNetworkBannersTest, TheSecondSlotIsRequestedOnlyWhenUsedAndTakesItsOwnSettings) {
    // Set through `configure` because the slots are requested during start-up, before the test
    // could reach the manager.
    configure = [](MobAdsNetwork& m) {
        m.DualBannerUsed = true;
        m.bannerTypeB2 = AdSizes::SmartBanner;
        m.bannerPositionB2 = AdPosition::Bottom;
        m.Admob_BannerB2 = "pub/22";
        m.customBannerPosition = AdPosition::BottomLeft;
    };
    BootReady();
    EXPECT_TRUE(Traced("ad banner B2 create pub/22 smart bottom"));
    EXPECT_TRUE(
        Traced("ad banner custom create test-pub-0000000000000000/1000000001 medium_rectangle bottom_left"));
    ads().RemoveBannerB2();
    EXPECT_EQ(ads().bannerViewB2, nullptr);
    EXPECT_TRUE(Traced("ad banner B2 destroy"));
}

TEST_F(MobAdsNetworkBannersTest, RateUsOpensTheStorePageWithTheIdentifierEncoded) {
    BootReady();
    struct Case {
        const char* store;
        const char* package;
        const char* url;
    };
    // The first two cases show that an address with or without a closing slash gives a single
    // slash before the path. The second also turns space, &, = and # into %20, %26, %3D and %23,
    // so they stay part of the identifier. An empty package still opens the page, with nothing
    // after "id=".
    const Case cases[] = {
        {"https://play.google.com", "com.kennelrun.policevan",
         "url open https://play.google.com/store/apps/details?id=com.kennelrun.policevan"},
        {"https://store.example/", "a b&c=d#e",
         "url open https://store.example/store/apps/details?id=a%20b%26c%3Dd%23e"},
        {"https://store.example", "", "url open https://store.example/store/apps/details?id="},
    };
    for (const Case& c : cases) {
        ads().storeAddress = c.store;
        ads().PackageName = c.package;
        ads().RateUs();
        EXPECT_TRUE(Traced(c.url)) << c.url;
    }
}

}  // namespace
}  // namespace kr::testing
