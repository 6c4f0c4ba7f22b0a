/*
 * Loads settings from a JSON file or one key at a time, then reads them back by name or copies
 * them onto a component, and checks what is accepted, what is refused and how the refusal is
 * worded. Service keys such as trafficCars are read with GetInt and GetString; component fields
 * are seen through ApplyTo on a SettingsProbe, whose registered field names serve as keys beside
 * the service ones. The tests share that registration but build their own Settings, so no value
 * carries over from one test to the next.
 */
#include "engine/io/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/trace.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

// Both spellings are exercised: the name "Barking" and the number 1 set the same value.
enum class ProbeMood { Calm = 0, Barking = 1 };

// A component with one public field of every kind the settings file can set, and one it cannot.
class SettingsProbe : public Component {
    KR_COMPONENT(SettingsProbe)
public:
    // The tests take 3 and "van" as proof that a field was left alone, so the values they load
    // must differ from these defaults.
    int probeLives = 3;
    float probeSpeed = 1.5f;
    bool probeSiren = false;
    std::string probeName = "van";
    ProbeMood probeMood = ProbeMood::Calm;
    // The kind that cannot be set: it is described like the other fields, yet a file that names it
    // is refused with "unknown key".
    Vec3 probeOffset;
};

// The strings given to Field are the keys a settings file uses. The enumeration is registered with
// its names so that "Barking" can be turned into a value and "Sleepy" refused.
void SettingsProbe::Describe(TypeBuilder<SettingsProbe>& t) {
    RegisterEnum<ProbeMood>("ProbeMood", {{"Calm", 0}, {"Barking", 1}});
    t.Field("probeLives", &SettingsProbe::probeLives)
        .Field("probeSpeed", &SettingsProbe::probeSpeed)
        .Field("probeSiren", &SettingsProbe::probeSiren)
        .Field("probeName", &SettingsProbe::probeName)
        .Field("probeMood", &SettingsProbe::probeMood)
        .Field("probeOffset", &SettingsProbe::probeOffset);
}

// The tests load probe keys before any SettingsProbe exists, so the type has to be known from this
// registration and not from an instance.
KR_REGISTER(SettingsProbe)

// Writes `json` to a settings file and loads it into `settings`.
struct Loaded {
    bool ok;
    std::string error;
};
// The file name is fixed, so a test can work out the path that an error must begin with. A second
// call with the same directory replaces the file.
Loaded Load(Settings& settings, const test::TempDir& dir, const std::string& json) {
    const std::string path = dir / "settings.json";
    test::WriteFile(path, json);
    Loaded r;
    r.ok = settings.LoadFile(path, &r.error);
    return r;
}

// An unknown name reads as "" or 0 and is no failure, so a mistyped key in a getter looks just
// like an empty setting. The default of 30 cars is also what the refusal test compares against.
TEST(Settings, DefaultsAreBuiltIn) {
    Settings s;
    EXPECT_EQ(s.GetString("packageIdentifier"), "com.kennelrun.policevan");
    EXPECT_EQ(s.GetString("storeAddress"), "https://play.google.com");
    EXPECT_EQ(s.GetString("privacyPolicyURL"), "https://kennelrun.example.com/privacy");
    EXPECT_EQ(s.GetString("remoteConfigURL"), "");
    EXPECT_EQ(s.GetString("analyticsCollectorURL"), "");
    EXPECT_EQ(s.GetString("fontPath"), "");
    EXPECT_EQ(s.GetInt("trafficCars"), 30);
    EXPECT_EQ(s.GetString("nothing"), "");
    EXPECT_EQ(s.GetInt("nothing"), 0);
}

TEST(Settings, AFileSetsServiceKeysAndComponentFields) {
    test::TempDir dir;
    Settings s;
    // The speed is written as the integer 2 on purpose: a float field takes any JSON number, while
    // an integer field refuses 2.5.
    auto r = Load(s, dir, R"({
        "trafficCars": 12,
        "storeAddress": "https://store.example.com",
        "probeLives": 7,
        "probeSpeed": 2,
        "probeSiren": true,
        "probeName": "Rex the dog",
        "probeMood": "Barking"
    })");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(s.GetInt("trafficCars"), 12);
    EXPECT_EQ(s.GetString("storeAddress"), "https://store.example.com");
    // The file does not mention this key, so loading must leave its built-in default in place.
    EXPECT_EQ(s.GetString("packageIdentifier"), "com.kennelrun.policevan");

    SettingsProbe probe;
    s.ApplyTo(probe);
    EXPECT_EQ(probe.probeLives, 7);
    EXPECT_EQ(probe.probeSpeed, 2.0f);
    EXPECT_TRUE(probe.probeSiren);
    EXPECT_EQ(probe.probeName, "Rex the dog");
    EXPECT_EQ(probe.probeMood, ProbeMood::Barking);
}

TEST(Settings, FieldsNotGivenKeepTheirValues) {
    test::TempDir dir;
    Settings s;
    // 0.25 has an exact binary form, so the float can be compared with plain equality below.
    ASSERT_TRUE(Load(s, dir, R"({"probeSpeed": 0.25, "probeMood": 1})").ok);
    SettingsProbe probe;
    s.ApplyTo(probe);
    EXPECT_EQ(probe.probeSpeed, 0.25f);
    EXPECT_EQ(probe.probeMood, ProbeMood::Barking);
    EXPECT_EQ(probe.probeLives, 3);
    EXPECT_EQ(probe.probeName, "van");
}

struct Refusal {
    const char* json;
    const char* key;     // named in the error, or null
    const char* reason;  // part of the error
};

TEST(Settings, BadFilesAreRefusedWholeWithOneLine) {
    // Within the size cap, and deep enough to overflow the stack of anything that walks it recursively.
    static const std::string deep =
        "{\"probeOffset\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Rows that start with a valid "trafficCars": 5 and fail later show that nothing is kept from
    // a refused file: the count must still be 30, not 5. The key is null where the text fails as a
    // whole, before one key can be blamed. The first row points into deep, which therefore has to
    // outlive the loop.
    const Refusal cases[] = {
        {deep.c_str(), nullptr, "nested deeper than 64 levels"},
        {R"({"trafficCars": 5, "nope": 1})", "\"nope\"", "unknown key"},
        {R"({"trafficCars": "many"})", "\"trafficCars\"", "expected a non-negative integer"},
        {R"({"trafficCars": -1})", "\"trafficCars\"", "expected a non-negative integer"},
        {R"({"trafficCars": 2.5})", "\"trafficCars\"", "expected a non-negative integer"},
        {R"({"storeAddress": 5})", "\"storeAddress\"", "expected a string"},
        {R"({"trafficCars": 5, "probeLives": 2.5})", "\"probeLives\"", "expected an integer"},
        {R"({"probeLives": 99999999999})", "\"probeLives\"", "out of range"},
        {R"({"probeSpeed": "fast"})", "\"probeSpeed\"", "expected a number"},
        {R"({"probeSiren": 1})", "\"probeSiren\"", "expected true or false"},
        {R"({"probeName": null})", "\"probeName\"", "expected a string"},
        {R"({"probeMood": true})", "\"probeMood\"", "enumeration"},
        {R"({"probeOffset": [1, 2, 3]})", "\"probeOffset\"", "unknown key"},
        {R"({"trafficCars": 5, "trafficCars": 6})", "\"trafficCars\"", "given twice"},
        {R"({"trafficCars": 5, )", nullptr, "malformed JSON"},
        {R"({"trafficCars": 1e999})", nullptr, "number overflow"},
        {R"({"probeSpeed": -1e400})", nullptr, "number overflow"},
        {"{\"probeName\": \"\xff\"}", nullptr, "malformed JSON"},
        {"", nullptr, "malformed JSON"},
        {R"([1, 2])", nullptr, "expected one JSON object, found an array"},
        {R"("just text")", nullptr, "expected one JSON object"},
    };
    for (const auto& c : cases) {
        // A fresh directory and fresh Settings for each row, so a value that leaked from one
        // refused file cannot hide or cause a failure in the next.
        test::TempDir dir;
        Settings s;
        auto r = Load(s, dir, c.json);
        EXPECT_FALSE(r.ok) << c.json;
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the file's path.
        EXPECT_EQ(r.error.rfind(dir / "settings.json: ", 0), 0u) << r.error;
        if (c.key) {
            EXPECT_NE(r.error.find(std::string("key ") + c.key), std::string::npos) << r.error;
        }
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
        // Nothing half-applied.
        EXPECT_EQ(s.GetInt("trafficCars"), 30) << c.json;
        // The getters do not show component fields, so a probe is needed to see that no field
        // value was kept either.
        SettingsProbe probe;
        s.ApplyTo(probe);
        EXPECT_EQ(probe.probeLives, 3);
    }
}

TEST(Settings, AMissingFileIsRefused) {
    Settings s;
    std::string error;
    EXPECT_FALSE(s.LoadFile("/nonexistent/settings.json", &error));
    EXPECT_EQ(error, "/nonexistent/settings.json: cannot read (No such file or directory)");
}

// A FIFO with no writer would hold the start in open() for good; it is refused at once, as a directory is.
TEST(Settings, AFileThatIsNotARegularFileIsRefusedWithoutWaiting) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "settings.json").c_str(), 0600), 0);
    Settings s;
    std::string error;
    EXPECT_FALSE(s.LoadFile(dir / "settings.json", &error));
    EXPECT_EQ(error, (dir / "settings.json") + ": not a regular file (a FIFO)");
    // The same error string is used again, so the exact comparison also shows that the second
    // message replaces the first and is not added to it.
    EXPECT_FALSE(s.LoadFile(dir.path(), &error));
    EXPECT_EQ(error, dir.path() + ": not a regular file (a directory)");
}

// Set refuses with the same reasons as a file, but its message begins with the key, as there is no
// path to name. Zero is the lowest count accepted, and it must survive the refused "lots" that
// follows.
TEST(Settings, SetChecksOneKeyAsTheFileDoes) {
    Settings s;
    std::string error;
    EXPECT_TRUE(s.Set("trafficCars", 0, &error)) << error;
    EXPECT_EQ(s.GetInt("trafficCars"), 0);
    EXPECT_TRUE(s.Set("probeName", "Max", &error)) << error;

    EXPECT_FALSE(s.Set("trafficCars", "lots", &error));
    EXPECT_EQ(error.rfind("key \"trafficCars\": expected a non-negative integer", 0), 0u) << error;
    EXPECT_EQ(s.GetInt("trafficCars"), 0);
    EXPECT_FALSE(s.Set("noSuchThing", 1, &error));
    EXPECT_EQ(error.rfind("key \"noSuchThing\": unknown key", 0), 0u) << error;
    // A scenario's `setting` line can carry bytes that are not UTF-8, in the key or the value.
    EXPECT_FALSE(s.Set("probe\xffName", 1, &error));
    // The stray byte comes back as EF BF BD, the UTF-8 form of the replacement character U+FFFD,
    // so the message itself is valid text.
    EXPECT_EQ(error, "key \"probe\xef\xbf\xbdName\": not UTF-8 text");
    // C3 opens a two-byte sequence and nothing follows it, so the value is cut off in the middle
    // of a character.
    EXPECT_FALSE(s.Set("probeName", "M\xc3", &error));
    EXPECT_EQ(error, "key \"probeName\": not UTF-8 text");

    // The name is still the "Max" set at the start: the refused value did not clear or replace it.
    SettingsProbe probe;
    s.ApplyTo(probe);
    EXPECT_EQ(probe.probeName, "Max");
}

TEST(Settings, LaterValuesOverrideEarlierOnes) {
    test::TempDir dir;
    Settings s;
    ASSERT_TRUE(Load(s, dir, R"({"trafficCars": 4, "fontPath": "/usr/share/fonts/a.ttf"})").ok);
    std::string error;
    // Set replaces only its own key: 4 becomes 9, while the font path loaded from the same file
    // stays.
    ASSERT_TRUE(s.Set("trafficCars", 9, &error));
    EXPECT_EQ(s.GetInt("trafficCars"), 9);
    EXPECT_EQ(s.GetString("fontPath"), "/usr/share/fonts/a.ttf");
}

// The name is checked when it is set, not when it is applied, so a mistake shows before any
// component exists. The refusal does not block a valid name for the same key afterwards.
TEST(Settings, AnUnknownEnumerationNameIsRefusedUpFront) {
    Settings s;
    std::string error;
    EXPECT_FALSE(s.Set("probeMood", "Sleepy", &error));
    EXPECT_NE(error.find("key \"probeMood\""), std::string::npos) << error;
    EXPECT_NE(error.find("enumeration"), std::string::npos) << error;
    ASSERT_TRUE(s.Set("probeMood", "Barking", &error)) << error;
    SettingsProbe probe;
    s.ApplyTo(probe);
    EXPECT_EQ(probe.probeMood, ProbeMood::Barking);
}

}  // namespace
}  // namespace kr
