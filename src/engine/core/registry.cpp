/*
 * Holds the tables through which types, enums, methods and fields are looked up by name at run
 * time. Types are kept in a map by pointer, enums by value in a deque, and both tables are created
 * on first use. Lookups that find nothing return null or an empty optional and leave it to the
 * caller to report.
 */
#include "platform/registry.h"

#include <cstdio>
#include <deque>
#include <memory>

#include "platform/engine.h"

namespace kr {

namespace {
std::map<std::string, TypeInfo*>& Types() {
    // Built at the first call, so types can be added during static initialisation, whichever
    // source file is initialised first.
    static std::map<std::string, TypeInfo*> types;
    return types;
}
std::deque<EnumInfo>& Enums() {
    static std::deque<EnumInfo> enums;  // a deque keeps every EnumInfo where it is
    return enums;
}
std::string FormatFloat(double f) {
    char buf[32];
    // %g keeps six significant digits: 0.5 gives 0.5 and 1234567 gives 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", f);
    return buf;
}
}  // namespace

std::string Value::Describe() const {
    switch (kind) {
        case Kind::None:
            return "nothing";
        case Kind::Bool:
            return b ? "true" : "false";
        case Kind::Int:
            return std::to_string(i);
        case Kind::Float:
            return FormatFloat(f);
        case Kind::String: {
            std::string quoted(1, '"');
            quoted.append(s).push_back('"');
            return quoted;
        }
        case Kind::Enum:
            return enumInfo ? enumInfo->name + "." + enumInfo->NameOf(static_cast<int>(i))
                            : std::to_string(i);
        case Kind::Object:
            return object.valid() ? "an object" : "no object";
        case Kind::List: {
            // Only the size is shown: a list of three gives [3 items].
            std::string items = std::to_string(list.size());
            items.insert(items.begin(), '[');
            return items.append(" items]");
        }
    }
    return "?";
}

std::optional<int> EnumInfo::Parse(const std::string& text) const {
    for (const auto& [n, v] : values)
        if (n == text) return v;
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: 12 is accepted and 12x is not. The number need not belong
    // to a named value.
    if (!text.empty() && end && *end == '\0') return static_cast<int>(n);
    return std::nullopt;
}

std::string EnumInfo::NameOf(int value) const {
    for (const auto& [n, v] : values)
        if (v == value) return n;
    // A value without a name is written as its number, which Parse accepts again.
    return std::to_string(value);
}

const EnumInfo* AddEnum(EnumInfo info) {
    Enums().push_back(std::move(info));
    return &Enums().back();
}

const EnumInfo* FindEnum(const std::string& name) {
    for (const auto& e : Enums())
        if (e.name == name) return &e;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& method, size_t arity) const {
    for (const auto& m : methods)
        if (m.name == method && m.arity == arity) return &m;
    return nullptr;
}

bool TypeInfo::HasMethod(const std::string& method) const {
    for (const auto& m : methods)
        if (m.name == method) return true;
    return false;
}

const FieldInfo* TypeInfo::FindField(const std::string& field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const TypeInfo* FindType(const std::string& name) {
    auto it = Types().find(name);
    // Searched with find, since operator[] would add a null entry for an unknown name.
    return it == Types().end() ? nullptr : it->second;
}

// Only the pointer is stored, so the TypeInfo must outlive its use here. A second type of the same
// name replaces the first, while FindEnum returns the earliest.
void AddType(TypeInfo* type) { Types()[type->name] = type; }

const std::map<std::string, TypeInfo*>& AllTypes() { return Types(); }

}  // namespace kr
