/*
 * Decides whether an `expect` line holds against the running game. FindExpect looks the kind up in
 * one table, whose entry gives the argument limits, the usage text and the handler. A handler
 * parses its arguments, reads the state it needs through the session (scene, widgets, fields,
 * store or trace) and simply returns when the expectation holds. Otherwise it calls Saw, which
 * throws ExpectFailure with what was found; an argument that cannot be read throws ScriptError
 * instead. The trace handlers look only at the lines from the last mark on.
 */
#include "scenario/scenario_expect.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/ui/ad_overlay.h"
#include "platform/trace.h"
#include "platform/ui.h"
#include "scenario/scenario_session.h"

namespace kr {

namespace {

using Args = std::vector<Token>;

// Default for sliders, fields, the time scale and float values in the store. These are floats
// compared with parsed doubles, so 0.1 would rarely match exactly.
constexpr double kFieldTolerance = 0.0001;
// Wider than the field tolerance; the default for position, rotation and scale, applied to each
// coordinate on its own.
constexpr double kTransformTolerance = 0.001;
// The largest size_t, used in the table as "no upper limit" for kinds that take a whole trace line
// as loose words.
constexpr size_t kMany = static_cast<size_t>(-1);

// ---- reading the arguments ----

bool Flag(const Token& t, const char* what) {
    if (auto b = ParseBool(t.text)) return *b;
    throw ScriptError(std::string("expects true or false for ") + what + ", not " + Trace::Quote(t.text));
}

bool Switch(const Token& t) {
    if (auto b = ParseSwitch(t.text)) return *b;
    throw ScriptError("expects on or off, not " + Trace::Quote(t.text));
}

double Number(const Token& t) {
    if (auto n = ParseNumber(t.text)) return *n;
    throw ScriptError("expects a number, not " + Trace::Quote(t.text));
}

// A trailing `~TOL` comes off the arguments; `fallback` when there is none.
double Tolerance(Args& args, double fallback) {
    // Only an unquoted last token starting with `~` counts, so a quoted "~5" stays an ordinary
    // value. `0.5 ~0.1` leaves `0.5` in args and returns 0.1.
    if (args.empty() || args.back().quoted || args.back().text.empty() || args.back().text[0] != '~')
        return fallback;
    auto tol = ParseNumber(args.back().text.substr(1));
    if (!tol || *tol < 0)
        throw ScriptError("expects ~TOL with a number of at least 0, not " + args.back().text);
    // The token is removed so that callers can check the exact number of remaining arguments; they
    // must call this before that check, and on a copy of their const arguments.
    args.pop_back();
    return *tol;
}

// The trace line an argument list names: one token, or several words joined by single blanks.
std::string LineText(const Args& args, size_t from) {
    // `from` skips leading arguments that are not part of the line: `count` passes 1 to step over
    // its range.
    std::string line;
    for (size_t i = from; i < args.size(); ++i) line += (i > from ? " " : "") + args[i].text;
    return line;
}

// The bound is inclusive, so a tolerance of 0 asks for equality. A NaN on either side never
// matches.
bool Near(double seen, double expected, double tol) { return std::fabs(seen - expected) <= tol; }

// Takes what was found, not what was expected. It never returns, so code after a call may rely on
// the failed condition being false.
[[noreturn]] void Saw(const std::string& seen) { throw ExpectFailure(seen); }

// ---- the scene and its widgets ----

void CheckScene(ScenarioSession& s, const Args& a) {
    const std::string& active = s.engine().activeSceneName();
    if (active != a[0].text) Saw(active.empty() ? "no scene" : active);
}

void CheckActive(ScenarioSession& s, const Args& a) {
    bool expected = Flag(a[1], "active");
    // A null object counts as inactive, so `active REF false` also holds when nothing is found;
    // the message tells the two cases apart.
    GameObject* object = s.query().FindObject(a[0].text);
    bool active = object && object->activeInHierarchy();
    if (active != expected) Saw(active ? "true" : object ? "false" : "false (no active object)");
}

// As Button::Press decides: active in the hierarchy, enabled, and interactable.
template <class W>
std::optional<bool> Pressable(GameObject& object) {
    // An empty optional means the object has no W at all, which the caller must keep apart from a
    // W that cannot be pressed (false).
    if (W* w = object.GetComponent<W>()) return w->IsInteractable();
    return std::nullopt;
}

void CheckInteractable(ScenarioSession& s, const Args& a) {
    bool expected = Flag(a[1], "interactable");
    GameObject& object = s.query().Object(a[0].text);
    // The first component found decides, in the order Button, Toggle, Slider; a later one is not
    // asked even when the first answers false.
    std::optional<bool> can = Pressable<Button>(object);
    if (!can) can = Pressable<Toggle>(object);
    if (!can) can = Pressable<Slider>(object);
    if (!can)
        throw ScriptError(a[0].text + " (object " + object.name() + ") has no Button, Toggle or Slider");
    if (*can != expected) Saw(*can ? "true" : "false");
}

// As a finger finds it: drawn, its middle on the screen, takes input, and the top thing at its middle.
void CheckTappable(ScenarioSession& s, const Args& a) {
    bool expected = Flag(a[1], "tappable");
    GameObject* object = s.query().FindObject(a[0].text);
    // With no object there is nothing to tap, so expecting false holds here and only expecting
    // true fails.
    if (!object) {
        if (expected) Saw("false (no active object)");
        return;
    }
    const AdOverlayView ads = s.app().adsOnScreen();
    if (Tappable(s.engine(), ads, *object) == expected) return;
    if (expected) {
        const RectTransform* rect = object->GetComponent<RectTransform>();
        // Runs only after a failure, to name what takes the tap at the object's centre. An object
        // without a RectTransform has no centre, so an empty hit is described instead.
        const TapHit hit = rect ? HitAt(s.engine(), ads, rect->ScreenRect().center()) : TapHit{};
        Saw("false (a tap there hits " + Trace::Quote(hit.Describe()) + ")");
    } else {
        Saw("true");
    }
}

void CheckToggle(ScenarioSession& s, const Args& a) {
    bool expected = Switch(a[1]);
    bool on = s.query().Widget<Toggle>(a[0].text).isOn;
    if (on != expected) Saw(on ? "on" : "off");
}

void CheckSlider(ScenarioSession& s, const Args& given) {
    Args a = given;
    double tol = Tolerance(a, kFieldTolerance);
    // The table lets through two or three arguments, so this catches a third that is not a
    // tolerance, and a tolerance given in place of the value.
    if (a.size() != 2) throw ScriptError("expects REF VALUE [~TOL]");
    double expected = Number(a[1]);
    float value = s.query().Widget<Slider>(a[0].text).value;
    if (!Near(value, expected, tol)) Saw(Trace::Number(value));
}

void CheckText(ScenarioSession& s, const Args& a) {
    const std::string& text = s.query().Widget<Text>(a[0].text).text;
    if (text != a[1].text) Saw(Trace::Quote(text));
}

// ---- transforms ----

double AngleGap(double a, double b) {
    // The shorter way round the circle, from 0 to 180, so that equal rotations written differently
    // agree. For 350 and -20 the difference is 370, fmod leaves 10 and the gap is 10; for 359 and
    // 0 it is min(359, 1) = 1.
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// Shared by position, rotation and scale: `read` picks the vector and `angles` makes the
// comparison wrap at 360 degrees.
void CheckVector(ScenarioSession& s, const Args& given, Vec3 (*read)(const Transform&), bool angles) {
    Args a = given;
    double tol = Tolerance(a, kTransformTolerance);
    if (a.size() != 4) throw ScriptError("expects REF X Y Z [~TOL]");
    Vec3 seen = read(s.query().Object(a[0].text).transform());
    const float coords[3] = {seen.x, seen.y, seen.z};
    bool holds = true;
    for (int i = 0; i < 3; ++i) {
        // An unquoted `*` leaves that coordinate unchecked, so `* 2 *` tests y alone.
        if (!a[i + 1].quoted && a[i + 1].text == "*") continue;
        double expected = Number(a[i + 1]);
        double gap = angles ? AngleGap(coords[i], expected) : std::fabs(coords[i] - expected);
        // The loop goes on after a mismatch, so a mistyped later coordinate is still reported as a
        // script error rather than hidden behind a failed expectation.
        holds = holds && gap <= tol;
    }
    if (!holds) Saw(Trace::Number(seen.x) + " " + Trace::Number(seen.y) + " " + Trace::Number(seen.z));
}

void CheckPosition(ScenarioSession& s, const Args& a) {
    CheckVector(
        s, a, [](const Transform& t) { return t.localPosition(); }, false);
}
void CheckRotation(ScenarioSession& s, const Args& a) {
    CheckVector(
        s, a, [](const Transform& t) { return t.eulerAngles(); }, true);
}
void CheckScale(ScenarioSession& s, const Args& a) {
    CheckVector(
        s, a, [](const Transform& t) { return t.localScale(); }, false);
}

// ---- fields ----

std::string Describe(const Engine& engine, const Value& v) {
    // Gives the failure text for a value, in the forms Matches accepts where it can: an enum by
    // name, an object by name or `none`. A list shows only its size, since that is all that is
    // compared.
    switch (v.kind) {
        case Value::Kind::Bool:
            return v.b ? "true" : "false";
        case Value::Kind::Int:
            return std::to_string(v.i);
        case Value::Kind::Float:
            return Trace::Number(v.f);
        case Value::Kind::String:
            return Trace::Quote(v.s);
        case Value::Kind::Enum:
            return v.enumInfo ? v.enumInfo->NameOf(static_cast<int>(v.i)) : std::to_string(v.i);
        case Value::Kind::List:
            return std::to_string(v.list.size()) + " elements";
        case Value::Kind::Object: {
            GameObject* o = engine.Resolve(v.object);
            return o ? Trace::Quote(o->name()) : "none";
        }
        case Value::Kind::None:
            break;
    }
    return "nothing";
}

bool Matches(const Engine& engine, const Value& v, const Token& expected, double tol) {
    // The kind of the value found decides how the expected token is read, so the same text `1` is
    // a number for an int field and plain text for a string field. The tolerance matters only for
    // Int and Float.
    switch (v.kind) {
        case Value::Kind::Bool:
            return v.b == Flag(expected, "a bool field");
        case Value::Kind::Int:
            // The tolerance applies to whole numbers too: a field holding 5 matches `4 ~1`.
            return Near(static_cast<double>(v.i), Number(expected), tol);
        case Value::Kind::Float:
            return Near(v.f, Number(expected), tol);
        case Value::Kind::String:
            return v.s == expected.text;
        case Value::Kind::Enum: {
            // A token that parses as an integer is compared with the enum's number; only other
            // text is compared with its name.
            if (auto n = ParseInteger(expected.text)) return v.i == *n;
            return v.enumInfo && v.enumInfo->NameOf(static_cast<int>(v.i)) == expected.text;
        }
        case Value::Kind::List: {
            auto n = ParseInteger(expected.text);
            if (!n)
                throw ScriptError("a list compares its element count; expects a whole number, not " +
                                  expected.text);
            return static_cast<int64_t>(v.list.size()) == *n;
        }
        case Value::Kind::Object: {
            GameObject* o = engine.Resolve(v.object);
            // A reference that does not resolve matches `none`.
            return o ? o->name() == expected.text : expected.text == "none";
        }
        case Value::Kind::None:
            break;
    }
    // A value of kind None matches no expected text, so the check fails and reports "nothing".
    return false;
}

void CheckField(ScenarioSession& s, const Args& given) {
    Args a = given;
    double tol = Tolerance(a, kFieldTolerance);
    if (a.size() != 2) throw ScriptError("expects TYPE.FIELD VALUE [~TOL]");
    auto path = ParseFieldPath(a[0].text);
    if (!path) throw ScriptError("expects TYPE.FIELD or TYPE.FIELD[INDEX], not " + a[0].text);
    Value v = s.query().ReadField(*path);
    if (!Matches(s.engine(), v, a[1], tol)) Saw(Describe(s.engine(), v));
}

// ---- the store ----

// The store has no type query; a key read with another type than it holds reads 0 or "", so the one
// reading that is not zero tells the type. A key holding 0, 0.0 or "" matches 0 and "" alike.
void CheckStore(ScenarioSession& s, const Args& a) {
    const Store& store = s.app().store();
    const std::string& key = a[0].text;
    const Token& expected = a[1];
    bool present = store.HasKey(key);
    // Only the bare word means a missing key; a quoted "absent" is compared with the stored value.
    if (!expected.quoted && expected.text == "absent") {
        if (present) Saw("present");
        return;
    }
    // Past this point the key exists, so a zero or empty reading below comes from the wrong type
    // or from a stored zero value.
    if (!present) Saw("absent");
    if (std::string text = store.GetString(key); !text.empty()) {
        if (text != expected.text) Saw(Trace::Quote(text));
        return;
    }
    if (float f = store.GetFloat(key); f != 0) {
        auto n = ParseNumber(expected.text);
        if (!n || !Near(f, *n, kFieldTolerance)) Saw(Trace::Number(f));
        return;
    }
    int i = store.GetInt(key);
    if (i == 0 && expected.text.empty()) return;
    auto n = ParseNumber(expected.text);
    // Integers are compared exactly, unlike floats above: a stored 3 matches `3.0` but not
    // `3.00005`.
    if (!n || *n != i) Saw(std::to_string(i));
}

// ---- time and sound ----

void CheckTimeScale(ScenarioSession& s, const Args& given) {
    Args a = given;
    double tol = Tolerance(a, kFieldTolerance);
    if (a.size() != 1) throw ScriptError("expects X [~TOL]");
    double scale = s.engine().time().timeScale;
    if (!Near(scale, Number(a[0]), tol)) Saw(Trace::Number(scale));
}

void CheckAudioPause(ScenarioSession& s, const Args& a) {
    bool expected = Switch(a[0]);
    bool paused = s.engine().listener().paused();
    if (paused != expected) Saw(paused ? "on" : "off");
}

// ---- the trace since the last mark ----

std::vector<const TraceLine*> SinceMark(ScenarioSession& s) {
    // Lines come back oldest first, as pointers used within one check and not kept. The result is
    // empty when nothing was recorded since the mark.
    const Trace& trace = s.app().trace();
    std::vector<const TraceLine*> lines;
    for (size_t i = trace.markIndex(); i < trace.lines().size(); ++i) lines.push_back(&trace.lines()[i]);
    return lines;
}

std::string Stamped(const TraceLine& line) { return "[" + std::to_string(line.frame) + "] " + line.text; }

// What a missing line looked like: the lines since the mark that begin with the same word.
std::string NoSuchLine(ScenarioSession& s, const std::string& wanted) {
    std::string first = wanted.substr(0, wanted.find(' '));
    std::string similar;
    int shown = 0;
    for (const TraceLine* line : SinceMark(s)) {
        // Comparing with the word plus a blank keeps longer words out: for `tap Play`, a line `tap
        // Quit` is similar and `tapped Play` is not. At most the first three are shown.
        if (line->text.compare(0, first.size() + 1, first + " ") != 0 || shown == 3) continue;
        similar += (shown++ ? ", " : "") + Trace::Quote(line->text);
    }
    std::string seen = "no such line since the mark";
    return similar.empty() ? seen : seen + " (similar: " + similar + ")";
}

template <class Match>
const TraceLine* FirstLine(ScenarioSession& s, Match match) {
    // Returns the oldest line since the mark whose text satisfies `match`, or null; the frame
    // number plays no part in matching.
    for (const TraceLine* line : SinceMark(s))
        if (match(line->text)) return line;
    return nullptr;
}

void CheckTrace(ScenarioSession& s, const Args& a) {
    std::string wanted = LineText(a, 0);
    if (!FirstLine(s, [&](const std::string& t) { return t == wanted; })) Saw(NoSuchLine(s, wanted));
}

void CheckNoTrace(ScenarioSession& s, const Args& a) {
    std::string unwanted = LineText(a, 0);
    if (auto* line = FirstLine(s, [&](const std::string& t) { return t == unwanted; })) Saw(Stamped(*line));
}

void CheckTraceContains(ScenarioSession& s, const Args& a) {
    std::string part = LineText(a, 0);
    // The text must lie within a single line; it is not looked for across two.
    if (!FirstLine(s, [&](const std::string& t) { return t.find(part) != std::string::npos; }))
        Saw("no line since the mark contains it");
}

void CheckNoTraceContains(ScenarioSession& s, const Args& a) {
    std::string part = LineText(a, 0);
    if (auto* line = FirstLine(s, [&](const std::string& t) { return t.find(part) != std::string::npos; }))
        Saw(Stamped(*line));
}

void CheckOrder(ScenarioSession& s, const Args& a) {
    auto lines = SinceMark(s);
    auto at = lines.begin();
    for (size_t i = 0; i < a.size(); ++i) {
        // Each argument is one whole line here, not a word to be joined, so a line containing
        // blanks has to arrive as a single token. Other lines may lie between the matches.
        at = std::find_if(at, lines.end(), [&](const TraceLine* l) { return l->text == a[i].text; });
        if (at == lines.end()) {
            if (i == 0) Saw(Trace::Quote(a[i].text) + " missing since the mark");
            Saw(Trace::Quote(a[i].text) + " missing after " + Trace::Quote(a[i - 1].text));
        }
        // Stepping past the match makes a repeated argument need a line of its own: `order A A`
        // fails when A was recorded once.
        ++at;
    }
}

void CheckCount(ScenarioSession& s, const Args& a) {
    const std::string& range = a[0].text;
    size_t dots = range.find("..");
    auto low = ParseInteger(range.substr(0, dots));
    // A lone N serves as both ends: `3` accepts exactly 3, while `2..4` is split at the dots into
    // 2 and 4. `0` asks that the line be missing.
    auto high = dots == std::string::npos ? low : ParseInteger(range.substr(dots + 2));
    if (!low || !high || *low < 0 || *high < *low)
        throw ScriptError("expects a count N or MIN..MAX (0 <= MIN <= MAX), not " + range);
    std::string wanted = LineText(a, 1);
    auto lines = SinceMark(s);
    auto n = std::count_if(lines.begin(), lines.end(), [&](const TraceLine* l) { return l->text == wanted; });
    if (n < *low || n > *high) Saw(std::to_string(n));
}

// The limits count the arguments after the kind, with an optional ~TOL included in the maximum.
// Many handlers index their arguments without checking the size, so a minimum must cover every
// argument its handler reads.
const ExpectForm kExpectations[] = {
    {"scene", 1, 1, "expect scene NAME", CheckScene},
    {"active", 2, 2, "expect active REF true|false", CheckActive},
    {"interactable", 2, 2, "expect interactable REF true|false", CheckInteractable},
    {"tappable", 2, 2, "expect tappable REF true|false", CheckTappable},
    {"toggle", 2, 2, "expect toggle REF on|off", CheckToggle},
    {"slider", 2, 3, "expect slider REF VALUE [~TOL]", CheckSlider},
    {"text", 2, 2, "expect text REF TEXT", CheckText},
    {"position", 4, 5, "expect position REF X Y Z [~TOL]", CheckPosition},
    {"rotation", 4, 5, "expect rotation REF X Y Z [~TOL]", CheckRotation},
    {"scale", 4, 5, "expect scale REF X Y Z [~TOL]", CheckScale},
    {"field", 2, 3, "expect field TYPE.FIELD VALUE [~TOL]", CheckField},
    {"store", 2, 2, "expect store KEY VALUE|absent", CheckStore},
    {"timescale", 1, 2, "expect timescale X [~TOL]", CheckTimeScale},
    {"audio-pause", 1, 1, "expect audio-pause on|off", CheckAudioPause},
    {"trace", 1, kMany, "expect trace LINE", CheckTrace},
    {"no-trace", 1, kMany, "expect no-trace LINE", CheckNoTrace},
    {"trace-contains", 1, kMany, "expect trace-contains TEXT", CheckTraceContains},
    {"no-trace-contains", 1, kMany, "expect no-trace-contains TEXT", CheckNoTraceContains},
    {"order", 1, kMany, "expect order LINE LINE...", CheckOrder},
    {"count", 2, kMany, "expect count N|MIN..MAX LINE", CheckCount},
};

}  // namespace

// The match is exact and case-sensitive. The pointer refers to the static table and stays valid
// for the whole run; null means an unknown kind.
const ExpectForm* FindExpect(const std::string& kind) {
    for (const ExpectForm& e : kExpectations)
        if (kind == e.kind) return &e;
    return nullptr;
}

// Joins the kinds with single blanks in table order, starting `scene active interactable`, so a
// new table entry appears here by itself.
std::string ExpectKinds() {
    std::string kinds;
    for (const ExpectForm& e : kExpectations) kinds += (kinds.empty() ? "" : " ") + std::string(e.kind);
    return kinds;
}

}  // namespace kr
