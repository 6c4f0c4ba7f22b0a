#include "engine/io/settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/engine.h"
#include "platform/file_read.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/registry.h"

namespace kr {

namespace {

using nlohmann::json;

constexpr size_t kMaxFileBytes = 1 << 20;

const std::map<std::string, json>& ServiceDefaults() {
    static const std::map<std::string, json> defaults = {
        {"packageIdentifier", "com.kennelrun.policevan"},
        {"storeAddress", "https://play.google.com"},
        {"privacyPolicyURL", "https://kennelrun.example.com/privacy"},
        {"remoteConfigURL", ""},
        {"analyticsCollectorURL", ""},
        {"fontPath", ""},
        {"trafficCars", 30},
        {"consentGeography", "eea"},
    };
    return defaults;
}

// An integer JSON value that fits an int (fields are int-sized; a larger value is refused, not wrapped).
bool IsInt(const json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX);
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        return i >= INT_MIN && i <= INT_MAX;
    }
    return false;
}

const char* TypeName(const json& v) {
    if (v.is_number_integer()) return "an integer";
    if (v.is_number()) return "a number";
    if (v.is_boolean()) return "a boolean";
    if (v.is_string()) return "a string";
    if (v.is_null()) return "null";
    if (v.is_array()) return "an array";
    return "an object";
}

// Why a value does not fit a field of this kind; empty when it fits.
std::string Fit(const FieldInfo& field, const json& v) {
    switch (field.kind) {
        case Value::Kind::Int:
            if (IsInt(v)) return {};
            return v.is_number_integer() ? "integer out of range" : "expected an integer";
        case Value::Kind::Float:
            return v.is_number() ? "" : "expected a number";
        case Value::Kind::Bool:
            return v.is_boolean() ? "" : "expected true or false";
        case Value::Kind::String:
            return v.is_string() ? "" : "expected a string";
        case Value::Kind::Enum: {
            const EnumInfo* names = field.enumInfo ? field.enumInfo() : nullptr;
            if (IsInt(v)) return {};
            if (v.is_string() && names && names->Parse(v.get<std::string>())) return {};
            if (v.is_string() && !names && !v.get_ref<const std::string&>().empty()) return {};
            return "expected an enumeration value name or number";
        }
        default:
            return "cannot be set by name";
    }
}

Value ToValue(const json& v) {
    if (v.is_boolean()) return Value::Bool(v.get<bool>());
    if (v.is_number_integer() && IsInt(v)) return Value::Int(v.get<int64_t>());
    if (v.is_number()) return Value::Float(v.get<double>());
    if (v.is_string()) return Value::String(v.get<std::string>());
    return Value{};
}

// JSON text of a value for a message; bytes that are not UTF-8 (a scenario's `setting` line can hold them)
// show as U+FFFD instead of throwing.
std::string Shown(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string KeyText(const std::string& key) { return "key " + Shown(key); }

// Whether every string in `v` (keys included) is UTF-8, as a file's JSON always is.
bool IsUtf8(const json& v) {
    try {
        (void)v.dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

}  // namespace

Settings::Settings() : values_(ServiceDefaults()) {}

bool Settings::IsServiceKey(const std::string& key) { return ServiceDefaults().count(key) != 0; }

std::string Settings::Check(const std::string& key, const json& value) {
    if (!IsUtf8(key) || !IsUtf8(value)) return "not UTF-8 text";
    bool known = false;
    if (IsServiceKey(key)) {
        known = true;
        if (key == "trafficCars") {
            if (!IsInt(value) || value.get<int64_t>() < 0) return "expected a non-negative integer";
        } else if (key == "consentGeography") {
            if (value != "eea" && value != "other") return "expected \"eea\" or \"other\"";
        } else if (!value.is_string()) {
            return "expected a string";
        }
    }
    // The value must fit every settable field of that name, since it is applied to each of them.
    for (const auto& [typeName, type] : AllTypes()) {
        for (const FieldInfo& f : type->fields) {
            if (!f.set || f.name != key) continue;
            known = true;
            std::string why = Fit(f, value);
            if (!why.empty()) return why + ", not " + TypeName(value) + " (" + typeName + "." + f.name + ")";
        }
    }
    if (!known) return "unknown key (neither a service setting nor a settable field of any component)";
    return {};
}

bool Settings::Set(const std::string& key, const json& value, std::string* error) {
    std::string why = Check(key, value);
    if (!why.empty()) {
        if (error) *error = KeyText(key) + ": " + why;
        return false;
    }
    values_[key] = value;
    explicit_.insert(key);
    return true;
}

bool Settings::LoadFile(const std::string& path, std::string* error) {
    auto refuse = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };

    std::string text, why;
    if (!ReadRegularFile(path, kMaxFileBytes, &text, &why)) return refuse(why);

    // A key given twice would silently keep the last; refuse it like any other mistake.
    std::string duplicate;
    std::set<std::string> seen;
    auto callback = [&](int depth, json::parse_event_t event, json& parsed) {
        if (depth == 1 && event == json::parse_event_t::key && parsed.is_string()) {
            const auto& k = parsed.get_ref<const std::string&>();
            if (!seen.insert(k).second && duplicate.empty()) duplicate = k;
        }
        return true;
    };
    // Malformed text, numbers no double holds (1e999) and nesting deeper than the checks below could walk
    // are refused with the reason (the library's own words for the first two).
    json doc;
    std::string malformed;
    if (!ReadJson(text, doc, malformed, callback)) return refuse(malformed);
    if (!doc.is_object()) return refuse(std::string("expected one JSON object, found ") + TypeName(doc));
    if (!duplicate.empty()) return refuse(KeyText(duplicate) + ": given twice");

    // Check everything before changing anything.
    for (const auto& [key, value] : doc.items()) {
        std::string why = Check(key, value);
        if (!why.empty()) return refuse(KeyText(key) + ": " + why);
    }
    for (const auto& [key, value] : doc.items()) {
        values_[key] = value;
        explicit_.insert(key);
    }
    return true;
}

const json* Settings::Find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::string Settings::GetString(const std::string& key) const {
    const json* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

int Settings::GetInt(const std::string& key) const {
    const json* v = Find(key);
    return v && IsInt(*v) ? static_cast<int>(v->get<int64_t>()) : 0;
}

void Settings::ApplyTo(Component& c) const {
    const TypeInfo& type = c.type();
    // The registry's setters cast the pointer they get to the registered type: hand them the whole object.
    void* self = dynamic_cast<void*>(&c);
    for (const FieldInfo& f : type.fields) {
        if (!f.set) continue;
        // Built-in defaults of the service keys are not settings of a field; only given values are applied.
        if (!explicit_.count(f.name)) continue;
        const json& value = values_.at(f.name);
        if (f.set(self, ToValue(value))) continue;
        std::string where = type.name + "." + f.name;
        if (log_ && reported_.insert(where).second)
            log_->Error("Settings: " + KeyText(f.name) + ": " + Shown(value) + " does not fit " + where);
    }
}

}  // namespace kr
