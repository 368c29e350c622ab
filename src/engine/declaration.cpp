/*
 * Describes, checks and converts the values given to component fields, and keeps the component
 * types in a table looked up by name. FieldType words what a field accepts and tells why a value
 * breaks its limits; enforceLimits puts that check in front of the field's setter, so a value
 * passes the limits first and is then converted to its C++ type. The checks and converters report
 * through a string: empty means accepted, anything else is the message to show. Mistakes in the
 * declarations themselves, such as a bad default or a repeated type name, throw std::logic_error
 * instead.
 */
#include "platform/declaration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/scene_file/suggestions.h"

namespace plimo {

// The wording has to fit after "found" in expectKind, as in "expected a whole number, found a
// list".
const char* describeKind(const Value& v) {
    switch (v.kind) {
        case Value::Kind::None: return "nothing";
        case Value::Kind::Bool: return "true or false";
        case Value::Kind::Number: return "a number";
        case Value::Kind::Text: return "a text";
        case Value::Kind::Vec: return "a list of numbers";
        case Value::Kind::Ref: return "an object path";
        case Value::Kind::Object: return "an object reference";
        case Value::Kind::List: return "a list";
        case Value::Kind::Map: return "an object";
    }
    return "a value";
}

namespace {

std::string numberText(double d) {
    char buf[64];
    // %g drops trailing zeros, so 0.5 reads "0.5", but keeps six significant digits: 1234567 reads
    // "1.23457e+06".
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

std::string rangeText(const std::optional<double>& min, const std::optional<double>& max) {
    // Tests whether a bound is present, not its value, so a minimum of 0 is still printed.
    if (min && max) return " from " + numberText(*min) + " to " + numberText(*max);
    if (min) return " of " + numberText(*min) + " or more";
    if (max) return " of " + numberText(*max) + " or less";
    return "";
}

std::string quotedList(const std::vector<std::string>& names) {
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) s += (i ? ", " : "") + scenefile::q(names[i]);
    return s;
}

}  // namespace

std::string FieldType::describe() const {
    switch (kind) {
        case Kind::Bool: return "true or false";
        case Kind::Int: return "a whole number" + rangeText(min, max);
        case Kind::Float: return "a number" + rangeText(min, max);
        case Kind::Text:
            if (choices.empty()) return "a text";
            // With a noun such as "sound" this gives "a sound name"; without one the choices are
            // spelled out.
            return choiceNoun.empty() ? "one of " + quotedList(choices) : "a " + choiceNoun + " name";
        case Kind::Vec2: return "[x, y]";
        case Kind::Vec3: return "[x, y, z]";
        case Kind::Color: return "a colour [r, g, b, a] or \"#rrggbb\"";
        case Kind::ObjectRef: return "an object path";
        case Kind::ComponentRef: return "a path to an object with " + componentType;
        case Kind::List: return "a list of " + (element ? element->describe() : std::string("values"));
        case Kind::Custom: return customDescription;
    }
    return "a value";
}

// A list has no limits of its own here and takes those of its element type, through nested lists
// too. enforceLimits leaves the setter unwrapped when this is false.
bool FieldType::limited() const {
    if (kind == Kind::List) return element && element->limited();
    return !choices.empty() || min || max;
}

// Returns why v breaks the limits, or an empty string. A value of the wrong kind also gives an
// empty string, because reporting that is left to the conversion that follows.
std::string FieldType::outside(const Value& v) const {
    if (kind == Kind::List) {
        if (!element || !element->limited() || v.kind != Value::Kind::List) return {};
        // Stops at the first bad item and counts from 0, so a bad third entry is reported as "item
        // 2: ...".
        for (size_t i = 0; i < v.list.size(); ++i)
            if (std::string why = element->outside(v.list[i]); !why.empty()) return "item " + std::to_string(i) + ": " + why;
        return {};
    }
    if (kind == Kind::Text && !choices.empty() && v.kind == Value::Kind::Text) {
        if (std::find(choices.begin(), choices.end(), v.text) != choices.end()) return {};
        std::vector<std::string_view> named;  // the empty choice (a plain default) is never suggested
        for (const std::string& c : choices)
            if (!c.empty()) named.push_back(c);
        std::string close = v.text.empty() ? std::string() : scenefile::didYouMean(v.text, named);
        if (choiceNoun.empty()) return scenefile::q(v.text) + " is not one of " + quotedList(choices) + close;
        // With a noun, the hint or the full list of choices appears only when there is no close
        // match to suggest.
        if (close.empty()) close = " (" + (choiceHint.empty() ? "the choices are " + quotedList(choices) : choiceHint) + ")";
        return "unknown " + choiceNoun + " " + scenefile::q(v.text) + close;
    }
    // Both bounds are inclusive. With limits 0 to 1, the value 1 passes and 3 gives "expected a
    // number from 0 to 1, found 3".
    if ((kind == Kind::Int || kind == Kind::Float) && (min || max) && v.kind == Value::Kind::Number) {
        if ((min && v.number < *min) || (max && v.number > *max))
            return "expected " + describe() + ", found " + numberText(v.number);
    }
    return {};
}

// The pointer refers to an element of fields, so adding or removing fields can invalidate it.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const HandlerInfo* TypeInfo::handler(std::string_view n) const {
    for (const auto& h : handlers)
        if (h.name == n) return &h;
    return nullptr;
}

namespace detail {

// Needs each field's limits, default and setter to be in place already. A default that breaks its
// own limits throws here, at registration, rather than when the field is first used.
void enforceLimits(TypeInfo& info) {
    for (FieldInfo& f : info.fields) {
        if (!f.type.limited()) continue;
        if (std::string why = f.type.outside(f.defaultValue); !why.empty())
            throw std::logic_error(info.name + "." + f.name + ": the default lies outside the declared limits: " + why);
        // A number out of range is told with the default, a value known to make sense.
        std::string hint;
        if (f.defaultValue.kind == Value::Kind::Number) hint = " (the default is " + numberText(f.defaultValue.number) + ")";
        // The closure owns the old setter and a copy of the type, so it doesn't depend on where
        // the FieldInfo lives, and limits changed afterwards have no effect on it. A refused value
        // returns before convert runs, leaving the component untouched.
        f.set = [convert = std::move(f.set), type = f.type, hint](Component& c, const Value& v) -> std::string {
            if (std::string why = type.outside(v); !why.empty())
                return v.kind == Value::Kind::Number ? why + hint : why;
            return convert(c, v);
        };
    }
}

std::string expectKind(const Value& v, const char* wanted) {
    return std::string("expected ") + wanted + ", found " + describeKind(v);
}

std::string componentMissing(const Object& o, const char* typeName) {
    return "object \"" + o.path() + "\" has no " + typeName + " component";
}

std::string Convert<int>::from(const Value& v, int& out) {
    if (v.kind != Value::Kind::Number) return expectKind(v, "a whole number");
    // NaN is refused here too, since it never equals itself; infinity equals its own floor and is
    // caught by the range test below.
    if (v.number != std::floor(v.number)) return "expected a whole number, found " + std::to_string(v.number);
    // Must come before the cast, because converting a double that doesn't fit in an int is
    // undefined behaviour.
    if (v.number < -2147483648.0 || v.number > 2147483647.0) return "number out of range for a whole number";
    out = static_cast<int>(v.number);
    return {};
}

static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Convert<Color>::from(const Value& v, Color& out) {
    if (v.kind == Value::Kind::Text) {
        const std::string& s = v.text;
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1 and is overwritten only by the nine-character form, which has a
            // fourth pair of digits.
            float c[4] = {0, 0, 0, 1};
            // i steps over digit pairs while k counts channels; the length test above guarantees
            // that s[i + 1] exists. "#ff8800" gives 255, 136 and 0, which become 1, about 0.533
            // and 0.
            for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
                int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
                if (hi < 0 || lo < 0) return "\"" + s + "\" is not a colour like \"#ff8800\"";
                c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            out = {c[0], c[1], c[2], c[3]};
            return {};
        }
        return "\"" + s + "\" is not a colour like \"#ff8800\"";
    }
    if (v.kind != Value::Kind::Vec || v.vecSize < 3) return expectKind(v, "a colour [r, g, b, a] or \"#rrggbb\"");
    for (int i = 0; i < v.vecSize; ++i)
        if (v.vec[i] < 0.0f || v.vec[i] > 1.0f) return "colour components go from 0 to 1";
    out = {v.vec[0], v.vec[1], v.vec[2], v.vecSize == 4 ? v.vec[3] : 1.0f};
    return {};
}

}  // namespace detail

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [n, t] : byName_) out.push_back(t.get());
    return out;
}

// Takes ownership of info. The reference returned stays valid as other types are added, because
// each TypeInfo has its own heap allocation. On a duplicate name the first registration is kept
// and the new one is discarded with the exception.
TypeInfo& Registry::insert(std::unique_ptr<TypeInfo> info) {
    std::string name = info->name;
    auto [it, fresh] = byName_.try_emplace(name, std::move(info));
    if (!fresh) throw std::logic_error("component type registered twice: " + name);
    return *it->second;
}

Registry& registry() {
    // Built on the first call, so registration code that runs during static initialisation can use
    // it whatever the order of the source files.
    static Registry r;
    return r;
}

}  // namespace plimo
