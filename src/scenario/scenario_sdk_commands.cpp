#include "scenario/scenario_sdk_commands.h"

#include <string>

#include "platform/trace.h"
#include "scenario/scenario_session.h"

namespace kr {

namespace {

using Args = std::vector<Token>;

bool Switch(const Token& t) {
    if (auto b = ParseSwitch(t.text)) return *b;
    throw ScriptError("expects on or off, not " + Trace::Quote(t.text));
}

// Also called with false as the last branch of a keyword chain, where it always throws, so an
// unknown keyword gets the same usage text as a wrong count.
void Expect(bool shapeOk, const char* usage) {
    if (!shapeOk) throw ScriptError(std::string("expects ") + usage);
}

// The match is exact and case-sensitive. The accepted names are also spelled out in the error
// text, so a new format needs an entry in both.
AdFormat FormatNamed(const Token& t) {
    static const std::pair<const char*, AdFormat> kFormats[] = {
        {"banner", AdFormat::Banner},     {"interstitial", AdFormat::Interstitial},
        {"rewarded", AdFormat::Rewarded}, {"rewarded_interstitial", AdFormat::RewardedInterstitial},
        {"app_open", AdFormat::AppOpen},
    };
    for (const auto& [name, format] : kFormats)
        if (t.text == name) return format;
    throw ScriptError("unknown ad format " + Trace::Quote(t.text) +
                      " (banner, interstitial, rewarded, rewarded_interstitial, app_open)");
}

// sdk primary fill on|off [FORMAT...] | sdk primary init on|off
void Primary(ScenarioSession& s, const Args& a) {
    const char* usage = "sdk primary fill on|off [FORMAT...] or sdk primary init on|off";
    Expect(a.size() >= 3, usage);
    PrimaryNetwork& primary = s.app().primaryAds();
    const std::string& what = a[1].text;
    // Read before the keyword in a[1] is checked, so a line with both words wrong is reported for
    // its switch.
    const bool on = Switch(a[2]);
    if (what == "init") {
        Expect(a.size() == 3, usage);
        primary.SetInitCompletes(on);
    } else if (what == "fill") {
        if (a.size() == 3) {
            // With no format named, the switch goes to each of the five formats listed here; a new
            // format has to join this list to be covered.
            for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded,
                               AdFormat::RewardedInterstitial, AdFormat::AppOpen})
                primary.SetFill(f, on);
        }
        // Formats start at index 3: "primary fill off banner app_open" has five tokens, so indexes
        // 3 and 4 are switched off and the other formats keep their setting.
        for (size_t i = 3; i < a.size(); ++i) primary.SetFill(FormatNamed(a[i]), on);
    } else {
        Expect(false, usage);
    }
}

// sdk second supported|init|fill on|off
void Second(ScenarioSession& s, const Args& a) {
    const char* usage = "sdk second supported|init|fill on|off";
    Expect(a.size() == 3, usage);
    SecondNetwork& second = s.app().secondAds();
    const bool on = Switch(a[2]);
    if (a[1].text == "supported")
        second.SetSupported(on);
    else if (a[1].text == "init")
        second.SetInitCompletes(on);
    else if (a[1].text == "fill")
        second.SetFill(on);
    else
        Expect(false, usage);
}

// sdk user close|reward|stay [SECONDS]
void User(ScenarioSession& s, const Args& a) {
    const char* usage = "sdk user close|reward|stay [SECONDS]";
    Expect(a.size() == 2 || a.size() == 3, usage);
    SimulatedPlayer player;
    if (a[1].text == "close")
        player.choice = PlayerChoice::Close;
    else if (a[1].text == "reward")
        player.choice = PlayerChoice::Reward;
    else if (a[1].text == "stay")
        player.choice = PlayerChoice::Stay;
    else
        Expect(false, usage);
    // Without SECONDS the player keeps the default duration of SimulatedPlayer.
    if (a.size() == 3) {
        auto seconds = ParseNumber(a[2].text);
        // Zero is accepted. ParseNumber already refuses inf and nan, so the sign is all that is
        // left to test.
        if (!seconds || *seconds < 0)
            throw ScriptError("expects SECONDS (a number of at least 0), not " + Trace::Quote(a[2].text));
        player.seconds = *seconds;
    }
    // Both networks get the same player, so the simulated answer does not depend on which of them
    // shows the ad.
    s.app().primaryAds().SetPlayer(player);
    s.app().secondAds().SetPlayer(player);
}

ConsentStatus StatusNamed(const Token& t) {
    if (t.text == "unknown") return ConsentStatus::Unknown;
    if (t.text == "not_required") return ConsentStatus::NotRequired;
    if (t.text == "required") return ConsentStatus::Required;
    if (t.text == "obtained") return ConsentStatus::Obtained;
    throw ScriptError("expects unknown, not_required, required or obtained, not " + Trace::Quote(t.text));
}

// sdk consent status STATUS | geography eea|other | form accept|decline|dismiss | error TEXT
void Consent(ScenarioSession& s, const Args& a) {
    const char* usage =
        "sdk consent status unknown|not_required|required|obtained, geography eea|other, "
        "form accept|decline|dismiss or error TEXT";
    Expect(a.size() >= 3, usage);
    ConsentStandIn& consent = s.app().primaryAds().consentStandIn();
    const std::string& what = a[1].text;
    // Handled before the exact count check because its text may span several tokens: "consent
    // error no network" has four, joined to "no network". Blanks between bare words shrink to one;
    // a quoted text keeps its own.
    if (what == "error") {
        std::string text = a[2].text;
        for (size_t i = 3; i < a.size(); ++i) text += " " + a[i].text;
        consent.FailNextUpdate(text);
        return;
    }
    Expect(a.size() == 3, usage);
    // Geography and form values are tested together with their keyword below, so a known keyword
    // with an unknown value falls through to the usage error. A bad status is reported by
    // StatusNamed instead.
    const std::string& value = a[2].text;
    if (what == "status") {
        // What an earlier run stored: read when the game starts.
        if (s.started()) throw ScriptError("sdk consent status is only allowed before boot or load");
        consent.SetStoredStatus(StatusNamed(a[2]));
    } else if (what == "geography" && (value == "eea" || value == "other")) {
        consent.SetInEEA(value == "eea");
    } else if (what == "form" && value == "accept") {
        consent.SetFormAnswer(ConsentAnswer::Accept);
    } else if (what == "form" && value == "decline") {
        consent.SetFormAnswer(ConsentAnswer::Decline);
    } else if (what == "form" && value == "dismiss") {
        consent.SetFormAnswer(ConsentAnswer::Dismiss);
    } else {
        Expect(false, usage);
    }
}

}  // namespace

bool RunSdkAds(ScenarioSession& session, const Args& args) {
    if (args.empty()) return false;
    const std::string& which = args[0].text;
    if (which == "primary")
        Primary(session, args);
    else if (which == "second")
        Second(session, args);
    else if (which == "user")
        User(session, args);
    else if (which == "consent")
        Consent(session, args);
    else
        return false;
    // True means the line was carried out; a malformed one leaves by exception, so the caller
    // never sees it as false.
    return true;
}

}  // namespace kr
