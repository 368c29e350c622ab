// Value: what content sets on a field, what a dump reads back, what a handler is called with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace plimo {

class Object;
struct MapEntry;

/// One content value. Scene files are parsed into these; the loader resolves
/// object references (`Kind::Ref` with a path) to `Kind::Object` before fields are set.
struct Value {
    enum class Kind { None, Bool, Number, Text, Vec, Ref, Object, List, Map };

    Kind kind = Kind::None;
    bool boolean = false;     ///< Kind::Bool
    double number = 0.0;      ///< Kind::Number (ints and floats alike)
    std::string text;         ///< Kind::Text; the path for Kind::Ref
    float vec[4] = {0, 0, 0, 0};  ///< Kind::Vec: vectors and colours
    int vecSize = 0;          ///< Kind::Vec: 2, 3 or 4 components
    plimo::Object* object = nullptr;  ///< Kind::Object; null means "none"
    std::vector<Value> list;  ///< Kind::List
    std::vector<MapEntry> map;  ///< Kind::Map, in content order

    static Value none();
    static Value of(bool b);
    static Value of(int n);
    static Value of(float n);
    static Value of(double n);
    static Value of(std::string s);
    static Value of(const char* s);
    static Value of(Vec2 p);
    static Value of(Vec3 p);
    static Value of(Color c);
    static Value of(plimo::Object* o);
    static Value ref(std::string path);
    static Value listOf(std::vector<Value> items);

    Value();
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    bool isNone() const { return kind == Kind::None; }
    /// Map entry by key, or null.
    const Value* at(std::string_view key) const;
};

/// One key of a Kind::Map value.
struct MapEntry {
    std::string first;
    Value second;
    MapEntry() = default;
    MapEntry(std::string key, Value value) : first(std::move(key)), second(std::move(value)) {}
};

// Defined here, where MapEntry is complete.
inline Value::Value() = default;
inline Value::Value(const Value&) = default;
inline Value::Value(Value&&) noexcept = default;
inline Value& Value::operator=(const Value&) = default;
inline Value& Value::operator=(Value&&) noexcept = default;
inline Value::~Value() = default;
inline Value Value::none() { return {}; }
inline Value Value::of(bool b) { Value v; v.kind = Kind::Bool; v.boolean = b; return v; }
inline Value Value::of(int n) { Value v; v.kind = Kind::Number; v.number = n; return v; }
inline Value Value::of(float n) { Value v; v.kind = Kind::Number; v.number = static_cast<double>(n); return v; }
inline Value Value::of(double n) { Value v; v.kind = Kind::Number; v.number = n; return v; }
inline Value Value::of(std::string s) { Value v; v.kind = Kind::Text; v.text = std::move(s); return v; }
inline Value Value::of(const char* s) { return of(std::string(s)); }
inline Value Value::of(Vec2 p) { Value v; v.kind = Kind::Vec; v.vecSize = 2; v.vec[0] = p.x; v.vec[1] = p.y; return v; }
inline Value Value::of(Vec3 p) { Value v; v.kind = Kind::Vec; v.vecSize = 3; v.vec[0] = p.x; v.vec[1] = p.y; v.vec[2] = p.z; return v; }
inline Value Value::of(Color c) { Value v; v.kind = Kind::Vec; v.vecSize = 4; v.vec[0] = c.r; v.vec[1] = c.g; v.vec[2] = c.b; v.vec[3] = c.a; return v; }
inline Value Value::of(plimo::Object* o) { Value v; v.kind = Kind::Object; v.object = o; return v; }
inline Value Value::ref(std::string path) { Value v; v.kind = Kind::Ref; v.text = std::move(path); return v; }
inline Value Value::listOf(std::vector<Value> items) { Value v; v.kind = Kind::List; v.list = std::move(items); return v; }

inline const Value* Value::at(std::string_view key) const {
    for (const auto& e : map)
        if (e.first == key) return &e.second;
    return nullptr;
}

/// Human-readable name of a value's kind, for messages ("a number", "a text", ...).
const char* describeKind(const Value& v);

}  // namespace plimo
