/*
 * Describes the engine's built-in components to the scene loader and gives them their run-time
 * behaviour. Structured fields such as clips and bindings pass through a parser that returns an
 * empty string on success or a message, and through a writer that builds the same shape again. At
 * run time the animator picks a clip from its boolean parameters, writes sampled values into
 * objects and fires events through invokeBindings(), which sliders and buttons share. Cameras and
 * UI rectangles compute their geometry on request from the screen size. registerEngineComponents()
 * puts the types into the global registry once.
 */
#include "engine/components.h"

#include <algorithm>
#include <cmath>

#include "engine/call_profile.h"
#include "engine/look_names.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_runtime.h"
#include "platform/engine.h"

namespace plimo {

// --- declarations of the engine's components ------------------------------------

namespace {

// A look the front end cannot draw would silently show a plain shape, so `look` takes only
// the drawings' names, or "" for the plain shape.
std::vector<std::string> lookNames() {
    // The empty name comes first, then two names for a character and one for a prop: 2 characters
    // and 3 props would give 1 + 4 + 3 = 8 choices.
    std::vector<std::string> names{""};
    for (std::string_view c : looks::characters()) {
        names.emplace_back(c);
        names.push_back(std::string(c) + std::string(looks::kFrightSuffix));
    }
    for (std::string_view p : looks::props()) names.emplace_back(p);
    return names;
}

// What a message says of the looks when none is close to the one written.
std::string lookHint() {
    std::string listed;
    // Characters have to be listed first: this loop leaves out the comma before the first name,
    // while the props' loop puts one before each of its names.
    for (std::string_view c : looks::characters()) listed += (listed.empty() ? "" : ", ") + std::string(c);
    for (std::string_view p : looks::props()) listed += ", " + std::string(p);
    return "the looks are " + listed + "; a character's look ending in \"" + std::string(looks::kFrightSuffix) +
           "\" shows its frightened face";
}

}  // namespace

void Sprite::declare(Declaration<Sprite>& d) {
    d.field("shape", &Sprite::shape, {"box", "circle", "roundedBox", "polygon", "capsule", "triangle"})
        .field("size", &Sprite::size)
        .field("color", &Sprite::color)
        .field("visible", &Sprite::visible)
        .field("order", &Sprite::order)
        .field("outlineColor", &Sprite::outlineColor)
        .field("outlineWidth", &Sprite::outlineWidth)
        .field("points", &Sprite::points)
        .field("look", &Sprite::look)
        .choices(lookNames(), "look", lookHint())
        .field("tintLook", &Sprite::tintLook);
}

namespace {

// Reads one key's value into `out`, where `wanted` is the number of parts the property has. Parts
// that are not written keep what `out` held: a position given as [2, 5] sets x and y and leaves z
// alone. The upper limit of 4 keeps the copy within the array.
std::string keyValues(const Value& v, int wanted, float out[4]) {
    if (v.kind == Value::Kind::Number && wanted == 1) { out[0] = static_cast<float>(v.number); return {}; }
    if (v.kind == Value::Kind::Bool && wanted == 1) { out[0] = v.boolean ? 1.0f : 0.0f; return {}; }
    if (v.kind == Value::Kind::Vec && v.vecSize >= std::min(wanted, 2) && v.vecSize <= 4) {
        for (int i = 0; i < v.vecSize; ++i) out[i] = v.vec[i];
        // A colour given as three numbers is opaque: [1, 0, 0] becomes 1, 0, 0, 1.
        if (wanted == 4 && v.vecSize == 3) out[3] = 1.0f;
        return {};
    }
    return std::string("expected ") + (wanted == 1 ? "a number" : "a list of numbers") + ", found " + describeKind(v);
}

// Fills `t` step by step and returns at the first problem, so after an error `t` may be half
// filled and has to be thrown away, as parseClip() does. The property must be known before the
// keys are read, because it decides how many numbers a key holds.
std::string parseTrack(const Value& v, AnimTrack& t) {
    if (v.kind != Value::Kind::Map) return detail::expectKind(v, "a track {\"property\", \"keys\"}");
    if (const Value* target = v.at("target")) {
        // The target is kept as text and not as a pointer; apply() looks the child up again
        // whenever it runs. An object reference is reduced to its bare name, and an empty target
        // means the animator's own object.
        if (target->kind == Value::Kind::Text) t.target = target->text;
        else if (target->kind == Value::Kind::Object && target->object) t.target = target->object->name();
        else if (target->kind != Value::Kind::None) return "track target: expected a child path";
    }
    const Value* prop = v.at("property");
    if (!prop || prop->kind != Value::Kind::Text) return "track needs \"property\": position, rotation, scale, color or visible";
    static const std::pair<const char*, AnimTrack::Property> names[] = {
        {"position", AnimTrack::Property::Position}, {"rotation", AnimTrack::Property::Rotation},
        {"scale", AnimTrack::Property::Scale}, {"color", AnimTrack::Property::Color},
        {"visible", AnimTrack::Property::Visible}};
    bool found = false;
    for (auto& [n, p] : names)
        if (prop->text == n) { t.property = p; found = true; }
    if (!found) return "unknown track property \"" + prop->text + "\"";
    // Four parts for a colour, three for a position or scale, and one for a rotation, which is a
    // single angle, or for visibility.
    int wanted = t.property == AnimTrack::Property::Color ? 4
               : (t.property == AnimTrack::Property::Position || t.property == AnimTrack::Property::Scale) ? 3 : 1;
    const Value* keys = v.at("keys");
    if (!keys || keys->kind != Value::Kind::List) return "track needs \"keys\": a list of [time, value]";
    for (const Value& k : keys->list) {
        // A key is {"time": t, "value": v} or [t, v...].
        AnimKey key;
        if (k.kind == Value::Kind::Map) {
            const Value* time = k.at("time");
            const Value* val = k.at("value");
            if (!time || time->kind != Value::Kind::Number || !val) return "a key needs \"time\" and \"value\"";
            key.time = static_cast<float>(time->number);
            std::string err = keyValues(*val, wanted, key.value);
            if (!err.empty()) return "key value: " + err;
        } else {
            return "a key is {\"time\": seconds, \"value\": ...}";
        }
        // sampleTrack() searches forward and counts on this order. Equal times are allowed and
        // make a jump: with values 5 and then 9 both keyed at second 1, the track runs up to 5 and
        // gives 9 from second 1 on.
        if (!t.keys.empty() && key.time < t.keys.back().time) return "keys must be in time order";
        t.keys.push_back(key);
    }
    return {};
}

Value trackValue(const AnimTrack& t) {
    // Indexed by the enum's number, so the order of these names must stay that of
    // AnimTrack::Property. A property added to the enum needs an entry both here and in
    // parseTrack()'s table.
    static const char* names[] = {"position", "rotation", "scale", "color", "visible"};
    Value v;
    v.kind = Value::Kind::Map;
    v.map.emplace_back("target", Value::of(t.target));
    v.map.emplace_back("property", Value::of(names[static_cast<int>(t.property)]));
    std::vector<Value> keys;
    for (const AnimKey& k : t.keys) {
        Value kv;
        kv.kind = Value::Kind::Map;
        kv.map.emplace_back("time", Value::of(k.time));
        Value val;
        // One-part properties are written as a bare number. Visibility therefore comes out as 1 or
        // 0 and not as true or false, which keyValues() reads back to the same value.
        if (t.property == AnimTrack::Property::Rotation || t.property == AnimTrack::Property::Visible) {
            val = Value::of(k.value[0]);
        } else {
            val.kind = Value::Kind::Vec;
            val.vecSize = t.property == AnimTrack::Property::Color ? 4 : 3;
            for (int i = 0; i < val.vecSize; ++i) val.vec[i] = k.value[i];
        }
        kv.map.emplace_back("value", val);
        keys.push_back(kv);
    }
    v.map.emplace_back("keys", Value::listOf(std::move(keys)));
    return v;
}

// Goes through the keys in the order the map holds them and stops at the first error. The message
// can name the clip just when "name" was read before the faulty key. An unknown key is an error
// too, so a misspelt one is reported and not ignored.
std::string parseClip(const Value& v, AnimClip& c) {
    if (v.kind != Value::Kind::Map) return detail::expectKind(v, "a clip {\"name\", \"tracks\", ...}");
    for (const auto& [k, item] : v.map) {
        std::string err;
        if (k == "name") err = detail::Convert<std::string>::from(item, c.name);
        else if (k == "when") err = detail::Convert<std::string>::from(item, c.when);
        else if (k == "whenValue") err = detail::Convert<bool>::from(item, c.whenValue);
        else if (k == "loop") err = detail::Convert<bool>::from(item, c.loop);
        else if (k == "length") err = detail::Convert<float>::from(item, c.length);
        else if (k == "tracks") {
            if (item.kind != Value::Kind::List) err = "expected a list of tracks";
            // The test of `err` does two jobs: it skips the loop when the item was not a list, and
            // it ends the loop at the first bad track.
            for (size_t i = 0; err.empty() && i < item.list.size(); ++i) {
                AnimTrack t;
                err = parseTrack(item.list[i], t);
                if (!err.empty()) err = "track " + std::to_string(i) + ": " + err;
                else c.tracks.push_back(std::move(t));
            }
        } else if (k == "events") {
            if (item.kind != Value::Kind::List) err = "expected a list of events";
            for (size_t i = 0; err.empty() && i < item.list.size(); ++i) {
                const Value& e = item.list[i];
                // An event that is not a map leaves both pointers null, so the one test below
                // covers a wrong kind as well as a missing key.
                const Value* time = e.kind == Value::Kind::Map ? e.at("time") : nullptr;
                const Value* handler = e.kind == Value::Kind::Map ? e.at("handler") : nullptr;
                if (!time || time->kind != Value::Kind::Number || !handler || handler->kind != Value::Kind::Text) {
                    err = "event " + std::to_string(i) + ": needs \"time\" and \"handler\"";
                    break;
                }
                AnimEvent ev;
                ev.time = static_cast<float>(time->number);
                ev.handler = handler->text;
                if (const Value* arg = e.at("argument")) ev.argument = *arg;
                c.events.push_back(std::move(ev));
            }
        } else {
            err = "unknown clip key \"" + k + "\"";
        }
        if (!err.empty()) return (c.name.empty() ? std::string("clip") : "clip \"" + c.name + "\"") + ": " + err;
    }
    // Checked after the loop, so a clip that gives no length is judged by its default. A looping
    // clip has its length subtracted lap by lap in advance(), and a length of 0 would keep that
    // loop from ending.
    if (c.length <= 0.0f) return "clip \"" + c.name + "\": length must be above 0";
    return {};
}

// Writes the clip under the same keys parseClip() accepts, defaults included. A key added here
// must be added there as well, or a written clip would be refused as having an unknown key.
Value clipValue(const AnimClip& c) {
    Value v;
    v.kind = Value::Kind::Map;
    v.map.emplace_back("name", Value::of(c.name));
    v.map.emplace_back("when", Value::of(c.when));
    v.map.emplace_back("whenValue", Value::of(c.whenValue));
    v.map.emplace_back("loop", Value::of(c.loop));
    v.map.emplace_back("length", Value::of(c.length));
    std::vector<Value> tracks, events;
    for (const auto& t : c.tracks) tracks.push_back(trackValue(t));
    for (const auto& e : c.events) {
        Value ev;
        ev.kind = Value::Kind::Map;
        ev.map.emplace_back("time", Value::of(e.time));
        ev.map.emplace_back("handler", Value::of(e.handler));
        ev.map.emplace_back("argument", e.argument);
        events.push_back(ev);
    }
    v.map.emplace_back("tracks", Value::listOf(std::move(tracks)));
    v.map.emplace_back("events", Value::listOf(std::move(events)));
    return v;
}

// Reads into a list of its own and replaces `out` at the very end, so an error in any binding
// leaves the old bindings in place. The target's component is looked up here, which means it has
// to be on the object before the bindings that name it are read.
std::string parseBindings(const Value& v, std::vector<EventBinding>& out) {
    if (v.kind != Value::Kind::List) return detail::expectKind(v, "a list of {\"target\", \"component\", \"handler\"}");
    std::vector<EventBinding> list;
    for (size_t i = 0; i < v.list.size(); ++i) {
        const Value& b = v.list[i];
        std::string where = "binding " + std::to_string(i) + ": ";
        if (b.kind != Value::Kind::Map) return where + detail::expectKind(b, "{\"target\", \"component\", \"handler\"}");
        EventBinding e;
        const Value* target = b.at("target");
        const Value* comp = b.at("component");
        const Value* handler = b.at("handler");
        if (!target || target->kind != Value::Kind::Object || !target->object) return where + "needs \"target\", an object path";
        if (!comp || comp->kind != Value::Kind::Text) return where + "needs \"component\", a type name";
        if (!handler || handler->kind != Value::Kind::Text) return where + "needs \"handler\", a handler name";
        for (const auto& [k, item] : b.map)
            if (k != "target" && k != "component" && k != "handler" && k != "argument")
                return where + "unknown key \"" + k + "\"";
        e.target = target->object;
        e.component = comp->text;
        e.handler = handler->text;
        if (const Value* arg = b.at("argument")) e.argument = *arg;
        // Check the binding now, so that content errors show up when the scene is loaded.
        Component* c = e.target->get(e.component);
        if (!c) return where + "object \"" + e.target->path() + "\" has no " + e.component + " component";
        const HandlerInfo* h = c->type().handler(e.handler);
        if (!h) return where + e.component + " has no handler \"" + e.handler + "\"";
        // The opposite case passes: a handler that takes an argument may be bound without one,
        // since invokeBindings() can then supply the value of the moment, such as a slider's new
        // position.
        if (!h->hasArgument && !e.argument.isNone()) return where + "handler \"" + e.handler + "\" takes no argument";
        list.push_back(std::move(e));
    }
    out = std::move(list);
    return {};
}

Value bindingsValue(const std::vector<EventBinding>& list) {
    std::vector<Value> items;
    for (const auto& e : list) {
        Value v;
        v.kind = Value::Kind::Map;
        v.map.emplace_back("target", Value::of(e.target));
        v.map.emplace_back("component", Value::of(e.component));
        v.map.emplace_back("handler", Value::of(e.handler));
        // Left out when there is none, so a binding that was read without an argument is written
        // without one.
        if (!e.argument.isNone()) v.map.emplace_back("argument", e.argument);
        items.push_back(v);
    }
    return Value::listOf(std::move(items));
}

constexpr const char* kBindingShape = "a list of {\"target\": path, \"component\": type, \"handler\": name, \"argument\": value}";

}  // namespace

void Animator::declare(Declaration<Animator>& d) {
    d.field("parameters", &Animator::parameters)
        .custom("clips", "a list of clips {\"name\", \"when\", \"loop\", \"length\", \"tracks\", \"events\"}",
                [](Animator& a, const Value& v) -> std::string {
                    if (v.kind != Value::Kind::List) return detail::expectKind(v, "a list of clips");
                    // Clips gather here first, so one faulty clip leaves the animator's present
                    // list untouched instead of half replaced.
                    std::vector<AnimClip> parsed;
                    for (const Value& item : v.list) {
                        AnimClip c;
                        std::string err = parseClip(item, c);
                        if (!err.empty()) return err;
                        parsed.push_back(std::move(c));
                    }
                    a.clips = std::move(parsed);
                    return {};
                },
                [](const Animator& a) {
                    std::vector<Value> items;
                    for (const auto& c : a.clips) items.push_back(clipValue(c));
                    return Value::listOf(std::move(items));
                });
}

void ParticleEffect::declare(Declaration<ParticleEffect>& d) {
    d.field("kind", &ParticleEffect::kind, {"burst", "smoke", "bubbles", "confetti", "sparks"})
        .field("color", &ParticleEffect::color)
        .field("duration", &ParticleEffect::duration)
        .field("loop", &ParticleEffect::loop)
        .field("playOnStart", &ParticleEffect::playOnStart)
        .field("count", &ParticleEffect::count)
        .field("size", &ParticleEffect::size)
        .field("speed", &ParticleEffect::speed)
        .field("order", &ParticleEffect::order);
}

void LineDrawer::declare(Declaration<LineDrawer>& d) {
    d.field("points", &LineDrawer::points)
        .field("worldSpace", &LineDrawer::worldSpace)
        .field("shown", &LineDrawer::shown)
        .field("width", &LineDrawer::width)
        .field("color", &LineDrawer::color)
        .field("glow", &LineDrawer::glow);
}

void Trail::declare(Declaration<Trail>& d) {
    d.field("time", &Trail::time)
        .field("width", &Trail::width)
        .field("color", &Trail::color)
        .field("emitting", &Trail::emitting);
}

void SoundSource::declare(Declaration<SoundSource>& d) {
    d.field("clip", &SoundSource::clip)
        .field("volume", &SoundSource::volume)
        .field("loop", &SoundSource::loop)
        .field("playOnStart", &SoundSource::playOnStart)
        .field("length", &SoundSource::length);
}

void Camera::declare(Declaration<Camera>& d) {
    d.field("size", &Camera::size)
        .field("background", &Camera::background)
        .field("depth", &Camera::depth)
        .field("minAspect", &Camera::minAspect)
        .field("extraHeight", &Camera::extraHeight, {"above", "both"});
}

void Canvas::declare(Declaration<Canvas>& d) {
    d.field("sortOrder", &Canvas::sortOrder)
        .custom("referenceResolution", "[width, height] in canvas units, both above 0",
                [](Canvas& c, const Value& v) -> std::string {
                    Vec2 r;
                    if (std::string err = detail::Convert<Vec2>::from(v, r); !err.empty()) return err;
                    // Written as "not above 0" so that a NaN is refused along with zero and
                    // negatives. Canvas::scaleFor() divides by both parts.
                    if (!(r.x > 0) || !(r.y > 0)) return "both parts must be above 0";
                    c.referenceResolution = r;
                    return {};
                },
                [](const Canvas& c) { return Value::of(c.referenceResolution); })
        .field("match", &Canvas::match)
        .range(0, 1);
}

void UiRect::declare(Declaration<UiRect>& d) {
    // "anchor" is the point form and comes first, so that explicit anchorMin and anchorMax win.
    d.property("anchor", &UiRect::anchor, &UiRect::setAnchor)
        .field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("size", &UiRect::size);
}

void Text::declare(Declaration<Text>& d) {
    d.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("outline", &Text::outline)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineOffset", &Text::outlineOffset)
        .field("align", &Text::align, {"left", "center", "right"})
        .field("bold", &Text::bold);
}

void Slider::declare(Declaration<Slider>& d) {
    // "value" stands after the limits and wholeNumbers because setValue() clamps and rounds by
    // them. Applied earlier, a value of 80 meant for a range up to 100 would be cut to whatever
    // range the slider held before.
    d.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("interactable", &Slider::interactable)
        .field("handle", &Slider::handle)
        .field("color", &Slider::color)
        .field("fillColor", &Slider::fillColor)
        .property("value", &Slider::value, &Slider::setValue)
        .custom(
            "onValueChanged", kBindingShape,
            [](Slider& s, const Value& v) { return parseBindings(v, s.onValueChanged); },
            [](const Slider& s) { return bindingsValue(s.onValueChanged); });
}

void Image::declare(Declaration<Image>& d) {
    d.field("color", &Image::color)
        .field("shape", &Image::shape)
        .field("look", &Image::look)
        .choices(lookNames(), "look", lookHint())
        .field("fillAmount", &Image::fillAmount)
        .field("fillMethod", &Image::fillMethod, {"none", "horizontal", "vertical", "radial"});
}

void Button::declare(Declaration<Button>& d) {
    d.field("interactable", &Button::interactable)
        .custom("onClick", kBindingShape,
                [](Button& b, const Value& v) { return parseBindings(v, b.onClick); },
                [](const Button& b) { return bindingsValue(b.onClick); })
        .custom("onPress", kBindingShape,
                [](Button& b, const Value& v) { return parseBindings(v, b.onPress); },
                [](const Button& b) { return bindingsValue(b.onPress); })
        .custom("onRelease", kBindingShape,
                [](Button& b, const Value& v) { return parseBindings(v, b.onRelease); },
                [](const Button& b) { return bindingsValue(b.onRelease); });
}

// --- Animator ----------------------------------------------------------------------

bool Animator::hasParameter(std::string_view name) const {
    // Lets a caller ask first, since getBool() and setBool() raise a content error for a name that
    // is not listed.
    return std::find(parameters.begin(), parameters.end(), name) != parameters.end();
}

bool Animator::getBool(std::string_view name) const {
    // A parameter without a stored value yet reads as false. An unknown name falls through to
    // contentError(), and as nothing is returned after it, this method relies on that call not
    // coming back.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i] == name) return i < values_.size() && values_[i];
    object().scene().contentError(&object(), "the animator has no parameter \"" + std::string(name) + "\"");
}

void Animator::setBool(std::string_view name, bool value) {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i] == name) {
            // Parameters may have been added since onAttach() sized the values. The missing ones
            // are filled with false before the write, so the index is in range.
            if (values_.size() < parameters.size()) values_.resize(parameters.size(), 0);
            values_[i] = value ? 1 : 0;
            return;
        }
    object().scene().contentError(&object(), "the animator has no parameter \"" + std::string(name) + "\"");
}

// Attaching sets all parameters to false, including any set before.
void Animator::onAttach() { values_.assign(parameters.size(), 0); }

// Null stands for no clip: both the -1 that chooseClip() gives and an index past the end of a
// shortened clip list end up here.
const AnimClip* Animator::currentClip() const {
    return current_ >= 0 && current_ < static_cast<int>(clips.size()) ? &clips[static_cast<size_t>(current_)] : nullptr;
}

// The first clip in list order whose condition holds wins; failing that, the first clip without a
// condition, and failing that -1. With clips idle (no condition), run and jump, and both
// parameters true, the result is 1, for run, although idle comes first. A clip whose parameter is
// not listed cannot match.
int Animator::chooseClip() const {
    int fallback = -1;
    for (size_t i = 0; i < clips.size(); ++i) {
        const AnimClip& c = clips[i];
        if (c.when.empty()) {
            if (fallback < 0) fallback = static_cast<int>(i);
            continue;
        }
        for (size_t p = 0; p < parameters.size(); ++p)
            if (parameters[p] == c.when && (p < values_.size() && values_[p] != 0) == c.whenValue)
                return static_cast<int>(i);
    }
    return fallback;
}

namespace {
// Gives one part of the track's value at `time`: held at the first key before it, held at the last
// key after it, and linear between. With 2 at second 1 and 6 at second 3, time 1.5 lies a quarter
// of the way along and gives 3. A track without keys gives 0.
float sampleTrack(const AnimTrack& t, float time, int component) {
    const auto& k = t.keys;
    if (k.empty()) return 0.0f;
    if (time <= k.front().time) return k.front().value[component];
    if (time >= k.back().time) return k.back().value[component];
    for (size_t i = 1; i < k.size(); ++i)
        if (time < k[i].time) {
            // Visibility switches at a key and does not blend, so the earlier key's value holds
            // right up to the next one.
            if (t.property == AnimTrack::Property::Visible) return k[i - 1].value[component];
            float span = k[i].time - k[i - 1].time;
            float f = span > 0.0f ? (time - k[i - 1].time) / span : 1.0f;
            return lerp(k[i - 1].value[component], k[i].value[component], f);
        }
    return k.back().value[component];
}
}  // namespace

void Animator::apply(const AnimClip& clip, float t) {
    for (const AnimTrack& track : clip.tracks) {
        // The lookup is repeated on each call, so children may be added or replaced while a clip
        // runs. The error call has to leave the function, as `target` is used straight after it.
        Object* target = track.target.empty() ? &object() : object().child(track.target);
        if (!target) object().scene().contentError(&object(), "animation clip \"" + clip.name + "\" animates a missing child \"" + track.target + "\"");
        switch (track.property) {
            case AnimTrack::Property::Position:
                target->setLocalPosition({sampleTrack(track, t, 0), sampleTrack(track, t, 1), sampleTrack(track, t, 2)});
                break;
            case AnimTrack::Property::Rotation:
                // The angle is blended as a plain number before it becomes a rotation. Keys of 350
                // and 10 degrees therefore turn back through 180 and not the short way across 0;
                // 350 to 370 takes the short way.
                target->setLocalRotation(Quat::fromAngle(sampleTrack(track, t, 0)));
                break;
            case AnimTrack::Property::Scale:
                target->setLocalScale({sampleTrack(track, t, 0), sampleTrack(track, t, 1), sampleTrack(track, t, 2)});
                break;
            case AnimTrack::Property::Color:
                // The sprite has precedence: an image on the same object is coloured just when
                // there is no sprite. With neither, the track has no effect.
                if (auto* s = target->get<Sprite>()) s->color = {sampleTrack(track, t, 0), sampleTrack(track, t, 1), sampleTrack(track, t, 2), sampleTrack(track, t, 3)};
                else if (auto* im = target->get<Image>()) im->color = {sampleTrack(track, t, 0), sampleTrack(track, t, 1), sampleTrack(track, t, 2), sampleTrack(track, t, 3)};
                break;
            case AnimTrack::Property::Visible:
                if (auto* s = target->get<Sprite>()) s->visible = sampleTrack(track, t, 0) >= 0.5f;
                break;
        }
    }
}

void Animator::advance(float dt) {
    // The choice is made anew on each advance, so a parameter set by a handler or behaviour takes
    // effect here the next time. A change of clip spends the whole call on showing time 0, and
    // `dt` is not added to the new clip.
    int chosen = chooseClip();
    if (chosen != current_) {
        current_ = chosen;
        clipTime_ = 0.0f;
        if (const AnimClip* c = currentClip()) {
            apply(*c, 0.0f);
            // Events at time 0 have to fire here, because the search further down takes times
            // strictly after the previous one and the clip starts at 0. The empty component name
            // sends the event to all active behaviours on the object that have the handler.
            for (const AnimEvent& e : c->events)
                if (e.time <= 0.0f) invokeBindings({EventBinding{&object(), "", e.handler, e.argument}});
        }
        return;
    }
    const AnimClip* clip = currentClip();
    if (!clip || dt <= 0.0f) return;
    float before = clipTime_;
    float after = before + dt;
    // Events strictly after the previous time and up to the new one fire, wrapping for loops.
    std::vector<const AnimEvent*> due;
    auto collect = [&](float from, float to) {
        for (const AnimEvent& e : clip->events)
            if (e.time > from && e.time <= to) due.push_back(&e);
    };
    if (clip->loop) {
        // Takes off one lap at a time so that events in each lap fire, even if `dt` spans several.
        // With length 1, time 0.8 and dt 0.5, `after` is 1.3: events in (0.8, 1] are collected,
        // then those from 0 to 0.3, and the clip stands at 0.3. Landing exactly on the length does
        // not wrap yet.
        while (after > clip->length) {
            collect(before, clip->length);
            after -= clip->length;
            before = -1.0f;  // the next lap includes time 0
        }
        collect(before, after);
    } else {
        // Once the end is reached the test fails, so the final events fire a single time. The clip
        // then stays at its length and apply() keeps writing the last pose.
        if (before < clip->length) collect(before, std::min(after, clip->length));
        after = std::min(after, clip->length);
    }
    clipTime_ = after;
    apply(*clip, clipTime_);
    // Handlers run after the time is stored and the pose written, so they see the object as it
    // stands at the new time. `due` points into the clip's own events, so the clip list must stay
    // as it is until this loop ends.
    for (const AnimEvent* e : due) invokeBindings({EventBinding{&object(), "", e->handler, e->argument}});
}

// --- effects and sounds ------------------------------------------------------------

void ParticleEffect::onAttach() {
    // Starts even on an inactive object, unlike SoundSource::onAttach().
    if (playOnStart) play();
}

void ParticleEffect::play() {
    playing_ = true;
    elapsed_ = 0.0f;
    // Grows even if the effect was already playing, so code that compares serials can tell a
    // restart from the same run going on.
    ++playSerial_;
}

void ParticleEffect::stop() { playing_ = false; }

void ParticleEffect::advance(float dt) {
    if (!playing_) return;
    elapsed_ += dt;
    // A looping effect still counts its elapsed time but runs until stop().
    if (!loop && elapsed_ >= duration) playing_ = false;
}

void SoundSource::onAttach() {
    // On an inactive object the start is put off; onHierarchyActive() makes up for it when the
    // object becomes active.
    if (playOnStart && object().activeInHierarchy()) play();
}

void SoundSource::onHierarchyActive(bool active) {
    // Going inactive ends the sound for good. On return a sound with playOnStart begins again from
    // the start, while one started by play() alone stays silent.
    if (!active) playing_ = false;
    else if (playOnStart) play();
}

void SoundSource::play() {
    playing_ = true;
    elapsed_ = 0.0f;
    ++playSerial_;
}

void SoundSource::stop() { playing_ = false; }

void SoundSource::advance(float dt) {
    // A looping sound is not timed at all; stop() or deactivation ends it. For others the declared
    // `length` decides when playing ends.
    if (!playing_ || loop) return;
    elapsed_ += dt;
    if (elapsed_ >= length) playing_ = false;
}

// --- lines, cameras --------------------------------------------------------------

void LineDrawer::setPoint(int index, Vec3 p) {
    if (index < 0) return;
    const auto i = static_cast<size_t>(index);
    // Grows the line to reach the index: setting point 3 on an empty line makes four points, the
    // first three with default values. A negative index was dropped above, before the cast could
    // turn it into a huge one.
    if (i >= points.size()) points.resize(i + 1);
    points[i] = p;
}

Vec3 LineDrawer::worldPoint(int index) const {
    const auto i = static_cast<size_t>(index);
    // The sign is tested on the original number because the cast turns a negative index into a
    // very large one. An index outside the line gives a default point and no error.
    if (index < 0 || i >= points.size()) return {};
    return worldSpace ? points[i] : object().toWorld(points[i]);
}

// `size` is half the visible height in world units, so size 5 on a screen 1000 pixels high gives
// 10 / 1000 = 0.01 units per pixel. With minAspect 1.5 and a screen of 1000 by 1000, the width is
// too small and the result is 15 / 1000 = 0.015: still 15 units wide, but now 15 high. A height of
// 0 counts as one pixel to avoid dividing by it.
float Camera::unitsPerPixel(Vec2 screen) const {
    float h = screen.y > 0 ? screen.y : 1.0f;
    float perPixel = 2.0f * size / h;
    // Narrower than minAspect: keep that view's width, so the visible height grows.
    if (minAspect > 0 && screen.x > 0 && screen.x < screen.y * minAspect) perPixel = 2.0f * size * minAspect / screen.x;
    return perPixel;
}

Vec2 Camera::viewCentre(Vec2 screen) const {
    Vec3 c = object().position();
    if (extraHeight != "above") return c.xy();
    // Half of what is really visible, which exceeds `size` on a narrow screen. With size 5 and 15
    // units visible this is 7.5, so the centre rises by 2.5 and the bottom edge stays 5 below the
    // camera. On a wide enough screen the two are equal and nothing moves.
    float visibleHalf = (screen.y > 0 ? screen.y : 1.0f) * unitsPerPixel(screen) * 0.5f;
    return {c.x, c.y + visibleHalf - size};  // the bottom edge stays at the camera's y − size
}

Vec3 Camera::screenToWorld(Vec2 pixel, Vec2 screen) const {
    Vec2 c = viewCentre(screen);
    float u = unitsPerPixel(screen);
    // Pixel y is not flipped, so it counts upward like world y. At 0.01 units per pixel on a 1000
    // by 1000 screen, pixel (750, 500) lies 2.5 units right of the view's centre. The z returned
    // is the camera's own.
    return {c.x + (pixel.x - screen.x * 0.5f) * u, c.y + (pixel.y - screen.y * 0.5f) * u, object().position().z};
}

// The inverse of screenToWorld() for x and y; both use the same centre and scale and must change
// together. It divides by the units per pixel, so `size` may not be 0.
Vec2 Camera::worldToScreen(Vec3 world, Vec2 screen) const {
    Vec2 c = viewCentre(screen);
    float p = 1.0f / unitsPerPixel(screen);
    return {screen.x * 0.5f + (world.x - c.x) * p, screen.y * 0.5f + (world.y - c.y) * p};
}

// --- UI ------------------------------------------------------------------------------

float Canvas::scaleFor(Vec2 screen, Vec2 reference, float match) {
    // A screen or reference without area has no meaningful ratio, and its logarithm would be
    // infinite or NaN. Scale 1 keeps callers, which divide by the result, working.
    if (!(screen.x > 0) || !(screen.y > 0) || !(reference.x > 0) || !(reference.y > 0)) return 1.0f;
    float m = std::clamp(match, 0.0f, 1.0f);
    // Blended in log space, so that a window twice as wide and half as high stays at scale 1
    // with match 0.5.
    float logW = std::log(screen.x / reference.x), logH = std::log(screen.y / reference.y);
    // Match 0 follows the width alone and match 1 the height alone: on a 2000 by 500 screen with a
    // 1000 by 1000 reference these give 2 and 0.5.
    return std::exp(logW + (logH - logW) * m);
}

Vec2 Canvas::sizeFor(Vec2 screen) const {
    float s = scaleFor(screen);
    return {std::max(screen.x, 0.0f) / s, std::max(screen.y, 0.0f) / s};
}

const Canvas* Canvas::rootOf(const Object& o) {
    const Canvas* root = nullptr;
    // Goes on to the top after a hit, so the outermost canvas wins over nested ones. The object
    // itself is included, and null means that no canvas was found.
    for (const Object* p = &o; p; p = p->parent())
        if (const Canvas* c = p->get<Canvas>()) root = c;
    return root;
}

namespace {

// Widgets outside every canvas (never drawn, but they may be asked) sit on a default one.
float canvasScale(const Canvas* c, Vec2 screen) {
    return c ? c->scaleFor(screen) : Canvas::scaleFor(screen, Canvas::kReferenceResolution, Canvas::kMatch);
}

}  // namespace

float UiRect::scaleOn(Vec2 screen) const { return canvasScale(canvas(), screen); }

UiRect::Box UiRect::canvasBox() const { return canvasBoxOn(object().scene().engine().screenSize()); }

// Works out the rectangle from the outside in, calling itself on the nearest ancestor that has a
// UiRect. Objects between them without one are passed over, and their own positions play no part.
// With no such ancestor the whole screen, in canvas units, is the parent.
UiRect::Box UiRect::canvasBoxOn(Vec2 screen) const {
    const Canvas* root = canvas();
    float scale = canvasScale(root, screen);
    Box parentBox{0, 0, std::max(screen.x, 0.0f) / scale, std::max(screen.y, 0.0f) / scale};
    // The root canvas fills the screen whatever its own anchors, size or offset say.
    if (root && &root->object() == &object()) return parentBox;
    for (Object* p = object().parent(); p; p = p->parent())
        if (auto* r = p->get<UiRect>()) { parentBox = r->canvasBoxOn(screen); break; }
    // The anchors' span in the parent, grown by `size`; the pivot sits at the span's
    // pivot-weighted point plus the local offset. Scale shrinks or grows about the pivot.
    float x0 = parentBox.x + anchorMin.x * parentBox.w, x1 = parentBox.x + anchorMax.x * parentBox.w;
    float y0 = parentBox.y + anchorMin.y * parentBox.h, y1 = parentBox.y + anchorMax.y * parentBox.h;
    Vec3 off = object().localPosition();
    // For a parent 800 wide with both anchors at 0.5, pivot 0.5, size 200 and offset 10, the span
    // is the single point 400, the pivot lands on 410 and the box runs from 310 to 510.
    float px = x0 + pivot.x * (x1 - x0) + off.x;
    float py = y0 + pivot.y * (y1 - y0) + off.y;
    Vec3 s = object().localScale();
    // With anchors at 0 and 1 the size is an addition to the parent's width: -40 in a parent of
    // 800 gives 760. A mirrored object still has a positive width, and a size that takes away more
    // than the span gives 0.
    float w = std::max(0.0f, (x1 - x0 + size.x) * std::fabs(s.x));
    float h = std::max(0.0f, (y1 - y0 + size.y) * std::fabs(s.y));
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}

// Calls the bound handlers in list order. A binding's own argument goes before `dynamicArgument`,
// which carries the event's value, and a binding with no target is skipped.
void invokeBindings(const std::vector<EventBinding>& bindings, const Value& dynamicArgument) {
    for (const EventBinding& b : bindings) {
        Object* target = b.target;
        if (!target) continue;
        Scene& scene = target->scene();
        if (b.component.empty()) {
            // Animation events: every behaviour of the object that has the handler hears it.
            bool any = false;
            // Runs by index and asks for the count each time, so a handler that adds a component
            // to the object does not upset the loop.
            for (size_t i = 0; i < target->components().size(); ++i) {
                Component* c = target->components()[i].get();
                // Disabled behaviours are passed over and do not count as hearing the event, so if
                // no other has the handler the error below is raised. Bindings that name a
                // component have no such test and reach it even when disabled.
                if (!dynamic_cast<Behaviour*>(c) || !c->isActiveAndEnabled()) continue;
                if (const HandlerInfo* h = c->type().handler(b.handler)) {
                    any = true;
                    ProfiledCall profiled(c->type().name);
                    std::string err = h->call(*c, b.argument.isNone() ? dynamicArgument : b.argument);
                    if (!err.empty()) scene.contentError(target, "event \"" + b.handler + "\": " + err);
                }
            }
            if (!any) scene.contentError(target, "no behaviour has a handler \"" + b.handler + "\" for an animation event");
            continue;
        }
        Component* c = target->get(b.component);
        if (!c) scene.contentError(target, "has no " + b.component + " component for a bound event");
        const HandlerInfo* h = c->type().handler(b.handler);
        if (!h) scene.contentError(target, b.component + " has no handler \"" + b.handler + "\"");
        // The event's value is passed just to handlers that take one, so a slider's change can
        // also be bound to a handler without an argument.
        Value arg = b.argument.isNone() && h->hasArgument ? dynamicArgument : b.argument;
        ProfiledCall profiled(c->type().name);
        std::string err = h->call(*c, arg);
        if (!err.empty()) scene.contentError(target, "handler \"" + b.handler + "\": " + err);
    }
}

void Slider::setValue(float v) {
    // Sorting the limits lets a slider run backwards, with minValue above maxValue; std::clamp
    // requires the lower bound first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float next = std::clamp(v, lo, hi);
    if (wholeNumbers) next = std::round(next);
    // An unchanged value raises no event. This also ends the recursion when a handler sets the
    // slider to the value it just received, since `value_` is stored before the handlers run.
    if (next == value_) return;
    value_ = next;
    // A value set before the slider is attached, or while its object is inactive, is stored
    // silently.
    if (attached() && object().activeInHierarchy()) invokeBindings(onValueChanged, Value::of(value_));
}

float Slider::normalized() const {
    float span = maxValue - minValue;
    // Works for reversed limits as well: from 20 down to 10, the value 15 gives -5 / -10 = 0.5.
    // Equal limits give 0 instead of a division by 0.
    return span != 0.0f ? (value_ - minValue) / span : 0.0f;
}

bool Button::usable() const { return interactable && isActiveAndEnabled(); }

void Button::press() {
    if (!usable()) return;
    // Counts the presses now holding the button, so a second finger adds to the count but does not
    // fire onPress again.
    if (holders_++ > 0) return;
    pressed_ = true;
    invokeBindings(onPress);
}

void Button::release(bool inside) {
    // Ignores a release with no press before it, and waits for the last holder. With two fingers
    // down the first release does nothing, and the second alone decides through `inside` whether
    // there is a click.
    if (holders_ == 0 || --holders_ > 0) return;
    pressed_ = false;
    // Tested after the count and the flag are reset, so a button disabled while held does not stay
    // pressed; it merely fires no events.
    if (!usable()) return;
    invokeBindings(onRelease);
    // onClick follows onRelease, and usable() is not asked again between them, so a release
    // handler that disables the button does not hold back the click.
    if (inside) invokeBindings(onClick);
}

void Button::click() {
    if (!usable()) return;
    // If the button is already held, the click fires alone and leaves the holders' count to the
    // real press. Otherwise a full press and release runs, in the order onPress, onRelease,
    // onClick.
    if (pressed_) {
        invokeBindings(onClick);
        return;
    }
    press();
    release(true);
}

// --- registration ----------------------------------------------------------------------

void registerEngineComponents() {
    // A second call does nothing, so the types are not added to the global registry twice.
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = registry();
    r.add<Sprite>();
    r.add<Animator>();
    r.add<ParticleEffect>();
    r.add<LineDrawer>();
    r.add<Trail>();
    r.add<SoundSource>();
    r.add<Camera>();
    r.add<Canvas>();
    r.add<UiRect>();
    r.add<Text>();
    r.add<Slider>();
    r.add<Image>();
    r.add<Button>();
    // The physics components are registered by the physics code itself, in the same once-guarded
    // pass.
    PhysicsWorld::registerComponents(r);
}

}  // namespace plimo
