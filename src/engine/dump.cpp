// The end state of a run as JSON, for determinism checks and for reading what a run did.
#include "engine/dump.h"

#include <charconv>
#include <cmath>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/components.h"
#include "platform/declaration.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace plimo {

namespace {

using nlohmann::json;

// Most engine numbers are floats widened to double; writing the float's shortest form keeps
// the dump readable ("0.1", not "0.10000000149011612") and still exact.
json number(double v) {
    // JSON has no form for infinity or NaN, so both are written as null.
    if (!std::isfinite(v)) return nullptr;
    auto f = static_cast<float>(v);
    // A double that no float holds exactly keeps its full precision: 16777217 would round to
    // 16777216 as a float, so it is returned as it came.
    if (static_cast<double>(f) != v) return v;
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc()) return v;
    double shortest = v;
    // Reading the short text back as a double is what drops the extra digits: the float nearest
    // 0.1 prints as "0.1", and the double read from that prints as 0.1 too.
    std::from_chars(buf, end, shortest);
    return shortest;
}

json number(float v) { return number(static_cast<double>(v)); }

json integer(double v) {
    // A whole number is stored as a JSON integer, so 3.0 appears as 3. The limit stays just under
    // 2^53, up to which a double holds every whole number exactly, and keeps the cast inside 64
    // bits. Fractions, larger values and non-finite ones fall through to number().
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9.0e15) return static_cast<std::int64_t>(v);
    return number(v);
}

json vec(Vec3 v) { return json::array({number(v.x), number(v.y), number(v.z)}); }

class Writer {
public:
    explicit Writer(const SceneRuntime& scene) {
        // The set is filled once, so a Writer must not be used after the scene's objects have
        // changed. It holds bare pointers and owns nothing.
        for (const auto& o : scene.allObjects())
            if (!o->destroyed()) live_.insert(o.get());
    }

    // `type` is what the declaration says the value is, when known; it picks integers over floats.
    json value(const Value& v, const FieldType* type) const {
        switch (v.kind) {
            case Value::Kind::None: return nullptr;
            case Value::Kind::Bool: return v.boolean;
            case Value::Kind::Number:
                if (type && type->kind == FieldType::Kind::Float) return number(v.number);
                if (type && type->kind == FieldType::Kind::Int) return integer(v.number);
                // Without a declared numeric type the value itself decides: 2.0 becomes 2 and 2.5
                // stays 2.5. Infinity equals its own floor and goes to integer(), which hands it
                // on to number() and so to null.
                return v.number == std::floor(v.number) ? integer(v.number) : number(v.number);
            case Value::Kind::Text: return v.text;
            case Value::Kind::Ref: return v.text;
            case Value::Kind::Vec: {
                json a = json::array();
                // At most four components are written, whatever vecSize says.
                for (int i = 0; i < v.vecSize && i < 4; ++i) a.push_back(number(v.vec[i]));
                return a;
            }
            case Value::Kind::Object:
                if (!v.object) return nullptr;
                // A reference may outlive its object; never read through a stale pointer.
                if (!live_.count(v.object)) return "(destroyed)";
                return v.object->path();
            case Value::Kind::List: {
                // The declared element type is passed down so that items of a list, or of a list
                // inside a list, get the same choice of integer or float as a plain field.
                const FieldType* element = type && type->element ? type->element.get() : nullptr;
                json a = json::array();
                for (const Value& item : v.list) a.push_back(value(item, element));
                return a;
            }
            case Value::Kind::Map: {
                json m = json::object();
                // Map items are written without a declared type, so their numbers are formatted by
                // value alone.
                for (const auto& [k, item] : v.map) m[k] = value(item, nullptr);
                return m;
            }
        }
        return nullptr;
    }

    json object(const Object& o) const {
        json j;
        j["path"] = o.path();
        j["name"] = o.name();
        j["tag"] = o.tag();
        j["active"] = o.activeInHierarchy();
        j["activeSelf"] = o.activeSelf();
        j["position"] = vec(o.position());
        j["rotation"] = vec(o.eulerAngles());
        json components = json::array();
        for (const auto& c : o.components()) {
            json cj;
            cj["type"] = c->type().name;
            cj["enabled"] = c->enabled();
            json fields = json::object();
            // A field without a getter is left out, which keeps it apart from a field whose value
            // is null.
            for (const FieldInfo& f : c->type().fields)
                if (f.get) fields[f.name] = value(f.get(*c), &f.type);
            cj["fields"] = std::move(fields);
            // state() returns null for a component kind it has nothing to tell about, and then the
            // "state" key is missing rather than null.
            if (json st = state(*c); !st.is_null()) cj["state"] = std::move(st);
            components.push_back(std::move(cj));
        }
        j["components"] = std::move(components);
        return j;
    }

private:
    // What a component is doing, beyond its fields: for checking the timing of a motion, an
    // animation, a sound or an effect.
    static json state(const Component& c) {
        if (const auto* body = dynamic_cast<const Body*>(&c)) {
            Vec2 v = body->velocity();
            // nlohmann::json turns a brace list into an object when each entry is a pair that
            // starts with a string; otherwise it would become an array.
            return {{"velocity", json::array({number(v.x), number(v.y)})},
                    {"angularVelocity", number(body->angularVelocity())}};
        }
        if (const auto* animator = dynamic_cast<const Animator*>(&c)) {
            json parameters = json::object();
            for (const std::string& p : animator->parameters) parameters[p] = animator->getBool(p);
            const AnimClip* clip = animator->currentClip();
            // Both branches are wrapped in json because the conditional operator needs one common
            // type for a string and a null.
            return {{"parameters", std::move(parameters)}, {"clip", clip ? json(clip->name) : json(nullptr)}};
        }
        if (const auto* sound = dynamic_cast<const SoundSource*>(&c)) return {{"playing", sound->isPlaying()}};
        if (const auto* effect = dynamic_cast<const ParticleEffect*>(&c)) return {{"playing", effect->isPlaying()}};
        return nullptr;
    }

    std::unordered_set<const Object*> live_;
};

json prefsJson(const Prefs& prefs) {
    json out = json::object();
    for (const Prefs::Entry& e : prefs.entries()) {
        json j;
        switch (e.kind) {
            case Prefs::Kind::Int: j["kind"] = "int"; j["value"] = e.intValue; break;
            case Prefs::Kind::Float: j["kind"] = "float"; j["value"] = number(e.floatValue); break;
            case Prefs::Kind::Text: j["kind"] = "text"; j["value"] = e.textValue; break;
        }
        // Assigning by key means that a later entry with the same key would replace an earlier
        // one.
        out[e.key] = std::move(j);
    }
    return out;
}

}  // namespace

std::string dumpState(const SceneRuntime& scene, const Prefs& prefs, long runFrame) {
    Writer w(scene);
    json root;
    root["scene"] = scene.name();
    root["frame"] = scene.frameCount();
    if (runFrame >= 0) root["runFrame"] = runFrame;
    root["time"] = scene.time();
    root["timeScale"] = number(scene.engine().timeScale());
    json objects = json::array();
    // Objects without a name get no entry here, yet the Writer still counts them as live, so a
    // reference to one is written as its path and not as "(destroyed)".
    for (const auto& o : scene.allObjects())
        if (!o->destroyed() && !o->name().empty()) objects.push_back(w.object(*o));
    root["objects"] = std::move(objects);
    root["prefs"] = prefsJson(prefs);
    // Texts from content or the store may hold broken UTF-8; replace it rather than throw.
    return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string dumpList(const std::vector<std::string>& states) {
    json list = json::array();
    // Each text is parsed so that it nests as an object instead of an escaped string. json::parse
    // throws on text that is not valid JSON.
    for (const std::string& text : states) list.push_back(json::parse(text));
    return list.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace plimo
