#pragma once
// A value passed by name: an operation's argument, a public field's content, a setting. The scenario
// runner, button bindings, scheduled calls and the settings file all speak it.
#include <cstdint>
#include <string>
#include <vector>

namespace kr {

struct EnumInfo;

// A handle to a scene object: slot index and generation. A handle whose object is gone resolves to null.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    bool valid() const { return generation != 0; }
    friend bool operator==(ObjectId a, ObjectId b) = default;
};

struct Value {
    enum class Kind { None, Bool, Int, Float, String, Enum, Object, List };
    Kind kind = Kind::None;
    bool b = false;
    int64_t i = 0;  // Int, and Enum's number
    double f = 0;
    std::string s;
    const EnumInfo* enumInfo = nullptr;
    ObjectId object;
    std::vector<Value> list;

    static Value Bool(bool v) {
        Value x;
        x.kind = Kind::Bool;
        x.b = v;
        return x;
    }
    static Value Int(int64_t v) {
        Value x;
        x.kind = Kind::Int;
        x.i = v;
        return x;
    }
    static Value Float(double v) {
        Value x;
        x.kind = Kind::Float;
        x.f = v;
        return x;
    }
    static Value String(std::string v) {
        Value x;
        x.kind = Kind::String;
        x.s = std::move(v);
        return x;
    }
    static Value Enum(const EnumInfo* info, int64_t v) {
        Value x;
        x.kind = Kind::Enum;
        x.enumInfo = info;
        x.i = v;
        return x;
    }
    static Value Object(ObjectId id) {
        Value x;
        x.kind = Kind::Object;
        x.object = id;
        return x;
    }
    static Value List(std::vector<Value> v) {
        Value x;
        x.kind = Kind::List;
        x.list = std::move(v);
        return x;
    }

    // Human-readable form for messages: true, 3, 0.5, "text", SoundsLocation.ButtonSound, [3 items].
    std::string Describe() const;
};

}  // namespace kr
