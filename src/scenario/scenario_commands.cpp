/*
 * Maps each scenario command word to a handler, its argument limits and its usage text, and
 * carries the commands out. CheckShape has to accept a line before its handler runs, because
 * handlers index their arguments on the strength of the counts checked there. A handler then
 * parses its tokens, acts on the session's app, engine, query or local server, and reports a bad
 * value by throwing ScriptError. Boot and load mark the session as started, and some set-up
 * commands are refused from then on.
 */
#include "scenario/scenario_commands.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/ui/ad_overlay.h"
#include "platform/trace.h"
#include "platform/ui.h"
#include "scenario/scenario_analytics_commands.h"
#include "scenario/scenario_autopilot_commands.h"
#include "scenario/scenario_expect.h"
#include "scenario/scenario_sdk_commands.h"
#include "scenario/scenario_session.h"
#include "scenario/scenario_vehicle_commands.h"

namespace kr {

namespace {

using Args = std::vector<Token>;

// The largest size_t, so the upper limit in CheckCount can never be exceeded.
constexpr size_t kMany = static_cast<size_t>(-1);

// ---- reading the arguments ----

int64_t WholeNumber(const Token& t, int64_t low, int64_t high, const char* what) {
    // Both ends of the range are allowed. Callers that cast the result to int pass limits that fit
    // one, so the cast loses nothing; keep that in mind when widening a range.
    auto n = ParseInteger(t.text);
    if (!n || *n < low || *n > high)
        throw ScriptError(std::string("expects ") + what + " (a whole number from " + std::to_string(low) +
                          " to " + std::to_string(high) + "), not " + Trace::Quote(t.text));
    return *n;
}

double Seconds(const Token& t) {
    auto n = ParseNumber(t.text);
    if (!n || *n < 0)
        throw ScriptError("expects SECONDS (a number of at least 0), not " + Trace::Quote(t.text));
    return *n;
}

bool Switch(const Token& t) {
    if (auto b = ParseSwitch(t.text)) return *b;
    throw ScriptError("expects on or off, not " + Trace::Quote(t.text));
}

// For handlers whose change is accepted only until boot or load marks the session as started.
void RequireSetUp(const ScenarioSession& s) {
    if (s.started()) throw ScriptError("only allowed before boot or load");
}

nlohmann::json JsonOf(const Token& t) {
    Value v = TokenValue(t);
    // The kind TokenValue gives the token decides the JSON type, so a setting can arrive as a
    // bool, a number or a string. Kinds not listed here are passed on as their string field.
    switch (v.kind) {
        case Value::Kind::Bool:
            return v.b;
        case Value::Kind::Int:
            return v.i;
        case Value::Kind::Float:
            return v.f;
        default:
            return v.s;
    }
}

// ---- set-up ----

void Fps(ScenarioSession& s, const Args& a) {
    RequireSetUp(s);
    s.SetFps(static_cast<int>(WholeNumber(a[0], 1, 1000, "frames per second")));
}

void Setting(ScenarioSession& s, const Args& a) {
    RequireSetUp(s);
    std::string error;
    if (!s.app().SetSetting(a[0].text, JsonOf(a[1]), &error)) throw ScriptError(error);
}

// The command table lets through two or three arguments because delete has no value; the exact
// count depends on the type word and is settled here.
void StoreWrite(ScenarioSession& s, const Args& a) {
    Store& store = s.app().store();
    const std::string& key = a[0].text;
    const std::string& type = a[1].text;
    if (type == "delete") {
        if (a.size() != 2) throw ScriptError("delete takes no value");
        store.DeleteKey(key);
    } else if (a.size() != 3) {
        throw ScriptError("expects KEY int N, KEY float X, KEY string S or KEY delete");
    } else if (type == "int") {
        store.SetInt(key, static_cast<int>(WholeNumber(a[2], INT_MIN, INT_MAX, "an int")));
    } else if (type == "float") {
        auto x = ParseNumber(a[2].text);
        if (!x) throw ScriptError("expects a number, not " + Trace::Quote(a[2].text));
        store.SetFloat(key, static_cast<float>(*x));
    } else if (type == "string") {
        store.SetString(key, a[2].text);
    } else {
        throw ScriptError("unknown value type " + Trace::Quote(type) + " (int, float, string or delete)");
    }
    // Reached only after a successful change, since each refused form throws earlier, so a bad
    // line commits nothing.
    store.Commit();
}

void DeviceSet(ScenarioSession& s, const Args& a) {
    const std::string& what = a[0].text;
    const std::string& value = a[1].text;
    HeadlessDevice& device = s.app().device();
    if (what == "package") {
        // Only the package is tied to set-up. The network can be switched at any time, so a
        // scenario can drop the connection in the middle of a run.
        RequireSetUp(s);
        s.app().SetPackageIdentifier(value);
    } else if (what != "network") {
        throw ScriptError("expects network none|carrier|lan or package ID, not " + Trace::Quote(what));
    } else if (value == "none") {
        device.SetReachability(Reachability::NotReachable);
    } else if (value == "carrier") {
        device.SetReachability(Reachability::ViaCarrierDataNetwork);
    } else if (value == "lan") {
        device.SetReachability(Reachability::ViaLocalAreaNetwork);
    } else {
        throw ScriptError("expects network none, carrier or lan, not " + Trace::Quote(value));
    }
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes of images as they are on platforms that translate line ends in
    // text mode.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError("cannot read " + path + " (" + std::strerror(errno) + ")");
    std::ostringstream body;
    body << in.rdbuf();
    if (in.bad()) throw ScriptError("cannot read " + path);
    return body.str();
}

// The type a served file is sent as, by its name; empty lets the server guess from the URL path.
std::string ContentTypeOf(const std::string& file) {
    // extension() keeps the leading dot and is empty for a name without one, so such a file falls
    // through to the last return.
    std::string ext = std::filesystem::path(file).extension().string();
    // tolower is undefined for negative values other than EOF, which a plain char can hold for
    // non-ASCII bytes; hence the cast.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".json") return "application/json";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".txt") return "text/plain";
    return "";
}

// serve PATH FILE|text BODY|status N [status N] [delay SECONDS]
void Serve(ScenarioSession& s, const Args& a) {
    const std::string& path = a[0].text;
    if (path.empty() || path[0] != '/')
        throw ScriptError("the path must begin with /, not " + Trace::Quote(path));
    // Index of the first option pair: 2 after a file name, 3 after `text BODY`, and 1 when `status
    // N` is the whole answer.
    size_t next = 2;
    std::string body;
    std::string contentType;
    bool bare = false;
    int status = 200;
    double delay = 0;
    // The bare form needs the unquoted word and exactly three arguments: `serve /a status 404`
    // answers 404 with no body. Quoted, or with any other count, `status` is taken as a file name,
    // and quoting `text` likewise makes it a file.
    if (!a[1].quoted && a[1].text == "status" && a.size() == 3) {
        bare = true;
        next = 1;
    } else if (!a[1].quoted && a[1].text == "text") {
        if (a.size() < 3) throw ScriptError("text expects a BODY");
        body = a[2].text;
        contentType = "text/plain";
        next = 3;
    } else {
        // The file is read now, so later changes to it on disk do not alter the answer.
        body = ReadFile(s.ScriptPath(a[1].text));
        contentType = ContentTypeOf(a[1].text);
    }
    // Options are name and value pairs in either order, and a repeated one overrides the earlier.
    // `serve /a f.json delay 2 status 500` reads its pairs at indexes 2 and 4, then stops at size
    // 6. A name left without a value is caught before it is read past the end.
    for (; next < a.size(); next += 2) {
        if (next + 1 >= a.size()) throw ScriptError(Trace::Quote(a[next].text) + " expects a value");
        if (a[next].text == "status")
            status = static_cast<int>(WholeNumber(a[next + 1], 100, 599, "an HTTP status"));
        else if (a[next].text == "delay")
            delay = Seconds(a[next + 1]);
        else
            throw ScriptError("expects status N or delay SECONDS, not " + Trace::Quote(a[next].text));
    }
    LocalServer& server = s.server();
    // The bare form has room for its status pair only, so no delay can have been given that
    // ServeStatus would drop.
    if (bare)
        server.ServeStatus(path, status);
    else
        server.Serve(path, std::move(body), status, delay, contentType);
}

// ---- acting ----

void Boot(ScenarioSession& s, const Args&) {
    if (s.started()) throw ScriptError("the game is already running");
    s.app().Boot();
    s.SetStarted();
}

// Before the game runs, the scene is loaded at once; afterwards the load is requested and one frame runs,
// at the end of which it takes effect, so the next line sees the new scene either way.
void Load(ScenarioSession& s, const Args& a) {
    Engine& engine = s.engine();
    std::string names;
    // A match returns from inside the loop, so coming out of it means no scene fitted, and by then
    // `names` lists them all for the message.
    for (int i = 0; i < engine.sceneCount(); ++i) {
        if (engine.sceneName(i) != a[0].text) {
            names += (names.empty() ? "" : ", ") + engine.sceneName(i);
            continue;
        }
        if (!s.started())
            engine.Boot(i);
        else {
            engine.LoadScene(i);
            s.RunFrames(1);
        }
        s.SetStarted();
        return;
    }
    throw ScriptError("no scene named " + Trace::Quote(a[0].text) + " (scenes: " + names + ")");
}

// Waiting runs frames rather than sleeping: the session turns the seconds into a frame count.
void Wait(ScenarioSession& s, const Args& a) { s.RunFrames(s.FramesFor(Seconds(a[0]))); }

void Frames(ScenarioSession& s, const Args& a) {
    s.RunFrames(WholeNumber(a[0], 0, INT_MAX, "a frame count"));
}

// The arity of every form of an operation, for a message: "1 or 2".
std::string Arities(const TypeInfo& type, const std::string& method) {
    std::string arities;
    for (const MethodInfo& m : type.methods)
        if (m.name == method) arities += (arities.empty() ? "" : " or ") + std::to_string(m.arity);
    return arities;
}

void Call(ScenarioSession& s, const Args& a) {
    const std::string& target = a[0].text;
    // Split at the last dot, so a type name may contain dots itself: `a.b.Go` is method `Go` of
    // type `a.b`. A dot at either end would leave one half empty and is refused.
    size_t dot = target.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
        throw ScriptError("expects TYPE.METHOD, not " + Trace::Quote(target));
    const std::string typeName = target.substr(0, dot);
    const std::string method = target.substr(dot + 1);
    TypeTarget t = s.query().Target(typeName);
    // Asked before the lookup by argument count, so that an unknown name and a wrong number of
    // arguments get different messages.
    if (!t.type->HasMethod(method)) throw ScriptError(typeName + " has no operation " + method);
    std::vector<Value> args;
    for (size_t i = 1; i < a.size(); ++i) args.push_back(TokenValue(a[i]));
    const MethodInfo* m = t.type->FindMethod(method, args.size());
    if (!m) {
        const std::string arities = Arities(*t.type, method);
        throw ScriptError(typeName + "." + method + " takes " + arities +
                          (arities == "1" ? " argument" : " arguments") + ", not " +
                          std::to_string(args.size()));
    }
    std::string error;
    Value result;
    // The operation is called for its effect; its result is dropped, and only a failure is
    // reported.
    if (!m->invoke(t.self, args, &result, &error)) throw ScriptError(typeName + "." + method + ": " + error);
}

// Goes straight to the button, unlike Tap, where something drawn over it can take the touch.
void Press(ScenarioSession& s, const Args& a) { s.query().Widget<Button>(a[0].text).Press(); }

// A finger on the middle of REF's rectangle: whatever is drawn on top there takes it, as in the window.
void Tap(ScenarioSession& s, const Args& a) {
    const GameObject& object = s.query().Object(a[0].text);
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect)
        throw ScriptError(a[0].text + " (object " + object.name() +
                          ") is not on the screen (no RectTransform)");
    const TapHit hit = s.app().Tap(rect->ScreenRect().center());
    // The trace records what the finger landed on, so an object covering REF shows up as another
    // hit and not as an error.
    s.app().trace().Emit("tap " + Trace::Quote(a[0].text) + " hit " + Trace::Quote(hit.Describe()));
}

// As a player: a switch or slider that is hidden or not interactable does not move (as a button does not).
template <class W>
bool PlayerCanUse(const W& w) {
    return w.IsInteractable();
}

void ToggleSet(ScenarioSession& s, const Args& a) {
    Toggle& toggle = s.query().Widget<Toggle>(a[0].text);
    // Parsed before asking whether the toggle can be used, so a misspelt word fails the line even
    // when the toggle would not move. Slide treats its number the same way.
    bool on = Switch(a[1]);
    if (PlayerCanUse(toggle)) toggle.SetIsOn(on);
}

void Slide(ScenarioSession& s, const Args& a) {
    Slider& slider = s.query().Widget<Slider>(a[0].text);
    auto value = ParseNumber(a[1].text);
    if (!value) throw ScriptError("expects a number, not " + Trace::Quote(a[1].text));
    if (PlayerCanUse(slider)) slider.SetValue(static_cast<float>(*value));
}

DeviceKey KeyNamed(const Token& name) {
    if (name.text == "back") return DeviceKey::Back;
    if (name.text == "pause") return DeviceKey::Pause;
    throw ScriptError("expects the key back or pause, not " + Trace::Quote(name.text));
}

// The key is held for `frames` frames, then released for one, so the next press is seen going down again.
void HoldKey(ScenarioSession& s, DeviceKey key, int64_t frames) {
    s.app().device().SetKeyHeld(key, true);
    s.RunFrames(frames);
    s.app().device().SetKeyHeld(key, false);
    s.RunFrames(1);
}

void Key(ScenarioSession& s, const Args& a) { HoldKey(s, KeyNamed(a[0]), 1); }

void Hold(ScenarioSession& s, const Args& a) {
    // At least one frame, because `hold back 0` would otherwise set and clear the key with no
    // frame between to see it. HoldKey adds its release frame on top: a hold of 30 frames runs 31.
    HoldKey(s, KeyNamed(a[0]), std::max<int64_t>(1, s.FramesFor(Seconds(a[1]))));
}

void App(ScenarioSession& s, const Args& a) {
    if (a[0].text == "pause")
        s.engine().SetAppPaused(true);
    else if (a[0].text == "resume")
        s.engine().SetAppPaused(false);
    else
        throw ScriptError("expects pause or resume, not " + Trace::Quote(a[0].text));
}

void Mark(ScenarioSession& s, const Args&) { s.app().trace().Mark(); }

// sdk WHAT ...: each stand-in reads the lines that name it.
void Sdk(ScenarioSession& s, const Args& a) {
    if (RunSdkAnalytics(s, a)) return;
    if (RunSdkAds(s, a)) return;
    throw ScriptError("unknown stand-in " + Trace::Quote(a[0].text));
}

void Remote(ScenarioSession& s, const Args& a) { RunRemoteValue(s, a); }

void Expect(ScenarioSession& s, const Args& a) {
    const ExpectForm* form = FindExpect(a[0].text);
    // The kind word is dropped, so a check indexes from the first word after it, matching the
    // count CheckShape compares with the form's limits.
    form->check(s, Args(a.begin() + 1, a.end()));  // CheckShape made sure the kind exists
}

// Counts leave out the command word. They guard the handlers' fixed indexes, so lowering a minimum
// here calls for a size check in the handler. The 7 of serve is PATH, `text`, BODY and two option
// pairs.
const CommandSpec kCommands[] = {
    {"fps", 1, 1, "fps N", Fps},
    {"setting", 2, 2, "setting KEY VALUE", Setting},
    {"store", 2, 3, "store KEY int N | float X | string S | delete", StoreWrite},
    {"device", 2, 2, "device network none|carrier|lan | device package ID", DeviceSet},
    {"serve", 2, 7, "serve PATH FILE|text BODY|status N [status N] [delay SECONDS]", Serve},
    {"boot", 0, 0, "boot", Boot},
    {"load", 1, 1, "load SCENE", Load},
    {"wait", 1, 1, "wait SECONDS", Wait},
    {"frames", 1, 1, "frames N", Frames},
    {"call", 1, kMany, "call TYPE.METHOD [ARG...]", Call},
    {"press", 1, 1, "press REF", Press},
    {"tap", 1, 1, "tap REF", Tap},
    {"toggle", 2, 2, "toggle REF on|off", ToggleSet},
    {"slide", 2, 2, "slide REF VALUE", Slide},
    {"key", 1, 1, "key back|pause", Key},
    {"hold", 2, 2, "hold back|pause SECONDS", Hold},
    {"app", 1, 1, "app pause|resume", App},
    {"mark", 0, 0, "mark", Mark},
    {"expect", 1, kMany, "expect KIND ...", Expect},
    {"sdk", 2, kMany, "sdk analytics ready on|off", Sdk},
    {"remote", 2, 2, "remote KEY VALUE", Remote},
    {"teleport", 4, 6, "teleport REF X Y Z [HEADING [ROLL]]", RunTeleport},
    {"drive", 3, 3, "drive THROTTLE STEER BRAKE", RunDrive},
    {"autopilot", 1, 1, "autopilot on|off", RunAutopilot},
};

void CheckCount(const std::string& what, const char* usage, size_t given, size_t low, size_t high) {
    if (given < low || given > high)
        throw ScriptError(what + ": wrong number of arguments (usage: " + usage + ")");
}

}  // namespace

const CommandSpec* FindCommand(const std::string& name) {
    // The first row with the name wins, so a second row for the same word would never be reached.
    for (const CommandSpec& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

void CheckShape(const ScriptLine& line) {
    // front() needs at least one token, so blank lines must not be passed in.
    const Token& word = line.tokens.front();
    // A quoted word is never a command: `"boot"` in quotes is reported as unknown.
    const CommandSpec* command = word.quoted ? nullptr : FindCommand(word.text);
    if (!command) throw ScriptError("unknown command " + Trace::Quote(word.text));
    // `expect KIND A B` has four tokens: 3 arguments are checked against the table, and the 2
    // after the kind against that kind's own limits below.
    const size_t args = line.tokens.size() - 1;
    CheckCount(word.text, command->usage, args, command->minArgs, command->maxArgs);
    // The handler itself marks an expect line. Its minimum of one argument was checked just above,
    // which is what makes reading tokens[1] valid.
    if (command->run != Expect) return;
    const std::string& kind = line.tokens[1].text;
    const ExpectForm* expect = FindExpect(kind);
    if (!expect)
        throw ScriptError("expect: unknown kind " + Trace::Quote(kind) + " (kinds: " + ExpectKinds() + ")");
    CheckCount("expect " + kind, expect->usage, args - 1, expect->minArgs, expect->maxArgs);
}

}  // namespace kr
