/*
 * Runs the consent module through updates, forms and restarts, with its file in a temporary
 * directory. Callbacks arrive while the timeline is pumped, so a test starts an action, calls
 * Settle and then reads the result. A form's answer is either scripted beforehand with
 * SetFormAnswer or given by Press once SetPlayerAnswers is on. A second Module() on the same
 * directory plays the next run of the app, which shows what was stored.
 */
#include "sdk/consent_module.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/log.h"
#include "platform/trace.h"
#include "sdk/primary_timeline.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

class ConsentModuleTest : public ::testing::Test {
protected:
    // Each call makes a new module on the same consent file, so what one module stored is what the
    // next one starts from. Cases in a loop must therefore set or clear the stored state
    // themselves.
    std::unique_ptr<ConsentStandIn> Module() {
        return std::make_unique<ConsentStandIn>(timeline, trace, log, ConsentFile::PathIn(dir.path()));
    }
    // Runs the timeline for a few frames, enough for every step of a gathering.
    void Settle() {
        // The clock is a field and is not reset, so time keeps rising over repeated calls within a
        // test.
        for (int i = 0; i < 5; ++i) timeline.Pump(now += 1.0 / 60);
    }
    // The form shown by an update that finds consent required, waiting for the player's press.
    void ShowFormToThePlayer(ConsentStandIn& module, ConsentCallback onDismissed = {}) {
        // The order matters: the player's answers are switched on before a form can appear, and
        // the update has settled before the form is requested, because its result decides whether
        // one is required.
        module.SetPlayerAnswers();
        module.Update({}, {});
        Settle();
        module.LoadAndShowConsentFormIfRequired(std::move(onDismissed));
        Settle();
    }
    bool Traced(const std::string& text) const {
        for (auto& l : trace.lines())
            if (l.text == text) return true;
        return false;
    }

    test::TempDir dir;
    // Has to be declared before log, which is constructed from it.
    Trace trace;
    Log log{trace};
    SdkTimeline timeline;
    double now = 0;
};

TEST_F(ConsentModuleTest, AnUpdateDecidesByRegionUnlessConsentWasObtained) {
    struct Case {
        ConsentStatus stored;
        bool inEEA;
        ConsentStatus after;
        bool canRequestAds;
    };
    // An obtained consent outlives the update in both regions. Any other stored status gives way
    // to the region, even an opposite one: NotRequired becomes Required inside the EEA, and
    // Required becomes NotRequired outside it.
    const Case cases[] = {
        {ConsentStatus::Unknown, true, ConsentStatus::Required, false},
        {ConsentStatus::Unknown, false, ConsentStatus::NotRequired, true},
        {ConsentStatus::NotRequired, true, ConsentStatus::Required, false},
        {ConsentStatus::Required, false, ConsentStatus::NotRequired, true},
        {ConsentStatus::Obtained, true, ConsentStatus::Obtained, true},
        {ConsentStatus::Obtained, false, ConsentStatus::Obtained, true},
    };
    for (const Case& c : cases) {
        auto module = Module();
        module->SetStoredStatus(c.stored);
        module->SetInEEA(c.inEEA);
        bool done = false;
        module->Update({}, [&](std::optional<AdError> e) { done = !e; });
        EXPECT_FALSE(done);  // never before the next frame
        Settle();
        EXPECT_TRUE(done);
        EXPECT_EQ(module->status(), c.after) << ConsentStandIn::StatusName(c.stored) << " eea " << c.inEEA;
        EXPECT_EQ(module->canRequestAds(), c.canRequestAds);
    }
}

TEST_F(ConsentModuleTest, TheFormsAnswerIsStoredForTheNextRun) {
    struct Case {
        ConsentAnswer answer;
        ConsentStatus status;
        bool personalized;
    };
    for (Case c : {Case{ConsentAnswer::Accept, ConsentStatus::Obtained, true},
                   Case{ConsentAnswer::Decline, ConsentStatus::Obtained, false},
                   Case{ConsentAnswer::Dismiss, ConsentStatus::Required, true}}) {
        {
            // This module is destroyed at the end of the inner block, so the next run can learn
            // the answer from the file alone. Settle has to stay inside the block too, since the
            // callbacks use module and dismissed by reference.
            auto module = Module();
            // Clears the answer of the case before. An Obtained left in the file would survive the
            // update, and no form would be required.
            module->SetStoredStatus(ConsentStatus::Unknown);
            module->SetFormAnswer(c.answer);
            bool dismissed = false;
            module->Update({}, [&](std::optional<AdError>) {
                module->LoadAndShowConsentFormIfRequired([&](std::optional<AdError> e) { dismissed = !e; });
            });
            Settle();
            EXPECT_TRUE(dismissed);
            EXPECT_TRUE(Traced("consent form load"));
            EXPECT_TRUE(Traced("consent form show"));
        }
        auto nextRun = Module();
        EXPECT_EQ(nextRun->status(), c.status);
        EXPECT_EQ(nextRun->personalizedAdsAllowed(), c.personalized);
    }
}

// The window's form: it stays up until the player presses one of its buttons, and the module stores
// exactly that answer, in this run and for the next.
TEST_F(ConsentModuleTest, TheDialogWaitsForThePlayersPressAndStoresThatAnswer) {
    constexpr int kWidth = 1280, kHeight = 720;
    const ConsentDialogLayout layout = LayOutConsentDialog(kWidth, kHeight);
    struct Case {
        const char* name;
        Vec2 press;
        ConsentStatus status;
        bool personalised;
    };
    const Case cases[] = {
        {"accept", layout.accept.center(), ConsentStatus::Obtained, true},
        {"decline", layout.decline.center(), ConsentStatus::Obtained, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The accepted answer of the first case would otherwise be read by the second case's
        // module, which would then have no question to show. The directory itself goes too, so it
        // is made again.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        auto module = Module();
        std::vector<std::string> opened;
        module->SetPrivacyPolicyURL("https://example.test/privacy");
        module->SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
        int dismissals = 0;
        ShowFormToThePlayer(*module, [&](std::optional<AdError> e) { dismissals += !e; });
        ASSERT_TRUE(module->formShowing()) << "no scripted answer: the dialog waits";
        EXPECT_EQ(module->status(), ConsentStatus::Required);

        // A press beside the buttons is taken (the dialog covers the game) but answers nothing; the
        // link opens the privacy details and leaves the question up.
        EXPECT_TRUE(module->Press(layout.panel.center(), kWidth, kHeight));
        EXPECT_TRUE(module->Press(layout.details.center(), kWidth, kHeight));
        // Exactly one entry: the link opened the address once, and the earlier press on the panel
        // opened nothing.
        EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/privacy"});
        EXPECT_TRUE(module->formShowing());

        EXPECT_TRUE(module->Press(c.press, kWidth, kHeight));
        EXPECT_FALSE(module->formShowing());
        // The press stores the answer at once, before another frame is pumped; just the callback
        // waits for Settle.
        EXPECT_EQ(module->status(), c.status);
        EXPECT_EQ(module->personalizedAdsAllowed(), c.personalised);
        EXPECT_EQ(dismissals, 0) << "the caller hears of it during the next frame";
        Settle();
        EXPECT_EQ(dismissals, 1);
        EXPECT_FALSE(module->Press(c.press, kWidth, kHeight)) << "no dialog, no press taken";

        // The first module is still alive here, so the answer must have reached the file at the
        // press and not when the module is destroyed.
        auto nextRun = Module();
        EXPECT_EQ(nextRun->status(), c.status);
        EXPECT_EQ(nextRun->personalizedAdsAllowed(), c.personalised);
    }
}

// Closed without an answer (the app quit under it): still required, and the next start asks again.
TEST_F(ConsentModuleTest, ADialogLeftUnansweredIsAskedAgainAtTheNextStart) {
    {
        // Leaving this block destroys the module with its form still up, which stands for the app
        // quitting.
        auto module = Module();
        ShowFormToThePlayer(*module);
        ASSERT_TRUE(module->formShowing());
    }
    auto nextRun = Module();
    EXPECT_FALSE(nextRun->canRequestAds());
    ShowFormToThePlayer(*nextRun);
    EXPECT_TRUE(nextRun->formShowing());
}

TEST_F(ConsentModuleTest, AnUpdateErrorIsReportedOnceAndChangesNothing) {
    auto module = Module();
    module->SetStoredStatus(ConsentStatus::Obtained);
    module->FailNextUpdate("offline");
    std::vector<std::string> results;
    auto record = [&](std::optional<AdError> e) { results.push_back(e ? e->message : "ok"); };
    module->Update({}, record);
    Settle();
    // The failure was set for one update, so this second one succeeds without any reset, and the
    // consent stored before is still there after both.
    module->Update({}, record);
    Settle();
    EXPECT_EQ(results, (std::vector<std::string>{"offline", "ok"}));
    EXPECT_EQ(module->status(), ConsentStatus::Obtained);
}

TEST_F(ConsentModuleTest, ADamagedFileAsksAgainWithOneErrorLine) {
    test::WriteFile(ConsentFile::PathIn(dir.path()), "status banana\n");
    auto module = Module();
    EXPECT_EQ(module->status(), ConsentStatus::Unknown);
    int errors = 0;
    // Adds 1 for a line that begins with this text; rfind with position 0 matches at the start of
    // the line or not at all.
    for (auto& l : trace.lines()) errors += l.text.rfind("log error Consent module:", 0) == 0;
    EXPECT_EQ(errors, 1);
}

TEST_F(ConsentModuleTest, TheDebugGeographyAppliesOnlyToListedTestDevices) {
    auto module = Module();
    module->SetInEEA(false);
    ConsentRequest elsewhere;
    elsewhere.debugGeography = DebugGeography::EEA;
    elsewhere.testDeviceHashedIds = {"00000000000000000000000000000000"};
    module->Update(elsewhere, {});
    Settle();
    EXPECT_EQ(module->status(), ConsentStatus::NotRequired);
    // Same debug geography and same real region as before; the listed device is all that changes.
    // The step from NotRequired to Required therefore comes from the list holding the module's own
    // id, and it shows that an earlier NotRequired is not final.
    ConsentRequest thisDevice = elsewhere;
    thisDevice.testDeviceHashedIds = {ConsentStandIn::kDeviceId};
    module->Update(thisDevice, {});
    Settle();
    EXPECT_EQ(module->status(), ConsentStatus::Required);
    EXPECT_TRUE(module->isConsentFormAvailable());
}

TEST_F(ConsentModuleTest, ResetForgetsTheConsent) {
    auto module = Module();
    module->SetStoredStatus(ConsentStatus::Obtained);
    module->Reset();
    EXPECT_EQ(module->status(), ConsentStatus::Unknown);
    EXPECT_FALSE(module->canRequestAds());
    // A new module reads the file afresh, so this proves that Reset cleared the stored status as
    // well as the one in memory.
    EXPECT_EQ(Module()->status(), ConsentStatus::Unknown);
}

}  // namespace
}  // namespace kr
