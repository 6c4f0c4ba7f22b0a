/*
 * Runs the icon fetcher frame by frame against a fake web layer and a headless device, from the
 * feed request to an icon shown in its slot. MakeFetcher boots a small scene and runs one frame,
 * in which an online fetcher sends its feed request; AnswerFeed then supplies a body and runs the
 * frame that reads it. Icon requests are looked up by URL and answered or failed by hand, and
 * nothing moves on until a test steps more frames. The checks read the recorded requests, the
 * trace lines and the fetcher's own fields. The fetcher instance and the slot settings are static,
 * so they outlast a test unless they are reset.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "analytics/fake_web.h"
#include "crosspromo/ServerIconAD.h"
#include "crosspromo/TSIconAds.h"
#include "crosspromo/test_images.h"
#include "engine/device/headless_device.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "platform/ui.h"
#include "platform/url.h"
#include "support/step_frames.h"

namespace kr {
namespace {

using test::FakeWeb;

constexpr const char* kFeedURL = "http://feed.test/feed.json";

// The entry is ready with a texture and a whole-texture sprite of that size.
void ExpectIcon(const IconAd& ad, int width, int height, float pixelsPerUnit) {
    // A failed ASSERT leaves this helper before the texture and sprite pointers are followed, but
    // the calling test goes on.
    ASSERT_TRUE(ad.ready) << ad.bundle_id;
    EXPECT_EQ(ad.myTexture->width, width) << ad.bundle_id;
    EXPECT_EQ(ad.myTexture->height, height) << ad.bundle_id;
    EXPECT_EQ(ad.spriteRunTime->width, width) << ad.bundle_id;
    EXPECT_EQ(ad.spriteRunTime->height, height) << ad.bundle_id;
    EXPECT_FLOAT_EQ(ad.spriteRunTime->pixelsPerUnit, pixelsPerUnit) << ad.bundle_id;
}

// The strings are pasted in without escaping, so a quote or backslash in an argument would break
// the JSON.
std::string Entry(int id, const std::string& bundle, bool active, const std::string& image) {
    return "{\"id\":" + std::to_string(id) + ",\"bundle_id\":\"" + bundle +
           "\",\"image_url\":\"u\",\"active\":" + (active ? "true" : "false") + ",\"image_link\":\"" + image +
           "\",\"hit_link\":\"h\"}";
}

class ServerIconADTest : public ::testing::Test {
protected:
    // The instance pointer is cleared before each test because BuildFetcherScene returns early
    // when it is set: one left from an earlier test would leave the scene without a fetcher.
    ServerIconADTest() {
        ServerIconAD::serverAdInstance = nullptr;
        engine.AddSystem(&device);
    }
    // slotSide goes back to 0 so that the next test gets slots without a canvas unless it asks for
    // one. slotCount needs no reset, as MakeFetcher sets it each time.
    ~ServerIconADTest() override {
        ServerIconAD::serverAdInstance = nullptr;
        slotSide = 0;
    }

    // The fetcher with a panel of `slots` icon slots and a more-games button, after its first frame. It is
    // built as a scene is, so its fields are in place before its created notice.
    ServerIconAD& MakeFetcher(int slots = 3) {
        // Set before Boot, because the builder runs from there and can read its settings only from
        // statics.
        slotCount = slots;
        engine.AddScene("0_MainMenu", &BuildFetcherScene);
        // An empty second scene at index 1, somewhere for the scene switches and loads to go.
        engine.AddScene("1_LevelSelection", [](Engine&) {});
        engine.Boot(0);
        Frames(1);
        // The builder returns nothing, so the fetcher is reached through the instance pointer,
        // which must be set by the end of the first frame.
        return *ServerIconAD::serverAdInstance;
    }
    // With a `slotSide`, the slots are laid out on a canvas, that many reference pixels square.
    static void BuildFetcherScene(Engine& engine) {
        if (ServerIconAD::serverAdInstance) return;  // the first fetcher lives on, as the builder has it
        GameObject& root = engine.CreateObject("ServerIconAD");
        auto& fetcher = root.AddComponent<ServerIconAD>();
        fetcher.fetchURL = kFeedURL;
        // The panel, its slots and the button hang under the fetcher's object, so they stay with
        // it when it survives a scene load.
        GameObject& panel = engine.CreateObject("AdsPanel", &root);
        // With no slotSide the slots have no rectangle and no canvas, so there is no on-screen
        // size to shrink an icon to.
        if (slotSide > 0) {
            root.AddComponent<Canvas>();
            panel.AddComponent<RectTransform>().sizeDelta = {800, 420};
        }
        for (int i = 0; i < slotCount; ++i) {
            GameObject& slot = engine.CreateObject("IconSlot" + std::to_string(i), &panel);
            if (slotSide > 0) slot.AddComponent<RectTransform>().sizeDelta = {slotSide, slotSide};
            slot.AddComponent<Image>();
            slot.AddComponent<Button>();
            // The slot's index picks the feed entry it shows: slot 0 takes fetchedAds[0].
            slot.AddComponent<TSIconAds>().indexOfAd = i;
            fetcher.iconsPlacements.push_back(&slot);
        }
        fetcher.AdsPanel = &panel;
        fetcher.moreGamesButton = &engine.CreateObject("MoreGamesButton", &root);
    }
    // Static because the builder is passed as a plain function and has no fixture object to read.
    static inline int slotCount = 3;
    static inline float slotSide = 0;
    void Frames(int n) { test::StepFrames(engine, n); }
    // Runs frames until a new request is sent (at most `limit`); returns how many frames that took.
    int FramesUntilRequest(int limit) {
        // Counting sent requests, not their URLs, means a request of either kind ends the wait.
        // One sent during the 60th frame gives 60; none within `limit` gives -1.
        const size_t before = web.sent.size();
        for (int n = 1; n <= limit; ++n) {
            Frames(1);
            if (web.sent.size() > before) return n;
        }
        return -1;
    }
    bool Logged(const std::string& part) const {
        // The rfind at position 0 is a prefix test, so `part` is looked for in log lines and not
        // in other trace lines such as "url open".
        for (auto& l : trace.lines())
            if (l.text.rfind("log ", 0) == 0 && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Answers the feed with `body` and runs the frame that reads it.
    void AnswerFeed(const std::string& body, long status = 200) {
        // The feed must be the latest request, so call this before any icon has been requested.
        // The ASSERTs end this helper, not the test that called it.
        ASSERT_TRUE(web.last());
        ASSERT_EQ(web.last()->url, kFeedURL);
        FakeWeb::Answer(web.last(), status, body);
        Frames(1);
    }
    std::shared_ptr<WebRequest> RequestTo(const std::string& url) const {
        // The first request to that URL wins; null means it was never sent.
        for (auto& s : web.sent)
            if (s.request->url == url) return s.request;
        return nullptr;
    }

    // The order of these members matters: each is built from those above it, and destruction runs
    // in reverse, so the engine goes before the web, device, log and trace it was given.
    Trace trace;
    Log log{trace};
    HeadlessDevice device{trace, log};
    FakeWeb web;
    Engine engine{{nullptr, &web, &device, nullptr}, log, trace};
};

// Of the three entries one is kept; the second is inactive and the third names this game's own
// package.
TEST_F(ServerIconADTest, TheFeedIsFilteredAndOnlyKeptEntriesHaveTheirIconFetched) {
    ServerIconAD& fetcher = MakeFetcher();
    ASSERT_EQ(web.sent.size(), 1u);
    // 1u << 20 is 1,048,576 bytes. The icon request below carries the same cap.
    EXPECT_EQ(web.sent[0].options.maxBytes, 1u << 20);
    EXPECT_FALSE(fetcher.iconsPlacements[0]->activeSelf()) << "slots hide until the feed is in";
    AnswerFeed("[" + Entry(1, "com.other.game", true, "http://img.test/a.png") + "," +
               Entry(2, "com.off", false, "http://img.test/b.png") + "," +
               Entry(3, device.packageIdentifier(), true, "http://img.test/self.png") + "]");
    ASSERT_EQ(fetcher.fetchedAds.size(), 1u);
    EXPECT_EQ(fetcher.fetchedAds[0].bundle_id, "com.other.game");
    EXPECT_EQ(fetcher.fetchedAds[0].id, 1);
    EXPECT_TRUE(fetcher.adsFetched);
    // The number is an index counted from 0, so one kept entry logs "fetched 0".
    EXPECT_TRUE(Logged("fetched 0"));
    EXPECT_TRUE(fetcher.iconsPlacements[0]->activeSelf());
    EXPECT_FALSE(fetcher.iconsPlacements[1]->activeSelf());
    EXPECT_EQ(web.CountTo("http://img.test/"), 1u);
    ASSERT_TRUE(RequestTo("http://img.test/a.png"));
    EXPECT_EQ(web.sent.back().options.maxBytes, 1u << 20);

    // 6x4 is far below the size limit and the slot has no size on screen, so the icon keeps its
    // own size and the plain 100 pixels per unit.
    FakeWeb::Answer(web.last(), 200, test::EncodePng(6, 4));
    Frames(1);
    const IconAd& ad = fetcher.fetchedAds[0];
    ExpectIcon(ad, 6, 4, 100);
    EXPECT_EQ(SpriteLibrary::Find(ad.spriteName), ad.spriteRunTime);
    // Ten seconds at 60 frames a second, time enough for a repeated request to show.
    Frames(600);
    EXPECT_EQ(web.sent.size(), 2u) << "the feed is fetched once per run";
}

TEST_F(ServerIconADTest, ABrokenPieceStopsTheReadingWithoutAnotherRequest) {
    ServerIconAD& fetcher = MakeFetcher();
    // The good entry is inactive on purpose: its staying in the list shows that the filter does
    // not run when the reading breaks off.
    AnswerFeed("[" + Entry(1, "com.a", false, "http://img.test/a.png") + ",{\"id\":oops}]");
    EXPECT_EQ(fetcher.fetchedAds.size(), 1u) << "entries read so far stay, unfiltered";
    EXPECT_FALSE(fetcher.adsFetched);
    EXPECT_TRUE(Logged("log error ServerIconAD: feed entry 1 is not a JSON object"));
    // 15 seconds, longer than the longest retry wait of 10, so a retry would have been seen.
    Frames(900);
    EXPECT_EQ(web.sent.size(), 1u) << "no image and no new feed request";
}

TEST_F(ServerIconADTest, AnEntryNestedTooDeepIsRefusedWithItsReason) {
    ServerIconAD& fetcher = MakeFetcher();
    // The brackets never close, so the reader has to give up at its depth limit rather than go
    // 200,000 levels down. The well-formed second entry is not read either, which is why the list
    // ends up empty.
    AnswerFeed("[{\"id\":" + std::string(200000, '[') + "},{\"id\":2}]");
    EXPECT_TRUE(fetcher.fetchedAds.empty());
    EXPECT_FALSE(fetcher.adsFetched);
    EXPECT_TRUE(
        Logged("log error ServerIconAD: feed entry 0 is not a JSON object (nested deeper than 64 levels); "
               "the rest of the feed is ignored"));
}

// A feed of thousands of entries: only the first hundred objects are read, only the slots' icons are
// requested, and no more than three at a time; a failed or finished icon hands its turn on.
TEST_F(ServerIconADTest, ALargeFeedIsReadToItsCapAndOnlyTheSlotsIconsAreFetchedAFewAtATime) {
    ServerIconAD& fetcher = MakeFetcher(5);
    std::string feed = "[";
    for (int i = 0; i < 8000; ++i)
        feed += (i ? "," : "") + Entry(i, "com.game" + std::to_string(i), true,
                                       "http://img.test/" + std::to_string(i) + ".png");
    AnswerFeed(feed + "]");
    EXPECT_TRUE(Logged("log info ServerIconAD: 8000 feed entries"));
    EXPECT_TRUE(Logged("log info ServerIconAD: only the first 100 feed entries are read"));
    EXPECT_FALSE(Logged("feed entry 100"));
    EXPECT_EQ(fetcher.fetchedAds.size(), 100u);
    EXPECT_TRUE(fetcher.adsFetched);
    // Indexes 0 to 4, one for each of the five slots, though a hundred entries were read.
    EXPECT_TRUE(Logged("log info fetched 4"));
    EXPECT_FALSE(Logged("log info fetched 5"));

    auto requested = [&] { return web.CountTo("http://img.test/"); };
    EXPECT_EQ(requested(), 3u) << "three icons at once";
    Frames(30);
    EXPECT_EQ(requested(), 3u) << "the next waits for a turn";
    // Icons 0, 1 and 2 hold the three turns. One success and one failure free two of them, while
    // icon 0 stays unanswered and keeps its own.
    FakeWeb::Answer(RequestTo("http://img.test/1.png"), 200, test::EncodePng(64, 64));
    FakeWeb::Answer(RequestTo("http://img.test/2.png"), 404);
    // The first frame takes in the answers; by the end of the second, both freed turns are in use
    // again.
    Frames(1);
    EXPECT_TRUE(fetcher.fetchedAds[1].ready);
    Frames(1);
    EXPECT_EQ(requested(), 5u) << "an icon decoded and a failed one hand their turns on";
    ASSERT_TRUE(RequestTo("http://img.test/3.png"));
    ASSERT_TRUE(RequestTo("http://img.test/4.png"));
    // Answers icons 0, 3 and 4. No frame runs inside the loop, so the fetcher cannot add to
    // web.sent while it is being walked.
    for (auto& s : web.sent)
        if (!s.request->done) FakeWeb::Answer(s.request, 200, test::EncodePng(64, 64));
    Frames(600);
    EXPECT_EQ(requested(), 5u) << "entries beyond the slots never have their icon fetched";
    // Entry 2 got the 404, so it alone of the five is not ready.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(fetcher.fetchedAds[i].ready, i != 2) << i;
    for (size_t i = 5; i < fetcher.fetchedAds.size(); ++i) ASSERT_FALSE(fetcher.fetchedAds[i].ready) << i;
}

// The texture is no larger than the slot shows it on the screen (120 reference pixels on a 1080-pixel
// screen: 180), whatever scale its panel stands at while it slides in; the sprite keeps the image's own
// size in the world (pixels per unit scaled with it).
TEST_F(ServerIconADTest, IconsAreDecodedAtTheSizeTheirSlotTakesOnTheScreen) {
    // Must come before MakeFetcher, since the builder reads it during the boot.
    slotSide = 120;
    ServerIconAD& fetcher = MakeFetcher(2);
    engine.screen().width = 1920;
    engine.screen().height = 1080;
    // A panel scaled to nothing, as at the start of its slide: a size measured through this scale
    // would come out as 0.
    fetcher.AdsPanel->transform().SetLocalScale({0, 0, 1});
    AnswerFeed("[" + Entry(1, "com.wide", true, "http://img.test/wide.png") + "," +
               Entry(2, "com.small", true, "http://img.test/small.jpg") + "]");
    FakeWeb::Answer(RequestTo("http://img.test/wide.png"), 200, test::EncodePng(1024, 512));
    FakeWeb::Answer(RequestTo("http://img.test/small.jpg"), 200, test::EncodeJpeg(100, 40));
    Frames(1);
    // 1024x512 shrinks to 180 wide, so the height is 512 * 180 / 1024 = 90. Pixels per unit falls
    // to about 17.58, and 180 / 17.58 is still the 10.24 units that 1024 / 100 gives.
    ExpectIcon(fetcher.fetchedAds[0], 180, 90, 100.0f * 180 / 1024);
    ExpectIcon(fetcher.fetchedAds[1], 100, 40, 100);  // a smaller icon keeps its size
}

// As in the window: the decode runs on the image thread and the icon becomes ready on a later frame,
// its turn held until then.
TEST_F(ServerIconADTest, ABackgroundDecodeMakesTheIconReadyOnALaterFrame) {
    SetBackgroundDecoding(true);
    ServerIconAD& fetcher = MakeFetcher(5);
    std::string feed = "[";
    // Four entries for three turns, so the fourth request shows when a turn is given back.
    for (int i = 0; i < 4; ++i)
        feed += (i ? "," : "") +
                Entry(i, "com.g" + std::to_string(i), true, "http://img.test/" + std::to_string(i) + ".png");
    AnswerFeed(feed + "]");
    FakeWeb::Answer(RequestTo("http://img.test/0.png"), 200, test::EncodePng(1024, 1024));
    int frames = 0;
    // Frames here are simulated and can run faster than the decode, so each one sleeps a
    // millisecond to give the image thread real time. The cap of 5000 keeps a decode that never
    // finishes from hanging the test.
    for (; frames < 5000 && !fetcher.fetchedAds[0].ready; ++frames) {
        EXPECT_EQ(web.CountTo("http://img.test/"), 3u) << "the turn is held while the icon decodes";
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Switched off before the ASSERT below, which would otherwise leave the test with the setting
    // still on for later ones.
    SetBackgroundDecoding(false);
    ASSERT_TRUE(fetcher.fetchedAds[0].ready);
    EXPECT_EQ(fetcher.fetchedAds[0].myTexture->width, 1024) << "no slot on a screen: the texture limit";
    // The finished icon's turn passes to the fourth entry.
    Frames(1);
    EXPECT_EQ(web.CountTo("http://img.test/"), 4u);
}

class EmptyFeedTest : public ServerIconADTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EmptyFeedTest, HidesThePanelAndStillCountsAsFetched) {
    ServerIconAD& fetcher = MakeFetcher();
    // Shown first, so that finding it hidden proves the empty feed hid it.
    fetcher.AdsPanel->SetActive(true);
    AnswerFeed(GetParam());
    EXPECT_TRUE(fetcher.adsFetched);
    EXPECT_TRUE(fetcher.fetchedAds.empty());
    EXPECT_FALSE(fetcher.AdsPanel->activeSelf());
}

// None of these bodies holds an object, so each reads as a feed of no entries rather than as an
// error.
INSTANTIATE_TEST_SUITE_P(Bodies, EmptyFeedTest, ::testing::Values("", "[]", "no braces at all"));

TEST_F(ServerIconADTest, AFailedFeedRequestWaitsTheGrowingWaitBeforeTheNext) {
    ServerIconAD& fetcher = MakeFetcher();
    // The server did answer, so this is logged as no network error; the refused connection further
    // down is one.
    AnswerFeed("", 404);
    EXPECT_TRUE(Logged("ServerIconAD: response code 404"));
    EXPECT_TRUE(Logged("ServerIconAD: feed request failed, network error: false"));
    EXPECT_TRUE(Logged("ServerIconAD: HTTP 404"));
    // The wait starts at 1 s and grows by a second with each failure: 60 frames here, 120 after
    // the second.
    EXPECT_EQ(FramesUntilRequest(200), 60) << "1 s";
    FakeWeb::Fail(web.last(), "connection refused");
    Frames(1);
    EXPECT_TRUE(Logged("ServerIconAD: feed request failed, network error: true"));
    EXPECT_TRUE(Logged("ServerIconAD: connection refused"));
    EXPECT_EQ(FramesUntilRequest(300), 120) << "2 s";
    // Already the length of the next wait, after those of 1 and 2 seconds.
    EXPECT_EQ(fetcher.waitTime, 3);
    AnswerFeed("[" + Entry(1, "com.a", true, "http://img.test/a.png") + "]");
    EXPECT_TRUE(fetcher.adsFetched);
}

TEST_F(ServerIconADTest, OfflineIsPolledWithAWaitGrowingToTenSeconds) {
    // Set before MakeFetcher, whose first frame would otherwise send the feed request.
    device.SetReachability(Reachability::NotReachable);
    ServerIconAD& fetcher = MakeFetcher();
    EXPECT_TRUE(web.sent.empty());
    // The waits add up to 65 seconds, or 3900 frames. The second 10 runs past the point where the
    // growth stops.
    Frames(60 * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 10));
    EXPECT_TRUE(web.sent.empty());
    EXPECT_EQ(fetcher.waitTime, 10);
    device.SetReachability(Reachability::ViaLocalAreaNetwork);
    // The longest wait is 600 frames, so 700 are enough for the next poll to find the device
    // online.
    EXPECT_GT(FramesUntilRequest(700), 0);
    // The request is left unanswered for 20 seconds, and the fetcher does not send another beside
    // it.
    Frames(1200);
    EXPECT_EQ(web.sent.size(), 1u) << "once online, one request";
}

TEST_F(ServerIconADTest, BadIconsLeaveTheirEntryNotReady) {
    ServerIconAD& fetcher = MakeFetcher(5);
    AnswerFeed("[" + Entry(1, "com.big", true, "http://img.test/big.png") + "," +
               Entry(2, "com.huge", true, "https://img.test/huge.png") + "," +
               Entry(3, "com.file", true, "file:///etc/passwd") + "," +
               Entry(4, "com.ftp", true, "ftp://img.test/a.png") + "," +
               Entry(5, "com.garbage", true, "http://img.test/g.png") + "]");
    ASSERT_EQ(fetcher.fetchedAds.size(), 5u);
    // The refused links take no turn, so the fifth entry's icon goes out in the same frame as the
    // first two.
    EXPECT_EQ(web.sent.size(), 4u) << "feed, big, huge and garbage; not the file or ftp links";
    EXPECT_TRUE(
        Logged("log error ServerIconAD: icon 2 not requested: its image_link is not an http or https"));
    EXPECT_TRUE(Logged("log error ServerIconAD: icon 3 not requested"));
    // One pixel wider than the 1024 limit.
    FakeWeb::Answer(RequestTo("http://img.test/big.png"), 200, test::EncodePng(1025, 2));
    FakeWeb::Fail(RequestTo("https://img.test/huge.png"), "too large");  // what the capped web layer says
    FakeWeb::Answer(RequestTo("http://img.test/g.png"), 200, "<html>");
    Frames(1);
    for (const IconAd& ad : fetcher.fetchedAds) EXPECT_FALSE(ad.ready) << ad.bundle_id;
    EXPECT_TRUE(Logged("log error ServerIconAD: icon 0 image refused (PNG image is larger than 1024x1024)"));
    EXPECT_TRUE(Logged("ServerIconAD: icon request failed, network error: true, HTTP error: false"));
    EXPECT_TRUE(Logged("log error ServerIconAD: icon 4 image refused (not a PNG or JPEG image)"));
    Frames(600);
    EXPECT_EQ(web.sent.size(), 4u) << "no retry of a failed icon";
    // The slots were switched on by the feed, but a slot shows its ad only once the icon is ready.
    for (const ObjectRef& slot : fetcher.iconsPlacements)
        EXPECT_FALSE(slot->GetComponent<TSIconAds>()->showingAd) << "a slot with a bad icon keeps waiting";
}

TEST_F(ServerIconADTest, SlotsShowTheirReadyIconsAndATapOpensTheEncodedStorePage) {
    ServerIconAD& fetcher = MakeFetcher(5);
    AnswerFeed("[" + Entry(1, "com.other&game?x=1", true, "http://img.test/a.png") + "," +
               Entry(2, "com.b", true, "http://img.test/b.png") + "," +
               Entry(3, "com.c", true, "http://img.test/c.png") + "]");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fetcher.iconsPlacements[i]->activeSelf(), i < 3) << i;
    GameObject& slot0 = *fetcher.iconsPlacements[0].get();
    Frames(1);
    EXPECT_FALSE(slot0.GetComponent<Button>()->Press()) << "a tap before the icon shows does nothing";
    for (auto& s : web.sent)
        if (!s.request->done) FakeWeb::Answer(s.request, 200, test::EncodePng(8, 8));
    // Just over a second, to give the slots time to pick up the icons that became ready.
    Frames(61);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(fetcher.iconsPlacements[i]->GetComponent<TSIconAds>()->showingAd) << i;
    EXPECT_EQ(fetcher.attachedObjects.size(), 3u);
    EXPECT_EQ(slot0.GetComponent<Image>()->sprite, fetcher.fetchedAds[0].spriteName);
    EXPECT_TRUE(slot0.GetComponent<Image>()->enabled());
    EXPECT_TRUE(slot0.GetComponent<Button>()->Press());
    bool opened = false;
    // In the store link & becomes %26, ? becomes %3F and = becomes %3D. Left as they are, the &
    // would end the id parameter and "game?x=1" would be cut off from it.
    for (auto& l : trace.lines())
        opened |= l.text == "url open https://play.google.com/store/apps/details?id=com.other%26game%3Fx%3D1";
    EXPECT_TRUE(opened);
}

TEST_F(ServerIconADTest, TheMoreGamesPanelOpensOnlyWithEntriesAndCancelReversesIt) {
    ServerIconAD& fetcher = MakeFetcher();
    fetcher.AdsPanel->SetActive(true);
    // The feed has not been answered yet, so the list is still empty.
    fetcher.MoreGamesClicked();
    EXPECT_FALSE(fetcher.AdsPanel->activeSelf()) << "no entries: the panel hides";
    EXPECT_TRUE(fetcher.moreGamesButton->activeSelf());
    AnswerFeed("[" + Entry(1, "com.a", true, "http://img.test/a.png") + "]");
    fetcher.MoreGamesClicked();
    EXPECT_TRUE(fetcher.AdsPanel->activeSelf());
    EXPECT_FALSE(fetcher.moreGamesButton->activeSelf());
    fetcher.CancelMoreGames();
    EXPECT_FALSE(fetcher.AdsPanel->activeSelf());
    EXPECT_TRUE(fetcher.moreGamesButton->activeSelf());
}

TEST_F(ServerIconADTest, ASecondFetcherRemovesItselfAndTheFeedIsNotFetchedTwice) {
    ServerIconAD& first = MakeFetcher();
    // Scene 1 is empty, so whatever is found afterwards came through the load with the first
    // fetcher.
    engine.LoadScene(1);
    Frames(1);
    GameObject& copy = engine.CreateObject("Copy");
    copy.AddComponent<ServerIconAD>();
    // By the end of these frames the copy has seen the instance pointer taken and its whole object
    // is gone, not just the component.
    Frames(2);
    EXPECT_EQ(ServerIconAD::serverAdInstance, &first);
    EXPECT_EQ(engine.FindByName("Copy"), nullptr);
    // The one request is the first fetcher's, made before the load and still unanswered.
    EXPECT_EQ(web.sent.size(), 1u);
    EXPECT_TRUE(first.gameObject().survivesSceneLoad());
    EXPECT_TRUE(engine.FindByName("ServerIconAD")) << "the first fetcher survived the scene load";
}

// Back goes to the main menu from anywhere else; in the main menu it is the menu's (its exit dialog), so
// the shortcut does not switch there. A second press within 1 s of a switch does nothing.
TEST_F(ServerIconADTest, BackSwitchesToTheMainMenuOnceASecondAndNeverAwayFromIt) {
    ServerIconAD& fetcher = MakeFetcher();
    Frames(70);  // the shortcut needs more than a second since the start
    // Held for one frame and released for one, so that each call counts as a new press.
    auto press = [&] {
        device.SetBackKeyHeld(true);
        Frames(1);
        device.SetBackKeyHeld(false);
        Frames(1);
    };
    press();
    EXPECT_EQ(engine.activeSceneName(), "0_MainMenu") << "the shortcut left the main menu";
    EXPECT_EQ(fetcher.lastEscape, 0) << "a press in the main menu counted as a switch";
    fetcher.SwitchScene();  // the operation itself still goes forward from index 0
    Frames(2);
    ASSERT_EQ(engine.activeSceneName(), "1_LevelSelection");
    // Only two frames after SwitchScene, yet the press works: the 1 s limit runs from the last
    // switch made with Back, not from a direct call. Coming back to scene 0 builds no second
    // fetcher, since the first is still alive.
    press();
    EXPECT_EQ(engine.activeSceneName(), "0_MainMenu");
    fetcher.SwitchScene();
    Frames(30);
    // About 32 frames after the last Back switch, so still inside the second; the 60 frames that
    // follow take the next press past it.
    press();
    EXPECT_EQ(engine.activeSceneName(), "1_LevelSelection") << "within 1 s of the last switch";
    Frames(60);
    press();
    EXPECT_EQ(engine.activeSceneName(), "0_MainMenu");
}

TEST(IconAdTest, CreateIconFromJSONReadsKnownKeysAndRefusesWhatIsNotAnObject) {
    auto ad = IconAd::CreateIconFromJSON(
        R"({"id":7,"bundle_id":"com.x","image_url":"iu","active":true,"image_link":"http://i","hit_link":"hl","extra":1})");
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->id, 7);
    EXPECT_EQ(ad->bundle_id, "com.x");
    EXPECT_EQ(ad->image_url, "iu");
    EXPECT_TRUE(ad->active);
    EXPECT_EQ(ad->image_link, "http://i");
    EXPECT_EQ(ad->hit_link, "hl");
    // "yes" is not a boolean and 99999999999 does not fit a 32-bit int, whose largest value is
    // 2147483647. Both fields keep their defaults and the object is still accepted.
    auto partial = IconAd::CreateIconFromJSON(R"({"active":"yes","id":99999999999})");
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->active) << "a value of another type is passed over";
    EXPECT_EQ(partial->id, 0);
    // Nothing, an array, an unclosed object, a bare string, and an object with a trailing comma.
    for (const char* bad : {"", "[1]", "{", "\"text\"", "{\"id\":1,}"})
        EXPECT_FALSE(IconAd::CreateIconFromJSON(bad)) << bad;
    // The space becomes %20 and the slash %2F, so the id stays one parameter. The slash that ends
    // the base address is not doubled.
    EXPECT_EQ(StorePageURL("https://store.test/", "a b/c"),
              "https://store.test/store/apps/details?id=a%20b%2Fc");
}

}  // namespace
}  // namespace kr
