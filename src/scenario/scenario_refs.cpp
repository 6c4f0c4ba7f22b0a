/*
 * Turns a reference written in a scenario line into a live object or a field's value. Text shaped
 * TYPE.FIELD or TYPE.FIELD[INDEX] is split by ParseFieldPath; SceneQuery finds the type and its
 * instance, reads the field and resolves an object held there. Other text is looked up as an
 * object name. FindObject may answer null, while Object turns that into a ScriptError, so the
 * caller chooses whether absence is an error.
 */
#include "scenario/scenario_refs.h"

#include <cctype>

#include "scenario/scenario_script.h"

namespace kr {

namespace {

// The casts to unsigned char matter: the cctype functions are undefined for negative char values.
bool IsIdentifier(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

}  // namespace

std::optional<FieldPath> ParseFieldPath(const std::string& text) {
    FieldPath path;
    path.text = text;
    size_t dot = text.find('.');
    if (dot == std::string::npos) return std::nullopt;
    path.type = text.substr(0, dot);
    std::string rest = text.substr(dot + 1);
    if (size_t open = rest.find('['); open != std::string::npos) {
        if (rest.back() != ']') return std::nullopt;
        // For `items[12]` the bracket is at 5 of 9 characters, so 9 - 5 - 2 = 2 characters are
        // read: 12.
        auto index = ParseInteger(rest.substr(open + 1, rest.size() - open - 2));
        if (!index || *index < 0) return std::nullopt;
        path.index = static_cast<size_t>(*index);
        rest = rest.substr(0, open);
    }
    path.field = rest;
    // Checked once the index is cut off; a second dot ends up in the field name and is refused
    // here.
    if (!IsIdentifier(path.type) || !IsIdentifier(path.field)) return std::nullopt;
    return path;
}

TypeTarget SceneQuery::Target(const std::string& typeName) const {
    const TypeInfo* type = FindType(typeName);
    if (!type) throw ScriptError("unknown component or type " + typeName);
    if (!type->isComponent) return {type, type->staticInstance ? type->staticInstance() : nullptr};
    // The engine's own convention (Engine::CallMethod): a component's operations get its Component address.
    Component* c = engine_.FindComponentByType(typeName);
    if (!c) throw ScriptError("no live " + typeName + " component (scene " + engine_.activeSceneName() + ")");
    return {type, static_cast<void*>(c)};
}

Value SceneQuery::ReadField(const FieldPath& path) const {
    TypeTarget target = Target(path.type);
    const FieldInfo* field = target.type->FindField(path.field);
    if (!field) throw ScriptError(path.type + " has no field " + path.field);
    Value value = field->get(target.self);
    // A list read without an index comes back whole.
    if (!path.index) return value;
    if (value.kind != Value::Kind::List)
        throw ScriptError(path.type + "." + path.field + " is not a list (it holds " + value.Describe() +
                          ")");
    if (*path.index >= value.list.size())
        throw ScriptError(path.text + ": index past the end (" + path.type + "." + path.field + " has " +
                          std::to_string(value.list.size()) + " elements)");
    return value.list[*path.index];
}

GameObject* SceneQuery::FindObject(const std::string& ref) const {
    auto path = ParseFieldPath(ref);
    // A known type wins over an object name; a dotted name whose first part is no type is still
    // searched as a name.
    if (!path || !FindType(path->type)) return engine_.FindByName(ref);
    Value value = ReadField(*path);
    if (value.kind == Value::Kind::List)
        throw ScriptError(ref + " is a list; name one element, as in " + ref + "[0]");
    if (value.kind != Value::Kind::Object)
        throw ScriptError(ref + " does not hold an object (it holds " + value.Describe() + ")");
    return engine_.Resolve(value.object);
}

GameObject& SceneQuery::Object(const std::string& ref) const {
    if (GameObject* object = FindObject(ref)) return *object;
    // Parsed again only to pick the fitting message.
    auto path = ParseFieldPath(ref);
    if (path && FindType(path->type)) throw ScriptError("no such object: " + ref + " holds no live object");
    throw ScriptError("no such object: no active object is named " + ref);
}

ScriptError SceneQuery::NoWidget(const std::string& ref, const GameObject& object, const char* widget) {
    return ScriptError(ref + " (object " + object.name() + ") has no " + widget);
}

}  // namespace kr
