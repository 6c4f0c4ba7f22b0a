#pragma once
// The name registry: every component type (and the two static game types) registers its operations
// and its public fields by name. Scheduled calls, tween completions, messages, button bindings, the
// settings file and the scenario runner all go through it.
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math.h"
#include "platform/value.h"

namespace kr {

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    // The number of a value by its name or its number as text; nullopt when neither matches.
    std::optional<int> Parse(const std::string& text) const;
    std::string NameOf(int value) const;  // the name, or the number as text when no value has it
};

// One EnumInfo per C++ enumeration, set by RegisterEnum.
template <class E>
struct EnumRegistration {
    static inline const EnumInfo* info = nullptr;
};
const EnumInfo* FindEnum(const std::string& name);
const EnumInfo* AddEnum(EnumInfo info);
template <class E>
const EnumInfo* RegisterEnum(std::string name, std::vector<std::pair<std::string, int>> values) {
    if (!EnumRegistration<E>::info) EnumRegistration<E>::info = AddEnum({std::move(name), std::move(values)});
    return EnumRegistration<E>::info;
}

// How a C++ type turns into a Value and back. Specialised for engine handle types in engine.h.
template <class T, class = void>
struct ValueTraits;

template <>
struct ValueTraits<bool> {
    static Value To(bool v) { return Value::Bool(v); }
    static std::optional<bool> From(const Value& v) {
        if (v.kind == Value::Kind::Bool) return v.b;
        return std::nullopt;
    }
};
template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Value To(T v) { return Value::Int(v); }
    static std::optional<T> From(const Value& v) {
        if (v.kind == Value::Kind::Int || v.kind == Value::Kind::Enum) return static_cast<T>(v.i);
        if (v.kind == Value::Kind::Float && v.f == std::floor(v.f)) return static_cast<T>(v.f);
        return std::nullopt;
    }
};
template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Value To(T v) { return Value::Float(v); }
    static std::optional<T> From(const Value& v) {
        if (v.kind == Value::Kind::Float) return static_cast<T>(v.f);
        if (v.kind == Value::Kind::Int) return static_cast<T>(v.i);
        return std::nullopt;
    }
};
template <>
struct ValueTraits<std::string> {
    static Value To(const std::string& v) { return Value::String(v); }
    static std::optional<std::string> From(const Value& v) {
        if (v.kind == Value::Kind::String) return v.s;
        return std::nullopt;
    }
};
template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Value To(E v) { return Value::Enum(EnumRegistration<E>::info, static_cast<int64_t>(v)); }
    static std::optional<E> From(const Value& v) {
        if (v.kind == Value::Kind::Int || v.kind == Value::Kind::Enum) return static_cast<E>(v.i);
        if (v.kind == Value::Kind::String && EnumRegistration<E>::info) {
            if (auto n = EnumRegistration<E>::info->Parse(v.s)) return static_cast<E>(*n);
        }
        return std::nullopt;
    }
};
// Vectors and colours read as lists of floats; they are not set by name.
template <>
struct ValueTraits<Vec2> {
    static Value To(Vec2 v) { return Value::List({Value::Float(v.x), Value::Float(v.y)}); }
    static std::optional<Vec2> From(const Value&) { return std::nullopt; }
};
template <>
struct ValueTraits<Vec3> {
    static Value To(Vec3 v) { return Value::List({Value::Float(v.x), Value::Float(v.y), Value::Float(v.z)}); }
    static std::optional<Vec3> From(const Value&) { return std::nullopt; }
};
template <>
struct ValueTraits<Color> {
    static Value To(Color c) {
        return Value::List({Value::Float(c.r), Value::Float(c.g), Value::Float(c.b), Value::Float(c.a)});
    }
    static std::optional<Color> From(const Value&) { return std::nullopt; }
};
template <class T>
struct ValueTraits<std::vector<T>> {
    static Value To(const std::vector<T>& v) {
        std::vector<Value> out;
        for (const auto& e : v) out.push_back(ValueTraits<T>::To(e));
        return Value::List(std::move(out));
    }
    static std::optional<std::vector<T>> From(const Value&) { return std::nullopt; }
};
template <class T, size_t N>
struct ValueTraits<std::array<T, N>> {
    static Value To(const std::array<T, N>& v) {
        std::vector<Value> out;
        for (const auto& e : v) out.push_back(ValueTraits<T>::To(e));
        return Value::List(std::move(out));
    }
    static std::optional<std::array<T, N>> From(const Value&) { return std::nullopt; }
};

class Component;

struct MethodInfo {
    std::string name;
    size_t arity = 0;
    // Runs the operation on `self` (null for static operations). Returns false and sets `error` when an
    // argument cannot be converted to its parameter type.
    std::function<bool(void* self, const std::vector<Value>& args, Value* result, std::string* error)> invoke;
};

struct FieldInfo {
    std::string name;
    std::function<Value(const void* self)> get;
    // Null when the field cannot be set by name (vectors, colours, references).
    std::function<bool(void* self, const Value& value)> set;
    Value::Kind kind = Value::Kind::None;  // the kind of value the field holds
    // For an enumeration field: its value names (null until the enumeration is registered).
    std::function<const EnumInfo*()> enumInfo;
};

struct TypeInfo {
    std::string name;
    std::vector<MethodInfo> methods;
    std::vector<FieldInfo> fields;
    // For a static type (no scene component): the object its fields live in, or null for static-only.
    std::function<void*()> staticInstance;
    bool isComponent = true;
    // The component type overrides the every-frame or the late every-frame call; the engine calls only
    // those that do.
    bool hasUpdate = false;
    bool hasLateUpdate = false;

    const MethodInfo* FindMethod(const std::string& method, size_t arity) const;
    bool HasMethod(const std::string& method) const;
    const FieldInfo* FindField(const std::string& field) const;
};

// Every registered type by name.
const TypeInfo* FindType(const std::string& name);
void AddType(TypeInfo* type);
const std::map<std::string, TypeInfo*>& AllTypes();

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class R, class... A>
    TypeBuilder& Method(std::string name, R (T::*fn)(A...)) {
        info_.methods.push_back(
            {std::move(name), sizeof...(A),
             [fn](void* self, const std::vector<Value>& args, Value* result, std::string* error) {
                 return Call<R, A...>([&](auto&&... a) { return (static_cast<T*>(self)->*fn)(a...); }, args,
                                      result, error, std::index_sequence_for<A...>{});
             }});
        return *this;
    }
    template <class R, class... A>
    TypeBuilder& Static(std::string name, R (*fn)(A...)) {
        info_.methods.push_back(
            {std::move(name), sizeof...(A),
             [fn](void*, const std::vector<Value>& args, Value* result, std::string* error) {
                 return Call<R, A...>([&](auto&&... a) { return fn(a...); }, args, result, error,
                                      std::index_sequence_for<A...>{});
             }});
        return *this;
    }
    template <class F>
    TypeBuilder& Field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.get = [member](const void* self) {
            return ValueTraits<F>::To(static_cast<const T*>(self)->*member);
        };
        f.kind = ValueTraits<F>::To(F{}).kind;
        if constexpr (std::is_enum_v<F>) f.enumInfo = [] { return EnumRegistration<F>::info; };
        if constexpr (std::is_arithmetic_v<F> || std::is_enum_v<F> || std::is_same_v<F, std::string>) {
            f.set = [member](void* self, const Value& v) {
                auto converted = ValueTraits<F>::From(v);
                if (!converted) return false;
                static_cast<T*>(self)->*member = *converted;
                return true;
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // For a plain (non-component) type with one instance: where its fields live.
    TypeBuilder& Instance(T& (*instance)()) {
        info_.staticInstance = [instance]() -> void* { return &instance(); };
        return *this;
    }
    // A field kept in a static variable (the level controller's `Static`, a manager's `instance`).
    template <class F>
    TypeBuilder& StaticField(std::string name, F* variable) {
        FieldInfo f;
        f.name = std::move(name);
        f.get = [variable](const void*) { return ValueTraits<std::remove_cv_t<F>>::To(*variable); };
        f.kind = ValueTraits<std::remove_cv_t<F>>::To(std::remove_cv_t<F>{}).kind;
        info_.fields.push_back(std::move(f));
        return *this;
    }

private:
    template <class R, class... A, class Fn, size_t... I>
    static bool Call(Fn&& fn, const std::vector<Value>& args, Value* result, std::string* error,
                     std::index_sequence<I...>) {
        if (args.size() != sizeof...(A)) {
            if (error) *error = "expects " + std::to_string(sizeof...(A)) + " arguments";
            return false;
        }
        std::tuple<std::optional<std::decay_t<A>>...> converted{
            ValueTraits<std::decay_t<A>>::From(args[I])...};
        bool ok = true;
        size_t bad = 0;
        ((std::get<I>(converted) ? void() : (ok = false, bad = I, void())), ...);
        if (!ok) {
            if (error)
                *error = "argument " + std::to_string(bad + 1) + " has the wrong type (" +
                         args[bad].Describe() + ")";
            return false;
        }
        if constexpr (std::is_void_v<R>) {
            fn(*std::get<I>(converted)...);
            if (result) *result = Value{};
        } else {
            auto r = fn(*std::get<I>(converted)...);
            if (result) *result = ValueTraits<std::decay_t<R>>::To(r);
        }
        return true;
    }
    TypeInfo& info_;
};

// The TypeInfo of T, built on first use from T::Describe and registered by name.
template <class T>
const TypeInfo& TypeOf() {
    static TypeInfo* info = [] {
        auto* t = new TypeInfo;
        t->name = T::kTypeName;
        t->isComponent = std::is_base_of_v<Component, T>;
        if constexpr (std::is_base_of_v<Component, T>) {
            // Without an override of its own or a base's, &T::OnUpdate is Component's own empty one.
            t->hasUpdate = !std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
            t->hasLateUpdate = !std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>;
        }
        TypeBuilder<T> builder(*t);
        T::Describe(builder);
        AddType(t);
        return t;
    }();
    return *info;
}

}  // namespace kr

// Inside a component class: names the type and ties it to its registry entry.
#define KR_COMPONENT(T)                                                       \
public:                                                                       \
    static constexpr const char* kTypeName = #T;                              \
    const ::kr::TypeInfo& type() const override { return ::kr::TypeOf<T>(); } \
    static void Describe(::kr::TypeBuilder<T>& t);

// Inside a plain game type that the registry knows by name (a static facade, the run state).
#define KR_STATIC_TYPE(T)                        \
public:                                          \
    static constexpr const char* kTypeName = #T; \
    static void Describe(::kr::TypeBuilder<T>& t);

// In the component's .cpp: registers the type at start-up, so the settings file and the scenario runner
// know it before any scene carries it.
#define KR_REGISTER(T) [[maybe_unused]] static const ::kr::TypeInfo& kr_registered_##T = ::kr::TypeOf<T>();
