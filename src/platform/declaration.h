// The one block in which a component type says what content may set on it and call on it.
//
//   static void declare(Declaration<player>& d) {
//       d.field("HowManyStar", &player::HowManyStar).atLeast(0)
//        .field("Flag", &player::Flag).required()
//        .handler("Restartt", &player::Restartt)
//        .looksUp("Main Camera", "camerafollow");
//   }
//
// A field may say more than its kind: its default (a member's initial value), a range for a
// number, a list of words for a text, that a reference must be set. The scene loader, the
// content checker, the dump, copies of objects and the binding of button and animation
// events all read this declaration and nothing else.
//
// What the type finds while it runs, and relies on, is declared here too, so that the loader
// and the checker find it missing before play rather than the scene stopping at its first use:
//
//   needsOwn(component)                      a component it uses on its own object
//   needsAnimatorParameter(parameter)        a parameter it sets on its own object's animator
//   needsInParent(component)                 a component it uses on its own object or, failing
//                                            that, on the nearest parent that has one
//   needsAnimatorParameterInParent(parameter)    a parameter it sets on that nearest animator
//   looksUp(name, component)                 an active object it finds by name (and a component
//                                            on it; call again for another component)
//   looksUpWhenTagged(tag, name, component)  the same, demanded only in scenes that hold an
//                                            object with `tag` (a lookup made when it meets one)
//   looksUpWhen(flag, value, name, component)    the same, demanded only of a component whose
//                                            true-or-false field `flag` holds `value`
//   looksUpChildOfNamed(name, child, component)  a child under an object it finds by name
//   looksUpChild(field, child, component)    a child under the object a reference field points to
//   needsOn(field, component)                a component on the object a reference field points to
//   needsAnimatorParameterOn(field, parameter)   a parameter it sets on the animator of the
//                                            object a reference field points to
//   looksUpTag(tag, component, unlessNamed)  a component every object with `tag` must carry
//   looksUpTagParent(tag, component)         a parent every object with `tag` must have (and a
//                                            component on it)
//   needsTaggedAnimatorParameter(tag, parameter) a parameter every object with `tag` must have
//                                            on its animator
//
// A lookup the logic makes only after checking for null (optional by design) is not declared.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/value.h"

namespace plimo {

/// What a field accepts.
struct FieldType {
    enum class Kind { Bool, Int, Float, Text, Vec2, Vec3, Color, ObjectRef, ComponentRef, List, Custom };
    Kind kind = Kind::Bool;
    std::string componentType;         ///< ComponentRef (or List of them): the component's type name
    std::vector<std::string> choices;  ///< Text: allowed values when not empty
    /// Text with choices: the word messages name a value by ("look": `unknown look "x"`), and
    /// what they say of the choices when none is close. Without a noun a message lists them.
    std::string choiceNoun, choiceHint;
    std::optional<double> min, max;    ///< Int, Float: the range of values, both ends included
    std::shared_ptr<FieldType> element;  ///< List: the element type
    std::string customDescription;      ///< Custom: what the value looks like, for messages

    static FieldType of(Kind k, std::string component = {}) {
        FieldType t;
        t.kind = k;
        t.componentType = std::move(component);
        return t;
    }

    /// "a number", "a whole number from 0 to 31", "an object reference", "a list of sprite references", ...
    std::string describe() const;
    /// Why `v` lies outside the choices or the range (of a list: of one of its items); empty
    /// when it fits, and for a value of another kind, which the conversion refuses.
    std::string outside(const Value& v) const;
    /// True when choices or a range limit the values (of a list: its items).
    bool limited() const;
};

struct FieldInfo {
    std::string name;
    FieldType type;
    /// A reference (or list of references) content must set: the loader and the checker report
    /// one left empty (or a list item left null) before the scene runs.
    bool required = false;
    /// What the field holds when content leaves it out, for messages and documentation; none
    /// when the declaration cannot tell (fields behind a getter).
    Value defaultValue;
    /// Sets the field from a value whose references are resolved; refuses a value outside the
    /// type's choices or range. Returns an error text, empty on success.
    std::function<std::string(Component&, const Value&)> set;
    std::function<Value(const Component&)> get;
};

struct HandlerInfo {
    std::string name;
    bool hasArgument = false;
    FieldType argument;  ///< when hasArgument
    /// Calls the handler. Returns an error text when the argument does not fit, empty on success.
    std::function<std::string(Component&, const Value&)> call;
};

/// Something a type finds at run time and relies on: an object (its own, one found by name or
/// by tag, or the one a reference field points to), perhaps a child below it, and what that
/// must carry. The checker and the loader report each one missing before the scene runs.
struct ObjectNeed {
    enum class From {
        Own,     ///< the type's own object
        Parent,  ///< the type's own object, or the nearest parent carrying `component`
        Name,    ///< the first active object named `key`; it must exist
        Tag,     ///< every object tagged `key`
        Field,   ///< the object (or each object of a list) the reference field `key` points to
    };
    From from = From::Own;
    std::string key;        ///< Name: the object's name; Tag: the tag; Field: the field; Own, Parent: empty
    std::string child;      ///< a child path below that object ("Home/Text"); empty: the object itself
    std::string component;  ///< a component type it must carry; empty: being there is enough
    std::string parameter;  ///< an animator parameter its animator must have (component "animator")
    std::string whenTag;    ///< Name: demanded only in scenes that hold an object with this tag
    /// Name: demanded only of a component whose true-or-false field `whenField` is `whenFieldIs`.
    std::string whenField;
    bool whenFieldIs = true;
    std::string unlessNamed;  ///< Tag: a tagged object of this name is left alone
    bool ofParent = false;    ///< Tag: the need is of each tagged object's parent, which must exist
};

struct TypeInfo {
    std::string name;
    bool isBehaviour = false;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>(Object&)> create;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    /// What it finds at run time and relies on (see ObjectNeed), in declaration order.
    std::vector<ObjectNeed> needs;

    const FieldInfo* field(std::string_view n) const;
    const HandlerInfo* handler(std::string_view n) const;
};

// --- conversions between member types and values ----------------------------

namespace detail {

std::string expectKind(const Value& v, const char* wanted);
std::string componentMissing(const Object& o, const char* typeName);

template <class M, class = void> struct Convert;  // unsupported member type: compile error

template <> struct Convert<bool> {
    static FieldType type() { return FieldType::of(FieldType::Kind::Bool); }
    static std::string from(const Value& v, bool& out) {
        if (v.kind != Value::Kind::Bool) return expectKind(v, "true or false");
        out = v.boolean;
        return {};
    }
    static Value to(bool b) { return Value::of(b); }
};

template <> struct Convert<int> {
    static FieldType type() { return FieldType::of(FieldType::Kind::Int); }
    static std::string from(const Value& v, int& out);
    static Value to(int n) { return Value::of(n); }
};

template <> struct Convert<float> {
    static FieldType type() { return FieldType::of(FieldType::Kind::Float); }
    static std::string from(const Value& v, float& out) {
        if (v.kind != Value::Kind::Number) return expectKind(v, "a number");
        out = static_cast<float>(v.number);
        return {};
    }
    static Value to(float n) { return Value::of(n); }
};

template <> struct Convert<std::string> {
    static FieldType type() { return FieldType::of(FieldType::Kind::Text); }
    static std::string from(const Value& v, std::string& out) {
        if (v.kind != Value::Kind::Text) return expectKind(v, "a text");
        out = v.text;
        return {};
    }
    static Value to(const std::string& s) { return Value::of(s); }
};

template <> struct Convert<Vec2> {
    static FieldType type() { return FieldType::of(FieldType::Kind::Vec2); }
    static std::string from(const Value& v, Vec2& out) {
        if (v.kind != Value::Kind::Vec || v.vecSize < 2 || v.vecSize > 3) return expectKind(v, "[x, y]");
        out = {v.vec[0], v.vec[1]};
        return {};
    }
    static Value to(Vec2 p) { return Value::of(p); }
};

template <> struct Convert<Vec3> {
    static FieldType type() { return FieldType::of(FieldType::Kind::Vec3); }
    static std::string from(const Value& v, Vec3& out) {
        if (v.kind != Value::Kind::Vec || v.vecSize < 2 || v.vecSize > 3) return expectKind(v, "[x, y] or [x, y, z]");
        out = {v.vec[0], v.vec[1], v.vecSize == 3 ? v.vec[2] : 0.0f};
        return {};
    }
    static Value to(Vec3 p) { return Value::of(p); }
};

template <> struct Convert<Color> {
    static FieldType type() { return FieldType::of(FieldType::Kind::Color); }
    static std::string from(const Value& v, Color& out);  // [r, g, b], [r, g, b, a] or "#rrggbb[aa]"
    static Value to(Color c) { return Value::of(c); }
};

template <> struct Convert<Object*> {
    static FieldType type() { return FieldType::of(FieldType::Kind::ObjectRef); }
    static std::string from(const Value& v, Object*& out) {
        if (v.kind == Value::Kind::None) { out = nullptr; return {}; }
        if (v.kind != Value::Kind::Object) return expectKind(v, "an object reference");
        out = v.object;
        return {};
    }
    static Value to(Object* o) { return Value::of(o); }
};

template <class C>
struct Convert<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static FieldType type() { return FieldType::of(FieldType::Kind::ComponentRef, C::kType); }
    static std::string from(const Value& v, C*& out) {
        if (v.kind == Value::Kind::None) { out = nullptr; return {}; }
        if (v.kind != Value::Kind::Object) return expectKind(v, "an object reference");
        if (!v.object) { out = nullptr; return {}; }
        out = v.object->get<C>();
        if (!out) return componentMissing(*v.object, C::kType);
        return {};
    }
    static Value to(C* c) { return Value::of(c ? &c->object() : nullptr); }
};

template <class E> struct Convert<std::vector<E>> {
    static FieldType type() {
        FieldType t = FieldType::of(FieldType::Kind::List);
        t.element = std::make_shared<FieldType>(Convert<E>::type());
        t.componentType = t.element->componentType;
        return t;
    }
    static std::string from(const Value& v, std::vector<E>& out) {
        if (v.kind != Value::Kind::List) return expectKind(v, "a list");
        std::vector<E> items(v.list.size());
        for (size_t i = 0; i < v.list.size(); ++i) {
            E e{};
            std::string err = Convert<E>::from(v.list[i], e);
            if (!err.empty()) return "item " + std::to_string(i) + ": " + err;
            items[i] = std::move(e);
        }
        out = std::move(items);
        return {};
    }
    static Value to(const std::vector<E>& items) {
        std::vector<Value> vs;
        vs.reserve(items.size());
        for (const auto& e : items) vs.push_back(Convert<E>::to(e));
        return Value::listOf(std::move(vs));
    }
};

/// Makes each limited field's setter refuse values outside its choices or range, and checks
/// that every declared default fits its own field. Throws std::logic_error when one does not.
void enforceLimits(TypeInfo& info);

template <class M> struct MethodArg;
template <class T> struct MethodArg<void (T::*)()> { using type = void; };
template <class T, class A> struct MethodArg<void (T::*)(A)> { using type = std::decay_t<A>; };

}  // namespace detail

template <class T>
class Declaration {
public:
    explicit Declaration(TypeInfo& info) : info_(info) {}

    /// A content field stored in a member. Its default is the member's initial value.
    template <class M>
    Declaration& field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.type = detail::Convert<M>::type();
        f.set = [member](Component& c, const Value& v) {
            return detail::Convert<M>::from(v, static_cast<T&>(c).*member);
        };
        f.get = [member](const Component& c) {
            return detail::Convert<M>::to(static_cast<const T&>(c).*member);
        };
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            f.defaultValue = detail::Convert<M>::to(prototype().*member);
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// A text field limited to a set of values.
    Declaration& field(const char* name, std::string T::*member, std::vector<std::string> allowed) {
        return field(name, member).choices(std::move(allowed));
    }

    /// A content field behind a getter and a setter (engine components with live state).
    template <class M, class G>
    Declaration& property(const char* name, G getter, void (T::*setter)(M)) {
        using Plain = std::decay_t<M>;
        FieldInfo f;
        f.name = name;
        f.type = detail::Convert<Plain>::type();
        f.set = [setter](Component& c, const Value& v) {
            Plain tmp{};
            std::string err = detail::Convert<Plain>::from(v, tmp);
            if (err.empty()) (static_cast<T&>(c).*setter)(tmp);
            return err;
        };
        f.get = [getter](const Component& c) {
            return detail::Convert<Plain>::to((static_cast<const T&>(c).*getter)());
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// A text property limited to a set of values.
    template <class G>
    Declaration& property(const char* name, G getter, void (T::*setter)(const std::string&),
                          std::vector<std::string> allowed) {
        return property(name, getter, setter).choices(std::move(allowed));
    }

    // --- what the field just declared accepts beyond its kind ---
    // A list field's items take the limit. Limits are checked wherever the field is set by
    // name (content, copies, code going through the declaration).

    /// The texts the last field allows. `noun` and `hint`: see FieldType::choiceNoun.
    Declaration& choices(std::vector<std::string> allowed, std::string noun = {}, std::string hint = {}) {
        FieldType& t = limitedType(FieldType::Kind::Text, "choices");
        t.choices = std::move(allowed);
        t.choiceNoun = std::move(noun);
        t.choiceHint = std::move(hint);
        return *this;
    }

    /// The range of the last field, a number or whole number, both ends included.
    Declaration& range(double min, double max) {
        FieldType& t = limitedType(FieldType::Kind::Float, "a range");
        t.min = min;
        t.max = max;
        return *this;
    }

    /// The smallest value of the last field, a number or whole number.
    Declaration& atLeast(double min) {
        limitedType(FieldType::Kind::Float, "a range").min = min;
        return *this;
    }

    /// The last field, a reference or a list of references, must be set by content: the
    /// behaviour always uses it. (A reference used only on some paths stays optional and is
    /// checked where it is used, with `need`.)
    Declaration& required() {
        FieldType& t = last().type;
        const FieldType& e = t.kind == FieldType::Kind::List && t.element ? *t.element : t;
        if (e.kind != FieldType::Kind::ObjectRef && e.kind != FieldType::Kind::ComponentRef)
            throw std::logic_error(info_.name + "." + last().name + ": only a reference can be required");
        last().required = true;
        return *this;
    }

    /// A structured field (clips, event bindings) with its own conversion. In content, the
    /// key "target" inside a custom value is an object reference.
    Declaration& custom(const char* name, const char* description,
                        std::function<std::string(T&, const Value&)> set,
                        std::function<Value(const T&)> get) {
        FieldInfo f;
        f.name = name;
        f.type.kind = FieldType::Kind::Custom;
        f.type.customDescription = description;
        f.set = [set](Component& c, const Value& v) { return set(static_cast<T&>(c), v); };
        f.get = [get](const Component& c) { return get(static_cast<const T&>(c)); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// A public method that buttons, animation events and delayed calls may call by name.
    template <class M>
    Declaration& handler(const char* name, M method) {
        using Arg = typename detail::MethodArg<M>::type;
        HandlerInfo h;
        h.name = name;
        if constexpr (std::is_void_v<Arg>) {
            h.call = [method](Component& c, const Value&) -> std::string {
                (static_cast<T&>(c).*method)();
                return {};
            };
        } else {
            h.hasArgument = true;
            h.argument = detail::Convert<Arg>::type();
            h.call = [method](Component& c, const Value& v) -> std::string {
                Arg a{};
                std::string err = detail::Convert<Arg>::from(v, a);
                if (err.empty()) (static_cast<T&>(c).*method)(a);
                return err;
            };
        }
        info_.handlers.push_back(std::move(h));
        return *this;
    }

    // --- what the type finds at run time and relies on (see the list at the top) ---

    /// A component this type uses on its own object.
    Declaration& needsOwn(std::string_view component) {
        return need(ObjectNeed::From::Own, {}, {}, std::string(component), {}, {});
    }

    /// A parameter this type sets on (or reads from) its own object's animator.
    Declaration& needsAnimatorParameter(std::string_view parameter) {
        return need(ObjectNeed::From::Own, {}, {}, kAnimator, std::string(parameter), {});
    }

    /// A component this type uses on its own object or, when that has none, on the nearest
    /// parent that has one.
    Declaration& needsInParent(std::string_view component) {
        return need(ObjectNeed::From::Parent, {}, {}, std::string(component), {}, {});
    }

    /// A parameter this type sets on the animator of its own object or of its nearest parent
    /// with an animator.
    Declaration& needsAnimatorParameterInParent(std::string_view parameter) {
        return need(ObjectNeed::From::Parent, {}, {}, kAnimator, std::string(parameter), {});
    }

    /// An object this type finds by exact name at run time; `component` must be on it if given.
    Declaration& looksUp(std::string_view objectName, std::string_view component = "") {
        return need(ObjectNeed::From::Name, std::string(objectName), {}, std::string(component), {}, {});
    }

    /// Like looksUp, for a lookup made when this type meets an object tagged `tag`: demanded only
    /// in scenes that hold such an object.
    Declaration& looksUpWhenTagged(std::string_view tag, std::string_view objectName, std::string_view component = "") {
        return need(ObjectNeed::From::Name, std::string(objectName), {}, std::string(component), {}, std::string(tag));
    }

    /// Like looksUp, for a lookup made only while the true-or-false field `flag` is `value` (a
    /// beach level's water, the second door of a two-sided door): demanded of those components.
    Declaration& looksUpWhen(std::string_view flag, bool value, std::string_view objectName,
                             std::string_view component = "") {
        const FieldInfo* f = info_.field(flag);
        if (!f || f->type.kind != FieldType::Kind::Bool)
            throw std::logic_error(info_.name + ": looksUpWhen needs a true-or-false field declared before it, not \"" +
                                   std::string(flag) + "\"");
        need(ObjectNeed::From::Name, std::string(objectName), {}, std::string(component), {}, {});
        info_.needs.back().whenField = std::string(flag);
        info_.needs.back().whenFieldIs = value;
        return *this;
    }

    /// A child this type finds by name (a path goes deeper) under the object it finds by name
    /// `objectName`; `component` must be on the child if given.
    Declaration& looksUpChildOfNamed(std::string_view objectName, std::string_view childName,
                                     std::string_view component = "") {
        return need(ObjectNeed::From::Name, std::string(objectName), std::string(childName), std::string(component), {},
                    {});
    }

    /// A child this type finds by name (a path goes deeper) under the object that reference field
    /// `field` points to (each object, for a list); `component` must be on the child if given.
    Declaration& looksUpChild(std::string_view field, std::string_view childName, std::string_view component = "") {
        return need(ObjectNeed::From::Field, std::string(field), std::string(childName), std::string(component), {},
                    {});
    }

    /// A component this type uses on the object that reference field `field` points to (each
    /// object, for a list).
    Declaration& needsOn(std::string_view field, std::string_view component) {
        return need(ObjectNeed::From::Field, std::string(field), {}, std::string(component), {}, {});
    }

    /// A parameter this type sets on the animator of the object that reference field `field`
    /// points to.
    Declaration& needsAnimatorParameterOn(std::string_view field, std::string_view parameter) {
        return need(ObjectNeed::From::Field, std::string(field), {}, kAnimator, std::string(parameter), {});
    }

    /// A component every object tagged `tag` must carry: this type finds them by the tag (or
    /// meets them in a contact) and uses it. One named `unlessNamed`, which the rule passes
    /// over, is left alone.
    Declaration& looksUpTag(std::string_view tag, std::string_view component, std::string_view unlessNamed = "") {
        need(ObjectNeed::From::Tag, std::string(tag), {}, std::string(component), {}, {});
        info_.needs.back().unlessNamed = std::string(unlessNamed);
        return *this;
    }

    /// Every object tagged `tag` must have a parent (carrying `component`, if given): this type
    /// acts on the parent of the ones it meets (removes the enemy a tagged part belongs to).
    Declaration& looksUpTagParent(std::string_view tag, std::string_view component = "") {
        need(ObjectNeed::From::Tag, std::string(tag), {}, std::string(component), {}, {});
        info_.needs.back().ofParent = true;
        return *this;
    }

    /// A parameter every object tagged `tag` must have on its animator: this type sets it on
    /// the ones it finds or meets.
    Declaration& needsTaggedAnimatorParameter(std::string_view tag, std::string_view parameter) {
        return need(ObjectNeed::From::Tag, std::string(tag), {}, kAnimator, std::string(parameter), {});
    }

private:
    static constexpr const char* kAnimator = "animator";
    Declaration& need(ObjectNeed::From from, std::string key, std::string child, std::string component,
                      std::string parameter, std::string whenTag) {
        if (from == ObjectNeed::From::Field && !info_.field(key))
            throw std::logic_error(info_.name + ": a need names the field \"" + key +
                                   "\", which is not declared before it");
        ObjectNeed n;
        n.from = from;
        n.key = std::move(key);
        n.child = std::move(child);
        n.component = std::move(component);
        n.parameter = std::move(parameter);
        n.whenTag = std::move(whenTag);
        info_.needs.push_back(std::move(n));
        return *this;
    }
    FieldInfo& last() {
        if (info_.fields.empty()) throw std::logic_error(info_.name + ": a limit needs a field before it");
        return info_.fields.back();
    }
    // The type (of a list: its items' type) that takes a limit; texts take choices, numbers ranges.
    FieldType& limitedType(FieldType::Kind wanted, const char* what) {
        FieldType& t = last().type;
        FieldType& e = t.kind == FieldType::Kind::List && t.element ? *t.element : t;
        bool fits = wanted == FieldType::Kind::Text ? e.kind == FieldType::Kind::Text
                                                    : e.kind == FieldType::Kind::Int || e.kind == FieldType::Kind::Float;
        if (!fits) throw std::logic_error(info_.name + "." + last().name + ": " + what + " does not fit a field of this kind");
        return e;
    }
    // A fresh instance, whose members are the fields' defaults.
    const T& prototype() {
        if (!prototype_) prototype_ = std::make_unique<T>();
        return *prototype_;
    }
    TypeInfo& info_;
    std::unique_ptr<T> prototype_;
};

/// The table of component types by name. Engine components register themselves in
/// `registerEngineComponents`; game behaviours in the one list of `registerBehaviours`.
class Registry {
public:
    using Factory = std::function<std::unique_ptr<Component>(Object&)>;

    /// Registers T under T::kType, declared by T::declare. Abstract engine types pass a factory.
    template <class T>
    TypeInfo& add(Factory factory = nullptr, bool isBehaviour = false) {
        auto info = std::make_unique<TypeInfo>();
        info->name = T::kType;
        info->cppType = typeid(T);
        info->isBehaviour = isBehaviour;
        if (factory) {
            info->create = std::move(factory);
        } else if constexpr (!std::is_abstract_v<T>) {
            info->create = [](Object&) { return std::make_unique<T>(); };
        }
        {
            Declaration<T> d(*info);
            T::declare(d);
        }
        detail::enforceLimits(*info);
        return insert(std::move(info));
    }

    /// Registers a game behaviour.
    template <class T>
    TypeInfo& behaviour() { return add<T>(nullptr, true); }

    const TypeInfo* find(std::string_view name) const;
    std::vector<const TypeInfo*> all() const;

private:
    TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
};

/// The process-wide registry used by scene loading and Object::add.
Registry& registry();

}  // namespace plimo
