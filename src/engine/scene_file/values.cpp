/*
 * Turns parsed JSON into content values and words the messages for those refused. The number
 * readers share one range test, and toValue walks lists and objects recursively, passing down the
 * declared type and the depth. A failure deep inside comes back through err, and each level on the
 * way out puts its item number or key in front.
 */
#include "engine/scene_file/values.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/scene_file/limits.h"
#include "engine/scene_file/suggestions.h"

namespace plimo::scenefile {

namespace {

std::string numberText(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

bool isRefKind(const FieldType* t) {
    return t && (t->kind == FieldType::Kind::ObjectRef || t->kind == FieldType::Kind::ComponentRef);
}

}  // namespace

bool numberInRange(double d) { return std::isfinite(d) && std::fabs(d) <= kMaxNumber; }

// On an out-of-range number, out is already written when false is returned.
bool readNumber(JV j, double& out) {
    if (!j.isNumber()) return false;
    out = j.number();
    return numberInRange(out);
}

std::string outOfRange(double d) {
    return "the number " + numberText(d) + " is out of range (numbers go up to 1e12)";
}

// Names the first offending number and looks one level deep; a list inside the list is not
// searched. An empty result means the range was not the reason.
std::string rangeProblem(JV j) {
    if (j.isNumber() && !numberInRange(j.number())) return outOfRange(j.number());
    for (size_t i = 0; j.isArray() && i < j.size(); ++i)
        if (j[i].isNumber() && !numberInRange(j[i].number())) return outOfRange(j[i].number());
    return {};
}

std::string valueText(JV v) {
    if (v.isNumber()) return "the number " + numberText(v.number());
    if (v.isArray()) return "a list of " + std::to_string(v.size()) + (v.size() == 1 ? " item" : " items");
    if (v.isString() && v.text().empty()) return "an empty text";
    return jsonKind(v);
}

// The caller provides room for maxN floats. After false, n and the first entries of out may
// already be overwritten, so neither should be used.
bool readNumbers(JV j, size_t minN, size_t maxN, float* out, size_t& n) {
    if (!j.isArray() || j.size() < minN || j.size() > maxN) return false;
    n = j.size();
    for (size_t i = 0; i < n; ++i) {
        double d;
        if (!readNumber(j[i], d)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

bool toValue(JV j, const FieldType* t, int level, Value& out, std::string& err) {
    // A custom value has no declared type for its parts, so from here on the type is dropped and
    // the depth count starts at 0.
    if (t && t->kind == FieldType::Kind::Custom) {
        t = nullptr;
        level = 0;
    }
    switch (j.type()) {
        case JV::Type::Null: out = Value::none(); return true;
        case JV::Type::Bool: out = Value::of(j.boolean()); return true;
        case JV::Type::Number:
            if (!numberInRange(j.number())) {
                err = outOfRange(j.number());
                return false;
            }
            out = Value::of(j.number());
            return true;
        case JV::Type::String:
            out = isRefKind(t) ? Value::ref(j.str()) : Value::of(j.str());
            return true;
        case JV::Type::Array: {
            if (j.size() > kMaxListItems) {
                err = "the list has " + std::to_string(j.size()) + " items; at most " + std::to_string(kMaxListItems) + " are allowed";
                return false;
            }
            bool listField = t && t->kind == FieldType::Kind::List;
            // Without a declared list type, two to four numbers become a vector: [1, 2] gives a
            // Vec of size 2, while [1] or five numbers give a list. A List field keeps [1, 2] as a
            // list.
            bool numbers = j.size() >= 2 && j.size() <= 4;
            for (size_t i = 0; numbers && i < j.size(); ++i) numbers = j[i].isNumber();
            if (!listField && numbers) {
                Value v;
                v.kind = Value::Kind::Vec;
                v.vecSize = static_cast<int>(j.size());
                for (size_t i = 0; i < j.size(); ++i) {
                    if (!numberInRange(j[i].number())) {
                        err = outOfRange(j[i].number());
                        return false;
                    }
                    v.vec[i] = static_cast<float>(j[i].number());
                }
                out = std::move(v);
                return true;
            }
            const FieldType* element = listField ? t->element.get() : nullptr;
            std::vector<Value> items(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                // A level of -1 is passed on unchanged, so depth is counted only inside a custom
                // value. Errors read from the outside in, such as: item 2: "speed": the number
                // 1e+300 is out of range.
                if (!toValue(j[i], element, level < 0 ? -1 : level + 1, items[i], err)) {
                    err = "item " + std::to_string(i) + ": " + err;
                    return false;
                }
            }
            out = Value::listOf(std::move(items));
            return true;
        }
        case JV::Type::Object: {
            if (j.size() > kMaxListItems) {
                err = "the object has more than " + std::to_string(kMaxListItems) + " keys";
                return false;
            }
            if (auto dup = duplicateKey(j)) {
                err = "the key " + q(*dup) + " is written twice";
                return false;
            }
            Value v;
            v.kind = Value::Kind::Map;
            v.map.reserve(j.size());
            for (size_t k = 0; k < j.size(); ++k) {
                std::string_view key = j.key(k);
                JV item = j.value(k);
                Value e;
                // In a custom value, {"target": "A"} is at level 0 and [{"target": "A"}] at level
                // 1, so both become references. In {"tracks": [{"target": "A"}]} the inner object
                // is at level 2 and its target stays a text.
                if (level >= 0 && level <= 1 && key == "target" && item.isString()) {
                    e = Value::ref(item.str());
                } else if (!toValue(item, nullptr, level < 0 ? -1 : level + 1, e, err)) {
                    err = q(key) + ": " + err;
                    return false;
                }
                v.map.emplace_back(std::string(key), std::move(e));
            }
            out = std::move(v);
            return true;
        }
    }
    err = "unsupported value";
    return false;
}

}  // namespace plimo::scenefile
