#include "ads/AdsConsentController.h"
#include "ads/MobAdsNetwork.h"
#include "ads/RemoteAdSwitches.h"
#include "menus/ConcentAndPolicy.h"
#include "menus/UISlideIn.h"
#include "scenes/analytics_builder.h"
#include "scenes/menu_ui.h"
#include "scenes/scenes.h"

namespace kr {

using namespace menu_ui;

namespace {

// The first-run consent question lives here, not in the main menu: every answer starts the ads, and
// every start of the ads loads the main menu 1.5 s later, which would reload the menu under the player.
// Here that load is simply the way on from the start-up screen.
void AddConsent(Engine& engine) {
    GameObject& canvas = AddCanvas(engine, "StartupCanvas");
    Box(engine, canvas, "Splash", {{0.5f, 0.5f}, {0, 0}, {1280, 720}}, {0.1f, 0.2f, 0.4f, 1}, 0)
        .GetComponent<RectTransform>()
        ->Stretch();
    // Low on the splash: the banners of a returning player's start come in at the top.
    Label(engine, canvas, "Title", {{0.5f, 0.5f}, {0, -110}, {900, 130}}, "KENNEL RUN", 104,
          Palette::kAccent);

    GameObject& controller = engine.CreateObject("ConcentAndPolicy");
    auto& consent = controller.AddComponent<ConcentAndPolicy>();

    // Both banners may come up here (the start shows every slot it loads), so the panels keep clear of
    // the medium rectangle.
    Panel question =
        AddPanel(engine, canvas, "ConsentPanel", {780, 430}, "Your Privacy", kClearOfMediumRectangle);
    Text& text = Label(engine, question.body, "ConsentText", {{0.5f, 0.5f}, {0, 62}, {700, 140}},
                       "We show ads to keep this game free. May we use your data to show ads that suit you?",
                       30, Palette::kBodyText);
    text.bold = false;
    Button& details =
        TextButton(engine, question.body, "BtnShowPrivacy", {{0.5f, 0.5f}, {0, -44}, {360, 64}},
                   "Privacy details", {0, 0, 0, 0}, {&controller, "ConcentAndPolicy", "ShowPrivacy"}, 30);
    details.gameObject().FindChild("Caption")->GetComponent<Text>()->color = Palette::kLink;
    TextButton(engine, question.body, "BtnConsentDecline", {{0.5f, 0}, {-150, 76}, {260, 88}}, "DECLINE",
               Palette::kCancel, {&controller, "ConcentAndPolicy", "Decline"});
    TextButton(engine, question.body, "BtnConsentAccept", {{0.5f, 0}, {150, 76}, {260, 88}}, "ACCEPT",
               Palette::kGo, {&controller, "ConcentAndPolicy", "Accept"});
    question.body.AddComponent<UISlideIn>().slideType = SlideType::FromBottom;

    // Drawn after the question, so it opens over it.
    Panel privacy = AddPanel(engine, canvas, "PrivacyPanel", {780, 430}, "Privacy", kClearOfMediumRectangle);
    Text& info =
        Label(engine, privacy.body, "PrivacyText", {{0.5f, 0.5f}, {0, 30}, {700, 180}},
              "Our ad partners may use your device's advertising identifier to choose the ads you see. "
              "You can change your choice in the app's settings at any time.",
              28, Palette::kBodyText);
    info.bold = false;
    TextButton(engine, privacy.body, "BtnPrivacyOk", {{0.5f, 0}, {0, 76}, {240, 88}}, "OK", Palette::kGo,
               {&controller, "ConcentAndPolicy", "PrivacyOkay"});

    consent.consentPanel = &question.root;
    consent.privacyPanel = &privacy.root;
}

// The ad manager with its consent controller on one object, so both survive every scene load, and the
// remote switch reader the manager asks before each show.
void AddAdManagers(Engine& engine) {
    GameObject& ads = engine.CreateObject("MobAdsNetwork");
    auto& consent = ads.AddComponent<AdsConsentController>();
    ads.AddComponent<MobAdsNetwork>()._consentController = &consent;
    engine.CreateObject("RemoteAdSwitches").AddComponent<RemoteAdSwitches>();
}

}  // namespace

// The start-up scene: the first thing a launch loads. It holds the managers that live for the whole
// run; the ad manager gathers consent, starts the ad networks and leads on to the main menu.
void BuildStartupScene(Engine& engine) {
    AddAnalyticsReporter(engine);
    AddAdManagers(engine);
    AddConsent(engine);
}

}  // namespace kr
