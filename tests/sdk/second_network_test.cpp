/*
 * Runs the simulated second ad network through initialising, loading and showing, and checks what
 * its listener hears and when the app is paused. The three operations build on each other: a load
 * fails without a completed initialisation, and a show fails without a loaded placement. Results
 * reach one recording listener once frames have been stepped, so the tests advance time before
 * reading it.
 */
#include "sdk/second_network.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace kr::testing {
namespace {

// Serves as listener for all three operations, so heard keeps their notices in one common order.
// Error messages are dropped and only the placement is recorded.
struct Listener : SecondInitListener, SecondLoadListener, SecondShowListener {
    std::vector<std::string> heard;
    void OnInitializationComplete() override { heard.push_back("ready"); }
    void OnInitializationFailed(const std::string&) override { heard.push_back("init failed"); }
    void OnAdLoaded(const std::string& p) override { heard.push_back("loaded " + p); }
    void OnAdFailedToLoad(const std::string& p, const std::string&) override {
        heard.push_back("load failed " + p);
    }
    void OnShowStart(const std::string& p) override { heard.push_back("start " + p); }
    void OnShowClick(const std::string& p) override { heard.push_back("click " + p); }
    void OnShowFailure(const std::string& p, const std::string&) override {
        heard.push_back("show failed " + p);
    }
    void OnShowComplete(const std::string& p, SecondShowCompletion c) override {
        // Any completion other than Completed is written down as skipped.
        heard.push_back("complete " + p + (c == SecondShowCompletion::Completed ? " completed" : " skipped"));
    }
};

class SecondNetworkTest : public EngineTest {
protected:
    SecondNetworkTest() { network.Attach(engine); }
    // Load waits until initialisation has had its 0.6 s, because a load on an uninitialised
    // network fails.
    void Ready() {
        network.Initialize("game-1", true, listener);
        Seconds(0.6);
        network.Load("Rewarded_Android", listener);
        Seconds(0.6);
    }
    SecondNetwork network{trace};
    // The network does not keep its listener alive, so the fixture has to own it for as long as
    // notices are expected.
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(SecondNetworkTest, ALoadedPlacementShowsPausesTheAppAndCompletesAsThePlayerChooses) {
    struct Case {
        PlayerChoice choice;
        const char* completion;
    };
    for (Case c : {Case{PlayerChoice::Reward, "complete Rewarded_Android completed"},
                   Case{PlayerChoice::Close, "complete Rewarded_Android skipped"}}) {
        // Emptied for each pass so that the last entry cannot come from the previous choice.
        listener->heard.clear();
        network.SetPlayer({c.choice, 1});
        Ready();
        network.Show("Rewarded_Android", listener);
        Frames(1);
        EXPECT_TRUE(engine.appPaused());
        // The player acts 1 s into the ad, so 1.1 s is enough for it to end and the app to resume.
        Seconds(1.1);
        EXPECT_FALSE(engine.appPaused());
        EXPECT_EQ(listener->heard.back(), c.completion);
    }
    EXPECT_TRUE(Traced("ad second init game-1 true"));
    EXPECT_TRUE(Traced("ad second ready"));
    EXPECT_TRUE(Traced("ad second show Rewarded_Android"));
    EXPECT_TRUE(Traced("ad second complete Rewarded_Android"));
}

TEST_F(SecondNetworkTest, APlacementNotLoadedFailsWithoutPausing) {
    network.Initialize("game-1", false, listener);
    Seconds(0.6);
    network.Show("Interstitial_Android", listener);
    EXPECT_FALSE(engine.appPaused());
    // The failure is read after a frame, behind the "ready" already heard, hence the look at the
    // last entry.
    Frames(1);
    EXPECT_EQ(listener->heard.back(), "show failed Interstitial_Android");
}

TEST_F(SecondNetworkTest, InitialisationSwitchedOffFailsAndLoadsThenFail) {
    network.SetInitCompletes(false);
    network.Initialize("game-1", false, listener);
    Seconds(0.6);
    EXPECT_FALSE(network.isInitialized());
    network.Load("Interstitial_Android", listener);
    Frames(1);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"init failed", "load failed Interstitial_Android"}));
}

TEST_F(SecondNetworkTest, AListenerThatIsGoneIsNotCalled) {
    network.Initialize("game-1", false, listener);
    std::weak_ptr<Listener> watched = listener;
    // Drops the last strong reference while initialisation is pending; it must still complete with
    // nobody to tell.
    listener.reset();
    Seconds(0.6);  // would crash or leak if the network held it strongly
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(network.isInitialized());
}

}  // namespace
}  // namespace kr::testing
